#ifndef VEMO_WMITGLIED_H
#define VEMO_WMITGLIED_H

#include <QLineEdit>
#include <QString>

// The field in which a member number is entered. A search text (a leading
// "P", "N" or "M", or a trailing "?") opens the member lookup on Return and
// writes the chosen member's number into the field. finished() tells the
// host that an entry is complete: on Return and whenever the field loses
// the focus while its window stays shown (a window that is closed or
// destroyed takes no more entries).
class WMitglied : public QLineEdit
{
    Q_OBJECT

public:
    explicit WMitglied(bool anlegenErlaubt, QWidget* parent = nullptr);

    // The entered number; 0 when the text is no number.
    int getInt() const;
    // The member key, the number as eight digits; empty below 1.
    QString getKey() const;

signals:
    void finished();

protected slots:
    void pEditingFinished();
    void pEnter();

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool anlegenErlaubt;
    // editingFinished arrived during the current focus loss.
    bool gemeldet = false;
    // The lookup is open: the entry is not complete yet.
    bool imSuchen = false;
};

#endif

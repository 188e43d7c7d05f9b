#ifndef VEMO_WKONTO_H
#define VEMO_WKONTO_H

#include <QLineEdit>
#include <QString>

class QLabel;

// The field in which a booking account is entered. Besides an account
// number it takes a search text: a leading "M" (member), "L" (supplier),
// "G" (structure unit) or "K" (chart of accounts), or a trailing "?"
// (chart of accounts), opens the matching lookup on Return or on Tab, and
// the choice is written into the field as an account number. An optional
// label beside the field shows the caption of the account.
class WKonto : public QLineEdit
{
    Q_OBJECT

public:
    WKonto(QLabel* label, bool anlegenErlaubt, QWidget* parent = nullptr);

    void setLabel(QLabel* label) { beschriftung = label; }

    // The entered account: simplified, upper case, apostrophes as backticks;
    // empty unless it begins with two digits.
    QString text() const;
    // The field holds a search text, which Return and Tab look up.
    bool istSuche() const;

protected:
    void focusOutEvent(QFocusEvent* e) override;

private slots:
    void pChanged();
    void pEnter();

private:
    // The raw text as the search reads it.
    QString suchText() const;

    QLabel* beschriftung;
    bool gefunden = false;
    bool anlegenErlaubt;
};

#endif

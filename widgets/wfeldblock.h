#ifndef VEMO_WFELDBLOCK_H
#define VEMO_WFELDBLOCK_H

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// The common ground of the address and the bank block: a row of line edits
// that the block creates on the host dialog, and the one table row of an
// owner (kind and key) that holds their texts. Kind and key are used as the
// caller passes them, so they must hold no apostrophe. The block itself is
// no widget and has no parent; the host deletes it.
class WFeldBlock : public QObject
{
    Q_OBJECT

public:
    ~WFeldBlock() override;

    // Enables or disables every edit of the block.
    void setEnabled(bool enabled);
    // Empties every edit of the block.
    void clear();
    // Prepares the texts; true when none is left.
    bool isEmpty();

    // Loads the owner's row into the edits; without a row they keep their
    // texts. False when the row could not be read.
    bool read(const QString& art, const QString& key);
    // Removes the owner's row; false only when the statement fails.
    bool del(const QString& art, const QString& key);

protected:
    WFeldBlock(const QString& tabelle, QWidget* host);

    // Adds the edit of the next column. Without width the column has no
    // edit (its prepared text stays empty).
    QLineEdit* neuesFeld(const QString& spalte, int breite = 0, int laenge = 0);
    QLineEdit* feld(int i) const { return felder.at(i); }
    // The prepared text of column i, valid after pFelder().
    QString wert(int i) const { return werte.at(i); }

    // Stores the prepared texts (isEmpty() prepares them) in the owner's
    // row, preceded by the given extra columns: an update, and an insert when
    // it changed no row. False when a statement fails or no row was added.
    bool schreibe(const QString& art, const QString& key, const QStringList& extraSpalten = {},
                  const QStringList& extraWerte = {});

private:
    void pFelder();

    QWidget* host;

    QString tabelle;
    QStringList spalten;
    QList<QPointer<QLineEdit>> felder;
    QStringList werte;
};

#endif

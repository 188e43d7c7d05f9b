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
    // The same for texts held apart from the edits, one per column in the
    // order of the edits (a column without edit keeps its text): for work
    // on many rows, which setting edits would slow down.
    bool lies(const QString& art, const QString& key, QStringList* texte);
    // The texts of the edits in that order (empty for a column without
    // edit).
    QStringList texte() const;
    // The edit of column i; null for a column without edit.
    QLineEdit* feld(int i) const { return felder.at(i); }
    // Removes the owner's row; false only when the statement fails.
    bool del(const QString& art, const QString& key);

protected:
    WFeldBlock(const QString& tabelle, QWidget* host);

    // Adds the edit of the next column. Without width the column has no
    // edit (its prepared text stays empty).
    QLineEdit* neuesFeld(const QString& spalte, int breite = 0, int laenge = 0);
    // Prepares texts in the order of the edits for storing (a column
    // without edit stays empty); true when none is left.
    bool bereite(const QStringList& texte);
    // The prepared text of column i, valid after bereite() or isEmpty().
    QString wert(int i) const { return werte.at(i); }

    // Stores the prepared texts (bereite() prepares them) in the owner's
    // row, preceded by the given extra columns: an update, and an insert when
    // it changed no row. False when a statement fails or no row was added.
    bool schreibe(const QString& art, const QString& key, const QStringList& extraSpalten = {},
                  const QStringList& extraWerte = {});

private:
    QWidget* host;

    QString tabelle;
    QStringList spalten;
    QList<QPointer<QLineEdit>> felder;
    QStringList werte;
};

#endif

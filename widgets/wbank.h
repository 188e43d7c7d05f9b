#ifndef VEMO_WBANK_H
#define VEMO_WBANK_H

#include "widgets/wfeldblock.h"

class QGridLayout;
class QLineEdit;

// The bank connection of a member, supplier or structure unit: its line
// edits on the host dialog and the owner's row in table bankverbindung,
// keyed like the address. The host may be null.
class WBank : public WFeldBlock
{
    Q_OBJECT

public:
    explicit WBank(QWidget* host);

    QLineEdit* KontoInh() const { return feld(FInhaber); }
    QLineEdit* KontoNr() const { return feld(FNummer); }
    QLineEdit* KontoBlz() const { return feld(FBlz); }
    QLineEdit* KontoBank() const { return feld(FBank); }
    QLineEdit* KontoBic() const { return feld(FBic); }
    QLineEdit* KontoIban() const { return feld(FIban); }

    // Lays captions into the given column and the edits beside them, in five
    // rows from the given one.
    void FuellLayout(QGridLayout* grid, int row, int column);

    // Stores the bank connection; an empty block removes the row. False when
    // a statement fails.
    bool write(const QString& art, const QString& key);
    // The same with texts held apart from the edits, in the order of the
    // columns below.
    bool schreibeTexte(const QString& art, const QString& key, const QStringList& texte);

    enum { FInhaber, FNummer, FBlz, FBank, FBic, FIban };
};

#endif

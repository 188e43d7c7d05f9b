#ifndef VEMO_WBANK_H
#define VEMO_WBANK_H

#include "widgets/wfeldblock.h"

class QGridLayout;
class QLineEdit;

// The bank connection of a member, supplier or structure unit: its line
// edits on the host dialog, which show and edit a Bankverbindung. The host
// may be null.
class WBank : public WFeldBlock
{
    Q_OBJECT

public:
    explicit WBank(QWidget* host);

    QLineEdit* KontoInh() const { return feld(Bankverbindung::FInhaber); }
    QLineEdit* KontoNr() const { return feld(Bankverbindung::FNummer); }
    QLineEdit* KontoBlz() const { return feld(Bankverbindung::FBlz); }
    QLineEdit* KontoBank() const { return feld(Bankverbindung::FBank); }
    QLineEdit* KontoBic() const { return feld(Bankverbindung::FBic); }
    QLineEdit* KontoIban() const { return feld(Bankverbindung::FIban); }

    // Lays captions into the given column and the edits beside them, in five
    // rows from the given one.
    void FuellLayout(QGridLayout* grid, int row, int column);

    void zeige(const Bankverbindung& bank) { zeigeSatz(bank); }
    // The bank connection the edits hold, without owner.
    Bankverbindung inhalt() const { return satz<Bankverbindung>(); }
    // Whether no text is left once cleaned.
    bool isEmpty() const { return inhalt().leer(); }
};

#endif

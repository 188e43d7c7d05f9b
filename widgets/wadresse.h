#ifndef VEMO_WADRESSE_H
#define VEMO_WADRESSE_H

#include "widgets/wfeldblock.h"

class QGridLayout;
class QLineEdit;

// The postal address of a member, supplier or structure unit: its line edits
// on the host dialog, which show and edit an Adresse. The host may be null.
class WAdresse : public WFeldBlock
{
    Q_OBJECT

public:
    // The first-name edit exists only when withFirstName is not 0.
    WAdresse(int withFirstName, QWidget* host);

    QLineEdit* Name1() const { return feld(Adresse::FName1); }
    QLineEdit* Name2() const { return feld(Adresse::FName2); }
    QLineEdit* Strasse() const { return feld(Adresse::FStrasse); }
    QLineEdit* Plz() const { return feld(Adresse::FPlz); }
    QLineEdit* Ort() const { return feld(Adresse::FOrt); }
    QLineEdit* Land() const { return feld(Adresse::FLand); }
    QLineEdit* Mail() const { return feld(Adresse::FMail); }

    // Lays captions into the given column and the edits beside them, from
    // the given row on (six rows with first name, else five).
    void FuellLayout(QGridLayout* grid, int row, int column);

    // Shows the address (without first-name edit, its first name not).
    void zeige(const Adresse& adresse) { zeigeSatz(adresse); }
    // The address the edits hold, without owner; without first-name edit
    // its first name is empty.
    Adresse inhalt() const { return satz<Adresse>(); }
    // Whether no text is left once cleaned.
    bool isEmpty() const { return inhalt().leer(); }
};

#endif

#ifndef VEMO_WADRESSE_H
#define VEMO_WADRESSE_H

#include "widgets/wfeldblock.h"

class QGridLayout;
class QLineEdit;

// The postal address of a member, supplier or structure unit: its line edits
// on the host dialog and the owner's row in table adresse, keyed by kind
// ("M", "L", "V") and key as the caller passes them. The host may be null:
// the edits then only carry texts to and from the table.
class WAdresse : public WFeldBlock
{
    Q_OBJECT

public:
    // The first-name edit exists only when withFirstName is not 0.
    WAdresse(int withFirstName, QWidget* host);

    QLineEdit* Name1() const { return feld(FName1); }
    QLineEdit* Name2() const { return feld(FName2); }
    QLineEdit* Strasse() const { return feld(FStrasse); }
    QLineEdit* Plz() const { return feld(FPlz); }
    QLineEdit* Ort() const { return feld(FOrt); }
    QLineEdit* Land() const { return feld(FLand); }
    QLineEdit* Mail() const { return feld(FMail); }

    // Lays captions into the given column and the edits beside them, from
    // the given row on (six rows with first name, else five).
    void FuellLayout(QGridLayout* grid, int row, int column);

    // Stores the address with the search key of its name; an empty block
    // removes the row. False when a statement fails.
    bool write(const QString& art, const QString& key);
    // The same with texts held apart from the edits, in the order of the
    // columns below.
    bool schreibeTexte(const QString& art, const QString& key, const QStringList& texte);

    enum { FName1, FName2, FStrasse, FPlz, FOrt, FLand, FMail };
};

#endif

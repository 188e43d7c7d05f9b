#ifndef VEMO_LIEFERANT_H
#define VEMO_LIEFERANT_H

#include <QString>

#include "masterdata/adresseditor.h"

class QLineEdit;

// The editor of the suppliers: the supplier's row in lieferant (short name
// of at most six capitals, telephone, fax and booking account) with its
// address and bank connection (kind "L"). A short name ending in "?" is
// looked up among the suppliers first. In create mode the editor serves the
// supplier lookup's "A&nlegen".
class Lieferant : public AdressEditor
{
    Q_OBJECT

public:
    Lieferant(bool createOnly, QWidget* parent);
    ~Lieferant() override;

    // The short name saved in create mode; empty until then.
    QString angelegt() const { return angelegtKey; }

private:
    void pFelder() override;

    QString schluesselWert() const override { return bez; }
    bool schluesselGueltig() const override;
    void felderFreigeben(bool bearbeiten) override;
    void felderLeeren() override;
    bool lies() override;
    bool speichere() override;
    bool loesche() override;
    void nachAnlegen() override;

    // Runs the supplier lookup on the search text; false when nothing was
    // chosen.
    bool suche(QString text);

    QLineEdit* eBez;
    QLineEdit* eTel;
    QLineEdit* eFax;
    QLineEdit* eBukto;

    // No second read while the lookup runs and the key field loses the focus.
    bool sucheLaeuft = false;

    QString bez;
    QString tel;
    QString fax;
    QString bukto;
};

#endif

#ifndef VEMO_GLIEDERUNG_H
#define VEMO_GLIEDERUNG_H

#include <QHash>
#include <QList>
#include <QString>

#include "masterdata/adresseditor.h"

class GliederungsBaum;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTreeView;
class WGliederung;

// The editor of the structure units: the unit's row in verband with its
// level, parent unit, founding date, booking account and the contacts of
// chair, treasurer and general secretary, its address and bank connection
// (kind "V"), and beside the form the tree of all units, in which a click
// opens a unit.
class Gliederung : public AdressEditor
{
    Q_OBJECT

public:
    explicit Gliederung(QWidget* parent);

private slots:
    // The parent button offers only the levels above the chosen one.
    void pEbene(int index);

private:
    void pFelder() override;
    // Rebuilds the tree and opens it down to the named unit.
    void pFuellListe(const QString& kurzname);

    QString schluesselWert() const override { return werte.value("namekurz"); }
    void felderFreigeben(bool bearbeiten) override;
    void felderLeeren() override;
    bool speichernErlaubt() const override;
    bool lies() override;
    bool speichere() override;
    bool loesche() override;
    void nachAenderung() override;
    QString schluesselAus(const QModelIndex& index) const override;

    QLineEdit* eNamekurz;
    QComboBox* eEbene;
    WGliederung* eTeilvon;
    QDateEdit* eGegruendet;
    // The chair's, treasurer's and general secretary's name, telephone, fax
    // and mail, by column.
    QHash<QString, QLineEdit*> kontakte;
    QLineEdit* eBukto;

    QTreeView* baum;
    GliederungsBaum* modell;

    // The prepared values of the columns of verband, by column.
    QHash<QString, QString> werte;
    // The stored level of a unit whose level the combo cannot show.
    QString ebeneGelesen;
    // The unit the tree opens at after a save or delete.
    QString baumZiel;
};

#endif

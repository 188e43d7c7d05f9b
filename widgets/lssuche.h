#ifndef VEMO_LSSUCHE_H
#define VEMO_LSSUCHE_H

#include "widgets/adrsuche.h"

// Lookup of a supplier by a name anywhere in its search key and by the
// start of its postcode. The choice is the supplier's short name.
class LsSuche : public AdrSuche
{
    Q_OBJECT

public:
    explicit LsSuche(bool anlegenErlaubt, QWidget* parent = nullptr);

    // How "A&nlegen" creates a supplier (see Anleger), for every lookup built
    // afterwards; an empty one takes "A&nlegen" away.
    static void anlegerSetzen(Anleger<QString> anleger);

    using QDialog::exec;
    // Presets the fields from the search text and searches when the text
    // says so: "N" a name, "P" a postcode, a trailing "?" a postcode when
    // the text begins with a digit and else a name. Returns 1 when a
    // supplier was chosen or created.
    int exec(const QString& t);

    // The chosen supplier's short name; empty when none was chosen.
    QString auswahl() const { return auswahlBez; }

private slots:
    void pSuche();
    void pAuswahl(const QModelIndex& index);
    void pAnlegen();

private:
    QString auswahlBez;
};

#endif

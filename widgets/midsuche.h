#ifndef VEMO_MIDSUCHE_H
#define VEMO_MIDSUCHE_H

#include "widgets/adrsuche.h"

// Lookup of a member by the start of the surname's search key and of the
// postcode. The choice is the member number.
class MIDSuche : public AdrSuche
{
    Q_OBJECT

public:
    explicit MIDSuche(bool anlegenErlaubt, QWidget* parent = nullptr);

    // How "A&nlegen" creates a member (see Anleger), for every lookup built
    // afterwards; an empty one takes "A&nlegen" away.
    static void anlegerSetzen(Anleger<int> anleger);

    using QDialog::exec;
    // Presets the fields from the search text and searches when the text
    // says so: "N" a name, "P" a postcode, "M" a postcode when a digit
    // follows and else a name, a trailing "?" a postcode when the text
    // begins with a digit and else a name. Returns 1 when a member was
    // chosen or created.
    int exec(const QString& t);

    // The chosen member number; -1 when none was chosen.
    int auswahl() const { return auswahlNr; }

private slots:
    void pSuche();
    void pAuswahl(const QModelIndex& index);
    void pAnlegen();

private:
    int auswahlNr = -1;
};

#endif

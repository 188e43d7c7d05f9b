/*
 * Builds the dialog and drives one import from the button to the closing message. pImport() locks
 * the inputs and calls importieren(), which reads the list whole, hands it to a MIDLauf and passes
 * the result to melde(). The flags laeuft and anhalten link the running import with reject(): the
 * first turns closing into a request to stop, the second carries that request to the run.
 */
#include "import/midimport.h"

#include <QGridLayout>

#include "core/wartecursor.h"
#include "import/midlauf.h"
#include "widgets/meldung.h"

MIDImport::MIDImport(QWidget* parent)
    : QDialog(parent)
    , csv(false, false, nullptr)
{
    setWindowTitle("Import Mitgliederdatei");
    auto* grid = new QGridLayout;
    // The creation date must exist before the block is laid out.
    csv.setFlags(true, true);
    ok.setText("&Ok");
    abbruch.setText("&Abbruch");
    status.setAbbrechbar(true);

    const int zeile = csv.FuellLayout(grid, 1, 1);
    grid->addWidget(&ok, zeile, 1);
    grid->addWidget(&abbruch, zeile, 2, 1, 2);
    grid->addWidget(&status, zeile, 4, 1, 2);
    setLayout(grid);

    connect(&ok, &QPushButton::clicked, this, &MIDImport::pImport);
    connect(&abbruch, &QPushButton::clicked, this, &MIDImport::reject);
}

MIDImport::~MIDImport() = default;

void MIDImport::reject()
{
    if (laeuft)
        anhalten = true;
    else
        QDialog::reject();
}

void MIDImport::sperren(bool an)
{
    laeuft = an;
    ok.setEnabled(!an);
    csv.setEnabled(!an);
}

void MIDImport::pImport()
{
    if (laeuft)
        return;
    sperren(true);
    const bool fertig = importieren();
    sperren(false);
    if (fertig)
        accept();
}

bool MIDImport::importieren()
{
    if (!csv.isValid())
        return false;
    MIDListe liste;
    {
        WarteCursor warten;
        liste = MIDListeLesen(csv.leser());
    }
    if (liste.stand == MIDListe::Stand::Leer)
        return false;
    if (liste.stand == MIDListe::Stand::Fehler) {
        Meldung::fehler(MIDFehlerTitel, liste.fehler);
        return false;
    }
    MIDLauf lauf(liste, csv.creationDate());
    // A stop request left from an earlier run would end this one before it stores a member.
    anhalten = false;
    WarteCursor warten;
    // The run reads anhalten through the pointer before storing each member, so a change made by
    // reject() takes effect between two members.
    const MIDErgebnis ergebnis = lauf.ausfuehren(status.melder(), &anhalten);
    status.ende();
    warten.restore();
    if (ergebnis.nichtsBegonnen()) {
        Meldung::fehler(ergebnis.titel(), ergebnis.meldung());
        return false;
    }
    // Must happen while lauf lives: markieren() reads the temporary table zwimid, which the
    // destructor of MIDLauf drops.
    melde(ergebnis, lauf);
    return true;
}

void MIDImport::melde(const MIDErgebnis& ergebnis, MIDLauf& lauf)
{
    // Offered only after a complete run with members missing and no record skipped; with one
    // duplicate number, the report appears as a plain notice instead.
    if (ergebnis.markierenAnbieten()) {
        if (Meldung::frage(ergebnis.titel(), ergebnis.meldung(), QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No)
            != QMessageBox::Yes)
            return;
        WarteCursor warten;
        // Marks all missing members in one transaction, so a failure leaves none marked.
        if (lauf.markieren())
            return;
        warten.restore();
        Meldung::fehler(MIDFehlerTitel, MIDLauf::markierFehler());
    } else if (ergebnis.istFehler()) {
        Meldung::fehler(ergebnis.titel(), ergebnis.meldung());
    } else if (ergebnis.ende == MIDErgebnis::Ende::Abgebrochen) {
        Meldung::warnung(ergebnis.titel(), ergebnis.meldung());
    } else {
        Meldung::hinweis(ergebnis.titel(), ergebnis.meldung());
    }
}

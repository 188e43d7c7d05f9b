/*
 * Gathers the choice for an accreditation list and runs its export inside the slot of the export
 * button. The constructor creates the inputs before it fills the grid and adds the buttons, as
 * those steps place and connect them. pExport() locks the inputs, lets AkkredListeSchreiben fill
 * the writer of csv, settles the file and only then unlocks and reports. laeuft and anhalten link
 * reject() to a running export: the first tells it that the dialog must stay, the second carries
 * the wish to stop to the writing loop.
 */
#include "masterdata/akkredlist.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/util.h"
#include "core/wartecursor.h"
#include "widgets/csvdatei.h"
#include "widgets/felder.h"
#include "widgets/fortschritt.h"
#include "widgets/meldung.h"
#include "widgets/wgliederung.h"

namespace {

const char* const titel = "Akkreditierungsliste";

}  // namespace

AkkredListe::AkkredListe(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(titel);
    baueFelder();
    auto* grid = new QGridLayout;
    setLayout(grid);
    // The argument is evaluated first, so the grid holds the fields and the file block before the
    // buttons take the row that baueRaster() returns.
    baueKnoepfe(grid, baueRaster(grid));
}

AkkredListe::~AkkredListe()
{
    // The block is no widget: the dialog does not take it along.
    delete csv;
}

void AkkredListe::baueFelder()
{
    gliederung = new WGliederung(this);
    gliederung->setText(UtilSelbst());
    bezahltBis = Felder::datum(this);
    zahlstatus = new QComboBox(this);
    // An entry's position is the value of AkkredAuswahl::zahlstatus, so the order must not change:
    // index 2 gives the condition m.bezahlt<?.
    zahlstatus->addItems({"Alle Mitglieder", "Nur gezahlte Mitglieder", "Nur nicht gezahlte Mitglieder"});
    zahlstatus->setFixedSize(zahlstatus->sizeHint());
    sortierung = new QComboBox(this);
    sortierung->addItems({"Mitgliedsnummer", "Nachname", "Postleitzahl", "Gliederung/Mitgliedsnummer",
                          "Gliederung/Nachname", "Gliederung/Postleitzahl"});
    sortierung->setFixedSize(sortierung->sizeHint());
    csv = new CSVDatei(false, false, this);
    fortschritt = new Fortschritt(this);
    fortschritt->setAbbrechbar(true);
}

int AkkredListe::baueRaster(QGridLayout* grid)
{
    grid->addWidget(new QLabel("Gliederung", this), 1, 1);
    grid->addWidget(gliederung, 1, 2, 1, 6);
    grid->addWidget(new QLabel("Bezahlt bis", this), 2, 1);
    grid->addWidget(bezahltBis, 2, 2);
    grid->addWidget(new QLabel("Zahlstatus", this), 3, 1);
    grid->addWidget(zahlstatus, 3, 2, 1, 2);
    grid->addWidget(new QLabel("Sortierung", this), 4, 1);
    grid->addWidget(sortierung, 4, 2, 1, 2);
    return csv->FuellLayout(grid, 5, 1);
}

void AkkredListe::baueKnoepfe(QGridLayout* grid, int zeile)
{
    exportKnopf = new QPushButton("&Export", this);
    abbruch = new QPushButton("&Abbruch", this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
    // then start the export.
    exportKnopf->setAutoDefault(false);
    abbruch->setAutoDefault(false);
    grid->addWidget(exportKnopf, zeile, 1);
    grid->addWidget(abbruch, zeile, 2);
    grid->addWidget(fortschritt, zeile, 3, 1, 2);
    connect(exportKnopf, &QPushButton::clicked, this, &AkkredListe::pExport);
    connect(abbruch, &QPushButton::clicked, this, &AkkredListe::reject);
}

void AkkredListe::reject()
{
    if (laeuft)
        anhalten = true;
    else
        QDialog::reject();
}

AkkredAuswahl AkkredListe::pAuswahl() const
{
    AkkredAuswahl a;
    a.gliederung = gliederung->text();
    a.stichtag = bezahltBis->date();
    a.zahlstatus = zahlstatus->currentIndex();
    a.sortierung = sortierung->currentIndex();
    return a;
}

void AkkredListe::pSetLauf(bool lauf)
{
    laeuft = lauf;
    // Cleared at both ends of a run, so that an old wish to stop cannot end the next list before
    // its first member.
    anhalten = false;
    const QList<QWidget*> eingaben = {gliederung, bezahltBis, zahlstatus, sortierung, exportKnopf};
    for (QWidget* w : eingaben)
        w->setEnabled(!lauf);
    csv->setEnabled(!lauf);
}

void AkkredListe::pExport()
{
    if (laeuft || !csv->isValid())
        return;
    pSetLauf(true);
    AkkredErgebnis e;
    bool geschrieben = false;
    {
        WarteCursor warten;
        e = AkkredListeSchreiben(pAuswahl(), csv->schreiber(), fortschritt->melder(), &anhalten);
        // Only a stopped run is discarded here; a failed read goes to exportAbschliessen() with
        // false.
        if (e.ende == AkkredErgebnis::Ende::Abgebrochen)
            csv->verwerfen();
        else
            geschrieben = csv->exportAbschliessen(e.ende == AkkredErgebnis::Ende::Fertig);
        fortschritt->ende();
    }
    pSetLauf(false);
    pEnde(e, geschrieben);
}

void AkkredListe::pEnde(const AkkredErgebnis& e, bool geschrieben)
{
    if (e.ende == AkkredErgebnis::Ende::Abgebrochen) {
        Meldung::hinweis(titel, "Abgebrochen, die Liste wurde nicht geschrieben");
        QDialog::reject();
        return;
    }
    // After a failed read e.grund holds SQLite's reason; for a complete list it is empty.
    csv->exportMelden(titel, e.grund);
    if (geschrieben)
        accept();
}

/*
 * Collects the choice of receipts in a form, runs ZuwendLauf on it and settles the outcome with
 * the user. pDrucken() does this in one call: it locks the form, lets the run print, unlocks, then
 * shows an error or asks whether to record the print. Two flags link it to the ways of leaving the
 * dialog: laeuft tells reject() and closeEvent() that a run is going, and abbrechen carries their
 * wish to stop into the run.
 */
#include "donations/zuwenddruck.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/util.h"
#include "core/utilsql.h"
#include "donations/zuwendlauf.h"
#include "widgets/druckwahl.h"
#include "widgets/felder.h"
#include "widgets/fortschritt.h"
#include "widgets/knopf.h"
#include "widgets/meldung.h"

namespace {
const QString titelText = QStringLiteral("Zuwendungsbestätigungen");
}

Zuwenddruck::Zuwenddruck(int mid, QWidget* parent)
    : QDialog(parent)
    , mid(mid)
{
    setWindowTitle(titelText);
    QVBoxLayout* haupt = new QVBoxLayout(this);
    pForm(haupt);
    pKnoepfe(haupt);
    // Called once by hand because the signal comes only with a change; the initial choice, index
    // 0, has to start with the print dates disabled.
    pDoppelChg();
    connect(auswahl, &QComboBox::currentIndexChanged, this, &Zuwenddruck::pDoppelChg);
    connect(drucken, &QPushButton::clicked, this, &Zuwenddruck::pDrucken);
    connect(abbruch, &QPushButton::clicked, this, &Zuwenddruck::reject);
}

void Zuwenddruck::pForm(QVBoxLayout* haupt)
{
    QGridLayout* grid = new QGridLayout;
    haupt->addLayout(grid);
    // The row is counted along because the member's line exists only for a mid of 1 or more;
    // without it the other rows move up by one.
    int zeile = 1;
    if (mid >= 1) {
        QLabel* konto = new QLabel(UtilKtoText(UtilMIDKonto(mid)), this);
        konto->setObjectName("mitglied");
        grid->addWidget(konto, zeile++, 1, 1, 3);
    }

    auswahl = new QComboBox(this);
    auswahl->addItems({"nur noch nicht gedruckte", "nur bereits gedruckte", "alle"});
    auswahl->setFixedSize(auswahl->sizeHint());
    auswahl->setObjectName("auswahl");
    datumVon = Felder::datum(this);
    datumVon->setObjectName("datumVon");
    datumBis = Felder::datum(this);
    datumBis->setObjectName("datumBis");
    druckVon = Felder::datum(this);
    druckVon->setObjectName("druckVon");
    druckBis = Felder::datum(this);
    druckBis->setObjectName("druckBis");

    // With a business year starting on 2024-01-01 the range begins on 2023-01-01. It ends on
    // 2023-12-31 for all members, but today for a single one, so that this member's current
    // bookings are included.
    const QDate gj = UtilGJVon();
    datumVon->setDate(gj.addYears(-1));
    datumBis->setDate(mid >= 1 ? QDate::currentDate() : gj.addDays(-1));
    // ZuwendLauf takes a print date before 2000-01-01 as not printed, so this default reaches back
    // to the earliest date that counts as printed.
    druckVon->setDate(QDate(2000, 1, 1));
    druckBis->setDate(QDate::currentDate());

    grid->addWidget(new QLabel("Auswahl", this), zeile, 1);
    grid->addWidget(auswahl, zeile++, 2, 1, 2);
    grid->addWidget(new QLabel("Datum von/bis", this), zeile, 1);
    grid->addWidget(datumVon, zeile, 2);
    grid->addWidget(datumBis, zeile++, 3);
    grid->addWidget(new QLabel("Druck von/bis", this), zeile, 1);
    grid->addWidget(druckVon, zeile, 2);
    grid->addWidget(druckBis, zeile++, 3);
}

void Zuwenddruck::pKnoepfe(QVBoxLayout* haupt)
{
    QHBoxLayout* zeile = new QHBoxLayout;
    haupt->addLayout(zeile);
    drucken = Knopf("&Drucken", this);
    abbruch = Knopf("&Abbruch", this);
    fortschritt = new Fortschritt(this);
    fortschritt->setAbbrechbar(true);
    zeile->addWidget(drucken);
    zeile->addWidget(abbruch);
    zeile->addStretch();
    zeile->addWidget(fortschritt);
}

void Zuwenddruck::pDoppelChg()
{
    const bool gedruckte = auswahl->currentIndex() > 0;
    druckVon->setEnabled(gedruckte);
    druckBis->setEnabled(gedruckte);
}

// The cancel button is left out of the list, as it must stay usable during a run. Unlocking
// enables the print dates whatever the choice is; if the dialog were to stay open afterwards,
// pDoppelChg() would have to follow.
void Zuwenddruck::pSetLauf(bool laufend)
{
    laeuft = laufend;
    for (QWidget* w : {static_cast<QWidget*>(auswahl), static_cast<QWidget*>(datumVon),
                       static_cast<QWidget*>(datumBis), static_cast<QWidget*>(druckVon),
                       static_cast<QWidget*>(druckBis), static_cast<QWidget*>(drucken)})
        w->setEnabled(!laufend);
}

// Reached by the cancel button and by Escape. During a run it must not close the dialog, since
// pDrucken() is still working with its widgets and members.
void Zuwenddruck::reject()
{
    if (laeuft)
        abbrechen = true;
    else
        QDialog::reject();
}

// While a run is going the window stays: the run ends the dialog itself.
void Zuwenddruck::closeEvent(QCloseEvent* event)
{
    if (laeuft) {
        abbrechen = true;
        event->ignore();
    } else {
        event->accept();
    }
}

void Zuwenddruck::pDrucken()
{
    // Cleared before each run, or an earlier wish to stop would end the new one before its first
    // member.
    abbrechen = false;
    pSetLauf(true);
    ZuwendAuswahl a;
    a.mid = mid;
    a.auswahl = auswahl->currentIndex();
    a.von = datumVon->date();
    a.bis = datumBis->date();
    a.druckVon = druckVon->date();
    a.druckBis = druckBis->date();
    QPrinter printer(QPrinter::HighResolution);
    // The run keeps a reference to the printer, so the printer is declared first and destroyed
    // last. The run itself must live until the question is answered, because its destructor
    // discards the print dates that vermerken() needs.
    ZuwendLauf lauf(printer, [this](QPrinter* p) { return DruckerWaehlen(p, this); });
    // The flag is passed by address so that the run sees a change made by reject() or closeEvent()
    // while it works.
    const ZuwendErgebnis e = lauf.ausfuehren(a, fortschritt->melder(), &abbrechen);
    fortschritt->ende();
    pSetLauf(false);

    if (!e.fehler().isEmpty())
        Meldung::fehler(titelText, e.fehler());
    else if (e.vermerkbar() && Meldung::frage(titelText, e.frage(), QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::No) == QMessageBox::Yes
             && !lauf.vermerken())
        Meldung::fehler(titelText, SqlFehlerText("Fehler beim Speichern\nDer Druck wurde nicht in den Stammdaten vermerkt."));
    // Reached on every outcome, also without a message when there was nothing to print or no
    // printer was chosen.
    accept();
}

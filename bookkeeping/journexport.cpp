#include "bookkeeping/journexport.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>

#include "core/sqlleser.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/wartecursor.h"

JournalExport::JournalExport(QWidget* parent)
    : QDialog(parent)
    , exportKnopf("&Export")
    , abbruch("&Abbruch")
    , csv(false, false, nullptr)
{
    csv.setFlags(false, false);
    setWindowTitle("Journal Export");

    von.setDisplayFormat(UtilAnzeigeFormat);
    von.setDate(UtilGJVon());
    von.setFixedSize(von.sizeHint());
    bis.setDisplayFormat(UtilAnzeigeFormat);
    bis.setDate(QDate::currentDate());
    bis.setFixedSize(bis.sizeHint());

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Datum von", this), 1, 1);
    grid->addWidget(&von, 1, 2);
    grid->addWidget(new QLabel("bis", this), 1, 3, Qt::AlignRight);
    grid->addWidget(&bis, 1, 4);
    const int zeile = csv.FuellLayout(grid, 2, 1);
    grid->addWidget(&exportKnopf, zeile, 1);
    grid->addWidget(&abbruch, zeile, 2);
    grid->addWidget(&fortschritt, zeile, 3, 1, 2);

    connect(&exportKnopf, &QPushButton::clicked, this, &JournalExport::pExport);
    connect(&abbruch, &QPushButton::clicked, this, &JournalExport::reject);
}

namespace {

// The bookings of the range with their lines in one statement, so that
// they are read as one state of the database: per booking its header, then
// one row per line in line order (one row without a line, k.datum NULL,
// for a booking that has none). Bound: the first and the last date.
const char* const buchungenSql =
    "SELECT j.datum,j.lfd,j.kost,j.butext,k.datum IS NOT NULL,k.konto,k.cent FROM journdat j "
    "LEFT JOIN kgkto k ON k.datum=j.datum AND k.lfd=j.lfd WHERE j.datum>=? AND j.datum<=? "
    "ORDER BY j.datum,j.lfd,k.kg";

// A booking as its line of the export shows it: the amount and the
// accounts of its debit and its credit line.
struct Buchung {
    long long nr = 0;
    QString datum;
    long long lfd = 0;
    QString kost;
    QString text;
    QString soll;
    QString haben;
    long long betrag = 0;
};

}  // namespace

void JournalExport::pExport()
{
    if (!csv.isValid())
        return;

    WarteCursor warten;
    const QStringList kopf = {"Nr.", "Datum", "Beleg", "Beleg_Text", "Betrag", "Kto_S", "Kto_H"};
    for (int i = 0; i < kopf.size(); ++i)
        csv.write(kopf.at(i), true, i == kopf.size() - 1);
    csv.newLine();

    QString grund;
    const bool gelesen = schreibeBuchungen(&grund);
    csv.exportAbschliessen(gelesen);
    fortschritt.ende();
    warten.restore();
    csv.exportMelden("Journalexport", grund);
    von.setFocus();
}

bool JournalExport::schreibeBuchungen(QString* grund)
{
    // Numbered from the start of the fiscal year; written from the
    // from-date on.
    const QDate datumVon = von.date();
    const QString vonText = UtilDbDatum(datumVon);
    SqlLeser q(buchungenSql);
    if (!q.start({UtilDbDatum(UtilGJVonDatum(datumVon)), UtilDbDatum(bis.date())})) {
        *grund = q.fehlerText();
        return false;
    }
    const QLocale locale;
    Buchung b;
    auto schreibe = [&] {
        if (b.nr == 0 || b.datum < vonText)
            return;
        fortschritt.zeige(UtilAnzeigeDatum(UtilDatumAusDb(b.datum)));
        csv.write(QString::number(b.nr), false, false);
        csv.write(b.datum, false, false);
        csv.write(b.kost, true, false);
        csv.write(b.text, true, false);
        csv.write(UtilCentText(b.betrag, locale), true, false);
        csv.write(b.soll, true, false);
        csv.write(b.haben, true, true);
        csv.newLine();
    };
    while (q.next()) {
        const QString datum = q.text(0);
        const long long lfd = q.zahl(1);
        if (b.nr == 0 || datum != b.datum || lfd != b.lfd) {
            schreibe();
            b = Buchung{b.nr + 1, datum, lfd, q.text(2), q.text(3), {}, {}, 0};
        }
        if (q.zahl(4) == 0)
            continue;
        // The credit line has the negative amount; the amount is that of
        // the last line.
        const long long cent = q.zahl(6);
        (cent < 0 ? b.haben : b.soll) = q.text(5);
        b.betrag = cent < 0 ? -cent : cent;
    }
    if (q.fehlgeschlagen()) {
        *grund = q.fehlerText();
        return false;
    }
    schreibe();
    return true;
}

#include "donations/spendenexport.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>

#include "core/adressspeicher.h"
#include "core/sqlleser.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/wartecursor.h"

namespace {

QString artText(const QString& art)
{
    if (art == "M")
        return "Mitgliedsbeitrag";
    if (art == "G")
        return "Geldspende";
    if (art == "A")
        return "Spende durch Aufwandsverzicht";
    if (art == "S")
        return "Sachspende";
    return "Zweckgebundene Spende";
}

// The sign of a contribution by the account of its booking: receipts on the
// cash and bank accounts count positive, on a member's account or an expense
// account negative. Plain text comparisons, both bounds inclusive.
int vorzeichen(const QString& konto, const QString& mitgliedPraefix)
{
    if (konto >= QLatin1String("1000") && konto <= QLatin1String("1200"))
        return 1;
    if (konto.left(mitgliedPraefix.length()) == mitgliedPraefix)
        return -1;
    if (konto >= QLatin1String("5000") && konto <= QLatin1String("5299"))
        return -1;
    return 1;
}

// The rows of the donation book in one statement, so that they are read
// as one state of the database: each contribution record of the range with
// the cost centre of its booking, the account and amount of the booking's
// first line and its member's address, each found by its key or missing.
// {KEY} stands for the member key of the record. Bound: the first and the
// last booking date.
const char* const zeilenSql =
    "SELECT s.jdatum,s.mid,s.art,s.gliederung,j.kost,k.konto,k.cent,a.name2,a.name1,a.strasse,a.plz,a.ort "
    "FROM spende s LEFT JOIN journdat j ON j.datum=s.jdatum AND j.lfd=s.jlfd "
    "LEFT JOIN kgkto k ON k.datum=s.jdatum AND k.lfd=s.jlfd AND k.kg='1' "
    "LEFT JOIN adresse a ON a.art='M' AND a.key={KEY} "
    "WHERE s.jdatum>=? AND s.jdatum<=? ORDER BY s.sortname,s.jdatum";

}  // namespace

SpendenExport::SpendenExport(QWidget* parent)
    : QDialog(parent)
    , bestGl("Bestimmte Gliederung")
    , exportKnopf("&Export")
    , abbruch("&Abbruch")
    , csv(false, false, nullptr)
{
    csv.setFlags(false, false);
    setWindowTitle("Spendenbuch Export");
    baueFormular();

    connect(&exportKnopf, &QPushButton::clicked, this, &SpendenExport::pExport);
    connect(&abbruch, &QPushButton::clicked, this, &SpendenExport::reject);
    connect(&bestGl, &QCheckBox::stateChanged, this, &SpendenExport::pBestGl);
}

void SpendenExport::baueFormular()
{
    for (QDateEdit* d : {&von, &bis}) {
        d->setDisplayFormat(UtilAnzeigeFormat);
        d->setDate(d == &von ? UtilGJVon() : QDate::currentDate());
        d->setFixedSize(d->sizeHint());
    }
    art.addItems({"Beiträge+Spenden", "nur Beiträge", "nur Spenden"});
    art.setFixedSize(art.sizeHint());
    kost.setFixedSize(200, 25);
    gliederung.setText(UtilSelbst());
    gliederung.setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Datum von", this), 1, 1);
    grid->addWidget(&von, 1, 2);
    grid->addWidget(new QLabel("bis", this), 1, 3);
    grid->addWidget(&bis, 1, 4);
    grid->addWidget(new QLabel("Best. Art", this), 2, 1);
    grid->addWidget(&art, 2, 2);
    grid->addWidget(new QLabel("Best.Kost.", this), 2, 3);
    grid->addWidget(&kost, 2, 4);
    grid->addWidget(&bestGl, 3, 1, 1, 2);
    grid->addWidget(&gliederung, 3, 3, 1, 2);
    const int zeile = csv.FuellLayout(grid, 4, 1);
    grid->addWidget(&exportKnopf, zeile, 1);
    grid->addWidget(&abbruch, zeile, 2);
    grid->addWidget(&fortschritt, zeile, 3, 1, 2);
}

void SpendenExport::pBestGl()
{
    gliederung.setEnabled(bestGl.isChecked());
}

SpendenExport::Filter SpendenExport::filter(bool* ok) const
{
    Filter f;
    f.art = art.currentIndex();
    f.mitEinheiten = bestGl.isChecked() && !gliederung.text().simplified().isEmpty();
    if (f.mitEinheiten) {
        const QStringList unter = UtilGliederungUnter(gliederung.text(), ok);
        f.einheiten = QSet<QString>(unter.cbegin(), unter.cend());
    }
    f.kost = kost.text().simplified().toUpper();
    return f;
}

void SpendenExport::pExport()
{
    if (!csv.isValid())
        return;

    WarteCursor warten;
    bool gelesen = true;
    const Filter f = filter(&gelesen);
    const QStringList kopf = {"Datum", "EUR", "Art", "MID", "Vorname", "Nachname", "Strasse", "PLZ", "Ort"};
    for (int i = 0; i < kopf.size(); ++i)
        csv.write(kopf.at(i), true, i == kopf.size() - 1);
    csv.newLine();

    QString grund;
    gelesen = gelesen && schreibeZeilen(f, &grund);
    csv.exportAbschliessen(gelesen);
    fortschritt.ende();
    warten.restore();
    csv.exportMelden("Spendenexport", grund);
}

bool SpendenExport::nimmt(const Filter& f, const QString& spendenArt, const QString& einheit,
                          const QString& kostenstelle) const
{
    if ((f.art == 1 && spendenArt != "M") || (f.art == 2 && spendenArt == "M"))
        return false;
    if (f.mitEinheiten && !f.einheiten.contains(einheit))
        return false;
    // A booking without its header row has no cost centre to match.
    return f.kost.isEmpty() || kostenstelle.toUpper() == f.kost;
}

bool SpendenExport::schreibeZeilen(const Filter& f, QString* grund)
{
    SqlLeser q(QString(zeilenSql).replace("{KEY}", MitgliedKeySql("s.mid")));
    if (!q.start({UtilDbDatum(von.date()), UtilDbDatum(bis.date())})) {
        *grund = q.fehlerText();
        return false;
    }
    const QString praefix = UtilMIDKonto(-1);
    const QLocale locale;
    while (q.next()) {
        const int mid = int(q.zahl(1));
        const QString spendenArt = q.text(2);
        fortschritt.zeige(QString::number(mid));
        if (!nimmt(f, spendenArt, q.text(3), q.text(4)))
            continue;
        const long long cent = q.zahl(6) * vorzeichen(q.text(5), praefix);
        csv.write(UtilDbDatum(UtilDatumAusDb(q.text(0))), false, false);
        csv.write(UtilCentText(cent, locale), true, false);
        csv.write(artText(spendenArt), true, false);
        csv.write(mid < 1000000 ? QString::number(mid) : QString(), false, false);
        for (int spalte = 7; spalte <= 11; ++spalte)
            csv.write(q.text(spalte), true, spalte == 11);
        csv.newLine();
    }
    *grund = q.fehlerText();
    return !q.fehlgeschlagen();
}

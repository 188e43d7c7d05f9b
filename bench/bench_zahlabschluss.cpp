// Closing a payment run of 1,000 collected direct debits, each a membership
// fee split over five levels, so that the closing books a main booking and
// five split bookings per debit (6,000 bookings on one debit date) with the
// contribution records and the members' new states, beside the bare
// pattern: the same rows written by prepared statements in one
// transaction, without any look-up or decision. Before each closing the
// database is put back to the open run (not measured). The two alternate
// run by run on the same file, so that a busy disk slows both alike;
// prints both times and the ratio of their costs.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QSqlQuery>
#include <QVariant>

#include "bench/benchabschluss.h"
#include "bench/benchdb.h"
#include "bench/benchvergleich.h"
#include "bookkeeping/spendeaufteilung.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "fees/zahlabschluss.h"

namespace {

const int lastschriften = 1000;
const int buchungenJe = 6;  // the main booking and five split bookings
const int laeufe = 6;

struct Ergebnis {
    Vergleich abschluss;
    int buchungen = 0;
};
Ergebnis ergebnis;

QString lastschriftTag()
{
    return QString("%1-11-15").arg(QDate::currentDate().year());
}

QString vorjahresende()
{
    return QString("%1-12-31").arg(QDate::currentDate().year() - 1);
}

// The local unit ORT is the own one, at the bottom of a chain of five
// levels; each level gets a fifth of a fee.
bool fuellen()
{
    QSqlQuery q;
    if (!ladeSchema(q) || !q.exec("BEGIN TRANSACTION"))
        return false;
    const char* const saetze[] = {
        "INSERT INTO parameter (key,wert) VALUES ('General/Gliederung','ORT'),('Konten/PrefGliederung','50'),"
        "('Konten/PrefMitglied','07'),('Konten/AddMitglied','0'),('General/BeitragAb','J')",
        "INSERT INTO verband (namekurz,gegruendet,ebene,teilvon,bukto) VALUES "
        "('BUND','1950-01-01',0,'','B0'),('LAND','1950-01-01',1,'BUND','L1'),"
        "('BEZIRK','1950-01-01',2,'LAND','Z2'),('KREIS','1950-01-01',3,'BEZIRK','K3'),"
        "('ORT','1950-01-01',4,'KREIS','O4')",
        "INSERT INTO spendenparam (art,prozbuv,prozlv,prozbzv,prozkv,prozov,midbuchung,kontokasse,kontobank,"
        "kontoanonkasse,kontoanonbank,kontojurkasse,kontojurbank,kostkasse,kostbank,kostanonkasse,kostanonbank,"
        "kostjurkasse,kostjurbank) VALUES ('M',2000,2000,2000,2000,2000,'J','2000','2000','2000','2000','2000',"
        "'2000','BEITRAG','BEITRAG %Jahr%','B','B','B','B')",
    };
    for (const char* s : saetze)
        if (!q.exec(s))
            return false;
    QSqlQuery m;
    m.prepare("INSERT INTO mitglied (mid,gliederung,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus,"
              "statusdatum) VALUES (?,'ORT','L',6000,'2010-01-01','2200-01-01',?,'R','2000-01-01')");
    QSqlQuery a;
    a.prepare("INSERT INTO adresse (art,key,suchname,name1,name2) VALUES ('M',?,'NAME',?,'Vorname')");
    for (int mid = 1; mid <= lastschriften; ++mid) {
        m.addBindValue(mid);
        m.addBindValue(vorjahresende());
        a.addBindValue(MitgliedKey(mid));
        a.addBindValue(QString("Name%1").arg(mid));
        if (!m.exec() || !a.exec())
            return false;
    }
    if (!q.exec("COMMIT TRANSACTION"))
        return false;
    UtilInit(true);
    return true;
}

// The open run again: no bookings, the members as before, every debit
// carried out.
bool offenerLauf()
{
    QSqlQuery q;
    if (!q.exec("BEGIN TRANSACTION") || !q.exec("DELETE FROM journdat") || !q.exec("DELETE FROM kgkto")
        || !q.exec("DELETE FROM spende") || !q.exec("DELETE FROM zahllauf")
        || !q.exec("DELETE FROM parameter WHERE key='Status/Zahlungen'")
        || !q.exec("UPDATE mitglied SET zahlstatus='R',statusdatum='2000-01-01',bezahlt='" + vorjahresende() + "'")
        || !q.exec("INSERT INTO parameter (key,wert) VALUES ('Status/Zahlungen','DNNNNNNNNNNNNNNNN')"))
        return false;
    QSqlQuery z;
    z.prepare("INSERT INTO zahllauf (mid,art,form,bausteinm,bausteinb,cent,statusneu,done,jahr) "
              "VALUES (?,'D','B','1200',?,6000,'L','J',strftime('%Y','now'))");
    for (int mid = 1; mid <= lastschriften; ++mid) {
        z.addBindValue(mid);
        z.addBindValue(lastschriftTag());
        if (!z.exec())
            return false;
    }
    return q.exec("COMMIT TRANSACTION");
}

bool mitAbschluss(SpendeAufteilung& spende)
{
    ZahlungAbschluss abschluss(spende, QDate::currentDate());
    return abschluss.ausfuehren() && abschluss.fehlgeschlagen().isEmpty();
}

// The writes of the closing by prepared statements (benchabschluss.h);
// then the run goes.
void ohnePruefung()
{
    const QString tag = lastschriftTag();
    const char* const konten[buchungenJe] = {"1200", "2000", "50B0", "50L1", "50Z2", "50K3"};
    const long long cents[buchungenJe] = {6000, 1200, 1200, 1200, 1200, 1200};

    QSqlQuery q;
    q.exec("BEGIN TRANSACTION");
    QSqlQuery zeilen;
    zeilen.setForwardOnly(true);
    zeilen.exec("SELECT mid,statusneu,art,bausteinm,bausteinb,cent from zahllauf WHERE done='J' ORDER BY mid");
    AbschlussOhnePruefung schreiber;
    int lfd = 0;
    while (zeilen.next()) {
        const int mid = zeilen.value(0).toInt();
        const QString mitgliedKonto = "07" + QString::number(mid) + "0";
        QList<AbschlussBuchung> buchungen;
        for (int b = 0; b < buchungenJe; ++b)
            buchungen.append({b == 0 ? QString(konten[0]) : mitgliedKonto, b == 0 ? mitgliedKonto : QString(konten[b]),
                              cents[b]});
        schreiber.lastschrift(mid, zeilen.value(1), tag, lfd + 1, buchungen);
        lfd += buchungenJe;
    }
    zeilen.finish();
    q.exec("DELETE FROM parameter WHERE key='Status/Zahlungen'");
    q.exec("DELETE FROM zahllauf");
    q.exec("COMMIT TRANSACTION");
}

int buchungen()
{
    QSqlQuery q;
    q.exec("SELECT count(*) FROM journdat");
    return q.next() ? q.value(0).toInt() : -1;
}

void BM_AbschlussNebenOhnePruefung(benchmark::State& state)
{
    SpendeAufteilung spende;
    const bool ok = vergleicheAbwechselnd(
        state, &ergebnis.abschluss, "closing_s",
        [&spende] { return mitAbschluss(spende) ? nullptr : "the closing failed"; },
        [] {
            ohnePruefung();
            return static_cast<const char*>(nullptr);
        },
        [] { return offenerLauf() ? nullptr : "the run could not be prepared"; },
        [](bool mit) -> const char* {
            if (mit) {
                ergebnis.buchungen = buchungen();
                return nullptr;
            }
            return buchungen() != lastschriften * buchungenJe ? "the bare pattern wrote other rows" : nullptr;
        });
    if (ok && ergebnis.buchungen != lastschriften * buchungenJe) {
        ergebnis.abschluss = {};
        state.SkipWithError("the closing booked other rows than expected");
    }
}

BENCHMARK(BM_AbschlussNebenOhnePruefung)->Iterations(laeufe)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const int rc = benchMitDatenbank(argc, argv, fuellen);
    if (rc == 0)
        druckeVergleich("closing " + std::to_string(lastschriften) + " direct debits ("
                            + std::to_string(ergebnis.buchungen) + " bookings)",
                        "closing", "bare pattern", ergebnis.abschluss, 1.5);
    return rc;
}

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

#include "bench/benchdb.h"
#include "bench/benchvergleich.h"
#include "bookkeeping/spendeaufteilung.h"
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
        a.addBindValue(QString::asprintf("%08i", mid));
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

// The writes of the closing, by prepared statements: per debit the
// member's status, six bookings (the header, the removal of stray lines
// under its number and its two lines), the contribution record (its UPDATE,
// then its INSERT) and the member's paid-until date; then the run goes.
void ohnePruefung()
{
    const QString heute = UtilDbDatum(QDate::currentDate());
    const QString tag = lastschriftTag();
    const QString erfasst = UtilDbZeit(QDateTime::currentDateTime());
    const QString jahr = QString::number(QDate::currentDate().year());
    const QString jahresende = jahr + "-12-31";
    const QString kost = "BEITRAG " + jahr;
    const char* const konten[buchungenJe] = {"1200", "2000", "50B0", "50L1", "50Z2", "50K3"};
    const long long cents[buchungenJe] = {6000, 1200, 1200, 1200, 1200, 1200};

    QSqlQuery q;
    q.exec("BEGIN TRANSACTION");
    QSqlQuery zeilen;
    zeilen.setForwardOnly(true);
    zeilen.exec("SELECT mid,statusneu,art,bausteinm,bausteinb,cent from zahllauf WHERE done='J' ORDER BY mid");
    QSqlQuery status;
    status.prepare("UPDATE mitglied SET zahlstatus=?,statusdatum=? WHERE mid=?");
    QSqlQuery journal;
    journal.prepare("INSERT INTO journdat (datum,lfd,kost,beleg,extlfd,butext,erfasst,art,beschluss) "
                    "VALUES (?,?,?,'','0',?,?,'','')");
    QSqlQuery zeilenWeg;
    zeilenWeg.prepare("DELETE FROM kgkto WHERE datum=? AND lfd=?");
    QSqlQuery zeile;
    zeile.prepare("INSERT INTO kgkto (datum,lfd,kg,konto,cent,abstimm) VALUES (?,?,?,?,?,'0')");
    QSqlQuery spendeAlt;
    spendeAlt.prepare("UPDATE spende SET mid=?,sortname=?,art='M',gliederung='ORT',quittung='1900-01-01',prozint=0,"
                      "prozbuv=2000,prozlv=2000,prozbzv=2000,prozkv=2000,prozov=2000 WHERE jdatum=? AND jlfd=?");
    QSqlQuery spende;
    spende.prepare("INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung,quittung,prozint,prozbuv,"
                   "prozlv,prozbzv,prozkv,prozov) VALUES (?,?,?,?,'M','ORT','1900-01-01',0,2000,2000,2000,2000,2000)");
    QSqlQuery bezahlt;
    bezahlt.prepare("UPDATE mitglied SET bezahlt=?,zahlstatus=' ',statusdatum=? WHERE mid=?");
    int lfd = 0;
    while (zeilen.next()) {
        const int mid = zeilen.value(0).toInt();
        status.addBindValue(zeilen.value(1));
        status.addBindValue(heute);
        status.addBindValue(mid);
        status.exec();
        const QString text = QString("MID %1 Name%1, Vorname Mitgliedsbeitrag %2").arg(mid).arg(jahr);
        const QString mitgliedKonto = "07" + QString::number(mid) + "0";
        const int haupt = lfd + 1;
        for (int b = 0; b < buchungenJe; ++b) {
            ++lfd;
            journal.addBindValue(tag);
            journal.addBindValue(lfd);
            journal.addBindValue(kost);
            journal.addBindValue(text);
            journal.addBindValue(erfasst);
            journal.exec();
            zeilenWeg.addBindValue(tag);
            zeilenWeg.addBindValue(lfd);
            zeilenWeg.exec();
            const QString soll = b == 0 ? QString(konten[0]) : mitgliedKonto;
            const QString haben = b == 0 ? mitgliedKonto : QString(konten[b]);
            for (int kg = 1; kg <= 2; ++kg) {
                zeile.addBindValue(tag);
                zeile.addBindValue(lfd);
                zeile.addBindValue(kg);
                zeile.addBindValue(kg == 1 ? soll : haben);
                zeile.addBindValue(kg == 1 ? cents[b] : -cents[b]);
                zeile.exec();
            }
        }
        const QString sortname = QString("Name%1, Vorname, %2").arg(mid).arg(QString::asprintf("%08i", mid));
        spendeAlt.addBindValue(mid);
        spendeAlt.addBindValue(sortname);
        spendeAlt.addBindValue(tag);
        spendeAlt.addBindValue(haupt);
        spendeAlt.exec();
        spende.addBindValue(tag);
        spende.addBindValue(haupt);
        spende.addBindValue(mid);
        spende.addBindValue(sortname);
        spende.exec();
        bezahlt.addBindValue(jahresende);
        bezahlt.addBindValue(heute);
        bezahlt.addBindValue(mid);
        bezahlt.exec();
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

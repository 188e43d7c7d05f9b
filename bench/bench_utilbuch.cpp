// Every booking passes through UtilBuch, each in its own transaction on the
// database file. Measures it beside the bare statements of a booking (header
// and two lines in one transaction, sent without any check) and prints both
// rates and the ratio of their costs. The two alternate booking by booking on
// two database files in the same directory, so that a busy disk slows both
// alike; each thousand bookings make a run, and the figures are the medians
// of the ten runs.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <numeric>

#include "bench/benchdb.h"
#include "bench/benchvergleich.h"
#include "core/util.h"
#include "core/utilsql.h"

namespace {

const int buchungen = 10000;
const int jeLauf = 1000;
const int proTag = 100;
const QDate erster(2026, 1, 1);
const char* const ohneName = "ohnepruefung";

QTemporaryDir* verzeichnis = nullptr;

Vergleich ergebnis;  // seconds per run of a thousand bookings

// A fresh database file from the schema, as the program finds it.
void neueDatenbank(QSqlDatabase db, const QString& datei)
{
    db.close();
    QFile::remove(verzeichnis->filePath(datei));
    db.setDatabaseName(verzeichnis->filePath(datei));
    if (!SqlVerbindungOeffnen(db))
        qFatal("cannot open %s", qPrintable(datei));
    QSqlQuery q(db);
    if (!ladeSchema(q))
        qFatal("cannot load db/schema.sql");
    q.exec("INSERT INTO parameter (key,wert) VALUES ('Konten/AbgrAktiv','1900'),('Konten/AbgrPassiv','1950')");
}

bool mitUtilBuch(int i)
{
    return UtilBuch(erster.addDays(i / proTag), 0, "OP", "RE " + QString::number(i), "Beitrag MID 4711", 1000 + i,
                    "4711", "1200", "", "")
           == i % proTag + 1;
}

void ohnePruefung(int i, const QString& erfasst)
{
    const QString d = erster.addDays(i / proTag).toString("yyyy-MM-dd");
    const QString nr = QString::number(i % proTag + 1);
    const long long cent = 1000 + i;
    QSqlQuery q(QSqlDatabase::database(ohneName));
    q.exec("BEGIN TRANSACTION");
    q.exec("INSERT INTO journdat (datum,lfd,kost,beleg,extlfd,butext,erfasst,art,beschluss) VALUES('" + d + "','" + nr
           + "','OP','RE " + QString::number(i) + "','0','Beitrag MID 4711','" + erfasst + "','','')");
    q.exec("INSERT INTO kgkto (datum,lfd,kg,konto,cent,abstimm) VALUES ('" + d + "','" + nr + "','1','4711','"
           + QString::number(cent) + "','0')");
    q.exec("INSERT INTO kgkto (datum,lfd,kg,konto,cent,abstimm) VALUES ('" + d + "','" + nr + "','2','1200','"
           + QString::number(-cent) + "','0')");
    q.exec("COMMIT TRANSACTION");
}

// One iteration posts one booking each way; which goes first alternates.
void BM_UtilBuchNebenOhnePruefung(benchmark::State& state)
{
    neueDatenbank(QSqlDatabase::database(), "utilbuch.db");
    UtilInit(true);
    neueDatenbank(QSqlDatabase::database(ohneName), "ohnepruefung.db");

    Laeufe lauf[2];  // UtilBuch, the bare statements: the bookings of the current run
    int i = 0;
    for (auto _ : state) {
        const QString erfasst = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
        bool ok = true;
        for (int schritt = 0; schritt < 2; ++schritt) {
            if ((schritt + i) % 2 == 0)
                ok = messeLauf(lauf[0], [i] { return mitUtilBuch(i); });
            else
                messeLauf(lauf[1], [i, &erfasst] { ohnePruefung(i, erfasst); });
        }
        if (!ok) {
            state.SkipWithError("UtilBuch failed");
            break;
        }
        if (++i % jeLauf == 0) {
            auto summe = [](const std::vector<double>& w) { return std::accumulate(w.begin(), w.end(), 0.0); };
            ergebnis.dazu(summe(lauf[0].wand), summe(lauf[0].cpu), summe(lauf[1].wand), summe(lauf[1].cpu));
            lauf[0] = lauf[1] = Laeufe();
        }
    }
    if (ergebnis.mit <= 0 || ergebnis.ohne <= 0)
        return;
    state.counters["UtilBuch/s"] = jeLauf / ergebnis.mit;
    state.counters["bare/s"] = jeLauf / ergebnis.ohne;
    state.counters["ratio"] = ergebnis.verhaeltnis();
}

BENCHMARK(BM_UtilBuchNebenOhnePruefung)->Iterations(buchungen)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    verzeichnis = &dir;
    QSqlDatabase::addDatabase("QSQLITE");
    QSqlDatabase::addDatabase("QSQLITE", ohneName);

    benchAusfuehren(&argc, argv);

    if (ergebnis.mit > 0 && ergebnis.ohne > 0) {
        std::printf("\nUtilBuch:        %8.0f bookings/s\n"
                    "bare statements: %8.0f bookings/s\n",
                    jeLauf / ergebnis.mit, jeLauf / ergebnis.ohne);
        druckeVergleich(std::to_string(buchungen) + " bookings in runs of " + std::to_string(jeLauf), "UtilBuch",
                        "bare statements", ergebnis, 1.3);
    }
    return 0;
}

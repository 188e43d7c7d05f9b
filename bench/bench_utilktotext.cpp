// Account captions are looked up on every keystroke in an account field:
// measures UtilKtoText on a database with a realistic number of members;
// prints the median of three runs with its goal.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "bench/benchvergleich.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "core/utilsql.h"

namespace {

void fill(int members)
{
    QSqlQuery q;
    q.exec("CREATE TABLE parameter (key TEXT PRIMARY KEY, wert TEXT)");
    q.exec("CREATE TABLE kontenplan (konto TEXT PRIMARY KEY, text TEXT, abgrart TEXT)");
    q.exec("CREATE TABLE verband (namekurz TEXT PRIMARY KEY, ebene INTEGER, bukto TEXT)");
    q.exec("CREATE TABLE lieferant (bez TEXT PRIMARY KEY, bukto TEXT)");
    q.exec("CREATE TABLE adresse (art TEXT, key TEXT, name1 TEXT, name2 TEXT, PRIMARY KEY(art,key))");
    q.exec("INSERT INTO parameter VALUES ('Konten/PrefMitglied','6'),('Konten/AddMitglied','100000'),"
           "('Konten/PrefGliederung','5'),('Konten/PrefLief','7')");
    q.exec("BEGIN TRANSACTION");
    for (int i = 1; i <= members; ++i)
        q.exec(QString("INSERT INTO adresse VALUES ('M','%1','Name%2','Vorname')")
                   .arg(MitgliedKey(i)).arg(i));
    q.exec("COMMIT TRANSACTION");
}

void BM_UtilKtoTextMember(benchmark::State& state)
{
    int n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UtilKtoText("6" + QString::number(100000 + n)));
        n = n % state.range(0) + 1;
    }
}
BENCHMARK(BM_UtilKtoTextMember)->Arg(10000)->Repetitions(3)->DisplayAggregatesOnly();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
    db.setDatabaseName(dir.filePath("bench.db"));
    SqlVerbindungOeffnen(db);
    fill(10000);
    benchAusfuehren(&argc, argv);
    // Keys come a tenth of a second apart: the caption of one must not
    // hold up the next.
    const double zielUs = 1000;
    int laeufe = 0;
    const double s = benchMedian("BM_UtilKtoTextMember/10000", false, &laeufe);
    if (s > 0)
        druckeZiel("\ncaption of a member account, median of " + std::to_string(laeufe) + " runs", s * 1e6, zielUs,
                   " us", false, laeufe);
    return 0;
}

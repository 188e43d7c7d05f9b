// The lookups search while the treasurer waits: measures one search of each
// lookup, and the loading of the structure-unit tree, on a database of a
// large association (20000 members, 500 suppliers, 1000 accounts, 2000 units).
// Prints the median of three runs of each with its goal.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

#include "bench/benchdb.h"
#include "bench/benchvergleich.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "widgets/gliederungsbaum.h"
#include "widgets/kplsuche.h"
#include "widgets/lssuche.h"
#include "widgets/midsuche.h"

namespace {

// Fourteen names, the divisor in every `i % 14` below. A name added or removed changes which rows
// the searches hit, and a shorter list would be read past its end.
const char* const nachnamen[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner",
                                 "Becker", "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter"};

void fill()
{
    // Without an argument the query takes Qt's default connection, which must already be open on
    // the new database when this runs.
    QSqlQuery q;
    q.exec("CREATE TABLE parameter (key TEXT PRIMARY KEY, wert TEXT)");
    q.exec("CREATE TABLE kontenplan (konto TEXT PRIMARY KEY, text TEXT, abgrart TEXT)");
    q.exec("CREATE TABLE verband (namekurz TEXT PRIMARY KEY, ebene INTEGER, teilvon TEXT, bukto TEXT, "
           "schatzname TEXT)");
    q.exec("CREATE TABLE adresse (art TEXT, key TEXT, suchname TEXT, name1 TEXT, name2 TEXT, plz TEXT, "
           "ort TEXT, PRIMARY KEY(art,key))");
    q.exec("CREATE INDEX adresse_art_suchname ON adresse (art, suchname)");
    q.exec("CREATE INDEX adresse_art_plz ON adresse (art, plz)");
    // One transaction around all inserts; otherwise SQLite would commit each of the more than
    // 23,000 rows by itself.
    q.exec("BEGIN TRANSACTION");
    for (int i = 1; i <= 20000; ++i) {
        // 14, 97 and 31 share no factor, so a pair of name1 and name2 repeats only after 14 * 97 *
        // 31 = 42,098 members: all 20,000 differ. Member 1 is Schmidt1, Vorname1.
        const QString name1 = QString(nachnamen[i % 14]) + QString::number(i % 97);
        const QString name2 = "Vorname" + QString::number(i % 31);
        // The postcode has five digits, from 10000 to 99998, and scatters over the range instead
        // of rising with i: member 1 gets 17919, member 12 gets 10000 + 95028 % 89999 = 15029.
        q.exec(QString("INSERT INTO adresse VALUES ('M','%1','%2','%3','%4','%5','Ort')")
                   .arg(MitgliedKey(i))
                   .arg(SuchName(name1, name2), name1, name2)
                   .arg(10000 + (i * 7919) % 89999));
    }
    for (int i = 1; i <= 500; ++i) {
        // The surname stands after "Firma ", and the running number keeps names apart. "Weber"
        // falls on i % 14 == 4, which is 36 of the 500 suppliers.
        const QString name1 = "Firma " + QString(nachnamen[i % 14]) + " " + QString::number(i);
        q.exec(QString("INSERT INTO adresse VALUES ('L','L%1','%2','%3','','%4','Ort')")
                   .arg(i)
                   .arg(SuchName(name1, ""), name1)
                   .arg(10000 + (i * 7919) % 89999));
    }
    // Accounts 1001 to 2000. "Koch" falls on i % 14 == 11, so 71 captions contain it, the first
    // being "Aufwand Koch 11".
    for (int i = 1; i <= 1000; ++i)
        q.exec(QString("INSERT INTO kontenplan VALUES ('%1','Aufwand %2 %3',' ')")
                   .arg(1000 + i)
                   .arg(nachnamen[i % 14])
                   .arg(i));
    // 1 federal unit, 16 states, 80 districts, 400 counties, 1503 local units.
    q.exec("INSERT INTO verband VALUES ('BUND',0,'','1','')");
    // Units are spread over the level above by i % obenAnzahl, so obenAnzahl must be the number
    // created there, or some would name a parent that does not exist. An empty `oben` hangs them
    // under BUND. The account is the level times 10,000 plus i, unique while a level has at most
    // 10,000 units.
    auto einheiten = [&q](int ebene, const QString& kuerzel, int anzahl, const QString& oben, int obenAnzahl) {
        for (int i = 0; i < anzahl; ++i)
            q.exec(QString("INSERT INTO verband VALUES ('%1%2',%3,'%4','%5','')")
                       .arg(kuerzel)
                       .arg(i)
                       .arg(ebene)
                       .arg(oben.isEmpty() ? QString("BUND") : oben + QString::number(i % obenAnzahl))
                       .arg(ebene * 10000 + i));
    };
    einheiten(1, "LV", 16, "", 1);
    einheiten(2, "BZ", 80, "LV", 16);
    einheiten(3, "KV", 400, "BZ", 80);
    // The chain of the last unit shows the spread: OV1502 belongs to KV302, that to BZ62, that to
    // LV14, and that to BUND.
    einheiten(4, "OV", 1503, "KV", 400);
    q.exec("COMMIT TRANSACTION");
}

// Runs a search of lookup T with the given field texts, as "&Ok" does.
template <class T>
void suche(benchmark::State& state, const QStringList& felder, const QStringList& texte)
{
    // Built once before the loop, so constructing the dialog is not in the measured time.
    T dialog(false);
    // Fields are found by object name, and texte must have an entry for each of them. A name the
    // dialog lacks gives a null pointer here, so renaming a widget breaks the benchmark at run
    // time, not at compile time.
    for (int i = 0; i < felder.size(); ++i)
        dialog.template findChild<QLineEdit*>(felder.at(i))->setText(texte.at(i));
    auto* ok = dialog.template findChild<QPushButton*>("ok");
    auto* liste = dialog.template findChild<QTableView*>();
    // click() calls directly connected slots before it returns, so their work falls within the
    // iteration.
    for (auto _ : state)
        ok->click();
    // Read after the loop, so it describes the last search; a count of 0 in the output shows that
    // a time was taken on a search without hits.
    state.counters["rows"] = liste->model()->rowCount();
}

void BM_MIDSucheName(benchmark::State& state)
{
    suche<MIDSuche>(state, {"name", "plz"}, {"Schmidt", ""});
}
// Three repetitions give the median its values; the console shows only the aggregates, not the
// single repetitions.
BENCHMARK(BM_MIDSucheName)->Repetitions(3)->DisplayAggregatesOnly()->Unit(benchmark::kMillisecond);

void BM_MIDSuchePlz(benchmark::State& state)
{
    // Generated postcodes begin with 1 to 9 in nearly equal shares, so about a ninth of the
    // members have one starting with 8, such as 81271 of member 9.
    suche<MIDSuche>(state, {"name", "plz"}, {"", "8"});
}
BENCHMARK(BM_MIDSuchePlz)->Repetitions(3)->DisplayAggregatesOnly()->Unit(benchmark::kMillisecond);

void BM_MIDSucheAlle(benchmark::State& state)
{
    suche<MIDSuche>(state, {"name", "plz"}, {"", ""});
}
BENCHMARK(BM_MIDSucheAlle)->Repetitions(3)->DisplayAggregatesOnly()->Unit(benchmark::kMillisecond);

void BM_LsSucheName(benchmark::State& state)
{
    suche<LsSuche>(state, {"name", "plz"}, {"Weber", ""});
}
BENCHMARK(BM_LsSucheName)->Repetitions(3)->DisplayAggregatesOnly()->Unit(benchmark::kMillisecond);

void BM_KplSucheText(benchmark::State& state)
{
    suche<KplSuche>(state, {"text"}, {"Koch"});
}
BENCHMARK(BM_KplSucheText)->Repetitions(3)->DisplayAggregatesOnly()->Unit(benchmark::kMillisecond);

void BM_GliederungsBaumLaden(benchmark::State& state)
{
    // One tree object serves all iterations, so its construction is not measured but each load
    // repeats on the same object.
    GliederungsBaum baum;
    for (auto _ : state)
        benchmark::DoNotOptimize(baum.setupModelData("OV1502", 9));
    // A constant, not counted from the tree: 1 + 16 + 80 + 400 + 1503. It must follow any change
    // to the units in fill.
    state.counters["units"] = 2000;
}
BENCHMARK(BM_GliederungsBaumLaden)->Repetitions(3)->DisplayAggregatesOnly()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const int rc = benchMitDatenbank(argc, argv, [] {
        fill();
        return true;
    });
    // An answer within a tenth of a second feels immediate.
    const double sofort = 100;
    std::printf("\n");
    // The second argument repeats the name of a benchmark function as text, so renaming a function
    // means changing it here too. The goals do not influence the exit code, which was settled by
    // the run.
    druckeZeitZiel("member lookup by name", "BM_MIDSucheName", sofort);
    druckeZeitZiel("member lookup by postcode", "BM_MIDSuchePlz", sofort);
    druckeZeitZiel("member lookup, every member", "BM_MIDSucheAlle", sofort);
    druckeZeitZiel("supplier lookup by name", "BM_LsSucheName", sofort);
    druckeZeitZiel("account lookup by text", "BM_KplSucheText", sofort);
    druckeZeitZiel("unit tree loaded", "BM_GliederungsBaumLaden", sofort);
    return rc;
}

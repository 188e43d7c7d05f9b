// The journal on a grown database: opening it (the list of the last ten
// bookings) and saving one new booking must not slow down with the number
// of bookings beyond what the indexes cost. Run with 20,000 and 200,000
// bookings; prints the growth of the medians of three runs with its goal.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>

#include "bookkeeping/journal.h"
#include "bench/benchdb.h"
#include "bench/benchvergleich.h"
#include "core/util.h"
#include "core/utilsql.h"

namespace {

// Both benchmarks work through the program's default database connection, which oeffne() points at
// a file holding the requested number of bookings. datenbank() builds that file on first use and
// afterwards returns it from a map, so the costly filling is not repeated when the library calls a
// benchmark again. main() owns the directory for these files and must set the pointer before any
// benchmark runs. Saved bookings stay in the shared file, so later runs of the same size start
// from it as the earlier ones left it.
QTemporaryDir* verzeichnis = nullptr;
QMap<int, QString> dateien;
// Size the default connection is set to; -1 matches no size, so the first oeffne() always
// connects.
int offen = -1;

// A database of `n` bookings, about 110 a day from 2020 on, each with its
// two lines and every fifth with a contribution record.
QString datenbank(int n)
{
    if (dateien.contains(n))
        return dateien.value(n);
    const QString datei = verzeichnis->filePath(QString("journal%1.db").arg(n));
    {
        // Filling uses a named connection of its own, leaving the default one alone. The inner
        // block destroys the handle and its queries before removeDatabase(), which Qt requires to
        // be free of users.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fuellen");
        db.setDatabaseName(datei);
        db.open();
        QSqlQuery q(db);
        if (!ladeSchema(q))
            qFatal("schema");
        // One transaction for all rows; otherwise SQLite would commit after every insert.
        q.exec("BEGIN TRANSACTION");
        QSqlQuery kopf(db);
        kopf.prepare("INSERT INTO journdat (datum,lfd,kost,beleg,extlfd,butext,erfasst,art,beschluss) "
                     "VALUES (?,?,'VERWALTUNG','B','0',?,'2020-01-01 12:00:00','','')");
        QSqlQuery zeile(db);
        zeile.prepare("INSERT INTO kgkto (datum,lfd,kg,konto,cent,abstimm) VALUES (?,?,?,?,?,0)");
        QSqlQuery spende(db);
        spende.prepare("INSERT INTO spende (jdatum,jlfd,mid,art) VALUES (?,?,?,'G')");
        const QDate start(2020, 1, 1);
        for (int i = 0; i < n; ++i) {
            // Day and number together identify a booking: i = 250 gives 2020-01-03 (250 / 110 = 2)
            // and number 31 (250 % 110 + 1).
            const QString d = start.addDays(i / 110).toString("yyyy-MM-dd");
            const int lfd = i % 110 + 1;
            kopf.addBindValue(d);
            kopf.addBindValue(lfd);
            kopf.addBindValue(QString("Buchung %1").arg(i));
            kopf.exec();
            for (int kg = 1; kg <= 2; ++kg) {
                zeile.addBindValue(d);
                zeile.addBindValue(lfd);
                zeile.addBindValue(kg);
                zeile.addBindValue(kg == 1 ? QString::number(3000 + i % 900) : QString("1200"));
                // The two lines cancel out: i = 250 puts 350 cents on account 3250 and -350 on
                // 1200.
                zeile.addBindValue(kg == 1 ? 100 + i % 5000 : -(100 + i % 5000));
                zeile.exec();
            }
            if (i % 5 == 0) {
                spende.addBindValue(d);
                spende.addBindValue(lfd);
                spende.addBindValue(1 + i % 500);
                spende.exec();
            }
        }
        q.exec("COMMIT TRANSACTION");
        // Gives SQLite's query planner statistics on the filled tables.
        q.exec("ANALYZE");
    }
    QSqlDatabase::removeDatabase("fuellen");
    dateien.insert(n, datei);
    return datei;
}

void oeffne(int n)
{
    if (offen == n)
        return;
    QSqlDatabase db = QSqlDatabase::database();
    // Qt applies a new database name only when the connection is opened, hence close, rename,
    // open.
    db.close();
    db.setDatabaseName(datenbank(n));
    SqlVerbindungOeffnen(db);
    UtilInit(true);
    offen = n;
}

void BM_JournalOeffnen(benchmark::State& state)
{
    oeffne(int(state.range(0)));
    for (auto _ : state) {
        // Destroying the dialog at the end of each pass is timed as well.
        Journal j;
        benchmark::DoNotOptimize(&j);
    }
}
BENCHMARK(BM_JournalOeffnen)->Arg(20000)->Arg(200000)->Repetitions(3)->DisplayAggregatesOnly()->Unit(benchmark::kMillisecond);

// A new booking of today, as the treasurer enters it: number 0, the
// fields, "&Speichern" (which refreshes the list).
void BM_JournalSpeichern(benchmark::State& state)
{
    oeffne(int(state.range(0)));
    // Built once outside the loop, so only entering and saving are timed.
    Journal j;
    QLineEdit* nummer = j.findChild<QLineEdit*>("nummer");
    QLineEdit* text = j.findChild<QLineEdit*>("text");
    QLineEdit* kost = j.findChild<QLineEdit*>("kost");
    QLineEdit* konto = j.findChild<QLineEdit*>("konto");
    QLineEdit* gegenkonto = j.findChild<QLineEdit*>("gegenkonto");
    QDoubleSpinBox* betrag = j.findChild<QDoubleSpinBox*>("betrag");
    QPushButton* speichern = nullptr;
    // The button is found by its caption, which must match exactly, ampersand included.
    for (QPushButton* b : j.findChildren<QPushButton*>())
        if (b->text() == "&Speichern")
            speichern = b;
    for (auto _ : state) {
        nummer->setText("0");
        // setText() does not emit returnPressed, so the Enter key is imitated here.
        emit nummer->returnPressed();
        text->setText("Porto");
        kost->setText("VERWALTUNG");
        konto->setText("3300");
        gegenkonto->setText("1000");
        betrag->setValue(12.4);
        speichern->click();
    }
}
BENCHMARK(BM_JournalSpeichern)->Arg(20000)->Arg(200000)->Repetitions(3)->DisplayAggregatesOnly()->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    verzeichnis = &dir;
    const int rc = benchProgramm(argc, argv, [] {
        QSqlDatabase::addDatabase("QSQLITE");
        return true;
    });
    // Closes the last file before the directory is deleted at the end of main().
    QSqlDatabase::database().close();
    std::printf("\n");
    // The names must equal the registered ones, with the argument after the slash.
    druckeWachstumZiel("opening the journal, 200,000 bookings / 20,000", "BM_JournalOeffnen/20000",
                       "BM_JournalOeffnen/200000", 1.5);
    druckeWachstumZiel("saving a booking, 200,000 bookings / 20,000", "BM_JournalSpeichern/20000",
                       "BM_JournalSpeichern/200000", 1.5);
    return rc;
}

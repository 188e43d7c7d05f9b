// The account sheet and the account statement read each line with its
// booking header and counter-account. Measures, for an account with 10,000
// and with 100,000 lines on a database with the indexes of db/schema.sql:
// the shared line reader alone and filling the sheet, each alternating run by
// run with a plain SELECT of the same lines through QSqlQuery (the reader
// also beside that SELECT read straight from SQLite, as it reads itself), and
// printing the statement into a PDF file. The comparisons run for two
// seconds each: the first filling of a sheet carries costs of its own.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include "bench/benchdb.h"
#include "bench/benchvergleich.h"
#include "bookkeeping/einzelkto.h"
#include "bookkeeping/kontozeilen.h"
#include "bookkeeping/ktodruck.h"
#include "core/sqlleser.h"
#include "widgets/wkonto.h"

namespace {

const QDate jahresanfang(2025, 1, 1);
const QDate jahresende(2025, 12, 31);

// Account 1200 gets 10,000 bookings, account 1300 100,000, entered day by
// day over one year as a treasurer enters them; each booking has its header
// and both lines.
void fill()
{
    QSqlQuery q;
    q.exec("BEGIN TRANSACTION");
    QSqlQuery kopf;
    kopf.prepare("INSERT INTO journdat (datum,lfd,kost,beleg,butext,art,beschluss) VALUES (?,?,?,?,?,'',?)");
    QSqlQuery zeile;
    zeile.prepare("INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES (?,?,?,?,?)");
    const int buchungen = 110000;
    int i = 0;
    for (int tag = 0; tag < 365; ++tag) {
        const QString datum = jahresanfang.addDays(tag).toString(Qt::ISODate);
        for (int lfd = 1; i < buchungen * (tag + 1) / 365; ++lfd, ++i) {
            // Every eleventh booking goes to account 1200.
            const QString konto = i % 11 == 0 ? "1200" : "1300";
            kopf.addBindValue(datum);
            kopf.addBindValue(lfd);
            kopf.addBindValue(i % 3 ? "" : "ZWBAR");
            kopf.addBindValue(QString("BA-%1").arg(i));
            kopf.addBindValue(QString("MID %1 Mitgliedsbeitrag 2025").arg(i % 5000 + 1));
            kopf.addBindValue(i % 7 ? "" : "V 12/2025");
            kopf.exec();
            const long long cent = 1000 + i % 9000;
            for (int kg = 1; kg <= 2; ++kg) {
                zeile.addBindValue(datum);
                zeile.addBindValue(lfd);
                zeile.addBindValue(kg);
                zeile.addBindValue(kg == 1 ? konto : QString("2000"));
                zeile.addBindValue(kg == 1 ? cent : -cent);
                zeile.exec();
            }
        }
    }
    q.exec("COMMIT TRANSACTION");
}

// The account filled with that many lines.
QString kontoMit(int zeilen)
{
    return zeilen == 10000 ? "1200" : "1300";
}

// The bare pattern: the same lines of the account, nothing joined.
const char* selectZeilen(const QString& konto, int zeilen)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare("SELECT datum,lfd,cent,kg FROM kgkto WHERE konto=? AND datum>=? AND datum<=? "
              "ORDER BY datum,lfd,kg");
    q.addBindValue(konto);
    q.addBindValue(jahresanfang.toString(Qt::ISODate));
    q.addBindValue(jahresende.toString(Qt::ISODate));
    if (!q.exec())
        return "the bare SELECT failed";
    long long summe = 0;
    int n = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(q.value(0).toString());
        summe += q.value(2).toLongLong();
        ++n;
    }
    benchmark::DoNotOptimize(summe);
    return n == zeilen ? nullptr : "wrong number of rows from the bare SELECT";
}

// The same bare SELECT read straight from SQLite, as the line reader reads:
// shows what the join itself costs.
const char* selectZeilenDirekt(const QString& konto, int zeilen)
{
    SqlLeser q("SELECT datum,lfd,cent,kg FROM kgkto WHERE konto=? AND datum>=? AND datum<=? "
               "ORDER BY datum,lfd,kg");
    if (!q.start({konto, jahresanfang.toString(Qt::ISODate), jahresende.toString(Qt::ISODate)}))
        return "the bare SELECT failed";
    long long summe = 0;
    int n = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(q.text(0));
        summe += q.zahl(2);
        ++n;
    }
    benchmark::DoNotOptimize(summe);
    return n == zeilen ? nullptr : "wrong number of rows from the bare SELECT";
}

// Reads the account's lines through the line reader.
const char* leseZeilen(const QString& konto, int zeilen)
{
    KontoZeilen z(konto, jahresanfang, jahresende, QString());
    int n = 0;
    if (!z.start())
        return "the reader failed";
    while (z.next()) {
        benchmark::DoNotOptimize(z.gegenkonto());
        ++n;
    }
    return n == zeilen ? nullptr : "wrong number of rows from the reader";
}

// The ratio of each way at 100,000 lines, for the summary.
Vergleich leser, leserDirekt, blatt;

// The line reader beside a way of reading the bare SELECT; `summe` takes the
// ratio at 100,000 lines.
void leserNeben(benchmark::State& state, Vergleich* summe, const char* (*bare)(const QString&, int))
{
    const int zeilen = state.range(0);
    const QString konto = kontoMit(zeilen);
    // The library calls this more than once to find how many runs fill its
    // time: the last call's runs count.
    *summe = Vergleich();
    Vergleich v;
    vergleicheAbwechselnd(
        state, zeilen == 100000 ? summe : &v, "reader_s", [&] { return leseZeilen(konto, zeilen); },
        [&] { return bare(konto, zeilen); });
}

void BM_KontoZeilen(benchmark::State& state)
{
    leserNeben(state, &leser, selectZeilen);
}
BENCHMARK(BM_KontoZeilen)->Arg(10000)->Arg(100000)->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_KontoZeilenNebenDirekt(benchmark::State& state)
{
    leserNeben(state, &leserDirekt, selectZeilenDirekt);
}
BENCHMARK(BM_KontoZeilenNebenDirekt)->Arg(10000)->Arg(100000)->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_EinzelKtoFuellen(benchmark::State& state)
{
    const int zeilen = state.range(0);
    EinzelKto dlg;
    dlg.findChild<WKonto*>()->setText(kontoMit(zeilen));
    dlg.findChild<QDateEdit*>("von")->setDate(jahresanfang);
    dlg.findChild<QDateEdit*>("bis")->setDate(jahresende);
    QPushButton* ok = nullptr;
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text() == "&OK")
            ok = b;
    const QTableView* liste = dlg.findChild<QTableView*>();
    blatt = Vergleich();
    Vergleich v;
    vergleicheAbwechselnd(
        state, zeilen == 100000 ? &blatt : &v, "sheet_s",
        [&] {
            ok->click();
            return liste->model()->rowCount() == zeilen ? nullptr : "wrong number of rows on the sheet";
        },
        [&] { return selectZeilen(kontoMit(zeilen), zeilen); });
}
BENCHMARK(BM_EinzelKtoFuellen)->Arg(10000)->Arg(100000)->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_DruckKonto(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("konto.pdf"));
        printer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&printer)) {
            state.SkipWithError("printer cannot be opened");
            break;
        }
        QString fehler;
        const int seiten = DruckKonto(&printer, &painter, kontoMit(state.range(0)), jahresanfang,
                                      jahresende, QString(), &fehler);
        painter.end();
        if (seiten == 0) {
            state.SkipWithError(fehler.toUtf8().constData());
            break;
        }
        state.counters["Seiten"] = seiten;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DruckKonto)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const int rc = benchMitDatenbank(argc, argv, [] {
        QSqlQuery q;
        if (!ladeSchema(q))
            return false;
        fill();
        return true;
    });
    if (rc == 0) {
        druckeVergleich("100,000 lines", "line reader", "bare SELECT", leser, 3);
        druckeVergleich("100,000 lines", "filling the sheet", "bare SELECT", blatt, 3);
        druckeVergleich("100,000 lines", "line reader", "bare SELECT read as the reader reads", leserDirekt, 3);
    }
    return rc;
}

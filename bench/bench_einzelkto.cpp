// The account sheet and the account statement read each line with its
// booking header and counter-account. Measures, for an account with 10,000
// and with 100,000 lines on a database with the indexes of db/schema.sql:
// the shared line reader alone, filling the sheet, printing the statement
// into a PDF file, and beside them a plain SELECT of the same lines.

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
#include "bookkeeping/einzelkto.h"
#include "bookkeeping/kontozeilen.h"
#include "bookkeeping/ktodruck.h"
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

void BM_EinzelKtoFuellen(benchmark::State& state)
{
    EinzelKto dlg;
    dlg.findChild<WKonto*>()->setText(kontoMit(state.range(0)));
    dlg.findChild<QDateEdit*>("von")->setDate(jahresanfang);
    dlg.findChild<QDateEdit*>("bis")->setDate(jahresende);
    QPushButton* ok = nullptr;
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text() == "&OK")
            ok = b;
    const QTableView* liste = dlg.findChild<QTableView*>();
    for (auto _ : state) {
        ok->click();
        if (liste->model()->rowCount() != state.range(0))
            state.SkipWithError("wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EinzelKtoFuellen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_KontoZeilen(benchmark::State& state)
{
    for (auto _ : state) {
        KontoZeilen zeilen(kontoMit(state.range(0)), jahresanfang, jahresende, QString());
        int n = 0;
        if (zeilen.start())
            while (zeilen.next()) {
                benchmark::DoNotOptimize(zeilen.gegenkonto());
                ++n;
            }
        if (n != state.range(0))
            state.SkipWithError("wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KontoZeilen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
        const int seiten = DruckKonto(&printer, &painter, kontoMit(state.range(0)), jahresanfang,
                                      jahresende, QString());
        painter.end();
        state.counters["Seiten"] = seiten;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DruckKonto)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SelectZeilen(benchmark::State& state)
{
    const QString konto = kontoMit(state.range(0));
    for (auto _ : state) {
        QSqlQuery q;
        q.setForwardOnly(true);
        q.prepare("SELECT datum,lfd,cent,kg FROM kgkto WHERE konto=? AND datum>=? AND datum<=? "
                  "ORDER BY datum,lfd,kg");
        q.addBindValue(konto);
        q.addBindValue(jahresanfang.toString(Qt::ISODate));
        q.addBindValue(jahresende.toString(Qt::ISODate));
        q.exec();
        long long summe = 0;
        int n = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(0).toString());
            summe += q.value(2).toLongLong();
            ++n;
        }
        benchmark::DoNotOptimize(summe);
        if (n != state.range(0))
            state.SkipWithError("wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SelectZeilen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return benchMitDatenbank(argc, argv, [] {
        QSqlQuery q;
        if (!ladeSchema(q))
            return false;
        fill();
        return true;
    });
}

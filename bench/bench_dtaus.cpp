// The direct debits of a payment run of 20,000 members: the preparation of
// the table zwidtaus as "&Vorbereiten" runs it, beside its bare statement
// (the same rows from the run, the address, the bank connection and the
// bank code in one INSERT ... SELECT, without any check or conversion);
// then the DTAUS file written from the prepared table. The
// preparation and the bare statements alternate run by run, so that a busy
// machine slows both alike; prints the times of both steps and the ratio of
// the preparation's cost to the bare statements'.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <chrono>
#include <cstdio>

#include "bench/benchdb.h"
#include "bench/benchdtaus.h"
#include "bench/benchvergleich.h"
#include "core/adressspeicher.h"
#include "fees/dtausformat.h"
#include "fees/lastschriften.h"

namespace {

using Uhr = std::chrono::steady_clock;

const int lastschriften = 20000;
// About as many rows as the German bank-code file, 4 branches per code.
const int bankleitzahlen = 4000;
const int laeufe = 6;

struct Ergebnis {
    Vergleich vorbereitung;
    double datei = 0;  // seconds per run
    qint64 dateiBytes = 0;
};
Ergebnis ergebnis;

QString blz(int i)
{
    return QString::number(10000000 + (i % bankleitzahlen) * 17 + 3);
}

// Members with address and bank connection and a direct debit each; one in
// a hundred with a fault that makes it an error row.
bool fuellen()
{
    QSqlQuery q;
    if (!ladeSchema(q) || !q.exec("BEGIN TRANSACTION"))
        return false;
    QSqlQuery b;
    b.prepare("INSERT INTO blzdatei (land,blz,name,pruefart,bic) VALUES ('D',?,?,'00','')");
    for (int i = 0; i < 4 * bankleitzahlen; ++i) {
        b.addBindValue(blz(i));
        b.addBindValue(QString("Bank %1 Filiale %2").arg(i % bankleitzahlen).arg(i / bankleitzahlen));
        if (!b.exec())
            return false;
    }
    QSqlQuery a, k, z;
    a.prepare("INSERT INTO adresse (art,key,suchname,name1,name2) VALUES ('M',?,'NAME',?,?)");
    k.prepare("INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank) VALUES ('M',?,?,?,?,'Bank')");
    z.prepare("INSERT INTO zahllauf (mid,sperren,art,form,bausteinm,cent,done,jahr) "
              "VALUES (?,'N','D','M','1200',?,'N',strftime('%Y','now'))");
    for (int mid = 1; mid <= lastschriften; ++mid) {
        const QString key = MitgliedKey(mid);
        a.addBindValue(key);
        a.addBindValue(QString("Müller-Lüdenscheidt %1").arg(mid));
        a.addBindValue("Jürgen");
        k.addBindValue(key);
        k.addBindValue(QString("Jürgen Müller-Lüdenscheidt %1").arg(mid));
        k.addBindValue(mid % 100 == 0 ? QString("DE89 3704 0044 0532 %1").arg(mid) : QString::number(1000000 + mid * 7));
        k.addBindValue(blz(mid));
        z.addBindValue(mid);
        z.addBindValue(3600 + mid % 5 * 600);
        if (!a.exec() || !k.exec() || !z.exec())
            return false;
    }
    return q.exec("COMMIT TRANSACTION");
}

// The debits as the DTAUS dialog prepares them.
Lastschriften vorbereitet(DtausFormat::regeln());

bool mitPruefung()
{
    return vorbereitet.vorbereiten(false) && vorbereitet.zahlen().gut + vorbereitet.zahlen().fehler == lastschriften;
}

void BM_VorbereitungNebenOhnePruefung(benchmark::State& state)
{
    vergleicheAbwechselnd(
        state, &ergebnis.vorbereitung, "preparation_s",
        [] { return mitPruefung() ? nullptr : "the preparation failed"; },
        [] { return DtausOhnePruefung() == lastschriften ? nullptr : "the bare statement failed"; });
}

void BM_Datei(benchmark::State& state)
{
    if (!mitPruefung()) {
        state.SkipWithError("the preparation failed");
        return;
    }
    QTemporaryDir dir;
    const QString pfad = dir.filePath("lastschrift.dta");
    const DtausEigen eigen{"VELMAROGRUPPE KV LINDENAU", "3001234567", "28050100"};
    Uhr::duration zeit{};
    int i = 0;
    for (auto _ : state) {
        QString fehler;
        const Uhr::time_point t0 = Uhr::now();
        if (!DtausFormat::schreiben(pfad, eigen, QDate::currentDate(), vorbereitet, &fehler)) {
            state.SkipWithError(qPrintable(fehler));
            return;
        }
        zeit += Uhr::now() - t0;
        ++i;
    }
    ergebnis.datei = std::chrono::duration<double>(zeit).count() / i;
    ergebnis.dateiBytes = QFile(pfad).size();
    state.counters["file_s"] = ergebnis.datei;
}

BENCHMARK(BM_VorbereitungNebenOhnePruefung)->Iterations(laeufe)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Datei)->Iterations(laeufe)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const int rc = benchMitDatenbank(argc, argv, fuellen);
    if (rc == 0 && ergebnis.datei > 0) {
        druckeVergleich(std::to_string(lastschriften) + " direct debits", "preparation", "bare statements",
                        ergebnis.vorbereitung, 2);
        std::printf("file of the good debits: %.3f s, %lld bytes\n", ergebnis.datei,
                    static_cast<long long>(ergebnis.dateiBytes));
    }
    return rc;
}

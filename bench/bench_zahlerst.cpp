// Creating a payment run for 50,000 members of mixed payment methods and
// states on a database file, as the dialog runs it (showing each member
// and letting the event loop run), beside the bare pattern: the member
// SELECT and one INSERT per member in one transaction, sent without any
// decision or check. Every member is due, so both write the same number of
// rows. The two alternate run by run on the same file, so that a busy disk
// slows both alike; prints both times and the ratio of their costs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "bench/benchdb.h"
#include "core/utilformat.h"
#include "fees/zahlerst.h"

namespace {

using Uhr = std::chrono::steady_clock;

// CPU time of the process: other programs on the machine do not count.
struct CpuUhr {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<CpuUhr, duration>;
    static time_point now()
    {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return time_point(duration(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
    }
};

const int mitglieder = 50000;
const int laeufe = 6;

struct Ergebnis {
    double generator = 0;  // seconds per run
    double ohne = 0;
    double cpuGenerator = 0;  // CPU seconds per run
    double cpuOhne = 0;
};
Ergebnis ergebnis;

// Members in every state that is due: new, invoiced, reminded and without
// status, paying in advance, by direct debit or after a returned debit;
// every second one with an e-mail address.
bool fuellen()
{
    QSqlQuery q;
    if (!ladeSchema(q) || !q.exec("BEGIN TRANSACTION"))
        return false;
    const char* const status[] = {"N", "R", "1", "2", " "};
    const char* const zahlart[] = {"V", "L", "G"};
    QSqlQuery m;
    m.prepare("INSERT INTO mitglied (mid,zahlart,beitrag,zahlstatus,statusdatum,bezahlt,eintritt,austritt) "
              "VALUES (?,?,?,?,'2000-01-01','2000-12-31',?,'2200-01-01')");
    QSqlQuery a;
    a.prepare("INSERT INTO adresse (art,key,suchname,name1,mail) VALUES ('M',?,'NAME','Name',?)");
    const int jahr = QDate::currentDate().year();
    for (int mid = 1; mid <= mitglieder; ++mid) {
        m.addBindValue(mid);
        m.addBindValue(zahlart[mid % 3]);
        m.addBindValue(3600 + mid % 7 * 600);
        m.addBindValue(status[mid % 5]);
        m.addBindValue(UtilDbDatum(QDate(jahr, 1 + mid % 12, 1)));
        a.addBindValue(QString::asprintf("%08i", mid));
        a.addBindValue(mid % 2 ? QString("m%1@example.org").arg(mid) : QString());
        if (!m.exec() || !a.exec())
            return false;
    }
    const char* const texte[] = {"Rech", "RechNeu", "Last", "LastNeu", "Platz", "Mahn1", "Mahn2", "Mahn3"};
    for (const char* t : texte)
        for (const char* f : {"M", "B"})
            q.exec(QString("INSERT INTO parameter (key,wert) VALUES ('Zahlungen/Text%1%2','T%1%2')").arg(t, f));
    return q.exec("COMMIT TRANSACTION");
}

ZahlParameter parameter()
{
    ZahlParameter p;
    for (int i = 0; i < 9; ++i) {
        p.textMail[i] = "TM" + QString::number(i);
        p.textBrief[i] = "TB" + QString::number(i);
        p.mail[i] = p.brief[i] = true;
    }
    p.textMail[4] = "1200";
    p.textBrief[4].clear();
    return p;
}

bool mitGenerator(QLabel* fortschritt)
{
    ZahlErgebnis e;
    const bool ok = ZahlLaufErstellen(parameter(), QDate::currentDate(), &e, [fortschritt](const QString& mid) {
        fortschritt->setText(mid);
        QApplication::processEvents();
    });
    int zeilen = 0;
    for (int n : e.zaehler)
        zeilen += n;
    return ok && zeilen == mitglieder;
}

void ohnePruefung()
{
    const QString heute = UtilDbDatum(QDate::currentDate());
    const QString jahresende = UtilDbDatum(QDate(QDate::currentDate().year(), 12, 31));
    QSqlQuery q;
    q.exec("BEGIN TRANSACTION");
    q.exec("DELETE FROM parameter WHERE key = 'Status/Zahlungen'");
    q.exec("DELETE FROM zahllauf");
    QSqlQuery insert;
    insert.prepare("INSERT INTO zahllauf (mid,sperren,art,form,manuell,bausteinm,bausteinb,cent,statusneu,done)"
                   " VALUES (?,'N',?,'M','N','TM','TB',?,'R','N')");
    QSqlQuery m;
    m.setForwardOnly(true);
    m.exec("SELECT mid,zahlart,beitrag,zahlstatus,statusdatum,bezahlt,eintritt FROM mitglied WHERE mid<'1000000' "
           "AND austritt > '" + heute + "' AND bezahlt < '" + jahresende + "'");
    while (m.next()) {
        insert.bindValue(0, m.value(0));
        insert.bindValue(1, m.value(3));
        insert.bindValue(2, m.value(2));
        insert.exec();
    }
    q.exec("INSERT INTO parameter (key,wert) VALUES ('Status/Zahlungen','JJJJJJJJJJJJJJJJJ')");
    q.exec("COMMIT TRANSACTION");
}

void BM_GeneratorNebenOhnePruefung(benchmark::State& state)
{
    QLabel fortschritt;
    fortschritt.setFixedSize(150, 25);
    fortschritt.show();
    Uhr::duration zeitGenerator{};
    Uhr::duration zeitOhne{};
    CpuUhr::duration cpuGenerator{};
    CpuUhr::duration cpuOhne{};
    int i = 0;
    for (auto _ : state) {
        for (int schritt = 0; schritt < 2; ++schritt) {
            const Uhr::time_point t0 = Uhr::now();
            const CpuUhr::time_point c0 = CpuUhr::now();
            if ((schritt + i) % 2 == 0) {
                if (!mitGenerator(&fortschritt)) {
                    state.SkipWithError("the generator failed");
                    return;
                }
                zeitGenerator += Uhr::now() - t0;
                cpuGenerator += CpuUhr::now() - c0;
            } else {
                ohnePruefung();
                zeitOhne += Uhr::now() - t0;
                cpuOhne += CpuUhr::now() - c0;
            }
        }
        ++i;
    }
    ergebnis.generator = std::chrono::duration<double>(zeitGenerator).count() / i;
    ergebnis.ohne = std::chrono::duration<double>(zeitOhne).count() / i;
    ergebnis.cpuGenerator = std::chrono::duration<double>(cpuGenerator).count() / i;
    ergebnis.cpuOhne = std::chrono::duration<double>(cpuOhne).count() / i;
    state.counters["generator_s"] = ergebnis.generator;
    state.counters["bare_s"] = ergebnis.ohne;
    state.counters["ratio"] = ergebnis.generator / ergebnis.ohne;
}

BENCHMARK(BM_GeneratorNebenOhnePruefung)->Iterations(laeufe)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const int rc = benchMitDatenbank(argc, argv, fuellen);
    if (rc == 0 && ergebnis.generator > 0 && ergebnis.ohne > 0)
        std::printf("\nrun of %d members: generator %.3f s, bare pattern %.3f s (CPU %.3f s and %.3f s)\n"
                    "cost ratio generator / bare: %.2f, in CPU time %.2f (goal: at most 1.50)\n",
                    mitglieder, ergebnis.generator, ergebnis.ohne, ergebnis.cpuGenerator, ergebnis.cpuOhne,
                    ergebnis.generator / ergebnis.ohne, ergebnis.cpuGenerator / ergebnis.cpuOhne);
    return rc;
}

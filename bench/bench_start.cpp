// The check of the database before the program starts, on the database of
// a small association (50,000 members, 200,000 account lines) and of one
// ten times larger (about 450 MB): the start must not grow with the file.
// Before each check the file is dropped from the page cache, as after a
// reboot. Beside it the whole check of every page that backup and restore
// make, which does grow with the file. Prints the times and the ratio of
// the large association's start check to the small one's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "bench/benchdb.h"
#include "core/save.h"

namespace {

QTemporaryDir* verzeichnis = nullptr;
QMap<int, QString> dateien;
QMap<int, double> startZeiten;

// A database of `mitglieder` members, each with an address, a bank
// connection and two bookings (four account lines), grown by bulk
// statements.
QString datenbank(int mitglieder)
{
    if (dateien.contains(mitglieder))
        return dateien.value(mitglieder);
    const QString datei = verzeichnis->filePath(QString("verein%1.db").arg(mitglieder));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fuellen");
        db.setDatabaseName(datei);
        db.open();
        QSqlQuery q(db);
        if (!ladeSchema(q))
            qFatal("schema");
        const QString n = QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1) ")
                              .arg(mitglieder);
        const QStringList saetze = {
            "PRAGMA journal_mode=OFF",
            "PRAGMA synchronous=OFF",
            "BEGIN TRANSACTION",
            n + "INSERT INTO mitglied (mid,gliederung,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus) "
                "SELECT i, 'OV' || (i % 500), 'L', 6000, '2010-01-01', '2200-01-01', '2025-12-31', 'N' FROM n",
            n + "INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,mail) "
                "SELECT 'M', printf('%08d', i), 'MUSTERMANN', 'Mustermann ' || i, 'Erika', "
                "'Lindenstraße ' || (i % 200), printf('%05d', i % 99999), 'Lindenau', 'm' || i || '@example.org' "
                "FROM n",
            n + "INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank) "
                "SELECT 'M', printf('%08d', i), 'Erika Mustermann', 1000000 + i, '28050100', 'Sparkasse' FROM n",
            n + "INSERT INTO journdat (datum,lfd,kost,beleg,butext,erfasst) "
                "SELECT date('2020-01-01', '+' || (j / 9000) || ' days'), j % 9000 + 1, 'BEITRAG', 'B', "
                "'MID ' || (j / 2 + 1), '2020-01-01 12:00:00' FROM (SELECT 2 * i - 2 AS j FROM n "
                "UNION ALL SELECT 2 * i - 1 FROM n)",
            "INSERT INTO kgkto (datum,lfd,kg,konto,cent) SELECT datum, lfd, 1, '07' || lfd, 6000 FROM journdat",
            "INSERT INTO kgkto (datum,lfd,kg,konto,cent) SELECT datum, lfd, 2, '1200', -6000 FROM journdat",
            "COMMIT TRANSACTION",
            "PRAGMA journal_mode=DELETE",
        };
        for (const QString& s : saetze)
            if (!q.exec(s))
                qFatal("%s", qPrintable(s));
    }
    QSqlDatabase::removeDatabase("fuellen");
    // Once, unmeasured: what any first call sets up.
    SaveIstDatenbank(datei);
    dateien.insert(mitglieder, datei);
    std::printf("database of %d members: %.0f MB\n", mitglieder, QFileInfo(datei).size() / 1e6);
    return datei;
}

// Drops the file's pages from the page cache, as after a reboot.
void kalt(const QString& datei)
{
    const int fd = ::open(QFile::encodeName(datei).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void BM_StartPruefung(benchmark::State& state)
{
    const QString datei = datenbank(int(state.range(0)));
    double summe = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kalt(datei);
        state.ResumeTiming();
        const auto anfang = std::chrono::steady_clock::now();
        if (!SaveIstDatenbank(datei))
            state.SkipWithError("no database of the program");
        summe += std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();
    }
    startZeiten[int(state.range(0))] = summe / double(state.iterations());
}
BENCHMARK(BM_StartPruefung)->Arg(50000)->Arg(500000)->Iterations(20)->Unit(benchmark::kMillisecond);

// The check of every page, as backup and restore make it.
void BM_GanzePruefung(benchmark::State& state)
{
    const QString datei = datenbank(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        kalt(datei);
        state.ResumeTiming();
        if (!SaveIstHeil(datei))
            state.SkipWithError("not sound");
    }
}
BENCHMARK(BM_GanzePruefung)->Arg(50000)->Arg(500000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    verzeichnis = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double klein = startZeiten.value(50000);
    const double gross = startZeiten.value(500000);
    if (klein > 0 && gross > 0)
        std::printf("\nstart check: small %.2f ms, ten times larger %.2f ms, ratio %.2f (goal: at most 1.5)\n",
                    klein * 1e3, gross * 1e3, gross / klein);
    return 0;
}

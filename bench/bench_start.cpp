// The check of the database before the program starts, on the generated
// association of factor 1 (50,000 members, 200,000 account lines) and of
// factor 10 (about 450 MB): the start must not grow with the file.
// Before each check the file is dropped from the page cache, as after a
// reboot. Beside it the whole check of every page that backup and restore
// make, which does grow with the file. Prints the medians of both checks,
// and the ratio of the large association's start check to the small one's
// with its goal.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "bench/benchdb.h"
#include "bench/benchverein.h"
#include "bench/benchvergleich.h"
#include "core/save.h"

namespace {

QTemporaryDir* verzeichnis = nullptr;
QMap<int, QString> dateien;
QMap<int, Laeufe> startZeiten;
QMap<int, Laeufe> ganzZeiten;

// The generated association of factor `faktor` (1: 50,000 members,
// 200,000 account lines; 10: ten times as many, see benchverein.h), a copy
// of its own.
QString datenbank(int faktor)
{
    if (dateien.contains(faktor))
        return dateien.value(faktor);
    const QString datei = VereinKopie(faktor, verzeichnis->path());
    if (datei.isEmpty())
        qFatal("no association of factor %d", faktor);
    // Once, unmeasured: what any first call sets up.
    SaveIstDatenbank(datei);
    dateien.insert(faktor, datei);
    std::printf("database of %d members: %.0f MB\n", VereinMass(faktor).mitglieder, QFileInfo(datei).size() / 1e6);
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
    Laeufe& laeufe = startZeiten[int(state.range(0))];
    laeufe = Laeufe();
    for (auto _ : state) {
        state.PauseTiming();
        kalt(datei);
        state.ResumeTiming();
        if (!messeLauf(laeufe, [&datei] { return SaveIstDatenbank(datei); }))
            state.SkipWithError("no database of the program");
    }
}
BENCHMARK(BM_StartPruefung)->Arg(1)->Arg(10)->Iterations(20)->Unit(benchmark::kMillisecond);

// The check of every page, as backup and restore make it.
void BM_GanzePruefung(benchmark::State& state)
{
    const QString datei = datenbank(int(state.range(0)));
    Laeufe& laeufe = ganzZeiten[int(state.range(0))];
    laeufe = Laeufe();
    for (auto _ : state) {
        state.PauseTiming();
        kalt(datei);
        state.ResumeTiming();
        if (!messeLauf(laeufe, [&datei] { return SaveIstHeil(datei); }))
            state.SkipWithError("not sound");
    }
}
BENCHMARK(BM_GanzePruefung)->Arg(1)->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    verzeichnis = &dir;
    const int rc = benchProgramm(argc, argv);
    const Laeufe klein = startZeiten.value(1);
    const Laeufe gross = startZeiten.value(10);
    if (klein.anzahl() > 0 && gross.anzahl() > 0) {
        std::printf("\nstart check, median of %d runs: small %.2f ms, ten times larger %.2f ms (CPU %.2f and "
                    "%.2f ms)\n",
                    std::min(klein.anzahl(), gross.anzahl()), klein.wandMedian() * 1e3, gross.wandMedian() * 1e3,
                    klein.cpuMedian() * 1e3, gross.cpuMedian() * 1e3);
        druckeZiel("start check, ten times larger / small", gross.wandMedian() / klein.wandMedian(), 1.5, "", false,
                   std::min(klein.anzahl(), gross.anzahl()));
    }
    const Laeufe ganzKlein = ganzZeiten.value(1);
    const Laeufe ganzGross = ganzZeiten.value(10);
    if (ganzKlein.anzahl() > 0 && ganzGross.anzahl() > 0) {
        std::printf("check of every page, median of %d runs: small %.2f s, ten times larger %.2f s (CPU %.2f and "
                    "%.2f s); it grows with the file, the start check must not\n",
                    std::min(ganzKlein.anzahl(), ganzGross.anzahl()), ganzKlein.wandMedian(), ganzGross.wandMedian(),
                    ganzKlein.cpuMedian(), ganzGross.cpuMedian());
    }
    return rc;
}

// The check of the database before the program starts, on the generated
// association of factor 1 (50,000 members, 200,000 account lines) and of
// factor 10 (about 450 MB): the start must not grow with the file.
// Before each check the file is dropped from the page cache, as after a
// reboot. Beside it the whole check of every page that backup and restore
// make, which does grow with the file. Prints the times and the ratio of
// the large association's start check to the small one's.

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
#include "core/save.h"

namespace {

QTemporaryDir* verzeichnis = nullptr;
QMap<int, QString> dateien;
QMap<int, double> startZeiten;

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
BENCHMARK(BM_StartPruefung)->Arg(1)->Arg(10)->Iterations(20)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_GanzePruefung)->Arg(1)->Arg(10)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    verzeichnis = &dir;
    const int rc = benchProgramm(argc, argv);
    const double klein = startZeiten.value(1);
    const double gross = startZeiten.value(10);
    if (klein > 0 && gross > 0)
        std::printf("\nstart check: small %.2f ms, ten times larger %.2f ms, ratio %.2f (goal: at most 1.5)\n",
                    klein * 1e3, gross * 1e3, gross / klein);
    return rc;
}

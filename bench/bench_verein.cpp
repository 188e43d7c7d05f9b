// Generates a large association into a database file, to measure on or to
// try the program with:
//
//     bench_verein [factor [file]]
//
// factor 1 (the default) makes 1,000 units, 50,000 members and 200,000
// account lines, 10 ten times as many (see benchverein.h); the file is
// verein.db in the working directory unless named. Prints the time it took,
// the size of the file and what it holds.

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <cstdio>

#include "bench/benchverein.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double faktor = argc > 1 ? QString(argv[1]).toDouble() : 1.0;
    const QString datei = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString("verein.db");
    if (faktor <= 0) {
        std::fprintf(stderr, "usage: bench_verein [factor [file]]\n");
        return 2;
    }
    const auto t0 = std::chrono::steady_clock::now();
    QString fehler;
    if (!VereinErzeugen(datei, faktor, &fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const VereinMass m(faktor);
    std::printf("%s: factor %g, %d units, %d members, %d account lines, %d contribution records\n"
                "generated in %.1f s, %.0f MB\n",
                qPrintable(datei), faktor, m.einheiten, m.mitglieder, 2 * m.buchungen, m.spenden, s,
                QFileInfo(datei).size() / 1e6);
    return 0;
}

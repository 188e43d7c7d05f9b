#ifndef VEMO_PROGRAMMLAUF_H
#define VEMO_PROGRAMMLAUF_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The outside programs a test runs: the independent readers of what the
// program wrote (pdftotext, pdfinfo, pdftoppm, Python) and the tools that
// make a fault (losetup, mount). A loaded machine makes them slow, not
// wrong, so each is waited for until it ends. Only a program that hangs is
// given up, after ProgrammFristMs, far beyond what any of them takes on
// the slowest machine (and below the test function's own watchdog, so that
// the test says which program it was): it is killed then. The same limit
// holds for the programs a test keeps running beside it (a second program
// on the file, one that holds a lock): how long it waits for their answers.

inline constexpr int ProgrammFristMs = 240000;

// What became of a run of an outside program.
struct ProgrammLauf {
    bool gelaufen = false;    // it started and ended by itself
    bool abgestuerzt = false; // it ended by a signal
    int exitCode = -1;        // its exit code, when it ended by itself
    QByteArray ausgabe;       // its standard output
    QByteArray fehlerAusgabe; // its standard error
    QString warum;            // why it did not run to its end

    // Ended by itself with exit code 0.
    bool ok() const { return gelaufen && exitCode == 0; }
};

// Runs `programm` with `argumente`, hands it `eingabe` on its standard
// input (then closed), and waits for its end.
ProgrammLauf ProgrammAusfuehren(const QString& programm, const QStringList& argumente,
                                const QByteArray& eingabe = QByteArray());

// The same for a reader whose answer the test goes by: when it did not run
// to its end (not found, crashed, hanging), the test fails there and names
// the program and why, so that an empty answer is never taken for what the
// reader would have said. What it says by its exit code is the caller's.
ProgrammLauf ProgrammBefragen(const QString& programm, const QStringList& argumente,
                              const QByteArray& eingabe = QByteArray());

// Waits until a program kept running beside the test writes this line on
// its standard output (lines before it are passed over): the handshake by
// which it tells that it has reached a point. False when it ends first, or
// writes nothing more within ProgrammFristMs.
bool ProgrammSagt(QProcess& prozess, const QByteArray& zeile);

#endif

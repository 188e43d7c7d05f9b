/*
 * Runs outside programs through QProcess, with ProgrammFristMs as the limit of each wait.
 * ProgrammAusfuehren() reports how a run ended, ProgrammBefragen() also turns an incomplete run
 * into a test failure, and ProgrammSagt() listens to a process that the caller has started and
 * keeps.
 */
#include "tests/support/programmlauf.h"

#include <QProcess>
#include <QTest>

ProgrammLauf ProgrammAusfuehren(const QString& programm, const QStringList& argumente, const QByteArray& eingabe)
{
    ProgrammLauf lauf;
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForStarted(ProgrammFristMs)) {
        lauf.warum = programm + ": not started (" + p.errorString() + ")";
        return lauf;
    }
    // Closing the channel gives the program its end of input; one that reads to the end would
    // otherwise wait until the limit.
    p.write(eingabe);
    p.closeWriteChannel();
    if (!p.waitForFinished(ProgrammFristMs)) {
        // waitForFinished() also returns false when the process is no longer running, so the state
        // tells an error from a timeout.
        lauf.warum = p.state() == QProcess::NotRunning
                         ? programm + ": " + p.errorString()
                         : QString("%1: still running after %2 s, killed").arg(programm).arg(ProgrammFristMs / 1000);
        p.kill();
        p.waitForFinished();
        return lauf;
    }
    // Read before the exit status is looked at, so a crashed run still hands over what it wrote.
    lauf.ausgabe = p.readAllStandardOutput();
    lauf.fehlerAusgabe = p.readAllStandardError();
    if (p.exitStatus() != QProcess::NormalExit) {
        lauf.abgestuerzt = true;
        lauf.warum = programm + ": crashed (" + p.errorString() + ")";
        return lauf;
    }
    lauf.gelaufen = true;
    lauf.exitCode = p.exitCode();
    return lauf;
}

ProgrammLauf ProgrammBefragen(const QString& programm, const QStringList& argumente, const QByteArray& eingabe)
{
    const ProgrammLauf lauf = ProgrammAusfuehren(programm, argumente, eingabe);
    // qFail() records the failure but does not leave the caller, which goes on with this result.
    if (!lauf.gelaufen)
        QTest::qFail(qPrintable(lauf.warum), __FILE__, __LINE__);
    return lauf;
}

bool ProgrammSagt(QProcess& prozess, const QByteArray& zeile)
{
    // Once it ends (or hangs), what it wrote before is read to its end.
    bool kommtMehr = true;
    while (true) {
        while (prozess.canReadLine())
            if (prozess.readLine().trimmed() == zeile)
                return true;
        if (!kommtMehr)
            return false;
        // The limit starts anew with each piece of output, so it bounds the silence, not the whole
        // wait.
        kommtMehr = prozess.waitForReadyRead(ProgrammFristMs);
    }
}

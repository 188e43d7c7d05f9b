/*
 * Runs a helper process and talks to it over its pipes in UTF-8 lines. The constructor waits for
 * its ready line, befehl() sends a command and gathers the lines that answer it, and ende() waits
 * for its exit. ProgrammFristMs bounds each single wait in these methods, not a whole command.
 */
#include "tests/support/zweitesprogramm.h"

#include <QCoreApplication>

#include "tests/support/programmlauf.h"

ZweitesProgramm::ZweitesProgramm(const QString& datei)
{
    prozess.start(QCoreApplication::applicationDirPath() + "/vemo_zweitesprogramm", {datei});
    bereit = ProgrammSagt(prozess, "bereit");
}

ZweitesProgramm::~ZweitesProgramm()
{
    if (prozess.state() != QProcess::NotRunning) {
        // Closing the pipe gives the process an end of input to finish on; it is killed only when
        // the time limit passes.
        prozess.closeWriteChannel();
        if (!prozess.waitForFinished(ProgrammFristMs))
            prozess.kill();
        prozess.waitForFinished(ProgrammFristMs);
    }
}

QStringList ZweitesProgramm::befehl(const QString& befehl)
{
    QStringList zeilen;
    prozess.write((befehl + "\n").toUtf8());
    prozess.waitForBytesWritten(ProgrammFristMs);
    while (true) {
        while (prozess.canReadLine()) {
            const QString zeile = QString::fromUtf8(prozess.readLine()).trimmed();
            zeilen << zeile;
            // Box lines come before the answer, so the first line of another kind completes the
            // command.
            if (!zeile.startsWith("box "))
                return zeilen;
        }
        if (prozess.state() == QProcess::NotRunning || !prozess.waitForReadyRead(ProgrammFristMs))
            break;
    }
    // It ended: what it wrote last.
    for (const QByteArray& rest : prozess.readAll().split('\n'))
        if (!rest.trimmed().isEmpty())
            zeilen << QString::fromUtf8(rest).trimmed();
    return zeilen;
}

int ZweitesProgramm::ende()
{
    if (prozess.state() != QProcess::NotRunning && !prozess.waitForFinished(ProgrammFristMs))
        return -1;
    return prozess.exitStatus() == QProcess::NormalExit ? prozess.exitCode() : -1;
}

#include "tests/support/sperrprozess.h"

#include "tests/support/testdb.h"

namespace {

const char* const skript = "import sqlite3, sys, time\n"
                           "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                           "c.execute('BEGIN IMMEDIATE')\n"
                           "print('gesperrt', flush=True)\n"
                           "time.sleep(int(sys.argv[2]) / 1000)\n"
                           "c.execute('ROLLBACK')\n"
                           "print('frei', flush=True)\n";

}  // namespace

SperrProzess::SperrProzess(const TestDb& db, int ms)
{
    prozess.start("/usr/bin/python3", {"-c", skript, db.path(), QString::number(ms)});
    while (prozess.waitForReadyRead(10000))
        if (prozess.canReadLine()) {
            gesperrt = prozess.readLine().trimmed() == "gesperrt";
            break;
        }
}

SperrProzess::~SperrProzess()
{
    freigegeben();
}

bool SperrProzess::freigegeben()
{
    if (prozess.state() != QProcess::NotRunning)
        prozess.waitForFinished(30000);
    frei = frei || prozess.readAll().contains("frei");
    return frei && prozess.exitStatus() == QProcess::NormalExit && prozess.exitCode() == 0;
}

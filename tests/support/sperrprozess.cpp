#include "tests/support/sperrprozess.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "tests/support/programmlauf.h"
#include "tests/support/testdb.h"

namespace {

const char* const skript = "import sqlite3, sys\n"
                           "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                           "c.execute('BEGIN IMMEDIATE')\n"
                           "print('gesperrt', flush=True)\n"
                           "sys.stdin.readline()\n"
                           "c.execute('ROLLBACK')\n"
                           "print('frei', flush=True)\n";

}  // namespace

SperrProzess::SperrProzess(const TestDb& db, Dauer dauer)
    : SperrProzess(db.path(), dauer)
{
}

SperrProzess::SperrProzess(const QString& datei, Dauer dauer)
    : dauer(dauer)
{
    prozess.start("/usr/bin/python3", {"-c", skript, datei});
    gesperrt = ProgrammSagt(prozess, "gesperrt");
    if (!gesperrt || dauer != BisZumWarten)
        return;
    // The first time the connection would wait, the lock goes, and the
    // statement tries again at once. Called again, the lock is gone and
    // something else holds the file: it gives up, as after the time-out.
    sqlite3_busy_handler(
        defaultHandle(),
        [](void* sperre, int) {
            auto* s = static_cast<SperrProzess*>(sperre);
            if (s->losgelassen)
                return 0;
            s->loslassen();
            return s->frei ? 1 : 0;
        },
        this);
    wacht = true;
}

SperrProzess::~SperrProzess()
{
    freigegeben();
}

void SperrProzess::loslassen()
{
    losgelassen = true;
    if (prozess.state() == QProcess::NotRunning)
        return;
    prozess.write("\n");
    prozess.waitForBytesWritten(ProgrammFristMs);
    frei = ProgrammSagt(prozess, "frei");
}

bool SperrProzess::freigegeben()
{
    const bool imWarten = losgelassen;
    if (!losgelassen)
        loslassen();
    if (wacht) {
        wacht = false;
        wartenWieDerTreiber();
    }
    if (prozess.state() != QProcess::NotRunning)
        prozess.waitForFinished(ProgrammFristMs);
    return frei && (dauer != BisZumWarten || imWarten) && prozess.exitStatus() == QProcess::NormalExit
           && prozess.exitCode() == 0;
}

namespace {

// A second process (Python's sqlite3 module) that runs `sql` (statements
// separated by ';') in one transaction on the file and kills itself with
// SIGKILL: in WAL mode after its commit, without merging the -wal file into
// the file; else before the commit, with a page cache of `seiten` pages.
// True when it died by the signal.
bool pythonAbsturz(const QString& datei, const QString& sql, bool wal, int seiten)
{
    static const char* const absturz = "import os, signal, sqlite3, sys\n"
                                       "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                       "wal = sys.argv[3] == 'wal'\n"
                                       "if wal:\n"
                                       "    c.execute('PRAGMA journal_mode=WAL')\n"
                                       "    c.execute('PRAGMA wal_autocheckpoint=0')\n"
                                       "else:\n"
                                       "    c.execute('PRAGMA cache_size=' + sys.argv[3])\n"
                                       "c.execute('BEGIN IMMEDIATE')\n"
                                       "for s in sys.argv[2].split(';'):\n"
                                       "    if s.strip():\n"
                                       "        c.execute(s)\n"
                                       "if wal:\n"
                                       "    c.execute('COMMIT')\n"
                                       "os.kill(os.getpid(), signal.SIGKILL)\n";
    return ProgrammAusfuehren("/usr/bin/python3",
                              {"-c", absturz, datei, sql, wal ? QStringLiteral("wal") : QString::number(seiten)})
        .abgestuerzt;
}

}  // namespace

bool AbsturzBeimSchreiben(const QString& datei, const QString& sql, int seiten)
{
    if (!pythonAbsturz(datei, sql, false, seiten) || !QFileInfo::exists(datei + "-journal"))
        return false;
    // A hot journal: a connection that may only read cannot roll it back,
    // so it cannot read the file at all.
    sqlite3* leser = nullptr;
    sqlite3_open_v2(QFile::encodeName(datei).constData(), &leser, SQLITE_OPEN_READONLY, nullptr);
    const bool heiss = sqlite3_exec(leser, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK;
    sqlite3_close_v2(leser);
    return heiss;
}

bool AbsturzNachWal(const QString& datei, const QString& sql)
{
    return pythonAbsturz(datei, sql, true, 0) && QFileInfo(datei + "-wal").size() > 0;
}

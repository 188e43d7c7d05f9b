#ifndef VEMO_SPERRPROZESS_H
#define VEMO_SPERRPROZESS_H

#include <QProcess>

class TestDb;

// Another program that holds the database's write lock for a while and then
// lets it go: a second process (Python's sqlite3 module through
// /usr/bin/python3) that begins an IMMEDIATE transaction on the file, keeps
// it for `ms` milliseconds and rolls it back. The constructor returns once
// the lock is held. Unlike DbSperre the program's connection waits for the
// lock as it always does, so a write that waits as usual goes through once
// the lock is gone. The destructor waits for the process to end.
class SperrProzess
{
public:
    SperrProzess(const TestDb& db, int ms);
    SperrProzess(const QString& datei, int ms);
    ~SperrProzess();
    SperrProzess(const SperrProzess&) = delete;
    SperrProzess& operator=(const SperrProzess&) = delete;

    // Whether the lock was taken.
    bool isValid() const { return gesperrt; }
    // Waits until the lock is given back; true when it was.
    bool freigegeben();

private:
    QProcess prozess;
    bool gesperrt = false;
    bool frei = false;
};

// Another program that dies in the middle of a write, as after a crash or
// kill -9: a second process (Python's sqlite3 module) opens the file with a
// page cache of `seiten` pages, begins a transaction, runs `sql` (statements
// separated by ';') and kills itself with SIGKILL before its commit. With a
// small cache and many changed rows, changed pages have already reached the
// file. True when the process died by the signal and left its rollback
// journal beside the file hot: a connection that may only read then cannot
// read the file at all, and only one that may write rolls the journal back.
bool AbsturzBeimSchreiben(const QString& datei, const QString& sql, int seiten = 20);

// Another program that dies after a write in WAL mode: a second process
// (Python's sqlite3 module) puts the file into WAL mode, commits `sql`
// (statements separated by ';') without merging it into the file, and kills
// itself with SIGKILL. True when it died by the signal and left the -wal
// file beside the file with the committed rows in it.
bool AbsturzNachWal(const QString& datei, const QString& sql);

#endif

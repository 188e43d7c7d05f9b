#ifndef VEMO_SPERRPROZESS_H
#define VEMO_SPERRPROZESS_H

#include <QProcess>

class TestDb;

// Another program that holds the database's write lock and then lets it
// go: a second process (Python's sqlite3 module through /usr/bin/python3)
// that begins an IMMEDIATE transaction on the file and rolls it back when
// it is told. The constructor returns once the lock is held. Unlike
// DbSperre the program's connections wait for the lock as they always do.
// Nothing depends on how fast either side runs:
// - BisZurFreigabe: it holds the lock until freigegeben() or its end, so a
//   write of the program gives up after the driver's time-out, however
//   late the program reaches it.
// - BisZumWarten: it lets go only once the default connection waits for
//   the lock (SQLite calls its busy handler), and that wait lasts until the
//   lock is gone, so a write that waits as usual goes through. A write
//   that does not wait at all fails, as before any other program's lock.
//   The handler is this object's until freigegeben(), which gives the
//   connection the driver's own time-out again.
// The destructor lets the lock go and waits for the process to end.
class SperrProzess
{
public:
    enum Dauer { BisZurFreigabe, BisZumWarten };

    SperrProzess(const TestDb& db, Dauer dauer);
    SperrProzess(const QString& datei, Dauer dauer);
    ~SperrProzess();
    SperrProzess(const SperrProzess&) = delete;
    SperrProzess& operator=(const SperrProzess&) = delete;

    // Whether the lock was taken.
    bool isValid() const { return gesperrt; }
    // Lets the lock go when it is still held and waits for the process to
    // end; true when it gave the lock back (BisZumWarten: as the default
    // connection waited for it).
    bool freigegeben();

private:
    void loslassen();

    QProcess prozess;
    Dauer dauer;
    bool gesperrt = false;
    bool losgelassen = false;  // told to let go
    bool frei = false;         // it said it did
    bool wacht = false;        // the default connection's busy handler is ours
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

#ifndef VEMO_SAVE_H
#define VEMO_SAVE_H

#include <QString>

// Checks and copies of the database file: the check before the program
// starts on a file, and the checks and copies of backup and restore, without
// any dialog (the main window asks for the files and tells the outcome).
//
// A database of the program holds every table and column of db/schema.sql
// (which the program carries), and nothing else in its schema than tables
// and indexes as such a schema makes them: no trigger, no view, no virtual
// table, whatever a row of sqlite_master calls itself (SQLite builds each
// object from its stored statement), and no column of the program's that
// the file computes itself in place of storing what the program writes.
// Each of the program's tables has the program's primary key (the same
// columns in the same order), no conflict clause (ON CONFLICT) that the
// program's schema does not have, and a rowid; a column's declared type may
// differ. A trigger would run inside the program's own statements (changing
// what it books, or never ending); a view or a computed column would show
// what the program did not write; a key with ON CONFLICT REPLACE would let
// one line of a booking replace the other, and a table without a rowid
// fails the reads that pair a booking's lines. Every table and index has a
// root page of its own within the file: a schema row changed by hand that
// gives none, one beyond the file's end or another's would have the program
// read and write another table's rows, so such a file counts as damaged.
// Tables and columns that a later version of the program added are no
// obstacle. A database of an earlier version lacks columns that this
// version reads: it is brought up to date, all of it in one transaction,
// before the program works on it, at the start and when
// it is restored (the steps are listed in save.cpp; a version that changes
// db/schema.sql adds one). A file that lacks anything else is no database
// of the program.
//
// While a copy is made the file is locked against other programs (against
// writing for a backup, against any use for a restore), waiting for another
// program's lock as the driver does. A database in WAL mode (set by some
// other tool) leaves it before the lock is taken, merging its -wal file, so
// the file holds every committed change; while another program has it open
// that cannot be, and nothing is copied. Every page of what is copied is
// checked first: a damaged database is not written over an earlier backup.
// A database that another program has meanwhile given something the
// program does not make is still copied, and the backup says so (Fremd).
// A database file reached through a link is read, and for a restore
// replaced, where the link points to; the link stays.
// The caller closes its own connection to the file around the copy.

// What a check found in a file, and for a failure the file and the
// system's reason in German (core/fehlergrund.h).
struct SaveBefund {
    enum Art {
        Gut,                // a database of the program, up to date
        Fehlt,              // there is no such file (also where a link points)
        Unlesbar,           // it cannot be read: no permission (also for a folder on its way),
                            // links in a loop, no file (a directory), an input/output error
        Unbeschreibbar,     // it had to be written and could not be: an input/output error, a full disk
        KeineDatenbank,     // no SQLite database, or a table or column of the program missing
        Fremd,              // the program's tables with triggers, views, virtual tables or computed
                            // columns, or one of them with another key, a conflict clause or no rowid
        Beschaedigt,        // pages that fail SQLite's check (at the start: those of the header and
                            // schema), a file that begins as SQLite's with its header damaged, or a
                            // table or index without a root page of its own in the file (`grund`
                            // tells these two)
        Belegt,             // another program holds a lock that was not given up in the wait
        Schreibgeschuetzt,  // it may not be written where it has to be: to bring it up to date
                            // (SaveIstBeschreibbar: at all, and `grund` tells why)
        Unvollendet,        // a crash's unfinished change (its -journal beside it) that only a
                            // connection allowed to write can undo, and this one may not, or
                            // whose -journal or folder may not be written
    };
    Art art = Gut;
    QString datei;
    QString grund;
    // Whether the file was of an earlier version (brought up to date when Gut).
    bool veraltet = false;

    explicit operator bool() const { return art == Gut; }
    // "Die Datei kann nicht gelesen werden: DATEI (GRUND)", or
    // "... geschrieben werden ..." for Unbeschreibbar; empty for any other art.
    QString dateiFehler() const;
    // What a file of another making holds that the program does not make,
    // "sie enthält Trigger, ... die Vemo nicht anlegt", or which of its
    // tables differs from the program's and how ("die Tabelle kgkto hat
    // nicht den Schlüssel ..."), for Fremd; empty for any other art.
    QString fremdInhalt() const;
    // "Die Datenbank DATEI ist beschädigt: " and what is damaged, for
    // Beschaedigt; empty for any other art.
    QString beschaedigt() const;
};

// What became of a copy under the lock.
enum class SaveKopie {
    Fertig,       // copied whole
    Belegt,       // the lock was not to be had; nothing copied
    Beschaedigt,  // the database failed the check of its pages or of its
                  // schema's root pages; nothing written (the SaveBefund
                  // tells which)
    Fehler,       // the copy failed; the target keeps what it held (the
                  // SaveBefund tells why: a file's input/output error, a
                  // file that is no database of the program ...)
    Fremd,        // copied whole, but the database holds what the program
                  // does not make (the SaveBefund tells what), so the copy
                  // will be refused when it is to be restored
};

// The backup: the database file `datei` held against writing, checked
// under that lock and copied to `ziel` (SaveKopieren). *befund (may be
// null) tells a failure: which file could not be read or written, or that
// the database is no longer the program's (another program dropped a
// table of it).
SaveKopie SaveSichern(const QString& datei, const QString& ziel, SaveBefund* befund = nullptr);
// The restore: the database file `datei` held against any use; the backup
// `quelle` copied beside it, brought up to date where it is of an earlier
// version and out of WAL mode where it was in it, and only then put in the
// database file's place. A failure at any step leaves the database file as
// it was. The caller has checked the backup (SaveIstHeil).
SaveKopie SaveEinspielen(const QString& quelle, const QString& datei, SaveBefund* befund = nullptr);

// The check before the program starts on `datei`: a database of the
// program, brought up to date where it is of an earlier version. The file is
// opened for writing (never created), so that what a crash left
// half-written is rolled back first by SQLite's own recovery (which cannot
// be where the file, its -journal or their folder may not be written:
// Unvollendet); the check reads only the file's header and its list of
// tables and columns, so it takes as long for a large database as for a
// small one.
SaveBefund SaveIstDatenbank(const QString& datei);

// Whether the program may write the database file `datei` (for the user it
// runs as), and create the journal SQLite keeps beside it while it writes:
// Gut, or Schreibgeschuetzt with the reason ("Keine Berechtigung", "Das
// Dateisystem ist nur lesbar", or the folder that may not be written). Such
// a file can be shown, but nothing can be saved into it.
SaveBefund SaveIstBeschreibbar(const QString& datei);

// The whole check of a backup before it is restored: a database of the
// program (possibly of an earlier version) whose every page passes SQLite's
// quick check. Read-only: the file is neither created nor changed, so a
// backup with a crash's unfinished change beside it is Unvollendet.
SaveBefund SaveIstHeil(const QString& datei);

// The file SQLite keeps beside the database `datei` while it writes or
// reads it, named by `endung` ("-journal", "-wal"): beside the file a link
// points to, not beside the link.
QString SaveNebenDatei(const QString& datei, const QString& endung);

// Copies `quelle` byte for byte to `ziel`. The copy is written beside the
// target under a temporary name, forced onto the disk and takes the
// target's name only once it is complete, so a failed copy leaves an
// existing target as it was. The copy is no more readable than the
// database file (core/schreibdatei.h). *befund (may be null) tells a
// failure: the file that could not be read or written, and why.
bool SaveKopieren(const QString& quelle, const QString& ziel, SaveBefund* befund = nullptr);

#endif

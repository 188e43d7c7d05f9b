#ifndef VEMO_SAVE_H
#define VEMO_SAVE_H

#include <QString>

// Checks and copies of the database file for backup and restore, without
// any dialog (the main window asks for the files and tells the outcome).
// While a copy is made the file is locked against other programs (against
// writing for a backup, against any use for a restore), waiting for another
// program's lock as the driver does. A database in WAL mode (set by some
// other tool) leaves it before the lock is taken, merging its -wal file, so
// the file holds every committed change; while another program has it open
// that cannot be, and nothing is copied. Every page of what is copied is
// checked first (SaveIstHeil): a damaged database is not written over an
// earlier backup. The caller closes its own connection to the file around
// the copy.

// What became of a copy under the lock.
enum class SaveKopie {
    Fertig,       // copied whole
    Belegt,       // the lock was not to be had; nothing copied
    Beschaedigt,  // the database failed the check; nothing written
    Fehler,       // the copy failed; the target keeps what it held
};

// The backup: the database file `datei` held against writing, checked
// under that lock and copied to `ziel` (SaveKopieren).
SaveKopie SaveSichern(const QString& datei, const QString& ziel);
// The restore: the database file `datei` held against any use and the
// backup `quelle` copied over it (SaveKopieren); a backup in WAL mode is
// taken out of it once in place. The caller has checked the backup
// (SaveIstHeil).
SaveKopie SaveEinspielen(const QString& quelle, const QString& datei);

// The check before the program starts on `datei`: true when it is an
// SQLite file that holds the tables parameter, journdat, kgkto and
// mitglied. The file is opened for writing (never created), so that what a
// crash left half-written is rolled back first by SQLite's own recovery;
// the check then reads only the file's header and its list of tables, so
// it takes as long for a large database as for a small one.
bool SaveIstDatenbank(const QString& datei);

// The whole check of a database file, for backup and restore: a database
// of this program (see above) whose every page passes SQLite's quick check.
// Read-only: the file is neither created nor changed.
bool SaveIstHeil(const QString& datei);

// Copies `quelle` byte for byte to `ziel`. The copy is written beside the
// target under a temporary name, forced onto the disk and takes the
// target's name only once it is complete, so a failed copy leaves an
// existing target as it was. The copy is no more readable than the
// database file (core/schreibdatei.h).
bool SaveKopieren(const QString& quelle, const QString& ziel);

#endif

#ifndef VEMO_SAVE_H
#define VEMO_SAVE_H

#include <QString>

#include <functional>

class QFileDialog;

// Backup and restore of the database file. Both close the default
// connection around the copy and open it again afterwards; when it cannot
// be opened again the program ends with exit code 1. While the copy is made
// the file is locked against other programs (against writing for a backup,
// against any use for a restore); when the lock cannot be had in the usual
// wait, nothing is copied and the box says so. Every page of what is copied
// is checked first (SaveIstHeil): a damaged database is not written over an
// earlier backup, and a damaged backup, or one with part of its data still
// in a "-wal" file beside it, is not restored.

// Asks for a file and writes a byte copy of the database file into it.
void SaveSave();
// Asks for a backup and, after confirmation, puts it in place of the
// database file.
void SaveRestore();
// Prepares a file dialog of the two above (store false), or remembers its
// current directory in the setting Save/Directory (store true).
void _SaveDirParam(QFileDialog* dialog, bool store);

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

// Replaces the end of the program after a failed reopening (tests). An
// empty function restores std::exit.
void SaveEndeErsetzen(std::function<void(int)> ende);

#endif

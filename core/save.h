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
// wait, nothing is copied and the box says so.

// Asks for a file and writes a byte copy of the database file into it.
void SaveSave();
// Asks for a backup and, after confirmation, puts it in place of the
// database file.
void SaveRestore();
// Prepares a file dialog of the two above (store false), or remembers its
// current directory in the setting Save/Directory (store true).
void _SaveDirParam(QFileDialog* dialog, bool store);

// True when `datei` is a database of this program: an SQLite file that
// passes SQLite's quick check and holds the tables parameter, journdat,
// kgkto and mitglied. Checked on a read-only connection of its own, so the
// file is neither created nor changed.
bool SaveIstDatenbank(const QString& datei);

// Copies `quelle` byte for byte to `ziel`. The copy is written beside the
// target under a temporary name and takes the target's name only once it is
// complete, so a failed copy leaves an existing target as it was.
bool SaveKopieren(const QString& quelle, const QString& ziel);

// Replaces the end of the program after a failed reopening (tests). An
// empty function restores std::exit.
void SaveEndeErsetzen(std::function<void(int)> ende);

#endif

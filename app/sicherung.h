#ifndef VEMO_SICHERUNG_H
#define VEMO_SICHERUNG_H

class QFileDialog;

// Backup and restore of the database file, as the main window offers them:
// the file dialogs, the question and the boxes around the checks and copies
// of core/save.h. Both close the default connection around the copy and
// open it again afterwards; when it cannot be opened again the program ends
// with exit code 1 (VemoEnde). When the lock on the file cannot be had in the usual
// wait, nothing is copied and the box says so. A damaged database, or one
// another program left without a table of the program's, is not written
// over an earlier backup; one whose list of tables SQLite cannot read, or
// that may not be written where the lock needs it, cannot be held for
// either copy; the box names it and says which of these it is. A damaged
// backup (the box names it), one with part of its data still in a "-wal"
// file beside it, or one with a crash's unfinished change in a "-journal"
// file beside it, is not restored. A database that another program has
// meanwhile given something the program does not make is still backed up,
// but the box says that Vemo cannot restore that copy. Through a link the
// file it points to is read and replaced; the link stays.

// Asks for a file and writes a byte copy of the database file into it.
void SaveSave();
// Asks for a backup and, after confirmation, puts it in place of the
// database file; a backup of an earlier version is brought up to date on
// the way, and one that is no database of the program is refused. After a
// restore everything the program read from the file is read again
// (DateiStand). True when the backup took the database file's place.
bool SaveRestore();
// Prepares a file dialog of the two above (store false), or remembers its
// current directory in the setting Save/Directory (store true).
void _SaveDirParam(QFileDialog* dialog, bool store);

#endif

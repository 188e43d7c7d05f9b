#ifndef VEMO_FEHLERGRUND_H
#define VEMO_FEHLERGRUND_H

#include <QString>

class QFileDevice;
struct sqlite3;

// Why something failed, as a German box tells the treasurer: the reasons
// the system gives for a file (an errno) and those SQLite gives for a
// statement (its result code), in German words. Every box of the program
// that shows such a reason takes it from here, never from the English texts
// of the C library or of SQLite. A reason this file does not know keeps the
// system's own words in brackets behind its number, so that nothing is lost
// for whoever looks into it.

// The reason behind the system's error number ("Keine Berechtigung" for
// EACCES).
QString FehlerGrund(int nummer);

// The reason behind SQLite's result code `code` (primary or extended). An
// input/output error or a file that cannot be opened is told by the
// system's reason `nummer` where SQLite took one from the system (0: none).
// `meldung` is SQLite's own message of the failure, kept in brackets where
// the code alone says too little (a statement that names no such table).
QString FehlerGrundSqlite(int code, int nummer = 0, const QString& meldung = QString());
// The reason of the last failure on a connection; for no connection, that
// no database is open.
QString FehlerGrundSqlite(sqlite3* h);

// The reason a file could not be opened or read: `nummer` is errno taken
// right after the call that failed (set to 0 before it). Where the system
// gave none, Qt found the fault itself: a file without a name, a directory
// opened as a file, or else Qt's own words in brackets.
QString FehlerGrundDatei(const QFileDevice& datei, int nummer);

#endif

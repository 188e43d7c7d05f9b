#ifndef VEMO_START_H
#define VEMO_START_H

#include <QString>
#include <QStringList>

#include <functional>

// Hands the lookups the editors their "A&nlegen" creates records with: the
// member editor, the supplier editor and the chart of accounts, each in its
// create mode; and the member editor the receipt dialog its
// "&Zuwendungsbest." opens. Called by VemoStart before any window is made.
void VemoEditorenAnmelden();

// Opens the program's connection (the default one) on `datei`: a database of
// the program, brought up to date where it is of an earlier version, opened
// with the program's settings; a file another program puts in its place,
// or moves or deletes, later is told before the next write (which of them),
// and the program ends (exit code 1).
// Returns what keeps the program from working on the file, as the box at
// the start tells it, or an empty text when the connection is open. The
// box advises a new database only where there is no file; for a file that
// is there but not the program's, or a link whose file is not there (a
// share not mounted), it advises the right file or a new name beside it,
// for one that may not be read (or whose folder may not be entered) its
// permissions, for a damaged one the last backup: never a command that
// writes into the file there or through the link.
QString VemoOeffnen(const QString& datei);

// Runs the program on an existing application object: opens the database
// named by the first argument after the program name (or "vemo.db") and
// runs the main window; on a database that may not be written (a copy from
// a read-only stick) it first tells once, naming the file, that nothing
// can be saved. Returns 0 when the main window has ended and -1
// when the database cannot be opened or is not a database of the program.
int VemoStart(const QStringList& arguments);

// Ends the program at once with `code` (std::exit), where it cannot go on:
// its database file cannot be opened again or was replaced. A test puts its
// own function in place of std::exit; an empty one restores it.
void VemoEnde(int code);
void VemoEndeErsetzen(std::function<void(int)> ende);

#endif

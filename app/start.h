#ifndef VEMO_START_H
#define VEMO_START_H

#include <QStringList>

// Hands the lookups the editors their "A&nlegen" creates records with: the
// member editor, the supplier editor and the chart of accounts, each in its
// create mode. Called by VemoStart before any window is made.
void VemoEditorenAnmelden();

// Runs the program on an existing application object: opens the database
// named by the first argument after the program name (or "vemo.db") and
// runs the main window. Returns 0 when the main window has ended and -1
// when the database cannot be opened or is not a database of the program.
int VemoStart(const QStringList& arguments);

#endif

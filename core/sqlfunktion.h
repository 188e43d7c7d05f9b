#ifndef VEMO_SQLFUNKTION_H
#define VEMO_SQLFUNKTION_H

#include <QString>

// A rule of the program made callable inside the statements of the default
// connection, so that one INSERT ... SELECT can apply it to every row it
// writes, the same rule that is applied to one value in C++. The function
// takes one text argument (NULL reaches it as an empty text) and returns a
// text. It stays with the connection until the connection closes;
// registering it again replaces it. False when the default connection is
// not an open SQLite database.
bool SqlFunktion(const char* name, QString (*funktion)(const QString&));

#endif

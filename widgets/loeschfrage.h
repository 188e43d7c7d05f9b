#ifndef VEMO_LOESCHFRAGE_H
#define VEMO_LOESCHFRAGE_H

// Asks before a record is deleted ("Soll der Datensatz gelöscht werden",
// "&Ok" the default); true when the user confirms.
bool UtilQDelete();

#endif

#ifndef VEMO_PARAMETERSPEICHER_H
#define VEMO_PARAMETERSPEICHER_H

#include <QMap>
#include <QString>

#include "core/utilsql.h"

// The one place that reads and writes table parameter, the program's
// settings: one text row per key, a key being a group, a slash and a name
// ("Mail/Server", "Status/Zahlungen"). Every value is bound, never built
// into the statement, so a setting may hold any text.
//
// A group is every key that begins with its name and a slash: the group
// "Mail" holds "Mail/Server", not "MailX/Server" nor "Mail".
//
// Reads tell a failed read (the file locked by another program, say) from a
// setting that is not stored. Writes run through the checked routines of
// utilsql; one that writes several rows does so in one transaction, or as
// a part of the caller's when one is open.
namespace ParameterSpeicher {

// Key and value of the settings read, in key order.
using Werte = QMap<QString, QString>;

// One setting into *wert: Gefunden, Keine when it is not stored (*wert then
// empty), Fehler when it could not be read.
SqlZeile lesen(const QString& key, QString* wert);
// Every setting of a group, or of every group with an empty name, into
// *werte (emptied first). False when they could not be read.
bool gruppe(const QString& name, Werte* werte);

// Stores one setting, its row changed or added.
bool schreiben(const QString& key, const QString& wert);
// Removes one setting; a setting not stored is no failure.
bool loeschen(const QString& key);
// Replaces a group: removes every key of it and stores `werte` (all of
// whose keys must lie in the group), all or nothing.
bool gruppeErsetzen(const QString& name, const Werte& werte);

}  // namespace ParameterSpeicher

#endif

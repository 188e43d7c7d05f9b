#ifndef VEMO_LISTELESEN_H
#define VEMO_LISTELESEN_H

#include <QString>
#include <QStringList>

#include <functional>

class SqlLeser;

// The one way a dialog fills a list from a statement: the lookups, the
// editors' lists and the other lists a dialog shows; a list read through a
// reader of its own (the account sheet's lines) tells its failure through
// ListeNichtLesbar, and the journal's list with its own message. A list that cannot be read is told, never shown empty
// as if there were nothing: another program that holds the file must not
// make the treasurer create a member twice.

// Starts `q` with the values `werte` and hands each row to `zeile` (which
// collects it for the list), under the wait cursor. When the statement
// cannot run or a row cannot be read, the treasurer is told once the wait
// cursor is gone (ListeNichtLesbar), and the result is false: the caller
// then shows no row of the list it could not read whole.
bool ListeLesen(const QString& titel, SqlLeser& q, const QStringList& werte, const std::function<void()>& zeile);

// Tells, in a box under the dialog's title, that the data of its list
// cannot be read: "Die Daten können nicht gelesen werden: " and SQLite's
// reason ("Die Datenbank ist von einem anderen Programm gesperrt").
void ListeNichtLesbar(const QString& titel, const QString& grund);

#endif

#ifndef VEMO_SQLLESER_H
#define VEMO_SQLLESER_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

struct sqlite3_stmt;

// A SELECT read row by row straight from SQLite on the default connection,
// for lists long enough that the copies QSqlQuery makes of every value show:
// the account sheet and the account statement read tens of thousands of
// lines. It sees what the connection sees, uncommitted work of an open
// transaction included. Values are taken by column position; a NULL reads
// as an empty text or 0.
//
// Only for reading: statements that change the database run through
// QSqlQuery and the checks of utilsql.
//
// The statement is prepared at the first start() and kept for the next, so
// a reader used once per member of a long run prepares it once. Destroy the
// reader before the connection is closed: a statement still kept keeps the
// connection from closing.
class SqlLeser
{
public:
    // `statement` is a SELECT with "?" for the values start() binds.
    explicit SqlLeser(const QString& statement);
    ~SqlLeser();
    SqlLeser(const SqlLeser&) = delete;
    SqlLeser& operator=(const SqlLeser&) = delete;

    // Prepares the statement (or takes the one kept) and binds `werte` as
    // texts by position, so the first row is read by the next call of
    // next(). False when the default connection is not an open SQLite
    // database, a transaction of ours has been ended by SQLite, or the
    // statement cannot be prepared or bound.
    bool start(const QStringList& werte);
    // Moves to the next row; false after the last, and when a row cannot be
    // read (fehlgeschlagen() tells which).
    bool next();
    // Ends the reading before the last row, as reading to the end does.
    void beenden();
    // Whether reading ended because a row could not be read.
    bool fehlgeschlagen() const { return fehler; }
    // SQLite's reason when start() failed or a row could not be read, in
    // German ("Die Datenbank ist von einem anderen Programm gesperrt");
    // empty otherwise.
    QString fehlerText() const { return grund; }

    // The values of the row next() moved to.
    QString text(int spalte) const;
    long long zahl(int spalte) const;
    // The text as SQLite holds it, UTF-8, valid until the next call of
    // next().
    QByteArrayView utf8(int spalte) const;

private:
    const QByteArray sql;
    sqlite3_stmt* stmt = nullptr;
    bool laeuft = false;  // started, and not read to the end
    bool fehler = false;
    QString grund;
};

#endif

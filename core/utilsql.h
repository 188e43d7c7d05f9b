#ifndef VEMO_UTILSQL_H
#define VEMO_UTILSQL_H

#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;
class QSqlQuery;
struct sqlite3;

// Statements that change the database, checked alike everywhere: a
// statement has failed when it does not execute, or when an INSERT adds no
// row. An UPDATE or DELETE that changes no row has not failed.
//
// While one of our transactions is open but SQLite has ended it by itself
// (see SqlTransaktion), every routine here that runs a statement refuses:
// it runs nothing and reports failure.

// The SQLite handle behind the default connection (or `db`), or nullptr
// when the connection is not open or not SQLite.
sqlite3* SqlHandle();
sqlite3* SqlHandle(const QSqlDatabase& db);

// Opens `db` (a connection of the driver QSQLITE) on its file and sets it up
// as the program works on it (SqlVerbindungEinrichten). The start, the
// reopening after a backup or restore and the tests open the program's
// connection through it alone. False, with the connection closed, when the
// file cannot be opened or the settings not be made.
bool SqlVerbindungOeffnen(QSqlDatabase& db);
// The settings of every connection the program opens on a database file,
// its own and those that check or copy a file: the schema is not trusted
// (functions of the program are refused inside triggers, views and
// defaults, as are virtual tables), and a long unit of work (closing a
// payment run, an import) keeps up to 64 MB of the pages it changes in
// memory until its COMMIT instead of spilling them into the file on the
// way, which would lock out other programs' readers and read the pages
// back; the cache of read pages holds 64 MB as well when the file can be
// read now (it waits for another program's write as any read does). False
// when a setting cannot be made.
bool SqlVerbindungEinrichten(sqlite3* h);

// The database file of the default connection is the one it opened as long
// as the file under its name is the same file (device and inode, taken by
// SqlVerbindungOeffnen). Another program's restore puts another file in its
// place: the connection still reads the old one, and SQLite refuses its
// writes. So before anything is written (SqlTransaktion::begin, and every
// routine below that runs a statement outside a transaction) the file is
// looked at; when it was replaced or removed the write is refused, and the
// function handed over here runs first, once per refused write (the program
// tells the treasurer to start again and ends; without one the refusal
// alone).
bool SqlDateiUnveraendert();
void SqlBeiErsetzterDatei(std::function<void()> melden);
// The same look at the file without its consequences: whether it was
// replaced or removed, telling no one and refusing nothing. For work that
// must learn it before it writes and tell first what it leaves undone (a
// mail that went but cannot be marked); SqlDateiUnveraendert() then ends
// the program.
bool SqlDateiErsetzt();
// While an object of this class lives, a write refused because the file was
// replaced is refused alone: the function handed to SqlBeiErsetzterDatei()
// does not run. For such work, so that no write of it ends the program
// before it has told what it leaves undone; it learns why a write failed
// from SqlDateiErsetzt(), and once the object is gone, its caller's
// SqlDateiUnveraendert() ends the program.
class SqlErsetzteDateiAufschieben
{
public:
    SqlErsetzteDateiAufschieben();
    ~SqlErsetzteDateiAufschieben();
    SqlErsetzteDateiAufschieben(const SqlErsetzteDateiAufschieben&) = delete;
    SqlErsetzteDateiAufschieben& operator=(const SqlErsetzteDateiAufschieben&) = delete;
};

// A free text ready for a statement: apostrophes as backticks, white space
// simplified (or, for a body of lines, kept as typed), half characters as
// "?".
enum class SqlLeerraum { Vereinfacht, Erhalten };
QString SqlText(QString text, SqlLeerraum leerraum = SqlLeerraum::Vereinfacht);
// A key ready for a statement (account numbers, short names): as SqlText,
// upper-cased.
QString SqlSchluessel(QString text);

// What reading the first row of a query found. A read that fails (the
// statement does not execute, or the database is busy or locked while the
// row is fetched) is not a read that found nothing.
enum class SqlZeile { Fehler, Keine, Gefunden };
// Runs a SELECT on q and moves q to its first row. Refused (Fehler) while
// a transaction of ours has been ended by SQLite.
SqlZeile SqlErsteZeile(QSqlQuery& q, const QString& statement);
// The same for a query prepared and bound on q.
SqlZeile SqlErsteZeile(QSqlQuery& q);

// Binds `werte` by position to the statement prepared on q, all but those
// that are bound already as at its last run: `gebunden` holds what was bound
// (an empty text is not a null one). For statements run many times.
void SqlBinden(QSqlQuery& q, const QStringList& werte, QStringList* gebunden);

// Whether the last statement of q failed because the database is busy,
// locked by another program or read-only: trying it again at once is of no
// use.
bool SqlBelegt(const QSqlQuery& q);
// Whether it failed because another program holds the database (busy or
// locked, not read-only): it may go through once that program lets go.
bool SqlGesperrt(const QSqlQuery& q);
// Whether the statement that failed last on the default connection met a
// fault of the machine rather than of its row: a full or failing disk, a
// lock, a file that may not be written. Such a fault strikes every row
// alike; true also when there is no connection.
bool SqlMaschinenfehler();

// Why the last write failed, in German words (core/fehlergrund.h), for the
// box that tells the failure: SQLite's reason for the statement that failed
// first ("Die Datenbank darf nicht geschrieben werden"), that an INSERT
// added no row, or that the file was replaced. Kept from the first failure
// of a unit of work (the routines below, the BEGIN and COMMIT of
// SqlTransaktion) until the next unit begins: the outermost SqlTransaktion,
// or one of the routines below run outside a transaction. Empty where
// nothing failed.
QString SqlFehlerGrund();
// Whether that first failure was another program holding the database
// (busy or locked): it may be gone, or that program may be replacing the
// file, once the box is read.
bool SqlFehlerGesperrt();
// The box's words for a failed write, `worte`, and below them the reason
// `grund` (that of the last unit of work, or one kept since), where there is
// one: every message of a failed write is made here.
QString SqlFehlerText(const QString& worte, const QString& grund = SqlFehlerGrund());

// Runs one statement on the default connection (without statement the
// one prepared and bound on q); false when it does not execute.
bool SqlAusfuehren(const QString& statement);
bool SqlAusfuehren(QSqlQuery& q);
// Runs an INSERT (without statement the one prepared and bound on q); true
// only when it executed and added one row.
bool SqlEinfuegen(QSqlQuery& q, const QString& statement);
bool SqlEinfuegen(QSqlQuery& q);
// Runs an UPDATE prepared and bound on q; true when it executed and changed
// a row, so that the row needs no INSERT.
bool SqlGeaendert(QSqlQuery& q);
// Runs an UPDATE or DELETE on q; the number of rows it changed, -1 when it
// does not execute.
int SqlZeilenGeaendert(QSqlQuery& q, const QString& statement);
// Saves a row: the UPDATE, and the INSERT when the UPDATE executed and
// changed no row. False when a statement fails (a failed UPDATE is followed
// by nothing). The same for statements prepared and bound on their queries.
bool SqlAendernOderEinfuegen(const QString& update, const QString& insert);
bool SqlAendernOderEinfuegen(QSqlQuery& update, QSqlQuery& insert);

// One transaction on the default connection: begin() sends "BEGIN
// IMMEDIATE TRANSACTION", which takes the write lock at once (waiting for
// another program's lock as the driver waits), so no statement inside meets
// the lock half-way. Work that writes only temporary tables opens its
// transaction as NurTemporaer ("BEGIN DEFERRED TRANSACTION"): it takes no
// write lock on the database file, only the read lock of what it reads, so
// another program that merely reads the file keeps it from nothing. commit() sends "COMMIT TRANSACTION", and rollback() or,
// at the latest, the destructor "ROLLBACK TRANSACTION" while the transaction
// is open. A failed BEGIN means a transaction is already open or the lock
// was not to be had: it is not ours to end, so nothing is rolled back. A
// failed COMMIT (another program reading the file keeps the write out of
// it) is rolled back at once, so that no lock outlasts the failure while it
// is told.
//
// Begun while another SqlTransaktion is open, it is a part of that one: a
// savepoint that commit() releases into the outer transaction and rollback()
// undoes alone. So a routine that stores its work all or nothing can also
// run inside a larger whole that its caller stores all or nothing.
//
// SQLite may end a transaction by itself: a full disk, an input/output
// error, a trigger raising ROLLBACK or an interrupt roll all of it back and
// put the connection back into autocommit. From then on the transaction is
// no longer intact: every statement that would still write commits nothing
// (it is turned into a rollback) and the routines of this file refuse to
// run, so no part of the unit of work lands on its own; commit() fails and
// begin() of a nested part fails. A caller that goes on after a failed
// statement (skipping one row, say) asks intakt() first and stops when it
// is not. All of this ends when the outermost SqlTransaktion is closed.
class SqlTransaktion
{
public:
    // What the unit of work writes: the database file, or temporary tables
    // only.
    enum Art { Schreibend, NurTemporaer };

    explicit SqlTransaktion(Art art = Schreibend)
        : art(art)
    {
    }
    ~SqlTransaktion();
    SqlTransaktion(const SqlTransaktion&) = delete;
    SqlTransaktion& operator=(const SqlTransaktion&) = delete;

    bool begin();
    bool commit();
    void rollback();

    // Open, and not ended by SQLite.
    bool intakt() const { return offen && !abgebrochen(); }
    // Whether one of our transactions is open but SQLite has ended it.
    static bool abgebrochen();
    // Whether one of our transactions is open.
    static bool laeuft();

private:
    void schliessen();

    Art art;
    bool offen = false;
    // 0 the outer transaction, more a savepoint inside it.
    int ebene = 0;
};

#endif

#ifndef VEMO_TESTDB_H
#define VEMO_TESTDB_H

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

struct sqlite3;
class DbSperre;

// A fresh database made from db/schema.sql in a temporary directory, open as
// the default connection. Create one per test function (in init()), so no
// test sees another's rows. The settings cache is reloaded on creation and
// by setParam(), so every test starts with the settings it wrote.
class TestDb
{
public:
    explicit TestDb(bool withSchema = true);
    ~TestDb();

    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    bool isValid() const { return valid; }
    QString path() const { return dbPath; }
    QString dir() const { return tempDir.path(); }
    QString filePath(const QString& name) const { return tempDir.filePath(name); }

    // Runs statements; separated by ';' at line ends. Fails the test on error.
    bool exec(const QString& sql);
    // The first column of the first row, an invalid QVariant for none.
    QVariant value(const QString& sql);
    // Number of rows a query yields.
    int count(const QString& sql);
    // All rows of a query, columns joined by '|', rows by '\n'.
    QString rows(const QString& sql);

    // Writes one setting and reloads the settings cache.
    void setParam(const QString& key, const QString& value);
    void removeParam(const QString& key);

    // Makes the statements named by `when` fail: a trigger "nein" that
    // raises ABORT, so the statement is undone and the transaction around
    // it goes on. `when` is the trigger's event, e.g. "BEFORE INSERT ON
    // kontenplan" or "BEFORE INSERT ON kgkto WHEN NEW.kg=2". One at a time;
    // allowAgain() drops it.
    void failOn(const QString& when);
    // The same with RAISE(ROLLBACK): SQLite rolls back the whole transaction
    // by itself and the connection is back in autocommit.
    void failOnRollback(const QString& when);
    // Another program begins to read the file when a statement named by
    // `when` runs (a DbSperre "SHARED" taken by a trigger): that statement
    // and every later one succeed, and the COMMIT of the transaction around
    // them fails with SQLITE_BUSY; a statement outside a transaction fails
    // itself, since it cannot commit. The reader keeps reading until
    // allowAgain().
    void readerOn(const QString& when);
    // The statements named by `when` silently do nothing (RAISE(IGNORE)):
    // an INSERT adds no row, which the program must take as a failure; an
    // UPDATE or a DELETE changes no row, which is none.
    void ignoreOn(const QString& when);
    // The statements named by `when` break a rule that SQLite checks only
    // at the COMMIT (a deferred foreign key: a trigger "nein" writes a row
    // into "regelbruch" that names nothing in "regel"): they succeed, and
    // the COMMIT of the transaction around them fails and leaves it open; a
    // statement outside a transaction fails itself.
    void commitRefusedOn(const QString& when);
    // A fault as a table of cases names it: `when` alone fails as failOn(),
    // "ROLLBACK " + when as failOnRollback(), "VOLL " + when as diskFullOn(),
    // "LESER " + when as readerOn(), "IGNORE " + when as ignoreOn() and
    // "REGEL " + when as commitRefusedOn(); nurLesbar() as reopenReadOnly(),
    // a database that may not be written at all.
    static QString nurLesbar() { return QStringLiteral("NURLESBAR"); }
    void fail(const QString& fall);
    // The four ways of a fault for the statements named by `when`, for
    // tables of cases: {when, "ROLLBACK " + when, "VOLL " + when,
    // "LESER " + when}. Each of them makes any statement fail, whatever it
    // does; an ignored statement fails only as an INSERT, so that one is
    // named on its own: ignored(when) is "IGNORE " + when.
    static QStringList faults(const QString& when);
    static QString ignored(const QString& when);
    // For an INSERT: its four faults and the ignored one.
    static QStringList insertFaults(const QString& when);
    // The reason a box gives below its words for a write that failed by the
    // fault `fall` (as fail() takes it, or its first word alone; empty:
    // another program's lock held past the wait): SQLite's, in the
    // program's German words.
    static QString grund(const QString& fall);
    // Drops any of these faults.
    void allowAgain();
    // The statements failOn(), failOnRollback() and ignoreOn() run, for
    // tables of cases.
    static QString failTrigger(const QString& when);
    static QString rollbackTrigger(const QString& when);
    static QString ignoreTrigger(const QString& when);

    // A full disk: the program's connection may not let the file grow by a
    // single page, so every statement that needs a new page fails with
    // SQLITE_FULL (a single-row write then rolls back the whole
    // transaction). diskFullOn() makes exactly the statements named by
    // `when` need new pages: a trigger "voll" fills a table "ballast".
    // diskFree() lifts both.
    void diskFull();
    void diskFullOn(const QString& when);
    void diskFree();

    // Every row of every table of the database but those of the faults
    // ("ballast", "regel", "regelbruch"), table by table in a fixed order:
    // for "afterwards as before" comparisons.
    QString snapshot();

    // Closes and reopens the default connection on the same file.
    void reopen();
    // The same, read-only, as a file the program may read but not write.
    void reopenReadOnly();

private:
    QTemporaryDir tempDir;
    QString dbPath;
    bool valid = false;
    std::unique_ptr<DbSperre> leser;
    bool nurLesend = false;
};

// Another program holding the database: a connection of its own on the
// file that takes a lock while the object lives, "EXCLUSIVE" (nobody else
// reads or writes), "IMMEDIATE" (others read, nobody else writes) or
// "SHARED" (a reader in the midst of its reading: others read and begin a
// write, but none can commit one).
// Meanwhile the default connection does not wait for the lock: each time it
// would, it gives up at once, as after the driver's time-out, and the wait
// is counted.
//
// With `ab`, a trigger event such as "BEFORE INSERT ON spende", the lock is
// taken only when the default connection runs such a statement, in the
// midst of the program's work: a trigger "nein" takes it, and it holds from
// then on. Only "SHARED" can be had while the program writes; it is the
// reader that begins while a transaction is open and makes its COMMIT fail.
class DbSperre
{
public:
    explicit DbSperre(const TestDb& db, const QString& art = "EXCLUSIVE", const QString& ab = QString());
    ~DbSperre();
    DbSperre(const DbSperre&) = delete;
    DbSperre& operator=(const DbSperre&) = delete;

    // Whether the lock is held (with `ab`: once the trigger has fired).
    bool isValid() const { return gesperrt; }
    // How often the default connection met the lock.
    int waits() const { return wartezeiten; }
    // Ends the lock; the default connection waits as usual again.
    void release();
    // The other program gives up its lock once the default connection has
    // met it `waits` times: that statement still fails, as after the
    // driver's time-out, and the next ones find the database free. So a
    // lock ends between two statements of the program.
    void releaseAfter(int waits) { freiNach = waits; }

private:
    void sperren();

    sqlite3* andere = nullptr;
    QByteArray sperrSql;
    bool ausgeloest = false;  // the trigger "nein" is ours
    bool gesperrt = false;
    int wartezeiten = 0;
    int freiNach = 0;
};

// Another program changes the database meanwhile: a connection of its own
// on the file runs these statements (separated by ';') and commits them.
// False when one of them fails.
bool anderesProgramm(const TestDb& db, const QString& sql);
bool anderesProgramm(const QString& datei, const QString& sql);

// What another program may have put into a database file of the program,
// as a person does it with the sqlite3 shell, for anderesProgramm(): a
// trigger, a view, a virtual table, a computed column of the program's,
// also with rows of sqlite_master that call them something else. Each with
// the name of its row in a table of cases.
QList<QPair<QString, QString>> fremdeSchemata();

// Another program on the file that has put it into WAL mode and committed
// these statements (separated by ';') into the -wal file beside it, which
// it keeps open, and so unmerged, until it is closed (schliessen() or its
// end). Closed, it merges the -wal file into the database file.
class WalProgramm
{
public:
    WalProgramm(const QString& datei, const QString& sql);
    ~WalProgramm();
    WalProgramm(const WalProgramm&) = delete;
    WalProgramm& operator=(const WalProgramm&) = delete;

    // Whether the file is in WAL mode and the statements are committed.
    bool isValid() const { return bereit; }
    void schliessen();

private:
    sqlite3* verbindung = nullptr;
    bool bereit = false;
};

// The SQLite handle of the default connection (SqlHandle()).
sqlite3* defaultHandle();
// Gives the default connection the driver's own wait for another
// program's lock again, after a test took it over.
void wartenWieDerTreiber();

// Loads a file of SQL statements into a database file through SQLite itself.
bool loadSqlFile(const QString& dbFile, const QString& sqlFile, QString* error = nullptr);
// The same on the day `heute`, for a file that dates rows relative to the
// day it is loaded (SQLite's 'now', as the demo does): each 'now' in its
// statements is that day.
bool loadSqlFile(const QString& dbFile, const QString& sqlFile, const QDate& heute, QString* error = nullptr);

// Path of a file of the source tree (e.g. "db/schema.sql").
QString sourcePath(const QString& relative);

#endif

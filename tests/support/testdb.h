#ifndef VEMO_TESTDB_H
#define VEMO_TESTDB_H

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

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

    // Makes the statements named by `when` fail, as a full disk or a locked
    // file would: a trigger "nein" that raises ABORT. `when` is the trigger's
    // event, e.g. "BEFORE INSERT ON kontenplan" or "BEFORE INSERT ON kgkto
    // WHEN NEW.kg=2". One at a time; allowAgain() drops it.
    void failOn(const QString& when);
    void allowAgain();
    // The statement failOn() runs, for tables of cases.
    static QString failTrigger(const QString& when);

    // Closes and reopens the default connection on the same file.
    void reopen();

private:
    QTemporaryDir tempDir;
    QString dbPath;
    bool valid = false;
};

// Loads a file of SQL statements into a database file through SQLite itself.
bool loadSqlFile(const QString& dbFile, const QString& sqlFile, QString* error = nullptr);

// Path of a file of the source tree (e.g. "db/schema.sql").
QString sourcePath(const QString& relative);

#endif

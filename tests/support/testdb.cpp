/*
 * Gives a test a database file of its own behind Qt's default connection and lets it provoke
 * faults there. Other programs are played by separate raw sqlite3 connections to the same file, so
 * SQLite's real locks work between the two sides. Many faults are triggers named nein or voll,
 * which fail() and its helpers create through the default connection and allowAgain() drops.
 * DbSperre also takes over that connection's busy handler until release(), and the SQL function
 * vemo_sperren finds the lock it has to take through a pointer shared by the whole file.
 */
#include "tests/support/testdb.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <sqlite3.h>

#include "core/util.h"
#include "core/utilsql.h"

QString sourcePath(const QString& relative)
{
    return QStringLiteral(VEMO_SOURCE_DIR) + '/' + relative;
}

namespace {

bool readSqlFile(const QString& sqlFile, QByteArray* sql, QString* error)
{
    QFile f(sqlFile);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot read " + sqlFile;
        return false;
    }
    *sql = f.readAll();
    return true;
}

bool execSql(const QString& dbFile, const QByteArray& sql, QString* error)
{
    sqlite3* db = nullptr;
    // SQLite usually hands out a handle even when opening fails, so the error path closes it as
    // well; closing a null handle does nothing.
    if (sqlite3_open(QFile::encodeName(dbFile).constData(), &db) != SQLITE_OK) {
        if (error)
            *error = "cannot open " + dbFile;
        sqlite3_close(db);
        return false;
    }
    char* msg = nullptr;
    // Execution stops at the first statement that fails. What ran before it stays in the file,
    // unless the SQL opened a transaction of its own.
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(msg);
    sqlite3_free(msg);
    sqlite3_close(db);
    return ok;
}

}  // namespace

bool loadSqlFile(const QString& dbFile, const QString& sqlFile, QString* error)
{
    QByteArray sql;
    return readSqlFile(sqlFile, &sql, error) && execSql(dbFile, sql, error);
}

bool loadSqlFile(const QString& dbFile, const QString& sqlFile, const QDate& heute, QString* error)
{
    QByteArray sql;
    if (!readSqlFile(sqlFile, &sql, error))
        return false;
    // The quotes are part of the match, so other text with the word now stays as it is. For 10 May
    // 2024, date('now','-3 day') becomes date('2024-05-10','-3 day').
    sql.replace("'now'", "'" + heute.toString(Qt::ISODate).toLatin1() + "'");
    return execSql(dbFile, sql, error);
}

TestDb::TestDb(bool withSchema)
{
    dbPath = tempDir.filePath("vemo.db");
    QString error;
    if (withSchema && !loadSqlFile(dbPath, sourcePath("db/schema.sql"), &error)) {
        QTest::qFail(qPrintable("schema: " + error), __FILE__, __LINE__);
        return;
    }
    // An empty file is enough here: SQLite takes zero bytes as a database without tables.
    if (!withSchema) {
        QFile f(dbPath);
        f.open(QIODevice::WriteOnly);
    }
    // The default connection outlives a TestDb and is used again by the next one. The false keeps
    // database() from opening it on the previous file; the new name counts only from the next
    // opening, hence close() first.
    QSqlDatabase db = QSqlDatabase::contains(QSqlDatabase::defaultConnection)
                          ? QSqlDatabase::database(QSqlDatabase::defaultConnection, false)
                          : QSqlDatabase::addDatabase("QSQLITE");
    db.close();
    db.setDatabaseName(dbPath);
    valid = SqlVerbindungOeffnen(db);
    UtilClear();
}

TestDb::~TestDb()
{
    // The reader ends while the default connection is still open, because its release() drops a
    // trigger and resets the busy handler there. The temporary directory goes last, as a member,
    // after the file is closed.
    leser.reset();
    QSqlDatabase::database(QSqlDatabase::defaultConnection, false).close();
}

void TestDb::reopen()
{
    QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    db.close();
    db.setConnectOptions(QString());
    db.setDatabaseName(dbPath);
    valid = SqlVerbindungOeffnen(db);
}

void TestDb::reopenReadOnly()
{
    QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    db.close();
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    db.setDatabaseName(dbPath);
    valid = SqlVerbindungOeffnen(db);
    // Options take effect at opening, so this connection stays read-only, while the next opening,
    // also by another TestDb, can write again.
    db.setConnectOptions(QString());
}

sqlite3* defaultHandle()
{
    return SqlHandle();
}

void wartenWieDerTreiber()
{
    // A connection has one busy handler at most, so setting a time-out also removes the one that
    // DbSperre installed. 5000 ms is the default of Qt's SQLite driver.
    if (sqlite3* h = defaultHandle())
        sqlite3_busy_timeout(h, 5000);
}

bool anderesProgramm(const TestDb& db, const QString& sql)
{
    return anderesProgramm(db.path(), sql);
}

bool anderesProgramm(const QString& datei, const QString& sql)
{
    sqlite3* andere = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error and is not created empty.
    bool gut = sqlite3_open_v2(QFile::encodeName(datei).constData(), &andere, SQLITE_OPEN_READWRITE, nullptr)
               == SQLITE_OK;
    if (gut) {
        sqlite3_busy_timeout(andere, 5000);
        // IMMEDIATE takes the write lock before the first statement, waiting up to five seconds
        // for it. If a statement fails, COMMIT is not reached and closing the connection rolls
        // everything back, so the change is made whole or not at all.
        gut = sqlite3_exec(andere, ("BEGIN IMMEDIATE;" + sql + ";COMMIT").toUtf8().constData(), nullptr, nullptr,
                           nullptr)
              == SQLITE_OK;
    }
    sqlite3_close_v2(andere);
    return gut;
}

QList<QPair<QString, QString>> fremdeSchemata()
{
    // A row with kg=1 brings a second one with kg=3 and the same amount. The WHEN clause keeps
    // that second row from firing the trigger again.
    const QString doppelt = "CREATE TRIGGER doppelt AFTER INSERT ON kgkto WHEN NEW.kg=1 BEGIN "
                            "INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES (NEW.datum,NEW.lfd,3,NEW.konto,NEW.cent); "
                            "END;";
    // Puts a table of the same name in place of kgkto, with cent computed from euro: 12 gives
    // 1200. A write that names cent is refused by SQLite. %1 becomes empty or STORED; the old rows
    // go with kgkto_alt.
    const QString kgktoNeu = "ALTER TABLE kgkto RENAME TO kgkto_alt;"
                             "CREATE TABLE kgkto (datum TEXT NOT NULL, lfd INTEGER NOT NULL, kg INTEGER NOT NULL,"
                             " konto TEXT DEFAULT '', euro INTEGER DEFAULT 0, cent INTEGER GENERATED ALWAYS AS (euro*100)%1,"
                             " abstimm INTEGER DEFAULT 0, PRIMARY KEY (datum, lfd, kg));"
                             "DROP TABLE kgkto_alt";
    // Each pair is the name of the case and its SQL, without a final ';' since anderesProgramm()
    // adds one before COMMIT. In the first case the division is one of integers: 1999 becomes 19.
    // The endless one counts a recursive query that has no LIMIT.
    return {
        {"trigger changing the amounts", "CREATE TRIGGER kgkto_cent AFTER INSERT ON kgkto BEGIN "
                                         "UPDATE kgkto SET cent=cent/100 WHERE datum=NEW.datum AND lfd=NEW.lfd AND kg=1; "
                                         "END"},
        {"trigger that never ends",
         "CREATE TRIGGER endlos BEFORE INSERT ON journdat BEGIN SELECT count(*) FROM (WITH RECURSIVE n(i) AS "
         "(SELECT 1 UNION ALL SELECT i+1 FROM n) SELECT i FROM n); END"},
        {"view", "CREATE VIEW konten AS SELECT konto FROM kontenplan"},
        // SQLite builds each object from its statement, whatever its row
        // calls it.
        {"trigger whose row says TRIGGER",
         doppelt + "PRAGMA writable_schema=ON; UPDATE sqlite_master SET type='TRIGGER' WHERE name='doppelt'"},
        {"view whose row says View, in place of the chart of accounts",
         "ALTER TABLE kontenplan RENAME TO kontenplan_alt;"
         "CREATE VIEW kontenplan AS SELECT konto, text, abgrart FROM kontenplan_alt;"
         "PRAGMA writable_schema=ON; UPDATE sqlite_master SET type='View' WHERE name='kontenplan'"},
        {"virtual table", "CREATE VIRTUAL TABLE notiz USING fts5(text)"},
        {"computed amounts", kgktoNeu.arg("")},
        {"computed amounts, stored", kgktoNeu.arg(" STORED")},
    };
}

WalProgramm::WalProgramm(const QString& datei, const QString& sql)
{
    if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &verbindung, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        return;
    sqlite3_busy_timeout(verbindung, 5000);
    // With automatic checkpoints off, commits stay in the -wal file however large it grows. There
    // is no BEGIN around the statements, so each commits by itself unless they bring their own.
    bereit = sqlite3_exec(verbindung, ("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; " + sql).toUtf8().constData(),
                          nullptr, nullptr, nullptr)
             == SQLITE_OK;
}

WalProgramm::~WalProgramm()
{
    schliessen();
}

void WalProgramm::schliessen()
{
    // Closing the last connection to the file merges the -wal file; while another one is open, it
    // stays. The null pointer makes a second call, as from the destructor, do nothing.
    sqlite3_close(verbindung);
    verbindung = nullptr;
}

namespace {

// The lock a trigger takes when it fires (DbSperre with `ab`).
DbSperre* ausgeloesteSperre = nullptr;

}  // namespace

DbSperre::DbSperre(const TestDb& db, const QString& art, const QString& ab)
{
    if (sqlite3_open(QFile::encodeName(db.path()).constData(), &andere) != SQLITE_OK)
        return;
    // A plain BEGIN takes no lock yet; the first read takes the shared one, and the open
    // transaction keeps it. The other kinds lock in BEGIN itself, such as BEGIN EXCLUSIVE
    // TRANSACTION.
    sperrSql = art == "SHARED" ? QByteArray("BEGIN TRANSACTION; SELECT count(*) FROM sqlite_master")
                               : "BEGIN " + art.toLatin1() + " TRANSACTION";
    // Returning 0 tells SQLite not to try again, so the statement fails with SQLITE_BUSY. With
    // releaseAfter(2) the first two meetings fail, the second ends the lock and the third
    // statement finds the file free. The count starts at 1, so a freiNach of 0 never matches.
    // SQLite keeps the bare pointer to this object, so release() must replace the handler before
    // the object is gone.
    sqlite3_busy_handler(
        defaultHandle(),
        [](void* sperre, int) {
            auto* s = static_cast<DbSperre*>(sperre);
            if (++s->wartezeiten == s->freiNach)
                sqlite3_exec(s->andere, "ROLLBACK", nullptr, nullptr, nullptr);
            return 0;
        },
        this);
    if (ab.isEmpty()) {
        sperren();
        return;
    }
    // Not deterministic, so that SQLite calls it each time the trigger fires.
    // Harmless to run from a trigger, as the program's connection trusts no
    // function there that is not marked so.
    sqlite3_create_function_v2(
        defaultHandle(), "vemo_sperren", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr,
        [](sqlite3_context* ctx, int, sqlite3_value**) {
            // The trigger may fire once per row; after the first success the later calls change
            // nothing.
            if (ausgeloesteSperre && !ausgeloesteSperre->gesperrt)
                ausgeloesteSperre->sperren();
            sqlite3_result_null(ctx);
        },
        nullptr, nullptr, nullptr);
    QSqlQuery q;
    // The trigger is stored in the database file and not in the connection, so it stays until
    // release() drops it.
    ausgeloest = q.exec("CREATE TRIGGER nein " + ab + " BEGIN SELECT vemo_sperren(); END");
    if (!ausgeloest)
        QTest::qFail(qPrintable("trigger: " + q.lastError().text()), __FILE__, __LINE__);
    ausgeloesteSperre = this;
}

void DbSperre::sperren()
{
    // This connection has no busy handler, so a lock that cannot be had leaves gesperrt false at
    // once. Waiting would be in vain when a trigger calls this, since the default connection is
    // then stuck inside its own statement.
    gesperrt = sqlite3_exec(andere, sperrSql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

DbSperre::~DbSperre()
{
    release();
}

void DbSperre::release()
{
    // From here on a trigger that still fires finds no lock to take.
    if (ausgeloesteSperre == this)
        ausgeloesteSperre = nullptr;
    if (andere) {
        // Closing rolls back the open transaction and so ends the lock. This comes before DROP
        // TRIGGER, whose own commit the lock would block.
        sqlite3_close_v2(andere);
        andere = nullptr;
        gesperrt = false;
        wartenWieDerTreiber();
    }
    if (ausgeloest) {
        QSqlQuery q;
        q.exec("DROP TRIGGER IF EXISTS nein");
        ausgeloest = false;
    }
}

bool TestDb::exec(const QString& sql)
{
    // Only a ';' at the end of a line or of the text separates. In "BEGIN SELECT
    // RAISE(ABORT,'nein'); END" the ';' is followed by END on the same line, so a trigger written
    // on one line stays whole.
    const QStringList statements = sql.split(QRegularExpression(";\\s*(\\n|$)"), Qt::SkipEmptyParts);
    for (const QString& s : statements) {
        if (s.trimmed().isEmpty())
            continue;
        QSqlQuery q;
        if (!q.exec(s)) {
            QTest::qFail(qPrintable("SQL failed: " + s + " -- " + q.lastError().text()), __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

QVariant TestDb::value(const QString& sql)
{
    QSqlQuery q;
    if (q.exec(sql) && q.next())
        return q.value(0);
    // A query that fails ends here too, just like one without rows.
    return QVariant();
}

int TestDb::count(const QString& sql)
{
    QSqlQuery q;
    int n = 0;
    if (q.exec(sql))
        while (q.next())
            ++n;
    return n;
}

QString TestDb::rows(const QString& sql)
{
    QSqlQuery q;
    QStringList out;
    if (q.exec(sql)) {
        while (q.next()) {
            QStringList cols;
            // NULL and an empty text look alike in the result: 1, NULL, 'a' becomes "1||a".
            for (int i = 0; i < q.record().count(); ++i)
                cols << q.value(i).toString();
            out << cols.join('|');
        }
    }
    return out.join('\n');
}

void TestDb::setParam(const QString& key, const QString& value)
{
    QSqlQuery q;
    q.prepare("INSERT OR REPLACE INTO parameter (key,wert) VALUES (?,?)");
    q.addBindValue(key);
    q.addBindValue(value);
    if (!q.exec())
        QTest::qFail(qPrintable("setParam " + key), __FILE__, __LINE__);
    // Follows the write, so that the reloaded settings hold the new value.
    UtilInit(true);
}

void TestDb::removeParam(const QString& key)
{
    QSqlQuery q;
    q.prepare("DELETE FROM parameter WHERE key=?");
    q.addBindValue(key);
    q.exec();
    UtilInit(true);
}

QString TestDb::failTrigger(const QString& when)
{
    // The faults by trigger share the name nein, so a second one before allowAgain() fails at
    // CREATE TRIGGER and with it the test. The text 'nein' is what SQLite reports and what grund()
    // shows in brackets.
    return "CREATE TRIGGER nein " + when + " BEGIN SELECT RAISE(ABORT,'nein'); END";
}

void TestDb::failOn(const QString& when)
{
    exec(failTrigger(when));
}

QString TestDb::rollbackTrigger(const QString& when)
{
    return "CREATE TRIGGER nein " + when + " BEGIN SELECT RAISE(ROLLBACK,'nein'); END";
}

void TestDb::failOnRollback(const QString& when)
{
    exec(rollbackTrigger(when));
}

QString TestDb::ignoreTrigger(const QString& when)
{
    return "CREATE TRIGGER nein " + when + " BEGIN SELECT RAISE(IGNORE); END";
}

void TestDb::ignoreOn(const QString& when)
{
    exec(ignoreTrigger(when));
}

void TestDb::commitRefusedOn(const QString& when)
{
    exec("PRAGMA foreign_keys=ON;\n"
         "CREATE TABLE IF NOT EXISTS regel (n INTEGER PRIMARY KEY);\n"
         "CREATE TABLE IF NOT EXISTS regelbruch (n INTEGER REFERENCES regel(n) DEFERRABLE INITIALLY DEFERRED);\n"
         "CREATE TRIGGER nein "
         + when + " BEGIN INSERT INTO regelbruch VALUES (1); END");
}

void TestDb::readerOn(const QString& when)
{
    leser = std::make_unique<DbSperre>(*this, "SHARED", when);
}

void TestDb::fail(const QString& fall)
{
    // The number given to mid() is the length of the prefix with its space: "VOLL BEFORE INSERT ON
    // spende" passes "BEFORE INSERT ON spende" on. A new kind needs a branch here and its reason
    // in grund().
    if (fall == nurLesbar()) {
        reopenReadOnly();
        nurLesend = true;
    } else if (fall.startsWith("ROLLBACK "))
        failOnRollback(fall.mid(9));
    else if (fall.startsWith("VOLL "))
        diskFullOn(fall.mid(5));
    else if (fall.startsWith("LESER "))
        readerOn(fall.mid(6));
    else if (fall.startsWith("IGNORE "))
        ignoreOn(fall.mid(7));
    else if (fall.startsWith("REGEL "))
        commitRefusedOn(fall.mid(6));
    else
        failOn(fall);
}

QStringList TestDb::faults(const QString& when)
{
    return {when, "ROLLBACK " + when, "VOLL " + when, "LESER " + when};
}

QString TestDb::ignored(const QString& when)
{
    return "IGNORE " + when;
}

QStringList TestDb::insertFaults(const QString& when)
{
    return faults(when) << ignored(when);
}

QString TestDb::grund(const QString& fall)
{
    // The first word decides: "VOLL BEFORE INSERT ON kgkto" gives VOLL. A bare event gives BEFORE
    // or AFTER and falls through to the last line, as ROLLBACK does, since both raise the same
    // text.
    const QString art = fall.section(' ', 0, 0);
    if (fall == nurLesbar())
        return QStringLiteral("Die Datenbank darf nicht geschrieben werden");
    if (fall.isEmpty() || art == "LESER")
        return QStringLiteral("Die Datenbank ist von einem anderen Programm gesperrt");
    if (art == "VOLL")
        return QStringLiteral("Die Datenbank oder der Datenträger ist voll");
    if (art == "IGNORE")
        return QStringLiteral("Die Datenbank hat die Zeile nicht aufgenommen");
    if (art == "REGEL")
        return QStringLiteral("Eine Regel der Datenbank ist verletzt (FOREIGN KEY constraint failed)");
    return QStringLiteral("Eine Regel der Datenbank ist verletzt (nein)");
}

void TestDb::allowAgain()
{
    // The order matters: a read-only connection could not drop the trigger, and an open reader
    // would block the commit of the drop.
    if (nurLesend) {
        reopen();
        nurLesend = false;
    }
    leser.reset();
    diskFree();
    exec("DROP TRIGGER IF EXISTS nein");
}

// The limit belongs to this connection and is not stored in the file, so other connections can
// still let it grow.
void TestDb::diskFull()
{
    // The limit cannot be set below the pages in use: this is the file as
    // it is now.
    exec("PRAGMA max_page_count = 1");
}

void TestDb::diskFullOn(const QString& when)
{
    // Table and trigger may need new pages themselves, so they are created before the limit is
    // set. With pages of 4096 bytes, the 65536 bytes of one row take about 16.
    exec("CREATE TABLE IF NOT EXISTS ballast (b BLOB)");
    exec("CREATE TRIGGER voll " + when + " BEGIN INSERT INTO ballast VALUES (zeroblob(65536)); END");
    diskFull();
}

void TestDb::diskFree()
{
    // 2^30 - 1 pages, in effect no limit for a test's file.
    exec("PRAGMA max_page_count = 1073741823");
    QSqlQuery q;
    // Runs without exec(), so an error here does not fail the test.
    q.exec("DROP TRIGGER IF EXISTS voll");
}

QString TestDb::snapshot()
{
    QStringList out;
    const QStringList tabellen = rows("SELECT name FROM sqlite_master WHERE type='table' "
                                      "AND name NOT LIKE 'sqlite%' AND name NOT IN ('ballast','regel','regelbruch') "
                                      "ORDER BY name")
                                     .split('\n', Qt::SkipEmptyParts);
    for (const QString& t : tabellen) {
        // A table without rows still appears by its name, so creating or dropping one changes the
        // result.
        out << "[" + t + "]";
        // Ordered by every column, so that the order of storing does not count.
        const int spalten = QSqlDatabase::database().record(t).count();
        QStringList ordnung;
        // ORDER BY takes column positions, so names need no quoting: three columns give 1,2,3.
        for (int i = 1; i <= spalten; ++i)
            ordnung << QString::number(i);
        out << rows("SELECT * FROM \"" + t + "\" ORDER BY " + ordnung.join(','));
    }
    return out.join('\n');
}

/*
 * Provokes real failures on files and SQLite databases in a temporary directory and compares the
 * German text that FehlerGrundDatei, FehlerGrundSqlite and FehlerGrund give for them. init() and
 * cleanup() make and remove that directory around every data row, so damage done by one row does
 * not reach the next. The column fall picks how the failure is brought about, and grund holds the
 * expected text. The reason comes from errno or from the error kept in the connection, so the
 * tests stop at the failing call and ask then.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

#include "core/fehlergrund.h"
#include "tests/support/dateien.h"
#include "tests/support/lesefehler.h"
#include "tests/support/testmain.h"

// The reasons of real failures, of files and of SQLite, as a box tells
// them: in German, whatever words the C library and SQLite have for them.

namespace {

// A connection of its own on `datei`, closed when it goes.
struct Verbindung {
    // A failed open is not noticed here. SQLite still hands back a handle that carries the error,
    // so a test can go on to ausfuehren(), get false, and read the reason from h.
    Verbindung(const QString& datei, int flags)
    {
        sqlite3_open_v2(QFile::encodeName(datei).constData(), &h, flags, nullptr);
    }
    // Needed after a failed open as well, since the handle exists then too. Closing also rolls
    // back a transaction that is still open.
    ~Verbindung() { sqlite3_close_v2(h); }
    bool ausfuehren(const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3* h = nullptr;
};

// Creates a missing file, but not a missing directory above it; the case ordnerFehlt relies on
// that.
const int lesenUndSchreiben = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

}  // namespace

class TstFehlerGrund : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void datei_data();
    void datei();
    void sqlite_data();
    void sqlite();
    void unbekannt();

private:
    QTemporaryDir* dir = nullptr;
};

void TstFehlerGrund::init()
{
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
}

void TstFehlerGrund::cleanup()
{
    delete dir;
}

void TstFehlerGrund::datei_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<QString>("grund");
    QTest::newRow("missing file") << "fehlt" << "Datei oder Verzeichnis nicht gefunden";
    QTest::newRow("no name") << "ohneName" << "Datei oder Verzeichnis nicht gefunden";
    QTest::newRow("directory read as a file") << "ordnerLesen" << "Ist ein Verzeichnis";
    QTest::newRow("directory written as a file") << "ordnerSchreiben" << "Ist ein Verzeichnis";
    // Root is kept out by the immutable flag, others by the mode.
    QTest::newRow("file that may not be written")
        << "schreibschutz" << (geteuid() == 0 ? "Die Operation ist nicht erlaubt" : "Keine Berechtigung");
    QTest::newRow("failing disk") << "lesefehler" << "Eingabe-/Ausgabefehler";
}

// A file that cannot be opened or read, with errno taken at the failure.
void TstFehlerGrund::datei()
{
    QFETCH(QString, fall);
    QFETCH(QString, grund);
    const QString pfad = fall == "ohneName" ? QString() : dir->filePath("kasse.csv");
    QIODevice::OpenMode modus = QIODevice::ReadOnly;
    // Both guards live to the end of the function, so the obstacle is in place while the file is
    // opened and read, and their destructors run before cleanup() deletes the directory.
    std::unique_ptr<Schreibschutz> schutz;
    std::unique_ptr<Lesefehler> lesefehler;
    if (fall.startsWith("ordner")) {
        // A directory takes the place of the file. The case ordnerLesen keeps the read mode set
        // above.
        QVERIFY(QDir().mkpath(pfad));
        if (fall == "ordnerSchreiben")
            modus = QIODevice::WriteOnly;
    } else if (fall == "schreibschutz") {
        QVERIFY(schreibeDatei(pfad, "konto;text\n"));
        schutz = std::make_unique<Schreibschutz>(pfad);
        if (!schutz->wirkt())
            VEMO_SKIP_FEHLERFALL("the file cannot be made read-only here: " + schutz->warum());
        modus = QIODevice::WriteOnly;
    } else if (fall == "lesefehler") {
        QVERIFY(schreibeDatei(pfad, QByteArray(10000, 'x')));
        lesefehler = std::make_unique<Lesefehler>(pfad, 100);
    }
    QFile f(pfad);
    // Preparing the file may have left a value in errno that has nothing to do with the open.
    errno = 0;
    bool gescheitert = !f.open(modus);
    // Some failures show on opening, others only on reading, so a file that opened is read in
    // pieces of up to 1000 bytes until one fails. Reaching the end without an error leaves
    // gescheitert false and fails the test.
    while (!gescheitert && !f.atEnd()) {
        errno = 0;
        f.read(1000);
        gescheitert = f.error() != QFileDevice::NoError;
    }
    QVERIFY(gescheitert);
    QCOMPARE(FehlerGrundDatei(f, errno), grund);
}

void TstFehlerGrund::sqlite_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<QString>("grund");
    QTest::newRow("another program holds the lock")
        << "gesperrt" << "Die Datenbank ist von einem anderen Programm gesperrt";
    QTest::newRow("damaged file") << "beschaedigt" << "Die Datenbank ist beschädigt";
    QTest::newRow("no database") << "text" << "Die Datei ist keine Datenbank";
    QTest::newRow("read-only connection") << "nurLesen" << "Die Datenbank darf nicht geschrieben werden";
    QTest::newRow("missing directory") << "ordnerFehlt" << "Datei oder Verzeichnis nicht gefunden";
    QTest::newRow("failing disk") << "lesefehler" << "Eingabe-/Ausgabefehler";
    // For a faulty statement or a broken constraint the German text alone would not tell which
    // table or column is meant, so SQLite's own message is expected in brackets.
    QTest::newRow("no such table") << "tabelle" << "Die Anweisung kann nicht ausgeführt werden (no such table: fehlt)";
    QTest::newRow("key taken") << "schluessel"
                               << "Eine Regel der Datenbank ist verletzt (UNIQUE constraint failed: konto.nr)";
}

// The reason SQLite gives on a connection, for real failures.
void TstFehlerGrund::sqlite()
{
    QFETCH(QString, fall);
    QFETCH(QString, grund);
    QString datei = dir->filePath("kasse.db");
    {
        // Closed at the end of the block, so that the file is complete and unlocked before a case
        // damages or locks it.
        Verbindung anlegen(datei, lesenUndSchreiben);
        // 2000 rows of 200 characters make 400,000 bytes of text, so the middle of the file is far
        // from its header. The numbers go into a TEXT column, so 1 is stored as '1'.
        QVERIFY(anlegen.ausfuehren("CREATE TABLE konto (nr TEXT PRIMARY KEY, text TEXT);"
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 2000) "
                                   "INSERT INTO konto SELECT i, printf('%.200c', 'x') FROM n"));
    }
    // Declared before v and so destroyed after it: the obstacle outlasts the connection under
    // test.
    std::unique_ptr<Verbindung> andere;
    std::unique_ptr<Lesefehler> lesefehler;
    int flags = lesenUndSchreiben;
    const char* sql = "SELECT count(*) FROM konto";
    if (fall == "gesperrt") {
        andere = std::make_unique<Verbindung>(datei, lesenUndSchreiben);
        // The transaction is not committed, so the exclusive lock lasts until andere is closed.
        QVERIFY(andere->ausfuehren("BEGIN EXCLUSIVE; DELETE FROM konto"));
    } else if (fall == "beschaedigt") {
        QByteArray bytes = dateiInhalt(datei);
        // The integer division rounds the middle down to the start of a 4096-byte block: a file of
        // 503808 bytes has its middle at 251904, which is in block 61, so bytes 249856 to 253951
        // are overwritten. The header at the start stays intact, so the file still passes for a
        // database.
        bytes.replace(bytes.size() / 2 / 4096 * 4096, 4096, QByteArray(4096, char(0x7f)));
        QVERIFY(schreibeDatei(datei, bytes));
        // count(*) could be answered from the index on nr alone; the length of the text makes
        // SQLite visit the table's rows.
        sql = "SELECT sum(length(text)) FROM konto";
    } else if (fall == "text") {
        QVERIFY(schreibeDatei(datei, QByteArray(4096, 'k')));
    } else if (fall == "nurLesen") {
        flags = SQLITE_OPEN_READONLY;
        sql = "DELETE FROM konto";
    } else if (fall == "ordnerFehlt") {
        datei = dir->filePath("fehlt/kasse.db");
    } else if (fall == "lesefehler") {
        lesefehler = std::make_unique<Lesefehler>(datei, 50);
    } else if (fall == "tabelle") {
        sql = "SELECT * FROM fehlt";
    } else {
        // The key '1' was stored by the first of the 2000 rows.
        sql = "INSERT INTO konto VALUES ('1', 'doppelt')";
    }
    Verbindung v(datei, flags);
    QVERIFY(!v.ausfuehren(sql));
    QCOMPARE(FehlerGrundSqlite(v.h), grund);
}

// A reason this program does not know keeps the words it came with.
void TstFehlerGrund::unbekannt()
{
    QCOMPARE(FehlerGrund(ECHILD), QString("Systemfehler %1 (No child processes)").arg(ECHILD));
    Verbindung v(":memory:", lesenUndSchreiben);
    sqlite3_stmt* stmt = nullptr;
    QCOMPARE(sqlite3_prepare_v2(v.h, "SELECT ?", -1, &stmt, nullptr), SQLITE_OK);
    // The statement has one parameter, so index 5 is out of range. The error is recorded in the
    // connection, from where it is read after the statement is gone.
    QVERIFY(sqlite3_bind_int(stmt, 5, 1) != SQLITE_OK);
    sqlite3_finalize(stmt);
    QCOMPARE(FehlerGrundSqlite(v.h), QString("SQLite-Fehler 25 (column index out of range)"));
    QCOMPARE(FehlerGrundSqlite(nullptr), QString("Keine Datenbank geöffnet"));
}

VEMO_TEST_MAIN(TstFehlerGrund)
#include "tst_fehlergrund.moc"

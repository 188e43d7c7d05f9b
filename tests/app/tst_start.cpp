#include <QDir>
#include <QMessageBox>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

#include <sqlite3.h>
#include <sys/stat.h>

#include "app/start.h"
#include "app/vemomain.h"
#include "core/util.h"
#include "core/utilsql.h"
#include "fees/zahllaufzeilen.h"
#include "tests/support/dateien.h"
#include "tests/support/lesefehler.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/programmlauf.h"
#include "tests/support/sperrprozess.h"
#include "tests/support/testdb.h"
#include "tests/support/volleablage.h"
#include "tests/support/testmain.h"

namespace {

// The box the start shows when it cannot work on the file: its caption, its
// first sentence and why.
void keinZugriff(ModalAnswerer& answerer, const QString& warum)
{
    answerer.messageBox("Datenbankfehler", "Kein Zugriff auf die Datenbank\n\n" + warum, QMessageBox::Cancel);
}

// How the box tells to prepare a database named `imShell` in a shell.
QString anlegen(const QString& imShell)
{
    return "\n\nEine neue Datenbank legt an:\n    sqlite3 " + imShell + " < db/schema.sql\noder\n    ./run.sh "
           + imShell;
}

// The advice for a file that is there but not the program's: the right
// file, or a new one under the name `neu`, where there is no file yet.
QString andereDatei(const QString& neu)
{
    return "\n\nBitte Vemo auf der richtigen Datenbank starten oder auf einer neuen." + anlegen(neu).mid(1);
}

// The advice for a damaged file, named `imShell` as in a shell, and its
// backup `sicherung`, as in a shell.
QString zurueckkopieren(const QString& imShell, const QString& sicherung)
{
    return "\n\nBitte die beschädigte Datei beiseitelegen und die letzte Datensicherung an ihre Stelle kopieren, "
           "etwa:\n    mv "
           + imShell + " " + (imShell.endsWith("'") ? imShell.chopped(1) + ".beschaedigt'" : imShell + ".beschaedigt")
           + "\n    cp " + sicherung + " " + imShell;
}

}  // namespace

class TstStart : public QObject
{
    Q_OBJECT

private slots:
    void missingDatabase_data();
    void missingDatabase();
    void linkToNoFile_data();
    void linkToNoFile();
    void refusesFileThatIsNoDatabase_data();
    void refusesFileThatIsNoDatabase();
    void opensNamedFile();
    void startsAfterCrash_data();
    void startsAfterCrash();
    void defaultFileInWorkingDirectory();
    void onlyFirstArgumentCounts();
    void olderFileBroughtUpToDate();
    void olderFileNotWorkedOn_data();
    void olderFileNotWorkedOn();
    void refusesFileWithTriggersOrViews_data();
    void refusesFileWithTriggersOrViews();
    void refusesFileLackingTables_data();
    void refusesFileLackingTables();
    void damagedFileToldAsDamaged_data();
    void damagedFileToldAsDamaged();
    void unfinishedChangeOnReadOnlyFile_data();
    void unfinishedChangeOnReadOnlyFile();
    void unreadableFileToldInGerman_data();
    void unreadableFileToldInGerman();
    void laterColumnsStayUsable();
    void connectionTrustsNoSchema();
    void tablesRebuiltByHand_data();
    void tablesRebuiltByHand();
    void rootPagesOfTheirOwn_data();
    void rootPagesOfTheirOwn();
    void readOnlyDatabaseToldOnce_data();
    void readOnlyDatabaseToldOnce();
};

void TstStart::missingDatabase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("gequotet");
    QTest::newRow("file") << "fehlt.db" << false;
    QTest::newRow("directory") << "gibtsnicht/vemo.db" << false;
    QTest::newRow("umlaut") << "Übungsdatenbank.db" << false;
    QTest::newRow("blank and apostrophe") << "Kasse O'Brien.db" << true;
}

// The box names the file and how a database is prepared, as the README
// says, with the name as it would be typed into a shell.
void TstStart::missingDatabase()
{
    QFETCH(QString, name);
    QFETCH(bool, gequotet);
    TestDb db;
    const QString path = db.filePath(name);
    const QString imShell = gequotet ? "'" + QString(path).replace("'", "'\\''") + "'" : path;
    ModalAnswerer answerer;
    keinZugriff(answerer, "Die Datei " + path + " gibt es nicht." + anlegen(imShell));
    QCOMPARE(VemoStart({"vemo", path}), -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 0);
    QVERIFY(!QFileInfo::exists(path));
}

void TstStart::linkToNoFile_data()
{
    QTest::addColumn<QString>("ziel");  // what the link names, below the test's folder
    QTest::newRow("a share not mounted") << "freigabe/vemo.db";
    QTest::newRow("a file beside it") << "kasse.db";
}

// A link whose file is not there, as to a share that is not mounted: the
// box names both and advises no new database through the link, which
// would put one where the share's file belongs; nothing is created.
void TstStart::linkToNoFile()
{
    QFETCH(QString, ziel);
    TestDb db;
    const QString verweis = db.filePath("verweis.db");
    QVERIFY(ProgrammBefragen("ln", {"-s", db.filePath(ziel), verweis}).ok());
    QVERIFY(QDir().mkpath(QFileInfo(db.filePath(ziel)).path()));
    ModalAnswerer answerer;
    keinZugriff(answerer, "Die Datei " + verweis + " ist eine Verknüpfung auf " + db.filePath(ziel)
                              + "; diese Datei gibt es nicht, etwa weil das Laufwerk, auf dem sie liegt, nicht "
                                "eingehängt ist."
                              + andereDatei(db.filePath("vemo-2.db")));
    QCOMPARE(VemoStart({"vemo", verweis}), -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 0);
    QVERIFY(QFileInfo(verweis).isSymLink());
    QVERIFY(!QFileInfo::exists(db.filePath(ziel)));
}

void TstStart::refusesFileThatIsNoDatabase_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<bool>("vorgabe");
    QTest::newRow("empty file") << "leer" << false;
    QTest::newRow("text file") << "text" << false;
    QTest::newRow("pdf") << "pdf" << false;
    QTest::newRow("other program") << "fremd" << false;
    QTest::newRow("empty vemo.db") << "leer" << true;
}

void TstStart::refusesFileThatIsNoDatabase()
{
    QFETCH(QString, art);
    QFETCH(bool, vorgabe);
    TestDb db;
    QByteArray bytes;
    if (art == "text") {
        bytes = "Mitgliederliste\nMeier;Karl\n";
    } else if (art == "pdf") {
        bytes = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n";
    } else if (art == "fremd") {
        QVERIFY(db.exec("DROP TABLE parameter"));
        bytes = dateiInhalt(db.path());
    }
    const QString verzeichnis = db.filePath("ablage");
    QVERIFY(QDir().mkpath(verzeichnis));
    const QString path = QDir(verzeichnis).filePath(vorgabe ? "vemo.db" : "anderes.db");
    QVERIFY(schreibeDatei(path, bytes));

    const QString before = QDir::currentPath();
    QDir::setCurrent(verzeichnis);
    const QString genannt = vorgabe ? QString("vemo.db") : path;
    // Never a command that would write into the file that is there.
    const QString neu = vorgabe ? QString("vemo-2.db") : QDir(verzeichnis).filePath("vemo.db");
    ModalAnswerer answerer;
    keinZugriff(answerer, "Die Datei " + genannt + " ist keine Datenbank von Vemo." + andereDatei(neu));
    const int result = vorgabe ? VemoStart({"vemo"}) : VemoStart({"vemo", path});
    QDir::setCurrent(before);
    QCOMPARE(result, -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 0);
    QCOMPARE(dateiInhalt(path), bytes);
    QCOMPARE(QDir(verzeichnis).entryList(QDir::Files), QStringList({QFileInfo(path).fileName()}));
}

void TstStart::opensNamedFile()
{
    TestDb db;
    db.setParam("General/Gliederung", "OV MITTE");
    const QString path = db.filePath("Kassenbuch Köln.db");
    QVERIFY(QFile::copy(db.path(), path));
    ModalAnswerer answerer;
    QString opened;
    answerer.dialog<VemoMain>([&opened](VemoMain* w) {
        opened = QSqlDatabase::database().databaseName();
        QCOMPARE(flag_db, 1);
        w->reject();
    });
    QCOMPARE(VemoStart({"vemo", path}), 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(opened, path);
}

void TstStart::startsAfterCrash_data()
{
    QTest::addColumn<QString>("schreiben");
    // Enough changed rows for the pages to spill into the file before the
    // commit.
    QTest::newRow("closing a large run")
        << "UPDATE mitglied SET bezahlt='2026-12-31', zahlstatus='N';"
           "INSERT INTO journdat (datum,lfd,butext) SELECT '2026-01-02', mid, 'MID ' || mid FROM mitglied;"
           "INSERT INTO kgkto (datum,lfd,kg,konto,cent) SELECT '2026-01-02', mid, 1, '1200', 3600 FROM mitglied;"
           "DELETE FROM zahllauf";
    QTest::newRow("bank-code import")
        << "DELETE FROM blzdatei;"
           "INSERT INTO blzdatei (land,blz,name) SELECT 'D', 20000000+mid, printf('Neue Bank %d', mid) "
           "FROM mitglied";
}

namespace {

// Enough rows that a large change spills pages into the file before its
// commit, as a crash then leaves them.
void vieleZeilen(TestDb& db)
{
    QVERIFY(db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 3000) "
                    "INSERT INTO kontenplan (konto,text) SELECT 1000+i, printf('Konto %d %.150c', i, 'x') FROM n;\n"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 2000) "
                    "INSERT INTO mitglied (mid,beitrag,bezahlt) SELECT i, 3600, '2025-12-31' FROM n;\n"
                    "INSERT INTO zahllauf (mid,art,cent,done) SELECT mid, 'D', beitrag, 'J' FROM mitglied;\n"
                    "INSERT INTO blzdatei (land,blz,name) SELECT 'D', 10000000+mid, printf('Bank %d %.60c', mid, 'b') "
                    "FROM mitglied"));
}

}  // namespace

// Another program dies in the middle of a write and leaves its journal
// hot: the program still starts on the file, on the data as they were
// before that write, with nothing half-written.
void TstStart::startsAfterCrash()
{
    QFETCH(QString, schreiben);
    TestDb db;
    vieleZeilen(db);
    const QString vorher = db.snapshot();
    const QString path = db.filePath("absturz.db");
    QVERIFY(QFile::copy(db.path(), path));
    QVERIFY(AbsturzBeimSchreiben(path, schreiben));

    ModalAnswerer answerer;
    QString nachher;
    answerer.dialog<VemoMain>([&](VemoMain* w) {
        nachher = db.snapshot();
        w->reject();
    });
    QCOMPARE(VemoStart({"vemo", path}), 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 1);
    QVERIFY(nachher == vorher);
    QVERIFY(!QFileInfo::exists(path + "-journal") || QFileInfo(path + "-journal").size() == 0);
}

void TstStart::defaultFileInWorkingDirectory()
{
    TestDb db;
    const QString before = QDir::currentPath();
    QDir::setCurrent(db.dir());
    ModalAnswerer answerer;
    QString opened;
    answerer.dialog<VemoMain>([&opened](VemoMain* w) {
        opened = QFileInfo(QSqlDatabase::database().databaseName()).absoluteFilePath();
        w->reject();
    });
    const int result = VemoStart({"vemo"});
    QDir::setCurrent(before);
    QCOMPARE(result, 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(opened, QFileInfo(db.path()).absoluteFilePath());
}

void TstStart::onlyFirstArgumentCounts()
{
    TestDb db;
    ModalAnswerer answerer;
    answerer.dialog<VemoMain>([](VemoMain* w) { w->close(); });
    QCOMPARE(VemoStart({"vemo", db.path(), db.filePath("zweite.db")}), 0);
    VERIFY_ANSWERED(answerer);
    QVERIFY(!QFileInfo::exists(db.filePath("zweite.db")));
}

namespace {

// A database as the program's earlier version prepared it: the schema and
// the demo association of then, with an open payment run.
QString aeltereDatenbank(const TestDb& db)
{
    const QString path = db.filePath("vorher.db");
    QString fehler;
    if (!loadSqlFile(path, sourcePath("tests/app/daten/schema-vor-beitragsjahr.sql"), &fehler)
        || !loadSqlFile(path, sourcePath("tests/app/daten/demo-vor-beitragsjahr.sql"), &fehler))
        QTest::qFail(qPrintable(fehler), __FILE__, __LINE__);
    return path;
}

// The columns of a table in the file, by a connection of its own.
QStringList spalten(const QString& datei, const QString& tabelle)
{
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(datei).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h, ("SELECT name FROM pragma_table_info('" + tabelle + "')").toUtf8().constData(), -1, &stmt,
                       nullptr);
    QStringList namen;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        namen << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(h);
    return namen;
}

// Every table of the file with its columns, a line each, in name order.
QString aufbau(const QString& datei)
{
    QString tabellen;
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(datei).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        tabellen += t + ": " + spalten(datei, t).join(',') + "\n";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(h);
    return tabellen;
}

}  // namespace

// A database of the earlier version, whose payment run kept no fee year
// per row: the program adds the column itself, keeps every row, and the
// e-mail run reads the run's rows.
void TstStart::olderFileBroughtUpToDate()
{
    TestDb db;
    const QString path = aeltereDatenbank(db);
    QVERIFY(!spalten(path, "zahllauf").contains("jahr"));

    ModalAnswerer answerer;
    bool gelesen = false;
    int zeilen = 0;
    QString jahre;
    answerer.dialog<VemoMain>([&](VemoMain* w) {
        LaufZeilen lauf;
        gelesen = LaufZeilenLesen('M', LaufAuswahl(), &lauf);
        zeilen = lauf.zeilen.size();
        jahre = db.rows("SELECT DISTINCT jahr FROM zahllauf");
        w->reject();
    });
    QCOMPARE(VemoStart({"vemo", path}), 0);
    VERIFY_ANSWERED(answerer);
    QVERIFY(gelesen);
    QVERIFY(zeilen > 0);
    QCOMPARE(jahre, QString("0"));
    QCOMPARE(spalten(path, "zahllauf").last(), QString("jahr"));
    QCOMPARE(db.count("SELECT * FROM zahllauf"), 9);
    // The steps and db/schema.sql agree: brought up to date, the file has
    // the tables and columns of a database prepared now.
    QCOMPARE(aufbau(path), aufbau(db.path()));
}

void TstStart::olderFileNotWorkedOn_data()
{
    QTest::addColumn<QString>("hindernis");
    QTest::newRow("another program writing") << "sperre";
    QTest::newRow("read-only file") << "schreibschutz";
}

// An earlier version's database that cannot be brought up to date is not
// worked on: the box names the cause, and the file stays as it was.
void TstStart::olderFileNotWorkedOn()
{
    QFETCH(QString, hindernis);
    TestDb db;
    const QString path = aeltereDatenbank(db);
    const QByteArray vorher = dateiInhalt(path);
    std::unique_ptr<SperrProzess> sperre;
    std::unique_ptr<Schreibschutz> schutz;
    QString warum;
    if (hindernis == "sperre") {
        sperre = std::make_unique<SperrProzess>(path, SperrProzess::BisZurFreigabe);
        QVERIFY(sperre->isValid());
        warum = "Die Datenbank " + path
                + " wird von einem anderen Programm benutzt. Sie stammt von einer älteren Programmversion und muss "
                  "ergänzt werden; das geht erst, wenn das andere Programm sie freigibt.";
    } else {
        schutz = std::make_unique<Schreibschutz>(path);
        if (!schutz->wirkt())
            VEMO_SKIP_FEHLERFALL("the file cannot be made read-only here: " + schutz->warum());
        warum = "Die Datenbank " + path
                + " darf nicht geschrieben werden. Sie stammt von einer älteren Programmversion und muss ergänzt "
                  "werden.";
    }
    ModalAnswerer answerer;
    keinZugriff(answerer, warum);
    QCOMPARE(VemoStart({"vemo", path}), -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 0);
    sperre.reset();
    schutz.reset();
    QCOMPARE(dateiInhalt(path), vorher);
}

void TstStart::refusesFileWithTriggersOrViews_data()
{
    QTest::addColumn<QString>("sql");
    for (const auto& [name, sql] : fremdeSchemata())
        QTest::newRow(qPrintable(name)) << sql;
}

// The program's schema makes tables and indexes alone: a file with a
// trigger, a view, a virtual table or a computed column of the program's
// is no database of the program, whatever else it holds and however its
// rows are spelled.
void TstStart::refusesFileWithTriggersOrViews()
{
    QFETCH(QString, sql);
    TestDb db;
    const QString path = db.filePath("fremd.db");
    QVERIFY(QFile::copy(db.path(), path));
    QVERIFY(anderesProgramm(path, sql));
    const QByteArray vorher = dateiInhalt(path);
    ModalAnswerer answerer;
    keinZugriff(answerer, "Die Datei " + path
                              + " ist keine Datenbank von Vemo: sie enthält Trigger, Sichten, virtuelle Tabellen "
                                "oder berechnete Spalten, die Vemo nicht anlegt."
                              + andereDatei(db.filePath("vemo-2.db")));
    QCOMPARE(VemoStart({"vemo", path}), -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 0);
    QCOMPARE(dateiInhalt(path), vorher);
}

void TstStart::refusesFileLackingTables_data()
{
    QTest::addColumn<bool>("aelter");
    QTest::addColumn<QString>("sql");
    QTest::newRow("addresses dropped") << false << "DROP TABLE adresse";
    QTest::newRow("chart of accounts dropped") << false << "DROP TABLE kontenplan";
    QTest::newRow("contribution records dropped") << false << "DROP TABLE spende";
    QTest::newRow("a column dropped") << false << "ALTER TABLE mitglied DROP COLUMN zahlstatus";
    QTest::newRow("earlier version without its text modules") << true << "DROP TABLE textbaustein";
    // The one table with a step: only the column the step adds may lack.
    QTest::newRow("payment run without its amounts") << false << "ALTER TABLE zahllauf DROP COLUMN cent";
    QTest::newRow("earlier version's payment run without its amounts")
        << true << "ALTER TABLE zahllauf DROP COLUMN cent";
}

// A file that lacks a table or a column the program reads, also once an
// earlier version's file would be brought up to date, is no database of
// the program; nothing of it is changed, not even the update.
void TstStart::refusesFileLackingTables()
{
    QFETCH(bool, aelter);
    QFETCH(QString, sql);
    TestDb db;
    QString path = db.filePath("luecke.db");
    if (aelter)
        path = aeltereDatenbank(db);
    else
        QVERIFY(QFile::copy(db.path(), path));
    QVERIFY(anderesProgramm(path, sql));
    const QByteArray vorher = dateiInhalt(path);
    ModalAnswerer answerer;
    keinZugriff(answerer, "Die Datei " + path + " ist keine Datenbank von Vemo." + andereDatei(db.filePath("vemo-2.db")));
    QCOMPARE(VemoStart({"vemo", path}), -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 0);
    QCOMPARE(dateiInhalt(path), vorher);
}

void TstStart::damagedFileToldAsDamaged_data()
{
    QTest::addColumn<QString>("schaden");
    QTest::addColumn<QString>("wie");
    const QString aufbau = "SQLite kann ihren Aufbau nicht lesen";
    // Bytes overwritten, as by a failing disk, or a copy that broke off.
    QTest::newRow("schema page overwritten") << "seite" << aufbau;
    QTest::newRow("a table's statement garbled") << "anweisung" << aufbau;
    QTest::newRow("cut off") << "halb" << aufbau;
    // Still "SQLite format 3" at its start, its page size and the fields
    // after it overwritten.
    QTest::newRow("header overwritten") << "kopf" << "SQLite kann den Kopf der Datei nicht lesen";
}

// A file whose schema SQLite cannot read is told as damaged, with the way
// back to a backup, never with the advice to make a new database.
void TstStart::damagedFileToldAsDamaged()
{
    QFETCH(QString, schaden);
    QFETCH(QString, wie);
    TestDb db;
    const QString path = db.filePath("Kasse 2026.db");
    if (schaden == "halb") {
        // The later tables lie beyond the cut.
        QVERIFY(db.exec("CREATE TABLE ballast (x TEXT)"));
        for (int i = 0; i < 200; ++i)
            QVERIFY(db.exec(QString("INSERT INTO ballast VALUES ('%1')").arg(QString(2000, QChar('a' + i % 26)))));
        QVERIFY(db.exec("CREATE TABLE zuletzt (x TEXT);\nINSERT INTO zuletzt VALUES ('z')"));
    }
    QByteArray bytes = dateiInhalt(db.path());
    if (schaden == "seite") {
        // The first page's tree, right behind the file's header.
        bytes.replace(100, 400, QByteArray(400, char(0x7f)));
    } else if (schaden == "anweisung") {
        QVERIFY(bytes.contains("PRIMARY KEY (datum, lfd, kg)"));
        bytes.replace("PRIMARY KEY (datum, lfd, kg)", "PRIMARY KEX (datum, lfd, kg)");
    } else if (schaden == "kopf") {
        QVERIFY(bytes.startsWith(QByteArray("SQLite format 3", 16)));
        bytes.replace(16, 8, QByteArray(8, char(0x7f)));
    } else {
        bytes = bytes.left(bytes.size() / 2);
    }
    QVERIFY(schreibeDatei(path, bytes));
    ModalAnswerer answerer;
    keinZugriff(answerer, "Die Datenbank " + path + " ist beschädigt: " + wie + "."
                              + zurueckkopieren("'" + path + "'", "'Kasse 2026.db.JJJJ-MM-TT.sav'"));
    QCOMPARE(VemoStart({"vemo", path}), -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 0);
    QCOMPARE(dateiInhalt(path), bytes);
}

void TstStart::unfinishedChangeOnReadOnlyFile_data()
{
    QTest::addColumn<QString>("geschuetzt");
    // Whether the file's bytes stay as the crash left them: where only the
    // journal's removal fails, SQLite has written the old pages back.
    QTest::addColumn<bool>("dateiBleibt");
    // Whether the program is started on a link to the file in another
    // folder, as on a share: SQLite keeps the journal beside the file.
    QTest::addColumn<bool>("verweis");
    QTest::newRow("file may not be written") << "datei" << true << false;
    QTest::newRow("folder may not be written") << "ordner" << false << false;
    QTest::newRow("journal may not be written") << "journal" << true << false;
    QTest::newRow("through a link, its folder may not be written") << "ordner" << false << true;
    QTest::newRow("through a link, its journal may not be written") << "journal" << true << true;
}

// A crash left a change half-written, its journal hot, and SQLite cannot
// undo it here: the file, the journal it undoes the change by, or the
// folder the journal must be removed from once the change is undone may
// not be written. The box tells the unfinished change and what is to be
// done, not a file that cannot be read, and never advises a new database;
// done so, the program starts on the data as before the crash. Through a
// link the box names the journal where it lies, beside the file.
void TstStart::unfinishedChangeOnReadOnlyFile()
{
    QFETCH(QString, geschuetzt);
    QFETCH(bool, dateiBleibt);
    QFETCH(bool, verweis);
    TestDb db;
    vieleZeilen(db);
    const QString vorher = db.snapshot();
    const QString ordner = verweis ? db.filePath("freigabe") : db.dir();
    QVERIFY(QDir().mkpath(ordner));
    const QString path = QDir(ordner).filePath("absturz.db");
    const QString gestartet = verweis ? db.filePath("verweis.db") : path;
    if (verweis)
        QVERIFY(ProgrammBefragen("ln", {"-s", path, gestartet}).ok());
    QVERIFY(QFile::copy(db.path(), path));
    QVERIFY(AbsturzBeimSchreiben(path, "UPDATE mitglied SET bezahlt='2026-12-31'; DELETE FROM kontenplan"));
    const QByteArray datei = dateiInhalt(path);
    const QByteArray journal = dateiInhalt(path + "-journal");
    {
        const QString ziel = geschuetzt == "datei" ? path : geschuetzt == "ordner" ? ordner : path + "-journal";
        Schreibschutz schutz(ziel);
        if (!schutz.wirkt())
            VEMO_SKIP_FEHLERFALL("the " + geschuetzt + " cannot be made read-only here: " + schutz.warum());
        ModalAnswerer answerer;
        keinZugriff(answerer, "Die Datenbank " + gestartet
                                  + " enthält eine unvollendete Änderung, etwa von einem abgestürzten Programm. Sie "
                                    "muss zuerst zurückgenommen werden, und dazu muss die Datei geschrieben werden "
                                    "dürfen; hier darf sie das nicht.\n\nBitte die Datei zusammen mit der Datei "
                                  + path
                                  + "-journal neben ihr an einen Ort kopieren, an dem geschrieben werden darf, und "
                                    "Vemo dort starten.");
        QCOMPARE(VemoStart({"vemo", gestartet}), -1);
        VERIFY_ANSWERED(answerer);
        QCOMPARE(flag_db, 0);
    }
    if (dateiBleibt)
        QCOMPARE(dateiInhalt(path), datei);
    QCOMPARE(dateiInhalt(path + "-journal"), journal);

    const QString kopie = db.filePath("kopie.db");
    QVERIFY(QFile::copy(path, kopie) && QFile::copy(path + "-journal", kopie + "-journal"));
    ModalAnswerer answerer;
    QString nachher;
    answerer.dialog<VemoMain>([&](VemoMain* w) {
        nachher = db.snapshot();
        w->reject();
    });
    QCOMPARE(VemoStart({"vemo", kopie}), 0);
    VERIFY_ANSWERED(answerer);
    QVERIFY(nachher == vorher);
}

void TstStart::unreadableFileToldInGerman_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("grund");
    QTest::newRow("directory") << "verzeichnis" << "Ist ein Verzeichnis";
    QTest::newRow("named pipe") << "fifo" << "Das Argument ist ungültig";
    QTest::newRow("failing disk") << "lesefehler" << "Eingabe-/Ausgabefehler";
    QTest::newRow("no permission, user not root") << "rechte" << "Keine Berechtigung";
    QTest::newRow("its folder may not be entered, user not root") << "ordner" << "Keine Berechtigung";
    QTest::newRow("a link to itself") << "schleife" << "Zu viele Ebenen aus symbolischen Links";
}

// Why a file cannot be read is told in German, whatever the system's own
// words, with what to do: another file where it is no file, its
// permissions where it may not be read, the backup where the disk fails;
// never a command that writes into what is there.
void TstStart::unreadableFileToldInGerman()
{
    QFETCH(QString, art);
    QFETCH(QString, grund);
    TestDb db;
    const QString path = db.filePath(art == "ordner" ? "privat/kasse.db" : "kasse.db");
    std::unique_ptr<Lesefehler> lesefehler;
    QString rat = andereDatei(db.filePath("vemo-2.db"));
    if (art == "verzeichnis") {
        QVERIFY(QDir().mkpath(path));
    } else if (art == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (art == "schleife") {
        QVERIFY(ProgrammBefragen("ln", {"-s", path, path}).ok());
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::copy(db.path(), path));
        rat = zurueckkopieren(path, "kasse.db.JJJJ-MM-TT.sav");
        if (art == "lesefehler")
            lesefehler = std::make_unique<Lesefehler>(path, 50);
    }
    std::unique_ptr<AlsBenutzer> benutzer;
    if (art == "rechte" || art == "ordner") {
        QCOMPARE(::chmod(QFile::encodeName(db.dir()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(art == "ordner" ? QFileInfo(path).path() : path).constData(), 0700), 0);
        rat = "\n\nBitte die Rechte der Datei und ihres Ordners prüfen: wer Vemo startet, muss die Datei lesen und "
              "schreiben dürfen, etwa:\n    ls -l "
              + path;
        benutzer = std::make_unique<AlsBenutzer>();
        if (!benutzer->isValid())
            VEMO_SKIP_FEHLERFALL(benutzer->warum());
    }
    ModalAnswerer answerer;
    keinZugriff(answerer, "Die Datei kann nicht gelesen werden: " + path + " (" + grund + ")" + rat);
    const int ergebnis = VemoStart({"vemo", path});
    benutzer.reset();
    QCOMPARE(ergebnis, -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 0);
}

// A later version may add tables and columns: the program still works on
// the file, and books into it.
void TstStart::laterColumnsStayUsable()
{
    TestDb db;
    const QString path = db.filePath("spaeter.db");
    QVERIFY(QFile::copy(db.path(), path));
    QVERIFY(anderesProgramm(path, "ALTER TABLE kgkto ADD COLUMN beleglink TEXT DEFAULT '';"
                                  "ALTER TABLE zahllauf ADD COLUMN kanal TEXT;"
                                  "CREATE TABLE anhang (datum TEXT, lfd INTEGER, datei BLOB)"));
    ModalAnswerer answerer;
    int lfd = 0;
    answerer.dialog<VemoMain>([&lfd](VemoMain* w) {
        lfd = UtilBuch(QDate(2026, 3, 2), 0, "", "B1", "Miete", 10000, "4100", "1200", "", "");
        w->reject();
    });
    QCOMPARE(VemoStart({"vemo", path}), 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(lfd, 1);
    QCOMPARE(db.rows("SELECT konto, cent FROM kgkto ORDER BY kg"), QString("4100|10000\n1200|-10000"));
}

// The program's connection trusts nothing a file's schema could bring.
void TstStart::connectionTrustsNoSchema()
{
    TestDb db;
    ModalAnswerer answerer;
    QVariant vertraut;
    answerer.dialog<VemoMain>([&vertraut](VemoMain* w) {
        QSqlQuery q("PRAGMA trusted_schema");
        if (q.next())
            vertraut = q.value(0);
        w->reject();
    });
    QCOMPARE(VemoStart({"vemo", db.path()}), 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(vertraut, QVariant(0));
}

namespace {

// The account lines rebuilt by hand in the sqlite3 shell, as the table
// `rumpf` ("(columns, key) WITHOUT ROWID"), their rows kept.
QString kgktoNeu(const QString& rumpf)
{
    return "CREATE TABLE k2 " + rumpf
           + ";\nINSERT INTO k2 SELECT * FROM kgkto;\nDROP TABLE kgkto;\nALTER TABLE k2 RENAME TO kgkto;\n"
             "CREATE INDEX kgkto_konto_datum ON kgkto (konto, datum, lfd);\n";
}

const QString zeilenSpalten = "datum TEXT NOT NULL, lfd INTEGER NOT NULL, kg INTEGER NOT NULL, konto TEXT "
                              "DEFAULT '', %1, abstimm INTEGER DEFAULT 0";

// The shell's statements on the file; fails the test where it refuses them.
void imShell(const QString& datei, const QString& sql)
{
    const ProgrammLauf shell = ProgrammBefragen("sqlite3", {"-bail", datei}, sql.toUtf8());
    QVERIFY2(shell.ok() && shell.fehlerAusgabe.isEmpty(), shell.fehlerAusgabe.constData());
}

}  // namespace

void TstStart::tablesRebuiltByHand_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("anders");  // what the box says of the table; empty: the program starts
    const QString betrag = "cent INTEGER DEFAULT 0";
    const QString schluessel = "die Tabelle kgkto hat nicht den Schlüssel (datum, lfd, kg), den Vemo anlegt";
    const QString konflikt = "die Tabelle %1 hat eine Regel für Konflikte (ON CONFLICT), die Vemo nicht anlegt";
    QTest::newRow("key of date and number, replacing on conflict")
        << kgktoNeu("(" + zeilenSpalten.arg(betrag) + ", PRIMARY KEY (datum, lfd) ON CONFLICT REPLACE)")
        << schluessel;
    QTest::newRow("key in another order")
        << kgktoNeu("(" + zeilenSpalten.arg(betrag) + ", PRIMARY KEY (lfd, datum, kg))") << schluessel;
    QTest::newRow("key in capitals, its last column behind a comment")
        << kgktoNeu("(" + zeilenSpalten.arg(betrag) + ", PRIMARY KEY (DATUM, LFD /* , kg */))") << schluessel;
    QTest::newRow("the program's key, replacing on conflict")
        << kgktoNeu("(" + zeilenSpalten.arg(betrag) + ", PRIMARY KEY (datum, lfd, kg) ON CONFLICT REPLACE)")
        << konflikt.arg("kgkto");
    QTest::newRow("amounts replacing, in small letters behind a comment")
        << kgktoNeu("(" + zeilenSpalten.arg("cent INTEGER /* Betrag */ not null on\n  conflict replace DEFAULT 0")
                    + ", PRIMARY KEY (datum, lfd, kg))")
        << konflikt.arg("kgkto");
    QTest::newRow("bookings ignored on conflict")
        << "CREATE TABLE j2 (datum TEXT NOT NULL, lfd INTEGER NOT NULL, kost TEXT DEFAULT '', beleg TEXT DEFAULT "
           "'', extlfd TEXT DEFAULT '0', butext TEXT DEFAULT '', erfasst TEXT DEFAULT '', art TEXT DEFAULT '', "
           "beschluss TEXT DEFAULT '', UNIQUE (datum, lfd) ON CONFLICT IGNORE, PRIMARY KEY (datum, lfd));\n"
           "INSERT INTO j2 SELECT * FROM journdat;\nDROP TABLE journdat;\nALTER TABLE j2 RENAME TO journdat;\n"
        << konflikt.arg("journdat");
    QTest::newRow("without rowid")
        << kgktoNeu("(" + zeilenSpalten.arg(betrag) + ", PRIMARY KEY (datum, lfd, kg)) WITHOUT ROWID")
        << "die Tabelle kgkto hat keine Zeilennummer (rowid), wie Vemo sie anlegt";
    QTest::newRow("without rowid, in capitals behind a comment")
        << kgktoNeu("(" + zeilenSpalten.arg(betrag) + ", PRIMARY KEY (datum, lfd, kg)) /* schneller */ WiThOuT RoWiD")
        << "die Tabelle kgkto hat keine Zeilennummer (rowid), wie Vemo sie anlegt";
    // A column's declared type may differ: SQLite keeps the amounts.
    QTest::newRow("amounts as text") << kgktoNeu("(" + zeilenSpalten.arg("cent TEXT DEFAULT 0")
                                                  + ", PRIMARY KEY (datum, lfd, kg))")
                                     << QString();
    QTest::newRow("amounts as real") << kgktoNeu("(" + zeilenSpalten.arg("cent REAL DEFAULT 0")
                                                  + ", PRIMARY KEY (datum, lfd, kg))")
                                     << QString();
    QTest::newRow("amounts of no type, the key in capitals with comments")
        << kgktoNeu("(" + zeilenSpalten.arg("cent DEFAULT 'ON CONFLICT REPLACE'")
                    + ", -- kein ON CONFLICT\n PRIMARY KEY (DATUM, /* Tag */ \"lfd\", [KG]))")
        << QString();
}

// A table rebuilt by hand must keep the program's key, no conflict clause
// and its rowid: a key that lets one line of a booking replace the other,
// or none, would lose money and report success, and a table without a
// rowid fails the account sheet. Letter case and comments change nothing;
// a column's type may differ, and the program books into the table.
void TstStart::tablesRebuiltByHand()
{
    QFETCH(QString, sql);
    QFETCH(QString, anders);
    TestDb db;
    const QString path = db.filePath("umgebaut.db");
    QVERIFY(QFile::copy(db.path(), path));
    imShell(path, sql);
    const QByteArray vorher = dateiInhalt(path);
    ModalAnswerer answerer;
    if (!anders.isEmpty()) {
        keinZugriff(answerer, "Die Datei " + path + " ist keine Datenbank von Vemo: " + anders + "."
                                  + andereDatei(db.filePath("vemo-2.db")));
        QCOMPARE(VemoStart({"vemo", path}), -1);
        VERIFY_ANSWERED(answerer);
        QCOMPARE(flag_db, 0);
        QCOMPARE(dateiInhalt(path), vorher);
        return;
    }
    int lfd = 0;
    QString zeilen;
    answerer.dialog<VemoMain>([&](VemoMain* w) {
        lfd = UtilBuch(QDate(2026, 3, 2), 0, "", "B1", "Miete", 12345, "4100", "1200", "", "");
        zeilen = db.rows("SELECT kg, konto, cent FROM kgkto WHERE datum='2026-03-02' ORDER BY kg");
        w->reject();
    });
    QCOMPARE(VemoStart({"vemo", path}), 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(lfd, 1);
    QCOMPARE(zeilen, QString("1|4100|12345\n2|1200|-12345"));
}

void TstStart::rootPagesOfTheirOwn_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("wie");
    const QString schema = "PRAGMA writable_schema=ON;\nUPDATE sqlite_master SET rootpage=%1 WHERE name='%2';\n";
    const QString seite = "ihr Verzeichnis der Tabellen nennt eine Seite, die es nicht gibt oder die schon einer "
                          "anderen Tabelle gehört";
    QTest::newRow("chart of accounts on page 0") << schema.arg("0", "kontenplan") << seite;
    QTest::newRow("chart of accounts on the journal's page")
        << schema.arg("(SELECT rootpage FROM sqlite_master WHERE name='journdat')", "kontenplan") << seite;
    QTest::newRow("an index on the chart's page")
        << schema.arg("(SELECT rootpage FROM sqlite_master WHERE name='kontenplan')", "kgkto_konto_datum") << seite;
    // These SQLite finds itself as it reads the schema.
    const QString aufbau = "SQLite kann ihren Aufbau nicht lesen";
    QTest::newRow("members on the schema's own page") << schema.arg("1", "mitglied") << aufbau;
    QTest::newRow("settings beyond the file's end") << schema.arg("100000", "parameter") << aufbau;
}

// A schema row whose root page is none, another's or beyond the file's
// end, as a person makes it with writable_schema: the program would read
// the journal's rows as the chart or write an account into the journal.
// It is told as damaged, from the schema and the header alone.
void TstStart::rootPagesOfTheirOwn()
{
    QFETCH(QString, sql);
    QFETCH(QString, wie);
    TestDb db;
    QVERIFY(db.exec("INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-01-02',1,'Miete')"));
    const QString path = db.filePath("kasse.db");
    QVERIFY(QFile::copy(db.path(), path));
    imShell(path, sql);
    const QByteArray vorher = dateiInhalt(path);
    ModalAnswerer answerer;
    keinZugriff(answerer, "Die Datenbank " + path + " ist beschädigt: " + wie + "."
                              + zurueckkopieren(path, "kasse.db.JJJJ-MM-TT.sav"));
    QCOMPARE(VemoStart({"vemo", path}), -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 0);
    QCOMPARE(dateiInhalt(path), vorher);
}

void TstStart::readOnlyDatabaseToldOnce_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("grund");
    QTest::newRow("mode 0444, user not root") << "modus" << "Keine Berechtigung";
    QTest::newRow("read-only mount") << "mount" << "Das Dateisystem ist nur lesbar";
}

// A copy from a read-only stick: the program shows it, but tells once at
// the start, naming the file, that nothing can be saved; a booking then
// fails and tells why.
void TstStart::readOnlyDatabaseToldOnce()
{
    QFETCH(QString, art);
    QFETCH(QString, grund);
    TestDb db;
    QVERIFY(db.exec("INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank')"));
    VolleAblage stick;
    QString path = db.filePath("kopie.db");
    std::unique_ptr<AlsBenutzer> benutzer;
    if (art == "mount") {
        if (!stick.isValid() || !stick.gemountet())
            VEMO_SKIP_FEHLERFALL("no file system can be mounted here");
        path = stick.filePath("vemo.db");
        QVERIFY(QFile::copy(db.path(), path));
        QVERIFY(stick.nurLesbar());
    } else {
        QCOMPARE(::chmod(QFile::encodeName(db.dir()).constData(), 0755), 0);
        QVERIFY(QFile::copy(db.path(), path));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        benutzer = std::make_unique<AlsBenutzer>();
        if (!benutzer->isValid())
            VEMO_SKIP_FEHLERFALL(benutzer->warum());
    }
    const QByteArray vorher = dateiInhalt(path);
    ModalAnswerer answerer;
    answerer.messageBox("Vemo", "Die Datenbank " + path + " darf nicht geschrieben werden (" + grund
                                    + "). Vemo zeigt, was sie enthält, kann aber nichts darin speichern.\n\nZum "
                                      "Arbeiten bitte die Datei an einen Ort kopieren, an dem geschrieben werden "
                                      "darf, und Vemo dort starten.");
    QString konten;
    int lfd = 0;
    QString warum;
    answerer.dialog<VemoMain>([&](VemoMain* w) {
        konten = db.rows("SELECT konto, text FROM kontenplan");
        lfd = UtilBuch(QDate(2026, 3, 2), 0, "", "B1", "Miete", 10000, "4100", "1200", "", "");
        warum = SqlFehlerGrund();
        w->reject();
    });
    const int ergebnis = VemoStart({"vemo", path});
    benutzer.reset();
    QCOMPARE(ergebnis, 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(konten, QString("1200|Bank"));
    QCOMPARE(lfd, -1);
    QCOMPARE(warum, QString("Die Datenbank darf nicht geschrieben werden"));
    QCOMPARE(dateiInhalt(path), vorher);
}

VEMO_TEST_MAIN(TstStart)
#include "tst_start.moc"

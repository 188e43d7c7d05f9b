#include <QDir>
#include <QMessageBox>
#include <QFileInfo>
#include <QSqlDatabase>

#include "app/start.h"
#include "app/vemomain.h"
#include "core/util.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/sperrprozess.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

class TstStart : public QObject
{
    Q_OBJECT

private slots:
    void missingDatabase_data();
    void missingDatabase();
    void refusesFileThatIsNoDatabase_data();
    void refusesFileThatIsNoDatabase();
    void opensNamedFile();
    void startsAfterCrash_data();
    void startsAfterCrash();
    void defaultFileInWorkingDirectory();
    void onlyFirstArgumentCounts();
};

void TstStart::missingDatabase_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << "fehlt.db";
    QTest::newRow("directory") << "gibtsnicht/vemo.db";
    QTest::newRow("umlaut") << "Übungsdatenbank.db";
}

void TstStart::missingDatabase()
{
    QFETCH(QString, name);
    TestDb db;
    const QString path = db.filePath(name);
    ModalAnswerer answerer;
    answerer.messageBox("Datenbankfehler", "Kein Zugriff auf die Datenbank", QMessageBox::Cancel);
    QCOMPARE(VemoStart({"vemo", path}), -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(flag_db, 0);
    QVERIFY(!QFileInfo::exists(path));
}

void TstStart::refusesFileThatIsNoDatabase_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<bool>("vorgabe");
    QTest::newRow("empty file") << "leer" << false;
    QTest::newRow("text file") << "text" << false;
    QTest::newRow("pdf") << "pdf" << false;
    QTest::newRow("cut off") << "halb" << false;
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
    } else if (art == "halb") {
        // A database cut off in the middle: the later tables lie beyond the cut.
        QVERIFY(db.exec("CREATE TABLE ballast (x TEXT)"));
        for (int i = 0; i < 200; ++i)
            QVERIFY(db.exec(QString("INSERT INTO ballast VALUES ('%1')").arg(QString(2000, QChar('a' + i % 26)))));
        QVERIFY(db.exec("CREATE TABLE zuletzt (x TEXT);\nINSERT INTO zuletzt VALUES ('z')"));
        const QByteArray ganz = dateiInhalt(db.path());
        bytes = ganz.left(ganz.size() / 2);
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
    ModalAnswerer answerer;
    answerer.messageBox("Datenbankfehler", "Kein Zugriff auf die Datenbank", QMessageBox::Cancel);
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

// Another program dies in the middle of a write and leaves its journal
// hot: the program still starts on the file, on the data as they were
// before that write, with nothing half-written.
void TstStart::startsAfterCrash()
{
    QFETCH(QString, schreiben);
    TestDb db;
    QVERIFY(db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 3000) "
                    "INSERT INTO kontenplan (konto,text) SELECT 1000+i, printf('Konto %d %.150c', i, 'x') FROM n;\n"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 2000) "
                    "INSERT INTO mitglied (mid,beitrag,bezahlt) SELECT i, 3600, '2025-12-31' FROM n;\n"
                    "INSERT INTO zahllauf (mid,art,cent,done) SELECT mid, 'D', beitrag, 'J' FROM mitglied;\n"
                    "INSERT INTO blzdatei (land,blz,name) SELECT 'D', 10000000+mid, printf('Bank %d %.60c', mid, 'b') "
                    "FROM mitglied"));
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

VEMO_TEST_MAIN(TstStart)
#include "tst_start.moc"

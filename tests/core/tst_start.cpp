/*
 * Calls VemoStart() with argument lists and checks which database file it opens and what it
 * returns: 0 after the main window was closed, -1 when there is no database. The call blocks while
 * a window is open, so the ModalAnswerer has to be told beforehand what will appear and how to
 * answer it.
 */
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

#include "core/start.h"
#include "core/vemomain.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

class TstStart : public QObject
{
    Q_OBJECT

private slots:
    void missingDatabase_data();
    void missingDatabase();
    void opensNamedFile();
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
    // SQLite by default creates a missing file when it opens it; a mistyped name must not leave an
    // empty database behind.
    QVERIFY(!QFileInfo::exists(path));
}

void TstStart::opensNamedFile()
{
    TestDb db;
    db.setParam("General/Gliederung", "OV MITTE");
    // A copy under another name, so the opened path cannot be mistaken for that of the TestDb.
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

void TstStart::defaultFileInWorkingDirectory()
{
    TestDb db;
    const QString before = QDir::currentPath();
    QDir::setCurrent(db.dir());
    ModalAnswerer answerer;
    QString opened;
    answerer.dialog<VemoMain>([&opened](VemoMain* w) {
        // Made absolute inside the callback, while the working directory is still that of the
        // database.
        opened = QFileInfo(QSqlDatabase::database().databaseName()).absoluteFilePath();
        w->reject();
    });
    const int result = VemoStart({"vemo"});
    // Set back before the checks, because a failing QCOMPARE leaves the function at once and would
    // take later tests along into the wrong directory.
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

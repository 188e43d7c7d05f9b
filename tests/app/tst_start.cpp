#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QFileInfo>
#include <QSqlDatabase>

#include "app/start.h"
#include "app/vemomain.h"
#include "core/util.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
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
    void defaultFileInWorkingDirectory();
    void onlyFirstArgumentCounts();
    void toolkitSpeaksGerman();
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

// The toolkit's own buttons and dialogs speak German, as the program's
// own texts do.
void TstStart::toolkitSpeaksGerman()
{
    QVERIFY(VemoQtDeutsch());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("&Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QString("&Nein"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("Abbrechen"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QString("Speichern unter"));
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QString("Drucken"));
}

VEMO_TEST_MAIN(TstStart)
#include "tst_start.moc"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/sicherung.h"
#include "app/start.h"
#include "core/save.h"
#include "core/utilsql.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/programmlauf.h"
#include "tests/support/sperrprozess.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"

namespace {

// A full disk, as far as this process can tell: while the limit is set, no
// file can grow beyond `bytes`; a write past it fails (EFBIG).
class VolleDisk
{
public:
    explicit VolleDisk(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &vorher);
        rlimit grenze = vorher;
        grenze.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &grenze);
    }
    ~VolleDisk() { setrlimit(RLIMIT_FSIZE, &vorher); }

private:
    rlimit vorher;
};

// Makes the database file large (about 1 MB) with rows at its end, so a
// copy of it fails with 256 KB left on the disk while the small writes of the
// settings near its start still succeed.
void gross(TestDb& db)
{
    QSqlQuery q;
    q.exec("BEGIN TRANSACTION");
    q.prepare("INSERT INTO kontenplan (konto,text) VALUES (?,?)");
    for (int i = 0; i < 4000; ++i) {
        q.addBindValue(QString("99%1").arg(i, 6, 10, QChar('0')));
        q.addBindValue(QString(200, QChar('x')));
        q.exec();
    }
    QSqlQuery("COMMIT TRANSACTION").exec();
    QVERIFY(QFileInfo(db.path()).size() > 800 * 1024);
}

// Answers the file dialog's own question before an existing file is replaced.
void ueberschreibenBestaetigen(ModalAnswerer& answerer)
{
    answerer.dialog<QMessageBox>([](QMessageBox* box) {
        QAbstractButton* ja = box->button(QMessageBox::Yes);
        QVERIFY(ja);
        ja->click();
    });
}

// Answers the box that tells a failed copy because `datei` could not be
// written, for the system's reason `grund` (empty: whatever it is, as where
// root and other users get different ones).
void schreibfehler(ModalAnswerer& answerer, const QString& titel, const QString& datei,
                   const QString& grund = QString())
{
    answerer.dialog<QMessageBox>([titel, datei, grund](QMessageBox* box) {
        QCOMPARE(box->windowTitle(), titel);
        const QString anfang = "Fehler beim Kopieren\nDie Datei kann nicht geschrieben werden: " + datei + " (";
        QVERIFY2(box->text().startsWith(anfang) && box->text().endsWith(")"), qPrintable(box->text()));
        if (!grund.isEmpty())
            QCOMPARE(box->text(), anfang + grund + ")");
        box->button(QMessageBox::Ok)->click();
    });
}

// A member the other programs of the tests commit.
const QString neuesMitglied = "INSERT INTO mitglied (mid,beitrag) VALUES (4711,3600)";

// A schema row changed by hand: the chart of accounts on the journal's root
// page, so that it would read the journal's rows.
const QString gemeinsameWurzel = "PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage=(SELECT rootpage "
                                 "FROM sqlite_master WHERE name='journdat') WHERE name='kontenplan'";

const QString wiederherstellenFrage = "Achtung: Durch die Wiederherstellung werden\nalle bestehenden Daten "
                                      "unwiederruflich überschrieben!\nDaten aus der Sicherung wiederherstellen?";

// Files a treasurer may pick by mistake in place of a backup.
QByteArray falscheDatei(const QString& art, const QString& ablage)
{
    if (art == "leer")
        return QByteArray();
    if (art == "text")
        return "konto;text\r\n\"1200\";\"Bank\"\r\n";
    if (art == "pdf")
        return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
    // A sound SQLite database of another program.
    const QString fremd = QDir(ablage).filePath("fremd.sqlite");
    {
        QSqlDatabase f = QSqlDatabase::addDatabase("QSQLITE", "fremd");
        f.setDatabaseName(fremd);
        f.open();
        QSqlQuery(f).exec("CREATE TABLE kunden (nr INTEGER PRIMARY KEY, name TEXT)");
        QSqlQuery(f).exec("CREATE TABLE kgkto (datum TEXT)");
        QSqlQuery(f).exec("INSERT INTO kunden VALUES (1,'Meier')");
        f.close();
    }
    QSqlDatabase::removeDatabase("fremd");
    const QByteArray bytes = dateiInhalt(fremd);
    QFile::remove(fremd);
    return bytes;
}

// Every row of every table, to compare the data of a database.
QString datenbestand(TestDb& db)
{
    QString alles;
    QSqlQuery q("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    while (q.next())
        alles += q.value(0).toString() + ":\n" + db.rows("SELECT * FROM " + q.value(0).toString()) + "\n";
    return alles;
}

QString gespeichertesVerzeichnis(TestDb& db)
{
    return db.value("SELECT wert FROM parameter WHERE key='Save/Directory'").toString();
}

}  // namespace

class TstSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void backupCopiesDatabase();
    void backupProposesNameAndDirectory();
    void selfCopyRefused_data();
    void selfCopyRefused();
    void backupReplacesExistingFile();
    void failedBackupKeepsOldBackup();
    void fullDiskKeepsOldBackup();
    void cancelledDialogsChangeNothing();
    void restoreReplacesDatabase();
    void restoreCancelledAtQuestion();
    void failedRestoreKeepsDatabase();
    void fullDiskKeepsDatabase();
    void failedReopenEndsProgram();
    void restoreWaitsForOtherProgram_data();
    void restoreWaitsForOtherProgram();
    void backupWaitsForOtherWriter();
    void restoreRefusesOtherFiles_data();
    void restoreRefusesOtherFiles();
    void restoreRefusesDamagedBackup_data();
    void restoreRefusesDamagedBackup();
    void restoreRefusesBackupWithHotJournal();
    void copyOfUnreadableSourceLeavesNothing();
    void damagedDatabaseKeepsOldBackup_data();
    void damagedDatabaseKeepsOldBackup();
    void restoreOntoDamagedDatabaseTellsIt();
    void restoreOntoReadOnlyDatabaseTellsIt();
    void restoreRefusesBackupWithWal_data();
    void restoreRefusesBackupWithWal();
    void walDatabaseWaitsForOtherProgram_data();
    void walDatabaseWaitsForOtherProgram();
    void restoreLeavesWalMode();
    void backupNoMoreReadableThanDatabase_data();
    void backupNoMoreReadableThanDatabase();
    void restoreThroughLinkKeepsLink();
    void backupOfForeignDatabaseTold_data();
    void backupOfForeignDatabaseTold();

private:
    void abgelehnt(const QString& sicherung, const QString& meldung);

    TestDb* db = nullptr;
    QTemporaryDir* ablage = nullptr;
    QList<int> endeCodes;
};

// The treasurer chooses the backup `sicherung` to restore, and the box
// `meldung` refuses it before the question: the database and the backup
// stay as they were, and the program goes on.
void TstSave::abgelehnt(const QString& sicherung, const QString& meldung)
{
    // The chosen directory is remembered before the file is looked at.
    db->setParam("Save/Directory", QFileInfo(ablage->path()).absoluteFilePath());
    const QString vorher = datenbestand(*db);
    const QByteArray gesichert = dateiInhalt(sicherung);
    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datenwiederherstellung", meldung);
    QVERIFY(!SaveRestore());
    VERIFY_ANSWERED(answerer);
    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(datenbestand(*db), vorher);
    QCOMPARE(dateiInhalt(sicherung), gesichert);
    QVERIFY(endeCodes.isEmpty());
}

void TstSave::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank')");
    ablage = new QTemporaryDir;
    endeCodes.clear();
    VemoEndeErsetzen([this](int code) { endeCodes << code; });
}

void TstSave::cleanup()
{
    VemoEndeErsetzen({});
    delete ablage;
    delete db;
}

void TstSave::backupCopiesDatabase()
{
    const QString ziel = ablage->filePath("sicherung.sav");
    ModalAnswerer answerer;
    dateiWaehlen(answerer, ziel);
    answerer.messageBox("Datensicherung", "Fertig");
    SaveSave();
    VERIFY_ANSWERED(answerer);
    // The wait cursor of the check and the copy is gone before the message.
    QCOMPARE(answerer.cursors(), QList<Qt::CursorShape>({Qt::ArrowCursor, Qt::ArrowCursor}));
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // The connection is open again, and the directory was written before
    // the copy, so the backup carries it too.
    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(gespeichertesVerzeichnis(*db), QFileInfo(ablage->path()).absoluteFilePath());
    QCOMPARE(dateiInhalt(ziel), dateiInhalt(db->path()));
    QCOMPARE(db->value("SELECT text FROM kontenplan WHERE konto='1200'").toString(), QString("Bank"));
    QCOMPARE(QDir(ablage->path()).entryList(QDir::Files), QStringList({"sicherung.sav"}));
}

void TstSave::backupProposesNameAndDirectory()
{
    // A directory with a blank and an apostrophe is stored and offered again.
    const QString verzeichnis = ablage->filePath("O'Brien Kasse");
    QVERIFY(QDir().mkpath(verzeichnis));
    db->setParam("Save/Directory", verzeichnis);

    QString vorschlag, start;
    QStringList filter;
    ModalAnswerer answerer;
    answerer.dialog<QFileDialog>([&](QFileDialog* d) {
        vorschlag = findeWidget<QLineEdit>(d, "fileNameEdit")->text();
        start = d->directory().absolutePath();
        filter = d->nameFilters();
        findeWidget<QLineEdit>(d, "fileNameEdit")->setText("monat");
        static_cast<QDialog*>(d)->accept();
    });
    answerer.messageBox("Datensicherung", "Fertig");
    SaveSave();
    VERIFY_ANSWERED(answerer);

    QCOMPARE(vorschlag, "vemo.db." + QDate::currentDate().toString("yyyy-MM-dd") + ".sav");
    QCOMPARE(start, verzeichnis);
    QCOMPARE(filter, QStringList({"Save file (*.sav)", "Any files (*)"}));
    // A name without extension gets ".sav".
    QCOMPARE(dateiInhalt(QDir(verzeichnis).filePath("monat.sav")), dateiInhalt(db->path()));
    QCOMPARE(gespeichertesVerzeichnis(*db), verzeichnis);
    QCOMPARE(db->count("SELECT * FROM parameter WHERE key='Save/Directory'"), 1);
}

void TstSave::selfCopyRefused_data()
{
    QTest::addColumn<bool>("sichern");
    QTest::newRow("backup") << true;
    QTest::newRow("restore") << false;
}

void TstSave::selfCopyRefused()
{
    QFETCH(bool, sichern);
    const QByteArray vorher = dateiInhalt(db->path());
    ModalAnswerer answerer;
    dateiWaehlen(answerer, db->path());
    if (sichern)
        ueberschreibenBestaetigen(answerer);
    answerer.messageBox("Datensicherung", "Sichern auf sich selbst ist nicht erlaubt");
    sichern ? SaveSave() : void(SaveRestore());
    VERIFY_ANSWERED(answerer);
    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(dateiInhalt(db->path()), vorher);
    QVERIFY(!db->value("SELECT wert FROM parameter WHERE key='Save/Directory'").isValid());
}

void TstSave::backupReplacesExistingFile()
{
    const QString ziel = ablage->filePath("alt.sav");
    QVERIFY(schreibeDatei(ziel, "alte Sicherung"));
    ModalAnswerer answerer;
    dateiWaehlen(answerer, ziel);
    ueberschreibenBestaetigen(answerer);
    answerer.messageBox("Datensicherung", "Fertig");
    SaveSave();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(ziel), dateiInhalt(db->path()));
    QCOMPARE(QDir(ablage->path()).entryList(QDir::Files), QStringList({"alt.sav"}));
}

void TstSave::failedBackupKeepsOldBackup()
{
    const QString ziel = ablage->filePath("alt.sav");
    QVERIFY(schreibeDatei(ziel, "alte Sicherung"));
    Schreibschutz schutz(ablage->path());
    if (!schutz.wirkt())
        VEMO_SKIP_FEHLERFALL("the backup's directory cannot be made read-only here: " + schutz.warum());

    ModalAnswerer answerer;
    dateiWaehlen(answerer, ziel);
    ueberschreibenBestaetigen(answerer);
    schreibfehler(answerer, "Datensicherung", ziel);
    SaveSave();
    VERIFY_ANSWERED(answerer);

    QCOMPARE(dateiInhalt(ziel), QByteArray("alte Sicherung"));
    QCOMPARE(QDir(ablage->path()).entryList(QDir::Files), QStringList({"alt.sav"}));
    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(db->count("SELECT * FROM kontenplan"), 1);
    QVERIFY(endeCodes.isEmpty());
}

void TstSave::fullDiskKeepsOldBackup()
{
    gross(*db);
    // The backup goes onto a disk of its own that fills up meanwhile.
    VolleAblage volle;
    QVERIFY(volle.isValid());
    const QString ziel = volle.filePath("alt.sav");
    QVERIFY(schreibeDatei(ziel, "alte Sicherung"));

    ModalAnswerer answerer;
    dateiWaehlen(answerer, ziel);
    answerer.dialog<QMessageBox>([&volle](QMessageBox* box) {
        QVERIFY(volle.fuellen(256 * 1024));
        box->button(QMessageBox::Yes)->click();
    });
    schreibfehler(answerer, "Datensicherung", ziel, "Auf dem Gerät ist kein Speicherplatz mehr verfügbar");
    SaveSave();
    VERIFY_ANSWERED(answerer);
    volle.freigeben();

    QCOMPARE(dateiInhalt(ziel), QByteArray("alte Sicherung"));
    QCOMPARE(QDir(volle.pfad()).entryList(QDir::Files), QStringList({"alt.sav"}));
    QCOMPARE(db->count("SELECT * FROM kontenplan"), 4001);
}

void TstSave::cancelledDialogsChangeNothing()
{
    const QByteArray vorher = dateiInhalt(db->path());
    ModalAnswerer answerer;
    answerer.fileDialog("").fileDialog("");
    SaveSave();
    SaveRestore();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(db->path()), vorher);
    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(QDir(ablage->path()).entryList(QDir::Files), QStringList());
}

void TstSave::restoreReplacesDatabase()
{
    // The backup holds another chart and another remembered directory.
    const QString sicherung = ablage->filePath("vemo.db.2024-03-05.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse')");
    const QByteArray gesichert = dateiInhalt(sicherung);

    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datensicherung", wiederherstellenFrage, QMessageBox::Ok)
        .messageBox("Datenwiederherstellung", "Fertig");
    SaveRestore();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(answerer.cursors(), QList<Qt::CursorShape>(3, Qt::ArrowCursor));
    QVERIFY(QApplication::overrideCursor() == nullptr);

    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(db->rows("SELECT konto FROM kontenplan ORDER BY konto"), QString("1200"));
    QCOMPARE(dateiInhalt(db->path()), gesichert);
    // The restored copy's own Save/Directory counts: it had none.
    QVERIFY(!db->value("SELECT wert FROM parameter WHERE key='Save/Directory'").isValid());
    QVERIFY(QFileInfo::exists(sicherung));
    QCOMPARE(QDir(db->dir()).entryList(QDir::Files), QStringList({"vemo.db"}));
}

void TstSave::restoreCancelledAtQuestion()
{
    const QString sicherung = ablage->filePath("x.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse')");

    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datensicherung", wiederherstellenFrage, QMessageBox::Cancel);
    SaveRestore();
    VERIFY_ANSWERED(answerer);

    QCOMPARE(db->count("SELECT * FROM kontenplan"), 2);
    // The directory was remembered before the question.
    QCOMPARE(gespeichertesVerzeichnis(*db), QFileInfo(ablage->path()).absoluteFilePath());
}

void TstSave::failedRestoreKeepsDatabase()
{
    const QString sicherung = ablage->filePath("x.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse')");
    const QByteArray vorher = dateiInhalt(db->path());
    {
        Schreibschutz schutz(db->dir());
        if (!schutz.wirkt())
            VEMO_SKIP_FEHLERFALL("the database's directory cannot be made read-only here: " + schutz.warum());
        ModalAnswerer answerer;
        dateiWaehlen(answerer, sicherung);
        answerer.messageBox("Datensicherung", wiederherstellenFrage, QMessageBox::Ok);
        schreibfehler(answerer, "Datenwiederherstellung", db->path());
        SaveRestore();
        VERIFY_ANSWERED(answerer);
        QVERIFY(QSqlDatabase::database().isOpen());
        QCOMPARE(db->value("SELECT text FROM kontenplan WHERE konto='1200'").toString(), QString("Bank"));
    }
    QCOMPARE(dateiInhalt(db->path()), vorher);
    QCOMPARE(QDir(db->dir()).entryList(QDir::Files), QStringList({"vemo.db"}));
    QVERIFY(endeCodes.isEmpty());
}

void TstSave::fullDiskKeepsDatabase()
{
    gross(*db);
    const QString sicherung = ablage->filePath("x.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    db->exec("DELETE FROM kontenplan WHERE konto<>'1200'");
    std::unique_ptr<VolleDisk> voll;

    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.dialog<QMessageBox>([&voll](QMessageBox* box) {
        QCOMPARE(box->text(), wiederherstellenFrage);
        voll = std::make_unique<VolleDisk>(256 * 1024);
        box->button(QMessageBox::Ok)->click();
    });
    schreibfehler(answerer, "Datenwiederherstellung", db->path(), "Die Datei ist zu groß");
    SaveRestore();
    voll.reset();
    VERIFY_ANSWERED(answerer);

    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(db->rows("SELECT konto FROM kontenplan"), QString("1200"));
    QCOMPARE(QDir(db->dir()).entryList(QDir::Files), QStringList({"vemo.db"}));
    QVERIFY(endeCodes.isEmpty());
}

void TstSave::failedReopenEndsProgram()
{
    const QString sicherung = ablage->filePath("x.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datensicherung", wiederherstellenFrage, QMessageBox::Ok);
    // Someone removes the database file while the result is shown.
    answerer.dialog<QMessageBox>([this](QMessageBox* box) {
        QCOMPARE(box->text(), QString("Fertig"));
        QFile::remove(db->path());
        box->button(QMessageBox::Ok)->click();
    });
    answerer.messageBox("Datensicherung", "Datenbank nicht mehr ansprechbar! Manuelles eingreifen erforderlich!");
    SaveRestore();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(endeCodes, QList<int>({1}));
    // No empty database was made in its place.
    QVERIFY(!QFileInfo::exists(db->path()));
}

// Another program uses the database: reading it (SHARED, as in a read
// transaction), about to commit a change (RESERVED, IMMEDIATE) or writing it
// (EXCLUSIVE). A restore would pull the file away under it; it is refused
// after the usual wait, and the database stays as it was.
void TstSave::restoreWaitsForOtherProgram_data()
{
    QTest::addColumn<QString>("art");
    QTest::newRow("reading") << "SHARED";
    QTest::newRow("changing") << "IMMEDIATE";
    QTest::newRow("writing") << "EXCLUSIVE";
}

void TstSave::restoreWaitsForOtherProgram()
{
    QFETCH(QString, art);
    const QString sicherung = ablage->filePath("x.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse')");
    const QByteArray vorher = dateiInhalt(db->path());
    DbSperre sperre(*db, art);
    QVERIFY(sperre.isValid());

    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datensicherung", wiederherstellenFrage, QMessageBox::Ok)
        .messageBox("Datenwiederherstellung",
                    "Fehler beim Kopieren\nDie Datenbank wird von einem anderen Programm benutzt");
    SaveRestore();
    VERIFY_ANSWERED(answerer);
    sperre.release();
    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(dateiInhalt(db->path()), vorher);
    QCOMPARE(db->count("SELECT * FROM kontenplan"), 2);
    QVERIFY(endeCodes.isEmpty());
}

// A backup is made while another program is in the middle of a change: the
// copy holds the database as committed. While the other program writes the
// file itself, no copy is made.
void TstSave::backupWaitsForOtherWriter()
{
    const QString ziel = ablage->filePath("sicherung.sav");
    {
        DbSperre sperre(*db, "EXCLUSIVE");
        QVERIFY(sperre.isValid());
        ModalAnswerer answerer;
        dateiWaehlen(answerer, ziel);
        answerer.messageBox("Datensicherung",
                            "Fehler beim Kopieren\nDie Datenbank wird von einem anderen Programm benutzt");
        SaveSave();
        VERIFY_ANSWERED(answerer);
        QVERIFY(!QFileInfo::exists(ziel));
    }
    {
        const QByteArray vorher = dateiInhalt(db->path());
        DbSperre sperre(*db, "IMMEDIATE");
        QVERIFY(sperre.isValid());
        ModalAnswerer answerer;
        dateiWaehlen(answerer, ziel);
        answerer.messageBox("Datensicherung", "Fertig");
        SaveSave();
        VERIFY_ANSWERED(answerer);
        QCOMPARE(dateiInhalt(ziel), vorher);
    }
}

void TstSave::restoreRefusesOtherFiles_data()
{
    QTest::addColumn<QString>("art");
    QTest::newRow("empty file") << "leer";
    QTest::newRow("csv export") << "text";
    QTest::newRow("pdf") << "pdf";
    QTest::newRow("database of another program") << "fremd";
}

void TstSave::restoreRefusesOtherFiles()
{
    QFETCH(QString, art);
    const QString datei = ablage->filePath("x.sav");
    QVERIFY(schreibeDatei(datei, falscheDatei(art, ablage->path())));
    // The chosen directory is remembered before the file is looked at; with
    // the same directory stored already, the data stay exactly as they were.
    db->setParam("Save/Directory", QFileInfo(ablage->path()).absoluteFilePath());
    const QString vorher = datenbestand(*db);
    const QByteArray gewaehlt = dateiInhalt(datei);

    ModalAnswerer answerer;
    dateiWaehlen(answerer, datei);
    answerer.messageBox("Datenwiederherstellung",
                        "Die Datei " + datei + " ist keine Datensicherung von Vemo. Es wurde nichts wiederhergestellt.");
    SaveRestore();
    VERIFY_ANSWERED(answerer);

    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(datenbestand(*db), vorher);
    QCOMPARE(dateiInhalt(datei), gewaehlt);
    QVERIFY(db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse')"));
    QCOMPARE(db->value("SELECT text FROM kontenplan WHERE konto='1200'").toString(), QString("Bank"));
    QCOMPARE(QDir(db->dir()).entryList(QDir::Files), QStringList({"vemo.db"}));
    QVERIFY(endeCodes.isEmpty());
}

void TstSave::restoreRefusesDamagedBackup_data()
{
    QTest::addColumn<QString>("schaden");
    QTest::newRow("a table's page overwritten") << "tabelle";
    QTest::newRow("schema page overwritten") << "schema";
    QTest::newRow("backup cut in half") << "halb";
    QTest::newRow("the chart on the journal's root page") << "wurzel";
}

// A backup that fails SQLite's check is told as damaged, by its name, and
// the treasurer is pointed to another backup; the database stays as it was.
void TstSave::restoreRefusesDamagedBackup()
{
    QFETCH(QString, schaden);
    // A large backup, its pages damaged as by a failing disk, or cut off in
    // the middle as when its copy broke off.
    gross(*db);
    QByteArray bytes = dateiInhalt(db->path());
    const int seite = db->value("PRAGMA page_size").toInt();
    if (schaden == "tabelle")
        bytes.replace(bytes.size() / 2 / seite * seite, seite, QByteArray(seite, char(0x7f)));
    else if (schaden == "schema")
        bytes.replace(100, 400, QByteArray(400, char(0x7f)));
    else if (schaden == "halb")
        bytes = bytes.left(bytes.size() / 2);
    const QString sicherung = ablage->filePath("vemo.db.2026-03-05.sav");
    QVERIFY(schreibeDatei(sicherung, bytes));
    if (schaden == "wurzel")
        QVERIFY(anderesProgramm(sicherung, gemeinsameWurzel));
    db->exec("DELETE FROM kontenplan WHERE konto<>'1200'");
    abgelehnt(sicherung, "Die Datei " + sicherung
                             + " ist beschädigt: die Prüfung ihrer Seiten schlägt fehl. Es wurde nichts "
                               "wiederhergestellt. Bitte eine andere Datensicherung wählen.");
}

// A backup that another program's crash left half-written, its journal hot
// beside it: only the file would be copied, half-written. It is refused,
// and the database stays as it was.
void TstSave::restoreRefusesBackupWithHotJournal()
{
    gross(*db);
    const QString sicherung = ablage->filePath("absturz.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    QVERIFY(AbsturzBeimSchreiben(sicherung, "UPDATE kontenplan SET text='geändert'; DELETE FROM parameter"));
    const QByteArray journal = dateiInhalt(sicherung + "-journal");
    db->exec("DELETE FROM kontenplan WHERE konto<>'1200'");
    abgelehnt(sicherung, "Die Datei ist keine vollständige Datensicherung: sie enthält eine unvollendete Änderung, "
                         "die erst mit der Datei\nabsturz.sav-journal\nneben ihr zurückgenommen werden muss. Es "
                         "wurde nichts wiederhergestellt.");
    QCOMPARE(dateiInhalt(sicherung + "-journal"), journal);
}

void TstSave::copyOfUnreadableSourceLeavesNothing()
{
    // A source that cannot be read to its end: the kernel refuses to read
    // this file at offset 0.
    const QString ziel = ablage->filePath("ziel.db");
    QVERIFY(schreibeDatei(ziel, "bisher"));
    QVERIFY(!SaveKopieren("/proc/self/mem", ziel));
    QVERIFY(!SaveKopieren(ablage->filePath("fehlt"), ziel));
    QCOMPARE(dateiInhalt(ziel), QByteArray("bisher"));
    QCOMPARE(QDir(ablage->path()).entryList(QDir::Files), QStringList({"ziel.db"}));
}

namespace {

// Overwrites a page of the database file as a failing disk does: `seite`
// "tabelle" one in the midst of the chart of accounts, "schema" the list of
// tables on the first page, right behind the file's header.
void seiteZerstoeren(TestDb& db, const QString& seite)
{
    QFile f(db.path());
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 groesse = db.value("PRAGMA page_size").toLongLong();
    const qint64 ab = seite == "schema" ? 100 : f.size() / 2 / groesse * groesse;
    QVERIFY(f.seek(ab));
    QVERIFY(f.write(QByteArray(int(groesse - ab % groesse), char(0x7f))) == groesse - ab % groesse);
    f.close();
    // The program reads the file as it is now, not as its cache keeps it.
    db.reopen();
}

}  // namespace

void TstSave::damagedDatabaseKeepsOldBackup_data()
{
    QTest::addColumn<QString>("seite");
    QTest::addColumn<QString>("grund");  // the box's line below "Fehler beim Kopieren"
    QTest::newRow("a table's page") << "tabelle"
                                    << "Die Datenbank ist beschädigt: die Prüfung ihrer Seiten schlägt fehl. Es "
                                       "wurde keine Sicherung geschrieben.";
    QTest::newRow("the schema page") << "schema"
                                     << "Die Datenbank %1 ist beschädigt: SQLite kann ihren Aufbau nicht lesen.";
    QTest::newRow("the chart on the journal's root page")
        << "wurzel"
        << "Die Datenbank %1 ist beschädigt: ihr Verzeichnis der Tabellen nennt eine Seite, die es nicht gibt oder "
           "die schon einer anderen Tabelle gehört. Es wurde keine Sicherung geschrieben.";
    // Not damaged, but no longer the program's: told as such.
    QTest::newRow("a table dropped by another program") << "weg"
                                                        << "Die Datei %1 ist keine Datenbank von Vemo.";
}

// Every page is checked before a backup is written: a damaged database, or
// one no longer the program's, is not copied over the backup made before,
// and the box says why.
void TstSave::damagedDatabaseKeepsOldBackup()
{
    QFETCH(QString, seite);
    QFETCH(QString, grund);
    gross(*db);
    const QString ziel = ablage->filePath("alt.sav");
    QVERIFY(schreibeDatei(ziel, "alte Sicherung"));
    if (seite == "weg")
        QVERIFY(anderesProgramm(*db, "DROP TABLE lieferant"));
    else if (seite == "wurzel")
        QVERIFY(anderesProgramm(*db, gemeinsameWurzel));
    else
        seiteZerstoeren(*db, seite);
    ModalAnswerer answerer;
    dateiWaehlen(answerer, ziel);
    ueberschreibenBestaetigen(answerer);
    answerer.messageBox("Datensicherung", "Fehler beim Kopieren\n" + grund.arg(db->path()));
    SaveSave();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(ziel), QByteArray("alte Sicherung"));
    QCOMPARE(QDir(ablage->path()).entryList(QDir::Files), QStringList({"alt.sav"}));
    QVERIFY(QSqlDatabase::database().isOpen());
}

// A database whose list of tables was damaged under the program cannot be
// held for a restore: the box says that the database is damaged, not the
// sound backup, and the file stays as it was.
void TstSave::restoreOntoDamagedDatabaseTellsIt()
{
    const QString sicherung = ablage->filePath("vemo.db.2026-03-05.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    db->setParam("Save/Directory", QFileInfo(ablage->path()).absoluteFilePath());
    gross(*db);
    seiteZerstoeren(*db, "schema");
    const QByteArray vorher = dateiInhalt(db->path());
    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datensicherung", wiederherstellenFrage, QMessageBox::Ok);
    answerer.messageBox("Datenwiederherstellung",
                        "Fehler beim Kopieren\nDie Datenbank " + db->path()
                            + " ist beschädigt: SQLite kann ihren Aufbau nicht lesen.");
    QVERIFY(!SaveRestore());
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(db->path()), vorher);
    QVERIFY(endeCodes.isEmpty());
}

// A database file that may not be written, where a write the program tried
// left its journal beside it: the lock for a restore cannot be had, since
// SQLite would first undo that write in the file. The box says that the
// database may not be written, not that the sound backup cannot be brought
// up to date, and the file stays as it was.
void TstSave::restoreOntoReadOnlyDatabaseTellsIt()
{
    const QString sicherung = ablage->filePath("vemo.db.2026-03-05.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    db->setParam("Save/Directory", QFileInfo(ablage->path()).absoluteFilePath());
    Schreibschutz schutz(db->path());
    if (!schutz.wirkt())
        VEMO_SKIP_FEHLERFALL("the database cannot be made read-only here: " + schutz.warum());
    QVERIFY(!QSqlQuery().exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse')"));
    QVERIFY(QFile::exists(db->path() + "-journal"));
    const QByteArray vorher = dateiInhalt(db->path());
    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datensicherung", wiederherstellenFrage, QMessageBox::Ok);
    answerer.messageBox("Datenwiederherstellung",
                        "Fehler beim Kopieren\nDie Datenbank " + db->path() + " darf nicht geschrieben werden.");
    QVERIFY(!SaveRestore());
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(db->path()), vorher);
    QVERIFY(endeCodes.isEmpty());
}

// A backup whose database was in WAL mode, with committed members still in
// the -wal file beside it: SQLite reads them as part of the backup, but a
// copy of the file alone would lose them. It is refused, and the database
// stays as it was. Chosen through a link, the -wal file lies beside the
// file the link points to.
void TstSave::restoreRefusesBackupWithWal_data()
{
    QTest::addColumn<bool>("verweis");
    QTest::newRow("the backup itself") << false;
    QTest::newRow("a link to the backup") << true;
}

void TstSave::restoreRefusesBackupWithWal()
{
    QFETCH(bool, verweis);
    const QString sicherung = ablage->filePath("wal.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    QVERIFY(AbsturzNachWal(sicherung, neuesMitglied));
    const QString gewaehlt = verweis ? ablage->filePath("stick.sav") : sicherung;
    if (verweis)
        QVERIFY(ProgrammBefragen("ln", {"-s", sicherung, gewaehlt}).ok());
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse')");
    abgelehnt(gewaehlt, "Die Datei ist keine vollständige Datensicherung: ein Teil ihrer Daten liegt noch in der "
                         "Datei\nwal.sav-wal\nneben ihr. Es wurde nichts wiederhergestellt.");
    QCOMPARE(db->value("PRAGMA journal_mode").toString(), QString("delete"));
}

void TstSave::walDatabaseWaitsForOtherProgram_data()
{
    QTest::addColumn<bool>("sichern");
    QTest::newRow("backup") << true;
    QTest::newRow("restore") << false;
}

// The database in WAL mode, opened by another program with a member still
// in the -wal file: a copy of the file alone would lack the member, and a
// restore would leave that -wal file to be read into the restored database.
// Neither is made while the other program has the file open; once it is
// closed, the -wal file is merged and the database leaves WAL mode before
// the copy.
void TstSave::walDatabaseWaitsForOtherProgram()
{
    QFETCH(bool, sichern);
    const QString titel = sichern ? "Datensicherung" : "Datenwiederherstellung";
    const QString sicherung = ablage->filePath("x.sav");
    if (!sichern)
        QVERIFY(QFile::copy(db->path(), sicherung));
    db->setParam("Save/Directory", QFileInfo(ablage->path()).absoluteFilePath());
    WalProgramm anderes(db->path(), neuesMitglied);
    QVERIFY(anderes.isValid());
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid=4711"), 1);
    const QString vorher = datenbestand(*db);
    {
        ModalAnswerer answerer;
        dateiWaehlen(answerer, sicherung);
        if (!sichern)
            answerer.messageBox("Datensicherung", wiederherstellenFrage, QMessageBox::Ok);
        answerer.messageBox(titel, "Fehler beim Kopieren\nDie Datenbank wird von einem anderen Programm benutzt");
        sichern ? SaveSave() : void(SaveRestore());
        VERIFY_ANSWERED(answerer);
    }
    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(datenbestand(*db), vorher);
    QCOMPARE(QFileInfo::exists(sicherung), !sichern);
    QVERIFY(endeCodes.isEmpty());
    if (!sichern)
        return;

    anderes.schliessen();
    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox(titel, "Fertig");
    SaveSave();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->value("PRAGMA journal_mode").toString(), QString("delete"));
    QCOMPARE(dateiInhalt(sicherung), dateiInhalt(db->path()));
    QVERIFY(!QFileInfo::exists(db->path() + "-wal"));
    QCOMPARE(datenbestand(*db), vorher);
}

// A backup taken from a database in WAL mode, its -wal file merged: the
// restored database holds all of it and leaves WAL mode, as the program's
// databases are.
void TstSave::restoreLeavesWalMode()
{
    const QString sicherung = ablage->filePath("wal.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    {
        WalProgramm anderes(sicherung, neuesMitglied);
        QVERIFY(anderes.isValid());
    }
    QVERIFY(!QFileInfo::exists(sicherung + "-wal"));
    QCOMPARE(dateiInhalt(sicherung).mid(18, 2), QByteArray("\x02\x02"));

    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datensicherung", wiederherstellenFrage, QMessageBox::Ok)
        .messageBox("Datenwiederherstellung", "Fertig");
    SaveRestore();
    VERIFY_ANSWERED(answerer);
    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid=4711"), 1);
    QCOMPARE(db->value("PRAGMA journal_mode").toString(), QString("delete"));
    QCOMPARE(QDir(db->dir()).entryList(QDir::Files), QStringList({"vemo.db"}));
    QVERIFY(endeCodes.isEmpty());
}

void TstSave::backupNoMoreReadableThanDatabase_data()
{
    QTest::addColumn<int>("datenbank");
    QTest::addColumn<int>("maske");
    QTest::addColumn<bool>("vorhanden");
    QTest::addColumn<int>("sicherung");
    QTest::newRow("0600, umask 022") << 0600 << 022 << false << 0600;
    QTest::newRow("0600, umask 022, over a 0644 backup") << 0600 << 022 << true << 0600;
    QTest::newRow("0640, umask 022") << 0640 << 022 << false << 0640;
    QTest::newRow("0644, umask 022") << 0644 << 022 << false << 0644;
    QTest::newRow("0644, umask 077") << 0644 << 077 << false << 0600;
}

// A backup holds every member's address and bank account: it is never more
// readable than the database file, whatever the umask or the file it
// replaces; and never less than the umask leaves.
void TstSave::backupNoMoreReadableThanDatabase()
{
    QFETCH(int, datenbank);
    QFETCH(int, maske);
    QFETCH(bool, vorhanden);
    QFETCH(int, sicherung);
    QVERIFY(QFile::setPermissions(db->path(), QFileDevice::Permissions()));
    QCOMPARE(::chmod(QFile::encodeName(db->path()).constData(), mode_t(datenbank)), 0);
    const QString ziel = ablage->filePath("sicherung.sav");
    if (vorhanden) {
        QVERIFY(schreibeDatei(ziel, "alte Sicherung"));
        QCOMPARE(::chmod(QFile::encodeName(ziel).constData(), 0644), 0);
    }
    const Umask neueMaske(static_cast<unsigned>(maske));
    ModalAnswerer answerer;
    dateiWaehlen(answerer, ziel);
    if (vorhanden)
        ueberschreibenBestaetigen(answerer);
    answerer.messageBox("Datensicherung", "Fertig");
    SaveSave();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(ziel), dateiInhalt(db->path()));
    QCOMPARE(QString::number(dateiModus(ziel), 8), QString::number(sicherung, 8));
}

// The database reached through a link, as on a share (ln -s): the restore
// writes the file the link points to, where every other computer reads it,
// and the link stays; a backup reads that file. The program goes on working
// on the restored file: its own restore is no replacement under it.
void TstSave::restoreThroughLinkKeepsLink()
{
    const QString freigabe = ablage->filePath("freigabe");
    QVERIFY(QDir().mkpath(freigabe));
    const QString ziel = QDir(freigabe).filePath("vemo.db");
    QVERIFY(QFile::copy(db->path(), ziel));
    const QString sicherung = ablage->filePath("vemo.db.2026-03-05.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    QVERIFY(anderesProgramm(ziel, "INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse')"));
    const QString verweis = db->filePath("verweis.db");
    QVERIFY(ProgrammBefragen("ln", {"-s", ziel, verweis}).ok());
    QSqlDatabase verbindung = QSqlDatabase::database();
    verbindung.close();
    verbindung.setDatabaseName(verweis);
    QVERIFY(SqlVerbindungOeffnen(verbindung));
    int ersetzt = 0;
    SqlBeiErsetzterDatei([&ersetzt] { ++ersetzt; });

    const QString kopie = ablage->filePath("kopie.sav");
    ModalAnswerer answerer;
    dateiWaehlen(answerer, kopie);
    answerer.messageBox("Datensicherung", "Fertig");
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datensicherung", wiederherstellenFrage, QMessageBox::Ok)
        .messageBox("Datenwiederherstellung", "Fertig");
    SaveSave();
    const QByteArray vorher = dateiInhalt(ziel);
    QVERIFY(SaveRestore());
    VERIFY_ANSWERED(answerer);
    SqlBeiErsetzterDatei({});

    QCOMPARE(dateiInhalt(kopie), vorher);
    QVERIFY(QFileInfo(verweis).isSymLink());
    QCOMPARE(QFileInfo(verweis).symLinkTarget(), ziel);
    QCOMPARE(dateiInhalt(ziel), dateiInhalt(sicherung));
    QCOMPARE(QDir(freigabe).entryList(QDir::Files), QStringList({"vemo.db"}));
    QVERIFY(endeCodes.isEmpty());
    // The program reads and writes the restored file behind the link.
    QCOMPARE(db->rows("SELECT konto FROM kontenplan"), QString("1200"));
    QSqlQuery q;
    QVERIFY(SqlEinfuegen(q, "INSERT INTO kontenplan (konto,text) VALUES ('1800','Postbank')"));
    QCOMPARE(ersetzt, 0);
    QCOMPARE(dateiInhalt(ziel).contains("Postbank"), true);
}

void TstSave::backupOfForeignDatabaseTold_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("was");
    QTest::newRow("a trigger added") << fremdeSchemata().first().second
                                     << "sie enthält Trigger, Sichten, virtuelle Tabellen oder berechnete Spalten, "
                                        "die Vemo nicht anlegt";
    QTest::newRow("the journal's key replacing on conflict")
        << "CREATE TABLE j2 (datum TEXT NOT NULL, lfd INTEGER NOT NULL, kost TEXT, beleg TEXT, extlfd TEXT, butext "
           "TEXT, erfasst TEXT, art TEXT, beschluss TEXT, PRIMARY KEY (datum, lfd) ON CONFLICT REPLACE);"
           "INSERT INTO j2 SELECT * FROM journdat; DROP TABLE journdat; ALTER TABLE j2 RENAME TO journdat"
        << "die Tabelle journdat hat eine Regel für Konflikte (ON CONFLICT), die Vemo nicht anlegt";
}

// Another program changes the database after the start into something the
// program does not make: the backup is still written, but says so, and
// that the copy cannot be restored; its restore is then refused, by name.
void TstSave::backupOfForeignDatabaseTold()
{
    QFETCH(QString, sql);
    QFETCH(QString, was);
    QVERIFY(anderesProgramm(*db, sql));
    const QString ziel = ablage->filePath("sicherung.sav");
    {
        ModalAnswerer answerer;
        dateiWaehlen(answerer, ziel);
        answerer.messageBox("Datensicherung", "Die Sicherung wurde geschrieben, doch Vemo kann sie nicht "
                                              "wiederherstellen: die Datenbank "
                                                  + db->path() + " ist nicht mehr, wie Vemo sie anlegt; " + was + ".");
        SaveSave();
        VERIFY_ANSWERED(answerer);
    }
    QCOMPARE(dateiInhalt(ziel), dateiInhalt(db->path()));
    QVERIFY(QSqlDatabase::database().isOpen());
    abgelehnt(ziel, "Die Datei " + ziel + " ist keine Datenbank von Vemo: " + was + ". Es wurde nichts wiederhergestellt.");
}

VEMO_TEST_MAIN(TstSave)
#include "tst_save.moc"

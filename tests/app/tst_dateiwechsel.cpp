#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>


#include "app/setup.h"
#include "app/sicherung.h"
#include "app/start.h"
#include "app/vemomain.h"
#include "core/save.h"
#include "core/util.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/stick.h"
#include "tests/support/testmain.h"
#include "tests/support/zweitesprogramm.h"
#include "widgets/wgliederung.h"
#include "widgets/wkonto.h"

// When the database file changes under the running program as a whole: a
// restore puts a backup in its place, or the settings dialog saves.
// Everything the program keeps of the file follows it.

namespace {

const QString frage = "Achtung: Durch die Wiederherstellung werden\nalle bestehenden Daten "
                      "unwiederruflich überschrieben!\nDaten aus der Sicherung wiederherstellen?";

// Restores `sicherung` through the main window's menu, as the treasurer does.
void wiederherstellen(VemoMain& w, const QString& sicherung)
{
    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datensicherung", frage, QMessageBox::Ok).messageBox("Datenwiederherstellung", "Fertig");
    menuEintrag(&w, "Dienst&programme", "Daten &Wiederherstellen")->trigger();
    VERIFY_ANSWERED(answerer);
}

}  // namespace

class TstDateiwechsel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void restoreReadsSettingsAgain();
    void restoreFollowsPaymentMenu_data();
    void restoreFollowsPaymentMenu();
    void setupReadsSettingsAgain();
    void olderBackupBroughtUpToDate();
    void backupWithTriggersRefused_data();
    void backupWithTriggersRefused();
    void backupLackingTablesRefused_data();
    void backupLackingTablesRefused();
    void replacedFileRefusesWrites_data();
    void replacedFileRefusesWrites();
    void secondProgramNoticesRestore();
    void backupOntoPulledStick();
    void databaseOnPulledStick();

private:
    TestDb* db = nullptr;
    QTemporaryDir* ablage = nullptr;
};

void TstDateiwechsel::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    ablage = new QTemporaryDir;
    VemoEndeErsetzen([](int code) { QFAIL(qPrintable(QString("program ended with %1").arg(code))); });
}

void TstDateiwechsel::cleanup()
{
    VemoEndeErsetzen({});
    delete ablage;
    delete db;
}

// The treasurer changes the bank-fee account and the own unit, then
// restores the backup made before: the program books and shows what the
// restored file holds, not what it read before the restore.
void TstDateiwechsel::restoreReadsSettingsAgain()
{
    db->exec("INSERT INTO verband (namekurz,ebene) VALUES ('OV ALT',5), ('OV NEU',4)");
    db->setParam("Konten/BankGeb", "3900");
    db->setParam("General/Gliederung", "OV ALT");
    const QString sicherung = ablage->filePath("vorher.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    db->setParam("Konten/BankGeb", "3901");
    db->setParam("General/Gliederung", "OV NEU");
    // A setting the backup does not have at all.
    db->setParam("Spende/Min", "20000");

    VemoMain w;
    QCOMPARE(UtilSelbst(), QString("OV NEU"));
    QCOMPARE(UtilSpendeMin(), 20000LL);
    wiederherstellen(w, sicherung);
    QCOMPARE(dateiInhalt(db->path()), dateiInhalt(sicherung));
    QCOMPARE(UtilBankGebKonto(), QString("3900"));
    QCOMPARE(UtilSelbst(), QString("OV ALT"));
    QCOMPARE(UtilSelbstEbene(), 5);
    QCOMPARE(UtilSpendeMin(), 0LL);
}

void TstDateiwechsel::restoreFollowsPaymentMenu_data()
{
    QTest::addColumn<QString>("beitragAb");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("zahlungen");
    QTest::addColumn<bool>("offen");
    QTest::newRow("backup without a run") << "M" << "" << true << false;
    QTest::newRow("backup with a run") << "M" << "JJNNJNJJNJNNJJNNJ" << true << true;
    QTest::newRow("backup of units that collect no fees") << "X" << "" << false << false;
}

// The payment menu offers what the restored file holds: its run, or none,
// and no menu at all where the units collect no fees of their own.
void TstDateiwechsel::restoreFollowsPaymentMenu()
{
    QFETCH(QString, beitragAb);
    QFETCH(QString, status);
    QFETCH(bool, zahlungen);
    QFETCH(bool, offen);
    db->setParam("General/BeitragAb", beitragAb);
    if (status.isEmpty())
        db->removeParam("Status/Zahlungen");
    else
        db->setParam("Status/Zahlungen", status);
    const QString sicherung = ablage->filePath("vorher.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    // Meanwhile a run of the other kind, in a file whose units collect fees.
    db->setParam("General/BeitragAb", "M");
    if (status.isEmpty())
        db->setParam("Status/Zahlungen", "JJNNJNJJNJNNJJNNJ");
    else
        db->removeParam("Status/Zahlungen");

    VemoMain w;
    QMenuBar* bar = findeWidget<QMenuBar>(&w);
    QVERIFY(menuTitel(bar).contains("&Zahlungen"));
    wiederherstellen(w, sicherung);

    QCOMPARE(menuTitel(bar).contains("&Zahlungen"), zahlungen);
    QCOMPARE(menuTitel(bar).last(), QString("Dienst&programme"));
    if (!zahlungen)
        return;
    QCOMPARE(menuEintrag(&w, "&Zahlungen", "&Bearbeiten")->isEnabled(), offen);
    QCOMPARE(menuEintrag(&w, "&Zahlungen", "&Durchführen")->isEnabled(), offen);
    QCOMPARE(menuEintrag(&w, "&Zahlungen", "&Abschliessen")->isEnabled(), offen);
    QVERIFY(menuEintrag(&w, "&Zahlungen", "&Erstellen")->isEnabled());
}

// The settings dialog saves another own unit, bank-fee account and fee
// rule: the main window and the cache follow at once.
void TstDateiwechsel::setupReadsSettingsAgain()
{
    db->exec("INSERT INTO verband (namekurz,ebene) VALUES ('OV ALT',5), ('KV NEU',3)");
    db->setParam("General/Gliederung", "OV ALT");
    db->setParam("General/BeitragAb", "M");
    VemoMain w;
    QMenuBar* bar = findeWidget<QMenuBar>(&w);
    ModalAnswerer answerer;
    answerer.dialog<Setup>([](Setup* s) {
        findeWidget<WGliederung>(s, "General/Gliederung")->setText("KV NEU");
        findeWidget<WKonto>(s, "Konten/BankGeb")->setText("3901");
        findeWidget<QComboBox>(s, "General/BeitragAb")->setCurrentIndex(2);
        klicke(s, "&Speichern");
    });
    menuEintrag(&w, "Dienst&programme", "&Setup")->trigger();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(UtilSelbst(), QString("KV NEU"));
    QCOMPARE(UtilSelbstEbene(), 3);
    QCOMPARE(UtilBankGebKonto(), QString("3901"));
    QVERIFY(!menuTitel(bar).contains("&Zahlungen"));
}

// A backup made by the earlier version: restored, it is brought up to date
// on the way (the backup itself stays as it was), and the payment run it
// holds can be read.
void TstDateiwechsel::olderBackupBroughtUpToDate()
{
    const QString sicherung = ablage->filePath("alt.sav");
    QString fehler;
    QVERIFY2(loadSqlFile(sicherung, sourcePath("tests/app/daten/schema-vor-beitragsjahr.sql"), &fehler)
                 && loadSqlFile(sicherung, sourcePath("tests/app/daten/demo-vor-beitragsjahr.sql"), &fehler),
             qPrintable(fehler));
    const QByteArray gesichert = dateiInhalt(sicherung);

    VemoMain w;
    wiederherstellen(w, sicherung);
    QCOMPARE(dateiInhalt(sicherung), gesichert);
    QCOMPARE(db->rows("SELECT DISTINCT jahr FROM zahllauf"), QString("0"));
    QCOMPARE(db->count("SELECT * FROM zahllauf"), 9);
    QVERIFY(menuTitel(findeWidget<QMenuBar>(&w)).contains("&Zahlungen"));
    QCOMPARE(QDir(db->dir()).entryList(QDir::Files), QStringList({"vemo.db"}));
}

void TstDateiwechsel::backupWithTriggersRefused_data()
{
    QTest::addColumn<QString>("sql");
    for (const auto& [name, sql] : fremdeSchemata())
        QTest::newRow(qPrintable(name)) << sql;
}

// A backup whose schema holds a trigger, a view, a virtual table or a
// computed column of the program's is no database of the program: it is
// not restored, and the database stays as it was.
void TstDateiwechsel::backupWithTriggersRefused()
{
    QFETCH(QString, sql);
    const QString sicherung = ablage->filePath("fremd.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    QVERIFY(anderesProgramm(sicherung, sql));
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank')");
    // The chosen directory is remembered before the file is looked at.
    db->setParam("Save/Directory", QFileInfo(ablage->path()).absoluteFilePath());
    const QByteArray vorher = dateiInhalt(db->path());

    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datenwiederherstellung",
                        "Die Datei " + sicherung
                            + " ist keine Datenbank von Vemo: sie enthält Trigger, Sichten, virtuelle Tabellen oder "
                              "berechnete Spalten, die Vemo nicht anlegt. Es wurde nichts wiederhergestellt.");
    QVERIFY(!SaveRestore());
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(db->path()), vorher);
    QCOMPARE(db->count("SELECT * FROM sqlite_master WHERE type NOT IN ('table','index')"), 0);
}

void TstDateiwechsel::backupLackingTablesRefused_data()
{
    QTest::addColumn<bool>("aelter");
    QTest::addColumn<QString>("sql");
    QTest::newRow("addresses dropped") << false << "DROP TABLE adresse";
    QTest::newRow("bookings' lines dropped") << false << "DROP TABLE kgkto";
    QTest::newRow("a column dropped") << false << "ALTER TABLE spende DROP COLUMN quittung";
    QTest::newRow("earlier version without its suppliers") << true << "DROP TABLE lieferant";
    // Of the one table with a step, only the column the step adds may lack.
    QTest::newRow("payment run without its amounts") << false << "ALTER TABLE zahllauf DROP COLUMN cent";
    QTest::newRow("earlier version's payment run without its amounts")
        << true << "ALTER TABLE zahllauf DROP COLUMN cent";
}

// A backup that lacks a table or a column the program reads, also once an
// earlier version's backup would be brought up to date, is no database of
// the program: it is not restored, and the database stays as it was.
void TstDateiwechsel::backupLackingTablesRefused()
{
    QFETCH(bool, aelter);
    QFETCH(QString, sql);
    const QString sicherung = ablage->filePath("luecke.sav");
    if (aelter) {
        QString fehler;
        QVERIFY2(loadSqlFile(sicherung, sourcePath("tests/app/daten/schema-vor-beitragsjahr.sql"), &fehler),
                 qPrintable(fehler));
    } else {
        QVERIFY(QFile::copy(db->path(), sicherung));
    }
    QVERIFY(anderesProgramm(sicherung, sql));
    const QByteArray gesichert = dateiInhalt(sicherung);
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank')");
    db->setParam("Save/Directory", QFileInfo(ablage->path()).absoluteFilePath());
    const QByteArray vorher = dateiInhalt(db->path());

    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datenwiederherstellung", "Die Datei " + sicherung
                                                      + " ist keine Datensicherung von Vemo. Es wurde nichts "
                                                        "wiederhergestellt.");
    QVERIFY(!SaveRestore());
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(db->path()), vorher);
    QCOMPARE(dateiInhalt(sicherung), gesichert);
    QCOMPARE(QDir(db->dir()).entryList(QDir::Files), QStringList({"vemo.db"}));
}

namespace {

// The box a program shows when its file was replaced under it.
QString ersetzt(const QString& datei)
{
    return "Die Datenbank " + datei
           + " wurde durch eine andere ersetzt, etwa durch eine Datenwiederherstellung in einem anderen Programm. "
             "Was Vemo zeigt, ist nicht mehr ihr Stand, und es wurde nichts gespeichert.\nVemo wird beendet: bitte "
             "neu starten.";
}

// The box a program shows when its file was moved or deleted under it.
QString verschwunden(const QString& datei)
{
    return "Die Datenbank " + datei
           + " wurde verschoben oder gelöscht: unter ihrem Namen liegt keine Datei mehr, und es wurde nichts "
             "gespeichert.\nVemo wird beendet: bitte auf der Datenbank an ihrem neuen Ort neu starten.";
}

}  // namespace

void TstDateiwechsel::replacedFileRefusesWrites_data()
{
    QTest::addColumn<QString>("wechsel");
    QTest::newRow("a backup restored in its place") << "ersetzt";
    QTest::newRow("moved away") << "verschoben";
    QTest::newRow("deleted") << "geloescht";
    QTest::newRow("a folder in its place") << "ordner";
}

// Another program restores a backup while this one has the file open, or
// the file is moved or deleted: the next write here is refused before it
// runs, the treasurer is told what happened and to start again, and the
// program ends. Neither file gets the booking.
void TstDateiwechsel::replacedFileRefusesWrites()
{
    QFETCH(QString, wechsel);
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse'), ('1200','Bank')");
    const QString sicherung = ablage->filePath("vorher.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    QCOMPARE(VemoOeffnen(db->path()), QString());
    QVERIFY(UtilBuch(QDate(2026, 3, 2), 0, "", "", "Vorher", 100, "1000", "1200", "", "") > 0);
    const QString woanders = ablage->filePath("woanders.db");
    QString meldung = verschwunden(db->path());
    if (wechsel == "ersetzt") {
        QCOMPARE(SaveEinspielen(sicherung, db->path()), SaveKopie::Fertig);
        meldung = ersetzt(db->path());
    } else if (wechsel == "verschoben") {
        QVERIFY(QFile::rename(db->path(), woanders));
    } else {
        QVERIFY(QFile::copy(db->path(), woanders));
        QVERIFY(QFile::remove(db->path()));
        if (wechsel == "ordner")
            QVERIFY(QDir().mkdir(db->path()));
    }

    QList<int> enden;
    VemoEndeErsetzen([&enden](int code) { enden << code; });
    ModalAnswerer answerer;
    answerer.messageBox("Vemo", meldung);
    QCOMPARE(UtilBuch(QDate(2026, 3, 2), 0, "", "", "Danach", 100, "1000", "1200", "", ""), -1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(enden, QList<int>({1}));
    QSqlDatabase::database().close();
    if (wechsel == "ersetzt") {
        db->reopen();
        QCOMPARE(db->count("SELECT * FROM journdat"), 0);
    } else {
        QCOMPARE(VemoOeffnen(woanders), QString());
        QCOMPARE(db->rows("SELECT butext FROM journdat"), QString("Vorher"));
    }
}

// Two programs on one file: A restores a backup while B has it open. B
// books before; after the restore its next booking is refused before it
// runs, it tells the treasurer to start again and ends, and neither file
// gets the booking.
void TstDateiwechsel::secondProgramNoticesRestore()
{
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse'), ('1200','Bank')");
    const QString sicherung = ablage->filePath("vorher.sav");
    QVERIFY(QFile::copy(db->path(), sicherung));
    ZweitesProgramm b(db->path());
    QVERIFY(b.isValid());
    QCOMPARE(b.befehl("buchen"), QStringList({"gebucht 1"}));
    QCOMPARE(db->count("SELECT * FROM journdat"), 1);

    ModalAnswerer answerer;
    dateiWaehlen(answerer, sicherung);
    answerer.messageBox("Datensicherung", frage, QMessageBox::Ok).messageBox("Datenwiederherstellung", "Fertig");
    QVERIFY(SaveRestore());
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->count("SELECT * FROM journdat"), 0);

    QCOMPARE(b.befehl("buchen"), QStringList({"box Vemo|" + QString(ersetzt(db->path())).replace("\n", "\\n")}));
    QCOMPARE(b.ende(), 1);
    QCOMPARE(db->count("SELECT * FROM journdat"), 0);
    QCOMPARE(dateiInhalt(db->path()), dateiInhalt(sicherung));
}

namespace {

// A database of about 1 MB, so that its pages and a copy of it reach beyond
// what a pulled stick keeps.
void gross()
{
    QSqlQuery("BEGIN TRANSACTION").exec();
    QSqlQuery q;
    q.prepare("INSERT INTO kontenplan (konto,text) VALUES (?,?)");
    for (int i = 0; i < 4000; ++i) {
        q.addBindValue(QString("99%1").arg(i, 6, 10, QChar('0')));
        q.addBindValue(QString(200, QChar('x')));
        q.exec();
    }
    QSqlQuery("COMMIT TRANSACTION").exec();
}

QString eaFehler()
{
    return " (Eingabe-/Ausgabefehler)";
}

}  // namespace

// The stick the backup goes onto is pulled while the copy is made: the box
// tells that the backup could not be written, and why; the database stays
// open and whole.
void TstDateiwechsel::backupOntoPulledStick()
{
    Stick stick;
    if (!stick.isValid())
        VEMO_SKIP_FEHLERFALL("no stick to pull here: " + stick.warum());
    gross();
    const QString ziel = stick.filePath("vemo.sav");
    ModalAnswerer answerer;
    answerer.dialog<QFileDialog>([&stick, ziel](QFileDialog* d) {
        d->setDirectory(stick.pfad());
        findeWidget<QLineEdit>(d, "fileNameEdit")->setText(QFileInfo(ziel).fileName());
        QVERIFY(stick.abziehen());
        static_cast<QDialog*>(d)->accept();
    });
    answerer.messageBox("Datensicherung",
                        "Fehler beim Kopieren\nDie Datei kann nicht geschrieben werden: " + ziel + eaFehler());
    SaveSave();
    VERIFY_ANSWERED(answerer);
    QVERIFY(QSqlDatabase::database().isOpen());
    QCOMPARE(db->count("SELECT * FROM kontenplan"), 4000);
}

// The database itself lies on the stick that is pulled: the backup tells
// that the database could not be read, not that another program uses it.
void TstDateiwechsel::databaseOnPulledStick()
{
    Stick stick;
    if (!stick.isValid())
        VEMO_SKIP_FEHLERFALL("no stick to pull here: " + stick.warum());
    gross();
    const QString datei = stick.filePath("vemo.db");
    QVERIFY(QFile::copy(db->path(), datei));
    QCOMPARE(VemoOeffnen(datei), QString());
    const QString ziel = ablage->filePath("vemo.sav");
    QVERIFY(stick.abziehen());
    ModalAnswerer answerer;
    dateiWaehlen(answerer, ziel);
    answerer.messageBox("Datensicherung",
                        "Fehler beim Kopieren\nDie Datei kann nicht gelesen werden: " + datei + eaFehler());
    SaveSave();
    VERIFY_ANSWERED(answerer);
    QVERIFY(!QFileInfo::exists(ziel));
    QSqlDatabase::database().close();
}

VEMO_TEST_MAIN(TstDateiwechsel)
#include "tst_dateiwechsel.moc"

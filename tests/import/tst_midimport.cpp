// The member import as the treasurer runs it: a real list file, the dialog,
// its boxes, and what the database holds afterwards.

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>
#include <memory>

#include <sqlite3.h>
#include <unistd.h>

#include "app/vemomain.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "import/midimport.h"
#include "tests/import/midfall.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/programmlauf.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

class TstMIDImport : public QObject, public MIDFall
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void form();
    void abbruchVorOk();
    void menuEntry();
    void volleListe_data();
    void volleListe();
    void returnMarkiertNicht();
    void markierenNachAndererAenderung();
    void leereDatei();
    void falschesFormat();
    void nurKopf();
    void fortschritt_data();
    void fortschritt();
    void gesperrtWaehrendDesLaufs();
    void abbruchWaehrendDesLaufs_data();
    void abbruchWaehrendDesLaufs();
    void commitFehler_data();
    void commitFehler();
    void bankverbindung_data();
    void bankverbindung();
    void gesperrt_data();
    void gesperrt();
    void einheitenNichtLesbar();
    void speicherFehler_data();
    void speicherFehler();
    void volleFestplatte();
    void abgebrochen();
    void markierenFehler_data();
    void markierenFehler();
    void demoVerein();

private:
    // The second process of abgebrochen(), started with the file and the
    // list in the environment: runs nothing but this import.
    void kindImport(const QStringList& auftrag);
};

namespace {

// The database file and the list of the second process of abgebrochen(),
// one per line; empty in the test's own process.
QStringList kindAuftrag()
{
    return QString::fromLocal8Bit(qgetenv("VEMO_IMPORT_KIND")).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

void TstMIDImport::initTestCase()
{
    const QStringList auftrag = kindAuftrag();
    if (!auftrag.isEmpty())
        kindImport(auftrag);
}

void TstMIDImport::init()
{
    // The second process works on the file it is given.
    if (kindAuftrag().isEmpty())
        anlegen();
}

void TstMIDImport::cleanup()
{
    aufraeumen();
}

void TstMIDImport::form()
{
    Form f;
    QCOMPARE(f.dialog.windowTitle(), QString("Import Mitgliederdatei"));
    const QStringList captions = {"Dateiname", "Feldtrenner", "Texttrenner", "Erstelldatum"};
    const QList<QPoint> where = {{1, 1}, {2, 1}, {2, 3}, {2, 5}};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(f.at<QLabel>(where[i].x(), where[i].y())->text(), captions.at(i));
    for (QWidget* w : f.eingaben())
        QVERIFY(w && w->isEnabled());
    QCOMPARE(f.ok()->text(), QString("&Ok"));
    QCOMPARE(f.abbruch()->text(), QString("&Abbruch"));
    QCOMPARE(f.datum()->date(), QDate::currentDate());
    QCOMPARE(f.datum()->displayFormat(), QString("dd.MM.yyyy"));
    QCOMPARE(f.trenner()->text(), QString(","));
    QCOMPARE(f.begrenzer()->text(), QString("\""));
    QCOMPARE(f.status()->text(), QString());
    QCOMPARE(f.status()->minimumSize(), QSize(150, 25));
    QCOMPARE(f.status()->maximumSize(), QSize(150, 25));
    auto* grid = qobject_cast<QGridLayout*>(f.dialog.layout());
    int r, c, rs, cs;
    grid->getItemPosition(grid->indexOf(f.abbruch()), &r, &c, &rs, &cs);
    QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({3, 2, 1, 2}));
    grid->getItemPosition(grid->indexOf(f.status()), &r, &c, &rs, &cs);
    QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({3, 4, 1, 2}));
}

void TstMIDImport::abbruchVorOk()
{
    const QString vorher = db->rows("SELECT * FROM mitglied ORDER BY mid");
    Form f;
    f.dialog.show();
    f.datei()->setText(db->filePath("gibtesnicht.csv"));
    klicke(&f.dialog, "&Abbruch");
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(db->rows("SELECT * FROM mitglied ORDER BY mid"), vorher);
}

void TstMIDImport::menuEntry()
{
    VemoMain main;
    pruefeMenueOeffnet<MIDImport>(&main, "&Drucke/Datenaustausch", "&Mitgliederimport", "Import Mitgliederdatei");
}

void TstMIDImport::volleListe_data()
{
    QTest::addColumn<bool>("latin1");
    QTest::addColumn<bool>("ja");
    QTest::newRow("utf-8, marked") << false << true;
    QTest::newRow("iso 8859-1, not marked") << true << false;
}

void TstMIDImport::volleListe()
{
    QFETCH(bool, latin1);
    QFETCH(bool, ja);
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen", volleMeldung, ja ? QMessageBox::Yes : QMessageBox::No);
    importiere(f, latin1 ? volleDatei.toLatin1() : volleDatei.toUtf8(), answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!f.dialog.isVisible());
    QVERIFY(!zwimidDa());

    // 7 updated: units, nation and exit date from the list, its payment
    // fields as they were; the whole bank connection from the list.
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid=7"),
             QString("7|70|OV ALTSTADT||M|deutsch|040 1|1960-01-01|L|6000|2000-01-01|2200-01-01|2023-12-31|X|"
                     "2023-01-15"));
    QCOMPARE(db->rows("SELECT suchname,name1,name2,strasse,plz,ort,land,mail FROM adresse WHERE key='00000007'"),
             QString("ALTERIURGEN|Älter|Jürgen|Mühlenweg 2|20095|Hamburg|D|"));
    QCOMPARE(db->rows("SELECT inhaber,nummer,blz,bank,bic,iban FROM bankverbindung WHERE key='00000007'"),
             QString("Jürgen Älter|222|20010020|||"));
    // 20 and 21 new, with the creation date for the missing dates.
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid IN (20,21) ORDER BY mid"),
             QString("20|0|KV HAFEN|ÜXHEIM| |österreichisch||1900-01-01|V|3600|2024-03-31|2200-01-01|2024-03-31|N|"
                     "2024-03-31\n"
                     "21|0|KV HAFEN|ALTSTADT| |türkisch||1900-01-01|L|123456|2024-03-31|2200-01-01|2024-03-31|N|"
                     "2024-03-31"));
    QCOMPARE(db->rows("SELECT key,name1,name2,strasse,mail FROM adresse WHERE key IN ('00000020','00000021') "
                      "ORDER BY key"),
             QString("00000020|Weiß|Grete|Straße 5|g@example.org\n00000021|Öztürk|Ömer|Ölweg 1|"));
    QCOMPARE(db->rows("SELECT key,inhaber,nummer FROM bankverbindung WHERE key IN ('00000020','00000021')"),
             QString("00000021|Ömer Öztürk|333"));
    QCOMPARE(db->rows(austritteAbfrage), ja ? austritteMarkiert : austritteVorher);
}

void TstMIDImport::returnMarkiertNicht()
{
    Form f;
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([](QMessageBox* box) {
        QCOMPARE(box->text(), volleMeldung);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QTest::keyClick(box, Qt::Key_Return);
    });
    importiere(f, volleDatei.toUtf8(), answerer);
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
    QVERIFY(!zwimidDa());
}

// A member whom another program records as having left while the question
// is open keeps the exit date it gave him; the others are marked.
void TstMIDImport::markierenNachAndererAenderung()
{
    Form f;
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        {
            QSqlDatabase andere = QSqlDatabase::addDatabase("QSQLITE", "andere");
            andere.setDatabaseName(db->path());
            QVERIFY(andere.open());
            QSqlQuery q(andere);
            QVERIFY(q.exec("UPDATE mitglied SET austritt='2024-01-31' WHERE mid=8"));
        }
        QSqlDatabase::removeDatabase("andere");
        box->button(QMessageBox::Yes)->click();
    });
    importiere(f, volleDatei.toUtf8(), answerer);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->rows(austritteAbfrage), QString(austritteMarkiert).replace("8|2024-03-31", "8|2024-01-31"));
}

void TstMIDImport::leereDatei()
{
    const QString vorher = db->rows("SELECT * FROM mitglied ORDER BY mid");
    Form f;
    ModalAnswerer answerer;
    importiere(f, QByteArray(), answerer);
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!zwimidDa());
    QCOMPARE(db->rows("SELECT * FROM mitglied ORDER BY mid"), vorher);
}

void TstMIDImport::falschesFormat()
{
    const QString vorher = db->rows("SELECT * FROM mitglied ORDER BY mid");
    Form f;
    {
        ModalAnswerer answerer;
        answerer.messageBox("Fehler bei Import", "Datei hat falsches Format");
        importiere(f, "Mitgliedsnr;Vorname\n7;Anna\n", answerer);
    }
    QVERIFY(f.dialog.isVisible());
    for (QWidget* w : f.eingaben())
        QVERIFY(w->isEnabled());
    QCOMPARE(db->rows("SELECT * FROM mitglied ORDER BY mid"), vorher);
    QVERIFY(!zwimidDa());

    // Another file, another try: read from its first line.
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen",
                        "1 Satz gelesen\n1 Satz aktualisiert\n3 Sätze nicht mehr vorhanden\n"
                        "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?",
                        QMessageBox::No);
    importiere(f, "Mitgliedsnr;Nachname\n7;Neu\n", answerer);
    QCOMPARE(db->value("SELECT name1 FROM adresse WHERE key='00000007'").toString(), QString("Neu"));
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
}

void TstMIDImport::nurKopf()
{
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import", "Keine Daten gefunden");
    importiere(f, "Mitgliedsnr;Nachname\n", answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!zwimidDa());
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
}

void TstMIDImport::fortschritt_data()
{
    QTest::addColumn<QByteArray>("liste");
    QTest::newRow("5 records") << mitglieder(101, 105);
    QByteArray zwoelf = mitglieder(101, 112);
    zwoelf.replace("\n101;", "\n00101;");
    QTest::newRow("12 records, the first with leading zeros") << zwoelf;
}

void TstMIDImport::fortschritt()
{
    // The status line shows the member being stored: the first at once,
    // each as its plain number, in the order of the list; empty again by
    // the time the report shows.
    QFETCH(QByteArray, liste);
    Form f;
    // A timer fires only while events are processed.
    QStringList gesehen;
    QTimer beobachter;
    beobachter.setInterval(0);
    connect(&beobachter, &QTimer::timeout, [&] {
        const QString text = f.status()->text();
        if (!text.isEmpty() && (gesehen.isEmpty() || gesehen.last() != text))
            gesehen << text;
    });
    beobachter.start();
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        QCOMPARE(f.status()->text(), QString());
        box->button(QMessageBox::No)->click();
    });
    importiere(f, liste, answerer);
    QVERIFY(!gesehen.isEmpty());
    QCOMPARE(gesehen.first(), QString("101"));
    int vorher = 0;
    for (const QString& mid : std::as_const(gesehen)) {
        QVERIFY2(mid.toInt() > vorher && mid.toInt() <= 112, qPrintable(gesehen.join(' ')));
        vorher = mid.toInt();
    }
    QCOMPARE(f.status()->text(), QString());
}

void TstMIDImport::gesperrtWaehrendDesLaufs()
{
    // While the run goes, only "&Abbruch" takes input: the list's fields
    // and "&Ok" are locked, and no second run starts.
    Form f;
    QList<bool> freigegeben;
    bool sichtbar = false;
    int versuche = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : f.eingaben())
            freigegeben << w->isEnabled();
        QTest::keyClick(f.ok(), Qt::Key_Return);
        QTest::mouseClick(f.ok(), Qt::LeftButton);
        rufe(&f.dialog, "pImport");
        sichtbar = f.dialog.isVisible();
        ++versuche;
    });
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen",
                        "12 Sätze gelesen\n12 Sätze neu\n4 Sätze nicht mehr vorhanden\n"
                        "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?",
                        QMessageBox::No);
    importiere(f, mitglieder(101, 112), answerer);
    QCOMPARE(versuche, 1);
    QCOMPARE(freigegeben, QList<bool>({false, false, false, false, false, false, true}));
    QVERIFY(sichtbar);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid BETWEEN 101 AND 112"), 12);
    for (QWidget* w : f.eingaben())
        QVERIFY(w->isEnabled());
}

void TstMIDImport::abbruchWaehrendDesLaufs_data()
{
    QTest::addColumn<QString>("wie");
    QTest::newRow("Abbruch") << "Abbruch";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close button") << "close";
}

void TstMIDImport::abbruchWaehrendDesLaufs()
{
    // Asked to stop while the first member is shown, the run stops before
    // storing him: it says so, marks nobody and closes the dialog; a second
    // request changes nothing.
    QFETCH(QString, wie);
    const QString vorher = db->snapshot();
    Form f;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 2; ++i) {
            if (wie == "Abbruch")
                QTest::mouseClick(f.abbruch(), Qt::LeftButton);
            else if (wie == "Escape")
                QTest::keyClick(&f.dialog, Qt::Key_Escape);
            else
                f.dialog.close();
        }
    });
    ModalAnswerer answerer;
    answerer.messageBox("Import abgebrochen", "0 Sätze vor dem Abbruch gespeichert\nNiemand als ausgetreten markiert");
    importiere(f, mitglieder(101, 112), answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!f.dialog.isVisible());
    QVERIFY(!zwimidDa());
    QCOMPARE(db->snapshot(), vorher);
}

void TstMIDImport::commitFehler_data()
{
    QTest::addColumn<int>("stapel");  // how long a batch grows, ms
    QTest::addColumn<QString>("gespeichert");
    // Each member committed on its own: the two before stay.
    QTest::newRow("member by member") << 0 << "101\n102";
    // The five members are one batch: its commit is refused whole.
    QTest::newRow("one batch") << 500 << "";
}

void TstMIDImport::commitFehler()
{
    // The third member's address breaks a deferred rule, so the commit
    // that holds it is refused; the box tells what was committed before.
    QFETCH(int, stapel);
    QFETCH(QString, gespeichert);
    MIDLauf::setzeStapelDauer(stapel);
    db->fail("REGEL AFTER INSERT ON adresse WHEN NEW.key='00000103'");
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import",
                        QString(gespeichert.isEmpty() ? "Fehler beim Speichern der Daten\n0 Sätze vor dem Fehler gespeichert"
                                                      : "Fehler beim Speichern der Daten\n2 Sätze vor dem Fehler gespeichert")
                            + "\n" + TestDb::grund("REGEL"));
    importiere(f, mitglieder(101, 105), answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!zwimidDa());
    QCOMPARE(db->rows("SELECT mid FROM mitglied WHERE mid>100 AND mid<1000000 ORDER BY mid"), gespeichert);
    QCOMPARE(db->rows("SELECT substr(key,6) FROM adresse WHERE key>'00000100' ORDER BY key"), gespeichert);
    QCOMPARE(db->count("SELECT * FROM regelbruch"), 0);
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
    // The connection is out of the transaction: the next write stands alone.
    QVERIFY(db->exec("INSERT INTO parameter (key,wert) VALUES ('x','y')"));
    db->reopen();
    QCOMPARE(db->value("SELECT wert FROM parameter WHERE key='x'").toString(), QString("y"));
}

void TstMIDImport::bankverbindung_data()
{
    QTest::addColumn<QString>("konto");  // holder;account number;bank code
    QTest::addColumn<QString>("bank7");
    QTest::addColumn<QString>("bank30");
    QTest::addColumn<QString>("zahlart30");
    QTest::addColumn<QString>("zuLang");  // what the report names for both lines
    const QString gespeichert = "Jürgen Alt|111|20010020|Postbank|PBNKDEFFXXX|DE02200100200000000111";
    QTest::newRow("same account") << "Jürgen Alt;111;20010020" << gespeichert << "Jürgen Alt|111|20010020|||"
                                  << "L" << QString();
    QTest::newRow("same account, other holder")
        << "Erika Alt;111;20010020" << "Erika Alt|111|20010020|Postbank|PBNKDEFFXXX|DE02200100200000000111"
        << "Erika Alt|111|20010020|||" << "L" << QString();
    QTest::newRow("other account") << "Jürgen Alt;222;20010020" << "Jürgen Alt|222|20010020|||"
                                   << "Jürgen Alt|222|20010020|||" << "L" << QString();
    QTest::newRow("other bank code") << "Jürgen Alt;111;10010010" << "Jürgen Alt|111|10010010|||"
                                     << "Jürgen Alt|111|10010010|||" << "L" << QString();
    QTest::newRow("no account") << ";;" << gespeichert << "" << "V" << QString();
    QTest::newRow("holder only") << "Erika Alt;;" << gespeichert << "" << "V" << QString();
    QTest::newRow("at the block's lengths")
        << "Jürgen Alt;123456789012;12345678" << "Jürgen Alt|123456789012|12345678|||"
        << "Jürgen Alt|123456789012|12345678|||" << "L" << QString();
    QTest::newRow("account number too long") << "Jürgen Alt;1234567890123;20010020" << gespeichert << "" << "V"
                                              << "Kontonummer hat 13 Zeichen, höchstens 12";
    QTest::newRow("bank code too long") << "Jürgen Alt;222;200100200" << gespeichert << "" << "V"
                                         << "Bankleitzahl hat 9 Zeichen, höchstens 8";
}

void TstMIDImport::bankverbindung()
{
    QFETCH(QString, konto);
    QFETCH(QString, bank7);
    QFETCH(QString, bank30);
    QFETCH(QString, zahlart30);
    QFETCH(QString, zuLang);
    Form f;
    ModalAnswerer answerer;
    const QString benannt = zuLang.isEmpty() ? QString()
                                             : QString("2 Werte zu lang, nicht übernommen:\n"
                                                       "  Zeile 2: %1; Bankverbindung nicht übernommen\n"
                                                       "  Zeile 3: %1; Bankverbindung nicht übernommen\n")
                                                   .arg(zuLang);
    erwarteFrage(answerer, "2 Sätze gelesen\n1 Satz neu\n1 Satz aktualisiert\n" + benannt + "3 Sätze nicht mehr vorhanden");
    importiere(f,
               QString("Mitgliedsnr;Nachname;Einzugsermächtigung;Kontoinhaber;Kontonummer;Bankleitzahl\n"
                       "7;Alt;ja;%1\n30;Neu;ja;%1\n")
                   .arg(konto)
                   .toUtf8(),
               answerer);
    const QString spalten = "SELECT inhaber,nummer,blz,bank,bic,iban FROM bankverbindung WHERE key=";
    QCOMPARE(db->rows(spalten + "'00000007'"), bank7);
    QCOMPARE(db->rows(spalten + "'00000030'"), bank30);
    QCOMPARE(db->value("SELECT zahlart FROM mitglied WHERE mid=30").toString(), zahlart30);
    // Never the stored payment kind.
    QCOMPARE(db->value("SELECT zahlart FROM mitglied WHERE mid=7").toString(), QString("L"));
}

void TstMIDImport::gesperrt_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<int>("freiNach");
    // Another program holds the file past the wait when the member's batch
    // begins, and lets go before the next statement.
    QTest::newRow("held, then free") << "EXCLUSIVE" << 1;
    // Another program reads on and holds the write lock to the end.
    QTest::newRow("write lock held") << "IMMEDIATE" << 0;
    // Another program is in the midst of a read: the member is written,
    // but his commit is refused.
    QTest::newRow("reader at the commit") << "SHARED" << 0;
}

void TstMIDImport::gesperrt()
{
    // Another program takes the lock when the run is about to store 7, the
    // 6th member of the list. Each member is committed on its own, so the
    // five before him are; the run stops at him.
    QFETCH(QString, art);
    QFETCH(int, freiNach);
    MIDLauf::setzeStapelDauer(0);
    const QString vorher = db->rows("SELECT * FROM adresse WHERE key='00000007' UNION ALL "
                                    "SELECT * FROM bankverbindung WHERE key='00000007'");
    const QString mitglied7 = db->rows("SELECT * FROM mitglied WHERE mid=7");
    const MIDListe liste = liesListe(mitglieder(101, 105) + "7;Neu\n106;Name 106\n");
    QCOMPARE(liste.stand, MIDListe::Stand::Gelesen);
    std::unique_ptr<DbSperre> sperre;
    {
        MIDLauf lauf(liste, erstellt);
        QStringList gezeigt;
        const MIDErgebnis e = lauf.ausfuehren([&](const QString& mid) {
            gezeigt << mid;
            if (mid == "7") {
                sperre = std::make_unique<DbSperre>(*db, art);
                QVERIFY(sperre->isValid());
                sperre->releaseAfter(freiNach);
            }
        });
        QCOMPARE(gezeigt, QStringList({"101", "102", "103", "104", "105", "7"}));
        QCOMPARE(e.ende, MIDErgebnis::Ende::Speicherfehler);
        QVERIFY(!e.markierenAnbieten());
        QCOMPARE(e.titel(), QString("Fehler bei Import"));
        QCOMPARE(e.meldung(), "Fehler beim Speichern der Daten\n5 Sätze vor dem Fehler gespeichert\n"
                                  + TestDb::grund(QString()));
    }
    QVERIFY(sperre && sperre->waits() > 0);
    sperre.reset();
    QCOMPARE(db->rows("SELECT * FROM adresse WHERE key='00000007' UNION ALL "
                      "SELECT * FROM bankverbindung WHERE key='00000007'"),
             vorher);
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid=7"), mitglied7);
    QCOMPARE(db->rows("SELECT mid FROM mitglied WHERE mid>100 AND mid<1000000 ORDER BY mid"),
             QString("101\n102\n103\n104\n105"));
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
    QVERIFY(!zwimidDa());
}

void TstMIDImport::einheitenNichtLesbar()
{
    // The unit tree cannot be read while another program holds the file:
    // without it, 7 would be moved from his unit to the own one.
    const QString vorher = db->snapshot();
    DbSperre sperre(*db);
    QVERIFY(sperre.isValid());
    sperre.releaseAfter(1);
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import", "Fehler beim Lesen der Datenbank");
    importiere(f, "Mitgliedsnr;Nachname;Gemeinde\n7;Alt;ov altstadt\n", answerer);
    QCOMPARE(sperre.waits(), 1);
    QVERIFY(f.dialog.isVisible());
    for (QWidget* w : f.eingaben())
        QVERIFY(w->isEnabled());
    QVERIFY(!zwimidDa());
    QCOMPARE(db->snapshot(), vorher);
}

void TstMIDImport::speicherFehler_data()
{
    // A fault as TestDb::fail() takes it, or a whole trigger.
    QTest::addColumn<QString>("fall");
    QTest::addColumn<QString>("zweiter");  // the list's second member, whose store fails
    // Whether the first member, in the same batch, is kept: not when SQLite
    // rolled back the whole transaction.
    QTest::addColumn<bool>("ersterBleibt");
    const QString alt = "7;Alt;Neuer Weg;999;12345678";
    const QString neu = "150;Neu;Weg 150;999;12345678";
    const struct {
        const char* name;
        const char* wann;
        const QString& zweiter;
    } stellen[] = {
        {"member update", "BEFORE UPDATE ON mitglied WHEN OLD.mid=7", alt},
        {"address update", "BEFORE UPDATE ON adresse WHEN OLD.key='00000007'", alt},
        {"bank update", "BEFORE UPDATE ON bankverbindung WHEN OLD.key='00000007'", alt},
        {"member insert", "BEFORE INSERT ON mitglied WHEN NEW.mid=150", neu},
        {"address insert", "AFTER INSERT ON adresse WHEN NEW.key='00000150'", neu},
        {"bank insert", "BEFORE INSERT ON bankverbindung WHEN NEW.key='00000150'", neu},
    };
    for (const auto& s : stellen) {
        const QStringList faelle = TestDb::faults(s.wann);
        QTest::addRow("%s", s.name) << faelle.at(0) << s.zweiter << true;
        QTest::addRow("rollback, %s", s.name) << faelle.at(1) << s.zweiter << false;
        QTest::addRow("disk full, %s", s.name) << faelle.at(2) << s.zweiter << true;
    }
    // Another program begins to read at the second member: the batch's
    // statements go through, its COMMIT fails and takes the batch with it.
    QTest::newRow("reader") << TestDb::faults(stellen[0].wann).at(3) << alt << false;
    // An insert that adds no row has failed as well.
    QTest::newRow("member insert ignored")
        << TestDb::ignored("BEFORE INSERT ON mitglied WHEN NEW.mid=150") << neu << true;
    QTest::newRow("bank insert ignored")
        << TestDb::ignored("BEFORE INSERT ON bankverbindung WHEN NEW.key='00000150'") << neu << true;
}

void TstMIDImport::speicherFehler()
{
    // The database refuses a statement of the second member's record: that
    // record is not stored at all, nothing after it either, and the box
    // says how many members were stored before.
    QFETCH(QString, fall);
    QFETCH(QString, zweiter);
    QFETCH(bool, ersterBleibt);
    const QString vorher = db->snapshot();
    db->fail(fall);
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import",
                        QString(ersterBleibt ? "Fehler beim Speichern der Daten\n1 Satz vor dem Fehler gespeichert"
                                             : "Fehler beim Speichern der Daten\n0 Sätze vor dem Fehler gespeichert")
                            + "\n" + TestDb::grund(fall));
    importiere(f,
               ("Mitgliedsnr;Nachname;Strasse;Kontonummer;Bankleitzahl\n101;Eins;Weg 1;111;10010010\n" + zweiter
                + "\n102;Zwei;Weg 2;;\n")
                   .toUtf8(),
               answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!zwimidDa());
    QCOMPARE(db->rows("SELECT name1,strasse FROM adresse WHERE key='00000101'"),
             QString(ersterBleibt ? "Eins|Weg 1" : ""));
    QCOMPARE(db->rows("SELECT nummer,blz FROM bankverbindung WHERE key='00000101'"),
             QString(ersterBleibt ? "111|10010010" : ""));
    // Without the first member, the database is as it was.
    db->allowAgain();
    QVERIFY(db->exec("DELETE FROM mitglied WHERE mid=101;\n"
                     "DELETE FROM adresse WHERE key='00000101';\n"
                     "DELETE FROM bankverbindung WHERE key='00000101'"));
    QCOMPARE(db->snapshot(), vorher);
}

void TstMIDImport::volleFestplatte()
{
    // The disk fills up during the run: every member is stored whole or not
    // at all, and the box tells how many were stored.
    QByteArray liste = "Mitgliedsnr;Vorname;Nachname;Strasse;Stadt;E-Mail;Kontonummer;Bankleitzahl\n";
    for (int n = 1000; n < 1400; ++n)
        liste += QString("%1;Vorname %1;Nachname %1;Lange Straße %1 im Hinterhaus;Stadt %1;mitglied%1@example.org;%1;"
                         "10010010\n")
                     .arg(n)
                     .toUtf8();
    db->diskFull();
    int gespeichert = -1;
    Form f;
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        const QStringList zeilen = box->text().split('\n');
        QCOMPARE(box->windowTitle(), QString("Fehler bei Import"));
        QCOMPARE(zeilen.size(), 3);
        QCOMPARE(zeilen.at(0), QString("Fehler beim Speichern der Daten"));
        QCOMPARE(zeilen.at(2), TestDb::grund("VOLL"));
        gespeichert = zeilen.at(1).section(' ', 0, 0).toInt();
        QCOMPARE(zeilen.at(1), QString("%1 %2 vor dem Fehler gespeichert")
                                   .arg(gespeichert)
                                   .arg(gespeichert == 1 ? "Satz" : "Sätze"));
        box->button(QMessageBox::Ok)->click();
    });
    importiere(f, liste, answerer);
    db->diskFree();
    QVERIFY(gespeichert >= 0 && gespeichert < 400);
    const QString bereich = QString(" BETWEEN '%1' AND '%2'").arg(MitgliedKey(1000), MitgliedKey(1399));
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid BETWEEN 1000 AND 1399"), gespeichert);
    QCOMPARE(db->count("SELECT * FROM adresse WHERE key" + bereich), gespeichert);
    QCOMPARE(db->count("SELECT * FROM bankverbindung WHERE key" + bereich), gespeichert);
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
    QVERIFY(!zwimidDa());
}

void TstMIDImport::abgebrochen()
{
    // The program is killed in the middle of an import, as by a power
    // failure: every member stored before is whole, only the batch under
    // way is lost, and importing the list again gives what an import
    // without the stop gives.
    const int anzahl = 3000;
    QByteArray liste = "Mitgliedsnr;Vorname;Nachname;Strasse;Kontonummer;Bankleitzahl\n";
    for (int n = 1001; n <= 1000 + anzahl; ++n)
        liste += QString("%1;Vorname %1;Nachname %1;Weg %1;%1;10010010\n").arg(n).toUtf8();
    const QString path = db->filePath("liste.csv");
    QVERIFY(schreibeDatei(path, liste));
    const QString bereich = " BETWEEN 1001 AND " + QString::number(1000 + anzahl);
    const QString schluessel = QString(" BETWEEN '%1' AND '%2'").arg(MitgliedKey(1001), MitgliedKey(1000 + anzahl));

    QProcess kind;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("VEMO_IMPORT_KIND", db->path() + "\n" + path);
    kind.setProcessEnvironment(umgebung);
    kind.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kind.start(QCoreApplication::applicationFilePath(), {"form"});
    // Killed once its first batch is committed, in the midst of the next.
    QVERIFY(ProgrammSagt(kind, "gespeichert"));
    kind.kill();
    QVERIFY(kind.waitForFinished(ProgrammFristMs));
    QCOMPARE(kind.exitStatus(), QProcess::CrashExit);

    db->reopen();
    const int gespeichert = db->value("SELECT count(*) FROM mitglied WHERE mid" + bereich).toInt();
    QVERIFY2(gespeichert > 0 && gespeichert < anzahl, qPrintable(QString::number(gespeichert)));
    // The first members of the list, each with address and bank connection.
    QCOMPARE(db->value("SELECT max(mid) FROM mitglied WHERE mid" + bereich).toInt(), 1000 + gespeichert);
    QCOMPARE(db->count("SELECT * FROM adresse WHERE key" + schluessel), gespeichert);
    QCOMPARE(db->count("SELECT * FROM bankverbindung WHERE key" + schluessel), gespeichert);
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);

    auto nein = [](ModalAnswerer& answerer) {
        answerer.dialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    };
    {
        Form f;
        ModalAnswerer answerer;
        nein(answerer);
        importiere(f, liste, answerer);
    }
    const QString nachher = db->snapshot();
    delete db;
    db = new TestDb;
    QVERIFY(db->exec(fixture));
    db->setParam("General/Gliederung", "KV HAFEN");
    Form f;
    ModalAnswerer answerer;
    nein(answerer);
    importiere(f, liste, answerer);
    QCOMPARE(db->snapshot(), nachher);
}

void TstMIDImport::kindImport(const QStringList& auftrag)
{
    // Imports the list into the file in batches of 50 ms. Once another
    // connection sees the first batch committed and the next one is under
    // way, it says so and stops there, until it is killed.
    QVERIFY(auftrag.size() == 2);
    QSqlDatabase verbindung = QSqlDatabase::addDatabase("QSQLITE");
    verbindung.setDatabaseName(auftrag.at(0));
    QVERIFY(verbindung.open());
    QSqlDatabase blick = QSqlDatabase::addDatabase("QSQLITE", "blick");
    blick.setDatabaseName(auftrag.at(0));
    QVERIFY(blick.open());
    const auto mitglieder = [&blick] {
        QSqlQuery q("SELECT count(*) FROM mitglied", blick);
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int vorher = mitglieder();
    QTimer wache;
    connect(&wache, &QTimer::timeout, [&] {
        if (!sqlite3_get_autocommit(defaultHandle()) && mitglieder() > vorher) {
            std::fputs("gespeichert\n", stdout);
            std::fflush(stdout);
            for (;;)
                pause();
        }
    });
    wache.start(0);
    UtilInit(true);
    MIDLauf::setzeStapelDauer(50);
    Form f;
    f.datei()->setText(auftrag.at(1));
    f.trenner()->setText(";");
    f.datum()->setDate(erstellt);
    f.dialog.show();
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    f.ok()->click();
    QFAIL("the import ended before it was stopped");
}

void TstMIDImport::markierenFehler_data()
{
    QTest::addColumn<QString>("fall");  // as TestDb::fail() takes it
    const QStringList faelle = TestDb::faults(
        "BEFORE UPDATE OF austritt ON mitglied WHEN OLD.mid=12 AND NEW.austritt='2024-03-31'");
    QTest::newRow("refused") << faelle.at(0);
    QTest::newRow("rolls back") << faelle.at(1);
    QTest::newRow("reader") << faelle.at(3);
}

void TstMIDImport::markierenFehler()
{
    // The second of the members to be marked cannot be: nobody is marked,
    // and the box says so.
    QFETCH(QString, fall);
    db->fail(fall);
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen",
                        "1 Satz gelesen\n1 Satz aktualisiert\n3 Sätze nicht mehr vorhanden\n"
                        "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?",
                        QMessageBox::Yes);
    answerer.messageBox("Fehler bei Import",
                        "Fehler beim Speichern der Daten\nKein Mitglied als ausgetreten markiert\n" + TestDb::grund(fall));
    importiere(f, "Mitgliedsnr;Nachname\n7;Alt\n", answerer);
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
    QVERIFY(!zwimidDa());
}

void TstMIDImport::demoVerein()
{
    delete db;
    db = new TestDb;
    QString fehler;
    QVERIFY2(loadSqlFile(db->path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    db->reopen();
    UtilInit(true);
    const QString path = db->filePath("register.csv");
    QVERIFY(schreibeDatei(path,
                          QString("\"Mitglieds-Nr\",\"Vorname\",\"Nachname\",\"Gemeinde\",\"Landkreis\"\n"
                                  "1,Anna,Albrecht,Lindenau-Mitte,Lindenau\n"
                                  "2,Jürgen,Bäcker,Lindenau,\n"
                                  "21,Zoe,Zuzug,Mühlbach,\n")
                              .toUtf8()));
    VemoMain main;
    ModalAnswerer answerer;
    answerer.dialog<MIDImport>([&](MIDImport* d) {
        imRaster<QLineEdit>(d->layout(), 1, 2)->setText(path);
        klicke(d, "&Ok");
    });
    answerer.dialog<QMessageBox>([](QMessageBox* box) {
        QVERIFY(box->text().startsWith("3 Sätze gelesen\n1 Satz neu\n2 Sätze aktualisiert\n"));
        box->button(QMessageBox::Yes)->click();
    });
    menuEintrag(&main, "&Drucke/Datenaustausch", "&Mitgliederimport")->trigger();
    VERIFY_ANSWERED(answerer);
    const QString heute = QDate::currentDate().toString("yyyy-MM-dd");
    QCOMPARE(db->rows("SELECT mid,gliederung,austritt FROM mitglied WHERE mid IN (1,2,3,21) ORDER BY mid"),
             QString("1|LINDENAU-MITTE|2200-01-01\n2|LINDENAU|2200-01-01\n3|BIRKENHAIN|%1\n21|MÜHLBACH|2200-01-01")
                 .arg(heute));
    QCOMPARE(db->value("SELECT count(*) FROM mitglied WHERE mid>=1000000 AND austritt='2200-01-01'").toInt(), 1);
}

VEMO_TEST_MAIN(TstMIDImport)
#include "tst_midimport.moc"

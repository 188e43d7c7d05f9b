// The member import as the treasurer runs it: a real list file, the dialog,
// its boxes, and what the database holds afterwards.

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/util.h"
#include "app/vemomain.h"
#include "import/midimport.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/lesefehler.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// The own unit with one unit below it; stored members: 7 with a complete
// record, 8 and 12 current and not listed by the lists below, 9 left on the
// creation date, 10 and 11 without a proper exit date, 13 left earlier,
// 14 with nothing but a surname, a provisional record.
const char* const fixture = R"SQL(
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('KV HAFEN',3,'LV NORD');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('OV ALTSTADT',4,'KV HAFEN');
INSERT INTO mitglied (mid,intnr,gliederung,wohngliederung,sex,nation,tel,gebdat,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus,statusdatum) VALUES (7,70,'OV ALTSTADT','ALT','M','deutsch','040 1','1960-01-01','L',6000,'2000-01-01','2200-01-01','2023-12-31','X','2023-01-15');
INSERT INTO mitglied (mid,austritt) VALUES (8,'2200-01-01');
INSERT INTO mitglied (mid,austritt) VALUES (9,'2024-03-31');
INSERT INTO mitglied (mid,austritt) VALUES (10,'');
INSERT INTO mitglied (mid,austritt) VALUES (11,NULL);
INSERT INTO mitglied (mid,austritt) VALUES (12,'2030-01-01');
INSERT INTO mitglied (mid,austritt,zahlart,beitrag) VALUES (13,'2020-05-05','V',2400);
INSERT INTO mitglied (mid,austritt) VALUES (14,'2200-01-01');
INSERT INTO mitglied (mid,austritt) VALUES (1000001,'2200-01-01');
INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,land,mail) VALUES ('M','00000007','ALTIURGEN','Alt','Jürgen','Hafenstraße 1','20095','Hamburg','D','j@example.org');
INSERT INTO adresse (art,key,suchname,name1) VALUES ('M','00000014','NUR','Nur');
INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank,bic,iban) VALUES ('M','00000007','Jürgen Alt','111','20010020','Postbank','PBNKDEFFXXX','DE02200100200000000111')
)SQL";

const QDate erstellt(2024, 3, 31);

// The list of the full run: an update of 7 and two new members, umlauts in
// the header and in the values.
const QString volleDatei = QString::fromUtf8(
    "Mitgliedsnr;Vorname;Nachname;Straße;PLZ;Stadt;E-Mail;Staatsbürgerschaft;Einzugsermächtigung;Kontonummer;"
    "Bankleitzahl;Gesamtbeitrag;Gemeinde\r\n"
    "7;Jürgen;Älter;\"Mühlenweg 2\";20095;Hamburg;;deutsch;ja;222;20010020;99;ov altstadt\r\n"
    "20;Grete;Weiß;Straße 5;04910;Lindenau;g@example.org;österreichisch;nein;;;\"36,00\";Üxheim\r\n"
    "21;Ömer;Öztürk;Ölweg 1;20095;Hamburg;;türkisch;ja;333;20010020;1.234,56;Altstadt\r\n");

const QString volleMeldung =
    "3 Sätze gelesen\n2 Sätze neu\n1 Sätze aktualisiert\n3 Sätze nicht mehr vorhanden\n"
    "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?";

// The exit dates of the stored members that are not listed.
const QString austritteVorher =
    "8|2200-01-01\n9|2024-03-31\n10|\n11|\n12|2030-01-01\n14|2200-01-01\n1000001|2200-01-01";
const QString austritteMarkiert =
    "8|2024-03-31\n9|2024-03-31\n10|\n11|\n12|2024-03-31\n14|2024-03-31\n1000001|2200-01-01";
const char* const austritteAbfrage = "SELECT mid,austritt FROM mitglied WHERE mid IN (8,9,10,11,12,14,1000001) ORDER BY mid";

// The dialog's widgets by their place in its grid.
struct Form {
    MIDImport dialog;

    template <class T>
    T* at(int row, int column) const
    {
        return imRaster<T>(dialog.layout(), row, column);
    }
    QLineEdit* datei() const { return at<QLineEdit>(1, 2); }
    QPushButton* waehlen() const { return at<QPushButton>(1, 9); }
    QLineEdit* trenner() const { return at<QLineEdit>(2, 2); }
    QLineEdit* begrenzer() const { return at<QLineEdit>(2, 4); }
    QDateEdit* datum() const { return at<QDateEdit>(2, 6); }
    QPushButton* ok() const { return at<QPushButton>(3, 1); }
    QPushButton* abbruch() const { return at<QPushButton>(3, 2); }
    QLabel* status() const { return at<QLabel>(3, 4); }

    QList<QWidget*> eingaben() const { return {datei(), waehlen(), trenner(), begrenzer(), datum(), ok(), abbruch()}; }
};

// The rows of a list file: a header and members n to m with their names.
QByteArray mitglieder(int von, int bis)
{
    QByteArray b = "Mitgliedsnr;Nachname\n";
    for (int n = von; n <= bis; ++n)
        b += QByteArray::number(n) + ";Name " + QByteArray::number(n) + "\n";
    return b;
}

}  // namespace

class TstMIDImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void form();
    void abbruchVorOk();
    void menuEntry();
    void volleListe_data();
    void volleListe();
    void returnMarkiertNicht();
    void leereDatei();
    void falschesFormat();
    void nurKopf();
    void ohneMitgliedsnummer_data();
    void ohneMitgliedsnummer();
    void fortschritt_data();
    void fortschritt();
    void gesperrtWaehrendDesLaufs();
    void commitFehler();
    void lesefehler_data();
    void lesefehler();
    void lesefehlerImKopf();
    void nurNummerUndName();
    void alleSpalten();
    void zweimalNeu();
    void einfuegenOhneZeile();
    void demoVerein();

private:
    // Imports `bytes` as a list file with the creation date 31 March 2024
    // and answers the boxes as `answerer` was told. The test's own cursor
    // must show in every box and stay when the run is over.
    void importiere(Form& f, const QByteArray& bytes, ModalAnswerer& answerer);
    bool zwimidDa();

    TestDb* db = nullptr;
};

void TstMIDImport::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    QVERIFY(db->exec(fixture));
    db->setParam("General/Gliederung", "KV HAFEN");
}

void TstMIDImport::cleanup()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    delete db;
    db = nullptr;
}

bool TstMIDImport::zwimidDa()
{
    return db->count("SELECT name FROM sqlite_temp_master WHERE name='zwimid'") > 0;
}

void TstMIDImport::importiere(Form& f, const QByteArray& bytes, ModalAnswerer& answerer)
{
    const QString path = db->filePath("liste.csv");
    QVERIFY(schreibeDatei(path, bytes));
    f.datei()->setText(path);
    f.trenner()->setText(";");
    f.datum()->setDate(erstellt);
    f.dialog.show();
    QApplication::setOverrideCursor(Qt::CrossCursor);
    f.ok()->click();
    VERIFY_ANSWERED(answerer);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
    QVERIFY(!QApplication::overrideCursor());
    for (Qt::CursorShape c : answerer.cursors())
        QCOMPARE(c, Qt::CrossCursor);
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
    QCOMPARE(f.status()->minimumSize(), QSize(100, 25));
    QCOMPARE(f.status()->maximumSize(), QSize(100, 25));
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
                        "1 Sätze gelesen\n1 Sätze aktualisiert\n3 Sätze nicht mehr vorhanden\n"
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

void TstMIDImport::ohneMitgliedsnummer_data()
{
    QTest::addColumn<QByteArray>("liste");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("meldung");
    // The member number stands last, so a line may end before it.
    const QByteArray ohne = "\n"
                            "Zwölf;Weg;12a\n"
                            "Leer;Weg;\n"
                            "Minus;Weg;-3\n"
                            "Null;Weg;0\n"
                            "Kurz;Weg\n";
    QTest::newRow("among members") << QByteArray("Nachname;Strasse;Mitgliedsnr\nFünf;Weg 5;5\n") + ohne
                                          + "Sechs;Weg 6;6\n"
                                   << "Import abgeschlossen"
                                   << "2 Sätze gelesen\n2 Sätze neu\n6 Sätze ohne Mitgliedsnummer übersprungen\n"
                                      "4 Sätze nicht mehr vorhanden\n"
                                      "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?";
    QTest::newRow("nothing else") << QByteArray("Nachname;Strasse;Mitgliedsnr\n") + ohne << "Fehler bei Import"
                                  << "Keine Daten gefunden";
}

void TstMIDImport::ohneMitgliedsnummer()
{
    QFETCH(QByteArray, liste);
    QFETCH(QString, caption);
    QFETCH(QString, meldung);
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox(caption, meldung, caption == "Fehler bei Import" ? QMessageBox::Ok : QMessageBox::No);
    importiere(f, liste, answerer);
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid<=0"), 0);
    QCOMPARE(db->count("SELECT * FROM adresse WHERE key NOT IN ('00000005','00000006','00000007','00000014')"), 0);
    QCOMPARE(db->count("SELECT * FROM bankverbindung WHERE key<>'00000007'"), 0);
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
}

void TstMIDImport::fortschritt_data()
{
    QTest::addColumn<QByteArray>("liste");
    QTest::addColumn<QStringList>("anzeigen");
    QTest::newRow("5 records") << mitglieder(101, 105) << QStringList{};
    QByteArray zwoelf = mitglieder(101, 112);
    zwoelf.replace("\n106;", "\n00012;");
    QTest::newRow("12 records, the 6th with leading zeros") << zwoelf << QStringList{"12", "112"};
}

void TstMIDImport::fortschritt()
{
    QFETCH(QByteArray, liste);
    QFETCH(QStringList, anzeigen);
    Form f;
    // A timer fires only while events are processed: once per pass.
    QStringList gesehen;
    QTimer beobachter;
    beobachter.setInterval(0);
    connect(&beobachter, &QTimer::timeout, [&] {
        if (!f.status()->text().isEmpty())
            gesehen << f.status()->text();
    });
    beobachter.start();
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        QCOMPARE(f.status()->text(), QString());
        box->button(QMessageBox::No)->click();
    });
    importiere(f, liste, answerer);
    QCOMPARE(gesehen, anzeigen);
    QCOMPARE(f.status()->text(), QString());
}

void TstMIDImport::gesperrtWaehrendDesLaufs()
{
    Form f;
    QList<bool> freigegeben;
    bool sichtbar = false;
    int versuche = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : f.eingaben())
            freigegeben << w->isEnabled();
        QTest::keyClick(&f.dialog, Qt::Key_Escape);
        f.dialog.close();
        QTest::mouseClick(f.ok(), Qt::LeftButton);
        QTest::mouseClick(f.abbruch(), Qt::LeftButton);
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
    QCOMPARE(freigegeben, QList<bool>(7, false));
    QVERIFY(sichtbar);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid BETWEEN 101 AND 112"), 12);
}

void TstMIDImport::commitFehler()
{
    // The third member's address breaks a deferred rule, so its commit is
    // refused.
    QVERIFY(db->exec("PRAGMA foreign_keys=ON"));
    QVERIFY(db->exec("CREATE TABLE nirgends (n INTEGER PRIMARY KEY);\n"
                     "CREATE TABLE sperre (n INTEGER REFERENCES nirgends(n) DEFERRABLE INITIALLY DEFERRED);\n"
                     "CREATE TRIGGER nein AFTER INSERT ON adresse WHEN NEW.key='00000103' "
                     "BEGIN INSERT INTO sperre VALUES (1); END"));
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import", "Fehler beim Speichern der Daten");
    importiere(f, mitglieder(101, 105), answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!zwimidDa());
    QCOMPARE(db->rows("SELECT mid FROM mitglied WHERE mid>100 AND mid<1000000 ORDER BY mid"), QString("101\n102"));
    QCOMPARE(db->rows("SELECT key FROM adresse WHERE key>'00000100' ORDER BY key"), QString("00000101\n00000102"));
    QCOMPARE(db->count("SELECT * FROM sperre"), 0);
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
    // The connection is out of the transaction: the next write stands alone.
    QVERIFY(db->exec("INSERT INTO parameter (key,wert) VALUES ('x','y')"));
    db->reopen();
    QCOMPARE(db->value("SELECT wert FROM parameter WHERE key='x'").toString(), QString("y"));
}

void TstMIDImport::lesefehler_data()
{
    QTest::addColumn<qint64>("ab");
    QTest::addColumn<QString>("gespeichert");
    const QByteArray liste = mitglieder(101, 110);
    const qint64 dritte = liste.indexOf("\n103;") + 1;
    QTest::newRow("within a line") << dritte + 5 << "101\n102";
    QTest::newRow("at a line start") << dritte << "101\n102";
    QTest::newRow("in the first record") << qint64(liste.indexOf('\n') + 2) << "";
}

void TstMIDImport::lesefehler()
{
    QFETCH(qint64, ab);
    QFETCH(QString, gespeichert);
    const QString path = db->filePath("liste.csv");
    QVERIFY(schreibeDatei(path, mitglieder(101, 110)));
    Lesefehler fehler(path, ab);
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import", "Fehler beim Lesen der Datei");
    importiere(f, mitglieder(101, 110), answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!zwimidDa());
    QCOMPARE(db->rows("SELECT mid FROM mitglied WHERE mid>100 AND mid<1000000 ORDER BY mid"), gespeichert);
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
}

void TstMIDImport::lesefehlerImKopf()
{
    const QString path = db->filePath("liste.csv");
    QVERIFY(schreibeDatei(path, mitglieder(101, 110)));
    Lesefehler fehler(path, 4);
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import", "Fehler beim Lesen der Datei");
    importiere(f, mitglieder(101, 110), answerer);
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!zwimidDa());
    for (QWidget* w : f.eingaben())
        QVERIFY(w->isEnabled());
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid>100 AND mid<1000000"), 0);
}

void TstMIDImport::nurNummerUndName()
{
    const QString bank7 = db->rows("SELECT * FROM bankverbindung");
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen",
                        "3 Sätze gelesen\n3 Sätze aktualisiert\n2 Sätze nicht mehr vorhanden\n"
                        "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?",
                        QMessageBox::No);
    importiere(f, "Mitgliedsnr;Nachname\n7;O'Neu\n13;Zurück\n14;\n", answerer);
    // Only the units and the exit date change.
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid=7"),
             QString("7|70|KV HAFEN||M|deutsch|040 1|1960-01-01|L|6000|2000-01-01|2200-01-01|2023-12-31|X|"
                     "2023-01-15"));
    // Listed again: not left any more; the fee stays.
    QCOMPARE(db->rows("SELECT austritt,zahlart,beitrag FROM mitglied WHERE mid=13"),
             QString("2200-01-01|V|2400"));
    QCOMPARE(db->rows("SELECT suchname,name1,name2,strasse,plz,ort,land,mail FROM adresse WHERE key='00000007'"),
             QString("ONEUIURGEN|O`Neu|Jürgen|Hafenstraße 1|20095|Hamburg|D|j@example.org"));
    QCOMPARE(db->rows("SELECT * FROM bankverbindung"), bank7);
    // An empty surname and nothing else: no address left.
    QCOMPARE(db->count("SELECT * FROM adresse WHERE key='00000014'"), 0);
    QCOMPARE(db->rows("SELECT suchname,name1 FROM adresse WHERE key='00000013'"), QString("ZURUCK|Zurück"));
}

void TstMIDImport::alleSpalten()
{
    const QString strasse = QString("Lange Straße ").repeated(6);
    const QByteArray liste =
        QString("Interne Kontakt-ID;Mitgliedsnr;Vorname;Nachname;Geburtsdatum;Gender;Strasse;PLZ;Stadt;Land;"
                "Staatsbuergerschaft;Telefon;E-Mail;Einzugsermaechtigung;Kontoinhaber;Kontonummer;Bankleitzahl;"
                "Kreditinstitut;Gesamtbeitrag;Eintrittsdatum;Austrittsdatum\n"
                "7001;7;Jürgen;Alt;02.01.1961;m;" + strasse + ";20095;Hamburg;D;deutsch;;;nein;;;;;12;"
                "01.02.2001;31.12.2025\n"
                "7002;14;Nina;Nur;;w;Weg 1;20095;Hamburg;D;;;;ja;Nina Nur;1234567890123;1234567890;Bank;12;;\n")
            .toUtf8();
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen",
                        "2 Sätze gelesen\n2 Sätze aktualisiert\n2 Sätze nicht mehr vorhanden\n"
                        "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?",
                        QMessageBox::No);
    importiere(f, liste, answerer);
    // Every column the list names, the empty telephone included; never
    // the payment fields.
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid=7"),
             QString("7|7001|KV HAFEN||M|deutsch||1961-01-02|L|6000|2001-02-01|2025-12-31|2023-12-31|X|2023-01-15"));
    QCOMPARE(db->rows("SELECT intnr,sex,gebdat,zahlart,beitrag,eintritt,austritt FROM mitglied WHERE mid=14"),
             QString("7002|W|1900-01-01| |0|1900-01-01|2200-01-01"));
    // Cut to the field lengths; an empty e-mail replaces the stored one.
    QCOMPARE(db->rows("SELECT strasse,mail FROM adresse WHERE key='00000007'"),
             QString(strasse.left(60).simplified() + "|"));
    QCOMPARE(db->rows("SELECT inhaber,nummer,blz,bank,bic,iban FROM bankverbindung WHERE key='00000014'"),
             QString("Nina Nur|123456789012|12345678|Bank||"));
    // Everything of the connection empty: no connection left.
    QCOMPARE(db->count("SELECT * FROM bankverbindung WHERE key='00000007'"), 0);
}

void TstMIDImport::zweimalNeu()
{
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen",
                        "2 Sätze gelesen\n1 Sätze neu\n1 Sätze aktualisiert\n4 Sätze nicht mehr vorhanden\n"
                        "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?",
                        QMessageBox::No);
    importiere(f, "Mitgliedsnr;Nachname;Telefon\n30;Erst;111\n30;Zweit;222\n", answerer);
    QCOMPARE(db->rows("SELECT tel,zahlstatus FROM mitglied WHERE mid=30"), QString("222|N"));
    QCOMPARE(db->rows("SELECT name1 FROM adresse WHERE key='00000030'"), QString("Zweit"));
}

void TstMIDImport::einfuegenOhneZeile()
{
    QVERIFY(db->exec("CREATE TRIGGER nein BEFORE INSERT ON mitglied WHEN NEW.mid=31 BEGIN SELECT RAISE(IGNORE); END"));
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen", "6 Sätze gelesen\n1 Sätze neu\n4 Sätze aktualisiert");
    importiere(f,
               "Mitgliedsnr;Nachname\n31;Ignoriert\n32;Neu\n7;Alt\n8;Acht\n12;Zwölf\n14;Nur\n", answerer);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid=31"), 0);
    QCOMPARE(db->rows("SELECT name1 FROM adresse WHERE key='00000031'"), QString("Ignoriert"));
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
        QVERIFY(box->text().startsWith("3 Sätze gelesen\n1 Sätze neu\n2 Sätze aktualisiert\n"));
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

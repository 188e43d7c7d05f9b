// The member import as the treasurer runs it: a real list file, the dialog,
// its boxes, and what the database holds afterwards.

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "app/vemomain.h"
#include "core/util.h"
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

// Expects the report of a run that offers the missing members for marking
// as left, with these lines before the question, and answers No.
void erwarteFrage(ModalAnswerer& answerer, const QString& zeilen)
{
    answerer.messageBox("Import abgeschlossen",
                        zeilen + "\nNicht mehr vorhandene Mitglieder als ausgetreten markieren?", QMessageBox::No);
}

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
    void kurzeZeilen();
    void abgeschnitten_data();
    void abgeschnitten();
    void zeilenumbruchImFeld();
    void werteDerListe();
    void bankverbindung_data();
    void bankverbindung();
    void gesperrt_data();
    void gesperrt();
    void einheitenNichtLesbar();
    void speicherFehler_data();
    void speicherFehler();
    void volleFestplatte();
    void markierenFehler_data();
    void markierenFehler();
    void demoVerein();

private:
    // Imports `bytes` as a list file with the separator ";" and the
    // creation date 31 March 2024 and answers the boxes as `answerer` was
    // told. The test's own cursor must show in every box and stay when the
    // run is over.
    void importiere(Form& f, const QByteArray& bytes, ModalAnswerer& answerer);
    // The same with a list that Python's csv module wrote from `zeilen`
    // (separator ",").
    void importiere(Form& f, const QList<QStringList>& zeilen, ModalAnswerer& answerer);
    void starte(Form& f, const QString& trenner, ModalAnswerer& answerer);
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
    QVERIFY(schreibeDatei(db->filePath("liste.csv"), bytes));
    starte(f, ";", answerer);
}

void TstMIDImport::importiere(Form& f, const QList<QStringList>& zeilen, ModalAnswerer& answerer)
{
    QVERIFY(schreibeCsvPython(db->filePath("liste.csv"), zeilen));
    starte(f, ",", answerer);
}

void TstMIDImport::starte(Form& f, const QString& trenner, ModalAnswerer& answerer)
{
    f.datei()->setText(db->filePath("liste.csv"));
    f.trenner()->setText(trenner);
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
    // The member number stands last, so a line may end before it. "12a"
    // is member 12 garbled: he must not be offered as having left.
    const QByteArray ohne = "\n"
                            "Zwölf;Weg;12a\n"
                            "Leer;Weg;\n"
                            "Minus;Weg;-3\n"
                            "Null;Weg;0\n"
                            "Kurz;Weg\n"
                            "Vorläufig;Weg;1000001\n"
                            "Grenze;Weg;1000000\n";
    QTest::newRow("among members") << QByteArray("Nachname;Strasse;Mitgliedsnr\nFünf;Weg 5;5\n") + ohne
                                          + "Sechs;Weg 6;6\n"
                                   << "Import abgeschlossen"
                                   << "2 Sätze gelesen\n2 Sätze neu\n"
                                      "8 Sätze ohne gültige Mitgliedsnummer übersprungen\n"
                                      "4 Sätze nicht mehr vorhanden\n"
                                      "Wegen übersprungener Sätze wird niemand als ausgetreten markiert";
    QTest::newRow("nothing else") << QByteArray("Nachname;Strasse;Mitgliedsnr\n") + ohne << "Fehler bei Import"
                                  << "Keine Daten gefunden";
}

void TstMIDImport::ohneMitgliedsnummer()
{
    QFETCH(QByteArray, liste);
    QFETCH(QString, caption);
    QFETCH(QString, meldung);
    const QString vorlaeufig = db->rows("SELECT * FROM mitglied WHERE mid>=1000000");
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox(caption, meldung);
    importiere(f, liste, answerer);
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid<=0"), 0);
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid>=1000000"), vorlaeufig);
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
    answerer.messageBox("Fehler bei Import", "Fehler beim Speichern der Daten\n2 Sätze vor dem Fehler gespeichert");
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
    const QString bank7 = db->rows("SELECT * FROM bankverbindung WHERE key='00000007'");
    const QByteArray liste =
        QString("Interne Kontakt-ID;Mitgliedsnr;Vorname;Nachname;Geburtsdatum;Gender;Strasse;PLZ;Stadt;Land;"
                "Staatsbuergerschaft;Telefon;E-Mail;Einzugsermaechtigung;Kontoinhaber;Kontonummer;Bankleitzahl;"
                "Kreditinstitut;Gesamtbeitrag;Eintrittsdatum;Austrittsdatum\n"
                "7001;7;Jürgen;Alt;02.01.1961;m;" + strasse + ";20095;Hamburg;D;deutsch;;;nein;;;;;12;"
                "01.02.2001;31.12.2025\n"
                "7002;14;Nina;Nur;;w;Weg 1;20095;Hamburg;D;;;;ja;Nina Nur;123456789012;12345678;Bank;12;;\n")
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
    // No account number and no bank code: the stored connection stays.
    QCOMPARE(db->rows("SELECT * FROM bankverbindung WHERE key='00000007'"), bank7);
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

void TstMIDImport::kurzeZeilen()
{
    // The exporter leaves out the empty fields at the end of a line: they
    // are empty fields, so the exit date is "not left".
    Form f;
    ModalAnswerer answerer;
    erwarteFrage(answerer, "2 Sätze gelesen\n1 Sätze neu\n1 Sätze aktualisiert\n3 Sätze nicht mehr vorhanden");
    importiere(f,
               QList<QStringList>{{"Mitgliedsnr", "Nachname", "Vorname", "Eintrittsdatum", "Austrittsdatum",
                                   "Gesamtbeitrag"},
                                  {"40", "Kurz"},
                                  {"7", "Alt", "Jürgen"}},
               answerer);
    QCOMPARE(db->rows("SELECT eintritt,austritt,bezahlt,beitrag FROM mitglied WHERE mid=40"),
             QString("1900-01-01|2200-01-01|1900-01-01|0"));
    QCOMPARE(db->rows("SELECT eintritt,austritt,beitrag FROM mitglied WHERE mid=7"),
             QString("1900-01-01|2200-01-01|6000"));
    QCOMPARE(db->rows("SELECT name1,name2,strasse FROM adresse WHERE key='00000040'"), QString("Kurz||"));
}

void TstMIDImport::abgeschnitten_data()
{
    QTest::addColumn<QByteArray>("letzte");
    QTest::addColumn<bool>("fehler");
    QTest::newRow("cut within the surname") << QByteArray("7;Schm") << true;
    QTest::newRow("cut after a separator") << QByteArray("7;Schmidt;Weg 9;") << true;
    QTest::newRow("cut within a quoted street") << QByteArray("7;Schmidt;\"Weg 9") << true;
    QTest::newRow("cut within a quoted line break") << QByteArray("7;Schmidt;\"Weg 9\nHinterhaus") << true;
    QTest::newRow("whole, without line end") << QByteArray("7;Schmidt;Weg 9;20095;Hamburg") << false;
}

void TstMIDImport::abgeschnitten()
{
    // A copy that stopped within its last line: half a member is not
    // stored, and nobody after him is offered as having left.
    QFETCH(QByteArray, letzte);
    QFETCH(bool, fehler);
    const QString adresse7 = db->rows("SELECT * FROM adresse WHERE key='00000007'");
    Form f;
    ModalAnswerer answerer;
    if (fehler)
        answerer.messageBox("Fehler bei Import", "Fehler beim Lesen der Datei");
    else
        erwarteFrage(answerer, "2 Sätze gelesen\n1 Sätze neu\n1 Sätze aktualisiert\n3 Sätze nicht mehr vorhanden");
    importiere(f, "Mitgliedsnr;Nachname;Strasse;PLZ;Stadt\n101;Eins;Weg 1;20095;Hamburg\n" + letzte, answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!zwimidDa());
    QCOMPARE(db->rows("SELECT name1,strasse FROM adresse WHERE key='00000101'"), QString("Eins|Weg 1"));
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
    if (fehler)
        QCOMPARE(db->rows("SELECT * FROM adresse WHERE key='00000007'"), adresse7);
    else
        QCOMPARE(db->rows("SELECT name1,strasse,plz,ort FROM adresse WHERE key='00000007'"),
                 QString("Schmidt|Weg 9|20095|Hamburg"));
}

void TstMIDImport::zeilenumbruchImFeld()
{
    // Remarks with line breaks, quoted as every CSV writer does: each is one
    // field, not the start of another member.
    const QString adresse7 = db->rows("SELECT * FROM adresse WHERE key='00000007'");
    Form f;
    ModalAnswerer answerer;
    erwarteFrage(answerer, "2 Sätze gelesen\n2 Sätze neu\n4 Sätze nicht mehr vorhanden");
    importiere(f,
               QList<QStringList>{{"Mitgliedsnr", "Nachname", "Bemerkung", "Strasse", "PLZ"},
                                  {"20", "Neu", "zahlt bar,\n7,Auszug", "Weg 1", "12345"},
                                  {"21", "Zweit", "Notiz\r\n60,neu\n", "Weg 2", "23456"}},
               answerer);
    QCOMPARE(db->rows("SELECT key,name1,strasse,plz FROM adresse WHERE key IN ('00000020','00000021') ORDER BY key"),
             QString("00000020|Neu|Weg 1|12345\n00000021|Zweit|Weg 2|23456"));
    QCOMPARE(db->rows("SELECT * FROM adresse WHERE key='00000007'"), adresse7);
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid=60"), 0);
}

void TstMIDImport::werteDerListe()
{
    // English gender values, German thousands and fees beyond the amount
    // fields: stored members keep their fee, new ones get none.
    QVERIFY(db->exec("UPDATE mitglied SET sex='W' WHERE mid=14"));
    Form f;
    ModalAnswerer answerer;
    erwarteFrage(answerer, "4 Sätze gelesen\n2 Sätze neu\n2 Sätze aktualisiert\n"
                        "2 Beiträge über 99.999.999,99 EUR nicht übernommen\n2 Sätze nicht mehr vorhanden");
    importiere(f,
               QList<QStringList>{{"Mitglieds-Nr", "First name", "Last name", "Gender", "Gesamtbeitrag"},
                                  {"7", "Jürgen", "Alt", "male", "8000000000000000"},
                                  {"14", "Nina", "Nur", "female", "12"},
                                  {"20", "Grete", "Weiß", "Female", "1.500"},
                                  {"21", "Otto", "Groß", "male", "8000000000000000"}},
               answerer);
    QCOMPARE(db->rows("SELECT mid,sex,beitrag FROM mitglied WHERE mid IN (7,14,20,21) ORDER BY mid"),
             QString("7|M|6000\n14|W|0\n20|W|150000\n21|M|0"));
}

void TstMIDImport::bankverbindung_data()
{
    QTest::addColumn<QString>("konto");  // holder;account number;bank code
    QTest::addColumn<QString>("bank7");
    QTest::addColumn<QString>("bank30");
    QTest::addColumn<QString>("zahlart30");
    QTest::addColumn<int>("zuLang");
    const QString gespeichert = "Jürgen Alt|111|20010020|Postbank|PBNKDEFFXXX|DE02200100200000000111";
    QTest::newRow("same account") << "Jürgen Alt;111;20010020" << gespeichert << "Jürgen Alt|111|20010020|||"
                                  << "L" << 0;
    QTest::newRow("same account, other holder")
        << "Erika Alt;111;20010020" << "Erika Alt|111|20010020|Postbank|PBNKDEFFXXX|DE02200100200000000111"
        << "Erika Alt|111|20010020|||" << "L" << 0;
    QTest::newRow("other account") << "Jürgen Alt;222;20010020" << "Jürgen Alt|222|20010020|||"
                                   << "Jürgen Alt|222|20010020|||" << "L" << 0;
    QTest::newRow("other bank code") << "Jürgen Alt;111;10010010" << "Jürgen Alt|111|10010010|||"
                                     << "Jürgen Alt|111|10010010|||" << "L" << 0;
    QTest::newRow("no account") << ";;" << gespeichert << "" << "V" << 0;
    QTest::newRow("holder only") << "Erika Alt;;" << gespeichert << "" << "V" << 0;
    QTest::newRow("at the block's lengths")
        << "Jürgen Alt;123456789012;12345678" << "Jürgen Alt|123456789012|12345678|||"
        << "Jürgen Alt|123456789012|12345678|||" << "L" << 0;
    QTest::newRow("account number too long") << "Jürgen Alt;1234567890123;20010020" << gespeichert << "" << "V" << 2;
    QTest::newRow("bank code too long") << "Jürgen Alt;222;200100200" << gespeichert << "" << "V" << 2;
}

void TstMIDImport::bankverbindung()
{
    QFETCH(QString, konto);
    QFETCH(QString, bank7);
    QFETCH(QString, bank30);
    QFETCH(QString, zahlart30);
    QFETCH(int, zuLang);
    Form f;
    ModalAnswerer answerer;
    erwarteFrage(answerer, "2 Sätze gelesen\n1 Sätze neu\n1 Sätze aktualisiert\n"
                               + (zuLang ? QString::number(zuLang)
                                               + " Bankverbindungen mit zu langer Kontonummer oder Bankleitzahl "
                                                 "nicht übernommen\n"
                                         : QString())
                               + "3 Sätze nicht mehr vorhanden");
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
    // Another program holds the file past the wait while the member's
    // stored rows are read, and lets go before they would be written.
    QTest::newRow("read, then free") << "EXCLUSIVE" << 1;
    // Another program reads on and holds the write lock to the end.
    QTest::newRow("write lock held") << "IMMEDIATE" << 0;
}

void TstMIDImport::gesperrt()
{
    // The 6th member of the list, 7, is the first one stored after events
    // were served: the lock is taken then.
    QFETCH(QString, art);
    QFETCH(int, freiNach);
    const QString vorher = db->rows("SELECT * FROM adresse WHERE key='00000007' UNION ALL "
                                    "SELECT * FROM bankverbindung WHERE key='00000007'");
    const QString mitglied7 = db->rows("SELECT * FROM mitglied WHERE mid=7");
    std::unique_ptr<DbSperre> sperre;
    QTimer::singleShot(0, [&] {
        sperre = std::make_unique<DbSperre>(*db, art);
        QVERIFY(sperre->isValid());
        sperre->releaseAfter(freiNach);
    });
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import", "Fehler beim Speichern der Daten\n5 Sätze vor dem Fehler gespeichert");
    importiere(f, mitglieder(101, 105) + "7;Neu\n106;Name 106\n", answerer);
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
        QTest::addRow("%s", s.name) << faelle.at(0) << s.zweiter;
        QTest::addRow("rollback, %s", s.name) << faelle.at(1) << s.zweiter;
        QTest::addRow("disk full, %s", s.name) << faelle.at(2) << s.zweiter;
    }
    // An insert that adds no row has failed as well.
    QTest::newRow("member insert ignored")
        << "CREATE TRIGGER nein BEFORE INSERT ON mitglied WHEN NEW.mid=150 BEGIN SELECT RAISE(IGNORE); END" << neu;
}

void TstMIDImport::speicherFehler()
{
    // The database refuses a statement of the second member's record: that
    // record is not stored at all, nothing after it either, and the box
    // says how many members were stored before.
    QFETCH(QString, fall);
    QFETCH(QString, zweiter);
    const QString vorher = db->snapshot();
    if (fall.startsWith("CREATE"))
        QVERIFY(db->exec(fall));
    else
        db->fail(fall);
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import", "Fehler beim Speichern der Daten\n1 Sätze vor dem Fehler gespeichert");
    importiere(f,
               ("Mitgliedsnr;Nachname;Strasse;Kontonummer;Bankleitzahl\n101;Eins;Weg 1;111;10010010\n" + zweiter
                + "\n102;Zwei;Weg 2;;\n")
                   .toUtf8(),
               answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!zwimidDa());
    QCOMPARE(db->rows("SELECT name1,strasse FROM adresse WHERE key='00000101'"), QString("Eins|Weg 1"));
    QCOMPARE(db->rows("SELECT nummer,blz FROM bankverbindung WHERE key='00000101'"), QString("111|10010010"));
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
        QCOMPARE(zeilen.size(), 2);
        QCOMPARE(zeilen.at(0), QString("Fehler beim Speichern der Daten"));
        QVERIFY(zeilen.at(1).endsWith(" Sätze vor dem Fehler gespeichert"));
        gespeichert = zeilen.at(1).section(' ', 0, 0).toInt();
        box->button(QMessageBox::Ok)->click();
    });
    importiere(f, liste, answerer);
    db->diskFree();
    QVERIFY(gespeichert >= 0 && gespeichert < 400);
    const QString bereich = QString(" BETWEEN '%1' AND '%2'").arg(MIDSchluessel(1000), MIDSchluessel(1399));
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid BETWEEN 1000 AND 1399"), gespeichert);
    QCOMPARE(db->count("SELECT * FROM adresse WHERE key" + bereich), gespeichert);
    QCOMPARE(db->count("SELECT * FROM bankverbindung WHERE key" + bereich), gespeichert);
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
    QVERIFY(!zwimidDa());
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
                        "1 Sätze gelesen\n1 Sätze aktualisiert\n3 Sätze nicht mehr vorhanden\n"
                        "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?",
                        QMessageBox::Yes);
    answerer.messageBox("Fehler bei Import", "Fehler beim Speichern der Daten\nKein Mitglied als ausgetreten markiert");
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

// "DTAUS Datei generieren" as the treasurer works it: prepare, print the
// lists, write the file, close the debits. Files are checked with the
// independent reader of tests/fees/dtausleser.h, lists as printed to PDF.

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

#include <functional>
#include <memory>

#include "app/vemomain.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "fees/zahldtaus.h"
#include "fees/zahlerst.h"
#include "tests/fees/dtausleser.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"
#include "widgets/druckwahl.h"

namespace {

const QString titel = "Zahlungen Dtaus-Datei";
const QString druckFehler = "Fehler beim Drucken, der Druck wurde abgebrochen.";

// The dialog's fields and buttons.
struct Maske {
    explicit Maske(ZahlungDtaus& d)
        : d(d)
        , name(findeWidget<QLineEdit>(&d, "name"))
        , konto(findeWidget<QLineEdit>(&d, "konto"))
        , blz(findeWidget<QLineEdit>(&d, "blz"))
        , datei(findeWidget<QLineEdit>(&d, "datei"))
        , neu(findeWidget<QCheckBox>(&d))
        , datum(d.findChild<QDateEdit*>())
    {
    }
    QPushButton* b(const QString& text) const { return knopf(&d, text); }
    // The enabled state of the steps' buttons: prepare, content list, error
    // list, file, Ok.
    QString schritte() const
    {
        QString s;
        for (const char* t : {"&Vorbereiten", "&Inhaltsliste", "&Fehlerliste", "&Datei erstellen", "&Ok"})
            s += b(t) && b(t)->isEnabled() ? '1' : '0';
        return s;
    }
    QString zahl(int zeile) const
    {
        auto* l = imRaster<QLabel>(d.layout(), zeile, 3);
        return l ? l->text() : "<none>";
    }

    // Clicks the step's button and answers the box that reports it done
    // (shown with the normal cursor, whatever the step showed while it ran).
    void schritt(const QString& knopfText, const QString& meldung)
    {
        ModalAnswerer a;
        a.messageBox(titel, meldung);
        b(knopfText)->click();
        VERIFY_ANSWERED(a);
        QCOMPARE(a.cursors(), QList<Qt::CursorShape>{Qt::ArrowCursor});
        QVERIFY(keinWarteCursor());
    }
    void vorbereiten() { schritt("&Vorbereiten", "Datei ist vorbereitet"); }
    void inhalt() { schritt("&Inhaltsliste", "Inhaltsliste ist gedruckt"); }
    // Writes the file; the message names where it went.
    void erstellen(const QString& pfad) { schritt("&Datei erstellen", "Datei ist erstellt: " + pfad); }
    // Every step up to the file written, which the message names by its
    // whole path.
    void bisZurDatei(const QString& pfad)
    {
        vorbereiten();
        inhalt();
        erstellen(pfad);
    }
    // Closes the debits on this debit date.
    void abschliessen(const QDate& tag)
    {
        datum->setDate(tag);
        b("&Ok")->click();
    }
    // Leaves the dialog by `wie` with a created file standing and answers
    // the question with `antwort`; the dialog stays open unless it is Ok.
    void verlassen(const std::function<void()>& wie, QMessageBox::StandardButton antwort)
    {
        ModalAnswerer a;
        a.messageBox(titel, "Erstellte Datei verwerfen", antwort);
        wie();
        VERIFY_ANSWERED(a);
        QCOMPARE(d.isVisible(), antwort != QMessageBox::Ok);
    }

    ZahlungDtaus& d;
    QLineEdit* name;
    QLineEdit* konto;
    QLineEdit* blz;
    QLineEdit* datei;
    QCheckBox* neu;
    QDateEdit* datum;
};

void lastschrift(TestDb& db, int mid, const QString& inhaber, const QString& nummer, const QString& blz,
                 long long cent, const QString& done = "N")
{
    const QString key = MitgliedKey(mid);
    db.exec(QString("INSERT INTO adresse (art,key,name1,name2) VALUES ('M','%1','Name%2','Vorname')")
                .arg(key).arg(mid));
    if (blz != "-")
        db.exec(QString("INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank) VALUES "
                        "('M','%1','%2','%3','%4','Bank')").arg(key, inhaber, nummer, blz));
    db.exec(QString("INSERT INTO zahllauf (mid,sperren,art,form,cent,done,bausteinb) VALUES "
                    "(%1,'N','D','M',%2,'%3','')").arg(mid).arg(cent).arg(done));
}

// A run with two good debits and two faulty ones, a letter row, the
// ordering party's settings and a progress string.
void lauf(TestDb& db, const QString& kontoDtaus = "1200")
{
    db.exec("INSERT INTO blzdatei (land,blz,name) VALUES ('D','28050100','Sparkasse Lindenau         '),"
            "('D','28069994','Volksbank Westfeld eG      ')");
    lastschrift(db, 7, "Müller & Söhne GmbH", "1234", "28050100", 3600);
    lastschrift(db, 12, "Anna Albrecht", "5678", "28069994", 4800);
    lastschrift(db, 15, "Eva Ernst", "12345678901", "28050100", 3600);
    lastschrift(db, 9, "", "", "-", 3600);
    db.exec("INSERT INTO zahllauf (mid,sperren,art,form,cent,done) VALUES (20,'N','R','B',3600,'N')");
    db.setParam("Zahlungen/KontoDtaus", kontoDtaus);
    db.setParam("dtaus/name", "Velmarogruppe KV Lindenau");
    db.setParam("dtaus/konto", "3001234567");
    db.setParam("dtaus/blz", "28050100");
    db.setParam("dtaus/datei", db.filePath("lastschrift.dta"));
    db.setParam("Status/Zahlungen", "JNNNNJNNNNNNNNNNJ");
}

// A fresh database holding the run of lauf().
struct LaufDb : TestDb {
    explicit LaufDb(const QString& kontoDtaus = "1200") { lauf(*this, kontoDtaus); }
};

QString status(TestDb& db)
{
    return db.value("SELECT wert FROM parameter WHERE key='Status/Zahlungen'").toString();
}

QString erledigt(TestDb& db)
{
    return db.rows("SELECT mid||done||bausteinb FROM zahllauf ORDER BY mid").replace('\n', ' ');
}

// No debit of the run is done and the progress string is as before.
void pruefeNichtsErledigt(TestDb& db)
{
    QCOMPARE(erledigt(db), QString("7N 9N 12N 15N 20N"));
    QCOMPARE(status(db), QString("JNNNNJNNNNNNNNNNJ"));
}

// The two good debits are done on the debit date `tag` (none when empty)
// and the progress string shows the run's debits closed.
void pruefeErledigt(TestDb& db, const QString& tag)
{
    QCOMPARE(erledigt(db), QString("7J%1 9N 12J%1 15N 20N").arg(tag));
    QCOMPARE(status(db), QString("DNNNNJNNNNNNNNNNJ"));
}

bool tabelleDa()
{
    QSqlQuery q("SELECT name FROM sqlite_temp_master WHERE name='zwidtaus'");
    return q.next();
}

// Prints into a PDF file that cannot be created: the painter cannot begin.
void druckNachNirgendwo(TestDb& db)
{
    DruckerWahlErsetzen([&db](QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(db.filePath("fehlt/liste.pdf"));
        return true;
    });
}

}  // namespace

class TstZahlDtausDialog : public QObject
{
    Q_OBJECT

private slots:
    void menue();
    void ganzerWeg();
    void inhaltsliste();
    void jahrDesLaufs();
    void mehrereSeiten();
    void fehlerliste();
    void alleFehlerhaft();
    void druckAbgebrochenOderFehlerhaft();
    void inhaltslisteVollerDatentraeger();
    void schreibfehler_data();
    void schreibfehler();
    void nichtGeoeffnetOk();
    void neueDateiWahl();
    void vorhandeneDatei_data();
    void vorhandeneDatei();
    void dateiNameWieGewaehlt();
    void dateiImArbeitsverzeichnis_data();
    void dateiImArbeitsverzeichnis();
    void langerEigenerName();
    void eigeneDatenFalsch_data();
    void eigeneDatenFalsch();
    void eigenesKontoBeimVorbereiten_data();
    void eigenesKontoBeimVorbereiten();
    void inhaltslisteBreit();
    void summeBuendig_data();
    void summeBuendig();
    void listenSpalten_data();
    void listenSpalten();
    void ohneLastschriftDatum();
    void datumBis1900();
    void abschlussFehler_data();
    void abschlussFehler();
    void abschlussNachAnderemProgramm();
    void verwerfen();
    void erledigteNeu();
    void einstellungenNichtLesbar();
    void demoVerein();
};

// "&Durchführen" -> "&Dtaus Datei" opens the dialog while the run has
// direct debits.
void TstZahlDtausDialog::menue()
{
    TestDb db;
    db.setParam("General/BeitragAb", "J");
    db.setParam("Status/Zahlungen", "JNNNNNNNNNNNNNNNN");
    VemoMain hauptfenster;
    pruefeMenueOeffnet<ZahlungDtaus>(&hauptfenster, "&Zahlungen", "&Dtaus Datei", "DTAUS Datei generieren");
}

// Prepare, print the content list, write, close: the buttons follow the
// steps, the file holds the good debits, "&Ok" marks exactly those.
void TstZahlDtausDialog::ganzerWeg()
{
    LaufDb db;
    PdfDruck pdf(db.dir());
    {
        ZahlungDtaus d;
        Maske m(d);
        QCOMPARE(m.name->text(), QString("Velmarogruppe KV Lindenau"));
        QCOMPARE(m.schritte(), QString("10000"));
        QVERIFY(m.datum && !m.datum->isEnabled());
        QCOMPARE(m.datum->date(), QDate::currentDate());

        m.vorbereiten();
        QCOMPARE(m.schritte(), QString("01100"));
        QCOMPARE(m.zahl(6), QString("2"));
        QCOMPARE(m.zahl(7), QString("2"));
        QVERIFY(!m.name->isEnabled() && !m.konto->isEnabled() && !m.blz->isEnabled() && !m.neu->isEnabled());
        QVERIFY(m.datei->isEnabled() && m.b("&Wählen")->isEnabled());

        m.inhalt();
        QCOMPARE(m.schritte(), QString("01110"));
        m.erstellen(db.filePath("lastschrift.dta"));
        QCOMPARE(m.schritte(), QString("01111"));
        QVERIFY(m.datum->isEnabled());

        const DtausLeser leser(dateiInhalt(db.filePath("lastschrift.dta")));
        QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
        QCOMPARE(leser.lastschriften().size(), 2);
        QCOMPARE(leser.kopf().name, QString("VELMAROGRUPPE KV LINDENAU"));
        QCOMPARE(leser.ende().kontoSumme, 6912LL);
        QCOMPARE(leser.ende().centSumme, 8400LL);
        QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='dtaus/name'").toString(),
                 QString("VELMAROGRUPPE KV LINDENAU"));

        m.abschliessen(QDate(2027, 1, 15));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    pruefeErledigt(db, "2027-01-15");
    QVERIFY(!tabelleDa());
}

// The purpose names the fee year each debit collects, in the file and in
// the content list, also when the file is written in the next year; a year
// an older copy of the program kept for its whole run is no debit's.
void TstZahlDtausDialog::jahrDesLaufs()
{
    LaufDb db;
    db.exec("UPDATE zahllauf SET jahr=2025 WHERE mid=7;\nUPDATE zahllauf SET jahr=2024 WHERE mid=12");
    db.setParam("Status/ZahlungenJahr", "2020");
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    m.inhalt();
    const QString liste = PdfDruck::text(pdf.lastFile());
    QVERIFY(PdfDruck::folge(liste, {"MITGLIEDSNR.", "7", "JAHRESBEITRAG", "VG", "2025"}));
    QVERIFY(PdfDruck::folge(liste, {"MITGLIEDSNR.", "12", "JAHRESBEITRAG", "VG", "2024"}));
    m.erstellen(db.filePath("lastschrift.dta"));
    const DtausLeser leser(dateiInhalt(db.filePath("lastschrift.dta")));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QStringList zwecke;
    for (const auto& l : leser.lastschriften())
        zwecke << QString("%1 %2").arg(l.mid).arg(l.zweck2);
    QCOMPARE(zwecke, QStringList({"7 JAHRESBEITRAG VG 2025", "12 JAHRESBEITRAG VG 2024"}));
}

// The content list holds the good debits in the file's order with their
// sum and count.
void TstZahlDtausDialog::inhaltsliste()
{
    LaufDb db;
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    m.inhalt();
    QCOMPARE(pdf.files().size(), 1);
    const QString text = PdfDruck::text(pdf.lastFile());
    const int jahr = QDate::currentDate().year();
    QVERIFY2(PdfDruck::folge(text, {"DT", "-", "INHALTSLISTE", "-", "Lastschriften"}), qPrintable(text));
    QVERIFY(PdfDruck::folge(text, {"Erstellt:", UtilAnzeigeDatum(QDate::currentDate()), "Seite:", "1"}));
    QVERIFY(PdfDruck::folge(text, {"Kontonr.", "3001234567", "(VELMAROGRUPPE", "KV", "LINDENAU)"}));
    QVERIFY(PdfDruck::folge(text, {"Lfd.", "Betrag", "EUR", "Kontonummer", "Blz.", "Zahlungspflichtiger",
                                   "Verwendungszweck"}));
    QVERIFY2(PdfDruck::folge(text, {"1", "36,00", "1234", "28050100", "MUELLER", "&", "SOEHNE", "GMBH",
                                    "MITGLIEDSNR.", "7", "JAHRESBEITRAG", "VG", QString::number(jahr),
                                    "2", "48,00", "5678", "28069994", "ANNA", "ALBRECHT"}),
             qPrintable(text));
    QVERIFY(PdfDruck::folge(text, {"Summe:", "84,00"}));
    QVERIFY(PdfDruck::folge(text, {"Anzahl:", "2"}));
    QVERIFY(!text.contains("ERNST"));
}

// A long content list goes on over pages, each with its header; the last
// row stands on the page of the totals.
void TstZahlDtausDialog::mehrereSeiten()
{
    LaufDb db;
    for (int i = 100; i < 250; ++i)
        lastschrift(db, i, QString("Zahler%1 Z").arg(i), QString::number(10000 + i), "28050100", 100);
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    m.inhalt();
    const int seiten = PdfDruck::pages(pdf.lastFile());
    QVERIFY(seiten >= 2);
    QMap<QString, int> seite;
    QMap<int, int> kopf;
    int zeilen = 0;
    for (const PdfDruck::Wort& w : PdfDruck::words(pdf.lastFile())) {
        seite[w.text] = w.page;
        if (w.text == "Seite:")
            ++kopf[w.page];
        if (w.text == "MITGLIEDSNR.")
            ++zeilen;
    }
    QCOMPARE(zeilen, 152);
    for (int p = 1; p <= seiten; ++p)
        QCOMPARE(kopf.value(p), 1);
    // The last row in the file's order: the only debit at the second bank.
    QCOMPARE(seite.value("ALBRECHT"), seite.value("Summe:"));
    QVERIFY(PdfDruck::folge(PdfDruck::text(pdf.lastFile()), {"Anzahl:", "152"}));
}

// The error list names every faulty debit with its text; printing it
// changes no step.
void TstZahlDtausDialog::fehlerliste()
{
    LaufDb db;
    lastschrift(db, 30, "Otto Null", "4711", "28050100", 0);
    lastschrift(db, 31, "Ute Unbekannt", "4711", "99999999", 3600);
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    QCOMPARE(m.zahl(7), QString("4"));
    m.schritt("&Fehlerliste", "Fehlerliste ist gedruckt");
    QCOMPARE(m.schritte(), QString("01100"));
    const QString text = PdfDruck::text(pdf.lastFile());
    QVERIFY2(PdfDruck::folge(text, {"DT", "-", "Fehlerliste"}), qPrintable(text));
    QVERIFY(PdfDruck::folge(text, {"MID", "Fehler"}));
    QVERIFY2(PdfDruck::folge(text, {"9", "Keine", "Bankverbindung", "eingetragen", "15", "Kontonummer", "zu",
                                    "lang", "30", "Betrag", "nicht", "positiv", "31", "Bankleitzahl", "existiert",
                                    "nicht"}),
             qPrintable(text));
}

// With every debit faulty there is no content list and no file.
void TstZahlDtausDialog::alleFehlerhaft()
{
    LaufDb db;
    db.exec("DELETE FROM zahllauf WHERE mid IN (7,12)");
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    QCOMPARE(m.schritte(), QString("00100"));
    QCOMPARE(m.zahl(6), QString("0"));
    QCOMPARE(m.zahl(7), QString("2"));
}

// A content list that was not printed does not open the way to the file:
// cancelled silently, failed with the error box; the same for the error
// list.
void TstZahlDtausDialog::druckAbgebrochenOderFehlerhaft()
{
    LaufDb db;
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    {
        pdf.cancelNext();
        ModalAnswerer a;
        m.b("&Inhaltsliste")->click();
        VERIFY_ANSWERED(a);
        QVERIFY(a.seen().isEmpty());
        QCOMPARE(m.schritte(), QString("01100"));
    }
    druckNachNirgendwo(db);
    for (const char* liste : {"&Inhaltsliste", "&Fehlerliste"}) {
        ModalAnswerer a;
        a.messageBox(titel, druckFehler);
        m.b(liste)->click();
        VERIFY_ANSWERED(a);
        QCOMPARE(a.seen().size(), 1);
        QCOMPARE(m.schritte(), QString("01100"));
    }
    DruckerWahlErsetzen({});
}

// A content list whose PDF file was cut off on a full disk was not
// printed: the file cannot be written before it is.
void TstZahlDtausDialog::inhaltslisteVollerDatentraeger()
{
    LaufDb db;
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    PdfDruck pdf(ablage.pfad());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    QVERIFY(ablage.fuellen(4096));
    ModalAnswerer a;
    a.messageBox(titel, druckFehler);
    m.b("&Inhaltsliste")->click();
    VERIFY_ANSWERED(a);
    QCOMPARE(m.schritte(), QString("01100"));
}

void TstZahlDtausDialog::schreibfehler_data()
{
    QTest::addColumn<bool>("voll");
    // The field names the file relative to the working directory.
    QTest::addColumn<bool>("relativ");
    QTest::newRow("missing directory") << false << false;
    QTest::newRow("missing directory below the working directory") << false << true;
    QTest::newRow("full disk") << true << false;
}

// A file that cannot be written shows the system's reason under its whole
// path and changes nothing: the file written before stays in place and
// remains the created one, and no debit is marked. Only a file that was
// opened has saved its path in the settings.
void TstZahlDtausDialog::schreibfehler()
{
    QFETCH(bool, voll);
    QFETCH(bool, relativ);
    LaufDb db;
    PdfDruck pdf(db.dir());
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    QVERIFY(ablage.fuellen(0));
    Arbeitsverzeichnis wd(db.dir());
    QVERIFY(wd.isValid());
    const QString ziel = voll ? ablage.filePath("lastschrift.dta") : db.filePath("fehlt/lastschrift.dta");
    const QString vorher = db.filePath("lastschrift.dta");
    {
        ZahlungDtaus d;
        Maske m(d);
        m.bisZurDatei(vorher);
        QCOMPARE(m.schritte(), QString("01111"));
        const QByteArray erste = dateiInhalt(vorher);

        m.datei->setText(relativ ? QString("fehlt/lastschrift.dta") : ziel);
        {
            ModalAnswerer a;
            a.messageBox(ziel, voll ? QString("Auf dem Gerät ist kein Speicherplatz mehr verfügbar") : QString("Datei oder Verzeichnis nicht gefunden"));
            m.b("&Datei erstellen")->click();
            VERIFY_ANSWERED(a);
            QCOMPARE(a.seen().size(), 1);
        }
        QCOMPARE(dateiInhalt(vorher), erste);
        QVERIFY(!QFile::exists(ziel));
        QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='dtaus/datei'").toString(), voll ? ziel : vorher);
        QCOMPARE(m.schritte(), QString("01111"));
        QVERIFY(m.datum->isEnabled());

        ModalAnswerer b;
        b.messageBox(titel, "Erstellte Datei verwerfen", QMessageBox::Ok);
        m.b("&Abbrechen")->click();
        VERIFY_ANSWERED(b);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    pruefeNichtsErledigt(db);
    QVERIFY(!tabelleDa());
}

// A file that could not be opened leaves the one written before as the
// file of the run: "&Ok" closes its debits.
void TstZahlDtausDialog::nichtGeoeffnetOk()
{
    LaufDb db;
    PdfDruck pdf(db.dir());
    {
        ZahlungDtaus d;
        Maske m(d);
        m.bisZurDatei(db.filePath("lastschrift.dta"));
        const QString ziel = db.filePath("fehlt/lastschrift.dta");
        m.datei->setText(ziel);
        ModalAnswerer a;
        a.messageBox(ziel, QString("Datei oder Verzeichnis nicht gefunden"));
        m.b("&Datei erstellen")->click();
        VERIFY_ANSWERED(a);
        m.abschliessen(QDate(2027, 1, 15));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    pruefeErledigt(db, "2027-01-15");
}

// A file chosen with "&Wählen" after the preparation is the one written.
void TstZahlDtausDialog::neueDateiWahl()
{
    LaufDb db;
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    m.inhalt();
    const QString neu = db.filePath("neu.dta");
    {
        ModalAnswerer a;
        a.fileDialog(neu);
        m.b("&Wählen")->click();
        VERIFY_ANSWERED(a);
    }
    QCOMPARE(m.datei->text(), neu);
    QCOMPARE(m.schritte(), QString("01110"));
    m.erstellen(neu);
    QVERIFY(!QFile::exists(db.filePath("lastschrift.dta")));
    const DtausLeser leser(dateiInhalt(neu));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(leser.lastschriften().size(), 2);
    QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='dtaus/datei'").toString(), neu);
}

void TstZahlDtausDialog::vorhandeneDatei_data()
{
    QTest::addColumn<int>("antwort");
    QTest::newRow("kept") << int(QMessageBox::Cancel);
    QTest::newRow("replaced") << int(QMessageBox::Ok);
}

// The stored name is last run's file, which went to the bank: it is
// replaced only when the treasurer says so, asked as the CSV exports ask.
// Kept, it stays as it was, nothing counts as written and nothing of the
// file's path is stored; the question comes again with every file written
// there.
void TstZahlDtausDialog::vorhandeneDatei()
{
    QFETCH(int, antwort);
    LaufDb db;
    PdfDruck pdf(db.dir());
    const QString pfad = db.filePath("lastschrift.dta");
    db.setParam("dtaus/datei", db.filePath("dezember.dta"));
    const QByteArray dezember = "0128ALK der Dezember, bei der Bank";
    QVERIFY(schreibeDatei(pfad, dezember));
    ZahlungDtaus d;
    Maske m(d);
    m.datei->setText(pfad);
    m.vorbereiten();
    m.inhalt();
    const QString frage = "Datei " + pfad + " überschreiben?";
    {
        ModalAnswerer a;
        a.messageBox(titel, frage, QMessageBox::StandardButton(antwort));
        if (antwort == QMessageBox::Ok)
            a.messageBox(titel, "Datei ist erstellt: " + pfad);
        m.b("&Datei erstellen")->click();
        VERIFY_ANSWERED(a);
    }
    if (antwort == QMessageBox::Cancel) {
        QCOMPARE(dateiInhalt(pfad), dezember);
        QCOMPARE(m.schritte(), QString("01110"));
        QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='dtaus/datei'").toString(),
                 db.filePath("dezember.dta"));
        return;
    }
    const DtausLeser leser(dateiInhalt(pfad));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(leser.lastschriften().size(), 2);
    QCOMPARE(m.schritte(), QString("01111"));
    // Written again, the file is asked about again.
    ModalAnswerer a;
    a.messageBox(titel, frage, QMessageBox::Cancel);
    m.b("&Datei erstellen")->click();
    VERIFY_ANSWERED(a);
    QCOMPARE(DtausLeser(dateiInhalt(pfad)).lastschriften().size(), 2);
}

// A chosen file whose path holds an apostrophe and two blanks in a row is
// written at that very path, and that path is what is kept for next time.
void TstZahlDtausDialog::dateiNameWieGewaehlt()
{
    LaufDb db;
    PdfDruck pdf(db.dir());
    QVERIFY(QDir(db.dir()).mkdir("O'Brien  Akten"));
    const QString gewaehlt = db.filePath("O'Brien  Akten/Lastschrift  'Mai'.dta");
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    m.inhalt();
    {
        ModalAnswerer a;
        a.fileDialog(gewaehlt);
        m.b("&Wählen")->click();
        VERIFY_ANSWERED(a);
    }
    m.erstellen(gewaehlt);
    const DtausLeser leser(dateiInhalt(gewaehlt));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(leser.lastschriften().size(), 2);
    QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='dtaus/datei'").toString(), gewaehlt);
}

void TstZahlDtausDialog::dateiImArbeitsverzeichnis_data()
{
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("ort");
    QTest::newRow("a name alone, as the demo's") << "DTAUS0.TXT" << "DTAUS0.TXT";
    QTest::newRow("blanks around it") << "  DTAUS0.TXT " << "DTAUS0.TXT";
    QTest::newRow("in a directory below") << "ablage/beitrag.dta" << "ablage/beitrag.dta";
    QTest::newRow("through a directory and back") << "ablage/../beitrag.dta" << "beitrag.dta";
}

// A file named relative to the working directory is written there, and the
// message says where that is, by its whole path; the name is kept as
// typed, for the next file.
void TstZahlDtausDialog::dateiImArbeitsverzeichnis()
{
    QFETCH(QString, feld);
    QFETCH(QString, ort);
    LaufDb db;
    PdfDruck pdf(db.dir());
    QVERIFY(QDir(db.dir()).mkpath("arbeit/ablage"));
    const QString arbeit = db.filePath("arbeit");
    Arbeitsverzeichnis wd(arbeit);
    QVERIFY(wd.isValid());
    db.setParam("dtaus/datei", feld);
    ZahlungDtaus d;
    Maske m(d);
    m.bisZurDatei(arbeit + "/" + ort);
    const DtausLeser leser(dateiInhalt(arbeit + "/" + ort));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(leser.lastschriften().size(), 2);
    QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='dtaus/datei'").toString(), feld.trimmed());
}

// An own name that grows past its 27 characters in the character set is
// written cut to them, and the cut name is what is kept for next time.
void TstZahlDtausDialog::langerEigenerName()
{
    LaufDb db;
    db.setParam("dtaus/name", "Grüne Söhne Bäcker Müllerß");
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.bisZurDatei(db.filePath("lastschrift.dta"));
    const QString gekuerzt = "GRUENE SOEHNE BAECKER MUELL";
    const DtausLeser leser(dateiInhalt(db.filePath("lastschrift.dta")));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(leser.kopf().name, gekuerzt);
    QCOMPARE(leser.lastschriften().value(0).eigenName, gekuerzt);
    QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='dtaus/name'").toString(), gekuerzt);
}

void TstZahlDtausDialog::eigeneDatenFalsch_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("wert");
    QTest::newRow("name of one character") << "dtaus/name" << "X";
    QTest::newRow("account of one digit") << "dtaus/konto" << "3";
    QTest::newRow("bank code of seven digits") << "dtaus/blz" << "2805010";
}

// Own data the file cannot carry: no file, no message, no settings saved.
void TstZahlDtausDialog::eigeneDatenFalsch()
{
    QFETCH(QString, key);
    QFETCH(QString, wert);
    LaufDb db;
    db.setParam(key, wert);
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    m.inhalt();
    ModalAnswerer a;
    m.b("&Datei erstellen")->click();
    VERIFY_ANSWERED(a);
    QVERIFY(a.seen().isEmpty());
    QVERIFY(!QFile::exists(db.filePath("lastschrift.dta")));
    QCOMPARE(m.schritte(), QString("01110"));
    QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='" + key + "'").toString(), wert);
}

void TstZahlDtausDialog::eigenesKontoBeimVorbereiten_data()
{
    QTest::addColumn<QString>("falsch");
    QTest::newRow("eleven digits") << "30012345678";
    QTest::newRow("letters") << "3001AB4567";
    QTest::newRow("letter O for a zero") << "300123456O";
}

// An own account the file cannot carry is refused at the preparation, with
// a message, while the field can still be corrected; corrected, the run
// goes on to a file that carries it.
void TstZahlDtausDialog::eigenesKontoBeimVorbereiten()
{
    QFETCH(QString, falsch);
    LaufDb db;
    db.setParam("dtaus/konto", falsch);
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    {
        ModalAnswerer a;
        a.messageBox(titel, "Das eigene Konto ist ungültig: höchstens zehn Ziffern, "
                            "getrennt allenfalls durch Leerzeichen oder Bindestriche.");
        m.b("&Vorbereiten")->click();
        VERIFY_ANSWERED(a);
    }
    QCOMPARE(m.schritte(), QString("10000"));
    QVERIFY(m.konto->isEnabled());
    QVERIFY(!tabelleDa());

    m.konto->setText("0-3001234567");
    m.bisZurDatei(db.filePath("lastschrift.dta"));
    const DtausLeser leser(dateiInhalt(db.filePath("lastschrift.dta")));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(leser.kopf().konto, QString("3001234567"));
}

// The content list shows the holder as the file carries it, and a blank
// between a label and a total of a million and more.
void TstZahlDtausDialog::inhaltslisteBreit()
{
    LaufDb db;
    lastschrift(db, 30, "Friederike Mustermann-Lüdenscheid", "4711", "28050100", 9999999900LL);
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    m.inhalt();
    const QString text = PdfDruck::text(pdf.lastFile());
    QVERIFY2(PdfDruck::folge(text, {"2", "99.999.999,00", "4711", "28050100", "FRIEDERIKE", "MUSTERMANN-LUEDE",
                                    "MITGLIEDSNR.", "30"}),
             qPrintable(text));
    QVERIFY2(!text.contains("LUEDENSCHEID"), qPrintable(text));
    QVERIFY2(PdfDruck::folge(text, {"Summe:", "100.000.083,00"}), qPrintable(text));
}

void TstZahlDtausDialog::summeBuendig_data()
{
    QTest::addColumn<long long>("cent");  // of a third debit, 0 for none
    QTest::addColumn<QString>("betrag");
    QTest::addColumn<QString>("summe");
    QTest::newRow("a short sum") << 0LL << QString() << "84,00";
    QTest::newRow("a sum of 12 characters") << 100000000LL << "1.000.000,00" << "1.000.084,00";
    QTest::newRow("a sum of 13 characters") << 1000000000LL << "10.000.000,00" << "10.000.084,00";
    QTest::newRow("a sum of 14 characters") << 9999999900LL << "99.999.999,00" << "100.000.083,00";
}

// The content list's sum ends where the amounts above it end, however
// long it is, and stands as a word of its own beside its label.
void TstZahlDtausDialog::summeBuendig()
{
    QFETCH(long long, cent);
    QFETCH(QString, betrag);
    QFETCH(QString, summe);
    LaufDb db;
    if (cent > 0)
        lastschrift(db, 30, "Erika Mustermann", "4711", "28050100", cent);
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    m.inhalt();
    const QStringList fehler = PdfDruck::ueberdeckungen(pdf.lastFile());
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));
    const QList<PdfDruck::Wort> w = PdfDruck::words(pdf.lastFile());
    QStringList betraege{"36,00", "48,00"};
    if (!betrag.isEmpty())
        betraege << betrag;
    const QList<PdfDruck::Wort> s = PdfDruck::woerterWie(w, QRegularExpression::escape(summe));
    QCOMPARE(s.size(), 1);
    QCOMPARE(PdfDruck::woerterWie(w, "Summe:").size(), 1);
    for (const QString& b : betraege) {
        const QList<PdfDruck::Wort> zeile = PdfDruck::woerterWie(w, QRegularExpression::escape(b));
        QCOMPARE(zeile.size(), 1);
        QVERIFY2(qAbs(zeile[0].box.right() - s[0].box.right()) < 0.5,
                 qPrintable(QString("%1 ends at %2, the sum at %3").arg(b).arg(zeile[0].box.right()).arg(s[0].box.right())));
    }
}

void TstZahlDtausDialog::listenSpalten_data()
{
    QTest::addColumn<QString>("liste");
    QTest::addColumn<QString>("meldung");
    // Words each line must show as words of their own.
    QTest::addColumn<QStringList>("allein");

    QTest::newRow("content list") << "&Inhaltsliste" << "Inhaltsliste ist gedruckt"
                                  << QStringList{"99.999.999,99", "1234567890", "28050100", "FRIEDERIKE",
                                                 "MITGLIEDSNR.", "1000001", "(VELMAROGRUPPE", "KREISVERBAND)"};
    QTest::newRow("error list") << "&Fehlerliste" << "Fehlerliste ist gedruckt"
                                << QStringList{"1000002", "Keine", "Bankverbindung"};
}

// The widest values the lists take stay in their columns: the largest
// amount, an account of ten digits, a holder cut to the file's 27
// characters, a provisional member's number, the own name at its longest.
void TstZahlDtausDialog::listenSpalten()
{
    QFETCH(QString, liste);
    QFETCH(QString, meldung);
    QFETCH(QStringList, allein);
    LaufDb db;
    db.setParam("dtaus/name", "Velmarogruppe Kreisverband Lindenau-Nord");
    lastschrift(db, 1000001, "Friederike Mustermann-Lüdenscheid von Hohenstein", "1234567890", "28050100",
                9999999999LL);
    lastschrift(db, 1000002, "", "", "-", 3600);
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.vorbereiten();
    m.schritt(liste, meldung);
    const QStringList fehler = PdfDruck::ueberdeckungen(pdf.lastFile());
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));
    const QList<PdfDruck::Wort> woerter = PdfDruck::words(pdf.lastFile());
    for (const QString& w : allein)
        QVERIFY2(!PdfDruck::woerterWie(woerter, QRegularExpression::escape(w)).isEmpty(),
                 qPrintable(w + "\n" + PdfDruck::text(pdf.lastFile())));
}

// Without a debit account the run has no debit date: no field, and "&Ok"
// marks the debits done without one.
void TstZahlDtausDialog::ohneLastschriftDatum()
{
    LaufDb db("1");
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    QVERIFY(!m.datum);
    m.bisZurDatei(db.filePath("lastschrift.dta"));
    m.b("&Ok")->click();
    pruefeErledigt(db, QString());
}

void TstZahlDtausDialog::datumBis1900()
{
    LaufDb db;
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.bisZurDatei(db.filePath("lastschrift.dta"));
    m.abschliessen(QDate(1900, 12, 31));
    QCOMPARE(erledigt(db), QString("7J 9N 12J 15N 20N"));
}

void TstZahlDtausDialog::abschlussFehler_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<bool>("sperre");
    // At a debit's mark (in the midst of the one UPDATE) and at the progress
    // string.
    for (const char* wo : {"BEFORE UPDATE ON zahllauf WHEN NEW.mid=12", "BEFORE UPDATE ON parameter"}) {
        for (const QString& fall : TestDb::faults(wo))
            QTest::newRow(qPrintable(fall)) << fall << false;
    }
    QTest::newRow("another program holds the write lock") << QString() << true;
}

// Closing the debits is all or nothing: when a mark or the progress string
// cannot be written, the database stays as it was, the message says so and
// the dialog stays open for another try.
void TstZahlDtausDialog::abschlussFehler()
{
    QFETCH(QString, fall);
    QFETCH(bool, sperre);
    LaufDb db;
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.bisZurDatei(db.filePath("lastschrift.dta"));
    if (!fall.isEmpty())
        db.fail(fall);
    const QString vorher = db.snapshot();
    {
        std::unique_ptr<DbSperre> andere;
        if (sperre)
            andere = std::make_unique<DbSperre>(db, "IMMEDIATE");
        ModalAnswerer a;
        a.messageBox(titel, "Fehler beim Speichern: keine Lastschrift wurde als erledigt vermerkt, "
                            "der Abschluss kann wiederholt werden.\n"
                                + TestDb::grund(fall));
        m.b("&Ok")->click();
        VERIFY_ANSWERED(a);
    }
    QCOMPARE(db.snapshot(), vorher);
    db.allowAgain();
    pruefeNichtsErledigt(db);
    QCOMPARE(d.result(), 0);
    QVERIFY(m.b("&Ok")->isEnabled());
    m.abschliessen(QDate(2026, 3, 5));
    pruefeErledigt(db, "2026-03-05");
}

// Another program has carried out the run's debits since this dialog
// prepared them: "&Ok" marks nothing, says that the file must not be handed
// to the bank, and closes the dialog without asking about the file.
void TstZahlDtausDialog::abschlussNachAnderemProgramm()
{
    LaufDb db;
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    d.show();
    m.bisZurDatei(db.filePath("lastschrift.dta"));
    QVERIFY(anderesProgramm(db, "UPDATE zahllauf SET done='J',bausteinb='2027-01-02' WHERE art='D' AND mid IN (7,12);"
                                "UPDATE parameter SET wert='DNNNNJNNNNNNNNNNJ' WHERE key='Status/Zahlungen'"));
    const QString vorher = db.snapshot();
    ModalAnswerer a;
    a.messageBox(titel, "Die Lastschriften der Datei sind nicht mehr offen: ein anderes Programm hat den Zahllauf "
                        "inzwischen geändert, abgeschlossen oder seine Lastschriften schon vermerkt. Es wurde "
                        "nichts vermerkt.\nDie Datei "
                            + db.filePath("lastschrift.dta") + " darf nicht bei der Bank eingereicht werden!");
    m.abschliessen(QDate(2027, 1, 15));
    VERIFY_ANSWERED(a);
    QCOMPARE(a.seen().size(), 1);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.isVisible());
    QCOMPARE(db.snapshot(), vorher);
}

// Once a file exists, leaving asks; Cancel keeps the dialog open, Ok leaves
// the file and marks nothing.
void TstZahlDtausDialog::verwerfen()
{
    LaufDb db;
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    d.show();
    m.bisZurDatei(db.filePath("lastschrift.dta"));
    m.verlassen([&m] { m.b("&Abbrechen")->click(); }, QMessageBox::Cancel);
    m.verlassen([&d] { d.close(); }, QMessageBox::Cancel);
    m.verlassen([&d] { d.close(); }, QMessageBox::Ok);
    QVERIFY(QFile::exists(db.filePath("lastschrift.dta")));
    QCOMPARE(erledigt(db), QString("7N 9N 12N 15N 20N"));
}

// Debits already collected come again only when asked for, after a
// warning.
void TstZahlDtausDialog::erledigteNeu()
{
    LaufDb db;
    db.exec("UPDATE zahllauf SET done='J' WHERE mid=12");
    {
        ZahlungDtaus d;
        Maske m(d);
        m.vorbereiten();
        QCOMPARE(m.zahl(6), QString("1"));
    }
    ZahlungDtaus d;
    Maske m(d);
    const QString warnung = "Achtung: Wenn diese Option aktiviert ist, ist es nicht ausgeschlossen, dass "
                            "Lastschriften doppelt eingezogen werden!";
    for (bool an : {true, false, true}) {
        ModalAnswerer a;
        if (an)
            a.messageBox(titel, warnung);
        m.neu->click();
        VERIFY_ANSWERED(a);
        QCOMPARE(a.seen().size(), an ? 1 : 0);
    }
    m.vorbereiten();
    QCOMPARE(m.zahl(6), QString("2"));
}

// On the demo association a new run collects the direct-debit payers, and
// their file passes the reader.
void TstZahlDtausDialog::demoVerein()
{
    TestDb db;
    QVERIFY(loadSqlFile(db.path(), sourcePath("db/demo.sql")));
    db.reopen();
    ZahlParameter p;
    for (int i = 0; i < 9; ++i)
        p.mail[i] = p.brief[i] = ZahlArten().at(i).art == 'D';
    p.textMail[4] = "1200";
    ZahlErgebnis ergebnis;
    QVERIFY(ZahlLaufErstellen(p, QDate::currentDate(), &ergebnis));
    db.setParam("dtaus/datei", db.filePath("demo.dta"));
    PdfDruck pdf(db.dir());
    ZahlungDtaus d;
    Maske m(d);
    m.bisZurDatei(db.filePath("demo.dta"));
    const DtausLeser leser(dateiInhalt(db.filePath("demo.dta")));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QList<int> mids;
    for (const DtausLeser::Lastschrift& l : leser.lastschriften())
        mids << l.mid;
    QVERIFY2(mids.contains(41) && mids.contains(42), qPrintable(m.zahl(6)));
    m.b("&Ok")->click();
    QCOMPARE(status(db).left(1), QString("D"));
    QCOMPARE(db.count("SELECT mid FROM zahllauf WHERE art='D' AND done='J' AND bausteinb<>''"), mids.size());
}

// Settings that cannot be read (another program holds the database) do
// not open the dialog: it says so and changes nothing.
void TstZahlDtausDialog::einstellungenNichtLesbar()
{
    LaufDb db;
    db.setParam("dtaus/name", "VELMAROGRUPPE");
    const QString vorher = db.snapshot();
    std::unique_ptr<ZahlungDtaus> d;
    {
        DbSperre sperre(db, "EXCLUSIVE");
        QVERIFY(sperre.isValid());
        d = std::make_unique<ZahlungDtaus>();
    }
    ModalAnswerer a;
    a.messageBox(titel, "Die Einstellungen der DTAUS-Datei können nicht gelesen werden (die Datenbank ist "
                        "gesperrt oder nicht lesbar).");
    QCOMPARE(d->exec(), int(QDialog::Rejected));
    VERIFY_ANSWERED(a);
    QCOMPARE(db.snapshot(), vorher);
}

VEMO_TEST_MAIN(TstZahlDtausDialog)
#include "tst_zahldtausdialog.moc"

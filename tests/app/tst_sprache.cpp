// The program on desktops in other languages: its start-up takes German
// (Germany) whatever the desktop says, so letters, receipts, statements,
// mails, the DTAUS list, exports and date fields show amounts and dates as
// a German treasurer writes them, and the amount field reads them back.
// ctest runs this program once per desktop: a bare machine with no locale
// configured (LANG=C, the plain root shell of a fresh system), English,
// Finnish (U+2212 as minus, a no-break space between groups) and Egyptian
// Arabic (digits and marks of its own).

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>

#include "app/sprache.h"
#include "bookkeeping/journexport.h"
#include "bookkeeping/ktodruck.h"
#include "core/adressspeicher.h"
#include "core/utilformat.h"
#include "donations/zuwenddruck.h"
#include "fees/dtausliste.h"
#include "fees/platzhalter.h"
#include "fees/zahlbearb.h"
#include "fees/zahlbrieflauf.h"
#include "fees/zahldtaus.h"
#include "fees/zahllauf.h"
#include "tests/bookkeeping/buchungen.h"
#include "tests/donations/zuwendungen.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/laufdialog.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/felder.h"
#include "widgets/wkonto.h"
#include "widgets/wmitglied.h"

namespace {

// The desktop's locale as the environment names it ("C" when none).
QString desktop()
{
    const QString lang = qEnvironmentVariable("LANG");
    return lang.isEmpty() ? QString("C") : lang;
}

// Whether a text holds a form of a foreign desktop: U+2212 as minus, a
// no-break space between groups, digits of another script or the Arabic
// marks.
bool fremdeForm(const QString& text)
{
    for (const QChar c : text)
        if (c == QChar(0x2212) || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x066B)
            || c == QChar(0x066C) || (c.isDigit() && c.unicode() > 0x7F))
            return true;
    return false;
}

}  // namespace

class TstSprache : public QObject
{
    Q_OBJECT

private slots:
    void deutschAufJedemDesktop();
    void toolkitSpeaksGerman();
    void quittung();
    void brief();
    void mail();
    void kontoauszug();
    void dtausListe();
    void journalExport();
    void dtausDatum();
    void betragsfeld_data();
    void betragsfeld();
    void laufBetrag();
};

// The program runs on the desktop the environment names, yet writes German
// from left to right, and Qt's own buttons speak German.
void TstSprache::deutschAufJedemDesktop()
{
    QCOMPARE(QLocale::system().name(), QLocale(desktop()).name());
    QCOMPARE(VemoLocale(), QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(QLocale(), VemoLocale());
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QLineEdit feld;
    QCOMPARE(feld.locale(), VemoLocale());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString("Abbrechen"));
}

// The toolkit's own buttons and dialogs speak German, as the program's
// own texts do.
void TstSprache::toolkitSpeaksGerman()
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

// A donation receipt: the amount in figures and the dates in German.
void TstSprache::quittung()
{
    TestDb db;
    zuwendEinstellungen(db);
    zuwendAdresse(db, 7, "Anna", "Albrecht");
    const QDate tag(QDate::currentDate().year() - 1, 3, 10);
    zuwendung(db, 7, UtilDbDatum(tag), 1, "G", 123456);
    PdfDruck pdf(db.dir());
    Zuwenddruck d(-1, nullptr);
    ModalAnswerer answerer;
    answerer.messageBox("Zuwendungsbestätigungen", "1 Seiten gedruckt.\nDruck in Stammdaten vermerken?",
                        QMessageBox::No);
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);

    const QString seite = PdfDruck::text(pdf.lastFile());
    QVERIFY2(seite.contains("1.234,56"), qPrintable(seite));
    QVERIFY(seite.contains(tag.toString("dd.MM.yyyy")));
    QVERIFY(seite.contains("Lindenau, den " + QDate::currentDate().toString("dd.MM.yyyy")));
    QVERIFY(!seite.contains("1,234.56"));
    QVERIFY(!fremdeForm(seite));
}

// A letter of a payment run: the amount of its text module in German.
void TstSprache::brief()
{
    TestDb db;
    for (const auto& [key, wert] : QList<QPair<QString, QString>>{{"Mail/AdrL", "12"}, {"Mail/AdrT", "55"},
                                                                  {"Mail/AdrPt", "12"}, {"Mail/L", "25"},
                                                                  {"Mail/T", "95"}, {"Mail/R", "20"},
                                                                  {"Mail/B", "20"}, {"Mail/Pt", "12"}})
        db.setParam(key, wert);
    db.exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('T','Beitrag','Bitte %betrag% EUR.')");
    db.exec("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES "
            "('M','00000007','Albrecht','Anna','Weg 7','04910','Lindenau')");
    laufZeile(db, 7, "R", "B", "N", "N", "bausteinb", "T");
    db.exec("UPDATE zahllauf SET cent=123456");
    PdfDruck pdf(db.dir());
    QPrinter printer(QPrinter::HighResolution);
    QVERIFY(pdf.waehle(&printer));
    BriefLayout layout;
    QVERIFY(BriefLayoutLesen(&layout));
    ZahlBriefLauf lauf(printer, layout);
    QVERIFY(!lauf.ausfuehren({}).istFehler());

    const QString seite = PdfDruck::text(pdf.lastFile());
    QVERIFY2(PdfDruck::folge(seite, {"Bitte", "1.234,56", "EUR."}), qPrintable(seite));
    QVERIFY(!fremdeForm(seite));
}

// An e-mail notice: the amount of its text module in German.
void TstSprache::mail()
{
    TestDb db;
    db.exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('T','Beitrag %jahr%','Bitte %betrag% EUR.')");
    db.exec("INSERT INTO adresse (art,key,name1,name2,mail) VALUES "
            "('M','00000007','Albrecht','Anna','anna@example.org')");
    SmtpNachricht nachricht;
    QString fehler;
    QVERIFY2(PlatzhalterMail("T", "M", MitgliedKey(7), 7, 2026, 123456, &nachricht, &fehler), qPrintable(fehler));
    QCOMPARE(nachricht.mailText, QString("Bitte 1.234,56 EUR."));
}

// An account statement: amounts with a German decimal comma and an ASCII
// minus, dates in German.
void TstSprache::kontoauszug()
{
    TestDb db;
    bucheSalden(db);
    PdfDruck pdf(db.dir());
    Kontendruck d;
    findeWidget<WKonto>(&d, "kontoVon")->setText("1200");
    findeWidget<QDateEdit>(&d, "datumVon")->setDate(maerz);
    findeWidget<QDateEdit>(&d, "datumBis")->setDate(juni);
    ModalAnswerer answerer;
    answerer.messageBox("Kontendruck", "1 Konten auf 1 Seiten gedruckt");
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);

    const QString seite = PdfDruck::text(pdf.lastFile());
    for (const char* form : {"530,00", "-12,50", "547,50", "05.03.2025"})
        QVERIFY2(seite.contains(form), qPrintable(form + ("\n" + seite)));
    QVERIFY(!fremdeForm(seite));
}

// The DTAUS content list: every amount and the sum in German.
void TstSprache::dtausListe()
{
    TestDb db;
    db.exec("INSERT INTO blzdatei (land,blz,name) VALUES ('D','28050100','Sparkasse Lindenau');\n"
            "INSERT INTO adresse (art,key,name1,name2) VALUES ('M','00000007','Albrecht','Anna');\n"
            "INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank) VALUES "
            "('M','00000007','Anna Albrecht','1234567','28050100','Sparkasse');\n"
            "INSERT INTO zahllauf (mid,sperren,art,form,cent,done) VALUES (7,'N','D','M',123456,'N')");
    Lastschriften lastschriften(DtausFormat::regeln());
    QVERIFY(lastschriften.vorbereiten(false));
    PdfDruck pdf(db.dir());
    QCOMPARE(DtausInhaltDrucken(nullptr, {"VELMAROGRUPPE", "3001234567", "28050100"}, lastschriften),
             DtausDruck::Gedruckt);
    Lastschriften::entfernen();

    const QString liste = PdfDruck::text(pdf.lastFile());
    QVERIFY2(PdfDruck::folge(liste, {"1", "1.234,56", "1234567", "28050100"}), qPrintable(liste));
    QVERIFY(PdfDruck::folge(liste, {"Summe:", "1.234,56"}));
    QVERIFY(PdfDruck::folge(liste, {"Erstellt:", QDate::currentDate().toString("dd.MM.yyyy")}));
    QVERIFY(!fremdeForm(liste));
}

// The journal export: amounts in German, dates as the database keeps them.
void TstSprache::journalExport()
{
    TestDb db;
    QVERIFY(db.exec("INSERT INTO journdat (datum,lfd,kost,beleg,butext,art) VALUES "
                    "('2025-03-10',1,'K1','B1','Miete','');\n"
                    "INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-03-10',1,1,'4210',123456);\n"
                    "INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-03-10',1,2,'1200',-123456)"));
    JournalExport d;
    imRaster<QDateEdit>(d.layout(), 1, 2)->setDate(QDate(2025, 3, 1));
    imRaster<QDateEdit>(d.layout(), 1, 4)->setDate(QDate(2025, 3, 31));
    QCOMPARE(imRaster<QDateEdit>(d.layout(), 1, 2)->text(), QString("01.03.2025"));
    const QString path = db.filePath("journal.csv");
    imRaster<QLineEdit>(d.layout(), 2, 2)->setText(path);
    ModalAnswerer answerer;
    answerer.messageBox("Journalexport", "Fertig");
    imRaster<QPushButton>(d.layout(), 4, 1)->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(path).split('\n').value(1),
             QByteArray("1,2025-03-10,\"K1\",\"Miete\",\"1.234,56\",\"4210\",\"1200\""));
}

// The DTAUS dialog's debit date, as every date field: German, with the
// year in four digits (not "10 Dec 2026", not "10.12.26").
void TstSprache::dtausDatum()
{
    TestDb db;
    db.setParam(ZahlKontoDtausKey, "1234567");
    ZahlungDtaus d;
    QDateEdit* datum = d.findChild<QDateEdit*>("datum");
    QVERIFY(datum);
    QCOMPARE(datum->text(), QDate::currentDate().toString("dd.MM.yyyy"));
}

void TstSprache::betragsfeld_data()
{
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<long long>("cent");
    QTest::newRow("German") << "-1.234,50" << -123450LL;
    QTest::newRow("no cents") << "12,-" << 1200LL;
    QTest::newRow("no cents, grouped") << "1.500,-" << 150000LL;
    QTest::newRow("no cents, en dash") << QString::fromUtf8("12,–") << 1200LL;
    QTest::newRow("U+2212 as minus") << QString::fromUtf8("−12,50") << -1250LL;
    QTest::newRow("Finnish grouping") << QString::fromUtf8("−1 234,50") << -123450LL;
    QTest::newRow("Arabic digits") << QString::fromUtf8("١٢٣٫٤٥") << 12345LL;
    QTest::newRow("Persian digits") << QString::fromUtf8("۱۲٫۵") << 1250LL;
    QTest::newRow("Arabic minus") << QString::fromUtf8("\u061C-١٬٢٣٤٫٥٠") << -123450LL;
    // What the desktop itself writes, pasted from another program on it.
    QTest::newRow("the desktop's own form") << QLocale::system().toString(-1234.5, 'f', 2) << -123450LL;
}

// The amount field shows German on every desktop and reads what a
// treasurer there types, key by key, or pastes.
void TstSprache::betragsfeld()
{
    QFETCH(QString, getippt);
    QFETCH(long long, cent);
    QWidget fenster;
    QDoubleSpinBox* betrag = Felder::betrag(&fenster);
    Felder::setzeCent(betrag, -123450);
    QCOMPARE(betrag->text(), QString("-1234,50 EUR"));

    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    betrag->setFocus();
    betrag->selectAll();
    tippe(betrag, getippt);
    QTest::keyClick(betrag, Qt::Key_Return);
    QCOMPARE(Felder::cent(betrag), cent);
    QCOMPARE(betrag->text(), UtilCentText(cent, VemoLocale()).remove('.') + " EUR");
}

// The run editor takes a debit's amount written "12,-" and stores 12,00.
void TstSprache::laufBetrag()
{
    TestDb db;
    db.exec("INSERT INTO zahllauf (mid,sperren,art,form,bausteinm,bausteinb,cent,done) "
            "VALUES (7,'N','D','B','','',5000,'N')");
    ZahlungBearb d("D");
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    schluessel(findeWidget<WMitglied>(&d), "7");
    QDoubleSpinBox* betrag = findeWidget<QDoubleSpinBox>(&d);
    QCOMPARE(betrag->text(), QString("50,00 EUR"));
    betrag->setFocus();
    betrag->selectAll();
    QTest::keyClicks(betrag, "12,-");
    klicke(&d, "&Speichern");
    QCOMPARE(db.value("SELECT cent FROM zahllauf WHERE mid=7").toLongLong(), 1200LL);
}

VEMO_TEST_MAIN_DESKTOP(TstSprache)
#include "tst_sprache.moc"

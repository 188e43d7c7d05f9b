// The program on a machine where no locale is configured (LANG=C, the plain
// root shell of a fresh system): its start-up takes German all the same, so
// receipts, exports and date fields show amounts and dates as a German
// treasurer writes them. A configured locale stays as it is.

#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/sprache.h"
#include "bookkeeping/journexport.h"
#include "core/utilformat.h"
#include "donations/zuwenddruck.h"
#include "fees/zahldtaus.h"
#include "fees/zahllauf.h"
#include "tests/donations/zuwendungen.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

class TstSprache : public QObject
{
    Q_OBJECT

private slots:
    void ohneLocaleDeutsch();
    void toolkitSpeaksGerman();
    void locale_data();
    void locale();
    void quittung();
    void journalExport();
    void dtausDatum();
};

// The program runs as on a bare machine, yet writes German.
void TstSprache::ohneLocaleDeutsch()
{
    QCOMPARE(QLocale::system().language(), QLocale::C);
    QCOMPARE(QLocale(), QLocale(QLocale::German, QLocale::Germany));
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

void TstSprache::locale_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QLocale>("programm");
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    QTest::newRow("C") << QLocale::c() << deutsch;
    QTest::newRow("POSIX") << QLocale("POSIX") << deutsch;
    QTest::newRow("C.UTF-8") << QLocale("C.UTF-8") << deutsch;
    QTest::newRow("German") << deutsch << deutsch;
    QTest::newRow("Austrian stays") << QLocale(QLocale::German, QLocale::Austria)
                                    << QLocale(QLocale::German, QLocale::Austria);
    QTest::newRow("English stays") << QLocale(QLocale::English, QLocale::UnitedStates)
                                   << QLocale(QLocale::English, QLocale::UnitedStates);
}

void TstSprache::locale()
{
    QFETCH(QLocale, system);
    QFETCH(QLocale, programm);
    QCOMPARE(VemoLocale(system), programm);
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

VEMO_TEST_MAIN_OHNE_LOCALE(TstSprache)
#include "tst_sprache.moc"

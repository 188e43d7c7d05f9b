/*
 * Exports a booking journal to a CSV file through the JournalExport dialog and compares the bytes
 * written with lines prepared by hand. init() builds a fresh database with the fixture before a
 * test function or data row, and cleanup() drops it and restores the German locale. A test sets
 * the fields through Form, queues the message boxes it expects in a ModalAnswerer and then clicks
 * the export button. The queue has to be filled before the click, because the boxes appear while
 * click() is still running.
 */
#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>


#include "app/vemomain.h"
#include "bookkeeping/journexport.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"

namespace {

// Bookings of two fiscal years: the year before, accrual bookings on the
// first and last day, a negative amount, a booking without lines, umlauts,
// an apostrophe stored as a backtick and a double quote in a text.
const char* const fixture = R"SQL(
INSERT INTO journdat (datum,lfd,kost,beleg,butext,art) VALUES ('2024-12-31',1,'K1','B1','Vorjahr','');
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2024-12-31',1,1,'1800',1000);
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2024-12-31',1,2,'1200',-1000);
INSERT INTO journdat (datum,lfd,kost,beleg,butext,art) VALUES ('2025-01-01',1,'AB','B2','Abgrenzung Miete','A');
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-01-01',1,1,'0980',50000);
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-01-01',1,2,'4210',-50000);
INSERT INTO journdat (datum,lfd,kost,beleg,butext,art) VALUES ('2025-02-14',1,'S01','B3','Spende Müller','');
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-02-14',1,1,'1200',12345);
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-02-14',1,2,'M00000007',-12345);
INSERT INTO journdat (datum,lfd,kost,beleg,butext,art) VALUES ('2025-03-10',2,'K2','B5','Peter`s Auslagen: Sagte "ja"','');
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-03-10',2,1,'1200',-2500);
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-03-10',2,2,'4900',2500);
INSERT INTO journdat (datum,lfd,kost,beleg,butext,art) VALUES ('2025-03-10',1,'Büro','B4','Miete für März','');
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-03-10',1,1,'4210',123450);
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-03-10',1,2,'1200',-123450);
INSERT INTO journdat (datum,lfd,kost,beleg,butext,art) VALUES ('2025-04-01',1,'','B6','Storno ohne Zeilen','');
INSERT INTO journdat (datum,lfd,kost,beleg,butext,art) VALUES ('2025-12-31',1,'AB','B7','Abgrenzung Jahresende','A');
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-12-31',1,1,'0980',50000);
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-12-31',1,2,'4210',-50000);
INSERT INTO journdat (datum,lfd,kost,beleg,butext,art) VALUES ('2026-01-02',1,'Äß','B8','Großspende','');
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2026-01-02',1,1,'1200',123456789);
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2026-01-02',1,2,'8000',-123456789);
INSERT INTO journdat (datum,lfd,kost,beleg,butext,art) VALUES ('2026-02-01',1,'K9','B9','Nach dem Zeitraum','');
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2026-02-01',1,1,'1200',100);
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2026-02-01',1,2,'8000',-100)
)SQL";

// The expected lines, written by hand in ISO 8859-1.
const QByteArray kopf = "\"Nr.\",\"Datum\",\"Beleg\",\"Beleg_Text\",\"Betrag\",\"Kto_S\",\"Kto_H\"\n";
// These lines begin at the comma after the running number, which nr() puts in front, because the
// number depends on the period. The third column is filled from journdat.kost, here AB; the beleg
// value B2 does not appear.
const QByteArray abgrMiete = ",2025-01-01,\"AB\",\"Abgrenzung Miete\",\"500,00\",\"0980\",\"4210\"\n";
// A hex escape takes in as many hex digits as follow it. It works here because the next letter,
// the l of Müller, is not one; before a letter from a to f the literal would have to be split.
const QByteArray spende = ",2025-02-14,\"S01\",\"Spende M\xfcller\",\"123,45\",\"1200\",\"M00000007\"\n";
// 123450 cents become 1.234,50 in the German locale. This booking has lfd 1 and the next one lfd
// 2, but the fixture inserts them the other way round, so a wrong order would show.
const QByteArray miete = ",2025-03-10,\"B\xfcro\",\"Miete f\xfcr M\xe4rz\",\"1.234,50\",\"4210\",\"1200\"\n";
// The first line of this booking is the negative one, -2500 on 1200. The positive line supplies
// Kto_S and the negative one Kto_H, so 4900 comes first and the amount has no sign. The double
// quotes around ja turn into spaces, because the double quote is also the delimiter.
const QByteArray auslagen = ",2025-03-10,\"K2\",\"Peter`s Auslagen: Sagte  ja \",\"25,00\",\"4900\",\"1200\"\n";
// A booking without kgkto lines is still exported and numbered, with the amount 0,00 and empty
// account fields.
const QByteArray storno = ",2025-04-01,\"\",\"Storno ohne Zeilen\",\"0,00\",\"\",\"\"\n";
const QByteArray abgrEnde = ",2025-12-31,\"AB\",\"Abgrenzung Jahresende\",\"500,00\",\"0980\",\"4210\"\n";
const QByteArray gross = ",2026-01-02,\"\xc4\xdf\",\"Gro\xdfspende\",\"1.234.567,89\",\"1200\",\"8000\"\n";
const QByteArray danach = ",2026-02-01,\"K9\",\"Nach dem Zeitraum\",\"1,00\",\"1200\",\"8000\"\n";

// Puts the running number, without quotes, in front of a line constant: nr(3, miete) starts with
// 3,2025-03-10.
QByteArray nr(int n, const QByteArray& zeile)
{
    return QByteArray::number(n) + zeile;
}

// The dialog's widgets by their place in its grid.
struct Form {
    JournalExport dialog;

    QGridLayout* grid() const { return qobject_cast<QGridLayout*>(dialog.layout()); }
    template <class T>
    T* at(int row, int column) const
    {
        return imRaster<T>(dialog.layout(), row, column);
    }
    // form() ties these positions to what the user reads: the label at 1, 1 says Datum von and the
    // one at 1, 3 says bis.
    QDateEdit* von() const { return at<QDateEdit>(1, 2); }
    QDateEdit* bis() const { return at<QDateEdit>(1, 4); }
    QLineEdit* datei() const { return at<QLineEdit>(2, 2); }
    QLineEdit* trenner() const { return at<QLineEdit>(3, 2); }
    QLineEdit* begrenzer() const { return at<QLineEdit>(3, 4); }
    QPushButton* exportKnopf() const { return at<QPushButton>(4, 1); }
    QPushButton* abbruch() const { return at<QPushButton>(4, 2); }

    // The parameters carry an underscore because plain von and bis would hide the accessors called
    // in the body.
    void zeitraum(const QDate& von_, const QDate& bis_)
    {
        von()->setDate(von_);
        bis()->setDate(bis_);
    }
};

}  // namespace

class TstJournalExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void form();
    void zeilen_data();
    void zeilen();
    void separatorAndDelimiter_data();
    void separatorAndDelimiter();
    void englishLocale();
    void repeatedExportRewritesFile();
    void refusedOverwrite();
    void noMoreReadableThanDatabase_data();
    void noMoreReadableThanDatabase();
    void failureIsNoSuccess_data();
    void failureIsNoSuccess();
    void menuEntry();
    void warteUndFortschritt();

private:
    // Owned by hand: init() creates it, cleanup() deletes it and sets it back to null, so a test
    // cannot see rows left by the one before.
    TestDb* db = nullptr;
};

void TstJournalExport::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    QVERIFY(db->exec(fixture));
}

void TstJournalExport::cleanup()
{
    delete db;
    db = nullptr;
    // englishLocale() changes the default for the whole process. Restoring it here, and not at the
    // end of that test, also works when a check there fails and returns early.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TstJournalExport::form()
{
    Form f;
    QCOMPARE(f.dialog.windowTitle(), QString("Journal Export"));
    QCOMPARE(f.at<QLabel>(1, 1)->text(), QString("Datum von"));
    QCOMPARE(f.at<QLabel>(1, 3)->text(), QString("bis"));
    QVERIFY(f.grid()->itemAtPosition(1, 3)->alignment() & Qt::AlignRight);
    QCOMPARE(f.von()->date(), UtilGJVon());
    QCOMPARE(f.bis()->date(), QDate::currentDate());
    for (QDateEdit* d : {f.von(), f.bis()}) {
        QCOMPARE(d->displayFormat(), QString("dd.MM.yyyy"));
        QCOMPARE(d->minimumSize(), d->maximumSize());
    }
    QCOMPARE(f.at<QLabel>(2, 1)->text(), QString("Dateiname"));
    QCOMPARE(f.trenner()->text(), QString(","));
    QCOMPARE(f.begrenzer()->text(), QString("\""));
    QCOMPARE(f.exportKnopf()->text(), QString("&Export"));
    QCOMPARE(f.abbruch()->text(), QString("&Abbruch"));
    QVERIFY(!f.grid()->itemAtPosition(3, 5));

    // Shown first, because a dialog that was never open would pass the visibility check below
    // without the button doing anything.
    f.dialog.show();
    f.abbruch()->click();
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
}

// The numbers count the bookings from the start of the fiscal year that holds the from-date, not
// from the first line exported. The booking of 2024-12-31 is not counted, so 2025-01-01 has number
// 1.
void TstJournalExport::zeilen_data()
{
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    QTest::addColumn<QByteArray>("erwartet");

    // Two bookings of 2025 lie before 10 March, so the export starts at 3. The count runs on over
    // the year end to 7 for the booking of 2026-01-02, and the one of 2026-02-01 is past the end
    // date.
    QTest::newRow("from March, over the year end")
        << QDate(2025, 3, 10) << QDate(2026, 1, 15)
        << kopf + nr(3, miete) + nr(4, auslagen) + nr(5, storno) + nr(6, abgrEnde) + nr(7, gross);
    QTest::newRow("whole fiscal year")
        << QDate(2025, 1, 1) << QDate(2025, 12, 31)
        << kopf + nr(1, abgrMiete) + nr(2, spende) + nr(3, miete) + nr(4, auslagen) + nr(5, storno)
               + nr(6, abgrEnde);
    QTest::newRow("one day") << QDate(2025, 3, 10) << QDate(2025, 3, 10)
                             << kopf + nr(3, miete) + nr(4, auslagen);
    // No booking falls on the from-date, yet the four before it are counted, so the only line gets
    // 5. The end date leaves out 31 December.
    QTest::newRow("from a day without bookings") << QDate(2025, 3, 11) << QDate(2025, 12, 30)
                                                 << kopf + nr(5, storno);
    // The booking that had number 7 above has 1 here, because the from-date now lies in 2026 and
    // the count starts there.
    QTest::newRow("next fiscal year") << QDate(2026, 1, 2) << QDate(2026, 12, 31)
                                      << kopf + nr(1, gross) + nr(2, danach);
    // A reversed period is not refused: the export finishes with the heading alone.
    QTest::newRow("to before from") << QDate(2025, 6, 1) << QDate(2025, 5, 1) << kopf;
    QTest::newRow("no bookings") << QDate(2027, 1, 1) << QDate(2027, 12, 31) << kopf;
}

void TstJournalExport::zeilen()
{
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    QFETCH(QByteArray, erwartet);

    Form f;
    f.dialog.show();
    f.zeitraum(von, bis);
    const QString path = db->filePath("journal.csv");
    f.datei()->setText(path);
    // Focus is moved away from the from-date, so that finding it there after the export proves the
    // export put it back.
    f.abbruch()->setFocus();

    ModalAnswerer answerer;
    answerer.messageBox("Journalexport", "Fertig");
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(path), erwartet);

    // The dialog stays open for the next export, the from-date in focus.
    QVERIFY(f.dialog.isVisible());
    QCOMPARE(f.dialog.focusWidget(), static_cast<QWidget*>(f.von()));
}

void TstJournalExport::separatorAndDelimiter_data()
{
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QString>("begrenzer");
    QTest::addColumn<QByteArray>("erwartet");

    // With the apostrophe as delimiter the double quotes in the text stay. The stored backtick is
    // written as it is, so it cannot end a field here.
    QTest::newRow("semicolon, apostrophe")
        << ";" << "'"
        << QByteArray("'Nr.';'Datum';'Beleg';'Beleg_Text';'Betrag';'Kto_S';'Kto_H'\n"
                      "3;2025-03-10;'B\xfcro';'Miete f\xfcr M\xe4rz';'1.234,50';'4210';'1200'\n"
                      "4;2025-03-10;'K2';'Peter`s Auslagen: Sagte \"ja\"';'25,00';'4900';'1200'\n");
    QTest::newRow("no delimiter")
        << ";" << ""
        << QByteArray("Nr.;Datum;Beleg;Beleg_Text;Betrag;Kto_S;Kto_H\n"
                      "3;2025-03-10;B\xfcro;Miete f\xfcr M\xe4rz;1.234,50;4210;1200\n"
                      "4;2025-03-10;K2;Peter`s Auslagen: Sagte \"ja\";25,00;4900;1200\n");
    // Number and date carry no delimiter, so without a separator 3 and 2025-03-10 run together as
    // 32025-03-10. The double quotes in the text become spaces again, as they match the delimiter.
    QTest::newRow("no separator")
        << "" << "\""
        << QByteArray("\"Nr.\"\"Datum\"\"Beleg\"\"Beleg_Text\"\"Betrag\"\"Kto_S\"\"Kto_H\"\n"
                      "32025-03-10\"B\xfcro\"\"Miete f\xfcr M\xe4rz\"\"1.234,50\"\"4210\"\"1200\"\n"
                      "42025-03-10\"K2\"\"Peter`s Auslagen: Sagte  ja \"\"25,00\"\"4900\"\"1200\"\n");
}

void TstJournalExport::separatorAndDelimiter()
{
    QFETCH(QString, trenner);
    QFETCH(QString, begrenzer);
    QFETCH(QByteArray, erwartet);

    Form f;
    f.zeitraum(QDate(2025, 3, 10), QDate(2025, 3, 10));
    const QString path = db->filePath("journal.csv");
    f.datei()->setText(path);
    f.trenner()->setText(trenner);
    f.begrenzer()->setText(begrenzer);
    ModalAnswerer answerer;
    answerer.messageBox("Journalexport", "Fertig");
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(path), erwartet);
}

void TstJournalExport::englishLocale()
{
    // Amounts follow the locale; the quotes keep a decimal comma or a group
    // separator inside its field.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Form f;
    f.zeitraum(QDate(2025, 3, 10), QDate(2025, 3, 10));
    const QString path = db->filePath("journal.csv");
    f.datei()->setText(path);
    ModalAnswerer answerer;
    answerer.messageBox("Journalexport", "Fertig");
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    const QList<QByteArray> zeilen = dateiInhalt(path).split('\n');
    // Heading, two bookings, and the empty piece that split() gives after the last newline.
    QCOMPARE(zeilen.size(), 4);
    // The comma is now the group separator and the field separator at once, which is why the check
    // includes the quotes around 1,234.50.
    QVERIFY2(zeilen.at(1).contains(",\"1,234.50\","), zeilen.at(1).constData());
    QVERIFY2(zeilen.at(2).contains(",\"25.00\","), zeilen.at(2).constData());
}

// The second period gives one booking against six in the first, so anything appended or left over
// from the first export would show in the comparison.
void TstJournalExport::repeatedExportRewritesFile()
{
    Form f;
    const QString path = db->filePath("journal.csv");
    f.datei()->setText(path);
    f.zeitraum(QDate(2025, 1, 1), QDate(2025, 12, 31));
    ModalAnswerer answerer;
    // The boxes in the order they come: the first export meets no file and asks nothing, the
    // second asks before it writes.
    answerer.messageBox("Journalexport", "Fertig")
        .messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::Ok)
        .messageBox("Journalexport", "Fertig");
    f.exportKnopf()->click();
    f.zeitraum(QDate(2025, 4, 1), QDate(2025, 4, 1));
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(path), kopf + nr(5, storno));
}

// Refusing ends the export at once: the question is the only box, no closing message follows, and
// the old content stays.
void TstJournalExport::refusedOverwrite()
{
    const QString path = db->filePath("journal.csv");
    QFile alt(path);
    QVERIFY(alt.open(QIODevice::WriteOnly));
    alt.write("alter Inhalt\n");
    alt.close();

    Form f;
    f.datei()->setText(path);
    ModalAnswerer answerer;
    answerer.messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::Cancel);
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(dateiInhalt(path), QByteArray("alter Inhalt\n"));
}

void TstJournalExport::noMoreReadableThanDatabase_data()
{
    QTest::addColumn<bool>("vorhanden");
    QTest::newRow("new file") << false;
    QTest::newRow("over a file readable by all") << true;
}

// The export holds the association's bookings: under the usual umask it is
// no more readable than the database file, a new file as well as one it
// replaces.
void TstJournalExport::noMoreReadableThanDatabase()
{
    QFETCH(bool, vorhanden);
    // The database file is the yardstick, so it is set to owner read and write, 600, before
    // anything is exported.
    QVERIFY(QFile::setPermissions(db->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString path = db->filePath("journal.csv");
    if (vorhanden) {
        QVERIFY(schreibeDatei(path, "alter Inhalt\n"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    // A file created with 666 under this umask would get 644. The expected 600 therefore has to
    // come from the export itself.
    const Umask umask(022);
    Form f;
    f.datei()->setText(path);
    f.zeitraum(QDate(2025, 4, 1), QDate(2025, 4, 1));
    ModalAnswerer answerer;
    if (vorhanden)
        answerer.messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::Ok);
    answerer.messageBox("Journalexport", "Fertig");
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(path), kopf + nr(5, storno));
    // Compared as octal text, so a failure prints a mode such as 644 instead of 420.
    QCOMPARE(QString::number(dateiModus(path), 8), QString("600"));
}

void TstJournalExport::failureIsNoSuccess_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("voll");
    QTest::addColumn<QString>("meldung");  // %1 the file

    // Filling both places in one call replaces %1 by itself and %2 by the cause, so %1 is still
    // open for the path the test inserts later. Two chained arg() calls would not do: the second
    // would again find %1 as the lowest number and put the cause there.
    const QString lesen = "Fehler beim Lesen der Datenbank: %2\nDie Datei %1 wurde nicht geschrieben.";
    QTest::newRow("bookings unreadable") << "DROP TABLE journdat" << false << lesen.arg("%1", "Die Anweisung kann nicht ausgeführt werden (no such table: journdat)");
    QTest::newRow("lines unreadable") << "DROP TABLE kgkto" << false << lesen.arg("%1", "Die Anweisung kann nicht ausgeführt werden (no such table: kgkto)");
    QTest::newRow("disk full") << QString() << true
                               << "Fehler beim Schreiben der Datei %1: Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
}

// A failed export says so, naming the file and the cause, never "Fertig";
// the file written before at that place stays as it was, and nothing is
// left beside it.
void TstJournalExport::failureIsNoSuccess()
{
    QFETCH(QString, sql);
    QFETCH(bool, voll);
    QFETCH(QString, meldung);
    if (!sql.isEmpty())
        QVERIFY(db->exec(sql));
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    const QString path = ablage.filePath("journal.csv");
    // The old file is written before the disk is filled, since there would be no room for it
    // afterwards.
    QVERIFY(schreibeDatei(path, "alter Inhalt\n"));
    if (voll)
        QVERIFY(ablage.fuellen(0));

    Form f;
    f.zeitraum(QDate(2025, 1, 1), QDate(2025, 12, 31));
    f.datei()->setText(path);
    ModalAnswerer answerer;
    // The user agrees to overwrite, so the old content survives because the export failed and not
    // because the question was refused.
    answerer.messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::Ok);
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), QString("Journalexport"));
        QCOMPARE(box->text(), meldung.arg(path));
        box->button(QMessageBox::Ok)->click();
    });
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(path), QByteArray("alter Inhalt\n"));
    QStringList dateien = QDir(ablage.pfad()).entryList(QDir::Files);
    // The file ballast is not a product of the export, and removeAll() does nothing in the rows
    // where it is absent. What is left must be the journal alone, without a temporary file.
    dateien.removeAll("ballast");
    QCOMPARE(dateien, QStringList({"journal.csv"}));
}

void TstJournalExport::menuEntry()
{
    VemoMain w;
    pruefeMenueOeffnet<JournalExport>(&w, "&Drucke/Datenaustausch", "&Journalexport", "Journal Export");
}

// While the journal is written the wait cursor shows, and the date of the
// booking being written; the message at the end comes with the normal
// cursor, and neither outlasts the export.
void TstJournalExport::warteUndFortschritt()
{
    Form f;
    f.zeitraum(QDate(2025, 1, 1), QDate(2026, 12, 31));
    f.datei()->setText(db->filePath("journal.csv"));
    ModalAnswerer answerer;
    answerer.messageBox("Journalexport", "Fertig");
    // Has to exist before the click, as the export runs from start to end inside click().
    const LaufBeobachter lauf(&f.dialog);
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    QVERIFY(lauf.gesehen);
    QCOMPARE(lauf.cursor, Qt::WaitCursor);
    // The expected date is that of the earliest booking in the period, 2025-01-01 in the fixture,
    // brought into the form shown to the user.
    const QString erste = UtilAnzeigeDatum(UtilDatumAusDb(
        db->value("SELECT min(datum) FROM journdat WHERE datum>='2025-01-01'").toString()));
    QCOMPARE(lauf.fortschritt, erste);
    QCOMPARE(answerer.cursors(), QList<Qt::CursorShape>{Qt::ArrowCursor});
    QVERIFY(keinWarteCursor());
    QVERIFY(findeWidget<QLabel>(&f.dialog, "fortschritt")->text().isEmpty());
}

// The moc file is included at the end because the class with Q_OBJECT is defined in this source
// file and the generated code needs that definition.
VEMO_TEST_MAIN(TstJournalExport)
#include "tst_journexport.moc"

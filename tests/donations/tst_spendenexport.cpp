/*
 * Drives the donation export dialog through its widgets and compares the CSV file it writes, byte
 * for byte or reduced to date and member number. init() fills a fresh database before each run; a
 * test then changes parameters or tables, builds a Form, sets the fields and clicks "&Export". The
 * message boxes that follow are modal, so their answers are queued in a ModalAnswerer before the
 * click and checked off after it. The expected lines are worked out from the fixture, so a change
 * to its rows has to be carried into zeilen2025 and the filter lists.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>


#include "app/vemomain.h"
#include "core/util.h"
#include "donations/spendenexport.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"
#include "widgets/wgliederung.h"

namespace {

// Units: BV above LV1 above KV1 above OV1, LV2 beside LV1, and X1 and X2
// naming each other as parent. Members with and without address, a
// provisional record, a double quote in a name. Contributions of 2025 on
// every kind of account, one outside the range, one without booking lines
// or header.
const char* const fixture = R"SQL(
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('BV',0,''),('LV1',1,'BV'),('KV1',3,'LV1'),('OV1',4,'KV1'),
  ('LV2',1,'BV'),('X1',2,'X2'),('X2',2,'X1');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES
  ('M','00000007','Müller','Hans','Bahnhofstr. 1','80331','München'),
  ('M','00000012','O"Brien','Kate','Hafen 3','20095','Hamburg'),
  ('M','01000001','Neu','Nora','Weg 2','10115','Berlin');
INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung) VALUES
  ('2025-02-01',1,7,'Müller, Hans, 00000007','G','OV1'),
  ('2025-03-01',1,7,'Müller, Hans, 00000007','M','OV1'),
  ('2025-12-31',1,7,'Müller, Hans, 00000007','Z','BV'),
  ('2025-05-01',1,1000001,'Neu, Nora, 01000001','T','X1'),
  ('2025-04-01',2,12,'OBrien, Kate, 00000012','A','LV2'),
  ('2025-06-01',1,20,'Ohne, Adresse, 00000020','S','KV1'),
  ('2024-12-31',1,7,'Müller, Hans, 00000007','G','OV1');
INSERT INTO journdat (datum,lfd,kost,butext) VALUES ('2025-02-01',1,'spende 2025','MID 7'),
  ('2025-03-01',1,'SPENDE  2025','MID 7'),('2025-12-31',1,'SPENDE 2025','MID 7'),('2025-05-01',1,'T','x'),
  ('2025-04-01',2,'Aufwand','x'),('2024-12-31',1,'SPENDE 2025','x');
INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES
  ('2025-02-01',1,1,'1200',5000),('2025-02-01',1,2,'8000',-5000),
  ('2025-03-01',1,1,'60100007',-6000),('2025-03-01',1,2,'1200',6000),
  ('2025-12-31',1,1,'12001',100),
  ('2025-05-01',1,1,'1201',1234567),
  ('2025-04-01',2,1,'5100',2000),
  ('2024-12-31',1,1,'1200',999)
)SQL";

// The header is written even when no contribution matches; emptyRange() expects this line and
// nothing else.
const QByteArray kopf = "\"Datum\",\"EUR\",\"Art\",\"MID\",\"Vorname\",\"Nachname\",\"Strasse\",\"PLZ\",\"Ort\"\n";
// The bytes are ISO 8859-1, one per umlaut, so they are compared as QByteArray and never as UTF-8
// text. The address is found for member 7 although its key is stored as "00000007".
const QByteArray hans = "\"Hans\",\"M\xfcller\",\"Bahnhofstr. 1\",\"80331\",\"M\xfcnchen\"\n";
// The lines follow sortname, not the date, so 2025-12-31 stands before 2025-05-01. The amount is
// that of the booking line with kg 1, not a sum: 2025-02-01 has 5000 and -5000 and shows 50,00. On
// 2025-03-01 the -6000 on a member account turns into 60,00, and on 2025-04-01 the 2000 on 5100
// into -20,00. Without booking lines the amount is 0,00, without an address the fields are empty.
// The provisional number 1000001 is left blank, and the double quote in the name becomes a space.
// T and Z share one label.
const QByteArray zeilen2025 = kopf
    + "2025-02-01,\"50,00\",\"Geldspende\",7," + hans
    + "2025-03-01,\"60,00\",\"Mitgliedsbeitrag\",7," + hans
    + "2025-12-31,\"1,00\",\"Zweckgebundene Spende\",7," + hans
    + "2025-05-01,\"12.345,67\",\"Zweckgebundene Spende\",,\"Nora\",\"Neu\",\"Weg 2\",\"10115\",\"Berlin\"\n"
    + "2025-04-01,\"-20,00\",\"Spende durch Aufwandsverzicht\",12,\"Kate\",\"O Brien\",\"Hafen 3\",\"20095\","
      "\"Hamburg\"\n"
    + "2025-06-01,\"0,00\",\"Sachspende\",20,\"\",\"\",\"\",\"\",\"\"\n";

// Owns the dialog under test and reaches its fields by row and column of the grid layout, since
// nothing else is used to name them. Moving a widget in the dialog's grid means changing the
// numbers here. The dialog lives as long as the Form, so one Form can export several times.
struct Form {
    SpendenExport dialog;

    template <class T>
    T* at(int row, int column) const
    {
        return imRaster<T>(dialog.layout(), row, column);
    }
    QDateEdit* von() const { return at<QDateEdit>(1, 2); }
    QDateEdit* bis() const { return at<QDateEdit>(1, 4); }
    QComboBox* art() const { return at<QComboBox>(2, 2); }
    QLineEdit* kost() const { return at<QLineEdit>(2, 4); }
    QCheckBox* bestGl() const { return at<QCheckBox>(3, 1); }
    WGliederung* gliederung() const { return at<WGliederung>(3, 3); }
    QLineEdit* datei() const { return at<QLineEdit>(4, 2); }
    QLineEdit* begrenzer() const { return at<QLineEdit>(5, 4); }

    // Exports 2025 into `pfad` and answers "Fertig".
    QByteArray exportiere(const QString& pfad)
    {
        // The range leaves out the contribution of 2024-12-31 and takes in the one of 2025-12-31,
        // so the last day counts.
        von()->setDate(QDate(2025, 1, 1));
        bis()->setDate(QDate(2025, 12, 31));
        datei()->setText(pfad);
        // The answers are queued in the order in which the boxes appear. The question about
        // overwriting is expected only if the file is there before the click, which lets
        // donationBook() call this twice with the same path.
        ModalAnswerer answerer;
        if (QFile::exists(pfad))
            answerer.messageBox("CSV-Datei", "Datei " + pfad + " überschreiben?", QMessageBox::Ok);
        answerer.messageBox("Spendenexport", "Fertig");
        klicke(&dialog, "&Export");
        // A check that leaves with a bare return cannot stand in a function returning QByteArray,
        // so it gets a lambda of its own. If it fails, only the lambda ends and the file is still
        // read.
        [&] { VERIFY_ANSWERED(answerer); }();
        return dateiInhalt(pfad);
    }
};

// Date and member number of every exported line (the German amount holds
// the separator inside its delimiters, so the number is the fifth piece).
QStringList datumUndMid(const QByteArray& datei)
{
    QStringList ergebnis;
    const QList<QByteArray> zeilen = datei.split('\n');
    // Starts at 1 to skip the header. The empty piece after the last line break has no fifth part
    // and falls out below.
    for (int i = 1; i < zeilen.size(); ++i) {
        const QList<QByteArray> teile = zeilen.at(i).split(',');
        if (teile.size() > 4)
            ergebnis << QString::fromLatin1(teile.at(0) + " " + teile.at(4));
    }
    return ergebnis;
}

}  // namespace

class TstSpendenExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void form();
    void donationBook();
    void warteUndFortschritt();
    void emptyRange();
    void signOfTheBookedAccount_data();
    void signOfTheBookedAccount();
    void filters_data();
    void filters();
    void failureIsNoSuccess_data();
    void failureIsNoSuccess();
    void menuEntry();

private:
    // Created in init() and deleted in cleanup(), which QtTest calls around each test function and
    // each data row. No row sees tables that another one has changed or dropped.
    TestDb* db = nullptr;
};

void TstSpendenExport::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    QVERIFY(db->exec(fixture));
    // The prefix makes 60100007 in the fixture a member account: 60, followed by 100000 + 7.
    db->setParam("Konten/PrefMitglied", "60");
    db->setParam("Konten/AddMitglied", "100000");
    // The dialog offers this unit in its unit field, which form() checks; filters() empties the
    // parameter for one row.
    db->setParam("General/Gliederung", "BV");
}

void TstSpendenExport::cleanup()
{
    delete db;
    db = nullptr;
}

void TstSpendenExport::form()
{
    Form f;
    QCOMPARE(f.dialog.windowTitle(), QString("Spendenbuch Export"));
    QCOMPARE(f.von()->date(), UtilGJVon());
    QCOMPARE(f.bis()->date(), QDate::currentDate());
    QCOMPARE(f.von()->displayFormat(), QString("dd.MM.yyyy"));
    // The filters rely on these positions: 0 is fees and donations, 1 fees only, 2 donations only.
    QCOMPARE(f.art()->count(), 3);
    QCOMPARE(f.art()->itemText(0), QString("Beiträge+Spenden"));
    QCOMPARE(f.art()->itemText(2), QString("nur Spenden"));
    QCOMPARE(f.kost()->size(), QSize(200, 25));
    QCOMPARE(f.bestGl()->text(), QString("Bestimmte Gliederung"));
    QCOMPARE(f.gliederung()->text(), QString("BV"));
    // The unit field follows the check box in both directions and starts disabled, although it
    // already holds the own unit.
    QVERIFY(!f.gliederung()->isEnabled());
    f.bestGl()->setChecked(true);
    QVERIFY(f.gliederung()->isEnabled());
    f.bestGl()->setChecked(false);
    QVERIFY(!f.gliederung()->isEnabled());
    QCOMPARE(f.at<QPushButton>(6, 1)->text(), QString("&Export"));
    QCOMPARE(f.at<QPushButton>(6, 2)->text(), QString("&Abbruch"));
}

void TstSpendenExport::donationBook()
{
    Form f;
    const QString pfad = db->filePath("spenden.csv");
    QCOMPARE(f.exportiere(pfad), zeilen2025);
    // The dialog stays open; a second export asks before it replaces the file.
    QCOMPARE(f.exportiere(pfad), zeilen2025);
}

// While the book is written the wait cursor shows, and the member number of
// the line being written; the message at the end comes with the normal
// cursor, and neither outlasts the export.
void TstSpendenExport::warteUndFortschritt()
{
    // The steps of exportiere() are written out here because the observer has to be set up between
    // queuing the answer and the click.
    Form f;
    const QString pfad = db->filePath("spenden.csv");
    f.von()->setDate(QDate(2025, 1, 1));
    f.bis()->setDate(QDate(2025, 12, 31));
    f.datei()->setText(pfad);
    ModalAnswerer answerer;
    answerer.messageBox("Spendenexport", "Fertig");
    // Must exist before the click: by the time klicke() returns, the export is over and the wait
    // cursor gone.
    const LaufBeobachter lauf(&f.dialog);
    klicke(&f.dialog, "&Export");
    VERIFY_ANSWERED(answerer);
    QVERIFY(lauf.gesehen);
    QCOMPARE(lauf.cursor, Qt::WaitCursor);
    // The member number of the first three lines in zeilen2025.
    QCOMPARE(lauf.fortschritt, QString("7"));
    // One entry means one message box, shown after the wait cursor had been taken back.
    QCOMPARE(answerer.cursors(), QList<Qt::CursorShape>{Qt::ArrowCursor});
    QVERIFY(keinWarteCursor());
    QVERIFY(findeWidget<QLabel>(&f.dialog, "fortschritt")->text().isEmpty());
    QCOMPARE(dateiInhalt(pfad), zeilen2025);
}

void TstSpendenExport::emptyRange()
{
    Form f;
    f.von()->setDate(QDate(2030, 1, 1));
    f.bis()->setDate(QDate(2030, 12, 31));
    const QString pfad = db->filePath("leer.csv");
    f.datei()->setText(pfad);
    ModalAnswerer answerer;
    answerer.messageBox("Spendenexport", "Fertig");
    klicke(&f.dialog, "&Export");
    VERIFY_ANSWERED(answerer);
    // No matching contribution is still a success: "Fertig" appears and the file holds the header
    // alone.
    QCOMPARE(dateiInhalt(pfad), kopf);
}

void TstSpendenExport::signOfTheBookedAccount_data()
{
    QTest::addColumn<QString>("praefix");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QString>("betrag");
    // Each row books 1234 cents, so only the sign of 12,34 can change. Accounts from 1000 to 1200
    // keep it, as do accounts in no range; member accounts and those from 5000 to 5299 turn it
    // round.
    QTest::newRow("cash range, lower bound") << "60" << "1000" << "\"12,34\"";
    QTest::newRow("cash range, upper bound") << "60" << "1200" << "\"12,34\"";
    QTest::newRow("longer than the upper bound") << "60" << "12001" << "\"12,34\"";
    QTest::newRow("member account") << "60" << "60100007" << "\"-12,34\"";
    QTest::newRow("expense range, lower bound") << "60" << "5000" << "\"-12,34\"";
    QTest::newRow("expense range, upper bound") << "60" << "5299" << "\"-12,34\"";
    // One digit more puts 52990 outside the range, although it begins with its upper bound.
    QTest::newRow("longer than the expense range") << "60" << "52990" << "\"12,34\"";
    QTest::newRow("any other account") << "60" << "8000" << "\"12,34\"";
    QTest::newRow("empty prefix: every other account a member's") << "" << "8000" << "\"-12,34\"";
    QTest::newRow("empty prefix, cash range still first") << "" << "1100" << "\"12,34\"";
}

void TstSpendenExport::signOfTheBookedAccount()
{
    QFETCH(QString, praefix);
    QFETCH(QString, konto);
    QFETCH(QString, betrag);
    // Clears the fixture's contributions and booking lines first, so the file has a single data
    // line and its amount can come only from the account of this row.
    db->exec("DELETE FROM spende;\nDELETE FROM kgkto;\n"
             "INSERT INTO spende (jdatum,jlfd,mid,sortname,art) VALUES ('2025-07-01',1,7,'M','G');\n"
             "INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-07-01',1,1,'" + konto + "',1234)");
    db->setParam("Konten/PrefMitglied", praefix);
    Form f;
    const QByteArray datei = f.exportiere(db->filePath("vorzeichen.csv"));
    // The comma inside the amount splits it in two: pieces 1 and 2 are "12 and 34" with their
    // quotes, and joining them restores the field. value(1) gives an empty array if the line is
    // absent, so the comparison fails without an index out of range.
    QCOMPARE(QString::fromLatin1(datei.split('\n').value(1).split(',').mid(1, 2).join(',')), betrag);
}

void TstSpendenExport::filters_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("kost");
    QTest::addColumn<bool>("bestGl");
    QTest::addColumn<QString>("einheit");
    QTest::addColumn<QStringList>("erwartet");

    // Same order as zeilen2025. The entry for 2025-05-01 ends in a space because the provisional
    // member has no number in the file.
    const QStringList alle = {"2025-02-01 7", "2025-03-01 7", "2025-12-31 7", "2025-05-01 ", "2025-04-01 12",
                              "2025-06-01 20"};
    QTest::newRow("fees only") << 1 << "" << false << "" << QStringList{"2025-03-01 7"};
    QTest::newRow("donations only, T kept")
        << 2 << "" << false << ""
        << QStringList{"2025-02-01 7", "2025-12-31 7", "2025-05-01 ", "2025-04-01 12", "2025-06-01 20"};
    // OV1 is two levels below LV1 and KV1 one, so both count. The contributions of BV, above it,
    // and LV2, beside it, fall out.
    QTest::newRow("unit and the units below it")
        << 0 << "" << true << "LV1" << QStringList{"2025-02-01 7", "2025-03-01 7", "2025-06-01 20"};
    // X1 names X2 as its parent, so its contribution belongs to X2. X2 names X1 in turn, and the
    // search for units below must come to an end all the same.
    QTest::newRow("unit in a cycle") << 0 << "" << true << "X2" << QStringList{"2025-05-01 "};
    QTest::newRow("box ticked, no own unit: no unit filter") << 0 << "" << true << "" << alle;
    QTest::newRow("unit filter off despite a unit") << 0 << "" << false << "LV2" << alle;
    // The entry becomes "SPENDE 2025" and matches 2025-02-01, stored in lower case. 2025-03-01 is
    // stored with two spaces, which remain, so it does not match.
    QTest::newRow("cost centre: entry simplified and upper-cased, stored value only upper-cased")
        << 0 << "  spende   2025 " << false << "" << QStringList{"2025-02-01 7", "2025-12-31 7"};
    QTest::newRow("cost centre: booking without header left out") << 0 << "t" << false << ""
                                                                  << QStringList{"2025-05-01 "};
    // The first two filters leave 2025-02-01 and 2025-12-31; the second of these belongs to BV and
    // fails the unit filter.
    QTest::newRow("all three") << 2 << "SPENDE 2025" << true << "LV1" << QStringList{"2025-02-01 7"};
}

void TstSpendenExport::filters()
{
    QFETCH(int, art);
    QFETCH(QString, kost);
    QFETCH(bool, bestGl);
    QFETCH(QString, einheit);
    QFETCH(QStringList, erwartet);
    if (einheit.isEmpty() && bestGl)
        db->setParam("General/Gliederung", "");
    // Built only after the parameter is set, because the dialog takes its unit from there.
    Form f;
    f.art()->setCurrentIndex(art);
    f.kost()->setText(kost);
    f.bestGl()->setChecked(bestGl);
    if (!einheit.isEmpty())
        f.gliederung()->setText(einheit);
    QCOMPARE(datumUndMid(f.exportiere(db->filePath("filter.csv"))), erwartet);
}

void TstSpendenExport::failureIsNoSuccess_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("voll");
    QTest::addColumn<QString>("meldung");  // %1 the file

    // The two-argument arg() replaces both places in one pass, so passing "%1" for the first keeps
    // it open for the file name, which failureIsNoSuccess() fills in later.
    const QString lesen = "Fehler beim Lesen der Datenbank%2\nDie Datei %1 wurde nicht geschrieben.";
    const QString schreiben = "Fehler beim Schreiben der Datei %1: Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
    QTest::newRow("contributions unreadable") << "DROP TABLE spende" << false
                                              << lesen.arg("%1", ": Die Anweisung kann nicht ausgeführt werden (no such table: spende)");
    QTest::newRow("booking lines unreadable") << "DROP TABLE kgkto" << false
                                              << lesen.arg("%1", ": Die Anweisung kann nicht ausgeführt werden (no such table: kgkto)");
    QTest::newRow("addresses unreadable") << "DROP TABLE adresse" << false
                                          << lesen.arg("%1", ": Die Anweisung kann nicht ausgeführt werden (no such table: adresse)");
    QTest::newRow("units unreadable") << "DROP TABLE verband" << false << lesen.arg("%1", "");
    QTest::newRow("disk full") << QString() << true << schreiben;
    // Nothing is written when the rows cannot be read.
    QTest::newRow("both") << "DROP TABLE kgkto" << true << lesen.arg("%1", ": Die Anweisung kann nicht ausgeführt werden (no such table: kgkto)");
}

// A failed export says which part failed and names the file; no "Fertig".
// The file written before at that place stays as it was, and nothing is
// left beside it.
void TstSpendenExport::failureIsNoSuccess()
{
    QFETCH(QString, sql);
    QFETCH(bool, voll);
    QFETCH(QString, meldung);
    if (!sql.isEmpty())
        QVERIFY(db->exec(sql));
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    const QString pfad = ablage.filePath("spenden.csv");
    // The old file has to be written before the space is used up, or there would be nothing to
    // compare afterwards.
    QVERIFY(schreibeDatei(pfad, "alter Inhalt\n"));
    if (voll)
        QVERIFY(ablage.fuellen(0));

    Form f;
    f.von()->setDate(QDate(2025, 1, 1));
    f.bis()->setDate(QDate(2025, 12, 31));
    // The unit filter is on so that the export needs the table of units; the row that drops it
    // depends on this.
    f.bestGl()->setChecked(true);
    f.datei()->setText(pfad);
    ModalAnswerer answerer;
    // Overwriting is agreed to here, so the old file survives because of the failure and not
    // because of a refusal.
    answerer.messageBox("CSV-Datei", "Datei " + pfad + " überschreiben?", QMessageBox::Ok);
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), QString("Spendenexport"));
        QCOMPARE(box->text(), meldung.arg(pfad));
        box->button(QMessageBox::Ok)->click();
    });
    klicke(&f.dialog, "&Export");
    VERIFY_ANSWERED(answerer);
    // Holds if the dialog is still visible or its result is 0, the value of a dialog that was not
    // accepted.
    QVERIFY(f.dialog.isVisible() || !f.dialog.result());
    QCOMPARE(dateiInhalt(pfad), QByteArray("alter Inhalt\n"));
    // "ballast" is left out of the comparison; any other file beside the target, such as a
    // half-written one, makes it fail.
    QStringList dateien = QDir(ablage.pfad()).entryList(QDir::Files);
    dateien.removeAll("ballast");
    QCOMPARE(dateien, QStringList({"spenden.csv"}));
}

void TstSpendenExport::menuEntry()
{
    VemoMain w;
    // The type and the title together tie the menu entry to this dialog; the title is the one
    // form() expects.
    pruefeMenueOeffnet<SpendenExport>(&w, "&Drucke/Datenaustausch", "&Spendenbuch Export", "Spendenbuch Export");
}

VEMO_TEST_MAIN(TstSpendenExport)
#include "tst_spendenexport.moc"

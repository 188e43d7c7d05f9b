/*
 * Drives the AkkredListe dialog through its widgets and checks the CSV file it writes, mostly byte
 * for byte, against lines written by hand. QtTest calls init() and cleanup() around each data row,
 * so a test starts on a newly filled database and may drop tables or leave some behind. The usual
 * path is to build a Form, set it with waehle(), then let exportiere() click "Export", answer the
 * closing message and return the file's bytes. Tests of refusal, failure and cancelling click for
 * themselves, because exportiere() accepts a successful run only. Answers to modal boxes are
 * queued before the click, which returns only once the run and its boxes are over.
 */
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeView>


#include "app/vemomain.h"
#include "masterdata/akkredlist.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"
#include "widgets/gliederungswahl.h"
#include "widgets/wgliederung.h"

namespace {

// A unit tree with a second state branch, two units whose parent links form
// a cycle and one that names itself as its parent; members inside and
// outside the branches, paid and not paid by the end of February 2024,
// left, provisional, without address, with umlauts, an apostrophe stored as
// a backtick and a double quote in the street.
const char* const fixture = R"SQL(
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('Bund',0,'');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('LV Nord',1,'Bund');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('KV Hafen',3,'LV Nord');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('OV Altstadt',4,'KV Hafen');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('LV Süd',1,'Bund');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('KV Berg',3,'LV Süd');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('Zyklus A',3,'Zyklus B');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('Zyklus B',3,'Zyklus A');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('Selbst',2,'Selbst');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (3,'LV Nord','KV Berg','G',4800,'2200-01-01','2023-12-31');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (7,'KV Hafen','','L',3600,'2200-01-01','2024-02-29');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (9,'Bund','','V',12000,'2200-01-01','2024-12-31');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (12,'OV Altstadt','KV Hafen','L',6000,'2200-01-01','2024-02-28');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (25,'KV Hafen','Nirgendwo','V',3600,'2200-01-01',NULL);
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (30,'KV Hafen','','L',3600,'2024-05-31','2024-12-31');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (31,'KV Hafen','',' ',2400,'2024-06-01','2024-12-31');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (40,'KV Hafen','','L',3600,'2200-01-01','2024-12-31');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (50,'KV Berg','','L',3600,'2200-01-01','2024-12-31');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (61,'OV Altstadt','Zyklus A','L',3600,'2200-01-01','2024-12-31');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (70,'Zyklus B','','V',1000,'2200-01-01','2020-01-01');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (80,'','','V',1000,'2200-01-01','2024-12-31');
INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) VALUES (1000000,'KV Hafen','','L',3600,'2200-01-01','2020-01-01');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000003','O`Neill','Siobhán','Am "Deich" 5','24103','Kiel','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000007','Müller','Jürgen','Hafenstraße 1','20095','Hamburg','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000009','Bundt','Berta','Bundesallee 1','10115','Berlin','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000012','de Boer','Anke','Altstadtweg 2','20457','Hamburg','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000025','Zander','Zoe','Zollweg 3','20000','Hamburg','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000030','Weg','Walter','Wegweg 1','20095','Hamburg','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000031','Adler','Anna','Ankerplatz 4','20094','Hamburg','');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('L','00000040','Lieferant','','Lagerweg 1','20095','Hamburg','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000050','Berger','Bea','Bergweg 5','80331','München','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000061','Brandt','Bernd','Brückenstraße 6','20459','Hamburg','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000070','Zykl','Zora','Ringweg 7','10117','Berlin','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','00000080','Ohne','Otto','Ohneweg 8','10118','Berlin','D');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) VALUES ('M','01000000','Vorl','Vera','Vorweg 9','20095','Hamburg','D')
)SQL";

// The expected lines, written by hand in ISO 8859-1, for the branch of
// "LV Nord" and a cut-off date of 31 May 2024 (three months earlier: 29
// February).
const QByteArray kopf = "\"MID\",\"Vorname\",\"Nachname\",\"Strasse\",\"PLZ\",\"Stadt\",\"Land\",\"Gliederung\","
                        "\"Bezahlt bis\",\"Beitrag\",\"Zahlart\"\n";
// Shows most of the formatting at once: the double quotes in the street become spaces, as they
// would clash with the delimiter, the fee 4800 is printed as 48,00, and zahlart 'G' gives the text
// with exclamation marks. The home unit stands in brackets because KV Berg lies outside the branch
// of LV Nord.
const QByteArray m3 = "3,\"Siobh\xe1n\",\"O`Neill\",\"Am  Deich  5\",\"24103\",\"Kiel\",\"D\",\"LV Nord (KV Berg)\","
                      "31.12.2023,\"48,00\",\"! Lastschrift !\"\n";
// Paid up to 29 February, exactly the limit, so the member counts as paid and the last three
// fields stay empty. The literal is split after \xdf because a hex escape takes in every hex digit
// that follows, and the "e" is one.
const QByteArray m7 = "7,\"J\xfcrgen\",\"M\xfcller\",\"Hafenstra\xdf" "e 1\",\"20095\",\"Hamburg\",\"D\",\"KV Hafen\",,,\n";
// Paid up to 28 February, one day short of the limit, so date, fee and payment kind are filled in.
// The home unit KV Hafen lies within the branch of LV Nord and is left out.
const QByteArray m12 = "12,\"Anke\",\"de Boer\",\"Altstadtweg 2\",\"20457\",\"Hamburg\",\"D\",\"OV Altstadt\","
                       "28.02.2024,\"60,00\",\"Lastschrift\"\n";
// The paid date is NULL: its field is empty, yet fee and payment kind are printed as for a member
// who has not paid. The home unit "Nirgendwo" is not in the unit table, so it counts as outside
// the branch and is shown.
const QByteArray m25 = "25,\"Zoe\",\"Zander\",\"Zollweg 3\",\"20000\",\"Hamburg\",\"D\",\"KV Hafen (Nirgendwo)\","
                       ",\"36,00\",\"Vorkasse\"\n";
// Leaves on 1 June, one day after the cut-off date, and so is still listed; member 30, who leaves
// on 31 May itself, is not. An empty country is written as a pair of delimiters, unlike the bare
// empty fields at the end.
const QByteArray m31 = "31,\"Anna\",\"Adler\",\"Ankerplatz 4\",\"20094\",\"Hamburg\",\"\",\"KV Hafen\",,,\n";
const QByteArray m61 = "61,\"Bernd\",\"Brandt\",\"Br\xfc" "ckenstra\xdf" "e 6\",\"20459\",\"Hamburg\",\"D\","
                       "\"OV Altstadt (Zyklus A)\",,,\n";

// The temporary tables of the connection: an export leaves none behind.
const QString temporaereTabellen = "SELECT name FROM sqlite_temp_master ORDER BY name";

// The dialog's widgets by their place in its grid.
struct Form {
    // Held by value, so the dialog and its widgets go when the Form leaves scope; the pointers
    // handed out below are valid only until then.
    AkkredListe dialog;

    QGridLayout* grid() const { return qobject_cast<QGridLayout*>(dialog.layout()); }
    // The tests find widgets by grid row and column, so moving one in the dialog's layout means
    // changing the numbers here and in form().
    template <class T>
    T* at(int row, int column) const
    {
        return imRaster<T>(dialog.layout(), row, column);
    }
    WGliederung* gliederung() const { return at<WGliederung>(1, 2); }
    QDateEdit* bezahltBis() const { return at<QDateEdit>(2, 2); }
    QComboBox* zahlstatus() const { return at<QComboBox>(3, 2); }
    QComboBox* sortierung() const { return at<QComboBox>(4, 2); }
    QLineEdit* datei() const { return at<QLineEdit>(5, 2); }
    QLineEdit* trenner() const { return at<QLineEdit>(6, 2); }
    QLineEdit* begrenzer() const { return at<QLineEdit>(6, 4); }
    QPushButton* exportKnopf() const { return at<QPushButton>(7, 1); }
    QPushButton* abbruch() const { return at<QPushButton>(7, 2); }

    // Shown as the active window: the one the program's boxes open over.
    void zeige()
    {
        dialog.show();
        dialog.activateWindow();
        // A failed QVERIFY returns from this helper only. The failure is recorded, but the calling
        // test runs on.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }

    // Sets every choice but separator and delimiter, which keep the dialog's defaults of a comma
    // and a double quote. The date is fixed at 31 May 2024 because the dialog starts with today's,
    // and the expected lines depend on it. `status` and `sortierung_` are positions in the two
    // combo boxes, counted from 0.
    void waehle(const QString& einheit, int status, int sortierung_, const QString& path)
    {
        gliederung()->setText(einheit);
        bezahltBis()->setDate(QDate(2024, 5, 31));
        zahlstatus()->setCurrentIndex(status);
        sortierung()->setCurrentIndex(sortierung_);
        datei()->setText(path);
    }
};

}  // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table of rows for the
// slot of the same name, which then runs once per row.
class TstAkkredListe : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void form();
    void liste_data();
    void liste();
    void einheiten_data();
    void einheiten();
    void unitFromChooser();
    void englishLocale();
    void trennzeichen_data();
    void trennzeichen();
    void staleTableIgnored();
    void refusedOverwrite();
    void failureKeepsDialogOpen_data();
    void failureKeepsDialogOpen();
    void emptyAddressFields();
    void namesBeyondLatin1_data();
    void namesBeyondLatin1();
    void leaveBeforeRun_data();
    void leaveBeforeRun();
    void stopDuringRun_data();
    void stopDuringRun();
    void menuEntry();
    void warteUndFortschritt();

private:
    // Runs one export that must succeed and returns the file.
    QByteArray exportiere(Form& f);

    // Owned by hand: made in init(), deleted in cleanup(), null in between.
    TestDb* db = nullptr;
};

void TstAkkredListe::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    QVERIFY(db->exec(fixture));
}

void TstAkkredListe::cleanup()
{
    delete db;
    db = nullptr;
    // Undoes the locale change of englishLocale(). It is done here because cleanup() also runs
    // after a failed test, so the German decimal comma is back for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

// Needs a target file that does not exist yet: for an existing one the dialog first asks about
// overwriting, and only the closing message is provided for here. The Form must have been set with
// waehle() before.
QByteArray TstAkkredListe::exportiere(Form& f)
{
    // Compared with the state after the run, not with an empty list, so that a test may put a
    // temporary table of its own there first, as staleTableIgnored() does.
    const QString temporaer = db->rows(temporaereTabellen);
    f.zeige();
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([&f](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->windowTitle(), QString("Akkreditierungsliste"));
        QCOMPARE(box->text(), QString("Fertig"));
        QCOMPARE(box->parentWidget(), static_cast<QWidget*>(&f.dialog));
        box->button(QMessageBox::Ok)->click();
    });
    // Blocks until the closing message has been answered, so everything checked below is the state
    // after the whole run.
    f.exportKnopf()->click();
    // The check macros contain a plain "return;", which does not compile in a function returning a
    // QByteArray. Wrapped in a lambda called on the spot, a failed check leaves the lambda only,
    // and the file is still read and returned.
    [&] { VERIFY_ANSWERED(answerer); }();
    [&] {
        // The wait cursor of the export is gone before its message.
        QCOMPARE(answerer.cursors(), QList<Qt::CursorShape>{Qt::ArrowCursor});
        QVERIFY(keinWarteCursor());
        QVERIFY(!f.dialog.isVisible());
        QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(db->rows(temporaereTabellen), temporaer);
    }();
    return dateiInhalt(f.datei()->text());
}

void TstAkkredListe::form()
{
    // Must come before the Form is built, as the dialog takes its first unit from this parameter.
    db->setParam("General/Gliederung", "LV Nord");
    Form f;
    QCOMPARE(f.dialog.windowTitle(), QString("Akkreditierungsliste"));
    const QStringList captions = {"Gliederung", "Bezahlt bis", "Zahlstatus", "Sortierung", "Dateiname"};
    // The captions stand in grid column 1 from row 1 on, hence i + 1.
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(f.at<QLabel>(i + 1, 1)->text(), captions.at(i));

    QCOMPARE(f.gliederung()->text(), QString("LV Nord"));
    QCOMPARE(f.gliederung()->ebene(), 9);
    QVERIFY(!f.gliederung()->autoDefault());
    // Filled by getItemPosition() with row, column, row span and column span. Only the spans are
    // compared, as the widget was already found by its row and column.
    int r, c, rs, cs;
    f.grid()->getItemPosition(f.grid()->indexOf(f.gliederung()), &r, &c, &rs, &cs);
    QCOMPARE(QList<int>({rs, cs}), QList<int>({1, 6}));

    QCOMPARE(f.bezahltBis()->date(), QDate::currentDate());
    QCOMPARE(f.bezahltBis()->displayFormat(), QString("dd.MM.yyyy"));
    // Equal minimum and maximum sizes mean that the field has a fixed size and does not grow with
    // the dialog.
    QCOMPARE(f.bezahltBis()->minimumSize(), f.bezahltBis()->maximumSize());

    auto items = [](QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    QCOMPARE(items(f.zahlstatus()),
             QStringList({"Alle Mitglieder", "Nur gezahlte Mitglieder", "Nur nicht gezahlte Mitglieder"}));
    QCOMPARE(items(f.sortierung()),
             QStringList({"Mitgliedsnummer", "Nachname", "Postleitzahl", "Gliederung/Mitgliedsnummer",
                          "Gliederung/Nachname", "Gliederung/Postleitzahl"}));
    // Both boxes start on their first entry, which means all members, sorted by member number.
    for (QComboBox* box : {f.zahlstatus(), f.sortierung()}) {
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->minimumSize(), box->maximumSize());
        f.grid()->getItemPosition(f.grid()->indexOf(box), &r, &c, &rs, &cs);
        QCOMPARE(QList<int>({rs, cs}), QList<int>({1, 2}));
    }
    QCOMPARE(f.at<QLineEdit>(6, 2)->text(), QString(","));
    QCOMPARE(f.at<QLineEdit>(6, 4)->text(), QString("\""));

    QCOMPARE(f.exportKnopf()->text(), QString("&Export"));
    QCOMPARE(f.abbruch()->text(), QString("&Abbruch"));
    // In a dialog, Enter presses an auto-default button. With it switched off, Enter in a field
    // neither starts an export nor closes the dialog.
    QVERIFY(!f.exportKnopf()->autoDefault());
    QVERIFY(!f.abbruch()->autoDefault());

    // Cancelling needs a visible dialog first, otherwise the check for invisibility would hold
    // without any click.
    f.zeige();
    f.abbruch()->click();
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
}

void TstAkkredListe::liste_data()
{
    QTest::addColumn<int>("zahlstatus");
    QTest::addColumn<int>("sortierung");
    QTest::addColumn<QByteArray>("erwartet");

    // Missing from the branch are member 30, who has left, 40, whose only address is of kind 'L'
    // instead of 'M', and the provisional 1000000. Members 9, 50, 70 and 80 belong to units
    // outside it.
    QTest::newRow("all, by number") << 0 << 0 << kopf + m3 + m7 + m12 + m25 + m31 + m61;
    // Byte-wise: "de Boer" after every capital initial.
    QTest::newRow("all, by surname") << 0 << 1 << kopf + m31 + m61 + m7 + m3 + m25 + m12;
    // The postcodes 20000, 20094 and 20095 lie close together, so a wrong comparison shows up in
    // the first three lines.
    QTest::newRow("all, by postcode") << 0 << 2 << kopf + m25 + m31 + m7 + m12 + m61 + m3;
    // Units are ordered by name, not by their place in the tree: KV Hafen comes before LV Nord,
    // its parent. Within a unit the second key decides.
    QTest::newRow("all, by unit and number") << 0 << 3 << kopf + m7 + m25 + m31 + m3 + m12 + m61;
    QTest::newRow("all, by unit and surname") << 0 << 4 << kopf + m31 + m7 + m25 + m3 + m61 + m12;
    QTest::newRow("all, by unit and postcode") << 0 << 5 << kopf + m25 + m31 + m7 + m3 + m12 + m61;
    // Checks the limit from both sides together with the next row: 7, paid up to 29 February, is
    // here, and 12, paid up to 28 February, is there. Member 25 with a NULL paid date is in
    // neither list, only in the full one.
    QTest::newRow("paid only") << 1 << 0 << kopf + m7 + m31 + m61;
    QTest::newRow("not paid only") << 2 << 0 << kopf + m3 + m12;
    // The capital O of "O`Neill" has a lower byte value than the small d of "de Boer", so 3 stays
    // before 12.
    QTest::newRow("not paid, by surname") << 2 << 1 << kopf + m3 + m12;
}

void TstAkkredListe::liste()
{
    QFETCH(int, zahlstatus);
    QFETCH(int, sortierung);
    QFETCH(QByteArray, erwartet);
    Form f;
    f.waehle("LV Nord", zahlstatus, sortierung, db->filePath("akkred.csv"));
    QCOMPARE(exportiere(f), erwartet);
}

void TstAkkredListe::einheiten_data()
{
    QTest::addColumn<QString>("einheit");
    QTest::addColumn<QStringList>("zeilen");  // member number | unit field

    // Both state branches lie below Bund, so KV Berg is inside and member 3 appears without a home
    // unit. Member 70 in the parent cycle and 80 without a unit cannot be reached from here.
    QTest::newRow("top unit") << "Bund"
                              << QStringList{"3|LV Nord", "7|KV Hafen", "9|Bund", "12|OV Altstadt",
                                             "25|KV Hafen (Nirgendwo)", "31|KV Hafen", "50|KV Berg",
                                             "61|OV Altstadt (Zyklus A)"};
    // Member 12's home unit is the chosen unit itself, which counts as inside and is not shown.
    QTest::newRow("county") << "KV Hafen"
                            << QStringList{"7|KV Hafen", "12|OV Altstadt", "25|KV Hafen (Nirgendwo)",
                                           "31|KV Hafen", "61|OV Altstadt (Zyklus A)"};
    // The home unit lies above the chosen one: outside its branch.
    QTest::newRow("local unit") << "OV Altstadt"
                                << QStringList{"12|OV Altstadt (KV Hafen)", "61|OV Altstadt (Zyklus A)"};
    // Membership decides, not the home unit: member 3 has KV Berg as home unit but belongs to LV
    // Nord and is not listed.
    QTest::newRow("other branch") << "KV Berg" << QStringList{"50|KV Berg"};
    // The two units are each other's parents, so the search for subunits must stop at one it has
    // already visited. Member 61 only has Zyklus A as home unit and stays out.
    QTest::newRow("cycle of parents") << "Zyklus A" << QStringList{"70|Zyklus B"};
    // No member is found, yet the run succeeds: the file holds just the header line, and the
    // closing message is the usual one.
    QTest::newRow("own parent") << "Selbst" << QStringList{};
    QTest::newRow("unknown unit") << "Gibt es nicht" << QStringList{};
    // Without a unit, member 80, who has none either, joins the list, and every home unit is
    // shown, even those inside Bund. Member 70 stays out, as the parent cycle has no link to the
    // rest of the tree.
    QTest::newRow("no unit")
        << "" << QStringList{"3|LV Nord (KV Berg)", "7|KV Hafen", "9|Bund", "12|OV Altstadt (KV Hafen)",
                             "25|KV Hafen (Nirgendwo)", "31|KV Hafen", "50|KV Berg",
                             "61|OV Altstadt (Zyklus A)", "80|"};
}

void TstAkkredListe::einheiten()
{
    QFETCH(QString, einheit);
    QFETCH(QStringList, zeilen);
    Form f;
    f.waehle(einheit, 0, 0, db->filePath("akkred.csv"));
    const QByteArray datei = exportiere(f);
    QVERIFY(datei.startsWith(kopf));

    QStringList gelesen;
    const QList<QByteArray> lines = datei.mid(kopf.size()).split('\n');
    // The last line also ends in a line feed, so the split yields one empty piece at the end,
    // which the loop leaves out.
    QCOMPARE(lines.last(), QByteArray());
    for (int i = 0; i < lines.size() - 1; ++i) {
        // A plain split at commas is enough here: the unit is field 7, counted from 0, and the fee
        // with its decimal comma comes after it. Member 3 gives "3" and "LV Nord (KV Berg)" once
        // the delimiters are removed.
        const QList<QByteArray> felder = lines.at(i).split(',');
        gelesen << QString::fromLatin1(felder.at(0) + "|" + QByteArray(felder.at(7)).replace('"', ""));
    }
    QCOMPARE(gelesen, zeilen);
}

void TstAkkredListe::unitFromChooser()
{
    db->setParam("General/Gliederung", "Bund");
    Form f;
    f.waehle("Bund", 0, 0, db->filePath("akkred.csv"));
    f.zeige();
    {
        // Lives in its own block so that it is gone before exportiere() sets up another answerer
        // for the closing message.
        ModalAnswerer answerer;
        answerer.dialog<GliederungsWahl>([](GliederungsWahl* d) {
            auto* view = findeWidget<QTreeView>(d);
            const QAbstractItemModel* m = view->model();
            // Searches the whole tree from the first top-level entry and stops at the first hit.
            // With no hit, value(0) yields an invalid index instead of reading past the end of the
            // list.
            const QModelIndex berg = m->match(m->index(0, 0), Qt::DisplayRole, "KV Berg", 1,
                                              Qt::MatchExactly | Qt::MatchRecursive)
                                         .value(0);
            QVERIFY(berg.isValid());
            // An entry under a collapsed branch or outside the view has no usable rectangle.
            // Scrolling to it opens its parents and brings it into view, so the click below lands
            // on it.
            view->scrollTo(berg);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(berg).center());
        });
        QTest::mouseClick(f.gliederung(), Qt::LeftButton);
        VERIFY_ANSWERED(answerer);
    }
    // The chooser is gone: a desktop hands the activation back to the dialog.
    f.zeige();
    QCOMPARE(f.gliederung()->text(), QString("KV Berg"));
    QCOMPARE(exportiere(f),
             kopf + "50,\"Bea\",\"Berger\",\"Bergweg 5\",\"80331\",\"M\xfcnchen\",\"D\",\"KV Berg\",,,\n");
}

void TstAkkredListe::englishLocale()
{
    // The fee follows the default locale and is printed as 48.00, while the date keeps its German
    // form. Status 2 is used because fee and date are filled in only for members who have not
    // paid.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Form f;
    f.waehle("LV Nord", 2, 0, db->filePath("akkred.csv"));
    QCOMPARE(exportiere(f), kopf + QByteArray(m3).replace("\"48,00\"", "\"48.00\"")
                                + QByteArray(m12).replace("\"60,00\"", "\"60.00\""));
}

void TstAkkredListe::trennzeichen_data()
{
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QString>("begrenzer");
    QTest::addColumn<QByteArray>("erwartet");
    // Without a delimiter the texts go bare, but for a fee whose decimal
    // comma is the separator: it stands within double quotes.
    QTest::newRow("comma, delimiter emptied")
        << "," << ""
        << QByteArray("MID,Vorname,Nachname,Strasse,PLZ,Stadt,Land,Gliederung,Bezahlt bis,Beitrag,Zahlart\n"
                      "3,Siobh\xe1n,O`Neill,Am \"Deich\" 5,24103,Kiel,D,LV Nord (KV Berg),31.12.2023,\"48,00\","
                      "! Lastschrift !\n"
                      "12,Anke,de Boer,Altstadtweg 2,20457,Hamburg,D,OV Altstadt,28.02.2024,\"60,00\",Lastschrift\n");
    // The comma of 48,00 is no separator here, so the fee goes bare. The double quotes in the
    // street are kept, as there is no delimiter they could clash with.
    QTest::newRow("semicolon, delimiter emptied")
        << ";" << ""
        << QByteArray("MID;Vorname;Nachname;Strasse;PLZ;Stadt;Land;Gliederung;Bezahlt bis;Beitrag;Zahlart\n"
                      "3;Siobh\xe1n;O`Neill;Am \"Deich\" 5;24103;Kiel;D;LV Nord (KV Berg);31.12.2023;48,00;"
                      "! Lastschrift !\n"
                      "12;Anke;de Boer;Altstadtweg 2;20457;Hamburg;D;OV Altstadt;28.02.2024;60,00;Lastschrift\n");
    // The date, written bare, holds a full stop as separator.
    QTest::newRow("full stop")
        << "." << "\""
        << QByteArray(kopf).replace(',', '.')
               + "3.\"Siobh\xe1n\".\"O`Neill\".\"Am  Deich  5\".\"24103\".\"Kiel\".\"D\".\"LV Nord (KV Berg)\"."
                 "\"31.12.2023\".\"48,00\".\"! Lastschrift !\"\n"
                 "12.\"Anke\".\"de Boer\".\"Altstadtweg 2\".\"20457\".\"Hamburg\".\"D\".\"OV Altstadt\"."
                 "\"28.02.2024\".\"60,00\".\"Lastschrift\"\n";
}

// Whatever separator and delimiter the treasurer sets, every line of the
// list has the header's eleven fields, as another program's reader takes
// them; the delimiter emptied, the texts go bare as they always did.
void TstAkkredListe::trennzeichen()
{
    QFETCH(QString, trenner);
    QFETCH(QString, begrenzer);
    QFETCH(QByteArray, erwartet);
    Form f;
    f.waehle("LV Nord", 2, 0, db->filePath("akkred.csv"));
    f.trenner()->setText(trenner);
    f.begrenzer()->setText(begrenzer);
    QCOMPARE(exportiere(f), erwartet);
    bool ok = false;
    // Reads the file a second time with an independent CSV reader. The byte comparison pins the
    // exact form, and this shows that the form splits into the intended fields, for example that
    // "48,00" remains one field when the comma separates.
    const QList<QStringList> zeilen = leseCsvPython(db->filePath("akkred.csv"), trenner, "latin-1", &ok);
    QVERIFY(ok);
    // With a delimiter set the street's double quotes have become spaces; without one they come
    // back unchanged.
    const QString strasse = begrenzer.isEmpty() ? "Am \"Deich\" 5" : "Am  Deich  5";
    QCOMPARE(zeilen, QList<QStringList>({{"MID", "Vorname", "Nachname", "Strasse", "PLZ", "Stadt", "Land",
                                          "Gliederung", "Bezahlt bis", "Beitrag", "Zahlart"},
                                         {"3", "Siobhán", "O`Neill", strasse, "24103", "Kiel", "D",
                                          "LV Nord (KV Berg)", "31.12.2023", "48,00", "! Lastschrift !"},
                                         {"12", "Anke", "de Boer", "Altstadtweg 2", "20457", "Hamburg", "D",
                                          "OV Altstadt", "28.02.2024", "60,00", "Lastschrift"}}));
}

void TstAkkredListe::staleTableIgnored()
{
    // A table an earlier run left behind, with another member in it.
    QVERIFY(db->exec("CREATE TEMPORARY TABLE zwiakkred (sort1 text, sort2 text, mid int, name1 text, "
                     "name2 text, strasse text, plz text, ort text, land text, gliederung text, "
                     "wohngliederung text, bezahlt date, beitrag int64, zahlart char, "
                     "PRIMARY KEY (sort1 ASC, sort2 ASC, mid ASC));\n"
                     "INSERT INTO zwiakkred VALUES ('X','X','99','Alt','Ada','','','','','KV Berg','',"
                     "'2024-12-31','0','X')"));
    // Member 99 of the leftover table is given the unit KV Berg but has no row in mitglied, so a
    // run that used the old rows would list 99 as well as 50.
    Form f;
    f.waehle("KV Berg", 0, 0, db->filePath("akkred.csv"));
    QCOMPARE(exportiere(f),
             kopf + "50,\"Bea\",\"Berger\",\"Bergweg 5\",\"80331\",\"M\xfcnchen\",\"D\",\"KV Berg\",,,\n");
}

void TstAkkredListe::refusedOverwrite()
{
    const QString path = db->filePath("akkred.csv");
    QFile alt(path);
    QVERIFY(alt.open(QIODevice::WriteOnly));
    alt.write("alter Inhalt\n");
    // Closing writes the text to disk, so the dialog and the later comparison see the complete old
    // file.
    alt.close();

    Form f;
    f.waehle("LV Nord", 0, 0, path);
    f.zeige();
    ModalAnswerer answerer;
    answerer.messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::Cancel);
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    // After the refusal no second box appears, neither an error nor the closing message.
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(f.dialog.isVisible());
    QCOMPARE(dateiInhalt(path), QByteArray("alter Inhalt\n"));
    QCOMPARE(db->rows(temporaereTabellen), QString());

    // A second try goes through.
    answerer.messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::Ok)
        .messageBox("Akkreditierungsliste", "Fertig");
    // The same dialog is used again, which shows that a refusal leaves its inputs and buttons
    // usable.
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dateiInhalt(path), kopf + m3 + m7 + m12 + m25 + m31 + m61);
}

void TstAkkredListe::failureKeepsDialogOpen_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("datei");
    QTest::addColumn<QString>("meldung");  // %1 the file

    // Both placeholders are filled in one pass: %2 becomes the reason and %1 is replaced by the
    // text "%1" itself. The placeholder for the file thus survives until the test, which alone
    // knows the path, fills it in.
    const QString lesen = "Fehler beim Lesen der Datenbank: %2\nDie Datei %1 wurde nicht geschrieben.";
    QTest::newRow("addresses unreadable") << "DROP TABLE adresse" << QString()
                                          << lesen.arg("%1", "Die Anweisung kann nicht ausgeführt werden (no such table: adresse)");
    QTest::newRow("units unreadable") << "DROP TABLE verband" << QString() << lesen.arg("%1", "Die Anweisung kann nicht ausgeführt werden (no such table: verband)");
    QTest::newRow("members unreadable") << "DROP TABLE mitglied" << QString()
                                        << lesen.arg("%1", "Die Anweisung kann nicht ausgeführt werden (no such table: mitglied)");
    // In this row and the next, `datei` holds no file name but the obstacle the test sets up:
    // "gesperrt" for a locked database, "voll" for a full disk.
    QTest::newRow("locked by another program") << QString() << "gesperrt" << lesen.arg("%1", "Die Datenbank ist von einem anderen Programm gesperrt");
    QTest::newRow("disk full") << QString() << "voll" << "Fehler beim Schreiben der Datei %1: Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
}

// A list that cannot be read or written whole is told; the earlier list
// stays as it was, no part of the new one is left, and the dialog stays
// open.
void TstAkkredListe::failureKeepsDialogOpen()
{
    QFETCH(QString, sql);
    QFETCH(QString, datei);
    QFETCH(QString, meldung);
    if (!sql.isEmpty())
        QVERIFY(db->exec(sql));
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    const QString path = ablage.filePath("akkred.csv");
    QVERIFY(schreibeDatei(path, "alte Liste\n"));
    // Hidden files are included so that a temporary file left beside the list would be noticed.
    // The listing is made before the disk is filled.
    const QStringList vorher = QDir(ablage.pfad()).entryList(QDir::Files | QDir::Hidden);
    // Comes after the old list has been written, which would no longer fit on a full disk.
    if (datei == "voll")
        QVERIFY(ablage.fuellen(0));
    // Declared outside the condition so that the lock lasts through the export and not just to the
    // end of the block.
    std::unique_ptr<DbSperre> sperre;
    if (datei == "gesperrt") {
        sperre = std::make_unique<DbSperre>(*db);
        QVERIFY(sperre->isValid());
    }

    Form f;
    f.waehle("LV Nord", 0, 0, path);
    f.zeige();
    ModalAnswerer answerer;
    // The question comes before the failure in all rows: the run starts only once overwriting has
    // been agreed to.
    answerer.messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::Ok);
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), QString("Akkreditierungsliste"));
        QCOMPARE(box->text(), meldung.arg(path));
        box->button(QMessageBox::Ok)->click();
    });
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    QVERIFY(f.dialog.isVisible());
    // Lock and full disk are lifted before the checks, which read the database and compare the
    // directory with its state before the filling.
    sperre.reset();
    ablage.freigeben();
    QCOMPARE(dateiInhalt(path), QByteArray("alte Liste\n"));
    QStringList danach = QDir(ablage.pfad()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(danach, vorher);
    QCOMPARE(db->rows(temporaereTabellen), QString());
}

// The list stays ISO 8859-1, as its readers expect: a letter beyond it
// goes as its base letters, and "?" stands only for a character that has
// none. `zeile` is the member's line as the file's bytes.
void TstAkkredListe::namesBeyondLatin1_data()
{
    QTest::addColumn<QString>("vorname");
    QTest::addColumn<QString>("nachname");
    QTest::addColumn<QString>("strasse");
    QTest::addColumn<QString>("ort");
    QTest::addColumn<QByteArray>("zeile");
    // Letters that ISO 8859-1 has, such as ü and ó, keep their own byte, and only the others lose
    // their marks: "Şükrü" becomes S, \xfc, k, r, \xfc.
    QTest::newRow("polish and turkish")
        << "Łukasz" << "Şükrü" << "ul. Żółkiewskiego 3" << "Kraków"
        << QByteArray("51,\"Lukasz\",\"S\xfckr\xfc\",\"ul. Z\xf3lkiewskiego 3\",\"30001\",\"Krak\xf3w\",\"D\",\"KV Berg\",,,\n");
    // One letter may become two, as Œ turns into OE, and two marks on one letter both go, as in
    // "Đặng". Ø and Æ exist in ISO 8859-1 and stay.
    QTest::newRow("letters written apart") << "Œuvre" << "Đặng" << "Øster Allé 1" << "Ærøskøbing"
        << QByteArray("51,\"OEuvre\",\"Dang\",\"\xd8ster All\xe9 1\",\"30001\",\"\xc6r\xf8sk\xf8" "bing\",\"D\",\"KV Berg\",,,\n");
    // A letter followed by a combining mark is joined first: e with a grave accent becomes \xe8.
    // Where the joined letter is not in ISO 8859-1, as with S and cedilla, the base letter
    // remains.
    QTest::newRow("combining marks") << "Miche\u0300le" << "S\u0327ahin" << "y\u0308 1" << "Bre\u0306la"
        << QByteArray("51,\"Mich\xe8le\",\"Sahin\",\"\xff 1\",\"30001\",\"Brela\",\"D\",\"KV Berg\",,,\n");
    // One "?" stands for each letter, so "Иван" gives four; the space and the digit in the street
    // are kept.
    QTest::newRow("cyrillic has no base letters") << "Иван" << "Петров" << "Тверская 1" << "Москва"
        << QByteArray("51,\"????\",\"??????\",\"???????? 1\",\"30001\",\"??????\",\"D\",\"KV Berg\",,,\n");
}

void TstAkkredListe::namesBeyondLatin1()
{
    QFETCH(QString, vorname);
    QFETCH(QString, nachname);
    QFETCH(QString, strasse);
    QFETCH(QString, ort);
    QFETCH(QByteArray, zeile);
    QVERIFY(db->exec("INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,austritt,bezahlt) "
                     "VALUES (51,'KV Berg','','L',3600,'2200-01-01','2024-12-31')"));
    QSqlQuery q;
    QVERIFY(q.prepare("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) "
                      "VALUES ('M','00000051',?,?,?,'30001',?,'D')"));
    // The order follows the column list of the statement, where name1 is the surname and name2 the
    // first name.
    for (const QString& wert : {nachname, vorname, strasse, ort})
        q.addBindValue(wert);
    QVERIFY(q.exec());
    Form f;
    f.waehle("KV Berg", 0, 0, db->filePath("akkred.csv"));
    QCOMPARE(exportiere(f),
             kopf + "50,\"Bea\",\"Berger\",\"Bergweg 5\",\"80331\",\"M\xfcnchen\",\"D\",\"KV Berg\",,,\n" + zeile);
}

// A first name or a postcode the address lacks (NULL, as another program
// may store it) reads as empty: in the line and in the sort keys.
void TstAkkredListe::emptyAddressFields()
{
    QVERIFY(db->exec("INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('OV Leer',4,'KV Berg');\n"
                     "INSERT INTO mitglied (mid,gliederung,zahlart,beitrag,austritt,bezahlt) "
                     "VALUES (90,'OV Leer','L',3600,'2200-01-01','2024-12-31');\n"
                     "INSERT INTO mitglied (mid,gliederung,zahlart,beitrag,austritt,bezahlt) "
                     "VALUES (91,'OV Leer','L',3600,'2200-01-01','2024-12-31');\n"
                     "INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) "
                     "VALUES ('M','00000090','Zorn',NULL,'Zweig 1',NULL,'Ulm',NULL);\n"
                     "INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land) "
                     "VALUES ('M','00000091','Adler','Ada','Ast 2','89073','Ulm','D')"));
    const QByteArray zorn = "90,\"\",\"Zorn\",\"Zweig 1\",\"\",\"Ulm\",\"\",\"OV Leer\",,,\n";
    const QByteArray adler = "91,\"Ada\",\"Adler\",\"Ast 2\",\"89073\",\"Ulm\",\"D\",\"OV Leer\",,,\n";
    // The sort keys these choices use are surname, postcode, and unit with surname, so both NULL
    // fields and a filled one are put to the test.
    for (int sortierung : {1, 2, 4}) {
        Form f;
        // Each pass writes a file of its own, since exportiere() does not expect the question
        // about overwriting.
        f.waehle("OV Leer", 0, sortierung, db->filePath(QString("akkred%1.csv").arg(sortierung)));
        // By postcode, the missing one counts as empty and comes before 89073, so Zorn leads. In
        // the other two orders Adler comes before Zorn.
        QCOMPARE(exportiere(f), sortierung == 2 ? kopf + zorn + adler : kopf + adler + zorn);
    }
}

void TstAkkredListe::leaveBeforeRun_data()
{
    verlassenFaelle();
}

// Before a run the dialog closes as any dialog does, and writes nothing.
void TstAkkredListe::leaveBeforeRun()
{
    QFETCH(int, wie);
    Form f;
    f.waehle("LV Nord", 0, 0, db->filePath("akkred.csv"));
    f.zeige();
    verlasse(&f.dialog, f.sortierung(), Verlassen(wie));
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    QVERIFY(!QFile::exists(db->filePath("akkred.csv")));
}

void TstAkkredListe::stopDuringRun_data()
{
    verlassenFaelle();
}

// While the list is written every input but "Abbruch" is locked; "Abbruch",
// Escape or the window's close button stop the run, which says that no list
// was written, and the dialog closes. The earlier list stays as it was.
void TstAkkredListe::stopDuringRun()
{
    QFETCH(int, wie);
    const QString path = db->filePath("akkred.csv");
    QVERIFY(schreibeDatei(path, "alte Liste\n"));
    Form f;
    f.waehle("Bund", 0, 0, path);
    f.zeige();

    // The first time the run shows a member, the treasurer stops it.
    bool gestoppt = false;
    QStringList offen;
    // Tries again on each turn of the event loop until the run has shown a member. It is a
    // std::function because it has to name itself to be queued again. The locals it refers to
    // outlive the calls, as the click on "Export" returns only after the run.
    std::function<void()> warte = [&] {
        if (!f.dialog.isVisible() || gestoppt)
            return;
        // The label is still empty while the question about overwriting is open, so the attempts
        // simply go on until the run itself is under way.
        if (findeWidget<QLabel>(&f.dialog, "fortschritt")->text().isEmpty()) {
            QTimer::singleShot(0, &f.dialog, warte);
            return;
        }
        gestoppt = true;
        // Notes what is still enabled in the middle of the run. The search goes through nested
        // widgets too, so the date field is covered by the line edit inside it.
        for (QWidget* w : f.dialog.findChildren<QWidget*>()) {
            if (!w->isEnabled())
                continue;
            if (auto* knopf = qobject_cast<QPushButton*>(w))
                offen << knopf->text();
            else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
                offen << w->metaObject()->className();
        }
        // Comes after the inventory, because leaving the dialog ends the state being examined.
        verlasse(&f.dialog, f.abbruch(), Verlassen(wie));
    };
    // Has to be queued before the click, which does not return until the run is over.
    QTimer::singleShot(0, &f.dialog, warte);

    ModalAnswerer answerer;
    answerer.messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::Ok)
        .messageBox("Akkreditierungsliste", "Abgebrochen, die Liste wurde nicht geschrieben");
    f.exportKnopf()->click();
    VERIFY_ANSWERED(answerer);
    // Without this, a run that ended before showing a member would only be noticed through an
    // empty list of open inputs.
    QVERIFY(gestoppt);
    QCOMPARE(offen, QStringList{"&Abbruch"});
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.dialog.result(), int(QDialog::Rejected));
    QVERIFY(keinWarteCursor());
    QVERIFY(findeWidget<QLabel>(&f.dialog, "fortschritt")->text().isEmpty());
    QCOMPARE(dateiInhalt(path), QByteArray("alte Liste\n"));
    // The pattern and the hidden files would also reveal a half-written file under a similar name;
    // only the earlier list may be there.
    QCOMPARE(QDir(db->dir()).entryList({"akkred*"}, QDir::Files | QDir::Hidden), QStringList{"akkred.csv"});
}

void TstAkkredListe::menuEntry()
{
    VemoMain w;
    pruefeMenueOeffnet<AkkredListe>(&w, "&Drucke/Datenaustausch", "&Akkreditierungsliste", "Akkreditierungsliste");
}

// While the list is made the wait cursor shows, and the number of the
// member being listed; the label is empty again afterwards.
void TstAkkredListe::warteUndFortschritt()
{
    Form f;
    f.waehle("Bund", 0, 0, db->filePath("akkred.csv"));
    // Created before the export so that it can watch the run while exportiere() is blocked in the
    // click; its findings are read afterwards.
    const LaufBeobachter lauf(&f.dialog);
    exportiere(f);
    QVERIFY(lauf.gesehen);
    QCOMPARE(lauf.cursor, Qt::WaitCursor);
    // The label's text is looked up as a member number and must match exactly one row. If it does
    // not, the text is printed with the failure.
    QVERIFY2(db->count("SELECT mid FROM mitglied WHERE mid=" + lauf.fortschritt) == 1, qPrintable(lauf.fortschritt));
    QVERIFY(findeWidget<QLabel>(&f.dialog, "fortschritt")->text().isEmpty());
}

VEMO_TEST_MAIN(TstAkkredListe)
#include "tst_akkredlist.moc"

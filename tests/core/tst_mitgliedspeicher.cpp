/*
 * Checks how MitgliedSpeicher writes, changes, reads, numbers and deletes rows of the table
 * mitglied, by comparing the stored rows with expected lines of text. erika() gives a record and
 * alteZeile a stored row that differ in every column but the number, so a column wrongly written
 * or wrongly left alone shows. Every test row works on a new TestDb, made in init() and deleted in
 * cleanup(). The failure tests run the writing steps with a fault set up beforehand, alone and
 * inside a transaction, and expect the database to be as before.
 */
#include "core/adressspeicher.h"
#include "core/mitgliedspeicher.h"
#include "core/utilsql.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

// Lets the result of a read be a column of test data.
Q_DECLARE_METATYPE(SqlZeile)

class TstMitgliedSpeicher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rundweg();
    void neuerSatzWieDieTabelle();
    void aendernNurGewaehlte_data();
    void aendernNurGewaehlte();
    void ohneZeile();
    void einfuegenMitDefaults();
    void einfuegenGibtEsSchon();
    void werteGebunden_data();
    void werteGebunden();
    void austreten_data();
    void austreten();
    void loeschen();
    void neueNummer_data();
    void neueNummer();
    void lesen_data();
    void lesen();
    void fehler_data();
    void fehler();
    void nachFehlerWiederBereit();
    void lesenGibtDieTabelleFrei();

private:
    TestDb* db = nullptr;
};

namespace {

// Every column of the member rows, in member order.
const char* const zeilen = "SELECT mid,intnr,gliederung,wohngliederung,sex,nation,tel,gebdat,zahlart,beitrag,"
                           "eintritt,austritt,bezahlt,zahlstatus,statusdatum FROM mitglied ORDER BY mid";

// A member with a value of its own in every column.
Mitglied erika(int mid = 7)
{
    // The number can be chosen, so that a test can also have a member that is not stored yet, such
    // as 9 beside the stored 7.
    Mitglied m(mid);
    m.intnr = 7001;
    m.gliederung = "OV NORD";
    m.wohngliederung = "KV SÜD";
    m.sex = "W";
    m.nation = "deutsch";
    m.tel = "030 12 34";
    m.gebdat = "1970-05-01";
    m.zahlart = "L";
    m.beitrag = 4800;
    m.eintritt = "2005-03-01";
    m.austritt = "2030-12-31";
    m.bezahlt = "2025-12-31";
    m.zahlstatus = "R";
    m.statusdatum = "2026-01-15";
    return m;
}

// Must agree with the values in erika() and with the column order in zeilen; a change to one needs
// the others changed too.
const QString erikaZeile = "7|7001|OV NORD|KV SÜD|W|deutsch|030 12 34|1970-05-01|L|4800|2005-03-01|2030-12-31|"
                           "2025-12-31|R|2026-01-15";

// The values go in by position, without column names, so they must follow the order of columns in
// the table.
const char* const alteZeile = "INSERT INTO mitglied VALUES (7,70,'ALT','ALTWOHN','M','alt','040','1960-01-01','V',"
                              "100,'2000-01-01','2200-01-01','2020-12-31','N','2020-01-01')";
const QString alteWerte = "7|70|ALT|ALTWOHN|M|alt|040|1960-01-01|V|100|2000-01-01|2200-01-01|2020-12-31|N|"
                          "2020-01-01";

}  // namespace

void TstMitgliedSpeicher::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
}

void TstMitgliedSpeicher::cleanup()
{
    delete db;
    db = nullptr;
}

void TstMitgliedSpeicher::rundweg()
{
    // One store serves both rounds: with no row 7 the first has to insert, the second has to
    // update.
    MitgliedSpeicher s;
    // New, then written again over its own row: one row, every value.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(s.schreibe(erika()));
        QCOMPARE(db->rows(zeilen), erikaZeile);
    }
    // Knows only its number; the other values must come from the row.
    Mitglied gelesen(7);
    QCOMPARE(s.lies(&gelesen), SqlZeile::Gefunden);
    for (int c = 0; c < Mitglied::Spalten; ++c)
        QCOMPARE(gelesen.wert(Mitglied::Spalte(c)), erika().wert(Mitglied::Spalte(c)));

    // A stored member changed whole.
    Mitglied anders = erika();
    // Zero and a single blank are values like others and must replace what is stored, not be
    // passed over as empty.
    anders.gliederung = "OV WEST";
    anders.beitrag = 0;
    anders.zahlstatus = " ";
    QVERIFY(s.schreibe(anders));
    // The bars keep the replacement to whole fields: a bare R would also hit the one in NORD.
    QCOMPARE(db->rows(zeilen), QString(erikaZeile).replace("OV NORD", "OV WEST").replace("|4800|", "|0|")
                                   .replace("|R|", "| |"));
}

void TstMitgliedSpeicher::neuerSatzWieDieTabelle()
{
    // A record made for a number holds what the table gives a row of
    // nothing but that number: a member read without a row and one read
    // with such a row are alike.
    QVERIFY(db->exec("INSERT INTO mitglied (mid) VALUES (5)"));
    Mitglied gelesen(5);
    // A value the row does not have, so the comparison fails if the read leaves the field alone.
    gelesen.gliederung = "X";
    QCOMPARE(MitgliedSpeicher().lies(&gelesen), SqlZeile::Gefunden);
    const Mitglied neu(5);
    for (int c = 0; c < Mitglied::Spalten; ++c)
        QCOMPARE(gelesen.wert(Mitglied::Spalte(c)), neu.wert(Mitglied::Spalte(c)));
    // Written whole, it is the same row again.
    const QString zeile = db->rows(zeilen);
    // With the row gone, the write has to insert, and the result can be compared with the row the
    // table filled by itself.
    QVERIFY(db->exec("DELETE FROM mitglied"));
    QVERIFY(MitgliedSpeicher().schreibe(neu));
    QCOMPARE(db->rows(zeilen), zeile);
}

void TstMitgliedSpeicher::aendernNurGewaehlte_data()
{
    QTest::addColumn<QList<int>>("spalten");
    QTest::addColumn<QString>("zeile");
    QTest::newRow("payment status and its date")
        << QList<int>{Mitglied::FZahlstatus, Mitglied::FStatusdatum}
        << "7|70|ALT|ALTWOHN|M|alt|040|1960-01-01|V|100|2000-01-01|2200-01-01|2020-12-31|R|2026-01-15";
    QTest::newRow("first and last column") << QList<int>{Mitglied::FIntNr, Mitglied::FStatusdatum}
                                           << "7|7001|ALT|ALTWOHN|M|alt|040|1960-01-01|V|100|2000-01-01|"
                                              "2200-01-01|2020-12-31|N|2026-01-15";
    // The columns are named in the opposite of table order. 4800 must still land in the fee and
    // 2025-12-31 in the date, so each value has to follow its column and not its place in the
    // list.
    QTest::newRow("fee and paid-until date")
        << QList<int>{Mitglied::FBezahlt, Mitglied::FBeitrag}
        << "7|70|ALT|ALTWOHN|M|alt|040|1960-01-01|V|4800|2000-01-01|2200-01-01|2025-12-31|N|2020-01-01";
    // The numbers 0 to 13 are the columns besides mid. A new column has to be added here and in
    // the expected rows.
    QTest::newRow("every column") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13} << erikaZeile;
    // An empty choice is no failure: the row stays as it was, and the test expects it to be
    // reported as not found.
    QTest::newRow("none") << QList<int>{} << alteWerte;
}

void TstMitgliedSpeicher::aendernNurGewaehlte()
{
    QFETCH(QList<int>, spalten);
    QFETCH(QString, zeile);
    QVERIFY(db->exec(alteZeile));
    // A neighbour that must come out untouched, in case a change is not limited to the one number.
    QVERIFY(db->exec("INSERT INTO mitglied (mid) VALUES (8)"));
    const QString acht = db->rows("SELECT * FROM mitglied WHERE mid=8");
    Mitglied::Auswahl auswahl;
    for (int c : spalten)
        auswahl << Mitglied::Spalte(c);
    MitgliedSpeicher s;
    bool gefunden = false;
    QVERIFY(s.aendere(erika(), auswahl, &gefunden));
    // With no columns chosen gefunden is false although row 7 exists, so it does not serve as a
    // test for the row in that case.
    QCOMPARE(gefunden, !spalten.isEmpty());
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid=7"), zeile);
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid=8"), acht);
}

void TstMitgliedSpeicher::ohneZeile()
{
    // A member without a row: no failure, no row made.
    QVERIFY(db->exec("INSERT INTO mitglied (mid) VALUES (8)"));
    const QString vorher = db->snapshot();
    // Starts out true, so that aendere() has to set it to false itself.
    bool gefunden = true;
    QVERIFY(MitgliedSpeicher().aendere(erika(), {Mitglied::FGliederung}, &gefunden));
    QVERIFY(!gefunden);
    // Leaving and deleting have no way to say that the row was missing: they return true, as for a
    // row that was there.
    QVERIFY(MitgliedSpeicher().austreten(7, "2024-03-31"));
    QVERIFY(MitgliedSpeicher().loesche(7));
    QCOMPARE(db->snapshot(), vorher);
}

void TstMitgliedSpeicher::einfuegenMitDefaults()
{
    // The columns not chosen take the table's defaults, not the record's
    // values.
    MitgliedSpeicher s;
    QVERIFY(s.fuegeEin(erika(), {Mitglied::FGliederung, Mitglied::FBeitrag, Mitglied::FAustritt}));
    // From the record come OV NORD, 4800 and 2030-12-31. The rest is the table's: 0 for intnr,
    // empty text or a blank for the texts, 1900-01-01 for the other dates.
    QCOMPARE(db->rows(zeilen),
             QString("7|0|OV NORD|| |||1900-01-01| |4800|1900-01-01|2030-12-31|1900-01-01| |1900-01-01"));
    // Nothing chosen: the number alone.
    QVERIFY(s.fuegeEin(erika(8), {}));
    // The record has OV NORD here, but the stored field is empty.
    QCOMPARE(db->rows("SELECT mid,gliederung FROM mitglied WHERE mid=8"), QString("8|"));
}

void TstMitgliedSpeicher::einfuegenGibtEsSchon()
{
    QVERIFY(db->exec(alteZeile));
    // Unlike schreibe(), which writes over a stored row, fuegeEin() fails on a number that is
    // taken and leaves the row alone.
    QVERIFY(!MitgliedSpeicher().fuegeEin(erika(), Mitglied::Auswahl::alle()));
    QCOMPARE(db->rows(zeilen), alteWerte);
}

void TstMitgliedSpeicher::werteGebunden_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("gespeichert");
    QTest::newRow("apostrophe") << "O'Brien's" << "O'Brien's";
    QTest::newRow("statement-like") << "x'); DROP TABLE mitglied; --" << "x'); DROP TABLE mitglied; --";
    QTest::newRow("blanks kept") << "  zwei  Blanks " << "  zwei  Blanks ";
    // Qt binds a null QString as NULL, so it has to become an empty text on its way into the
    // table.
    QTest::newRow("null text") << QString() << "";
    QTest::newRow("empty text") << "" << "";
}

void TstMitgliedSpeicher::werteGebunden()
{
    // Every text goes in as it stands; none becomes NULL.
    QFETCH(QString, text);
    QFETCH(QString, gespeichert);
    Mitglied m(7);
    m.nation = text;
    m.tel = text;
    MitgliedSpeicher s;
    // One column goes in by an insert, the other by an update, so both ways of binding a text are
    // covered.
    QVERIFY(s.fuegeEin(m, {Mitglied::FNation}));
    QVERIFY(s.aendere(m, {Mitglied::FTel}));
    // The condition drops a row with NULL in either column, and the comparison would then fail on
    // an empty result.
    QCOMPARE(db->rows("SELECT nation,tel FROM mitglied WHERE nation IS NOT NULL AND tel IS NOT NULL"),
             gespeichert + '|' + gespeichert);
    // Still one row: the text that looks like a statement was stored and not run.
    QCOMPARE(db->count("SELECT * FROM mitglied"), 1);
}

void TstMitgliedSpeicher::austreten_data()
{
    // Holds an SQL literal with its quotes, so that NULL can stand there as well as a date.
    QTest::addColumn<QString>("gespeichert");
    QTest::addColumn<QString>("danach");
    QTest::newRow("not left") << "'2200-01-01'" << "2024-03-31";
    QTest::newRow("leaves later") << "'2030-01-01'" << "2024-03-31";
    QTest::newRow("left that day") << "'2024-03-31'" << "2024-03-31";
    // An earlier leaving date stays; only a later one is brought forward to the new day.
    QTest::newRow("left before") << "'2024-01-31'" << "2024-01-31";
    QTest::newRow("no date") << "''" << "";
    QTest::newRow("null") << "NULL" << "";
}

void TstMitgliedSpeicher::austreten()
{
    QFETCH(QString, gespeichert);
    QFETCH(QString, danach);
    // Member 8 has not left and must keep that date when 7 leaves.
    QVERIFY(db->exec("INSERT INTO mitglied (mid,austritt) VALUES (7," + gespeichert + ");\n"
                     "INSERT INTO mitglied (mid,austritt) VALUES (8,'2200-01-01')"));
    QVERIFY(MitgliedSpeicher().austreten(7, "2024-03-31"));
    // ifnull() shows NULL and empty text alike, so the last two cases only prove that no date was
    // put in.
    QCOMPARE(db->rows("SELECT mid,ifnull(austritt,'') FROM mitglied ORDER BY mid"),
             "7|" + danach + "\n8|2200-01-01");
}

void TstMitgliedSpeicher::loeschen()
{
    QVERIFY(db->exec(alteZeile));
    QVERIFY(db->exec("INSERT INTO mitglied (mid) VALUES (8)"));
    MitgliedSpeicher s;
    QVERIFY(s.loesche(7));
    QCOMPARE(db->rows("SELECT mid FROM mitglied"), QString("8"));
    // Deleting a row that is already gone counts as success.
    QVERIFY(s.loesche(7));
}

void TstMitgliedSpeicher::neueNummer_data()
{
    // The numbers stored, and the number the range 100 to 105 gives.
    QTest::addColumn<QList<int>>("nummern");
    QTest::addColumn<int>("neu");
    // 7 and 106 lie on either side of the range and must not count, so it starts at 100.
    QTest::newRow("none in the range") << QList<int>{7, 106} << 100;
    // The next number is 102 + 1 = 103; the gap at 101 is not filled while there is room above.
    QTest::newRow("after the highest") << QList<int>{100, 102} << 103;
    // 105 is the end of the range, so there is no number after it. The search goes back to the
    // start: 100 and 101 are taken, 102 is free.
    QTest::newRow("the highest taken: the lowest gap") << QList<int>{100, 101, 103, 105} << 102;
    QTest::newRow("the highest taken, the lowest free") << QList<int>{101, 105} << 100;
    QTest::newRow("every number taken") << QList<int>{100, 101, 102, 103, 104, 105} << -1;
}

void TstMitgliedSpeicher::neueNummer()
{
    QFETCH(QList<int>, nummern);
    QFETCH(int, neu);
    for (int n : nummern)
        QVERIFY(db->exec(QString("INSERT INTO mitglied (mid) VALUES (%1)").arg(n)));
    QCOMPARE(MitgliedSpeicher().neueNummer(100, 105), neu);
    // Numbers that cannot be read give none.
    QVERIFY(db->exec("DROP TABLE mitglied"));
    // The same -1 as for a full range, so a caller cannot tell the two apart by the number.
    QCOMPARE(MitgliedSpeicher().neueNummer(100, 105), -1);
}

void TstMitgliedSpeicher::lesen_data()
{
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<SqlZeile>("zeile");
    // A table without the wanted row and a read that fails are different answers; a caller must
    // not take the second for a new member.
    QTest::newRow("another member's row") << "INSERT INTO mitglied (mid,gliederung) VALUES (8,'ACHT')"
                                          << SqlZeile::Keine;
    QTest::newRow("no table") << "DROP TABLE mitglied" << SqlZeile::Fehler;
}

void TstMitgliedSpeicher::lesen()
{
    // Without a row the record keeps its values.
    QFETCH(QString, vorher);
    QFETCH(SqlZeile, zeile);
    QVERIFY(db->exec(vorher));
    // Filled with values of its own, so that a read which clears or half fills the record is
    // noticed.
    Mitglied m = erika();
    QCOMPARE(MitgliedSpeicher().lies(&m), zeile);
    for (int c = 0; c < Mitglied::Spalten; ++c)
        QCOMPARE(m.wert(Mitglied::Spalte(c)), erika().wert(Mitglied::Spalte(c)));
}

void TstMitgliedSpeicher::fehler_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<QString>("schritt");
    QTest::addColumn<bool>("transaktion");
    // Each step is paired with the event its fault is tied to. The names are matched again in
    // fehler(), so both places must be spelled alike.
    const QList<QPair<const char*, const char*>> schritte = {
        {"write a stored member", "BEFORE UPDATE ON mitglied"},
        {"write a new member", "BEFORE INSERT ON mitglied"},
        {"change columns", "BEFORE UPDATE ON mitglied"},
        {"insert", "BEFORE INSERT ON mitglied"},
        {"delete", "BEFORE DELETE ON mitglied"},
        {"leave", "BEFORE UPDATE OF austritt ON mitglied"},
    };
    // Only labels for the rows: the index also picks the fault from TestDb::faults(), so the order
    // here must be the order there.
    const QStringList arten = {"fails", "rolls back", "disk full", "reader"};
    // Six steps by four faults, each with and without a transaction, make 48 rows.
    for (const auto& [schritt, wann] : schritte)
        for (int i = 0; i < arten.size(); ++i)
            for (bool transaktion : {false, true})
                QTest::addRow("%s %s%s", schritt, qPrintable(arten.at(i)), transaktion ? " in a transaction" : "")
                    << TestDb::faults(wann).at(i) << schritt << transaktion;
    // The insert is ignored here, and the store is still expected to report failure, so that a
    // member who was not stored is not taken for saved.
    QTest::newRow("write a new member, ignored") << TestDb::ignored("BEFORE INSERT ON mitglied")
                                                 << "write a new member" << false;
    QTest::newRow("insert, ignored") << TestDb::ignored("BEFORE INSERT ON mitglied") << "insert" << false;
}

// A failing statement is told and writes nothing; inside a transaction the
// member's address written before it goes with it.
void TstMitgliedSpeicher::fehler()
{
    QFETCH(QString, fall);
    QFETCH(QString, schritt);
    QFETCH(bool, transaktion);
    // Gives the updates and the deletion a row to work on, without which their faults would not
    // come into play.
    QVERIFY(db->exec(alteZeile));
    const QString vorher = db->snapshot();
    db->fail(fall);
    MitgliedSpeicher s;
    // Turns the name of the step into the call. A name that matches none of these ends in
    // austreten(), which is meant for "leave".
    auto schreibe = [&] {
        if (schritt == "write a stored member")
            return s.schreibe(erika());
        // Number 9 has no row, so schreibe() must insert, where the case above updates row 7.
        if (schritt == "write a new member")
            return s.schreibe(erika(9));
        if (schritt == "change columns")
            return s.aendere(erika(), {Mitglied::FGliederung});
        if (schritt == "insert")
            return s.fuegeEin(erika(9), {Mitglied::FGliederung});
        if (schritt == "delete")
            return s.loesche(7);
        return s.austreten(7, "2024-03-31");
    };
    if (transaktion) {
        // Ends with this block without a successful commit, which must take the address back too.
        SqlTransaktion t;
        QVERIFY(t.begin());
        Adresse a("M", "00000007");
        a.name1 = "Mustermann";
        QVERIFY(AdressSpeicher().schreibe(a));
        // commit() is tried only if the step succeeded. The fault may show in the step or not
        // until the commit; ok is false for both.
        const bool ok = schreibe() && t.commit();
        QVERIFY(!ok);
    } else {
        QVERIFY(!schreibe());
    }
    db->allowAgain();
    // Compares the whole database, so an address left behind would show as well as a changed
    // member.
    QCOMPARE(db->snapshot(), vorher);
}

void TstMitgliedSpeicher::nachFehlerWiederBereit()
{
    // A store kept for many members: a statement that failed once runs
    // again.
    MitgliedSpeicher s;
    // The number has no row yet, so the first write goes to the insert that is made to fail; the
    // later one on the same store repeats it.
    db->failOn("BEFORE INSERT ON mitglied");
    QVERIFY(!s.schreibe(erika()));
    db->allowAgain();
    QVERIFY(s.schreibe(erika()));
    QCOMPARE(db->rows(zeilen), erikaZeile);
}

void TstMitgliedSpeicher::lesenGibtDieTabelleFrei()
{
    MitgliedSpeicher s;
    QVERIFY(s.schreibe(erika()));
    Mitglied m(7);
    QCOMPARE(s.lies(&m), SqlZeile::Gefunden);
    // The read keeps no lock: another program writes meanwhile, and the
    // next read of the same store sees it.
    QVERIFY(anderesProgramm(*db, "UPDATE mitglied SET tel='089' WHERE mid=7"));
    // The new phone number must come from the table again, not from anything kept from the first
    // read.
    QCOMPARE(s.lies(&m), SqlZeile::Gefunden);
    QCOMPARE(m.tel, QString("089"));
}

VEMO_TEST_MAIN(TstMitgliedSpeicher)
#include "tst_mitgliedspeicher.moc"

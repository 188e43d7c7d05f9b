/*
 * Checks how Spende splits a contribution in cents over the levels of an association, and which
 * accounts and cost centres the rows get. Before a test function or data row runs, init builds a
 * new database from the fixture, and cleanup deletes it afterwards. The tests write a kind of
 * contribution into spendenparam, fill a Spende form that is never shown through its widgets, and
 * compare the resulting Aufteilung with literal text. The form has to be preset with setParam
 * before unit, shares and fee are entered, and it keeps its first split until setParam is called
 * again.
 */
#include <QDoubleSpinBox>
#include <QPushButton>

#include "widgets/wgliederung.h"

#include "bookkeeping/spende.h"
#include "core/util.h"
#include "tests/support/bedienung.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

// The split of a contribution over the structure levels, to the cent.
class TstSpendeAufteilung : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // QTest pairs this with aufteilung() by the _data suffix and runs that slot once for each row
    // added here.
    void aufteilung_data();
    void aufteilung();
    void splitIsKeptUntilRecordChanges();
    void rowsBeyondSixAreEmpty();

private:
    // Owned by the test object: created in init(), deleted in cleanup(). The Spende forms are
    // locals of the test functions, so they are gone before the database is.
    TestDb* db = nullptr;
};

// The association of the fixture: the own unit LINDENAU is a county unit
// directly below the state unit NORD (no district in its chain).
static const char* const fixture = R"(
INSERT INTO parameter (key,wert) VALUES ('General/Gliederung','LINDENAU'),('Konten/PrefGliederung','50'),
 ('Konten/PrefMitglied','07'),('Konten/AddMitglied','0'),('Konten/BankGeb','2750');
INSERT INTO verband (namekurz,gegruendet,ebene,teilvon,bukto) VALUES
 ('BUND','1950-01-01',0,'','B0'),
 ('NORD','1950-01-01',1,'BUND','L1'),
 ('WEST','1950-01-01',2,'NORD','Z1'),
 ('LINDENAU','1950-01-01',3,'NORD','K1'),
 ('EICHBERG','1950-01-01',3,'WEST','K2'),
 ('MITTE','1950-01-01',4,'LINDENAU','O1'),
 ('NEUDORF','2024-04-15',4,'LINDENAU','O2'),
 ('SUED','2024-06-10',3,'NORD','K3'),
 ('BACH','1950-01-01',4,'SUED','O4'),
 ('HAIN','1950-01-01',4,'NORD','O3'),
 ('ZYK1','1950-01-01',4,'ZYK2','Y1'),
 ('ZYK2','1950-01-01',3,'ZYK1','Y2'),
 ('WAISE','1950-01-01',4,'NIRGENDS','W1'),
 ('AUSSEN','1950-01-01',7,'BUND','A7');
INSERT INTO mitglied (mid,gliederung,sex,eintritt,austritt,bezahlt) VALUES
 (4711,'LINDENAU','W','2024-03-01','2200-01-01','2024-02-29'),
 (4712,'LINDENAU','M','2010-01-01','2200-01-01','2023-12-31'),
 (4713,'LINDENAU','U','2010-01-01','2200-01-01','2023-12-31'),
 (4714,'MITTE','M','2010-01-01','2022-06-30','2022-06-30'),
 (4715,'NEUDORF','M','2010-01-01','2200-01-01','2023-12-31'),
 (4716,'NEUDORF','M','2024-01-01','2200-01-01','2023-12-31'),
 (4717,'NEUDORF','W','2024-12-01','2200-01-01','2024-11-30'),
 (4718,'NEUDORF','M','2010-01-01','2024-09-30','2023-12-31'),
 (4719,'NEUDORF','W','2024-03-01','2024-09-30','2024-02-29');
INSERT INTO adresse (art,key,name1,name2,plz,ort) VALUES
 ('M','00004711','Muster','Erika','04910','Lindenau'),
 ('M','00004712','Geheim','Gerd','ZZZZZ',''),
 ('M','00004713','Firma GmbH','','04910','Lindenau'),
 ('M','00004714','Alt','Otto','04910','Lindenau'),
 ('M','00004715','Voll','Vera','04910','Lindenau'),
 ('M','00004716','Januar','Jan','04910','Lindenau'),
 ('M','00004717','Dezember','Dora','04910','Lindenau'),
 ('M','00004718','Weg','Willi','04910','Lindenau'),
 ('M','00004719','Kurz','Karla','04910','Lindenau'),
 ('M','00004799','Ohne','Olga','04910','Lindenau'),
 ('M','01000001','Neu','Nina','04910','Lindenau')
)";

// QTest calls this before each data row too, not just once per slot. A row that changes the
// tables, such as the one deleting the federal unit, therefore leaves nothing behind for the next.
void TstSpendeAufteilung::init()
{
    db = new TestDb;
    // A failure here makes QTest skip the test function, so no split is compared against a
    // half-filled database.
    QVERIFY(db->exec(fixture));
}

void TstSpendeAufteilung::cleanup()
{
    delete db;
    db = nullptr;
}

// Leaves exactly one kind in spendenparam, with different accounts and cost centres for named,
// anonymous and juristic donors, each for cash and bank. A wrong choice among the six therefore
// shows in the expected text. midBuchung decides whether the main booking goes to the member
// account (074711 for member 4711) or to the kind's own account.
static void setzeArt(TestDb* db, const QString& art, bool midBuchung)
{
    db->exec("DELETE FROM spendenparam");
    // %Jahr% and %MID% survive arg() because no digit follows their percent signs; only %1 and %2
    // are replaced. Spende fills them in later, so that B-%Jahr%-%MID% becomes B-2024-4711.
    db->exec(QString("INSERT INTO spendenparam (art,prozkv,midbuchung,kontokasse,kontobank,kontoanonkasse,"
                     "kontoanonbank,kontojurkasse,kontojurbank,kostkasse,kostbank,kostanonkasse,kostanonbank,"
                     "kostjurkasse,kostjurbank) VALUES ('%1',10000,'%2','2110','2100','2210','2200','2310','2300',"
                     "'KASSE','B-%Jahr%-%MID%','ANON-K','ANON-B','JUR-K','JUR-B')")
                 .arg(art, midBuchung ? "J" : "N"));
}

// Takes six comma-separated whole numbers in hundredths of a percent, so 3333 enters 33.33 into
// its spin box. Fewer than six parts would make p.at(i) run past the end of the list.
static void setzeAnteile(Spende& s, const QString& prozente)
{
    // The order must match that of the "prozente" column: international, federal, state, district,
    // county, local.
    static const char* const namen[6] = {"prozint", "prozbuv", "prozlv", "prozbzv", "prozkv", "prozov"};
    const QStringList p = prozente.split(',');
    for (int i = 0; i < 6; ++i)
        findeWidget<QDoubleSpinBox>(&s, namen[i])->setValue(p.at(i).toInt() / 100.0);
}

// The rows that carry something, "cent|account|cost centre", joined by " ; ".
// An empty row between two filled ones shows as "gap".
static QString zeilen(Spende& s, bool kasse, long long betrag)
{
    QStringList out;
    // Once set, this stays set: an empty row, even the very first, puts "gap" before each filled
    // row after it. An expected text without "gap" thus also proves that the filled rows stand
    // together at the front.
    bool leer = false;
    for (const Aufteilung::Zeile& z : s.aufteilung(kasse, betrag).zeilen) {
        if (z.cent == 0 && z.konto.isEmpty() && z.kost.isEmpty()) {
            leer = true;
            continue;
        }
        if (leer)
            out << "gap";
        // Account and cost centre go in with one arg() call, so a percent sign inside the account
        // is not taken for a place marker.
        out << QString("%1|%2|%3").arg(z.cent).arg(z.konto, z.kost);
    }
    return out.join(" ; ");
}

// In the expected values, an account below "50" is the prefix from Konten/PrefGliederung followed
// by the unit's bukto, so BUND with B0 gives 50B0. The rows need not add up to the amount: without
// booking on the member account, the own unit's share has no row and simply stays on the main
// account.
void TstSpendeAufteilung::aufteilung_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<int>("mid");
    // Unit named on the record, where the walk up the chain starts. It may be empty or unknown.
    QTest::addColumn<QString>("einheit");
    // The association's own unit, written to General/Gliederung. Its level decides which share
    // counts as the own one.
    QTest::addColumn<QString>("selbst");
    QTest::addColumn<QString>("prozente");  // int,buv,lv,bzv,kv,ov in hundredths of a percent
    QTest::addColumn<bool>("midBuchung");
    QTest::addColumn<double>("gebuehr");
    QTest::addColumn<bool>("kasse");
    // In cents and negative for a refund. The values need the LL suffix, as QTest checks the
    // streamed type against the column type and rejects a plain int.
    QTest::addColumn<qlonglong>("betrag");
    // New paid-until date, from which the fee year follows. Donations pass a null date and get the
    // current year in their cost centre.
    QTest::addColumn<QDate>("bezahltNeu");
    // Extra statement run on top of the fixture, empty for none.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    // Main booking as "account|cost centre".
    QTest::addColumn<QString>("haupt");
    QTest::addColumn<QString>("zeilen");  // %Y stands for the current year

    const QDate j24(2024, 12, 31);
    const QDate j23(2023, 12, 31);
    // 33.33 % federal, 33.33 % state and 33.34 % county, together exactly 100 %.
    const QString beispiel = "0,3333,3333,0,3334,0";

    // The fee of 120.00 of a member who entered on 1 March 2024: March to
    // December, ten months of 12.00.
    QTest::newRow("worked example, member account") << "M" << 4711 << "LINDENAU" << "LINDENAU" << beispiel << true
        << 0.0 << false << 12000LL << j24 << ""
        << "MID 4711 Muster, Erika Mitgliedsbeitrag 2024" << "074711|B-2024-4711"
        << "4000|2100|B-2024-4711 ; 4000|50B0|B-2024-4711 ; 4000|50L1|B-2024-4711";
    // The own share is 33.34 % of 12000, 4000.8, rounded to 4001, and stays on 2100 without a row.
    // The state gets 3999.6, rounded to 4000. The first row takes what is left: 12000 - 4001 -
    // 4000 = 3999.
    QTest::newRow("worked example, own share stays on main account") << "M" << 4711 << "LINDENAU" << "LINDENAU"
        << beispiel << false << 0.0 << false << 12000LL << j24 << ""
        << "MID 4711 Muster, Erika Mitgliedsbeitrag 2024" << "2100|B-2024-4711"
        << "3999|50B0|B-2024-4711 ; 4000|50L1|B-2024-4711";
    // The fee is added before splitting: 12000 + 150 = 12150 is shared out as three times 4050,
    // and a last row of -150 on the bank fee account brings the sum back to 12000.
    QTest::newRow("worked example with bank fee, member account") << "M" << 4711 << "LINDENAU" << "LINDENAU"
        << beispiel << true << 1.5 << false << 12000LL << j24 << ""
        << "MID 4711 Muster, Erika Mitgliedsbeitrag 2024" << "074711|B-2024-4711"
        << "4050|2100|B-2024-4711 ; 4050|50B0|B-2024-4711 ; 4050|50L1|B-2024-4711 ; -150|2750|B-2024-4711";
    // Of 12150 the own share is 4050.81, rounded to 4051, and the state gets 4050. That leaves
    // 4049 for the federal row.
    QTest::newRow("worked example with bank fee") << "M" << 4711 << "LINDENAU" << "LINDENAU" << beispiel << false
        << 1.5 << false << 12000LL << j24 << ""
        << "MID 4711 Muster, Erika Mitgliedsbeitrag 2024" << "2100|B-2024-4711"
        << "4049|50B0|B-2024-4711 ; 4050|50L1|B-2024-4711 ; -150|2750|B-2024-4711";

    // Donor types choose the kind's accounts and cost centres.
    QTest::newRow("anonymous donor, cash") << "G" << 0 << "LINDENAU" << "LINDENAU" << "0,5000,0,0,5000,0" << false
        << 0.0 << true << 10000LL << QDate() << ""
        << "Anonyme Spende KV LINDENAU" << "2210|ANON-K" << "5000|50B0|ANON-K";
    // Without a unit on the record the split follows the own unit, while the text names no unit at
    // all.
    QTest::newRow("anonymous donor without unit") << "G" << 0 << "" << "LINDENAU" << "0,5000,0,0,5000,0" << false
        << 0.0 << false << 10000LL << QDate() << ""
        << "Anonyme Spende" << "2200|ANON-B" << "5000|50B0|ANON-B";
    // The member number stays in the text but the name is left out, and the ANON cost centre is
    // used although the member exists.
    QTest::newRow("postcode ZZZZZ counts as anonymous") << "G" << 4712 << "LINDENAU" << "LINDENAU"
        << "0,0,2000,0,8000,0" << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4712 Spende KV LINDENAU" << "2200|ANON-B" << "2000|50L1|ANON-B";
    // Member 4713 has sex U and no second name in the fixture. The text then shows the name
    // without a comma.
    QTest::newRow("juristic donor, cash") << "G" << 4713 << "LINDENAU" << "LINDENAU" << "0,1000,0,0,9000,0" << false
        << 0.0 << true << 10000LL << QDate() << ""
        << "MID 4713 Firma GmbH Spende KV LINDENAU" << "2310|JUR-K" << "1000|50B0|JUR-K";
    // The chain is MITTE, LINDENAU, NORD, BUND. The county quarter belongs to the own unit and
    // stays on 2110, so three rows of 2500 remain.
    QTest::newRow("named donor, cash, local unit") << "Z" << 4711 << "MITTE" << "LINDENAU" << "0,2500,2500,0,2500,2500"
        << false << 0.0 << true << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende OV MITTE" << "2110|KASSE"
        << "2500|50B0|KASSE ; 2500|50L1|KASSE ; 2500|50O1|KASSE";
    // The address key is the number padded to eight digits, 01000001. Such a number appears
    // neither in the text nor in the cost centre, where it becomes 0.
    QTest::newRow("provisional member: name without number") << "G" << 1000001 << "LINDENAU" << "LINDENAU"
        << "0,5000,0,0,5000,0" << false << 0.0 << false << 10000LL << QDate() << ""
        << "Neu, Nina Spende KV LINDENAU" << "2100|B-%Y-0" << "5000|50B0|B-%Y-0";
    QTest::newRow("international share goes with the federal one") << "G" << 4711 << "LINDENAU" << "LINDENAU"
        << "1000,1000,0,0,8000,0" << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende KV LINDENAU" << "2100|B-%Y-4711" << "2000|50B0|B-%Y-4711";
    // Booked on the member account, as the closing of a payment run books
    // a fee, the own share keeps its row and takes the rest: an
    // international share missing from the federal row would land there.
    QTest::newRow("international share goes with the federal one, member account") << "G" << 4711 << "LINDENAU"
        << "LINDENAU" << "1000,1000,0,0,8000,0" << true << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende KV LINDENAU" << "074711|B-%Y-4711"
        << "8000|2100|B-%Y-4711 ; 2000|50B0|B-%Y-4711";
    // International 5 % and federal 15 % make one row of 1000, the state's 20 % another 1000. The
    // own row takes the remaining 3000.
    QTest::newRow("international share in a fee of 50.00, member account") << "M" << 4715 << "LINDENAU"
        << "LINDENAU" << "500,1500,2000,0,6000,0" << true << 0.0 << false << 5000LL << j24 << ""
        << "MID 4715 Voll, Vera Mitgliedsbeitrag 2024" << "074715|B-2024-4715"
        << "3000|2100|B-2024-4715 ; 1000|50B0|B-2024-4715 ; 1000|50L1|B-2024-4715";

    // The chain of units.
    QTest::newRow("district missing from the chain goes to the state") << "G" << 4711 << "LINDENAU" << "LINDENAU"
        << "0,0,0,3000,7000,0" << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende KV LINDENAU" << "2100|B-%Y-4711" << "3000|50L1|B-%Y-4711";
    // HAIN hangs directly below NORD, so its chain has no county. The 40 % moves up to the state
    // and gets a row, although the own unit is itself a county unit.
    QTest::newRow("local unit below the state: county share to the state") << "G" << 4711 << "HAIN" << "LINDENAU"
        << "0,0,0,0,4000,6000" << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende OV HAIN" << "2100|B-%Y-4711"
        << "4000|50L1|B-%Y-4711 ; 6000|50O3|B-%Y-4711";
    QTest::newRow("parent unknown: continues at the federal unit") << "G" << 4711 << "WAISE" << "LINDENAU"
        << "0,5000,0,0,0,5000" << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende OV WAISE" << "2100|B-%Y-4711"
        << "5000|50B0|B-%Y-4711 ; 5000|50W1|B-%Y-4711";
    // The federal share still gets its row when no unit of level 0 exists. The account is then the
    // bare prefix 50.
    QTest::newRow("no federal unit: prefix alone") << "G" << 4711 << "WAISE" << "LINDENAU" << "0,5000,0,0,0,5000"
        << false << 0.0 << false << 10000LL << QDate() << "DELETE FROM verband WHERE ebene=0"
        << "MID 4711 Muster, Erika Spende OV WAISE" << "2100|B-%Y-4711"
        << "5000|50|B-%Y-4711 ; 5000|50W1|B-%Y-4711";
    // Unlike an unknown parent, a cycle does not continue at BUND, so federal and state share get
    // the bare prefix. The 3000 of the county level, which is the own unit's level, stays on the
    // main account.
    QTest::newRow("cycle in the chain ends the walk") << "G" << 4711 << "ZYK1" << "LINDENAU" << "0,2000,2000,0,3000,3000"
        << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende OV ZYK1" << "2100|B-%Y-4711"
        << "2000|50|B-%Y-4711 ; 2000|50|B-%Y-4711 ; 3000|50Y1|B-%Y-4711";
    QTest::newRow("unknown unit falls back to the own unit") << "G" << 4711 << "GIBTSNICHT" << "LINDENAU"
        << "0,5000,0,0,5000,0" << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende GIBTSNICHT" << "2100|B-%Y-4711" << "5000|50B0|B-%Y-4711";
    // With no valid own unit the whole amount stays on the main account, whatever the shares say.
    // The next three cases vary the unit on the record and must give the same result.
    QTest::newRow("own unit unknown: no rows") << "G" << 4711 << "" << "FEHLT" << "0,5000,0,0,5000,0" << false << 0.0
        << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende" << "2100|B-%Y-4711" << "";
    QTest::newRow("unit and own unit unknown: no rows") << "G" << 4711 << "GIBTSNICHT" << "FEHLT"
        << "0,5000,0,0,5000,0" << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende GIBTSNICHT" << "2100|B-%Y-4711" << "";
    QTest::newRow("own unit unknown, record names a real unit: no rows") << "G" << 4711 << "MITTE" << "FEHLT"
        << "0,5000,0,0,5000,0" << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende OV MITTE" << "2100|B-%Y-4711" << "";
    QTest::newRow("no own unit set, record names a real unit: no rows") << "G" << 4711 << "MITTE" << ""
        << "0,5000,0,0,5000,0" << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende OV MITTE" << "2100|B-%Y-4711" << "";
    // AUSSEN has level 7. Counted as column 0, it keeps none of the four shares back, so the
    // county share gets a row as well and the rows add up to the full 10000.
    QTest::newRow("own level outside the levels counts as column 0") << "G" << 4711 << "MITTE" << "AUSSEN"
        << "0,2000,2000,0,3000,3000" << false << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende OV MITTE" << "2100|B-%Y-4711"
        << "2000|50B0|B-%Y-4711 ; 2000|50L1|B-%Y-4711 ; 3000|50K1|B-%Y-4711 ; 3000|50O1|B-%Y-4711";

    // Months of a membership fee and units founded in the fee year.
    QTest::newRow("unit founded in April: January to April to the county") << "M" << 4715 << "NEUDORF" << "LINDENAU"
        << "0,0,0,0,0,10000" << true << 0.0 << false << 12000LL << j24 << ""
        << "MID 4715 Voll, Vera Mitgliedsbeitrag 2024" << "074715|B-2024-4715"
        << "4000|2100|B-2024-4715 ; 8000|50O2|B-2024-4715";
    // Where the months carry different shares, the fee's months must be
    // exactly those of the membership: the local unit NEUDORF, founded on
    // 15 April 2024, takes its share from May on, the county before.
    // Joined on 1 March: March to December, ten months of 12.00; the
    // county takes March and April.
    QTest::newRow("joined in March, unit founded in April") << "M" << 4711 << "NEUDORF" << "LINDENAU"
        << "0,0,0,0,0,10000" << true << 0.0 << false << 12000LL << j24 << ""
        << "MID 4711 Muster, Erika Mitgliedsbeitrag 2024" << "074711|B-2024-4711"
        << "2400|2100|B-2024-4711 ; 9600|50O2|B-2024-4711";
    // Joined on 1 January: all twelve months of 10.00, four to the county.
    QTest::newRow("joined in January, unit founded in April") << "M" << 4716 << "NEUDORF" << "LINDENAU"
        << "0,0,0,0,0,10000" << true << 0.0 << false << 12000LL << j24 << ""
        << "MID 4716 Januar, Jan Mitgliedsbeitrag 2024" << "074716|B-2024-4716"
        << "4000|2100|B-2024-4716 ; 8000|50O2|B-2024-4716";
    // Joined on 1 December: one month of 120.00, when the unit exists.
    QTest::newRow("joined in December, unit founded in April") << "M" << 4717 << "NEUDORF" << "LINDENAU"
        << "0,0,0,0,0,10000" << true << 0.0 << false << 12000LL << j24 << ""
        << "MID 4717 Dezember, Dora Mitgliedsbeitrag 2024" << "074717|B-2024-4717"
        << "12000|50O2|B-2024-4717";
    // Left on 30 September: January to September, nine months of 13.33...;
    // the county takes four of them.
    QTest::newRow("left in September, unit founded in April") << "M" << 4718 << "NEUDORF" << "LINDENAU"
        << "0,0,0,0,0,10000" << true << 0.0 << false << 12000LL << j24 << ""
        << "MID 4718 Weg, Willi Mitgliedsbeitrag 2024" << "074718|B-2024-4718"
        << "5333|2100|B-2024-4718 ; 6667|50O2|B-2024-4718";
    // March to September, seven months of 17.14...; two to the county.
    QTest::newRow("joined in March, left in September, unit founded in April") << "M" << 4719 << "NEUDORF"
        << "LINDENAU" << "0,0,0,0,0,10000" << true << 0.0 << false << 12000LL << j24 << ""
        << "MID 4719 Kurz, Karla Mitgliedsbeitrag 2024" << "074719|B-2024-4719"
        << "3429|2100|B-2024-4719 ; 8571|50O2|B-2024-4719";
    // A county unit in the midst of the chain, SUED, founded on 10 June
    // 2024, below the own state unit: of a member who joined on 1 March,
    // half the fee goes to the local unit in every month (60.00), the
    // county half to the state for March to June (24.00) and to SUED for
    // July to December (36.00).
    QTest::newRow("joined in March, county above founded in June") << "M" << 4711 << "BACH" << "NORD"
        << "0,0,0,0,5000,5000" << true << 0.0 << false << 12000LL << j24 << ""
        << "MID 4711 Muster, Erika Mitgliedsbeitrag 2024" << "074711|B-2024-4711"
        << "2400|2100|B-2024-4711 ; 3600|50K3|B-2024-4711 ; 6000|50O4|B-2024-4711";
    // With General/BeitragAb set to J, NEUDORF takes no share in its founding year 2024. All
    // twelve months go to the county, which is the own unit.
    QTest::newRow("founded in the fee year, fee from the year after founding") << "M" << 4715 << "NEUDORF"
        << "LINDENAU" << "0,0,0,0,0,10000" << true << 0.0 << false << 12000LL << j24
        << "INSERT INTO parameter (key,wert) VALUES ('General/BeitragAb','J')"
        << "MID 4715 Voll, Vera Mitgliedsbeitrag 2024" << "074715|B-2024-4715" << "12000|2100|B-2024-4715";
    QTest::newRow("founded after the fee year") << "M" << 4715 << "NEUDORF" << "LINDENAU" << "0,0,0,0,0,10000" << true
        << 0.0 << false << 12000LL << j23 << ""
        << "MID 4715 Voll, Vera Mitgliedsbeitrag 2023" << "074715|B-2023-4715" << "12000|2100|B-2023-4715";
    QTest::newRow("founding plays no part for donations") << "G" << 4715 << "NEUDORF" << "LINDENAU" << "0,0,0,0,0,10000"
        << true << 0.0 << false << 12000LL << QDate() << ""
        << "MID 4715 Voll, Vera Spende OV NEUDORF" << "074715|B-%Y-4715" << "12000|50O2|B-%Y-4715";
    // Number 4799 has an address but no row in mitglied, so there are no dates to limit the
    // months: four of 1000 go to the county, eight to NEUDORF.
    QTest::newRow("member without member row: all twelve months") << "M" << 4799 << "NEUDORF" << "LINDENAU"
        << "0,0,0,0,0,10000" << true << 0.0 << false << 12000LL << j24 << ""
        << "MID 4799 Ohne, Olga Mitgliedsbeitrag 2024" << "074799|B-2024-4799"
        << "4000|2100|B-2024-4799 ; 8000|50O2|B-2024-4799";
    // The membership ended in 2022 and has no month in 2024. The fee then counts as one month,
    // January, which lies before the founding of NEUDORF and goes to the county whole.
    QTest::newRow("member left before the fee year: January only") << "M" << 4714 << "NEUDORF" << "LINDENAU"
        << "0,0,0,0,0,10000" << true << 0.0 << false << 12000LL << j24 << ""
        << "MID 4714 Alt, Otto Mitgliedsbeitrag 2024" << "074714|B-2024-4714" << "12000|2100|B-2024-4714";
    // A refund sets the paid-until date back to the end of 2023, so the year being paid back is
    // 2024. The rows carry the sign of the amount.
    QTest::newRow("refund: fee year after the new paid-until date") << "M" << 4715 << "LINDENAU" << "LINDENAU"
        << "0,5000,0,0,5000,0" << true << 0.0 << false << -12000LL << j23 << ""
        << "MID 4715 Voll, Vera Mitgliedsbeitrag 2024" << "074715|B-2024-4715"
        << "-6000|2100|B-2024-4715 ; -6000|50B0|B-2024-4715";

    // The stored date is the end of 2023. With amount 0 the year comes from that date and not from
    // the new one, which would give 2023.
    QTest::newRow("paid-until moved back without refund: year after the stored date") << "M" << 4715 << "LINDENAU"
        << "LINDENAU" << "0,5000,0,0,5000,0" << true << 0.0 << false << 0LL << QDate(2022, 12, 31) << ""
        << "MID 4715 Voll, Vera Mitgliedsbeitrag 2024" << "074715|B-2024-4715" << "";

    // Shares that do not add up to 100 %: the rest goes to the first row.
    QTest::newRow("shares below 100 %, member account") << "G" << 4711 << "LINDENAU" << "LINDENAU"
        << "0,3000,0,0,5000,0" << true << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende KV LINDENAU" << "074711|B-%Y-4711"
        << "7000|2100|B-%Y-4711 ; 3000|50B0|B-%Y-4711";
    // The own 50 % stays on 2100 without a row, so the missing 20 % goes to the federal row: 10000
    // - 5000 = 5000 instead of 3000.
    QTest::newRow("shares below 100 %") << "G" << 4711 << "LINDENAU" << "LINDENAU" << "0,3000,0,0,5000,0" << false
        << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende KV LINDENAU" << "2100|B-%Y-4711" << "5000|50B0|B-%Y-4711";
    // The excess is taken from the first row: the federal unit keeps its 6000 and the own row
    // drops from 6000 to 4000.
    QTest::newRow("shares above 100 %") << "G" << 4711 << "LINDENAU" << "LINDENAU" << "0,6000,0,0,6000,0" << true
        << 0.0 << false << 10000LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende KV LINDENAU" << "074711|B-%Y-4711"
        << "4000|2100|B-%Y-4711 ; 6000|50B0|B-%Y-4711";
    // The own 80 % has no row here and no other unit has a share, so there is no first row to take
    // the remaining 2000.
    QTest::newRow("rest without a row stays on the main account") << "G" << 0 << "LINDENAU" << "LINDENAU"
        << "0,0,0,0,8000,0" << false << 0.0 << false << 10000LL << QDate() << ""
        << "Anonyme Spende KV LINDENAU" << "2200|ANON-B" << "";
    // Not even the -150 row for the fee appears.
    QTest::newRow("amount 0 ignores the bank fee") << "G" << 4711 << "LINDENAU" << "LINDENAU" << "0,5000,0,0,5000,0"
        << true << 1.5 << false << 0LL << QDate() << ""
        << "MID 4711 Muster, Erika Spende KV LINDENAU" << "074711|B-%Y-4711" << "";
}

void TstSpendeAufteilung::aufteilung()
{
    QFETCH(QString, art);
    QFETCH(int, mid);
    QFETCH(QString, einheit);
    QFETCH(QString, selbst);
    QFETCH(QString, prozente);
    QFETCH(bool, midBuchung);
    QFETCH(double, gebuehr);
    QFETCH(bool, kasse);
    QFETCH(qlonglong, betrag);
    QFETCH(QDate, bezahltNeu);
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QString, haupt);
    QFETCH(QString, zeilen);

    // Parameters and tables are complete before the form is built, so it does not matter at which
    // point the form reads them.
    if (!sql.isEmpty())
        QVERIFY(db->exec(sql));
    db->setParam("General/Gliederung", selbst);
    setzeArt(db, art, midBuchung);

    // As the closing of a payment run fills it: never shown.
    Spende s;
    // Comes before the widgets are filled, so that unit, shares and fee of the data row replace
    // whatever setParam presets.
    s.setParam(mid, art.at(0).toLatin1(), bezahltNeu);
    findeWidget<WGliederung>(&s, "gliederung")->setText(einheit);
    setzeAnteile(s, prozente);
    // Entered in whole currency units, unlike the amount: 1.5 stands for 150 cents.
    findeWidget<QDoubleSpinBox>(&s, "bankGeb")->setValue(gebuehr);

    const QString jahr = QString::number(QDate::currentDate().year());
    const Aufteilung a = s.aufteilung(kasse, betrag);
    // The main booking carries the amount as given, also when a bank fee raised the sum that was
    // split.
    QCOMPARE(a.cent, betrag);
    QCOMPARE(a.text, text);
    QCOMPARE(a.hauptKonto + "|" + a.kost, QString(haupt).replace("%Y", jahr));
    // The leading :: is needed because QFETCH has declared a local QString zeilen that hides the
    // function. The function asks the form a second time and gets the split kept from the call
    // above.
    QCOMPARE(::zeilen(s, kasse, betrag), QString(zeilen).replace("%Y", jahr));
}

void TstSpendeAufteilung::splitIsKeptUntilRecordChanges()
{
    setzeArt(db, "G", false);
    Spende s;
    s.setParam(4711, 'G', QDate());
    findeWidget<WGliederung>(&s, "gliederung")->setText("LINDENAU");
    setzeAnteile(s, "0,5000,0,0,5000,0");
    QCOMPARE(zeilen(s, false, 10000), QString("5000|50B0|B-%1-4711").arg(QDate::currentDate().year()));

    // A later change of the form or the amount does not reach the split
    // handed out already; the main booking takes the amount given.
    setzeAnteile(s, "0,2000,0,0,8000,0");
    // Shares and amount both differ from the first call. A new split would give 20 % of 20000,
    // 4000, whereas the kept one still shows 5000.
    const Aufteilung a = s.aufteilung(false, 20000);
    QCOMPARE(a.zeilen[0].cent, 5000LL);
    QCOMPARE(a.cent, 20000LL);

    // Presetting the record again marks it for a new split.
    s.setParam(4711, 'G', QDate());
    // Entered again after setParam, which may have preset other shares. 20 % of 20000 gives 4000,
    // which neither the kept split nor the old 50 % would produce.
    setzeAnteile(s, "0,2000,0,0,8000,0");
    QCOMPARE(zeilen(s, false, 20000), QString("4000|50B0|B-%1-4711").arg(QDate::currentDate().year()));
}

void TstSpendeAufteilung::rowsBeyondSixAreEmpty()
{
    // Booking on the member account gives the own share a row too, so the split has two filled
    // rows that a wrong index could pick up.
    setzeArt(db, "G", true);
    Spende s;
    s.setParam(4711, 'G', QDate());
    findeWidget<WGliederung>(&s, "gliederung")->setText("LINDENAU");
    setzeAnteile(s, "0,5000,0,0,5000,0");
    const Aufteilung a = s.aufteilung(false, 10000);
    // 6 is the first index past the end, 9 lies further out and -3 is below the start. zeile()
    // must answer each with an empty row instead of reading outside the rows.
    for (int i : {6, 9, -3}) {
        const Aufteilung::Zeile z = a.zeile(i);
        QCOMPARE(z.cent, 0LL);
        QCOMPARE(z.konto, QString());
        QCOMPARE(z.kost, QString());
    }
}

VEMO_TEST_MAIN(TstSpendeAufteilung)
#include "tst_spendeaufteilung.moc"

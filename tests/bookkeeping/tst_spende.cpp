/*
 * Drives the Spende dialog through its widgets and its public calls against a fresh test database,
 * then compares form fields and table rows with expected text. A typical test builds a Spende,
 * wraps it in a Form to reach its fields, fills it by typing, read() or setParam(), and calls
 * write() with a booking date and number. Dialog tests register a handler with a ModalAnswerer
 * before exec(), because exec() blocks until the handler has closed the dialog. The tests share
 * only the database pointer and the fixture rows, so the expected values below follow from that
 * fixture.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "bookkeeping/spende.h"
#include "core/util.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/midsuche.h"
#include "widgets/wgliederung.h"
#include "widgets/wmitglied.h"

// The contribution record of a booking: its dialog and its storage, with the
// member's paid-until date and payment state that a membership fee moves.
class TstSpende : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Storage
    void writeThenRead();
    // Qt Test pairs a slot whose name ends in _data with the slot of the same name without the
    // suffix and runs the latter once per row. Renaming one without the other breaks the pair, and
    // QFETCH then finds no data.
    void noMemberRemovesRecord_data();
    void noMemberRemovesRecord();
    void readWithoutNumberClears();
    void readWithoutRecordKeepsForm();
    void feeMovesMember_data();
    void feeMovesMember();
    void feeMovesPaidUntilOnce();
    void feeOfProvisionalMemberLeavesMembers();
    void feeWithEqualDatesLeavesMember();
    void failedInsertIsReported();
    void recordAndFeeTogether_data();
    void recordAndFeeTogether();
    void storedFeeShowsPaidUntil();

    // Dialog
    void kindChangeLoadsDefaults_data();
    void kindChangeLoadsDefaults();
    void storedKindKeepsShares();
    void paidUntilProposal_data();
    void paidUntilProposal();
    void focusOnOpening();
    void donorName_data();
    void donorName();
    void memberLookupMayCreate();
    void setParamPresetsWithoutShowing();
    void saveMarksSplit();
    void saveByShortcutInMemberField();
    void cancelRestoresStoredRecord();
    void cancelRestoresNewRecord();
    void escapeCancels();

private:
    // Owned by this class and valid only between init() and cleanup().
    TestDb* db = nullptr;
};

// Shares are stored in hundredths of a percent, so 2000 means 20.00 %. The kinds are chosen for
// their sums: G gives 90 %, M exactly 100 % and T 110 %, which lets the tests see how a shortfall
// and an excess are treated. Member 4711 has status N and 4712 a blank one, 12345678 lies above
// the range for names, and 1000001 stands for a provisional member. Number 4799, used further
// down, is left out on purpose. Changing a value here shifts expectations in many tests.
static const char* const fixture = R"(
INSERT INTO parameter (key,wert) VALUES ('General/Gliederung','LINDENAU'),('Konten/PrefGliederung','50'),
 ('Konten/PrefMitglied','07'),('Konten/AddMitglied','0');
INSERT INTO verband (namekurz,gegruendet,ebene,teilvon,bukto) VALUES
 ('BUND','1950-01-01',0,'','B0'),('NORD','1950-01-01',1,'BUND','L1'),
 ('LINDENAU','1950-01-01',3,'NORD','K1'),('MITTE','1950-01-01',4,'LINDENAU','O1');
INSERT INTO mitglied (mid,gliederung,zahlart,zahlstatus,statusdatum,bezahlt) VALUES
 (4711,'MITTE','L','N','2024-01-10','2023-12-31'),
 (4712,'LINDENAU','G',' ','2024-01-10','2023-12-31'),
 (12345678,'NORD',' ',' ','1900-01-01','2023-12-31'),
 (1000001,'LINDENAU',' ','N','2024-01-10','2023-12-31');
INSERT INTO adresse (art,key,name1,name2,plz,ort) VALUES
 ('M','00004711','Muster','Erika','04910','Lindenau'),
 ('M','00004712','O`Neill','','04911','Lindenau-Süd'),
 ('M','12345678','Groß','Gustav','04912','Weit'),
 ('M','01000001','Neu','Nina','04910','Lindenau');
INSERT INTO spendenparam (art,prozint,prozbuv,prozlv,prozbzv,prozkv,prozov,midbuchung,kontobank,kostbank) VALUES
 ('G',0,2000,1000,0,6000,0,'N','2100','SPENDE'),
 ('M',0,3333,3333,0,3334,0,'J','2400','BEITRAG %Jahr%'),
 ('T',0,6000,5000,0,0,0,'N','2500','MANDAT')
)";

// Expected strings list the columns in this order, joined by "|", with one line per row. The sort
// by date and number keeps LIMIT and OFFSET in the tests predictable.
static const QString spendeZeile = "SELECT jdatum,jlfd,mid,sortname,art,gliederung,quittung,prozint,prozbuv,prozlv,"
                                   "prozbzv,prozkv,prozov FROM spende ORDER BY jdatum,jlfd";
// Sorted by mid, so LIMIT 1 picks member 4711, the lowest number in the fixture.
static const QString mitgliedZeile = "SELECT mid,bezahlt,zahlart,zahlstatus,statusdatum FROM mitglied ORDER BY mid";

// Qt Test calls this before each test function and again before each data row, so no test sees
// rows left by another. The fixture goes in before UtilInit(), so whatever that reads from the
// database finds the rows present.
void TstSpende::init()
{
    db = new TestDb;
    QVERIFY(db->exec(fixture));
    UtilInit(true);
}

// Runs after the test function has returned, also when a failed check ended it early. By then the
// Spende objects, which live on the test's stack, are gone and no longer need the database.
void TstSpende::cleanup()
{
    delete db;
    db = nullptr;
}

namespace {

// The form of a Spende as a user sees it.
struct Form {
    // Looks the fields up by object name, so renaming a widget in the dialog breaks the tests
    // here. The pointers stay owned by the Spende, so a Form must not be used after its Spende is
    // destroyed; the tests declare it second for that reason.
    explicit Form(Spende& s)
        : mitglied(findeWidget<WMitglied>(&s, "mitglied")),
          art(findeWidget<QComboBox>(&s, "art")),
          gliederung(findeWidget<WGliederung>(&s, "gliederung")),
          quittung(findeWidget<QDateEdit>(&s, "quittung")),
          bezahltAlt(findeWidget<QDateEdit>(&s, "bezahltAlt")),
          bezahltNeu(findeWidget<QDateEdit>(&s, "bezahltNeu")),
          speichern(findeWidget<QPushButton>(&s, "speichern")),
          abbruch(findeWidget<QPushButton>(&s, "abbruch")),
          name(findeWidget<QLabel>(&s, "name"))
    {
        // This order is also that of the columns in spendeZeile, of the list given to
        // setzeAnteile() and of the text from anteile().
        static const char* const namen[6] = {"prozint", "prozbuv", "prozlv", "prozbzv", "prozkv", "prozov"};
        for (int i = 0; i < 6; ++i)
            proz[i] = findeWidget<QDoubleSpinBox>(&s, namen[i]);
    }

    // Types a member number and ends the entry with Return.
    void tippeMitglied(const QString& text)
    {
        // Clears first, since keyClicks() adds to the text already there. The Return matters: it
        // ends the entry and so triggers the member lookup, which a plain setText() would not do.
        mitglied->clear();
        QTest::keyClicks(mitglied, text);
        QTest::keyClick(mitglied, Qt::Key_Return);
    }

    // Needs six values, as at() asserts on a shorter list. Call it after choosing the kind,
    // because a change of kind can load that kind's default shares over these.
    void setzeAnteile(const QList<double>& werte)
    {
        for (int i = 0; i < 6; ++i)
            proz[i]->setValue(werte.at(i));
    }

    // Two fixed decimals make the text comparable: a stored 1250 shows as "12.50".
    QString anteile() const
    {
        QStringList out;
        for (QDoubleSpinBox* p : proz)
            out << QString::number(p->value(), 'f', 2);
        return out.join(',');
    }

    WMitglied* mitglied;
    QComboBox* art;
    WGliederung* gliederung;
    QDateEdit* quittung;
    QDateEdit* bezahltAlt;
    QDateEdit* bezahltNeu;
    QPushButton* speichern;
    QPushButton* abbruch;
    QLabel* name;
    QDoubleSpinBox* proz[6];
};

}  // namespace

// ---------------------------------------------------------------------------
// Storage

void TstSpende::writeThenRead()
{
    Spende s;
    Form f(s);
    f.tippeMitglied("4711");
    // Choosing this kind loads its default shares, 60 and 50 %. The shares are therefore set
    // further down, after the kind, or the defaults would replace them.
    f.art->setCurrentIndex(5);  // "Mandatsträgerbeitrag"
    // The apostrophe is stored as a backtick, as the expected MIT`TE shows.
    f.gliederung->setText("MIT'TE");
    f.quittung->setDate(QDate(2024, 3, 5));
    // Percent values are multiplied by 100 for storage: 0.5 becomes 50, 12.5 becomes 1250 and 37.0
    // becomes 3700.
    f.setzeAnteile({0.5, 12.5, 37.0, 0, 0, 50.0});
    QVERIFY(s.write(QDate(2024, 3, 1), 7));
    QCOMPARE(db->rows(spendeZeile),
             QString("2024-03-01|7|4711|Muster, Erika, 00004711|T|MIT`TE|2024-03-05|50|1250|3700|0|0|5000"));

    // A second write of the changed form updates the same row.
    f.art->setCurrentIndex(1);
    // The surrounding blanks are there to be trimmed before storage. The new kind G has also
    // loaded its defaults: 2000 + 1000 + 6000 leaves 1000 of 10000, which goes to the level of
    // LINDENAU and makes its share 7000.
    f.gliederung->setText("  LINDENAU ");
    QVERIFY(s.write(QDate(2024, 3, 1), 7));
    QCOMPARE(db->rows(spendeZeile), QString("2024-03-01|7|4711|Muster, Erika, 00004711|G|LINDENAU|2024-03-05|"
                                            "0|2000|1000|0|7000|0"));

    // A member without address gets an empty sort name; a stored kind "T"
    // reads back as its entry with its own shares.
    db->exec("INSERT INTO spende (jdatum,jlfd,mid,art,gliederung,quittung,prozint,prozbuv,prozlv,prozbzv,prozkv,"
             "prozov) VALUES ('2024-03-02',1,'4799','T','NORD','2024-04-01',0,1250,0,0,8750,0)");
    // A second object reads the row, so the values can come only from the table and not from what
    // the first form still holds.
    Spende r;
    Form g(r);
    r.read(QDate(2024, 3, 2), 1);
    QCOMPARE(g.mitglied->text(), QString("4799"));
    QCOMPARE(g.art->currentText(), QString("Mandatsträgerbeitrag"));
    QCOMPARE(g.gliederung->text(), QString("NORD"));
    QCOMPARE(g.quittung->date(), QDate(2024, 4, 1));
    QCOMPARE(g.anteile(), QString("0.00,12.50,0.00,0.00,87.50,0.00"));
    // Writing the unchanged form back must keep the shares as read, not replace them with the
    // defaults of kind T.
    QVERIFY(r.write(QDate(2024, 3, 2), 1));
    QCOMPARE(db->rows(spendeZeile + " LIMIT 1 OFFSET 1"),
             QString("2024-03-02|1|4799||T|NORD|2024-04-01|0|1250|0|0|8750|0"));

    // The record read back from the first booking.
    r.read(QDate(2024, 3, 1), 7);
    QCOMPARE(g.mitglied->text(), QString("4711"));
    QCOMPARE(g.art->currentIndex(), 1);
    QCOMPARE(g.gliederung->text(), QString("LINDENAU"));
    QCOMPARE(g.name->text(), QString("4711 Muster, Erika, 04910  Lindenau"));
    QCOMPARE(g.anteile(), QString("0.00,20.00,10.00,0.00,70.00,0.00"));
}

void TstSpende::noMemberRemovesRecord_data()
{
    // All four inputs give no positive member number, which write() treats as "no contribution
    // record for this booking".
    QTest::addColumn<QString>("eingabe");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-4711";
    QTest::newRow("no number") << "47x11";
}

void TstSpende::noMemberRemovesRecord()
{
    QFETCH(QString, eingabe);
    // Two bookings on the same day differ only in their number, so a delete that matched the date
    // alone would also take number 8.
    db->exec("INSERT INTO spende (jdatum,jlfd,mid,art) VALUES ('2024-03-01',7,4711,'M'),('2024-03-01',8,4711,'M')");
    const QString vorher = db->rows(mitgliedZeile);
    Spende s;
    Form f(s);
    s.read(QDate(2024, 3, 1), 7);
    f.mitglied->setText(eingabe);
    // Removing the record counts as success. The stored kind is M, yet deleting it does not move
    // the member's paid-until date back.
    QVERIFY(s.write(QDate(2024, 3, 1), 7));
    QCOMPARE(db->rows("SELECT jlfd FROM spende"), QString("8"));
    QCOMPARE(db->rows(mitgliedZeile), vorher);
}

void TstSpende::readWithoutNumberClears()
{
    Spende s;
    Form f(s);
    f.tippeMitglied("4711");
    f.art->setCurrentIndex(4);
    f.quittung->setDate(QDate(2024, 1, 1));
    // Number 0 means that there is no booking, so the form is emptied. A valid number without a
    // record, as in the next test, leaves the form as it was.
    s.read(QDate(2024, 3, 1), 0);
    QCOMPARE(f.mitglied->text(), QString());
    QCOMPARE(f.art->currentIndex(), 0);
    QCOMPARE(f.gliederung->text(), QString());
    QCOMPARE(f.name->text(), QString());
    QCOMPARE(f.quittung->date(), QDate(1900, 1, 1));
    QCOMPARE(f.anteile(), QString("0.00,0.00,0.00,0.00,0.00,0.00"));
    QCOMPARE(s.disName(), QString());
}

void TstSpende::readWithoutRecordKeepsForm()
{
    Spende s;
    Form f(s);
    f.tippeMitglied("4712");
    f.art->setCurrentIndex(4);
    s.read(QDate(2024, 3, 1), 3);
    QCOMPARE(f.mitglied->text(), QString("4712"));
    QCOMPARE(f.art->currentIndex(), 4);
    QCOMPARE(f.name->text(), QString("4712 O`Neill, , 04911  Lindenau-Süd"));
}

void TstSpende::feeMovesMember_data()
{
    // The status date is expected to be today only where the status changes, here from N to blank.
    const QString heute = QDate::currentDate().toString("yyyy-MM-dd");
    QTest::addColumn<int>("mid");
    QTest::addColumn<qlonglong>("betrag");
    QTest::addColumn<QString>("mitglied");  // mid|bezahlt|zahlart|zahlstatus|statusdatum afterwards

    QTest::newRow("payment by direct debit, status N") << 4711 << 3600LL
        << "4711|2024-12-31|L| |" + heute;
    QTest::newRow("refund by direct debit turns to G") << 4711 << -3600LL
        << "4711|2022-12-31|G| |" + heute;
    QTest::newRow("payment after a returned debit turns to L, blank status kept") << 4712 << 3600LL
        << "4712|2024-12-31|L| |2024-01-10";
    QTest::newRow("refund with G keeps G") << 4712 << -3600LL << "4712|2022-12-31|G| |2024-01-10";
}

void TstSpende::feeMovesMember()
{
    // The sign of the amount given to exec() sets the direction. From 2023-12-31, a payment of
    // 3600 leads to 2024-12-31 and a refund of -3600 to 2022-12-31. write() itself gets no amount;
    // it stores what the dialog worked out.
    QFETCH(int, mid);
    QFETCH(qlonglong, betrag);
    QFETCH(QString, mitglied);

    Spende s;
    Form f(s);
    ModalAnswerer answerer;
    answerer.dialog<Spende>([&](Spende*) {
        f.tippeMitglied(QString::number(mid));
        f.art->setCurrentIndex(4);
        f.speichern->click();
    });
    QCOMPARE(s.exec(betrag), 1);
    VERIFY_ANSWERED(answerer);
    QVERIFY(s.write(QDate(2024, 3, 1), 1));
    const QStringList zeilen = db->rows(mitgliedZeile).split('\n');
    // Compares the whole row, so a wrong payment type or status date fails as well as a wrong
    // paid-until date.
    QVERIFY(zeilen.contains(mitglied));
    QCOMPARE(db->value("SELECT art FROM spende").toString(), QString("M"));
}

void TstSpende::feeMovesPaidUntilOnce()
{
    // As the closing of a payment run records a collected fee: amount 0,
    // an explicit new paid-until date, never shown.
    Spende s;
    Form f(s);
    s.setParam(4711, 'M', QDate(2024, 12, 31));
    QVERIFY(s.write(QDate(2024, 3, 1), 1));
    const QString heute = QDate::currentDate().toString("yyyy-MM-dd");
    QCOMPARE(db->rows(mitgliedZeile + " LIMIT 1"), "4711|2024-12-31|L| |" + heute);
    // After a successful write the old date takes over the new one. Equal dates mean there is
    // nothing to move, which is how the second write below knows to leave the member alone.
    QCOMPARE(f.bezahltAlt->date(), QDate(2024, 12, 31));

    // Moved once: a second write of the same record leaves the member alone.
    db->exec("UPDATE mitglied SET statusdatum='2000-01-01' WHERE mid=4711");
    QVERIFY(s.write(QDate(2024, 3, 1), 1));
    QCOMPARE(db->rows(mitgliedZeile + " LIMIT 1"), QString("4711|2024-12-31|L| |2000-01-01"));
    QCOMPARE(db->count("SELECT * FROM spende"), 1);
}

void TstSpende::feeOfProvisionalMemberLeavesMembers()
{
    const QString vorher = db->rows(mitgliedZeile);
    Spende s;
    s.setParam(1000001, 'M', QDate(2024, 12, 31));
    // The fee record is stored with its sort name, but the member row keeps its old paid-until
    // date and its status N, although the given date is a year later.
    QVERIFY(s.write(QDate(2024, 3, 1), 1));
    QCOMPARE(db->rows(mitgliedZeile), vorher);
    QCOMPARE(db->rows("SELECT mid,sortname,art FROM spende"), QString("1000001|Neu, Nina, 01000001|M"));
}

void TstSpende::feeWithEqualDatesLeavesMember()
{
    const QString vorher = db->rows(mitgliedZeile);
    Spende s;
    // The date given is the one the member already has. Even the status N, which a real move would
    // clear, has to stay.
    s.setParam(4711, 'M', QDate(2023, 12, 31));
    QVERIFY(s.write(QDate(2024, 3, 1), 1));
    QCOMPARE(db->rows(mitgliedZeile), vorher);
    QCOMPARE(db->count("SELECT * FROM spende WHERE art='M'"), 1);
}

void TstSpende::failedInsertIsReported()
{
    db->failOn("BEFORE INSERT ON spende");
    Spende s;
    // Kind G moves no member, so only the refused insert can make write() return false here.
    s.setParam(4711, 'G', QDate());
    QVERIFY(!s.write(QDate(2024, 3, 1), 1));
    QCOMPARE(db->count("SELECT * FROM spende"), 0);
}

void TstSpende::recordAndFeeTogether_data()
{
    QTest::addColumn<QString>("fehler");
    QTest::newRow("record refused") << "BEFORE INSERT ON spende";
    QTest::newRow("member update refused") << "BEFORE UPDATE ON mitglied";
}

// A fee record and the member's move are stored together or not at all;
// after a failure the next save does what the first should have done.
void TstSpende::recordAndFeeTogether()
{
    QFETCH(QString, fehler);
    const QString mitgliedVorher = db->rows(mitgliedZeile);
    Spende s;
    Form f(s);
    f.tippeMitglied("4711");
    f.art->setCurrentIndex(4);
    // No exec() has run, so no amount was given; the proposal is still that of a payment, one year
    // after 2023-12-31.
    QCOMPARE(f.bezahltNeu->date(), QDate(2024, 12, 31));
    db->failOn(fehler);
    QVERIFY(!s.write(QDate(2024, 3, 1), 1));
    QCOMPARE(db->count("SELECT * FROM spende"), 0);
    QCOMPARE(db->rows(mitgliedZeile), mitgliedVorher);
    // The proposed date must survive the failure. If the form took the move as done, the old and
    // new dates would be equal and the retry would store the record without moving the member.
    QCOMPARE(f.bezahltNeu->date(), QDate(2024, 12, 31));

    db->allowAgain();
    QVERIFY(s.write(QDate(2024, 3, 1), 1));
    QCOMPARE(db->rows("SELECT mid,art FROM spende"), QString("4711|M"));
    const QString heute = QDate::currentDate().toString("yyyy-MM-dd");
    QCOMPARE(db->rows(mitgliedZeile + " LIMIT 1"), "4711|2024-12-31|L| |" + heute);
}

// A stored fee record opened again shows the member's paid-until date in
// both date fields, not the empty 01.01.1900.
void TstSpende::storedFeeShowsPaidUntil()
{
    // The member was paid until 2023-12-31 when this record was opened. Both fields are expected
    // to show that date, so reopening a stored fee with 3600 does not propose another year,
    // 2024-12-31.
    db->exec("INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung,quittung,prozint,prozbuv,prozlv,prozbzv,"
             "prozkv,prozov) VALUES ('2024-03-01',1,4711,'Muster, Erika, 00004711','M','MITTE','1900-01-01',"
             "0,5000,0,0,5000,0)");
    Spende s;
    Form f(s);
    s.read(QDate(2024, 3, 1), 1);
    QDate alt, neu;
    ModalAnswerer answerer;
    answerer.dialog<Spende>([&](Spende* d) {
        // The dates are copied while the dialog is open and checked afterwards, because rejecting
        // it resets the form.
        alt = f.bezahltAlt->date();
        neu = f.bezahltNeu->date();
        d->reject();
    });
    s.exec(3600);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(alt, QDate(2023, 12, 31));
    QCOMPARE(neu, QDate(2023, 12, 31));
}

// ---------------------------------------------------------------------------
// Dialog

void TstSpende::kindChangeLoadsDefaults_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("selbst");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("anteile");

    // G adds up to 90 %, and the missing 10 % go to the level of the unit in General/Gliederung.
    // LINDENAU has level 3, so the fifth share rises from 60 to 70; MITTE has level 4, so the
    // sixth gets 10. Level 9 matches no share, and the second one rises from 20 to 30.
    QTest::newRow("90 %: the rest to the own county") << "" << "LINDENAU" << 1
        << "0.00,20.00,10.00,0.00,70.00,0.00";
    QTest::newRow("90 %: the rest to the own local unit") << "" << "MITTE" << 1
        << "0.00,20.00,10.00,0.00,60.00,10.00";
    QTest::newRow("own level unknown: rest to the federal level")
        << "INSERT INTO verband (namekurz,ebene) VALUES ('AUSSEN',9)" << "AUSSEN" << 1
        << "0.00,30.00,10.00,0.00,60.00,0.00";
    // T adds up to 110 %. Nothing is scaled down or cut.
    QTest::newRow("more than 100 % shown as they are") << "" << "LINDENAU" << 5
        << "0.00,60.00,50.00,0.00,0.00,0.00";
    // The fixture has no spendenparam row for this entry, so the whole 100 % is the missing rest.
    QTest::newRow("no parameters: 100 % to the own level") << "" << "LINDENAU" << 2
        << "0.00,0.00,0.00,0.00,100.00,0.00";
}

void TstSpende::kindChangeLoadsDefaults()
{
    QFETCH(QString, sql);
    QFETCH(QString, selbst);
    QFETCH(int, index);
    QFETCH(QString, anteile);
    if (!sql.isEmpty())
        QVERIFY(db->exec(sql));
    db->setParam("General/Gliederung", selbst);

    Spende s;
    Form f(s);
    f.art->setCurrentIndex(index);
    QCOMPARE(f.anteile(), anteile);
}

void TstSpende::storedKindKeepsShares()
{
    db->exec("INSERT INTO spende (jdatum,jlfd,mid,art,prozint,prozbuv,prozlv,prozbzv,prozkv,prozov) "
             "VALUES ('2024-03-01',1,4711,'G',0,5000,0,0,5000,0)");
    Spende s;
    Form f(s);
    s.read(QDate(2024, 3, 1), 1);
    // The stored 50/50 shows that reading a record of kind G does not load G's defaults of 20, 10
    // and 70.
    QCOMPARE(f.anteile(), QString("0.00,50.00,0.00,0.00,50.00,0.00"));

    // Another kind loads its defaults; coming back keeps those defaults.
    f.art->setCurrentIndex(5);
    QCOMPARE(f.anteile(), QString("0.00,60.00,50.00,0.00,0.00,0.00"));
    // The kind held in the stored record is G, and returning to it loads nothing, so the shares of
    // T remain in the fields.
    f.art->setCurrentIndex(1);
    QCOMPARE(f.anteile(), QString("0.00,60.00,50.00,0.00,0.00,0.00"));
    // write() accepts shares that add up to 110 %.
    QVERIFY(s.write(QDate(2024, 3, 1), 1));
    QCOMPARE(db->rows("SELECT art,prozbuv,prozlv,prozkv FROM spende"), QString("G|6000|5000|0"));
}

void TstSpende::paidUntilProposal_data()
{
    QTest::addColumn<QString>("bezahlt");
    QTest::addColumn<qlonglong>("betrag");
    QTest::addColumn<int>("index");
    QTest::addColumn<QDate>("neu");
    QTest::addColumn<bool>("frei");

    // The rows fit one rule: take the last year paid in full, add one for a payment or subtract
    // one for a refund, and use 31 December. Paid until 2024-12-31 gives 2025 or 2023. Paid until
    // 2024-06-30, the last full year is 2023, so a payment gives 2024. Paid until 2024-01-15, a
    // refund gives 2022.
    QTest::newRow("December, payment") << "2024-12-31" << 3600LL << 4 << QDate(2025, 12, 31) << true;
    QTest::newRow("June, payment") << "2024-06-30" << 3600LL << 4 << QDate(2024, 12, 31) << true;
    QTest::newRow("never paid") << "1900-01-01" << 3600LL << 4 << QDate(1900, 12, 31) << true;
    QTest::newRow("amount 0 counts as payment") << "2024-06-30" << 0LL << 4 << QDate(2024, 12, 31) << true;
    QTest::newRow("refund") << "2024-12-31" << -3600LL << 4 << QDate(2023, 12, 31) << true;
    QTest::newRow("refund in January") << "2024-01-15" << -3600LL << 4 << QDate(2022, 12, 31) << true;
    // Only a fee moves the date. For other kinds the new date equals the old one and its field is
    // disabled.
    QTest::newRow("donation keeps the date") << "2024-06-30" << 3600LL << 1 << QDate(2024, 6, 30) << false;
}

void TstSpende::paidUntilProposal()
{
    QFETCH(QString, bezahlt);
    QFETCH(qlonglong, betrag);
    QFETCH(int, index);
    QFETCH(QDate, neu);
    QFETCH(bool, frei);
    db->exec("UPDATE mitglied SET bezahlt='" + bezahlt + "' WHERE mid=4711");

    Spende s;
    Form f(s);
    QDate alt, vorschlag;
    bool aktiv = false;
    ModalAnswerer answerer;
    answerer.dialog<Spende>([&](Spende* d) {
        f.tippeMitglied("4711");
        f.art->setCurrentIndex(index);
        // Values and the enabled state are taken while the dialog is open, since closing it may
        // change them.
        alt = f.bezahltAlt->date();
        vorschlag = f.bezahltNeu->date();
        aktiv = f.bezahltNeu->isEnabled();
        d->accept();
    });
    QCOMPARE(s.exec(betrag), 1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(alt, QDate::fromString(bezahlt, "yyyy-MM-dd"));
    QCOMPARE(vorschlag, neu);
    QCOMPARE(aktiv, frei);
    QVERIFY(!f.bezahltAlt->isEnabled());
}

void TstSpende::focusOnOpening()
{
    Spende s;
    Form f(s);
    QWidget* fokus = nullptr;
    ModalAnswerer answerer;
    answerer.dialog<Spende>([&](Spende* d) {
        // focusWidget() names the child that holds the focus within the dialog, even if the window
        // system has not activated the window. This test therefore needs no wait for activation.
        fokus = d->focusWidget();
        d->reject();
    });
    QCOMPARE(s.exec(100), 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(fokus, static_cast<QWidget*>(f.mitglied));

    // With a member number in the record, on "&Abbruch".
    s.setParam(4711, 'G', QDate());
    // The button is clicked while the dialog is hidden, which takes the preset member into the
    // record before the next opening.
    f.speichern->click();
    ModalAnswerer zweiter;
    zweiter.dialog<Spende>([&](Spende* d) {
        fokus = d->focusWidget();
        d->reject();
    });
    QCOMPARE(s.exec(100), 0);
    VERIFY_ANSWERED(zweiter);
    QCOMPARE(fokus, static_cast<QWidget*>(f.abbruch));
}

void TstSpende::donorName_data()
{
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("einheitVorher");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("einheit");

    QTest::newRow("member fills an empty unit") << "4711" << "" << "4711 Muster, Erika, 04910  Lindenau" << "MITTE";
    // The lookup fills the unit only when it is empty, so NORD stays although the member belongs
    // to MITTE. The blanks around the number are ignored.
    QTest::newRow("a chosen unit is kept") << " 4711 " << "NORD" << "4711 Muster, Erika, 04910  Lindenau" << "NORD";
    QTest::newRow("empty first name") << "4712" << "" << "4712 O`Neill, , 04911  Lindenau-Süd" << "LINDENAU";
    // This member does have an address in the fixture, so the empty name comes from the size of
    // the number and not from a missing row.
    QTest::newRow("number above 9999999: no name, unit filled") << "12345678" << "" << "" << "NORD";
    QTest::newRow("no address") << "4799" << "" << "" << "";
    QTest::newRow("no number") << "abc" << "" << "" << "";
}

void TstSpende::donorName()
{
    QFETCH(QString, eingabe);
    QFETCH(QString, einheitVorher);
    QFETCH(QString, name);
    QFETCH(QString, einheit);

    Spende s;
    Form f(s);
    // Set before the member is typed, because the lookup at the end of the entry decides whether
    // the unit is still empty.
    f.gliederung->setText(einheitVorher);
    f.tippeMitglied(eingabe);
    QCOMPARE(f.name->text(), name);
    QCOMPARE(s.disName(), name);
    QCOMPARE(f.gliederung->text(), einheit);
}

void TstSpende::memberLookupMayCreate()
{
    // The fixture leaves suchname unset. SuchName() builds it here so that the search has
    // something to match.
    db->exec("UPDATE adresse SET suchname='" + SuchName("Muster", "Erika") + "' WHERE key='00004711'");
    Spende s;
    Form f(s);
    bool anlegen = false;
    ModalAnswerer answerer;
    answerer.dialog<Spende>([&](Spende* d) {
        f.mitglied->setFocus();
        QTest::keyClicks(f.mitglied, "n muster");
        QTest::keyClick(f.mitglied, Qt::Key_Return);
        d->accept();
    });
    // Registered before exec(), because the Return typed in the first handler opens this search on
    // top of the form. Visibility of the button is read here, as a closed dialog has no visible
    // children.
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        anlegen = findeWidget<QPushButton>(d, "anlegen")->isVisible();
        auto* view = findeWidget<QTableView>(d);
        // Mouse events for a table go to its viewport, and visualRect() uses the same coordinates.
        // The click on the first row picks the member.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 1)).center());
    });
    QCOMPARE(s.exec(100), 1);
    VERIFY_ANSWERED(answerer);
    QVERIFY(anlegen);
    QCOMPARE(f.mitglied->text(), QString("4711"));
    QCOMPARE(s.disName(), QString("4711 Muster, Erika, 04910  Lindenau"));
    QCOMPARE(f.gliederung->text(), QString("MITTE"));
}

void TstSpende::setParamPresetsWithoutShowing()
{
    Spende s;
    Form f(s);
    s.setParam(4711, 'M', QDate(2025, 12, 31));
    QVERIFY(!s.isVisible());
    QCOMPARE(f.art->currentIndex(), 4);
    QCOMPARE(s.disName(), QString("4711 Muster, Erika, 04910  Lindenau"));
    QCOMPARE(f.bezahltAlt->date(), QDate(2023, 12, 31));
    // The given date wins over the proposal, which would be 2024-12-31 for a member paid until
    // 2023-12-31.
    QCOMPARE(f.bezahltNeu->date(), QDate(2025, 12, 31));

    // Later refreshes leave the given date alone.
    f.tippeMitglied("4712");
    QCOMPARE(f.bezahltNeu->date(), QDate(2025, 12, 31));

    s.setParam(4711, 'X', QDate(2025, 12, 31));
    // The kind letter need not be in spendenparam: X has no row there and still selects its entry.
    QCOMPARE(f.art->currentText(), QString("Zweckgebundene Geldspende"));
    s.setParam(4711, 'T', QDate());
    QCOMPARE(f.art->currentText(), QString("Mandatsträgerbeitrag"));
}

void TstSpende::saveMarksSplit()
{
    // A split handed out before the dialog is recomputed only after a save.
    Spende s;
    Form f(s);
    s.setParam(4711, 'G', QDate());
    // 2100 is the bank account of kind G. This first call fixes the split that the cancelled
    // dialog below must not change.
    QCOMPARE(s.aufteilung(false, 10000).hauptKonto, QString("2100"));

    ModalAnswerer answerer;
    answerer.dialog<Spende>([&](Spende* d) {
        f.art->setCurrentIndex(4);
        d->reject();
    });
    QCOMPARE(s.exec(10000), 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(s.aufteilung(false, 10000).hauptKonto, QString("2100"));

    ModalAnswerer zweiter;
    zweiter.dialog<Spende>([&](Spende*) {
        f.art->setCurrentIndex(4);
        f.speichern->click();
    });
    QCOMPARE(s.exec(10000), 1);
    VERIFY_ANSWERED(zweiter);
    const Aufteilung a = s.aufteilung(false, 10000);
    // Kind M books on an account per member: the prefix 07 from Konten/PrefMitglied followed by
    // 4711, not the 2400 of its row. In the cost text %Jahr% becomes 2024, the year of the
    // proposed paid-until date.
    QCOMPARE(a.hauptKonto, QString("074711"));
    QCOMPARE(a.kost, QString("BEITRAG 2024"));
}

// "&Speichern" by its shortcut while the member number is still being
// typed: the record takes the member with his name and paid-until dates,
// as when the user had left the field first.
void TstSpende::saveByShortcutInMemberField()
{
    Spende s;
    Form f(s);
    ModalAnswerer answerer;
    answerer.dialog<Spende>([&](Spende* d) {
        // Qt delivers shortcuts only to an active window, so without this wait Alt+S could go
        // unnoticed and the dialog would stay open.
        QVERIFY(QTest::qWaitForWindowActive(d));
        f.art->setCurrentIndex(4);
        f.mitglied->setFocus();
        QTest::keyClicks(f.mitglied, "4711");
        // No Return and no change of focus comes before the shortcut, so the save itself has to
        // complete the entry. The kind was chosen while the field was still empty, so the dates
        // too can come only from this late lookup.
        QTest::keyClick(f.mitglied, Qt::Key_S, Qt::AltModifier);
    });
    QCOMPARE(s.exec(3600), 1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(s.disName(), QString("4711 Muster, Erika, 04910  Lindenau"));
    QVERIFY(s.write(QDate(2024, 3, 1), 1));
    QCOMPARE(db->rows("SELECT mid,art,gliederung FROM spende"), QString("4711|M|MITTE"));
    QCOMPARE(db->value("SELECT bezahlt FROM mitglied WHERE mid=4711").toString(), QString("2024-12-31"));
}

void TstSpende::cancelRestoresStoredRecord()
{
    db->exec("INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung,quittung,prozint,prozbuv,prozlv,prozbzv,"
             "prozkv,prozov) VALUES ('2024-03-01',1,4711,'Muster, Erika, 00004711','G','MITTE','1900-01-01',"
             "0,5000,0,0,5000,0)");
    const QString spendeVorher = db->rows(spendeZeile);
    const QString mitgliedVorher = db->rows(mitgliedZeile);

    Spende s;
    Form f(s);
    s.read(QDate(2024, 3, 1), 1);
    ModalAnswerer answerer;
    answerer.dialog<Spende>([&](Spende*) {
        f.tippeMitglied("4712");
        f.art->setCurrentIndex(4);
        f.gliederung->setText("NORD");
        f.quittung->setDate(QDate(2024, 5, 1));
        // Changed after the kind, whose defaults would otherwise overwrite it. Together with the
        // lines around it, this touches the six kinds of input that cancelling has to undo.
        f.proz[0]->setValue(10);
        f.bezahltNeu->setDate(QDate(2030, 12, 31));
        f.abbruch->click();
    });
    QCOMPARE(s.exec(3600), 0);
    VERIFY_ANSWERED(answerer);

    QCOMPARE(f.mitglied->text(), QString("4711"));
    QCOMPARE(f.art->currentIndex(), 1);
    QCOMPARE(f.gliederung->text(), QString("MITTE"));
    QCOMPARE(f.quittung->date(), QDate(1900, 1, 1));
    QCOMPARE(f.anteile(), QString("0.00,50.00,0.00,0.00,50.00,0.00"));
    QCOMPARE(s.disName(), QString("4711 Muster, Erika, 04910  Lindenau"));

    // Nothing of the cancelled changes reaches the tables.
    QVERIFY(s.write(QDate(2024, 3, 1), 1));
    // The write after the cancel runs on the restored form. With the kind back at G, the date
    // 2030-12-31 typed before cannot reach the member, and the stored row comes out identical.
    QCOMPARE(db->rows(spendeZeile), spendeVorher);
    QCOMPARE(db->rows(mitgliedZeile), mitgliedVorher);
}

void TstSpende::cancelRestoresNewRecord()
{
    // A donation accepted once, then opened again and cancelled: the accepted
    // shares stay, not the kind's defaults that the opening loaded.
    Spende s;
    Form f(s);
    ModalAnswerer answerer;
    answerer.dialog<Spende>([&](Spende*) {
        f.tippeMitglied("4711");
        f.art->setCurrentIndex(1);
        // 40 and 60 differ from G's defaults of 20, 10 and 70, so the check after the cancel can
        // tell the accepted shares from reloaded defaults.
        f.setzeAnteile({0, 40, 0, 0, 60, 0});
        f.speichern->click();
    });
    QCOMPARE(s.exec(3600), 1);
    VERIFY_ANSWERED(answerer);
    ModalAnswerer zweiter;
    zweiter.dialog<Spende>([&](Spende*) {
        f.art->setCurrentIndex(4);
        f.abbruch->click();
    });
    QCOMPARE(s.exec(3600), 0);
    VERIFY_ANSWERED(zweiter);
    QCOMPARE(f.art->currentIndex(), 1);
    QCOMPARE(f.anteile(), QString("0.00,40.00,0.00,0.00,60.00,0.00"));

    // The kind's own accounts came back too: the split books a donation.
    const Aufteilung a = s.aufteilung(false, 3600);
    // Had the accounts stayed with M, this would give the member account 074711 and a BEITRAG text
    // instead.
    QCOMPARE(a.hauptKonto + "|" + a.kost, QString("2100|SPENDE"));

    const QString mitgliedVorher = db->rows(mitgliedZeile);
    QVERIFY(s.write(QDate(2024, 3, 1), 2));
    QCOMPARE(db->rows("SELECT art,prozbuv,prozkv FROM spende"), QString("G|4000|6000"));
    QCOMPARE(db->rows(mitgliedZeile), mitgliedVorher);
}

void TstSpende::escapeCancels()
{
    db->exec("INSERT INTO spende (jdatum,jlfd,mid,art,prozbuv,prozkv) VALUES ('2024-03-01',1,4711,'G',5000,5000)");
    Spende s;
    Form f(s);
    s.read(QDate(2024, 3, 1), 1);
    ModalAnswerer answerer;
    answerer.dialog<Spende>([&](Spende* d) {
        f.art->setCurrentIndex(4);
        // QDialog turns Escape into a rejection without any click on the cancel button, so the
        // restoring must not hang on that button alone.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(s.exec(3600), 0);
    VERIFY_ANSWERED(answerer);
    QVERIFY(s.write(QDate(2024, 3, 1), 1));
    QCOMPARE(db->rows("SELECT art,prozbuv,prozkv FROM spende"), QString("G|5000|5000"));
    QCOMPARE(db->value("SELECT bezahlt FROM mitglied WHERE mid=4711").toString(), QString("2023-12-31"));
}

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
VEMO_TEST_MAIN(TstSpende)
#include "tst_spende.moc"

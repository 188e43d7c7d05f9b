/*
 * Checks four helpers that share no state: the start of the fiscal year, the delete question, the
 * search key built from a name, and the list of units below a given one. The question is modal, so
 * its answer is arranged before the call. The unit tests fill the same small tree through baum and
 * compare the order as well as the content of the list; one of them locks the database to see how
 * a failed read is reported.
 */
#include <QAbstractButton>
#include <QPushButton>

#include "core/util.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/loeschfrage.h"

class TstUtilCommon : public QObject
{
    Q_OBJECT

private slots:
    void fiscalYear();
    void qDelete_data();
    void qDelete();
    void suchName_data();
    void suchName();
    void gliederungUnter_data();
    void gliederungUnter();
    void gliederungUnterGesperrt();
};

void TstUtilCommon::fiscalYear()
{
    QCOMPARE(UtilGJVon(), QDate(QDate::currentDate().year(), 1, 1));
    // The two dates are neighbours on either side of a year's end, so each must stay in its own
    // year.
    QCOMPARE(UtilGJVonDatum(QDate(2009, 12, 31)), QDate(2009, 1, 1));
    QCOMPARE(UtilGJVonDatum(QDate(2010, 1, 1)), QDate(2010, 1, 1));
}

void TstUtilCommon::qDelete_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("expected");
    QTest::newRow("ok") << int(QMessageBox::Ok) << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    // -1 is no button value; it tells the test to press Escape instead of clicking.
    QTest::newRow("escape") << -1 << false;
}

void TstUtilCommon::qDelete()
{
    QFETCH(int, answer);
    QFETCH(bool, expected);
    // Set up before UtilQDelete is called, since that call returns only when its box has been
    // closed.
    ModalAnswerer answerer;
    if (answer >= 0) {
        answerer.deleteQuestion(QMessageBox::StandardButton(answer));
    } else {
        answerer.dialog<QMessageBox>([](QMessageBox* box) {
            // QCOMPARE needs both sides to be of one type, but defaultButton() returns a
            // QPushButton and button() a QAbstractButton, hence the cast.
            QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Ok));
            QCOMPARE(box->icon(), QMessageBox::Question);
            QTest::keyClick(box, Qt::Key_Escape);
        });
    }
    QCOMPARE(UtilQDelete(), expected);
    VERIFY_ANSWERED(answerer);
}

void TstUtilCommon::suchName_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("key");
    const char* const rows[][3] = {
        {"Müller", "", "MULER"},     {"Mueller", "", "MULER"},   {"Schmitt", "", "SCHMIT"},
        {"Schmidt", "", "SCHMIDT"},  {"Anna-Lena", "", "ANALENA"}, {"Bäcker", "", "BACKER"},
        {"Baecker", "", "BACKER"},   {"Götz", "", "GOTZ"},       {"Goetz", "", "GOETZ"},
        {"Straße", "", "STRASE"},    {"Strasse", "", "STRASE"},  {"Meyer", "", "MEIER"},
        {"Mayer", "", "MAIER"},      {"Jäger", "", "IAGER"},     {"Jaeger", "", "IAGER"},
        {"Yvonne", "", "IVONE"},     {"Quelle", "", "QULE"},     {"Müller", "Hans", "MULERHANS"},
        {"Peter ", "Paul", "PETERPAUL"}, {"Haus 12", "", "HAUS"}, {"Café", "", "CAF"},
        {"See", "", "SE"},           {"Aal", "", "AL"},          {"Ännchen", "", "ANCHEN"},
        {"Äa", "", "AA"},            {"Äe", "", "AE"},           {"Oel", "", "OEL"},
        {"", "", ""},                {"12-34 ", "", ""},         {"Anna", "anna", "ANANA"},
        {"Ayşse", "", "AISE"},       {"Lłl", "", "LL"},          {"A\U0001F600A", "", "AA"},
        {"An-Na", "", "ANNA"},       {"Üe", "", "UE"},           {"Jj", "", "I"},
        {"Yj", "", "II"},            {"Hans", " Müller", "HANSMULER"},
    };
    // The row name joins both parts with a bar, so a failure shows which pair of names it belongs
    // to.
    for (const auto& r : rows)
        QTest::newRow(QString("%1|%2").arg(r[0], r[1]).toUtf8()) << QString(r[0]) << QString(r[1]) << QString(r[2]);
}

void TstUtilCommon::suchName()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, key);
    QCOMPARE(SuchName(a, b), key);
}

// A tree of five levels, its units entered out of their order: a unit's
// children come by the order in which they were entered. Beside it a cycle
// of two units, a unit that is its own parent and one whose parent is
// missing.
static void baum(TestDb& db)
{
    db.exec("INSERT INTO verband (namekurz,ebene,teilvon) VALUES "
            "('OV 2',4,'KV X'),('LV B',1,'BUND'),('KV X',3,'BZ A1'),('BZ B1',2,'LV B'),('BUND',0,''),"
            "('LV A',1,'BUND'),('OV 1',4,'KV X'),('BZ A1',2,'LV A'),('BZ A2',2,'LV A'),('KV Y',3,'BZ B1'),"
            "('OV 3',4,'KV Y'),('ZYKLUS 1',1,'ZYKLUS 2'),('ZYKLUS 2',1,'ZYKLUS 1'),('SELBST',2,'SELBST'),"
            "('WAISE',3,'FEHLT')");
}

// Units are taken parent by parent, not by entry within a level. KV X was entered before KV Y but
// comes after it, because its parent BZ A1 stands behind BZ B1 in the level above.
void TstUtilCommon::gliederungUnter_data()
{
    QTest::addColumn<QString>("einheit");
    QTest::addColumn<QString>("unter");
    QTest::newRow("federal unit: level by level")
        << "BUND" << "BUND|LV B|LV A|BZ B1|BZ A1|BZ A2|KV Y|KV X|OV 3|OV 2|OV 1";
    QTest::newRow("state") << "LV A" << "LV A|BZ A1|BZ A2|KV X|OV 2|OV 1";
    QTest::newRow("county") << "KV X" << "KV X|OV 2|OV 1";
    QTest::newRow("local unit: itself") << "OV 1" << "OV 1";
    QTest::newRow("unknown unit: itself") << "NIRGENDS" << "NIRGENDS";
    // The empty name is itself the first entry, hence the leading bar; below it comes BUND, whose
    // parent field is empty.
    QTest::newRow("units without a parent") << "" << "|BUND|LV B|LV A|BZ B1|BZ A1|BZ A2|KV Y|KV X|OV 3|OV 2|OV 1";
    QTest::newRow("cycle: each once") << "ZYKLUS 1" << "ZYKLUS 1|ZYKLUS 2";
    QTest::newRow("own parent: once") << "SELBST" << "SELBST";
    // FEHLT has no row of its own, yet WAISE names it as parent and is found.
    QTest::newRow("missing parent") << "FEHLT" << "FEHLT|WAISE";
    QTest::newRow("case counts") << "bund" << "bund";
}

// The unit and every unit below it, each once, level by level.
void TstUtilCommon::gliederungUnter()
{
    QFETCH(QString, einheit);
    QFETCH(QString, unter);
    TestDb db;
    baum(db);
    bool ok = true;
    QCOMPARE(UtilGliederungUnter(einheit, &ok).join('|'), unter);
    QVERIFY(ok);
}

// A tree that cannot be read is said so; the unit itself is still there.
void TstUtilCommon::gliederungUnterGesperrt()
{
    TestDb db;
    baum(db);
    // Taken after the tree is written, because an exclusive lock in SQLite keeps other connections
    // from writing as well as reading.
    DbSperre sperre(db, "EXCLUSIVE");
    QVERIFY(sperre.isValid());
    // Starts as true, so that the check below proves the function itself reported the failure.
    bool ok = true;
    // Five units lie below LV A; the short list alone would look like a unit without children,
    // which is why ok must be looked at.
    QCOMPARE(UtilGliederungUnter("LV A", &ok), QStringList{"LV A"});
    QVERIFY(!ok);
}

VEMO_TEST_MAIN(TstUtilCommon)
#include "tst_utilcommon.moc"

// The list model of the lookups, and the member lookup filled through it
// straight from SQLite.

#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>

#include "core/adressspeicher.h"
#include "core/util.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/midsuche.h"
#include "widgets/textliste.h"

namespace {

// Reads the cells of one row through the plain model interface, so it serves the list itself as
// well as the model behind the lookup's table. A cell without data gives an empty string here,
// just like a cell with an empty text.
QStringList zeile(const QAbstractItemModel& m, int row)
{
    QStringList zellen;
    for (int c = 0; c < m.columnCount(); ++c)
        zellen << m.index(row, c).data().toString();
    return zellen;
}

// Puts each row into one string, its cells parted by '|', so that a whole list can be compared at
// once: 42, Rot and Leipzig become "42|Rot|Leipzig".
QStringList alleZeilen(const QAbstractItemModel& m)
{
    QStringList zeilen;
    for (int r = 0; r < m.rowCount(); ++r)
        zeilen << zeile(m, r).join('|');
    return zeilen;
}

}  // namespace

class TstTextListe : public QObject
{
    Q_OBJECT

private slots:
    void zellen();
    void ausserhalb();
    void neueZeilenErsetzen();
    void kopfUndAusrichtung();
    // Qt Test pairs the two by name: it runs the slot ending in _data first, then the test once
    // for each row set up there.
    void mitgliedsnummern_data();
    void mitgliedsnummern();
    void vieleMitglieder();
};

// Cells keep their texts, umlauts, empty ones and ones made of pieces
// included; the header labels are kept as given; nothing is editable.
void TstTextListe::zellen()
{
    TextListe liste(QString("MID,Name, PLZ/Ort").split(','), nullptr);
    // The rows are gathered cell by cell, and zeileEnde() closes a row. Each row here gets three
    // cells, as many as there are header labels.
    TextListe::Zeilen z;
    z.zelle(QString("42"));
    // A cell given as pieces is their texts joined with nothing added, so the separator has to be
    // a piece of its own.
    z.zelle({"Müller", ", ", "Jürgen"});
    z.zelle({"80331", " ", "München"});
    z.zeileEnde();
    z.zelle(QString());
    // Empty pieces do not take the separator with them: the cell reads ", ". Whoever fills the
    // list has to leave the comma out when a name is missing.
    z.zelle({"", ", ", ""});
    z.zelle(QString("Ångström 😀"));
    z.zeileEnde();
    liste.setZeilen(std::move(z));

    QCOMPARE(liste.columnCount(), 3);
    QCOMPARE(liste.rowCount(), 2);
    QCOMPARE(zeile(liste, 0), QStringList({"42", "Müller, Jürgen", "80331 München"}));
    QCOMPARE(zeile(liste, 1), QStringList({"", ", ", "Ångström 😀"}));
    QCOMPARE(liste.text(1, 2), QString("Ångström 😀"));
    QStringList kopf;
    for (int c = 0; c < liste.columnCount(); ++c)
        kopf << liste.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // The blank before "PLZ/Ort" comes from the split at the commas and has to survive, which
    // shows that labels are not trimmed.
    QCOMPARE(kopf, QStringList({"MID", "Name", " PLZ/Ort"}));
    // Row headers count from 1, so section 1 shows 2.
    QCOMPARE(liste.headerData(1, Qt::Vertical, Qt::DisplayRole).toInt(), 2);
    const Qt::ItemFlags f = liste.flags(liste.index(1, 1));
    QVERIFY(f & Qt::ItemIsEnabled);
    QVERIFY(f & Qt::ItemIsSelectable);
    QVERIFY(!(f & Qt::ItemIsEditable));
    QVERIFY(!liste.setData(liste.index(0, 0), "7"));
    QCOMPARE(liste.text(0, 0), QString("42"));
}

// Asked outside its rows and columns the list has nothing.
void TstTextListe::ausserhalb()
{
    TextListe liste({"A", "B"}, nullptr);
    // No rows have been handed over yet, so even cell 0,0 lies outside.
    QCOMPARE(liste.text(0, 0), QString());
    TextListe::Zeilen z;
    z.zelle(QString("a"));
    z.zelle(QString("b"));
    z.zeileEnde();
    liste.setZeilen(std::move(z));
    // One step too far on each side: with one row and two columns, row 1 and column 2 are the
    // first ones past the end.
    for (const auto& [row, column] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 2}})
        QCOMPARE(liste.text(row, column), QString());
    QVERIFY(!liste.index(1, 0).isValid());
    // In Qt's models a cell can be a parent too. A table has nothing below its cells, so both
    // counts have to be 0 for a valid parent.
    QCOMPARE(liste.rowCount(liste.index(0, 0)), 0);
    QCOMPARE(liste.columnCount(liste.index(0, 0)), 0);
    // Here the answer is an invalid QVariant, not an empty string: no cell is something else than
    // an empty cell.
    QVERIFY(!liste.data(QModelIndex(), Qt::DisplayRole).isValid());
}

// Rows handed over replace the shown ones in one reset; emptying the list
// keeps its columns.
void TstTextListe::neueZeilenErsetzen()
{
    TextListe liste({"A"}, nullptr);
    // The spies have to listen before the first rows arrive, since the counts below cover the
    // whole test.
    QSignalSpy reset(&liste, &QAbstractItemModel::modelReset);
    QSignalSpy eingefuegt(&liste, &QAbstractItemModel::rowsInserted);
    TextListe::Zeilen z;
    for (int i = 0; i < 1000; ++i) {
        z.zelle(QString::number(i));
        z.zeileEnde();
    }
    QCOMPARE(z.zeilen(), 1000);
    liste.setZeilen(std::move(z));
    // A thousand rows cost an attached view one reset, not a thousand insertions.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(eingefuegt.count(), 0);
    QCOMPARE(liste.rowCount(), 1000);
    QCOMPARE(liste.text(999, 0), QString("999"));
    TextListe::Zeilen neu;
    neu.zelle(QString("x"));
    neu.zeileEnde();
    liste.setZeilen(std::move(neu));
    QCOMPARE(alleZeilen(liste), QStringList({"x"}));
    liste.leeren();
    QCOMPARE(liste.rowCount(), 0);
    QCOMPARE(liste.columnCount(), 1);
    // Two calls of setZeilen() and one of leeren() make three resets.
    QCOMPARE(reset.count(), 3);
}

// New header labels bring their number of columns and drop the rows; a
// column's alignment holds for each of its cells.
void TstTextListe::kopfUndAusrichtung()
{
    TextListe liste({"", ""}, nullptr);
    TextListe::Zeilen z;
    z.zelle(QString("a"));
    z.zelle(QString("b"));
    z.zeileEnde();
    liste.setZeilen(std::move(z));
    // The list goes from two columns to three. The old row has only two cells and would not fit
    // the new columns.
    liste.setKopf({"MID", "Name", "Betrag"});
    QCOMPARE(liste.columnCount(), 3);
    QCOMPARE(liste.rowCount(), 0);
    QCOMPARE(liste.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Betrag"));
    TextListe::Zeilen neu;
    for (const char* t : {"7", "Rot", "36,00"})
        neu.zelle(QString(t));
    neu.zeileEnde();
    liste.setZeilen(std::move(neu));
    liste.setAusrichtung(2, Qt::AlignRight | Qt::AlignVCenter);
    // The role carries the combined flags as a number, hence the comparison as int.
    QCOMPARE(liste.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // A column without a set alignment answers with nothing, which leaves the choice to the view.
    QVERIFY(!liste.index(0, 1).data(Qt::TextAlignmentRole).isValid());
}

void TstTextListe::mitgliedsnummern_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("nummer");
    QTest::newRow("eight digits") << "00000042" << "42";
    QTest::newRow("provisional") << "01000000" << "1000000";
    QTest::newRow("no leading zeros") << "7" << "7";
    // A key that is not a number as a whole counts as 0. The digits in front do not help: "12AB"
    // gives 0, not 12.
    QTest::newRow("not a number") << "ABC" << "0";
    QTest::newRow("digits and letters") << "12AB" << "0";
    QTest::newRow("empty") << "" << "0";
}

// The member number column shows the key read as a number, as the key
// field's text would be read.
void TstTextListe::mitgliedsnummern()
{
    QFETCH(QString, key);
    QFETCH(QString, nummer);
    TestDb db;
    db.exec("INSERT INTO adresse (art,key,suchname,name1,name2,plz,ort) VALUES ('M','" + key
            + "','ROT','Rot','Rosa','04109','Leipzig')");
    MIDSuche suche(false);
    ModalAnswerer answerer;
    // The answer has to be set up before exec(), which returns only when the dialog is closed. The
    // comparison therefore runs inside the lambda, while the dialog is open.
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        const QAbstractItemModel& m = *d->findChild<QTableView*>()->model();
        QCOMPARE(alleZeilen(m), QStringList({nummer + "|Rot, Rosa|04109 Leipzig"}));
        d->reject();
    });
    QCOMPARE(suche.exec("?"), 0);
    // The list is compared only in the lambda. Without this line a dialog that was never answered
    // could go unnoticed.
    VERIFY_ANSWERED(answerer);
}

// Many members are listed whole, in the order of their search keys, each
// row with its own number, name and place.
void TstTextListe::vieleMitglieder()
{
    TestDb db;
    const char* const namen[] = {"Müller", "Schmidt", "Öztürk", "Weiß", "O`Brien", "Jäger", "Zoë"};
    QSqlQuery q;
    // One transaction holds all inserts. Otherwise SQLite would commit each of the 20000 rows by
    // itself, which is far slower.
    QVERIFY(q.exec("BEGIN"));
    q.prepare("INSERT INTO adresse (art,key,suchname,name1,name2,plz,ort) VALUES ('M',?,?,?,?,?,?)");
    const int anzahl = 20000;
    for (int mid = 1; mid <= anzahl; ++mid) {
        // The remainders by 7 and 13 give 91 different last names, and name2 is either "Vorname"
        // or null, so many members share a name and a search key.
        const QString name1 = QString(namen[mid % 7]) + QString::number(mid % 13);
        const QString name2 = mid % 5 ? QString("Vorname") : QString();
        q.addBindValue(MitgliedKey(mid));
        q.addBindValue(SuchName(name1, name2));
        q.addBindValue(name1);
        q.addBindValue(name2);
        // The product is taken first, then the remainder, then the sum, so the result stays
        // between 10000 and 99998, which is five digits. Member 20000 gets 140000 % 89999 = 50001,
        // plus 10000, so 60001.
        q.addBindValue(QString::number(10000 + mid * 7 % 89999));
        q.addBindValue(mid % 3 ? QString("Ort %1").arg(mid) : QString());
        QVERIFY(q.exec());
    }
    QVERIFY(q.exec("COMMIT"));
    QStringList erwartet;
    QVERIFY(q.exec("SELECT key,name1,name2,plz,ort FROM adresse WHERE art='M' ORDER BY suchname,name1,name2"));
    // The expected line is put together by hand: the comma appears only with a first name, the
    // blank after the postcode appears even without a place. Member 15 has neither and reads
    // "15|Schmidt2|10105 ", with the blank at its end.
    while (q.next())
        erwartet << QString::number(q.value(0).toInt()) + "|" + q.value(1).toString()
                        + (q.value(2).toString().isEmpty() ? QString() : ", " + q.value(2).toString()) + "|"
                        + q.value(3).toString() + " " + q.value(4).toString();
    // Makes sure the expected list is complete before the dialog is measured against it.
    QCOMPARE(erwartet.size(), anzahl);

    MIDSuche suche(false);
    ModalAnswerer answerer;
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        QCOMPARE(alleZeilen(*d->findChild<QTableView*>()->model()), erwartet);
        d->reject();
    });
    QCOMPARE(suche.exec("?"), 0);
    VERIFY_ANSWERED(answerer);
}

VEMO_TEST_MAIN(TstTextListe)
#include "tst_textliste.moc"

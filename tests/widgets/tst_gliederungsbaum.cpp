/*
 * Checks a tree model of units read from the table verband, the dialog that shows it for choosing
 * a unit, and the button that opens that dialog. Each test makes its own TestDb and fills the
 * table before the model, dialog or button reads it. setupModelData loads the tree down to a
 * number of levels and returns the index of the unit named, so the model tests work on its result
 * or on the text that dump makes of the tree. In the tests that open the dialog, the answer is
 * handed to a ModalAnswerer first, because the opening call returns only once the dialog is
 * closed; VERIFY_ANSWERED comes after it.
 */
#include <QAbstractItemModelTester>
#include <QGridLayout>
#include <QTreeView>

#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/gliederungsbaum.h"
#include "widgets/gliederungswahl.h"
#include "widgets/wgliederung.h"

class TstGliederungsBaum : public QObject
{
    Q_OBJECT

private slots:
    void emptyTable();
    // Qt Test runs a slot once for each row of the _data slot named after it, so every row meets a
    // fresh database.
    void treeShape_data();
    void treeShape();
    void levelLimit_data();
    void levelLimit();
    void reloadKeepsModelConsistent();
    void foundIndexIsSiblingPosition();
    void itemAccess();
    void chooserExpansion_data();
    void chooserExpansion();
    void chooserPick();
    void buttonPickResetsLimit();
    void buttonCancelKeepsTextAndLimit();
    void buttonOffersOnlyItsLevels();
    void emptyTreeCanOnlyBeClosed();
};

// A federal unit, two states (the second with two districts), one county.
static const char* const baumFixture =
    "INSERT INTO verband (namekurz,ebene,teilvon,bukto,schatzname) VALUES "
    "('BUND',0,'','100','Bundesschatz'),"
    "('LV-SUED',1,'BUND','210','Süd'),"
    "('LV-NORD',1,'BUND','200','Nord'),"
    "('BZ-B',2,'LV-SUED','311',''),"
    "('BZ-A',2,'LV-SUED','310',''),"
    "('KV-EINS',3,'BZ-A','400','Kreis'),"
    "('OV-DORF',4,'KV-EINS','500','Dorf')";

// The tree as text: every unit with its children in brackets.
static QString dump(const QAbstractItemModel& m, const QModelIndex& parent = QModelIndex())
{
    // Reads column 0 only and keeps the order of the rows, so a comparison also catches siblings
    // in the wrong order. An empty model gives an empty text.
    QStringList teile;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        QString s = i.data().toString();
        // A unit without children gets no brackets, and the recursion ends there: BUND over
        // LV-NORD and LV-SUED reads "BUND(LV-NORD,LV-SUED)".
        if (m.rowCount(i) > 0)
            s += "(" + dump(m, i) + ")";
        teile << s;
    }
    return teile.join(',');
}

// Searches column 0 from the first top unit down through all children and stops at the first hit.
// A name that is not in the tree gives an invalid index, since value(0) of an empty list is a
// default one.
static QModelIndex finde(const QAbstractItemModel* m, const QString& name)
{
    const QModelIndexList treffer =
        m->match(m->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return treffer.value(0);
}

static void klicke(QAbstractItemView* view, const QModelIndex& index)
{
    // Scrolling comes first: it opens collapsed parents and brings the row into view. Without it
    // visualRect could be empty or lie outside the viewport, and the click would miss.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void TstGliederungsBaum::emptyTable()
{
    TestDb db;
    GliederungsBaum m;
    // Before the first load the model has neither columns nor headers; the load below brings the
    // three columns even though the table has no rows.
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 0);
    QVERIFY(!m.headerData(0, Qt::Horizontal).isValid());

    // From here on the tester follows the signals of the model and turns any breach of the model
    // rules into a test failure.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(!m.setupModelData("BUND", 9).isValid());
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.columnCount(), 3);
    QCOMPARE(QStringList({m.headerData(0, Qt::Horizontal).toString(), m.headerData(1, Qt::Horizontal).toString(),
                          m.headerData(2, Qt::Horizontal).toString()}),
             QStringList({"Kurzname", "Konto", "Schatzmeister"}));
    // Only the horizontal header has texts, and only for sections 0 to 2.
    QVERIFY(!m.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!m.headerData(3, Qt::Horizontal).isValid());
}

void TstGliederungsBaum::treeShape_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("tree");

    // The fixture inserts LV-SUED before LV-NORD and BZ-B before BZ-A, so the expected order
    // cannot come from the order of insertion.
    QTest::newRow("hierarchy, children by short name") << QString(baumFixture)
        << "BUND(LV-NORD,LV-SUED(BZ-A(KV-EINS(OV-DORF)),BZ-B))";
    // Units are placed level by level from the top. KV on level 3 comes before its parent OV on
    // level 4, finds no parent yet and becomes a top unit.
    QTest::newRow("parent on a lower level sends the unit to the top")
        << "INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('KV',3,'OV'),('OV',4,'')"
        << "KV,OV";
    QTest::newRow("missing parent sends the unit to the top")
        << "INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('BUND',0,''),('LV',1,'GIBTSNICHT')"
        << "BUND,LV";
    // Within a level the short name decides the order: X is already placed when Y looks for it.
    QTest::newRow("parent earlier on the same level")
        << "INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('W',0,''),('X',1,'W'),('Y',1,'X')"
        << "W(X(Y))";
    // The reverse of the row above: P sorts before Q, so its parent is not there yet and P lands
    // at the top.
    QTest::newRow("parent later on the same level")
        << "INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('R',0,''),('Q',1,'R'),('P',1,'Q')"
        << "R(Q),P";
    QTest::newRow("two children of one parent, others between")
        << "INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('A',0,''),('B',0,''),"
           "('A2',1,'A'),('A1',1,'A'),('B1',1,'B'),('Z',1,'')"
        << "A(A1,A2),B(B1),Z";
    QTest::newRow("parent name compared exactly")
        << "INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('BUND',0,''),('LV',1,'bund')"
        << "BUND,LV";
    // The limit of 9 passed by the test does not widen this: only levels 0 to 4 are read.
    QTest::newRow("levels beyond 4 are never loaded")
        << "INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('BUND',0,''),('X',5,'BUND'),('Y',-1,'')"
        << "BUND";
}

void TstGliederungsBaum::treeShape()
{
    QFETCH(QString, rows);
    QFETCH(QString, tree);
    TestDb db;
    db.exec(rows);
    GliederungsBaum m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setupModelData("", 9);
    QCOMPARE(dump(m), tree);
}

void TstGliederungsBaum::levelLimit_data()
{
    // The number counts levels starting at level 0, so 4 admits levels 0 to 3: KV-EINS on level 3
    // is in, OV-DORF on level 4 is out. The fixture ends at level 4, which is why 5 and 9 give the
    // same tree.
    QTest::addColumn<int>("levels");
    QTest::addColumn<QString>("tree");
    QTest::newRow("-1") << -1 << "";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("1") << 1 << "BUND";
    QTest::newRow("2") << 2 << "BUND(LV-NORD,LV-SUED)";
    QTest::newRow("4") << 4 << "BUND(LV-NORD,LV-SUED(BZ-A(KV-EINS),BZ-B))";
    QTest::newRow("5") << 5 << "BUND(LV-NORD,LV-SUED(BZ-A(KV-EINS(OV-DORF)),BZ-B))";
    QTest::newRow("9") << 9 << "BUND(LV-NORD,LV-SUED(BZ-A(KV-EINS(OV-DORF)),BZ-B))";
}

void TstGliederungsBaum::levelLimit()
{
    QFETCH(int, levels);
    QFETCH(QString, tree);
    TestDb db;
    db.exec(baumFixture);
    GliederungsBaum m;
    m.setupModelData("", levels);
    QCOMPARE(dump(m), tree);
    // The columns stay at three even where the limit leaves no rows.
    QCOMPARE(m.columnCount(), 3);
}

// Loads a model again while a view holds expanded rows of the old tree: first a smaller tree, then
// an empty one. The view and the tester are attached before the first load so that both see every
// change.
void TstGliederungsBaum::reloadKeepsModelConsistent()
{
    TestDb db;
    db.exec(baumFixture);
    GliederungsBaum m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView view;
    view.setModel(&m);
    view.show();
    m.setupModelData("", 9);
    view.expandAll();
    m.setupModelData("", 2);
    QCOMPARE(dump(m), QString("BUND(LV-NORD,LV-SUED)"));
    db.exec("DELETE FROM verband");
    m.setupModelData("", 9);
    QCOMPARE(m.rowCount(), 0);
}

void TstGliederungsBaum::foundIndexIsSiblingPosition()
{
    TestDb db;
    db.exec(baumFixture);
    GliederungsBaum m;
    const QModelIndex bzb = m.setupModelData("BZ-B", 9);
    QVERIFY(bzb.isValid());
    // The row counts among siblings, not over the whole table: BZ-B follows BZ-A under LV-SUED, so
    // it is 1, and LV-SUED follows LV-NORD, also 1.
    QCOMPARE(bzb.row(), 1);
    QCOMPARE(bzb.column(), 0);
    QCOMPARE(bzb.data().toString(), QString("BZ-B"));
    QCOMPARE(bzb.parent().data().toString(), QString("LV-SUED"));
    QCOMPARE(bzb.parent().row(), 1);
    QCOMPARE(m.index(1, 0, bzb.parent()), bzb);

    // The load builds the tree anew, so bzb from the load before must not be used past this point.
    const QModelIndex dorf = m.setupModelData("OV-DORF", 9);
    QCOMPARE(dorf.data().toString(), QString("OV-DORF"));
    // A unit is found only if the limit lets it in: OV-DORF is on level 4, and 4 levels end at
    // level 3. The name is also compared by case, as the next check shows.
    QVERIFY(!m.setupModelData("OV-DORF", 4).isValid());
    QVERIFY(!m.setupModelData("bund", 9).isValid());
}

void TstGliederungsBaum::itemAccess()
{
    TestDb db;
    db.exec(baumFixture);
    GliederungsBaum m;
    const QModelIndex nord = m.setupModelData("LV-NORD", 9);
    const QModelIndex konto = nord.siblingAtColumn(1);
    QCOMPARE(konto.data().toString(), QString("200"));
    QCOMPARE(nord.siblingAtColumn(2).data().toString(), QString("Nord"));
    QVERIFY(!nord.data(Qt::EditRole).isValid());
    // datac reads any column of the index's row.
    QCOMPARE(m.datac(konto, 0).toString(), QString("LV-NORD"));
    QCOMPARE(m.datac(nord, 2).toString(), QString("Nord"));
    QVERIFY(!m.datac(nord, 3).isValid());
    QVERIFY(!m.datac(QModelIndex(), 0).isValid());
    QCOMPARE(m.flags(konto), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(m.flags(QModelIndex()), Qt::NoItemFlags);
    QCOMPARE(m.rowCount(konto), 0);
    // BUND is the only top unit, so row 5 is out of range, as is column 3 of three columns.
    QVERIFY(!m.index(5, 0, QModelIndex()).isValid());
    QVERIFY(!m.index(0, 3, QModelIndex()).isValid());

    // The items are tried without a model. Naming a parent in the constructor does not add the
    // item to it; appendChild does. So kind, made first but appended second, is row 1.
    TreeItem wurzel({1, 2}, nullptr);
    auto* kind = new TreeItem({3}, &wurzel);
    wurzel.appendChild(new TreeItem({4}, &wurzel));
    wurzel.appendChild(kind);
    QCOMPARE(wurzel.childCount(), 2);
    QCOMPARE(wurzel.columnCount(), 2);
    QCOMPARE(kind->row(), 1);
    QCOMPARE(wurzel.row(), 0);
    QCOMPARE(kind->parent(), &wurzel);
    QCOMPARE(wurzel.child(1), kind);
    QVERIFY(wurzel.child(2) == nullptr);
    QVERIFY(wurzel.child(-1) == nullptr);
    QVERIFY(!kind->data(1).isValid());
}

void TstGliederungsBaum::chooserExpansion_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<int>("levels");
    QTest::addColumn<QStringList>("expanded");
    // The list names only open units that have children. With 4 levels KV-EINS is a leaf and does
    // not appear.
    QTest::newRow("4 levels, all open") << "" << 4 << QStringList({"BUND", "LV-SUED", "BZ-A"});
    // Only the ancestors open: KV-EINS has OV-DORF below it here but stays closed itself.
    QTest::newRow("9 levels, own unit opens its ancestors")
        << "KV-EINS" << 9 << QStringList({"BUND", "LV-SUED", "BZ-A"});
    QTest::newRow("9 levels, own state unit") << "LV-NORD" << 9 << QStringList({"BUND"});
    QTest::newRow("9 levels, own unit not set") << "" << 9 << QStringList();
    QTest::newRow("9 levels, own unit unknown") << "XYZ" << 9 << QStringList();
}

void TstGliederungsBaum::chooserExpansion()
{
    QFETCH(QString, own);
    QFETCH(int, levels);
    QFETCH(QStringList, expanded);
    TestDb db;
    db.exec(baumFixture);
    // Must be set before the chooser is made, because the expansion is checked right after
    // construction, without showing the dialog.
    db.setParam("General/Gliederung", own);
    GliederungsWahl wahl(levels);
    auto* view = findeWidget<QTreeView>(&wahl);
    QVERIFY(view);
    QCOMPARE(view->size(), QSize(550, 300));
    // The last column stretches over the rest of the view.
    QCOMPARE(QList<int>({view->columnWidth(0), view->columnWidth(1)}), QList<int>({250, 95}));
    QStringList offen;
    for (const char* name : {"BUND", "LV-NORD", "LV-SUED", "BZ-A", "BZ-B", "KV-EINS"}) {
        const QModelIndex i = finde(view->model(), name);
        if (i.isValid() && view->model()->rowCount(i) > 0 && view->isExpanded(i))
            offen << name;
    }
    QCOMPARE(offen, expanded);
    // The own unit only steers what is open; it does not count as picked.
    QCOMPARE(wahl.text(), QString());
}

void TstGliederungsBaum::chooserPick()
{
    TestDb db;
    db.exec(baumFixture);
    GliederungsWahl wahl(4);
    ModalAnswerer answerer;
    answerer.dialog<GliederungsWahl>([](GliederungsWahl* d) {
        QCOMPARE(d->windowTitle(), QString("Gliederungswahl"));
        auto* view = findeWidget<QTreeView>(d);
        // A click on the treasurer's column of the second child picks that unit.
        klicke(view, finde(view->model(), "BZ-B").siblingAtColumn(2));
    });
    // The click alone closes the dialog, with 1, which is QDialog::Accepted.
    QCOMPARE(wahl.exec(), 1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(wahl.text(), QString("BZ-B"));
}

// A small host with the button as a dialog would embed it.
struct Gastdialog : QDialog {
    // The dialog owns the button as its Qt parent and deletes it.
    WGliederung* knopf;
    Gastdialog()
    {
        auto* grid = new QGridLayout(this);
        knopf = new WGliederung(this);
        grid->addWidget(knopf, 0, 0);
    }
};

void TstGliederungsBaum::buttonPickResetsLimit()
{
    TestDb db;
    db.exec(baumFixture);
    Gastdialog gast;
    gast.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gast));
    QCOMPARE(gast.knopf->text(), QString());
    QCOMPARE(gast.knopf->ebene(), 9);
    // In a dialog a push button is an auto-default one unless told otherwise, and Return could
    // then open the chooser.
    QVERIFY(!gast.knopf->autoDefault());
    // 3 levels end at level 2, so the districts are the lowest units offered. The limit holds for
    // one pick: afterwards it is 9 again.
    gast.knopf->setEbene(3);

    ModalAnswerer answerer;
    answerer.dialog<GliederungsWahl>([](GliederungsWahl* d) {
        auto* view = findeWidget<QTreeView>(d);
        QCOMPARE(dump(*view->model()), QString("BUND(LV-NORD,LV-SUED(BZ-A,BZ-B))"));
        klicke(view, finde(view->model(), "BZ-A"));
    });
    QTest::mouseClick(gast.knopf, Qt::LeftButton);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gast.knopf->text(), QString("BZ-A"));
    QCOMPARE(gast.knopf->ebene(), 9);
}

void TstGliederungsBaum::buttonCancelKeepsTextAndLimit()
{
    TestDb db;
    db.exec(baumFixture);
    WGliederung knopf;
    knopf.setText("LV-NORD");
    // Must follow setText, which puts the limit back to 9.
    knopf.setEbene(2);
    ModalAnswerer answerer;
    answerer.rejectDialog<GliederungsWahl>();
    knopf.click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(knopf.text(), QString("LV-NORD"));
    QCOMPARE(knopf.ebene(), 2);

    // Setting a unit offers all levels again.
    knopf.setText("BZ-A");
    QCOMPARE(knopf.ebene(), 9);
}

void TstGliederungsBaum::buttonOffersOnlyItsLevels()
{
    TestDb db;
    db.exec(baumFixture);
    WGliederung knopf;
    ModalAnswerer answerer;
    // One button is opened three times, so the limit has to take effect at each opening. Each
    // dialog is closed before the next answer is queued, and one check after the loop covers all
    // three.
    for (int levels : {0, 1, 9}) {
        answerer.dialog<GliederungsWahl>([levels](GliederungsWahl* d) {
            const QString erwartet = levels == 0 ? "" : levels == 1 ? "BUND"
                                   : "BUND(LV-NORD,LV-SUED(BZ-A(KV-EINS(OV-DORF)),BZ-B))";
            QCOMPARE(dump(*findeWidget<QTreeView>(d)->model()), erwartet);
            d->reject();
        });
        knopf.setEbene(levels);
        knopf.click();
    }
    VERIFY_ANSWERED(answerer);
}

void TstGliederungsBaum::emptyTreeCanOnlyBeClosed()
{
    TestDb db;
    WGliederung knopf;
    knopf.setText("ALT");
    ModalAnswerer answerer;
    answerer.dialog<GliederungsWahl>([](GliederungsWahl* d) {
        auto* view = findeWidget<QTreeView>(d);
        QCOMPARE(view->model()->rowCount(), 0);
        // With no rows there is no index to aim at, so the click goes to a fixed point near the
        // top left. It must not close the dialog; only Escape does.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(d->isVisible());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    knopf.click();
    VERIFY_ANSWERED(answerer);
    // The old text survives although the table has no unit of that name.
    QCOMPARE(knopf.text(), QString("ALT"));
}

// The test class stands in a .cpp file with Q_OBJECT, so its moc code has to be included after it.
VEMO_TEST_MAIN(TstGliederungsBaum)
#include "tst_gliederungsbaum.moc"

/*
 * Drives the three lookup dialogs MIDSuche (members), LsSuche (suppliers) and KplSuche (accounts)
 * against a test database. Most tests fill the tables, build a dialog, queue a lambda with
 * ModalAnswerer and call exec with a search text. exec blocks, so the lambda has to be queued
 * first; it inspects fields and list from inside and then clicks a row or rejects. After that the
 * test checks the result of exec, VERIFY_ANSWERED and auswahl. The tests for the create button
 * mostly use show instead, and hand the lookups their own functions in place of the program's
 * editors.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <functional>
#include <memory>
#include <optional>

#include "bookkeeping/kontenplan.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "masterdata/lieferant.h"
#include "masterdata/mitglieder.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/kplsuche.h"
#include "widgets/lssuche.h"
#include "widgets/midsuche.h"

class TstSuche : public QObject
{
    Q_OBJECT

private slots:
    void memberPreset_data();
    void memberPreset();
    void memberRowsAndLayout();
    void memberOrderByNameOrPostcode_data();
    void memberOrderByNameOrPostcode();
    void memberChoiceByAnyColumn_data();
    void memberChoiceByAnyColumn();
    void memberCancelled();
    void supplierPreset_data();
    void supplierPreset();
    void supplierRowsAndOrder();
    void accountPreset_data();
    void accountPreset();
    void accountChoiceAndLayout();
    void failingStatementGivesEmptyList();
    void unreadableUnderLock_data();
    void unreadableUnderLock();
    void searchBeyondLatin1_data();
    void searchBeyondLatin1();
    void beyondLatin1InTheDemo_data();
    void beyondLatin1InTheDemo();
    void nameColumn_data();
    void nameColumn();
    void focusStartsInSearchField_data();
    void focusStartsInSearchField();
    void createButtonOnlyWithPermission_data();
    void createButtonOnlyWithPermission();
    void createThroughHandedEditor_data();
    void createThroughHandedEditor();
    void createThroughEditor();
};

// Stores the search key that SuchName builds from both names next to the names themselves. The
// expected lists below rest on that key: "Müller" and "Mueller" both give MULER, so either
// spelling finds both.
static void mitglied(TestDb& db, int mid, const QString& name1, const QString& name2, const QString& plz,
                     const QString& ort)
{
    // arg with several strings replaces all the places in one pass, so a percent sign within a
    // name is not taken for another place.
    db.exec(QString("INSERT INTO adresse (art,key,suchname,name1,name2,plz,ort) VALUES ('M','%1','%2','%3','%4','%5','%6')")
                .arg(MitgliedKey(mid), SuchName(name1, name2), name1, name2, plz, ort));
}

// bez becomes the record's key and the text that auswahl is expected to return. The search key
// comes from name1 alone, with name2 stored empty.
static void lieferant(TestDb& db, const QString& bez, const QString& name1, const QString& plz, const QString& ort)
{
    db.exec(QString("INSERT INTO adresse (art,key,suchname,name1,name2,plz,ort) VALUES ('L','%1','%2','%3','','%4','%5')")
                .arg(bez, SuchName(name1, ""), name1, plz, ort));
}

// Members and, to be left out by the member search, a supplier and a unit.
static void adressen(TestDb& db)
{
    // Seven members, chosen so that order by key and order by postcode differ: 80331 is shared by
    // 1, 4 and 6, while 2 has 80333 but an earlier key than 6. Changing a name or postcode here
    // shifts the expected lists of many tests.
    mitglied(db, 1, "Schmidt", "Anna", "80331", "München");        // SCHMIDTANA
    mitglied(db, 2, "Müller", "Hans", "80333", "München");         // MULERHANS
    mitglied(db, 3, "Mueller", "Eva", "04109", "Leipzig");         // MULEREVA
    mitglied(db, 4, "Uellermann", "Karl", "80331", "München");     // ULERMANKARL
    mitglied(db, 5, "Schmidtke", "Otto", "01067", "Dresden");      // SCHMIDTKEOTO
    mitglied(db, 6, "Müller", "Zoe", "80331", "München");          // MULERZOE
    mitglied(db, 1000001, "Neu", "Paul", "99999", "Irgendwo");     // NEUPAUL
    lieferant(db, "BUERO", "Büro Maier", "80331", "München");     // BUROMAIER
    lieferant(db, "KFZ", "Kfz-Werkstatt Müller", "04109", "Leipzig");
    lieferant(db, "DRUCK", "Druckerei Schmidt", "80333", "München");
    lieferant(db, "ANWALT", "Kanzlei Uellermann", "80335", "München");
    // Its key SCHMIDT and postcode 80331 would match both "NSCHMIDT" and "P80", so a member search
    // that forgot to filter by art would show one row too many.
    db.exec("INSERT INTO adresse (art,key,suchname,name1,plz) VALUES ('V','OV-NORD','SCHMIDT','Schmidt','80331')");
}

// Gives the shown texts in row order, so a comparison with an expected list checks the order of
// the rows as well as their content.
static QStringList spalte(const QAbstractItemModel* m, int column)
{
    QStringList werte;
    for (int r = 0; r < m->rowCount(); ++r)
        werte << m->index(r, column).data().toString();
    return werte;
}

static QStringList kopf(const QAbstractItemModel* m)
{
    QStringList werte;
    for (int c = 0; c < m->columnCount(); ++c)
        werte << m->headerData(c, Qt::Horizontal).toString();
    return werte;
}

// A missing field gives a marker text instead of a null pointer, so the comparison fails with a
// readable value and the test does not crash.
static QString feld(QWidget* d, const char* name)
{
    auto* edit = d->findChild<QLineEdit*>(name);
    return edit ? edit->text() : QString("<kein Feld>");
}

// Sends a real mouse click to the viewport, because that is the widget which receives the mouse in
// an item view and visualRect is given in its coordinates. The row has to exist and be laid out
// within the visible part.
static void klicke(QTableView* view, int row, int column)
{
    const QModelIndex i = view->model()->index(row, column);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
}

// Each row gives the text handed to exec, what the two fields should then hold, and the members
// listed, in order. The rows cover the leading marks N, P and M and the trailing question mark.
void TstSuche::memberPreset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plz");
    QTest::addColumn<QStringList>("mids");

    // The order by search key: MULEREVA, MULERHANS, MULERZOE, NEUPAUL, SCHMIDTANA, SCHMIDTKEOTO,
    // ULERMANKARL.
    const QStringList alle = {"3", "2", "6", "1000001", "1", "5", "4"};
    QTest::newRow("no mark: no search") << "SCHMIDT" << "" << "" << QStringList();
    QTest::newRow("empty: no search") << "" << "" << "" << QStringList();
    QTest::newRow("N name") << "NSCHMIDT" << "SCHMIDT" << "" << QStringList({"1", "5"});
    // The outer blanks go, the two inner ones become one, and taking off the mark leaves "
    // SCHMIDT" in capitals. The blank that stays in the field does not disturb the search.
    QTest::newRow("n lower case, blanks") << "  n  schmidt " << " SCHMIDT" << "" << QStringList({"1", "5"});
    QTest::newRow("N umlaut key") << "NMÜLLER" << "MÜLLER" << "" << QStringList({"3", "2", "6"});
    // Members 6, 1 and 4 share 80331 and follow each other by key (MULERZOE, SCHMIDTANA,
    // ULERMANKARL); 2 comes last with 80333, although its key MULERHANS is the smallest of the
    // four.
    QTest::newRow("P postcode, by postcode") << "P80" << "" << "80" << QStringList({"6", "1", "4", "2"});
    QTest::newRow("P empty lists all") << "P" << "" << "" << alle;
    QTest::newRow("M digit is a postcode") << "M8" << "" << "8" << QStringList({"6", "1", "4", "2"});
    // The M is taken off as a mark even when it belongs to the name. What is left, UELLER, has the
    // key ULER and finds only ULERMANKARL, not the Müllers.
    QTest::newRow("M letters are a name") << "MUELLER" << "UELLER" << "" << QStringList({"4"});
    QTest::newRow("M alone lists all") << "M" << "" << "" << alle;
    QTest::newRow("? alone lists all by key") << "?" << "" << "" << alle;
    QTest::newRow("digits? is a postcode") << "04?" << "" << "04" << QStringList({"3"});
    // The trailing question mark makes the whole text a name, so the M stays and the three MULER
    // keys are found.
    QTest::newRow("name? wins over M") << "mueller?" << "MUELLER" << "" << QStringList({"3", "2", "6"});
    // Here too the question mark decides: "P80" is searched as a name, and no member's key begins
    // with P, although four postcodes begin with 80.
    QTest::newRow("P? is a name search") << "P80?" << "P80" << "" << QStringList();
    QTest::newRow("apostrophe") << "NO'NEIL" << "O'NEIL" << "" << QStringList();
    // Digits add nothing to the search key. An empty key does not narrow the list, so every member
    // appears, in the order of the keys.
    QTest::newRow("name without letters") << "N4711" << "4711" << "" << alle;
}

void TstSuche::memberPreset()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, plz);
    QFETCH(QStringList, mids);
    TestDb db;
    adressen(db);
    MIDSuche suche(false);
    ModalAnswerer answerer;
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        QCOMPARE(feld(d, "name"), name);
        QCOMPARE(feld(d, "plz"), plz);
        QCOMPARE(spalte(findeWidget<QTableView>(d)->model(), 0), mids);
        d->reject();
    });
    QCOMPARE(suche.exec(text), 0);
    VERIFY_ANSWERED(answerer);
    // No row was chosen, which the member lookup reports as -1.
    QCOMPARE(suche.auswahl(), -1);
}

// The preset "P9" finds just the member with postcode 99999, so one known row is enough to check
// columns, texts and sizes. The same open dialog then runs two more searches.
void TstSuche::memberRowsAndLayout()
{
    TestDb db;
    adressen(db);
    MIDSuche suche(true);
    ModalAnswerer answerer;
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        QCOMPARE(d->windowTitle(), QString("Mitgliedersuche"));
        auto* view = findeWidget<QTableView>(d);
        QCOMPARE(kopf(view->model()), QStringList({"MID", "Name", " PLZ/Ort"}));
        QCOMPARE(QList<int>({view->columnWidth(0), view->columnWidth(1), view->columnWidth(2)}),
                 QList<int>({95, 300, 300}));
        QCOMPARE(view->size(), QSize(750, 300));
        QCOMPARE(findeWidget<QLineEdit>(d, "name")->size(), QSize(525, 25));
        QCOMPARE(findeWidget<QLineEdit>(d, "plz")->size(), QSize(95, 25));
        QCOMPARE(spalte(view->model(), 0), QStringList({"1000001"}));
        QCOMPARE(spalte(view->model(), 1), QStringList({"Neu, Paul"}));
        QCOMPARE(spalte(view->model(), 2), QStringList({"99999 Irgendwo"}));
        // A click on a row means choosing it, so the cells must not open for editing.
        QVERIFY(!(view->model()->flags(view->model()->index(0, 1)) & Qt::ItemIsEditable));
        QStringList labels;
        for (QLabel* l : d->findChildren<QLabel*>())
            labels << l->text();
        QCOMPARE(labels, QStringList({"Nachname", "PLZ."}));
        auto* ok = findeWidget<QPushButton>(d, "ok");
        QCOMPARE(ok->text(), QString("&Ok"));
        // Only the Ok button may be an auto-default one. Otherwise another button could take over
        // as default, and Return would cancel or open the editor instead of searching.
        QVERIFY(ok->autoDefault());
        QVERIFY(!findeWidget<QPushButton>(d, "abbruch")->autoDefault());
        QVERIFY(!findeWidget<QPushButton>(d, "anlegen")->autoDefault());

        // A new search from the fields: Return in a field presses "&Ok".
        auto* name = findeWidget<QLineEdit>(d, "name");
        QVERIFY(findeWidget<QPushButton>(d, "ok")->isDefault());
        // The preset left "9" in the postcode field. Name and postcode both have to match, so with
        // it still there "schmidt" would find nobody.
        findeWidget<QLineEdit>(d, "plz")->clear();
        name->setFocus();
        name->setText("schmidt");
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(spalte(view->model(), 0), QStringList({"1", "5"}));
        // Checked again because a new search fills the model afresh, and the headings have to
        // survive that.
        QCOMPARE(kopf(view->model()), QStringList({"MID", "Name", " PLZ/Ort"}));
        // Of the two Schmidt keys, 1 has postcode 80331 and 5 has 01067, so "0" leaves only 5.
        findeWidget<QLineEdit>(d, "plz")->setText("0");
        findeWidget<QPushButton>(d, "ok")->click();
        QCOMPARE(spalte(view->model(), 0), QStringList({"5"}));
        findeWidget<QPushButton>(d, "abbruch")->click();
    });
    QCOMPARE(suche.exec("P9"), 0);
    VERIFY_ANSWERED(answerer);
}

// The rows set both fields at once. They compare the length of the name's search key, not of the
// name as typed, with the length of the postcode.
void TstSuche::memberOrderByNameOrPostcode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plz");
    QTest::addColumn<QStringList>("mids");
    // The postcode orders when it is at least as long as the name's key.
    QTest::newRow("key MU, postcode 80: by postcode") << "mu" << "80" << QStringList({"6", "2"});
    // Key length 3 beats postcode length 2, so MULERHANS (2) comes before MULERZOE (6). With "mu"
    // it is 2 against 2, and 80331 (6) comes before 80333 (2).
    QTest::newRow("key MUL, postcode 80: by key") << "MUL" << "80" << QStringList({"2", "6"});
    QTest::newRow("MUELLER 80331: 5 against 5") << "MUELLER" << "80331" << QStringList({"6"});
    // MUELLER has seven letters but its key MULER only five; 5 against 4 orders by key. One more
    // digit in the row above evens the lengths, and the full postcode leaves only member 6.
    QTest::newRow("key MULER, postcode 8033: by key") << "MUELLER" << "8033" << QStringList({"2", "6"});
    // The empty key has length 0, which is less than the one digit of the postcode, so the
    // postcode orders.
    QTest::newRow("name without letters orders by postcode") << "12" << "8" << QStringList({"6", "1", "4", "2"});
}

void TstSuche::memberOrderByNameOrPostcode()
{
    QFETCH(QString, name);
    QFETCH(QString, plz);
    QFETCH(QStringList, mids);
    TestDb db;
    adressen(db);
    MIDSuche suche(false);
    ModalAnswerer answerer;
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        findeWidget<QLineEdit>(d, "name")->setText(name);
        findeWidget<QLineEdit>(d, "plz")->setText(plz);
        findeWidget<QPushButton>(d, "ok")->click();
        QCOMPARE(spalte(findeWidget<QTableView>(d)->model(), 0), mids);
        d->reject();
    });
    // The empty text starts no search, so the list checked above comes only from the fields set in
    // the lambda.
    suche.exec("");
    VERIFY_ANSWERED(answerer);
}

void TstSuche::memberChoiceByAnyColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("MID") << 0;
    QTest::newRow("Name") << 1;
    QTest::newRow("PLZ/Ort") << 2;
}

void TstSuche::memberChoiceByAnyColumn()
{
    QFETCH(int, column);
    TestDb db;
    adressen(db);
    MIDSuche suche(true);
    ModalAnswerer answerer;
    // Row 3 of the full list by key is NEUPAUL, after the three MULER keys. Whichever column is
    // clicked, the choice has to be the number from the first column.
    answerer.dialog<MIDSuche>([&](MIDSuche* d) { klicke(findeWidget<QTableView>(d), 3, column); });
    QCOMPARE(suche.exec("?"), 1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(suche.auswahl(), 1000001);
}

// Runs one dialog object twice, to show that neither the choice nor the field contents of the
// first run leak into the second.
void TstSuche::memberCancelled()
{
    TestDb db;
    adressen(db);
    MIDSuche suche(false);
    ModalAnswerer answerer;
    // A first run chooses; a second run starts afresh and is left by Escape.
    answerer.dialog<MIDSuche>([&](MIDSuche* d) { klicke(findeWidget<QTableView>(d), 0, 0); });
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        QCOMPARE(feld(d, "name"), QString("SCHMIDT"));
        // The first run had preset this field with "8"; a leftover would narrow the second search.
        QCOMPARE(feld(d, "plz"), QString());
        // The key goes to the list, not to the dialog itself, so this also shows that the table
        // lets Escape through.
        QTest::keyClick(findeWidget<QTableView>(d), Qt::Key_Escape);
    });
    QCOMPARE(suche.exec("P8"), 1);
    QCOMPARE(suche.auswahl(), 6);
    QTest::qWait(50);  // the answerer sees the dialog closed before it opens again
    QCOMPARE(suche.exec("NSCHMIDT"), 0);
    // The 6 chosen in the first run must be gone, or a caller that looks only at auswahl would
    // take it for a new choice.
    QCOMPARE(suche.auswahl(), -1);
    VERIFY_ANSWERED(answerer);
}

// Like the member rows, with two differences: the name may stand anywhere in the key instead of
// only at its start, and a leading M is not a mark.
void TstSuche::supplierPreset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plz");
    QTest::addColumn<QStringList>("keys");

    const QStringList alle = {"BUERO", "DRUCK", "ANWALT", "KFZ"};  // BUROMAIER, DRUKEREISCHMIDT, KANZLEI..., KFZ...
    QTest::newRow("? lists all by key") << "?" << "" << "" << alle;
    QTest::newRow("no mark: no search") << "MUELLER" << "" << "" << QStringList();
    // Without the M rule this is a text without a mark, so both fields and the list stay empty.
    QTest::newRow("M is no rule for suppliers") << "M80" << "" << "" << QStringList();
    // "Kfz-Werkstatt Müller" has MULER at the end of its key; a search from the start of the key
    // would miss it.
    QTest::newRow("N finds the name anywhere") << "NMUELLER" << "MUELLER" << "" << QStringList({"KFZ"});
    QTest::newRow("name? anywhere") << "uellermann?" << "UELLERMANN" << "" << QStringList({"ANWALT"});
    // The postcodes 80331, 80333 and 80335 give the order here, which for these three is also the
    // order of their keys.
    QTest::newRow("P postcode by postcode") << "P8033" << "" << "8033" << QStringList({"BUERO", "DRUCK", "ANWALT"});
    QTest::newRow("digits? postcode") << "04?" << "" << "04" << QStringList({"KFZ"});
    QTest::newRow("name key in the middle") << "NSCHMIDT" << "SCHMIDT" << "" << QStringList({"DRUCK"});
}

void TstSuche::supplierPreset()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, plz);
    QFETCH(QStringList, keys);
    TestDb db;
    adressen(db);
    LsSuche suche(false);
    ModalAnswerer answerer;
    answerer.dialog<LsSuche>([&](LsSuche* d) {
        QCOMPARE(feld(d, "name"), name);
        QCOMPARE(feld(d, "plz"), plz);
        QCOMPARE(spalte(findeWidget<QTableView>(d)->model(), 0), keys);
        d->reject();
    });
    QCOMPARE(suche.exec(text), 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(suche.auswahl(), QString());
}

void TstSuche::supplierRowsAndOrder()
{
    TestDb db;
    adressen(db);
    // Added only in this test, because a second supplier with postcode 80331 is needed to tell the
    // two orders apart.
    lieferant(db, "MUE2", "Müller Farben", "80331", "München");    // MULERFARBEN
    LsSuche suche(true);
    ModalAnswerer answerer;
    answerer.dialog<LsSuche>([&](LsSuche* d) {
        QCOMPARE(d->windowTitle(), QString("Lieferantensuche"));
        auto* view = findeWidget<QTableView>(d);
        QCOMPARE(kopf(view->model()), QStringList({"Bez.", "Name", " PLZ/Ort"}));
        QCOMPARE(spalte(view->model(), 1), QStringList({"Büro Maier", "Müller Farben"}));
        QCOMPARE(spalte(view->model(), 2), QStringList({"80331 München", "80331 München"}));

        // MUELLER with 80331: the supplier search compares the postcode with the
        // name (5 against 7) and orders by key.
        findeWidget<QLineEdit>(d, "name")->setText("Mueller");
        findeWidget<QLineEdit>(d, "plz")->setText("80331");
        findeWidget<QPushButton>(d, "ok")->click();
        QCOMPARE(spalte(view->model(), 0), QStringList({"MUE2"}));
        // One letter against one digit orders by postcode: BUERO and MUE2 share 80331, then come
        // 80333 and 80335. By key, MUE2 with MULERFARBEN would be last.
        findeWidget<QLineEdit>(d, "name")->setText("M");
        findeWidget<QLineEdit>(d, "plz")->setText("8");
        findeWidget<QPushButton>(d, "ok")->click();
        QCOMPARE(spalte(view->model(), 0), QStringList({"BUERO", "MUE2", "DRUCK", "ANWALT"}));
        // The postcode "8" is still in its field. MA occurs in BUROMAIER and in the key of
        // "Kanzlei Uellermann", but not in MULERFARBEN.
        findeWidget<QLineEdit>(d, "name")->setText("MA");
        findeWidget<QPushButton>(d, "ok")->click();
        QCOMPARE(spalte(view->model(), 0), QStringList({"BUERO", "ANWALT"}));
        findeWidget<QLineEdit>(d, "name")->setText("MAI");
        findeWidget<QPushButton>(d, "ok")->click();
        QCOMPARE(spalte(view->model(), 0), QStringList({"BUERO"}));
        // Clicks the town column of the only row left, and the choice is still the supplier's key
        // from the first column.
        klicke(view, 0, 2);
    });
    QCOMPARE(suche.exec("P80331"), 1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(suche.auswahl(), QString("BUERO"));
}

// Accounts have a single field and no marks: the text goes into it as typed, except that a
// trailing question mark is dropped.
void TstSuche::accountPreset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("feldText");
    QTest::addColumn<QStringList>("konten");
    // This is the order in which accountPreset inserts the accounts, neither by number nor by
    // caption.
    const QStringList alle = {"4711", "4800", "1200", "0800"};
    QTest::newRow("miete? unchanged in the field") << "miete?" << "miete" << QStringList({"4711"});
    // A number has no letters and so gives an empty key, which does not narrow the list. The
    // lookup searches captions, not account numbers, so 4711 is not singled out.
    QTest::newRow("number lists every account") << "4711" << "4711" << alle;
    QTest::newRow("empty: no search") << "" << "" << QStringList();
    // Unlike the member and supplier lookups, where a lone question mark lists everything, this
    // one then searches nothing.
    QTest::newRow("? alone: no search") << "?" << "" << QStringList();
    QTest::newRow("anywhere in the caption") << "pacht" << "pacht" << QStringList({"4711"});
    QTest::newRow("umlaut and hyphen") << "BÜRO" << "BÜRO" << QStringList({"4800"});
    // The key leaves out blanks and hyphens, so "Kfz Kosten" meets "Kfz-Kosten".
    QTest::newRow("key form of the term") << "Kfz Kosten" << "Kfz Kosten" << QStringList({"0800"});
    QTest::newRow("nothing found") << "XYZ" << "XYZ" << QStringList();
}

void TstSuche::accountPreset()
{
    QFETCH(QString, text);
    QFETCH(QString, feldText);
    QFETCH(QStringList, konten);
    TestDb db;
    db.exec("INSERT INTO kontenplan (konto,text) VALUES ('4711','Mieten und Pacht'),('4800','Bürobedarf'),"
            "('1200','Bank'),('0800','Kfz-Kosten')");
    KplSuche suche(false);
    ModalAnswerer answerer;
    answerer.dialog<KplSuche>([&](KplSuche* d) {
        QCOMPARE(feld(d, "text"), feldText);
        QCOMPARE(spalte(findeWidget<QTableView>(d)->model(), 0), konten);
        d->reject();
    });
    QCOMPARE(suche.exec(text), 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(suche.auswahl(), QString());
}

// Opens without a search text, so the list starts empty and is filled by typing into the field, as
// a user would do it.
void TstSuche::accountChoiceAndLayout()
{
    TestDb db;
    db.exec("INSERT INTO kontenplan (konto,text) VALUES ('4711','Mieten und Pacht'),('1200','Bank'),"
            "('1210','Bank Sparkasse')");
    KplSuche suche(true);
    ModalAnswerer answerer;
    answerer.dialog<KplSuche>([&](KplSuche* d) {
        QCOMPARE(d->windowTitle(), QString("Kontenplansuche"));
        auto* view = findeWidget<QTableView>(d);
        QCOMPARE(view->size(), QSize(650, 300));
        QCOMPARE(findeWidget<QLineEdit>(d, "text")->size(), QSize(525, 25));
        QCOMPARE(kopf(view->model()), QStringList({"Konto", "Text"}));
        QCOMPARE(QList<int>({view->columnWidth(0), view->columnWidth(1)}), QList<int>({95, 500}));
        QCOMPARE(view->model()->rowCount(), 0);
        // Clicking the empty list does nothing.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(30, 30));
        // A click below or beside the rows has no valid index; taken for a choice, it would close
        // the dialog with an empty result.
        QVERIFY(d->isVisible());

        auto* text = findeWidget<QLineEdit>(d, "text");
        text->setFocus();
        QTest::keyClicks(text, "bank");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(spalte(view->model(), 0), QStringList({"1200", "1210"}));
        QCOMPARE(spalte(view->model(), 1), QStringList({"Bank", "Bank Sparkasse"}));
        // Picks the second row, so that a lookup which simply returned its first row would be
        // noticed.
        klicke(view, 1, 1);
    });
    QCOMPARE(suche.exec(""), 1);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(suche.auswahl(), QString("1210"));
}

// A list that cannot be read is told, and its empty list offers no
// "A&nlegen": nothing says the member looked for is missing.
void TstSuche::failingStatementGivesEmptyList()
{
    TestDb db;
    adressen(db);
    // Dropped after the rows were written, so the search statement itself fails while the
    // connection still works.
    db.exec("DROP TABLE adresse");
    MIDSuche suche(true);
    ModalAnswerer answerer;
    // The message is expected before the dialog, and its text ends with the database's own reason
    // in brackets.
    answerer.messageBox("Mitgliedersuche", "Die Daten können nicht gelesen werden: Die Anweisung kann nicht "
                                           "ausgeführt werden (no such table: adresse)");
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        auto* m = findeWidget<QTableView>(d)->model();
        QCOMPARE(m->rowCount(), 0);
        QCOMPARE(kopf(m), QStringList({"MID", "Name", " PLZ/Ort"}));
        QVERIFY(!findeWidget<QPushButton>(d, "anlegen")->isEnabled());
        d->reject();
    });
    QCOMPARE(suche.exec("?"), 0);
    VERIFY_ANSWERED(answerer);
}

// The last column is the number of rows in the second search: two Schmidt keys, four suppliers,
// and one account whose caption contains "miete".
void TstSuche::unreadableUnderLock_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("zeilen");  // found once the lock is gone
    QTest::newRow("member") << 0 << "Mitgliedersuche" << "NSCHMIDT" << 2;
    QTest::newRow("supplier") << 1 << "Lieferantensuche" << "?" << 4;
    QTest::newRow("account") << 2 << "Kontenplansuche" << "miete" << 1;
}

// Another program holds the file: the lookup says so instead of an empty
// list beside "A&nlegen"; once the file is free, the next search lists what
// is there and offers "A&nlegen" again.
void TstSuche::unreadableUnderLock()
{
    QFETCH(int, art);
    QFETCH(QString, titel);
    QFETCH(QString, text);
    QFETCH(int, zeilen);
    TestDb db;
    adressen(db);
    db.exec("INSERT INTO kontenplan (konto,text) VALUES ('4711','Mieten und Pacht'),('1200','Bank')");
    // Taken only after the rows are written, since an exclusive lock would keep those inserts out
    // as well.
    DbSperre sperre(db, "EXCLUSIVE");
    QVERIFY(sperre.isValid());
    MIDSuche mid(true);
    LsSuche ls(true);
    KplSuche kpl(true);
    ModalAnswerer answerer;
    answerer.messageBox(titel, "Die Daten können nicht gelesen werden: Die Datenbank ist von einem anderen Programm gesperrt");
    // Handles all three lookups through their common base class. A message box is a QDialog too,
    // so the message is queued first and the title check confirms which window is open.
    answerer.dialog<QDialog>([&](QDialog* d) {
        QCOMPARE(d->windowTitle(), titel);
        auto* view = findeWidget<QTableView>(d);
        auto* anlegen = findeWidget<QPushButton>(d, "anlegen");
        QCOMPARE(view->model()->rowCount(), 0);
        QVERIFY(anlegen->isVisible());
        QVERIFY(!anlegen->isEnabled());
        // Released before the click, so that the second search, run from the same open dialog, can
        // read the file.
        sperre.release();
        findeWidget<QPushButton>(d, "ok")->click();
        QCOMPARE(view->model()->rowCount(), zeilen);
        QVERIFY(anlegen->isEnabled());
        d->reject();
    });
    // Only the lookup picked by art runs; the other two are built but never opened.
    const int ergebnis = art == 0 ? mid.exec(text) : art == 1 ? ls.exec(text) : kpl.exec(text);
    QCOMPARE(ergebnis, 0);
    VERIFY_ANSWERED(answerer);
    QVERIFY(sperre.waits() > 0);
}

void TstSuche::searchBeyondLatin1_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("schluessel");
    // The surname's start, as written, in any case.
    QTest::newRow("cyrillic surname") << 0 << "NИванов" << QStringList({"8", "9"});
    QTest::newRow("cyrillic, longer") << 0 << "Nиванова" << QStringList({"9"});
    // The blank at the end is dropped, and "Иван" is the start of both surnames, which is why 8
    // and 9 are found. First names play no part in it.
    QTest::newRow("cyrillic first name is no surname") << 0 << "NИван " << QStringList({"8", "9"});
    QTest::newRow("chinese") << 0 << "N王" << QStringList();
    QTest::newRow("greek") << 0 << "NΠαπαδόπουλος" << QStringList();
    QTest::newRow("latin with a letter beyond iso 8859-1") << 0 << "NŁukasz" << QStringList();
    // "Мария" is the first name of member 9 and starts no surname.
    QTest::newRow("the surname, not the first name") << 0 << "NМария" << QStringList();
    // Suppliers and accounts: anywhere in the name or the caption.
    QTest::newRow("supplier, chinese anywhere") << 1 << "N餐厅" << QStringList({"WANG"});
    // The name exists only among the members, so the supplier search must not show it.
    QTest::newRow("supplier, cyrillic") << 1 << "NИванов" << QStringList();
    // The stored caption has a capital letter where the search text has a small one. SQLite's own
    // LIKE ignores case only for ASCII letters, so the lookup cannot leave this match to it.
    QTest::newRow("account, greek") << 2 << "παπαδόπουλος" << QStringList({"4800"});
    QTest::newRow("account, cyrillic") << 2 << "Иванов" << QStringList();
}

// A search text with letters beyond ISO 8859-1 has no search key: it finds
// what holds it as written, never every record.
void TstSuche::searchBeyondLatin1()
{
    QFETCH(int, art);
    QFETCH(QString, text);
    QFETCH(QStringList, schluessel);
    TestDb db;
    adressen(db);
    // Added to the Latin records of adressen, so a search that fell back to listing everything
    // would show far more rows than expected.
    mitglied(db, 8, "Иванов", "Иван", "10115", "Berlin");
    mitglied(db, 9, "Иванова", "Мария", "10117", "Berlin");
    lieferant(db, "WANG", "王记餐厅", "10115", "Berlin");
    db.exec("INSERT INTO kontenplan (konto,text) VALUES ('4711','Mieten und Pacht'),"
            "('4800','Spende Παπαδόπουλος')");
    MIDSuche mid(false);
    LsSuche ls(false);
    KplSuche kpl(false);
    ModalAnswerer answerer;
    answerer.dialog<QDialog>([&](QDialog* d) {
        QCOMPARE(spalte(findeWidget<QTableView>(d)->model(), 0), schluessel);
        d->reject();
    });
    art == 0 ? mid.exec(text) : art == 1 ? ls.exec(text) : kpl.exec(text);
    VERIFY_ANSWERED(answerer);
}

void TstSuche::beyondLatin1InTheDemo_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("cyrillic") << "Иванов";
    QTest::newRow("chinese") << "王";
    QTest::newRow("greek") << "Παπαδόπουλος";
}

// The demo association, where such a text once listed every member.
void TstSuche::beyondLatin1InTheDemo()
{
    QFETCH(QString, text);
    TestDb db;
    // Loads the demo data into this test's database; none of the rows from adressen are used here.
    QVERIFY(loadSqlFile(db.path(), sourcePath("db/demo.sql")));
    // Makes sure there is something to list; in an empty table the zeros expected below would
    // prove nothing.
    QVERIFY(db.count("SELECT key FROM adresse WHERE art='M'") >= 20);
    MIDSuche mid(false);
    LsSuche ls(false);
    KplSuche kpl(false);
    QList<int> gefunden;
    ModalAnswerer answerer;
    // One answer for each of the three exec calls below. They are used up in that order, so
    // gefunden holds members, suppliers and accounts.
    for (int i = 0; i < 3; ++i)
        answerer.dialog<QDialog>([&](QDialog* d) {
            gefunden << findeWidget<QTableView>(d)->model()->rowCount();
            d->reject();
        });
    // Members and suppliers need the N mark to start a name search, while the account lookup takes
    // the text bare.
    mid.exec("N" + text);
    ls.exec("N" + text);
    kpl.exec(text);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gefunden, QList<int>({0, 0, 0}));
}

void TstSuche::nameColumn_data()
{
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<QString>("gezeigt");
    QTest::newRow("surname and first name") << "Schmidt" << "Anna" << "Schmidt, Anna";
    QTest::newRow("a firm without first name") << "Autohaus Lindner GmbH" << "" << "Autohaus Lindner GmbH";
    QTest::newRow("first name alone") << "" << "Anna" << "Anna";
}

// The name as the member lookup lists it: no comma without a first name.
void TstSuche::nameColumn()
{
    QFETCH(QString, name1);
    QFETCH(QString, name2);
    QFETCH(QString, gezeigt);
    TestDb db;
    mitglied(db, 7, name1, name2, "80331", "München");
    MIDSuche suche(false);
    ModalAnswerer answerer;
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        QCOMPARE(spalte(findeWidget<QTableView>(d)->model(), 1), QStringList({gezeigt}));
        d->reject();
    });
    // Searches by postcode, so the row is found whatever the names under test are, even with the
    // surname empty.
    suche.exec("P8");
    VERIFY_ANSWERED(answerer);
}

// The expected names begin with the field that has the focus on opening. The account lookup has
// one search field fewer, so its chain is one shorter.
void TstSuche::focusStartsInSearchField_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tabfolge");  // object names, from the opening focus on
    QTest::newRow("member") << 0 << "NMUELLER" << QStringList({"name", "plz", "ok", "abbruch", "anlegen", "liste"});
    QTest::newRow("supplier") << 1 << "?" << QStringList({"name", "plz", "ok", "abbruch", "anlegen", "liste"});
    QTest::newRow("account, no search") << 2 << "" << QStringList({"text", "ok", "abbruch", "anlegen", "liste"});
}

// The lookup opens with the cursor in its search field, so that the user
// can type at once; Tab then reaches the buttons and the list.
void TstSuche::focusStartsInSearchField()
{
    QFETCH(int, art);
    QFETCH(QString, text);
    QFETCH(QStringList, tabfolge);
    TestDb db;
    adressen(db);
    MIDSuche mid(true);
    LsSuche ls(true);
    KplSuche kpl(true);
    ModalAnswerer answerer;
    QStringList gesehen;
    auto fahre = [&](QDialog* d) {
        // A window gets its focus only some time after it is shown, so this waits for it; the loop
        // below uses the focus widget without asking again.
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        for (int i = 0; i < tabfolge.size(); ++i) {
            gesehen << QApplication::focusWidget()->objectName();
            // Sent to the widget that has the focus at that moment, so each step starts where the
            // last Tab led. The name is noted before the key moves on.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        d->reject();
    };
    // The answer is queued for the exact class, so a lookup of another kind would not be taken for
    // the right one.
    if (art == 0)
        answerer.dialog<MIDSuche>(fahre);
    else if (art == 1)
        answerer.dialog<LsSuche>(fahre);
    else
        answerer.dialog<KplSuche>(fahre);
    if (art == 0)
        mid.exec(text);
    else if (art == 1)
        ls.exec(text);
    else
        kpl.exec(text);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gesehen, tabfolge);
}

// Builds six rows: each of the three lookups once with and once without the permission to create.
void TstSuche::createButtonOnlyWithPermission_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<bool>("erlaubt");
    for (int art = 0; art < 3; ++art) {
        const char* namen[] = {"member", "supplier", "account"};
        QTest::addRow("%s, allowed", namen[art]) << art << true;
        QTest::addRow("%s, not allowed", namen[art]) << art << false;
    }
}

void TstSuche::createButtonOnlyWithPermission()
{
    QFETCH(int, art);
    QFETCH(bool, erlaubt);
    TestDb db;
    MIDSuche mid(erlaubt);
    LsSuche ls(erlaubt);
    KplSuche kpl(erlaubt);
    QDialog* dialoge[] = {&mid, &ls, &kpl};
    QDialog* d = dialoge[art];
    // Shown without exec, so the test goes on at once and can look at the open dialog directly.
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QStringList sichtbar;
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->isVisible())
            sichtbar << b->text();
    // Sorting makes the comparison independent of the order in which the buttons were created. The
    // ampersand sorts before the letter A, so "A&nlegen" belongs at the end of the expected list.
    sichtbar.sort();
    QStringList erwartet = {"&Abbruch", "&Ok"};
    if (erlaubt)
        erwartet.append("A&nlegen");
    QCOMPARE(sichtbar, erwartet);
    if (erlaubt) {
        // When the editor creates nothing the lookup stays open.
        ModalAnswerer answerer;
        // The click below opens the program's own editor modally, so the answer that cancels it
        // must be waiting beforehand.
        if (art == 0)
            answerer.rejectDialog<Mitglieder>();
        else if (art == 1)
            answerer.rejectDialog<Lieferant>();
        else
            answerer.rejectDialog<Kontenplan>();
        findeWidget<QPushButton>(d, "anlegen")->click();
        VERIFY_ANSWERED(answerer);
        QVERIFY(d->isVisible());
        // Still 0: the cancelled editor neither accepted nor closed the lookup.
        QCOMPARE(d->result(), 0);
    }
}

// The lookup of `art` (member, supplier, account), with the permission to
// create, after the program handed it `anleger` (a key, or nothing when
// nothing was saved; no function at all when `gegeben` is false). Its
// choice as text.
struct Angelegt {
    // Owns the dialog. The function below holds a plain pointer to the same dialog, so it may be
    // called only while this is alive; moving the struct leaves the dialog where it is.
    std::unique_ptr<QDialog> suche;
    std::function<QString()> auswahl;
};

static Angelegt sucheMitAnleger(int art, bool gegeben, const std::optional<QString>& neu)
{
    Angelegt a;
    // The function is set on the class, not on one dialog, and so stays set for later lookups of
    // that kind. It is handed over before the dialog is built. Member numbers are int, so the text
    // is converted on the way in and turned back into text by auswahl; "1000002" makes the round
    // trip unchanged.
    if (art == 0) {
        MIDSuche::anlegerSetzen(gegeben ? Anleger<int>([neu] {
            return neu ? std::optional<int>(neu->toInt()) : std::nullopt;
        })
                                        : Anleger<int>());
        auto* mid = new MIDSuche(true);
        a.auswahl = [mid] { return QString::number(mid->auswahl()); };
        a.suche.reset(mid);
    } else if (art == 1) {
        LsSuche::anlegerSetzen(gegeben ? Anleger<QString>([neu] { return neu; }) : Anleger<QString>());
        auto* ls = new LsSuche(true);
        a.auswahl = [ls] { return ls->auswahl(); };
        a.suche.reset(ls);
    } else {
        KplSuche::anlegerSetzen(gegeben ? Anleger<QString>([neu] { return neu; }) : Anleger<QString>());
        auto* kpl = new KplSuche(true);
        a.auswahl = [kpl] { return kpl->auswahl(); };
        a.suche.reset(kpl);
    }
    return a;
}

// nichts is what auswahl gives as text when nothing was created: "-1" for the member number, an
// empty text for the other two.
void TstSuche::createThroughHandedEditor_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("neu");
    QTest::addColumn<QString>("nichts");
    const char* namen[] = {"member", "supplier", "account"};
    const QString neu[] = {"1000002", "DRUCK", "4712"};
    const QString nichts[] = {"-1", "", ""};
    for (int art = 0; art < 3; ++art)
        QTest::addRow("%s", namen[art]) << art << neu[art] << nichts[art];
}

// "A&nlegen" runs what the program handed the lookup; a lookup that was
// handed nothing offers no "A&nlegen", also with the permission to create.
void TstSuche::createThroughHandedEditor()
{
    QFETCH(int, art);
    QFETCH(QString, neu);
    QFETCH(QString, nichts);
    TestDb db;
    // The program's own editors again, whatever happens below.
    struct Wieder {
        // A failed QCOMPARE returns from the test at once, so only a destructor is sure to run.
        // Declared before the lookups, it is destroyed after them.
        ~Wieder() { VemoEditorenAnmelden(); }
    } wieder;

    Angelegt ohne = sucheMitAnleger(art, false, neu);
    ohne.suche->show();
    QVERIFY(QTest::qWaitForWindowExposed(ohne.suche.get()));
    QVERIFY(findeWidget<QPushButton>(ohne.suche.get(), "anlegen")->isHidden());
    // click works on a hidden button as long as it is enabled, so this also covers a call that
    // gets past the hiding: without a function it must change nothing.
    findeWidget<QPushButton>(ohne.suche.get(), "anlegen")->click();
    QVERIFY(ohne.suche->isVisible());
    QCOMPARE(ohne.auswahl(), nichts);

    // The function is there this time but reports that nothing was saved; the lookup must stay
    // open without a choice.
    Angelegt nichtsGespeichert = sucheMitAnleger(art, true, std::nullopt);
    nichtsGespeichert.suche->show();
    QVERIFY(QTest::qWaitForWindowExposed(nichtsGespeichert.suche.get()));
    findeWidget<QPushButton>(nichtsGespeichert.suche.get(), "anlegen")->click();
    QVERIFY(nichtsGespeichert.suche->isVisible());
    QCOMPARE(nichtsGespeichert.auswahl(), nichts);

    Angelegt mit = sucheMitAnleger(art, true, neu);
    mit.suche->show();
    QVERIFY(QTest::qWaitForWindowExposed(mit.suche.get()));
    QVERIFY(findeWidget<QPushButton>(mit.suche.get(), "anlegen")->isVisible());
    QTest::mouseClick(findeWidget<QPushButton>(mit.suche.get(), "anlegen"), Qt::LeftButton);
    QCOMPARE(mit.suche->result(), int(QDialog::Accepted));
    QVERIFY(!mit.suche->isVisible());
    // No address or account was inserted in this test, so the choice can come only from the
    // function's result and not from a row of the list.
    QCOMPARE(mit.auswahl(), neu);
}

// A stand-in for an editor in its create mode: saves (accepts) or not.
template <class Key>
struct Probeeditor : QDialog {
    static inline bool speichern = false;
    static inline Key neu{};
    static inline bool erstellMode = false;
    Key gespeichert{};
    Probeeditor(bool createMode, QWidget* parent)
        : QDialog(parent)
    {
        // True only if the editor was built in create mode and without a parent; the test reads it
        // once the object is gone.
        erstellMode = createMode && parent == nullptr;
    }
    // Opens no window and returns at once, so no answerer is needed. When it does not save,
    // gespeichert keeps its default value.
    int exec() override
    {
        if (!speichern)
            return 0;
        gespeichert = neu;
        return 1;
    }
    const Key& angelegt() const { return gespeichert; }
};

void TstSuche::createThroughEditor()
{
    using Mitgliededitor = Probeeditor<int>;
    Mitgliededitor::neu = 1000002;
    Mitgliededitor::speichern = true;
    QCOMPARE(neuAnlegen<Mitgliededitor>(), std::optional<int>(1000002));
    QVERIFY(Mitgliededitor::erstellMode);
    // neu still holds 1000002, so the empty result that follows shows that neuAnlegen goes by the
    // outcome of exec and not by the key alone.
    Mitgliededitor::speichern = false;
    QCOMPARE(neuAnlegen<Mitgliededitor>(), std::optional<int>());

    using Kontoeditor = Probeeditor<QString>;
    // The same path with a text key, as suppliers and accounts use it.
    Kontoeditor::neu = "4712";
    Kontoeditor::speichern = true;
    QCOMPARE(neuAnlegen<Kontoeditor>(), std::optional<QString>("4712"));
}

VEMO_TEST_MAIN(TstSuche)
#include "tst_suche.moc"

/*
 * Drives the editor for donation shares, accounts and cost centres through its real widgets and
 * checks the result in a test database. The tests reach the widgets through Form, which looks them
 * up by column name, so widget names and column names must stay equal. The editor has two modes:
 * choosing a kind and reading it opens the fields, and saving or leaving returns to the choice.
 * Most tests first fix the table's content, then read a kind, type, save and compare rows. The
 * failure tests hand the editor, described by rahmen(), to checks shared with other editors.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/vemomain.h"
#include "bookkeeping/spende.h"
#include "donations/spendenparam.h"
#include "tests/support/bedienung.h"
#include "tests/support/editorfaelle.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/wkonto.h"

namespace {

// The order is used as an index throughout: 0 is prozint and 5 is prozov. It also matches the
// value order in beispiel(), so a reordering here silently shifts the expected numbers.
const QStringList prozSpalten = {"prozint", "prozbuv", "prozlv", "prozbzv", "prozkv", "prozov"};
// Runs parallel to kostSpalten: the same index means the same case in both lists, for example 3 is
// kontoanonbank and kostanonbank.
const QStringList kontoSpalten = {"kontokasse",    "kontobank",     "kontoanonkasse",
                                  "kontoanonbank", "kontojurkasse", "kontojurbank"};
const QStringList kostSpalten = {"kostkasse",    "kostbank",     "kostanonkasse",
                                 "kostanonbank", "kostjurkasse", "kostjurbank"};

// The fixed order makes two dumps of the table comparable as plain text before and after an
// action.
const char* const alle = "SELECT * FROM spendenparam ORDER BY art";

// The editor's widgets, found by the columns they edit.
struct Form {
    explicit Form(SpendenParam& d)
        : d(d)
        , art(findeWidget<QComboBox>(&d, "art"))
        , midbuchung(findeWidget<QCheckBox>(&d, "midbuchung"))
    {
        // Filling the lists in column order is what lets a test write proz.at(5) for prozov.
        for (const QString& s : prozSpalten)
            proz << findeWidget<QDoubleSpinBox>(&d, s);
        for (const QString& s : kontoSpalten)
            konto << findeWidget<WKonto>(&d, s);
        for (const QString& s : kostSpalten)
            kost << findeWidget<QLineEdit>(&d, s);
    }

    // A missing widget shows up here as a null pointer. Only construction() asks this; the other
    // tests dereference the pointers directly.
    bool vollstaendig() const
    {
        return art && midbuchung && !proz.contains(nullptr) && !konto.contains(nullptr) && !kost.contains(nullptr);
    }
    // The check box stands for the input fields. Since both functions test both widgets, a
    // half-switched form counts as neither mode, so one is not simply the negation of the other.
    bool auswahl() const { return art->isEnabled() && !midbuchung->isEnabled(); }
    bool bearbeiten() const { return !art->isEnabled() && midbuchung->isEnabled(); }
    // Chooses a kind by its combo index and reads it.
    void lies(int index) const
    {
        art->setCurrentIndex(index);
        klicke(&d, "&Lesen");
    }

    // A Form only borrows the dialog and its widgets, so it must not be used after the dialog is
    // gone.
    SpendenParam& d;
    QComboBox* art;
    QCheckBox* midbuchung;
    QList<QDoubleSpinBox*> proz;
    QList<WKonto*> konto;
    QList<QLineEdit*> kost;
};

void beispiel(TestDb& db)
{
    db.exec("DELETE FROM spendenparam;\n"
            "INSERT INTO spendenparam VALUES ('G','0','5000','3333','0','1667','1000','J','2100','2110','2120','2130',"
            "'2140','2150','K1','K2 %Jahr%','K3','K4','K5','K6')");
}

// The editor for the cases every editor shares: the key is the kind's index
// in the combo box.
EditorFall<SpendenParam> rahmen(TestDb& db)
{
    EditorFall<SpendenParam> fall;
    fall.titel = "Spenden - Parameter";
    fall.baue = [](bool) { return std::make_unique<SpendenParam>(); };
    // The Form is a temporary, but the returned combo box belongs to the dialog and outlives it.
    fall.schluessel = [](SpendenParam& d) { return Form(d).art; };
    fall.eingaben = [](SpendenParam& d) {
        Form f(d);
        return QList<Eingabe>{{f.konto.at(0), QString("2888")}, {f.proz.at(0), 7.5}};
    };
    fall.stand = {alle};
    // The lambda keeps a reference to db, so the TestDb must outlive the returned case.
    fall.gespeichert = [&db](SpendenParam&, const QVariant& key) {
        // Turns the combo index into the stored letter: index 2 takes position 1, "G", and index 6
        // takes position 5, "T". Index 0 is the blank entry and has no letter, so keys run from 1
        // to 6.
        const QString art = QString("ZGASMT").mid(key.toInt() - 1, 1);
        QCOMPARE(db.value("SELECT kontokasse FROM spendenparam WHERE art='" + art + "'").toString(), QString("2888"));
    };
    return fall;
}

}  // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row it added. Each test builds its own TestDb before the dialog, so no test depends on what
// another one stored.
class TstSpendenParam : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void kindWithoutRowOpensEmpty();
    void tabFollowsForm();
    void readExisting();
    void savedValues_data();
    void savedValues();
    void updateOrInsert_data();
    void updateOrInsert();
    void noAccountSavesNothing();
    void leaveEditMode_data();
    void leaveEditMode();
    void leaveSelectionMode_data();
    void leaveSelectionMode();
    void failedSaveKeepsInput_data();
    void failedSaveKeepsInput();
    void saveUnderLock_data();
    void saveUnderLock();
    void contributionUsesSavedKind();
    void menuEntry();
};

void TstSpendenParam::construction()
{
    TestDb db;
    SpendenParam d;
    Form f(d);
    QCOMPARE(d.windowTitle(), QString("Spenden - Parameter"));
    QVERIFY(f.vollstaendig());
    // One blank entry and six kinds.
    QCOMPARE(f.art->count(), 7);
    QCOMPARE(f.art->itemText(0), QString());
    QCOMPARE(f.art->itemText(6), QString("Mandatsträgerbeitrag"));
    QVERIFY(!knopf(&d, "&Löschen"));
    for (const char* text : {"&Speichern", "&Abbruch", "&Lesen"}) {
        QVERIFY2(knopf(&d, text), text);
        // In a QDialog, Enter pressed in a field can trigger an autoDefault button, which here
        // could save or discard half-typed input.
        QVERIFY(!knopf(&d, text)->autoDefault());
    }
    QVERIFY(f.auswahl());
    QVERIFY(knopf(&d, "&Lesen")->isEnabled());
    QVERIFY(!knopf(&d, "&Speichern")->isEnabled() && !knopf(&d, "&Abbruch")->isEnabled());
    QCOMPARE(d.focusWidget(), f.art);

    for (QDoubleSpinBox* box : f.proz) {
        QCOMPARE(box->size(), QSize(100, 25));
        QCOMPARE(box->suffix(), QString(" %"));
        QCOMPARE(box->maximum(), 100.0);
    }
    // Level by level from the local unit up, three to a row.
    auto* grid = qobject_cast<QGridLayout*>(d.layout());
    QVERIFY(grid);
    QCOMPARE(imRaster<QLabel>(grid, 3, 1)->text(), QString("Ortsverband"));
    // The screen order is the reverse of the column order: index 5 opens the first row of shares
    // and index 0 closes the second.
    QCOMPARE(imRaster(grid, 3, 2), f.proz.at(5));
    QCOMPARE(imRaster(grid, 4, 7), f.proz.at(0));
    QCOMPARE(imRaster<QLabel>(grid, 7, 1)->text(), QString("Kasse"));
    QCOMPARE(imRaster(grid, 7, 2), f.kost.at(0));
    // Each case has its own row, from 7 for index 0 to 12 for index 5, with the cost centre in
    // column 2 and the account in column 3.
    QCOMPARE(imRaster(grid, 12, 3), f.konto.at(5));
    QCOMPARE(f.kost.at(0)->size(), QSize(200, 25));
}

void TstSpendenParam::kindWithoutRowOpensEmpty()
{
    TestDb db;
    db.exec("DELETE FROM spendenparam");
    SpendenParam d;
    Form f(d);
    f.lies(4);
    QVERIFY(f.bearbeiten());
    for (QDoubleSpinBox* box : f.proz)
        QCOMPARE(box->value(), 0.0);
    QVERIFY(!f.midbuchung->isChecked());
    for (int i = 0; i < 6; ++i) {
        // The qualified call reads the raw content of the line edit, independent of any text()
        // that WKonto itself defines.
        QCOMPARE(f.konto.at(i)->QLineEdit::text(), QString());
        QCOMPARE(f.kost.at(i)->text(), QString());
    }
    // With nothing stored, the focus goes straight to the first field to fill in; readExisting()
    // expects it on the cancel button instead.
    QCOMPARE(d.focusWidget(), f.proz.at(5));
}

// From the Ortsverband, where edit mode begins, Tab walks the form as laid
// out: the shares row by row, the check box, each case's cost centre and
// account, the buttons, and round again.
void TstSpendenParam::tabFollowsForm()
{
    TestDb db;
    db.exec("DELETE FROM spendenparam");
    SpendenParam d;
    Form f(d);
    d.show();
    // Keyboard focus only moves reliably in an active window, so the Tab walk has to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    f.lies(1);
    QCOMPARE(d.focusWidget(), f.proz.at(5));
    QStringList erwartet = {"prozkv", "prozbzv", "prozlv", "prozbuv", "prozint", "midbuchung"};
    for (int i = 0; i < 6; ++i)
        erwartet << kostSpalten.at(i) << kontoSpalten.at(i);
    // The walk starts on prozov, which therefore comes last: five shares, the check box, twelve
    // case fields, two buttons and the start again make 21 steps.
    erwartet << "&Speichern" << "&Abbruch" << "prozov";
    QCOMPARE(tabFolge(&d, erwartet.size()), erwartet);
}

void TstSpendenParam::readExisting()
{
    TestDb db;
    beispiel(db);
    SpendenParam d;
    Form f(d);
    f.lies(0);  // no kind: nothing happens
    QVERIFY(f.auswahl());
    f.lies(2);
    QVERIFY(f.bearbeiten());
    // The stored 5000 appears as 50.00; likewise 3333 as 33.33 and 1667 as 16.67 below.
    QCOMPARE(f.proz.at(1)->value(), 50.0);
    QCOMPARE(f.proz.at(2)->value(), 33.33);
    QCOMPARE(f.proz.at(4)->value(), 16.67);
    QCOMPARE(f.proz.at(5)->value(), 10.0);
    QVERIFY(f.midbuchung->isChecked());
    QCOMPARE(f.konto.at(0)->QLineEdit::text(), QString("2100"));
    QCOMPARE(f.konto.at(5)->QLineEdit::text(), QString("2150"));
    QCOMPARE(f.kost.at(1)->text(), QString("K2 %Jahr%"));
    QCOMPARE(d.focusWidget(), knopf(&d, "&Abbruch"));

    // Saved back unchanged, the row stays as it was.
    const QString vorher = db.rows(alle);
    klicke(&d, "&Speichern");
    QVERIFY(f.auswahl());
    QCOMPARE(f.art->currentIndex(), 0);
    // Compares all columns, so a share that lost a hundredth in the conversion to and from the
    // spin box would show.
    QCOMPARE(db.rows(alle), vorher);
}

void TstSpendenParam::savedValues_data()
{
    QTest::addColumn<QList<double>>("anteile");  // international … local
    QTest::addColumn<QString>("kostEingabe");
    QTest::addColumn<QString>("kontoEingabe");
    QTest::addColumn<QString>("erwartet");  // prozint..prozov, kostkasse, kontokasse

    QTest::newRow("50/25/25") << QList<double>{0, 50, 25, 0, 25, 0} << "" << "2100"
                              << "0|5000|2500|0|2500|0||2100";
    // These shares add up to 145.84 % and are still stored as typed. The smallest step, 0.01,
    // becomes 1.
    QTest::newRow("33.33 and 12.5, over 100 % kept")
        << QList<double>{33.33, 100, 12.5, 0, 0, 0.01} << "K" << "2100" << "3333|10000|1250|0|0|1|K|2100";
    // Outer blanks go and inner runs shrink to one blank, while %Jahr% is stored literally and not
    // replaced by a year.
    QTest::newRow("cost centre simplified, quote as backtick, text variable kept")
        << QList<double>{0, 0, 0, 0, 0, 0} << "  spende   %Jahr% o'brien " << "2100"
        << "0|0|0|0|0|0|spende %Jahr% o`brien|2100";
    QTest::newRow("account upper-cased, quote as backtick")
        << QList<double>{0, 0, 0, 0, 0, 100} << "" << " 21ab'x " << "0|0|0|0|0|10000||21AB`X";
}

void TstSpendenParam::savedValues()
{
    QFETCH(QList<double>, anteile);
    QFETCH(QString, kostEingabe);
    QFETCH(QString, kontoEingabe);
    QFETCH(QString, erwartet);
    TestDb db;
    db.exec("DELETE FROM spendenparam");
    SpendenParam d;
    Form f(d);
    // Index 1 is kind Z, which the queries below select.
    f.lies(1);
    for (int i = 0; i < 6; ++i)
        f.proz.at(i)->setValue(anteile.at(i));
    f.kost.at(0)->setText(kostEingabe);
    f.konto.at(0)->setText(kontoEingabe);
    klicke(&d, "&Speichern");
    QVERIFY(f.auswahl());
    QCOMPARE(db.rows("SELECT prozint,prozbuv,prozlv,prozbzv,prozkv,prozov,kostkasse,kontokasse "
                     "FROM spendenparam WHERE art='Z'"),
             erwartet);
    // The check box was never touched, and unchecked is stored as N, not as an empty value.
    QCOMPARE(db.value("SELECT midbuchung FROM spendenparam WHERE art='Z'").toString(), QString("N"));

    // Read again, the form shows what was saved.
    f.lies(1);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(f.proz.at(i)->value(), anteile.at(i));
}

void TstSpendenParam::updateOrInsert_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("art");
    QTest::newRow("existing kind updated") << 2 << "G";
    QTest::newRow("new kind inserted") << 6 << "T";
}

void TstSpendenParam::updateOrInsert()
{
    QFETCH(int, index);
    QFETCH(QString, art);
    TestDb db;
    beispiel(db);
    SpendenParam d;
    Form f(d);
    f.lies(index);
    // For the new kind this is the only account filled in, so a single one, in whichever case, is
    // enough to save.
    f.konto.at(3)->setText("2999");
    f.kost.at(3)->setText("Neu");
    f.midbuchung->setChecked(false);
    klicke(&d, "&Speichern");
    QVERIFY(f.auswahl());
    QCOMPARE(f.art->currentIndex(), 0);
    // A count of one tells an update from a second row added for the same kind.
    QCOMPARE(db.value("SELECT count(*) FROM spendenparam WHERE art='" + art + "'").toInt(), 1);
    QCOMPARE(db.rows("SELECT kontoanonbank,kostanonbank,midbuchung FROM spendenparam WHERE art='" + art + "'"),
             QString("2999|Neu|N"));
    // The other kind's row is untouched.
    QCOMPARE(db.value("SELECT count(*) FROM spendenparam").toInt(), art == "G" ? 1 : 2);
}

void TstSpendenParam::noAccountSavesNothing()
{
    TestDb db;
    db.exec("DELETE FROM spendenparam");
    SpendenParam d;
    Form f(d);
    d.show();
    f.lies(3);
    // Shares and a cost centre alone do not make the form savable; at least one valid account is
    // needed.
    f.proz.at(5)->setValue(100);
    f.kost.at(1)->setText("K");
    f.konto.at(1)->setText("ab12");  // no account: it must begin with two digits
    klicke(&d, "&Speichern");
    QVERIFY(f.bearbeiten());
    QCOMPARE(db.count(alle), 0);
    // The focus goes to the first account field, not to the one at index 1 holding the rejected
    // text.
    QCOMPARE(d.focusWidget(), f.konto.at(0));
    QCOMPARE(f.proz.at(5)->value(), 100.0);
}

void TstSpendenParam::leaveEditMode_data()
{
    // Supplies the "wie" column, one row for each way of leaving; the test casts it back to
    // Verlassen.
    verlassenFaelle();
}

void TstSpendenParam::leaveEditMode()
{
    QFETCH(int, wie);
    TestDb db;
    beispiel(db);
    const QString vorher = db.rows(alle);
    SpendenParam d;
    Form f(d);
    d.show();
    f.lies(2);
    // An unsaved change, so that a save slipped in while leaving would alter the row compared at
    // the end.
    f.konto.at(0)->setText("2999");
    verlasse(&d, f.konto.at(0), Verlassen(wie));
    // Leaving the edit mode only drops the input; it takes a second step, tested in
    // leaveSelectionMode(), to close the dialog.
    QVERIFY(d.isVisible());
    QVERIFY(f.auswahl());
    QCOMPARE(f.art->currentIndex(), 0);
    QCOMPARE(f.konto.at(0)->QLineEdit::text(), QString());
    QCOMPARE(db.rows(alle), vorher);
}

void TstSpendenParam::leaveSelectionMode_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("close") << false;
}

void TstSpendenParam::leaveSelectionMode()
{
    QFETCH(bool, escape);
    TestDb db;
    SpendenParam d;
    // No kind has been read, so the dialog is still in selection mode, where leaving closes it.
    d.show();
    if (escape)
        QTest::keyClick(findeWidget<QComboBox>(&d, "art"), Qt::Key_Escape);
    else
        d.close();
    QVERIFY(!d.isVisible());
}

// In beispiel() key 2, kind G, has the only row, while key 5, kind M, has none.
void TstSpendenParam::failedSaveKeepsInput_data()
{
    // A kind with a row is updated, one without is inserted.
    speicherFehlerFaelle({"spendenparam"}, 5, 2);
}

void TstSpendenParam::failedSaveKeepsInput()
{
    QFETCH(QVariant, key);
    QFETCH(QString, trigger);
    TestDb db;
    beispiel(db);
    pruefeSpeicherFehler(db, rahmen(db), key, trigger);
}

void TstSpendenParam::saveUnderLock_data()
{
    QTest::addColumn<int>("key");
    // A kind with a row is updated, one without is inserted.
    QTest::newRow("update") << 2;
    QTest::newRow("insert") << 6;
}

// A save that meets another program's write lock stores nothing, says so
// and keeps the form; once the lock is gone the same form is saved.
void TstSpendenParam::saveUnderLock()
{
    QFETCH(int, key);
    TestDb db;
    beispiel(db);
    const EditorFall<SpendenParam> fall = rahmen(db);
    SpendenParam d;
    Form f(d);
    f.lies(key);
    const QList<Eingabe> eingaben = fall.eingaben(d);
    QVariantList getippt;
    for (const Eingabe& e : eingaben) {
        gibEin(e);
        getippt << e.wert;
    }
    const QString vorher = db.snapshot();
    {
        // The lock lives only in this block; its end releases the database for the second save.
        // IMMEDIATE makes SQLite reserve writing while others can still read.
        DbSperre sperre(db, "IMMEDIATE");
        ModalAnswerer answerer;
        // The answer must be registered before the click, because the message box is modal and
        // would otherwise hold up the test.
        answerer.messageBox(fall.titel, "Fehler beim Speichern\n" + TestDb::grund(QString()));
        klicke(&d, "&Speichern");
        VERIFY_ANSWERED(answerer);
        // Proves that the save really ran into the lock and did not fail for another reason.
        QVERIFY(sperre.waits() > 0);
    }
    QCOMPARE(db.snapshot(), vorher);
    pruefeFormBleibt(db, fall, stand(db, fall.stand), f.art, key, eingaben, getippt);

    // Saves the same form without reading or typing again, so the values stored now are those that
    // survived the failure.
    klicke(&d, "&Speichern");
    QVERIFY(f.auswahl());
    fall.gespeichert(d, key);
}

void TstSpendenParam::contributionUsesSavedKind()
{
    TestDb db;
    beispiel(db);
    // Builds a new Spende for each call, so the second call has to obtain the parameters anew
    // after the save.
    auto hauptkonto = [] {
        Spende s;
        s.setParam(0, 'G', QDate(2026, 12, 31));
        return s.aufteilung(false, 10000).hauptKonto;
    };
    const QString vorher = hauptkonto();

    SpendenParam d;
    Form f(d);
    f.lies(2);
    // All six accounts get the same number, so the test does not depend on which of them the split
    // uses.
    for (WKonto* k : f.konto)
        k->setText("2777");
    f.midbuchung->setChecked(false);
    klicke(&d, "&Speichern");

    // Guards the comparison below: if the account had been 2777 from the start, it would prove
    // nothing.
    QVERIFY(vorher != "2777");
    QCOMPARE(hauptkonto(), QString("2777"));
}

void TstSpendenParam::menuEntry()
{
    TestDb db;
    VemoMain main;
    pruefeMenueOeffnet<SpendenParam>(&main, "Dienst&programme", "S&pendenparameter", "Spenden - Parameter");
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it.
VEMO_TEST_MAIN(TstSpendenParam)
#include "tst_spendenparam.moc"

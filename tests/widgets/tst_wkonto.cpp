/*
 * Tests the account entry field: which typed text counts as an account, which caption it puts into
 * a label, and which lookup a search text opens on Return or Tab. Each test row starts on a fresh
 * database filled by init(), from which the expected captions and accounts follow. The lookup
 * tests type into a small host dialog and register their answer before they send the key, since it
 * must be waiting when the modal lookup appears. Two helpers describe and operate the open lookup.
 */
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeView>

#include "app/start.h"
#include "core/util.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/gliederungswahl.h"
#include "widgets/kplsuche.h"
#include "widgets/lssuche.h"
#include "widgets/midsuche.h"
#include "widgets/wkonto.h"

// Qt Test runs the private slots. One ending in _data feeds the slot of the same name, and init()
// and cleanup() run around every data row, so changes to the database do not carry over.
class TstWKonto : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void text_data();
    void text();
    void caption();
    void captionNeedsOpenDatabase();
    void withoutLabel();
    void whatsThis();
    void lookups_data();
    void lookups();
    void noLookup_data();
    void noLookup();
    void unitWithoutRowKeepsText();
    void tabOutOfSearch_data();
    void tabOutOfSearch();
    void otherFocusLossRunsNoLookup();

private:
    TestDb* db = nullptr;
};

// A small host dialog: the account field with its caption, and a field after it.
struct Gastdialog : QDialog {
    QLabel* beschriftung;
    WKonto* konto;
    QLineEdit* danach;
    explicit Gastdialog(bool mitLabel = true)
    {
        // Tab order follows the order of creation, and the label takes no focus. Tab from konto
        // therefore leads to danach, and with only these two fields Backtab wraps round to it as
        // well.
        auto* grid = new QGridLayout(this);
        beschriftung = new QLabel(this);
        konto = new WKonto(mitLabel ? beschriftung : nullptr, true, this);
        danach = new QLineEdit(this);
        grid->addWidget(konto, 0, 0);
        grid->addWidget(beschriftung, 0, 1);
        grid->addWidget(danach, 1, 0);
    }
};

void TstWKonto::init()
{
    // The flag is not part of the test object and keeps its value between tests.
    // captionNeedsOpenDatabase() sets it to 0, and a comparison failing there would return before
    // the reset, so it is set again for each row.
    flag_db = 1;
    db = new TestDb;
    // These settings shape the expected accounts: member 1 is 70 followed by 1 + 1000, so 701001;
    // the supplier with account 0815 is 710815; the unit with account 200 is 72200.
    db->setParam("Konten/PrefMitglied", "70");
    db->setParam("Konten/AddMitglied", "1000");
    db->setParam("Konten/PrefLief", "71");
    db->setParam("Konten/PrefGliederung", "72");
    // Because of the row for account 8, caption() proves something: typing 8 must show nothing
    // although the chart has a text for it, as one digit is not yet an account.
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('4711','Mieten und Pacht'),('1200','Bank'),"
             "('80','Kasse'),('8','Eins')");
    db->exec(QString("INSERT INTO adresse (art,key,suchname,name1,name2,plz,ort) VALUES "
                     "('M','00000001','%1','Schmidt','Anna','80331','München'),"
                     "('M','00000002','%2','Maier','Max','04109','Leipzig'),"
                     "('L','BUERO','%3','Büro Maier','','80331','München'),"
                     "('L','KFZ','%4','Kfz Huber','','04109','Leipzig')")
                 .arg(SuchName("Schmidt", "Anna"), SuchName("Maier", "Max"), SuchName("Büro Maier", ""),
                      SuchName("Kfz Huber", "")));
    // KFZ has no account of its own, so its expected result is the prefix with the key, 71KFZ.
    db->exec("INSERT INTO lieferant (bez,bukto) VALUES ('BUERO','0815'),('KFZ','')");
    // teilvon names the unit above, so LV lies below BUND and OV below LV. waehle() searches
    // recursively and so finds LV below the top level too.
    db->exec("INSERT INTO verband (namekurz,ebene,teilvon,bukto) VALUES ('BUND',0,'','100'),"
             "('LV',1,'BUND','200'),('OV',4,'LV','500')");
}

void TstWKonto::cleanup()
{
    delete db;
    db = nullptr;
}

void TstWKonto::text_data()
{
    // An account has to begin with two ASCII digits; anything else reads as empty. Accepted text
    // comes out simplified and in upper case, with an apostrophe turned into a backtick. The last
    // row has Arabic digits, which Unicode counts as digits but the field must not.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("konto");
    QTest::newRow("two digits") << "12" << "12";
    QTest::newRow("one digit") << "1" << "";
    QTest::newRow("digit and letter") << "1A00" << "";
    QTest::newRow("blanks around") << "  4711 " << "4711";
    QTest::newRow("inner blanks") << "47  11" << "47 11";
    QTest::newRow("apostrophe") << "47'11" << "47`11";
    QTest::newRow("upper case") << "12ab" << "12AB";
    QTest::newRow("search text") << "MSCHMIDT" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("other digits") << QString::fromUtf8("١٢") << "";
}

void TstWKonto::text()
{
    QFETCH(QString, typed);
    QFETCH(QString, konto);
    WKonto feld(nullptr, true);
    feld.setText(typed);
    QCOMPARE(feld.text(), konto);
    // WKonto::text() hides the one of QLineEdit. The cast reaches the base version, which must
    // still return the typed text untouched.
    QCOMPARE(static_cast<QLineEdit&>(feld).text(), typed);
    QCOMPARE(feld.size(), QSize(150, 25));
}

void TstWKonto::caption()
{
    Gastdialog gast;
    gast.beschriftung->setText("alt");
    QTest::keyClicks(gast.konto, "8");
    QCOMPARE(gast.beschriftung->text(), QString());
    QTest::keyClicks(gast.konto, "0");
    QCOMPARE(gast.beschriftung->text(), QString("Kasse"));
    QTest::keyClicks(gast.konto, "9");
    QCOMPARE(gast.beschriftung->text(), QString());
    // A text set by the program moves the caption too.
    gast.konto->setText(" 4711");
    QCOMPARE(gast.beschriftung->text(), QString("Mieten und Pacht"));
    // Member accounts are resolved backwards: without the prefix 70 the rest is 1001, less 1000
    // gives member 1, whose name is shown.
    gast.konto->setText("701001");
    QCOMPARE(gast.beschriftung->text(), QString("MID 1 Schmidt, Anna"));
    gast.konto->setText("K");
    QCOMPARE(gast.beschriftung->text(), QString());
}

void TstWKonto::captionNeedsOpenDatabase()
{
    Gastdialog gast;
    flag_db = 0;
    gast.beschriftung->setText("alt");
    gast.konto->setText("80");
    QCOMPARE(gast.beschriftung->text(), QString("alt"));
    gast.konto->setText("");
    QCOMPARE(gast.beschriftung->text(), QString("alt"));
    // The field was emptied above, so setting 80 again is a real change; QLineEdit sends no
    // textChanged for an equal text.
    flag_db = 1;
    gast.konto->setText("80");
    QCOMPARE(gast.beschriftung->text(), QString("Kasse"));
}

void TstWKonto::withoutLabel()
{
    Gastdialog gast(false);
    gast.beschriftung->setText("fremd");
    gast.konto->setText("80");
    QCOMPARE(gast.beschriftung->text(), QString("fremd"));
    // A label given later is used from then on.
    gast.konto->setLabel(gast.beschriftung);
    gast.konto->setText("1200");
    QCOMPARE(gast.beschriftung->text(), QString("Bank"));
}

void TstWKonto::whatsThis()
{
    WKonto feld(nullptr, false);
    QCOMPARE(feld.whatsThis(),
             QString("Hier wird ein Buchungskonto eingegeben. Dabei gibt es folgende Suchmöglichkeiten:\n"
                     "MName: Suche nach einem Mitglied mit dem Nachnamen 'Name'\n"
                     "Mnnnnn: Suche nach einem mitglied mit der Postleitzahl nnnnn\n"
                     "LName : Such nach einem Lieferanten mit diesem Namen\n"
                     "GName : Suche nach einer Gliederung mit diesem Namen\n"
                     "KText : Suche im Kontanplan nach diesem Text"));
}

// What a lookup shows: its class and its search fields.
static QString zustand(QDialog* d)
{
    auto feld = [d](const char* name) { return findeWidget<QLineEdit>(d, name)->text(); };
    const QString klasse = d->metaObject()->className();
    if (klasse == "KplSuche")
        return klasse + " " + feld("text");
    if (klasse == "MIDSuche" || klasse == "LsSuche")
        return klasse + " " + feld("name") + "|" + feld("plz");
    return klasse;
}

// Clicks the row whose first column reads `wahl`; an empty choice cancels.
static void waehle(QDialog* d, const QString& wahl)
{
    if (wahl.isEmpty()) {
        d->reject();
        return;
    }
    auto* view = findeWidget<QAbstractItemView>(d);
    // Searches column 0 from the first row for one exact hit, and below each row too, so that LV
    // is found under BUND.
    const QModelIndexList treffer = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, wahl, 1,
                                                         Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!treffer.isEmpty(), qPrintable("no row " + wahl));
    // The row must be in view before its rectangle is taken, as a row inside a closed branch has
    // no place to click. In a tree scrollTo() also opens the branches above it.
    view->scrollTo(treffer.first());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(treffer.first()).center());
}

void TstWKonto::lookups_data()
{
    // lookup is what zustand() returns for the open dialog, wahl the first column of the row to
    // click or empty to cancel, ergebnis the raw field text afterwards.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("wahl");
    QTest::addColumn<QString>("ergebnis");
    QTest::addColumn<QString>("caption");

    QTest::newRow("M name") << "mschmidt" << "MIDSuche SCHMIDT|" << "1" << "701001" << "MID 1 Schmidt, Anna";
    QTest::newRow("M postcode") << "M80331" << "MIDSuche |80331" << "1" << "701001" << "MID 1 Schmidt, Anna";
    // Two blanks stand before MAIER: one is put in by zustand(), the other is left of "M MAIER"
    // once the M is cut off.
    QTest::newRow("M blanks") << " m   maier " << "MIDSuche  MAIER|" << "2" << "701002" << "MID 2 Maier, Max";
    QTest::newRow("M cancelled") << "mschmidt" << "MIDSuche SCHMIDT|" << "" << "mschmidt" << "";
    QTest::newRow("L alone lists all") << "L" << "LsSuche |" << "BUERO" << "710815" << "Büro Maier";
    QTest::newRow("L name") << "lmaier" << "LsSuche MAIER|" << "BUERO" << "710815" << "Büro Maier";
    QTest::newRow("L postcode") << "L04" << "LsSuche |04" << "KFZ" << "71KFZ" << "Kfz Huber";
    QTest::newRow("G, rest unused") << "GXYZ" << "GliederungsWahl" << "LV" << "72200" << "LV";
    QTest::newRow("G cancelled") << "g" << "GliederungsWahl" << "" << "g" << "";
    QTest::newRow("trailing ? beats M") << "MIETE?" << "KplSuche MIETE" << "4711" << "4711" << "Mieten und Pacht";
    // A trailing ? sends the whole rest to the chart of accounts, so the leading K stays in the
    // search text: KFZ and not FZ.
    QTest::newRow("trailing ? keeps K") << "kfz?" << "KplSuche KFZ" << "" << "kfz?" << "";
    QTest::newRow("trailing ? beats L") << "LBANK?" << "KplSuche LBANK" << "" << "LBANK?" << "";
    QTest::newRow("K text") << "kbank" << "KplSuche BANK" << "1200" << "1200" << "Bank";
    QTest::newRow("K alone") << "K" << "KplSuche " << "" << "K" << "";
    QTest::newRow("? alone") << "?" << "KplSuche " << "" << "?" << "";
    QTest::newRow("digits?") << "12?" << "KplSuche 12" << "80" << "80" << "Kasse";
}

void TstWKonto::lookups()
{
    QFETCH(QString, typed);
    QFETCH(QString, lookup);
    QFETCH(QString, wahl);
    QFETCH(QString, ergebnis);
    QFETCH(QString, caption);
    Gastdialog gast;
    gast.show();
    QVERIFY(QTest::qWaitForWindowActive(&gast));
    gast.konto->setFocus();
    QTest::keyClicks(gast.konto, typed);

    ModalAnswerer answerer;
    answerer.dialog<QDialog>([&](QDialog* d) {
        QCOMPARE(d->parent(), nullptr);
        QCOMPARE(zustand(d), lookup);
        waehle(d, wahl);
    });
    QTest::keyClick(gast.konto, Qt::Key_Return);
    VERIFY_ANSWERED(answerer);
    // Read through QLineEdit, because the field's own text() would give an empty string for a
    // search text kept after cancelling.
    QCOMPARE(static_cast<QLineEdit*>(gast.konto)->text(), ergebnis);
    QCOMPARE(gast.beschriftung->text(), caption);
}

void TstWKonto::noLookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("account") << "4711";
    QTest::newRow("empty") << "";
    QTest::newRow("other letter") << "XYZ";
}

void TstWKonto::noLookup()
{
    QFETCH(QString, typed);
    Gastdialog gast;
    gast.show();
    QVERIFY(QTest::qWaitForWindowActive(&gast));
    gast.konto->setFocus();
    QTest::keyClicks(gast.konto, typed);
    ModalAnswerer answerer;  // announces nothing: any lookup is a failure
    QTest::keyClick(gast.konto, Qt::Key_Return);
    QTest::keyClick(gast.konto, Qt::Key_Tab);
    QTest::qWait(50);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(static_cast<QLineEdit*>(gast.konto)->text(), typed);
    QCOMPARE(QApplication::focusWidget(), gast.danach);
}

void TstWKonto::unitWithoutRowKeepsText()
{
    Gastdialog gast;
    gast.show();
    QVERIFY(QTest::qWaitForWindowActive(&gast));
    gast.konto->setFocus();
    QTest::keyClicks(gast.konto, "G");
    ModalAnswerer answerer;
    answerer.dialog<GliederungsWahl>([&](GliederungsWahl* d) {
        // The unit goes away while the chooser is open.
        db->exec("DELETE FROM verband WHERE namekurz='LV'");
        // The open chooser still lists LV, but its account can no longer be read. The field must
        // then keep G and have the focus again, as after a cancelled lookup.
        waehle(d, "LV");
    });
    QTest::keyClick(gast.konto, Qt::Key_Tab);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(static_cast<QLineEdit*>(gast.konto)->text(), QString("G"));
    QTRY_COMPARE(gast.focusWidget(), gast.konto);
}

void TstWKonto::tabOutOfSearch_data()
{
    QTest::addColumn<bool>("backtab");
    QTest::addColumn<QString>("wahl");
    QTest::addColumn<QString>("ergebnis");
    QTest::newRow("Tab, cancelled") << false << "" << "KBANK";
    QTest::newRow("Tab, chosen") << false << "1200" << "1200";
    QTest::newRow("Backtab, cancelled") << true << "" << "KBANK";
    QTest::newRow("Backtab, chosen") << true << "1200" << "1200";
}

void TstWKonto::tabOutOfSearch()
{
    QFETCH(bool, backtab);
    QFETCH(QString, wahl);
    QFETCH(QString, ergebnis);
    Gastdialog gast;
    gast.show();
    QVERIFY(QTest::qWaitForWindowActive(&gast));
    gast.konto->setFocus();
    QTest::keyClicks(gast.konto, "KBANK");
    ModalAnswerer answerer;
    answerer.dialog<KplSuche>([&](KplSuche* d) {
        QCOMPARE(zustand(d), QString("KplSuche BANK"));
        waehle(d, wahl);
    });
    QTest::keyClick(gast.konto, backtab ? Qt::Key_Backtab : Qt::Key_Tab, backtab ? Qt::ShiftModifier : Qt::NoModifier);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(static_cast<QLineEdit*>(gast.konto)->text(), ergebnis);
    // A finished search lets the user go on; a cancelled one keeps him in the field.
    QTRY_COMPARE(gast.focusWidget(), wahl.isEmpty() ? static_cast<QWidget*>(gast.konto) : gast.danach);
}

void TstWKonto::otherFocusLossRunsNoLookup()
{
    Gastdialog gast;
    gast.show();
    QVERIFY(QTest::qWaitForWindowActive(&gast));
    gast.konto->setFocus();
    QTest::keyClicks(gast.konto, "KBANK");
    // Announces no dialog: a mouse click into the next field must not start a search, where Tab
    // with the same text does.
    ModalAnswerer answerer;
    QTest::mouseClick(gast.danach, Qt::LeftButton);
    QTest::qWait(50);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(QApplication::focusWidget(), gast.danach);
    QCOMPARE(static_cast<QLineEdit*>(gast.konto)->text(), QString("KBANK"));
}

VEMO_TEST_MAIN(TstWKonto)
#include "tst_wkonto.moc"

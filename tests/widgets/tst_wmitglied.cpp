/*
 * Tests the entry field for members: how typed text becomes a number and a key, how Return opens
 * the member lookup, and when the field reports finished(). The host dialog records getInt() at
 * each finished(), so a test sees how often the field reported and with which number. Where a
 * lookup may appear, the answer is set up before the key is sent and checked after it. Tests that
 * use a database create their own, so none depends on another.
 */
#include <QFocusEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/util.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/midsuche.h"
#include "widgets/wmitglied.h"

class TstWMitglied : public QObject
{
    Q_OBJECT

private slots:
    void numberAndKey_data();
    void numberAndKey();
    void form();
    void lookups_data();
    void lookups();
    void plainNumberNeedsNoLookup_data();
    void plainNumberNeedsNoLookup();
    void finishedOnEveryFocusLoss();
    void createPermissionReachesLookup_data();
    void createPermissionReachesLookup();
};

// A small host dialog: the member field, the number it reports, a field after it.
struct Gastdialog : QDialog {
    WMitglied* mitglied;
    QLineEdit* danach;
    QList<int> gemeldet;  // getInt() at each finished()
    explicit Gastdialog(bool anlegen = false)
    {
        auto* grid = new QGridLayout(this);
        mitglied = new WMitglied(anlegen, this);
        danach = new QLineEdit(this);
        grid->addWidget(mitglied, 0, 0);
        grid->addWidget(danach, 1, 0);
        connect(mitglied, &WMitglied::finished, this, [this] { gemeldet << mitglied->getInt(); });
    }
};

static void fixture(TestDb& db)
{
    // The two members differ in name and in the first digits of the postcode, so each search in
    // lookups_data() that ends in a choice finds its member in row 0.
    db.exec(QString("INSERT INTO adresse (art,key,suchname,name1,name2,plz,ort) VALUES "
                    "('M','00000042','%1','Müller','Hans','80331','München'),"
                    "('M','01000003','%2','Neu','Nina','04109','Leipzig')")
                .arg(SuchName("Müller", "Hans"), SuchName("Neu", "Nina")));
}

void TstWMitglied::numberAndKey_data()
{
    // The whole text must be a number that fits an int, with blanks only around it; otherwise
    // getInt() gives 0. The key is the number padded with zeros to eight digits, so 42 gives
    // 00000042. Longer numbers are kept whole, and 0 or less has no key.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("zahl");
    QTest::addColumn<QString>("key");
    QTest::newRow("42") << "42" << 42 << "00000042";
    QTest::newRow("blanks") << " 17 " << 17 << "00000017";
    QTest::newRow("zero") << "0" << 0 << "";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("negative") << "-5" << -5 << "";
    QTest::newRow("nine digits, not cut") << "123456789" << 123456789 << "123456789";
    QTest::newRow("provisional") << "1000003" << 1000003 << "01000003";
    QTest::newRow("letters after digits") << "12abc" << 0 << "";
    QTest::newRow("inner blank") << "1 2" << 0 << "";
    QTest::newRow("too large") << "99999999999" << 0 << "";
    QTest::newRow("leading zeros") << "00042" << 42 << "00000042";
}

void TstWMitglied::numberAndKey()
{
    QFETCH(QString, typed);
    QFETCH(int, zahl);
    QFETCH(QString, key);
    WMitglied feld(false);
    feld.setText(typed);
    QCOMPARE(feld.getInt(), zahl);
    QCOMPARE(feld.getKey(), key);
}

void TstWMitglied::form()
{
    WMitglied feld(true);
    QCOMPARE(feld.size(), QSize(95, 25));
    QCOMPARE(feld.alignment(), Qt::AlignRight | Qt::AlignVCenter);
}

void TstWMitglied::lookups_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("felder");   // name|postcode as the lookup shows them
    QTest::addColumn<int>("zeile");        // row to click, -1 cancels
    QTest::addColumn<QString>("ergebnis");
    QTest::addColumn<QList<int>>("gemeldet");

    // The blank after the N stays in the name field, because only the letter is cut off; the
    // search still has to find the member.
    QTest::newRow("N name") << "n mueller" << " MUELLER|" << 0 << "42" << QList<int>({42});
    QTest::newRow("P postcode") << "p04" << "|04" << 0 << "1000003" << QList<int>({1000003});
    // After M the next character decides: the digit here makes the rest a postcode, the letter in
    // the next row a name.
    QTest::newRow("M digit") << "M8" << "|8" << 0 << "42" << QList<int>({42});
    QTest::newRow("M name") << "mneu" << "NEU|" << 0 << "1000003" << QList<int>({1000003});
    QTest::newRow("name?") << "mueller?" << "MUELLER|" << 0 << "42" << QList<int>({42});
    QTest::newRow("digits?") << "80?" << "|80" << 0 << "42" << QList<int>({42});
    // A cancelled lookup is reported once too, with 0, since the search text left in the field is
    // no number.
    QTest::newRow("cancelled") << "NMUELLER" << "MUELLER|" << -1 << "NMUELLER" << QList<int>({0});
}

void TstWMitglied::lookups()
{
    QFETCH(QString, typed);
    QFETCH(QString, felder);
    QFETCH(int, zeile);
    QFETCH(QString, ergebnis);
    QFETCH(QList<int>, gemeldet);
    // Declared before the dialog and so destroyed after it: the field never outlives the database.
    TestDb db;
    fixture(db);
    Gastdialog gast;
    gast.show();
    QVERIFY(QTest::qWaitForWindowActive(&gast));
    gast.mitglied->setFocus();
    QTest::keyClicks(gast.mitglied, typed);

    ModalAnswerer answerer;
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        QCOMPARE(d->parent(), nullptr);
        QCOMPARE(findeWidget<QLineEdit>(d, "name")->text() + "|" + findeWidget<QLineEdit>(d, "plz")->text(), felder);
        // While the lookup is open the entry is not complete, even when the
        // window system takes the focus from the host's window.
        QFocusEvent weg(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        // sendEvent() delivers at once, so a report made on this focus loss would already be in
        // the list at the next line.
        QApplication::sendEvent(gast.mitglied, &weg);
        QCOMPARE(gast.gemeldet, QList<int>());
        if (zeile < 0) {
            findeWidget<QPushButton>(d, "abbruch")->click();
            return;
        }
        auto* view = findeWidget<QTableView>(d);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(zeile, 1)).center());
    });
    QTest::keyClick(gast.mitglied, Qt::Key_Return);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gast.mitglied->text(), ergebnis);
    // The host hears of the entry once, after the lookup, with what the field holds.
    QCOMPARE(gast.gemeldet, gemeldet);
    if (zeile < 0)
        QTRY_COMPARE(gast.focusWidget(), gast.mitglied);
}

void TstWMitglied::plainNumberNeedsNoLookup_data()
{
    // zahl is what getInt() gives for the text, so empty and non-numeric text are reported as 0
    // rather than not at all.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("zahl");
    QTest::newRow("number") << "4711" << 4711;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("other text") << "xyz" << 0;
}

void TstWMitglied::plainNumberNeedsNoLookup()
{
    QFETCH(QString, typed);
    QFETCH(int, zahl);
    TestDb db;
    Gastdialog gast;
    gast.show();
    QVERIFY(QTest::qWaitForWindowActive(&gast));
    gast.mitglied->setFocus();
    QTest::keyClicks(gast.mitglied, typed);
    ModalAnswerer answerer;  // no lookup may open
    QTest::keyClick(gast.mitglied, Qt::Key_Return);
    QTest::qWait(30);
    VERIFY_ANSWERED(answerer);
    // Once from the Return itself, once as the end of the editing.
    QCOMPARE(gast.gemeldet, QList<int>({zahl, zahl}));
}

void TstWMitglied::finishedOnEveryFocusLoss()
{
    TestDb db;
    Gastdialog gast;
    gast.show();
    QVERIFY(QTest::qWaitForWindowActive(&gast));
    gast.mitglied->setFocus();
    QTest::keyClicks(gast.mitglied, "17");
    QTest::keyClick(gast.mitglied, Qt::Key_Tab);
    QCOMPARE(gast.focusWidget(), gast.danach);
    QCOMPARE(gast.gemeldet, QList<int>({17}));

    // Leaving the unchanged field is reported as well.
    gast.mitglied->setFocus(Qt::TabFocusReason);
    // The focus comes and goes without a key or a change of text; the report must not depend on
    // either.
    gast.danach->setFocus(Qt::MouseFocusReason);
    QCOMPARE(gast.gemeldet, QList<int>({17, 17}));

    // A search text left without Return opens no lookup.
    gast.mitglied->setFocus();
    // Set by the program, then left with Tab: WKonto searches in that case, this field only
    // reports, and NMUELLER counts as 0.
    gast.mitglied->setText("NMUELLER");
    ModalAnswerer answerer;
    QTest::keyClick(gast.mitglied, Qt::Key_Tab);
    QTest::qWait(30);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gast.gemeldet, QList<int>({17, 17, 0}));
}

void TstWMitglied::createPermissionReachesLookup_data()
{
    QTest::addColumn<bool>("anlegen");
    QTest::newRow("with") << true;
    QTest::newRow("without") << false;
}

void TstWMitglied::createPermissionReachesLookup()
{
    QFETCH(bool, anlegen);
    TestDb db;
    WMitglied feld(anlegen);
    feld.setText("?");
    ModalAnswerer answerer;
    answerer.dialog<MIDSuche>([&](MIDSuche* d) {
        // isVisible() is true only while the dialog itself is shown, so the button has to be
        // checked inside the callback.
        QCOMPARE(findeWidget<QPushButton>(d, "anlegen")->isVisible(), anlegen);
        d->reject();
    });
    QTest::keyClick(&feld, Qt::Key_Return);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(feld.text(), QString("?"));
}

// The generated moc code is included below, as a class with Q_OBJECT declared in a .cpp file needs
// it.
VEMO_TEST_MAIN(TstWMitglied)
#include "tst_wmitglied.moc"

/*
 * Drives the supplier editor Lieferant through its widgets and checks what ends up in the tables
 * lieferant, adresse and bankverbindung. A typical test creates its own TestDb, loads the rows of
 * `lieferanten`, builds the editor, wraps it in a Form, enters a key, changes fields, saves or
 * cancels, and compares the rows as text joined with '|'. Entering a key takes the editor from
 * selection to editing, and saving, cancelling or deleting takes it back. Modal dialogs block the
 * calling test, so their answers are queued in a ModalAnswerer before the action that opens them
 * and checked afterwards. Cases shared with other editors run through the EditorFall that rahmen()
 * fills.
 */
#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "app/vemomain.h"
#include "core/util.h"
#include "masterdata/lieferant.h"
#include "tests/support/bedienung.h"
#include "tests/support/editorfaelle.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/lssuche.h"

namespace {

// Two suppliers with address and bank; the second without booking account.
// A unit under the same key shows that only kind "L" is touched.
const QString lieferanten =
    "INSERT INTO lieferant (bez,tel,fax,bukto,zahlart) VALUES "
    "('DRUCK','0341 1','0341 2','D1','X'),('BUERO','030 9','','',' ');\n"
    "INSERT INTO adresse (art,key,suchname,name1,strasse,plz,ort) VALUES "
    "('L','DRUCK','"
    + SuchName("Druckerei Schmidt", "")
    + "','Druckerei Schmidt','Papierweg 2','04109','Leipzig'),"
      "('L','BUERO','"
    + SuchName("Büro Maier", "")
    + "','Büro Maier','','80331','München'),"
      "('V','DRUCK','DRUK','Verband Druck','','','');\n"
    "INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank,bic,iban) VALUES "
    "('L','DRUCK','Schmidt','4711','86055592','Sparkasse Leipzig','WELADE8LXXX','DE44860555920000004711'),"
    "('V','DRUCK','Verband','1','2','3','4','5')";

// Gives the five columns joined with '|', or an empty string if there is no such row. The key goes
// into the SQL as it stands, so pass it in its stored form: upper case, with no apostrophe.
QString lieferant(TestDb& db, const QString& bez)
{
    return db.rows("SELECT bez,tel,fax,bukto,zahlart FROM lieferant WHERE bez='" + bez + "'");
}

// The filter on kind "L" matters: the fixture has a row of kind "V" under the same key DRUCK,
// which would otherwise be returned too.
QString adresse(TestDb& db, const QString& bez)
{
    return db.rows("SELECT suchname,name1,strasse,plz,ort,land,mail FROM adresse WHERE art='L' AND key='" + bez + "'");
}

QString bank(TestDb& db, const QString& bez)
{
    return db.rows("SELECT inhaber,nummer,blz,bank,bic,iban FROM bankverbindung WHERE art='L' AND key='" + bez + "'");
}

// Snapshot of the three tables without any filter, so a change to another supplier or to a row of
// kind "V" shows as well. The ORDER BY keeps two snapshots comparable even if rows were rewritten
// in between.
QString alles(TestDb& db)
{
    return db.rows("SELECT * FROM lieferant ORDER BY bez") + '\n' + db.rows("SELECT * FROM adresse ORDER BY art,key")
           + '\n' + db.rows("SELECT * FROM bankverbindung ORDER BY art,key");
}

// The editor's widgets, found as a user sees them.
struct Form {
    // Fields with an object name are looked up by it, the tab widget by its type alone. The
    // pointers still belong to the editor, so a Form must not be used after its editor is gone.
    explicit Form(Lieferant& d)
        : d(d)
        , bez(findeWidget<QLineEdit>(&d, "bez"))
        , tel(findeWidget<QLineEdit>(&d, "tel"))
        , fax(findeWidget<QLineEdit>(&d, "fax"))
        , bukto(findeWidget<QLineEdit>(&d, "bukto"))
        , tabs(findeWidget<QTabWidget>(&d))
    {
    }

    // The leading :: is needed because the member hides the free function of the same name. The
    // result is null if the editor has no such button, which createModeLayout() relies on.
    QPushButton* knopf(const QString& text) const { return ::knopf(&d, text); }
    // Finds a field by its grid cell on a tab page: 0 is the address, 1 the bank connection. A
    // cell without a line edit gives null, so callers that scan cells must check.
    QLineEdit* aufSeite(int tab, int row, int column) const
    {
        return imRaster<QLineEdit>(tabs->widget(tab)->layout(), row, column);
    }
    // These accessors depend on the layout of the editor: if a row moves there, the numbers here
    // must move too. Postcode and town share row 3, in columns 2 and 3.
    QLineEdit* name() const { return aufSeite(0, 1, 2); }
    QLineEdit* strasse() const { return aufSeite(0, 2, 2); }
    QLineEdit* plz() const { return aufSeite(0, 3, 2); }
    QLineEdit* ort() const { return aufSeite(0, 3, 3); }
    QLineEdit* inhaber() const { return aufSeite(1, 2, 2); }
    QLineEdit* nummer() const { return aufSeite(1, 3, 2); }
    QLineEdit* iban() const { return aufSeite(1, 6, 2); }

    // The key field and the data fields are enabled in turn. The two checks are not plain
    // opposites: if both fields were enabled, or both disabled, neither would hold, so a
    // half-finished switch fails either way.
    bool auswahl() const { return bez->isEnabled() && !tel->isEnabled(); }
    bool bearbeiten() const { return !bez->isEnabled() && tel->isEnabled(); }
    // After this call the tests expect the key to be handled already: read into the fields, or
    // passed to the lookup if the text ends in '?'.
    void schluessel(const QString& text) const { ::schluessel(bez, text); }
    // Runs a slot by its name without going through a button, so focus and mouse handling play no
    // part in the result.
    void slot(const char* slotName) const { rufe(&d, slotName); }

    Lieferant& d;
    QLineEdit* bez;
    QLineEdit* tel;
    QLineEdit* fax;
    QLineEdit* bukto;
    QTabWidget* tabs;
};

// The editor for the cases every editor shares, on the rows of `lieferanten`.
EditorFall<Lieferant> rahmen(TestDb& db)
{
    // The callbacks build a fresh Form on each call, since the editor is created later through
    // `baue`. `gespeichert` holds a reference to the database, so `db` must outlive the returned
    // object.
    EditorFall<Lieferant> fall;
    fall.titel = "Lieferanten";
    fall.baue = [](bool anlegen) { return std::make_unique<Lieferant>(anlegen, nullptr); };
    // The Form is a temporary, but the returned line edit belongs to the editor and stays valid.
    fall.schluessel = [](Lieferant& d) { return Form(d).bez; };
    fall.eingaben = [](Lieferant& d) {
        Form f(d);
        // One input for each table: the name goes to adresse, the phone to lieferant and the
        // account holder to bankverbindung. A save therefore has something to write in all three,
        // and an error can be provoked in any of them.
        return QList<Eingabe>{{f.name(), QString("Neuer Name")},
                              {f.tel, QString("0800")},
                              {f.inhaber(), QString("Neuer Inhaber")}};
    };
    fall.stand = {"SELECT * FROM lieferant ORDER BY bez", "SELECT * FROM adresse ORDER BY art,key",
                  "SELECT * FROM bankverbindung ORDER BY art,key"};
    // The key is ignored and the name is fixed, so this check only fits an existing key that means
    // DRUCK.
    fall.zeigt = [](Lieferant& d, const QVariant&) {
        QCOMPARE(Form(d).name()->text(), QString("Druckerei Schmidt"));
    };
    fall.gespeichert = [&db](Lieferant&, const QVariant& key) {
        // The cases pass the key as typed, such as "neu", while the table holds "NEU".
        const QString bez = key.toString().toUpper();
        QCOMPARE(db.value("SELECT tel FROM lieferant WHERE bez='" + bez + "'").toString(), QString("0800"));
        // Section 0 of the joined row is the first selected column, the account holder.
        QCOMPARE(bank(db, bez).section('|', 0, 0), QString("Neuer Inhaber"));
    };
    return fall;
}

// Chooses the supplier of the lookup's list row whose key is `bez`.
void waehle(LsSuche* s, const QString& bez)
{
    auto* liste = findeWidget<QTableView>(s, "liste");
    const QAbstractItemModel* m = liste->model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString() == bez) {
            // The row is matched by the key in column 0, but the index passed on is in column 1.
            // The slot must therefore take the key from the row and not from the cell it is given.
            QMetaObject::invokeMethod(s, "pAuswahl", Q_ARG(QModelIndex, m->index(r, 1)));
            return;
        }
    // Without a matching row the dialog is closed all the same. Otherwise its modal loop would go
    // on and the test would hang instead of failing at its comparisons.
    s->reject();
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The class has no data members, so tests share nothing through it.
class TstLieferant : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void createModeLayout();
    void readExisting();
    void readNewKey();
    void keyCutToSix();
    void saveNew();
    void saveAgainKeepsPaymentKind();
    void preparedTexts();
    void saveGuard();
    void emptyBlocksRemoveRows();
    void deleteSupplier_data();
    void deleteSupplier();
    void failedSave_data();
    void failedSave();
    void failedDelete_data();
    void failedDelete();
    void lookupChosen();
    void lookupCancelled();
    void lookupTakesWholeText();
    void lookupByTypingReadsOnce();
    void createModeSave();
    void createModeUpdatesExisting();
    void createModeFailedSaveNeverAccepts();
    void createModeCancel_data();
    void createModeCancel();
    void createFromLookup();
    void supplierAccount_data();
    void supplierAccount();
    void fromMainWindowOnDemoData();
};

void TstLieferant::construction()
{
    TestDb db;
    Lieferant d(false, nullptr);
    Form f(d);
    QCOMPARE(d.windowTitle(), QString("Lieferanten"));
    QVERIFY(f.bez && f.tel && f.fax && f.bukto && f.tabs);
    QCOMPARE(f.tabs->count(), 2);
    QCOMPARE(f.tabs->tabText(0), QString("A&dresse"));
    QCOMPARE(f.tabs->tabText(1), QString("&Bankverbindung"));
    QCOMPARE(f.bez->size(), QSize(60, 25));
    // This is Qt's default, so the field itself sets no short limit. It has to take long lookup
    // texts; a key is cut to six characters only when it is read.
    QCOMPARE(f.bez->maxLength(), 32767);
    QCOMPARE(f.tel->size(), QSize(250, 25));
    QCOMPARE(f.tel->maxLength(), 25);
    QCOMPARE(f.fax->maxLength(), 25);
    QCOMPARE(f.bukto->size(), QSize(150, 25));
    QCOMPARE(f.bukto->maxLength(), 15);
    QVERIFY(f.name() && f.strasse() && f.plz() && f.ort() && f.inhaber() && f.iban());
    // Compares pointers: the fields found by name must be the very ones in these cells, with phone
    // and fax on the address page and the booking account on the bank page.
    QCOMPARE(f.aufSeite(0, 8, 2), f.tel);
    QCOMPARE(f.aufSeite(0, 9, 2), f.fax);
    QCOMPARE(f.aufSeite(1, 1, 2), f.bukto);
    for (const char* text : {"&Speichern", "&Abbruch", "&Löschen"}) {
        QPushButton* b = f.knopf(text);
        QVERIFY2(b, text);
        // In a QDialog an auto-default button can be pressed by Return, which would get in the way
        // of confirming the key with that key.
        QVERIFY(!b->autoDefault());
        QVERIFY(!b->isEnabled());
    }
    QVERIFY(f.auswahl());
    QVERIFY(!f.name()->isEnabled() && !f.inhaber()->isEnabled() && !f.bukto->isEnabled() && !f.fax->isEnabled());
    QCOMPARE(d.focusWidget(), f.bez);
    QCOMPARE(d.angelegt(), QString());
}

void TstLieferant::createModeLayout()
{
    TestDb db;
    Lieferant d(true, nullptr);
    Form f(d);
    // In create mode the button does not exist at all; it is not merely disabled.
    QVERIFY(!f.knopf("&Löschen"));
    QVERIFY(f.knopf("&Speichern") && f.knopf("&Abbruch"));
    // Opens in selection mode like the normal editor.
    QVERIFY(f.auswahl());
    QCOMPARE(d.focusWidget(), f.bez);
}

void TstLieferant::readExisting()
{
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(false, nullptr);
    Form f(d);
    // Blanks around the key are dropped and it is turned to upper case before reading, so " druck
    // " finds DRUCK.
    f.schluessel(" druck ");
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.bez->text(), QString("DRUCK"));
    QCOMPARE(f.tel->text(), QString("0341 1"));
    QCOMPARE(f.fax->text(), QString("0341 2"));
    QCOMPARE(f.bukto->text(), QString("D1"));
    QCOMPARE(f.name()->text(), QString("Druckerei Schmidt"));
    QCOMPARE(f.ort()->text(), QString("Leipzig"));
    QCOMPARE(f.inhaber()->text(), QString("Schmidt"));
    QCOMPARE(f.iban()->text(), QString("DE44860555920000004711"));
    // For an existing supplier the focus goes to the cancel button, for a new key to the name
    // field, as readNewKey() shows.
    QCOMPARE(d.focusWidget(), f.knopf("&Abbruch"));
    for (const char* text : {"&Speichern", "&Abbruch", "&Löschen"})
        QVERIFY(f.knopf(text)->isEnabled());

    f.slot("pCancel");
    QVERIFY(f.auswahl());
    // Cancelling must empty both tab pages and the key, or data of the old supplier would be mixed
    // into the next one.
    for (QLineEdit* e : {f.bez, f.tel, f.fax, f.bukto, f.name(), f.ort(), f.inhaber(), f.iban()})
        QCOMPARE(e->text(), QString());
    QCOMPARE(d.focusWidget(), f.bez);
}

void TstLieferant::readNewKey()
{
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(false, nullptr);
    Form f(d);
    f.schluessel("neu");
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.bez->text(), QString("NEU"));
    QCOMPARE(f.tel->text(), QString());
    QCOMPARE(d.focusWidget(), f.name());

    // Empty key: nothing is read.
    f.slot("pCancel");
    // Blanks alone count as empty, so the editor stays in selection mode.
    f.schluessel("  ");
    QVERIFY(f.auswahl());
}

void TstLieferant::keyCutToSix()
{
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(false, nullptr);
    Form f(d);
    f.schluessel("druckerei");
    // "druckerei" becomes DRUCKE, which is a different key from the existing DRUCK. The empty
    // phone field below shows that the lookup did not match on the beginning of the key.
    QCOMPARE(f.bez->text(), QString("DRUCKE"));
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.tel->text(), QString());
    f.name()->setText("Druckerei Zwei");
    f.slot("pWrite");
    // Phone, fax and booking account are empty; the blank at the end is the payment kind a new
    // supplier gets.
    QCOMPARE(lieferant(db, "DRUCKE"), QString("DRUCKE|||| "));
    QCOMPARE(db.value("SELECT name1 FROM adresse WHERE art='L' AND key='DRUCKE'").toString(), QString("Druckerei Zwei"));

    // Cut before it is looked up: the existing supplier is found.
    f.schluessel("druckXY");
    QCOMPARE(f.bez->text(), QString("DRUCKX"));
    f.slot("pCancel");
    // "drucker" is also cut to DRUCKE and so finds the row saved above, whereas "druckXY" gave the
    // unused key DRUCKX.
    f.schluessel("drucker");
    QCOMPARE(f.name()->text(), QString("Druckerei Zwei"));
}

void TstLieferant::saveNew()
{
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(false, nullptr);
    Form f(d);
    f.schluessel("kfz");
    f.name()->setText("Kfz-Werkstatt");
    f.strasse()->setText("Ring 3");
    f.plz()->setText("04109");
    f.ort()->setText("Leipzig");
    f.tel->setText("0341 55");
    f.fax->setText("0341 56");
    f.bukto->setText("k7");
    f.inhaber()->setText("Werkstatt");
    f.nummer()->setText("99");
    QTest::mouseClick(f.knopf("&Speichern"), Qt::LeftButton);
    QVERIFY(f.auswahl());
    QCOMPARE(f.bez->text(), QString());
    QCOMPARE(d.focusWidget(), f.bez);
    QCOMPARE(lieferant(db, "KFZ"), QString("KFZ|0341 55|0341 56|K7| "));
    // The first column is the search name made on saving: "Kfz-Werkstatt" becomes KFZWERKSTAT,
    // without the hyphen and with a single T at the end. The last two columns, country and mail,
    // stay empty.
    QCOMPARE(adresse(db, "KFZ"), QString("KFZWERKSTAT|Kfz-Werkstatt|Ring 3|04109|Leipzig||"));
    QCOMPARE(bank(db, "KFZ"), QString("Werkstatt|99||||"));
    // Only create mode reports a key here; a normal save leaves it empty.
    QCOMPARE(d.angelegt(), QString());
}

void TstLieferant::saveAgainKeepsPaymentKind()
{
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(false, nullptr);
    Form f(d);
    f.schluessel("druck");
    f.tel->setText("0341 9");
    f.slot("pWrite");
    // The X in the last column comes from the fixture and is not entered in this test. Saving must
    // carry it over and not put back the blank of a new supplier.
    QCOMPARE(lieferant(db, "DRUCK"), QString("DRUCK|0341 9|0341 2|D1|X"));
    QCOMPARE(db.count("SELECT * FROM lieferant"), 2);
}

void TstLieferant::preparedTexts()
{
    TestDb db;
    Lieferant d(false, nullptr);
    Form f(d);
    f.schluessel("o'k");
    QCOMPARE(f.bez->text(), QString("O`K"));
    f.name()->setText("  O'Brien   & Co ");
    f.tel->setText(" 0'1  2 ");
    f.fax->setText("'");
    f.bukto->setText(" ab'c ");
    f.inhaber()->setText("O'Brien");
    f.slot("pWrite");
    // Apostrophes become backticks, outer blanks go and inner runs shrink to one: " 0'1  2 " is
    // stored as "0`1 2". The booking account is turned to upper case as well, so " ab'c " becomes
    // "AB`C".
    QCOMPARE(lieferant(db, "O`K"), QString("O`K|0`1 2|`|AB`C| "));
    QCOMPARE(db.value("SELECT name1 FROM adresse WHERE art='L' AND key='O`K'").toString(), QString("O`Brien & Co"));
    QCOMPARE(db.value("SELECT inhaber FROM bankverbindung WHERE art='L' AND key='O`K'").toString(), QString("O`Brien"));
}

void TstLieferant::saveGuard()
{
    TestDb db;
    Lieferant d(false, nullptr);
    Form f(d);
    ModalAnswerer answerer;  // says nothing
    f.schluessel("neu");
    // A name of blanks alone counts as missing. It blocks the save even though phone and booking
    // account are filled, and the entered values must stay in the fields.
    f.name()->setText("   ");
    f.tel->setText("123");
    f.bukto->setText("1");
    f.slot("pWrite");
    // Lets the event loop run for a moment, so that a dialog opened with a delay would appear
    // before the check.
    QTest::qWait(30);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db.count("SELECT * FROM lieferant"), 0);
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.tel->text(), QString("123"));
}

void TstLieferant::emptyBlocksRemoveRows()
{
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(false, nullptr);
    Form f(d);
    f.schluessel("druck");
    // The name stays (the guard wants it); the bank block is emptied.
    for (int row = 2; row <= 6; ++row)
        for (int column : {2, 3})
            if (QLineEdit* e = f.aufSeite(1, row, column))
                e->clear();
    f.slot("pWrite");
    // An empty result means that the row is gone. A row with six empty columns would read "|||||"
    // instead.
    QCOMPARE(bank(db, "DRUCK"), QString());
    QCOMPARE(db.count("SELECT * FROM bankverbindung WHERE art='V' AND key='DRUCK'"), 1);
    QVERIFY(!adresse(db, "DRUCK").isEmpty());
}

void TstLieferant::deleteSupplier_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("ok") << int(QMessageBox::Ok);
    QTest::newRow("cancel") << int(QMessageBox::Cancel);
}

void TstLieferant::deleteSupplier()
{
    QFETCH(int, answer);
    TestDb db;
    db.exec(lieferanten);
    // An account number ending in the booking account D1 of the supplier, to show that deleting
    // leaves the chart of accounts alone.
    db.exec("INSERT INTO kontenplan (konto,text) VALUES ('70D1','Druckerei')");
    const QString vorher = alles(db);
    Lieferant d(false, nullptr);
    Form f(d);
    f.schluessel("druck");
    ModalAnswerer answerer;
    // Has to be queued before the click, which does not return until the question is answered.
    answerer.deleteQuestion(QMessageBox::StandardButton(answer));
    QTest::mouseClick(f.knopf("&Löschen"), Qt::LeftButton);
    VERIFY_ANSWERED(answerer);
    if (answer == QMessageBox::Ok) {
        QVERIFY(f.auswahl());
        QCOMPARE(lieferant(db, "DRUCK"), QString());
        QCOMPARE(adresse(db, "DRUCK"), QString());
        QCOMPARE(bank(db, "DRUCK"), QString());
        // Nothing else: the other supplier, the unit's rows under the same
        // key and the account stay.
        QCOMPARE(db.count("SELECT * FROM lieferant"), 1);
        // Of three address rows BUERO's and the one of kind "V" remain; of two bank rows only the
        // one of kind "V".
        QCOMPARE(db.count("SELECT * FROM adresse"), 2);
        QCOMPARE(db.count("SELECT * FROM bankverbindung"), 1);
        QCOMPARE(db.count("SELECT * FROM kontenplan WHERE konto='70D1'"), 1);
    } else {
        QVERIFY(f.bearbeiten());
        QCOMPARE(f.name()->text(), QString("Druckerei Schmidt"));
        QCOMPARE(alles(db), vorher);
    }
}

void TstLieferant::failedSave_data()
{
    // Each of the three tables gets its failing cases, with "neu" for a key still to be inserted
    // and "druck" for one that exists.
    speicherFehlerFaelle({"lieferant", "adresse", "bankverbindung"}, QString("neu"), QString("druck"));
}

void TstLieferant::failedSave()
{
    QFETCH(QVariant, key);
    QFETCH(QString, trigger);
    TestDb db;
    db.exec(lieferanten);
    // The shared check does the work; rahmen() tells it how to build, fill and compare this
    // editor.
    pruefeSpeicherFehler(db, rahmen(db), key, trigger);
}

void TstLieferant::failedDelete_data()
{
    loeschFehlerFaelle({"lieferant", "adresse", "bankverbindung"});
}

void TstLieferant::failedDelete()
{
    QFETCH(QString, trigger);
    TestDb db;
    db.exec(lieferanten);
    // Uses "druck" because that supplier has a row in all three tables, while BUERO has no bank
    // row.
    pruefeLoeschFehler(db, rahmen(db), QString("druck"), trigger);
}

void TstLieferant::lookupChosen()
{
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(false, nullptr);
    Form f(d);
    QString suchname;
    // Starts as true, so the later check for false can only pass if the handler ran and found the
    // button hidden.
    bool mitAnlegen = true;
    ModalAnswerer answerer;
    answerer.dialog<LsSuche>([&](LsSuche* s) {
        suchname = findeWidget<QLineEdit>(s, "name")->text();
        mitAnlegen = findeWidget<QPushButton>(s, "anlegen")->isVisible();
        waehle(s, "BUERO");
    });
    // The '?' asks for the lookup and is not part of the search text: "  bü  ro?" arrives as "BÜ
    // RO". The chosen key BUERO is then read like a typed one.
    f.schluessel("  bü  ro?");
    VERIFY_ANSWERED(answerer);
    // The lookup got the simplified, upper-cased text.
    QCOMPARE(suchname, QString("BÜ RO"));
    QVERIFY(!mitAnlegen);
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.bez->text(), QString("BUERO"));
    QCOMPARE(f.tel->text(), QString("030 9"));
    QCOMPARE(f.name()->text(), QString("Büro Maier"));
}

void TstLieferant::lookupCancelled()
{
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(false, nullptr);
    Form f(d);
    ModalAnswerer answerer;
    answerer.rejectDialog<LsSuche>();
    f.schluessel("druck?");
    VERIFY_ANSWERED(answerer);
    QVERIFY(f.auswahl());
    // The typed text must go as well, so that "druck?" does not stay behind as a key.
    QCOMPARE(f.bez->text(), QString());
    QCOMPARE(d.focusWidget(), f.bez);
    QCOMPARE(f.name()->text(), QString());
}

void TstLieferant::lookupTakesWholeText()
{
    // A text longer than a short name is not cut before the lookup.
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(false, nullptr);
    Form f(d);
    QString suchname;
    ModalAnswerer answerer;
    answerer.dialog<LsSuche>([&](LsSuche* s) {
        suchname = findeWidget<QLineEdit>(s, "name")->text();
        waehle(s, "DRUCK");
    });
    f.schluessel("druckerei schmidt?");
    VERIFY_ANSWERED(answerer);
    // Had the key rule been applied first, the lookup would have received DRUCKE.
    QCOMPARE(suchname, QString("DRUCKEREI SCHMIDT"));
    QCOMPARE(f.bez->text(), QString("DRUCK"));
    QCOMPARE(f.name()->text(), QString("Druckerei Schmidt"));
}

void TstLieferant::lookupByTypingReadsOnce()
{
    // Typed and confirmed in the shown dialog: the key field loses the focus
    // to the lookup, and still only one lookup opens.
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(false, nullptr);
    Form f(d);
    d.show();
    // Focus changes are only delivered in an active window, and the loss of focus is what this
    // test is about.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    ModalAnswerer answerer;
    answerer.dialog<LsSuche>([&](LsSuche* s) { waehle(s, "DRUCK"); });
    f.bez->setFocus();
    QTest::keyClicks(f.bez, "schmidt?");
    QTest::keyClick(f.bez, Qt::Key_Return);
    // Leaves time for a second lookup to open, which the count of seen dialogs below would then
    // reveal.
    QTest::qWait(100);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.bez->text(), QString("DRUCK"));
}

void TstLieferant::createModeSave()
{
    TestDb db;
    Lieferant d(true, nullptr);
    Form f(d);
    ModalAnswerer answerer;
    // The handler runs inside d.exec() and uses the Form built before it. It must be queued first,
    // since exec() returns only when the dialog ends.
    answerer.dialog<Lieferant>([&](Lieferant*) {
        f.schluessel(" Papierhaus ");
        f.name()->setText("Papierhaus Lange");
        QTest::mouseClick(f.knopf("&Speichern"), Qt::LeftButton);
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    VERIFY_ANSWERED(answerer);
    // " Papierhaus " is trimmed, turned to upper case and cut to six characters. The caller gets
    // this stored key and not the typed text.
    QCOMPARE(d.angelegt(), QString("PAPIER"));
    QCOMPARE(lieferant(db, "PAPIER"), QString("PAPIER|||| "));
    QCOMPARE(db.value("SELECT name1 FROM adresse WHERE art='L' AND key='PAPIER'").toString(), QString("Papierhaus Lange"));
    // Back in selection mode before it ended.
    QVERIFY(f.auswahl());
    QCOMPARE(f.name()->text(), QString());
}

void TstLieferant::createModeUpdatesExisting()
{
    TestDb db;
    db.exec(lieferanten);
    Lieferant d(true, nullptr);
    Form f(d);
    ModalAnswerer answerer;
    answerer.dialog<Lieferant>([&](Lieferant*) {
        f.schluessel("druck");
        f.fax->setText("neu");
        f.slot("pWrite");
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    VERIFY_ANSWERED(answerer);
    // A key that exists already is no error in create mode: the row is updated, the dialog accepts
    // and the key is reported as for a new supplier. Only the fax changes.
    QCOMPARE(d.angelegt(), QString("DRUCK"));
    QCOMPARE(lieferant(db, "DRUCK"), QString("DRUCK|0341 1|neu|D1|X"));
}

void TstLieferant::createModeFailedSaveNeverAccepts()
{
    TestDb db;
    // The error hits the address row, one of several rows a save writes, and the dialog must not
    // end as accepted because of it.
    pruefeAnlegenFehler(db, rahmen(db), QString("neu"), "BEFORE INSERT ON adresse");
}

void TstLieferant::createModeCancel_data()
{
    anlegenVerlassenFaelle();
}

void TstLieferant::createModeCancel()
{
    QFETCH(int, wie);
    TestDb db;
    // `wie` selects the way of leaving the dialog, as listed by anlegenVerlassenFaelle().
    pruefeAnlegenVerlassen(db, rahmen(db), QString("neu"), wie);
}

void TstLieferant::createFromLookup()
{
    TestDb db;
    db.exec(lieferanten);
    LsSuche suche(true, nullptr);
    bool ohneLoeschen = false;
    ModalAnswerer answerer;
    // The answers are queued in the order in which the dialogs open: the click in the lookup
    // brings up the supplier editor on top of it.
    answerer.dialog<LsSuche>([](LsSuche* s) { findeWidget<QPushButton>(s, "anlegen")->click(); });
    answerer.dialog<Lieferant>([&](Lieferant* d) {
        Form f(*d);
        ohneLoeschen = !f.knopf("&Löschen");
        f.schluessel("moebel");
        f.name()->setText("Möbelhaus Stein");
        f.slot("pWrite");
    });
    QCOMPARE(suche.exec(QString("STEIN?")), int(QDialog::Accepted));
    VERIFY_ANSWERED(answerer);
    QVERIFY(ohneLoeschen);
    // The key saved in the inner editor becomes the lookup's own choice, so the user need not
    // search for the new supplier.
    QCOMPARE(suche.auswahl(), QString("MOEBEL"));
    QCOMPARE(adresse(db, "MOEBEL").section('|', 1, 1), QString("Möbelhaus Stein"));
}

void TstLieferant::supplierAccount_data()
{
    QTest::addColumn<QString>("bukto");
    QTest::addColumn<QString>("konto");
    // The account is the prefix 70 plus the booking account, stored in upper case: "d9" gives
    // 70D9. Without a booking account the supplier's key takes its place, giving 70ZETT.
    QTest::newRow("with booking account") << "d9" << "70D9";
    QTest::newRow("without booking account") << "" << "70ZETT";
}

void TstLieferant::supplierAccount()
{
    QFETCH(QString, bukto);
    QFETCH(QString, konto);
    TestDb db;
    db.setParam("Konten/PrefLief", "70");
    Lieferant d(false, nullptr);
    Form f(d);
    f.schluessel("zett");
    f.name()->setText("Zett & Co");
    f.bukto->setText(bukto);
    f.slot("pWrite");
    QCOMPARE(UtilLsKonto("ZETT"), konto);
    // The way back must work for both forms: from the account number to the supplier's name,
    // though this test enters no account in kontenplan.
    QCOMPARE(UtilKtoText(konto), QString("Zett & Co"));
}

void TstLieferant::fromMainWindowOnDemoData()
{
    TestDb db;
    QString fehler;
    QVERIFY2(loadSqlFile(db.path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    VemoMain w;
    QAction* aktion = menuEintrag(&w, "&Stammdaten", "&Lieferanten");
    QVERIFY(aktion);

    // Taken before the editor opens, so that the comparison at the end covers the bank rows of
    // every supplier, not just the one edited.
    const QString bankVorher = db.rows("SELECT * FROM bankverbindung WHERE art='L' ORDER BY key");
    QString name;
    bool mitLoeschen = false;
    ModalAnswerer answerer;
    answerer.dialog<Lieferant>([&](Lieferant* d) {
        Form f(*d);
        mitLoeschen = f.knopf("&Löschen") != nullptr;
        f.schluessel("hansen");
        name = f.name()->text();
        f.fax->setText("03531 70798");
        f.slot("pWrite");
        // Outside create mode a save leaves the dialog open. Without Escape trigger() would not
        // return.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    aktion->trigger();
    VERIFY_ANSWERED(answerer);
    QVERIFY(mitLoeschen);
    QCOMPARE(name, QString("Druckerei Hansen & Söhne GmbH"));
    QCOMPARE(db.value("SELECT fax FROM lieferant WHERE bez='HANSEN'").toString(), QString("03531 70798"));
    // The bank connection fits the bank block and is saved back as it was.
    QCOMPARE(db.rows("SELECT * FROM bankverbindung WHERE art='L' ORDER BY key"), bankVorher);
    QCOMPARE(UtilKtoText(UtilLsKonto("hansen")), QString("Druckerei Hansen & Söhne GmbH"));
}

// A class with Q_OBJECT in a .cpp file needs the moc output included after its declaration, or the
// meta-object code will be missing when linking.
VEMO_TEST_MAIN(TstLieferant)
#include "tst_lieferant.moc"

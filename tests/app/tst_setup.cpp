/*
 * Qt tests that drive the Setup dialog against the parameter table of a test database. The usual
 * path is to seed rows, open the dialog, change fields found by their settings key, click the save
 * button, then compare the stored rows. Some tests also ask the Util getters, which must show the
 * new settings after a good save and the old ones after a failed save. Each test function and data
 * row starts with a new database, because init() and cleanup() run around each of them.
 */
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

#include "app/setup.h"
#include "app/start.h"
#include "core/util.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/wgliederung.h"

namespace {

// Every key the dialog shows, with a stored value and how the dialog shows it.
struct Einstellung {
    const char* key;
    const char* wert;
};
// The values are chosen so that loading and saving them unchanged gives back the same text.
// Spende/Min is kept in cents, so 2550 shows as 25.50. The table has 30 entries, and the row
// counts expected after a save depend on that number.
const Einstellung alle[] = {
    {"General/Gliederung", "OV MITTE"},   {"General/BeitragAb", "J"},       {"Konten/AbgrAktiv", "0980"},
    {"Konten/AbgrPassiv", "0990"},        {"Konten/BankGeb", "4970"},       {"Konten/PrefGliederung", "15"},
    {"Konten/PrefMitglied", "14"},        {"Konten/AddMitglied", "1000"},   {"Konten/PrefLief", "16"},
    {"Mail/Host", "mail.example.org"},    {"Mail/Port", "587"},             {"Mail/User", "kasse"},
    {"Mail/Passwd", "ge heim"},           {"Mail/Abs", "kasse@example.org"}, {"Mail/Name", "Schatzmeister"},
    {"Mail/AdrL", "20"},                  {"Mail/AdrT", "50"},              {"Mail/AdrPt", "11"},
    {"Mail/L", "24"},                     {"Mail/T", "90"},                 {"Mail/R", "18"},
    {"Mail/B", "22"},                     {"Mail/Pt", "10"},                {"Spende/Adr1", "Velmaro OV Mitte"},
    {"Spende/Adr2", "Hauptstr. 1"},       {"Spende/Adr3", "12345 Musterstadt"}, {"Spende/Abs", "Der Vorstand"},
    {"Spende/Ort", "Musterstadt"},        {"Spende/Funkt", "Schatzmeister"}, {"Spende/Min", "2550"}};

QString gespeichert(TestDb& db, const QString& key)
{
    const QVariant v = db.value("SELECT wert FROM parameter WHERE key='" + key + "'");
    return v.isValid() ? v.toString() : QString("<none>");
}

// The settings key finds the widget and T names its class. Most fields are line edits and go
// through zeile(); the unit, the fee rule and the minimum amount need their own type.
template <class T>
T* feld(Setup& s, const QString& key)
{
    return findeWidget<T>(&s, key);
}

QLineEdit* zeile(Setup& s, const QString& key)
{
    return feld<QLineEdit>(s, key);
}

// Saves through the button; true when the dialog closed.
bool speichern(Setup& s)
{
    // A dialog that was never shown is not visible either, so without this the result would be
    // true even after a refused save.
    s.show();
    knopf(&s, "&Speichern")->click();
    return !s.isVisible();
}

}  // namespace

class TstSetup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layoutAndCaptions();
    void loadsEveryField();
    void savesEveryKeyAndReloadsCache();
    void emptyTableShowsDefaults();
    void savedValues_data();
    void savedValues();
    void numberFieldsTakeDigitsOnly_data();
    void numberFieldsTakeDigitsOnly();
    void replacesItsGroupsOnly();
    void failedSaveKeepsEverything_data();
    void failedSaveKeepsEverything();
    void cancelWritesNothing_data();
    void cancelWritesNothing();

private:
    // Owned here: created in init() and deleted in cleanup(), so a test must not keep a dialog
    // alive beyond its own body.
    TestDb* db = nullptr;
};

void TstSetup::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    flag_db = 1;
}

void TstSetup::cleanup()
{
    // Reset before the database goes away, the reverse of the order in init().
    flag_db = 0;
    delete db;
}

void TstSetup::layoutAndCaptions()
{
    // The account and its text must exist before the dialog opens, since the first caption check
    // comes without any edit.
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('4970','Nebenkosten des Geldverkehrs')");
    db->setParam("Konten/BankGeb", "4970");
    Setup s;
    QCOMPARE(s.windowTitle(), QString("Setup"));
    QTabWidget* tabs = findeWidget<QTabWidget>(&s);
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QString("A&llgemein"));
    QCOMPARE(tabs->tabText(1), QString("&Mail/Brief"));
    QCOMPARE(tabs->tabText(2), QString("&Zuwendungsbest."));
    QCOMPARE(zeile(s, "Mail/Passwd")->echoMode(), QLineEdit::Password);
    QCOMPARE(feld<QDoubleSpinBox>(s, "Spende/Min")->suffix(), QString(" EUR"));
    QCOMPARE(feld<QComboBox>(s, "General/BeitragAb")->count(), 3);
    QCOMPARE(feld<QComboBox>(s, "General/BeitragAb")->itemText(2), QString("Kein eigener Einzug"));
    for (const char* k : {"&Speichern", "&Abbruch"}) {
        QVERIFY(knopf(&s, k));
        // In a QDialog, Return presses an autoDefault button, and push buttons there have the
        // property on by default. It must be off so that Return in a field neither saves nor
        // cancels; cancelWritesNothing() tries the key itself.
        QVERIFY(!knopf(&s, k)->autoDefault());
    }

    // The account field shows its caption beside it, and follows a change.
    QStringList captions;
    // The test has no key for the caption label, so it gathers the text of every label and looks
    // for the caption among them.
    for (QLabel* l : s.findChildren<QLabel*>())
        captions << l->text();
    QVERIFY(captions.contains("Nebenkosten des Geldverkehrs"));
    // The test adds no account "4", so the old caption has to vanish. setText() emits textChanged
    // but not textEdited, so the caption must also follow changes made by code.
    zeile(s, "Konten/BankGeb")->setText("4");
    captions.clear();
    for (QLabel* l : s.findChildren<QLabel*>())
        captions << l->text();
    QVERIFY(!captions.contains("Nebenkosten des Geldverkehrs"));
}

void TstSetup::loadsEveryField()
{
    for (const Einstellung& e : alle)
        db->setParam(e.key, e.wert);
    Setup s;
    for (const Einstellung& e : alle) {
        const QString key = e.key;
        // Three keys are not plain text fields: the stored "J" appears as a combo box entry and
        // 2550 cents as the number 25.50.
        if (key == "General/Gliederung")
            QCOMPARE(feld<WGliederung>(s, key)->text(), QString(e.wert));
        else if (key == "General/BeitragAb")
            QCOMPARE(feld<QComboBox>(s, key)->currentText(), QString("Jahr nach Gründung"));
        else if (key == "Spende/Min")
            QCOMPARE(feld<QDoubleSpinBox>(s, key)->value(), 25.50);
        else
            QVERIFY2(zeile(s, key) && zeile(s, key)->QLineEdit::text() == e.wert, e.key);
    }

    // Saving unchanged writes every value back as it was.
    QVERIFY(speichern(s));
    for (const Einstellung& e : alle)
        QCOMPARE(gespeichert(*db, e.key), QString(e.wert));
    // One row for each entry of the table above and none besides; a new setting changes this
    // number.
    QCOMPARE(db->count("SELECT * FROM parameter"), 30);
}

void TstSetup::savesEveryKeyAndReloadsCache()
{
    // The level 3 expected from UtilSelbstEbene() comes from this row, found by way of the unit
    // name saved below.
    db->exec("INSERT INTO verband (namekurz,ebene) VALUES ('KV NORD',3)");
    // Asked before the save on purpose: a value remembered from this call would show up as stale
    // in the checks at the end.
    QCOMPARE(UtilSelbst(), QString());
    Setup s;
    for (const Einstellung& e : alle) {
        const QString key = e.key;
        if (key == "General/Gliederung")
            feld<WGliederung>(s, key)->setText("KV NORD");
        else if (key == "General/BeitragAb")
            feld<QComboBox>(s, key)->setCurrentIndex(2);
        else if (key == "Spende/Min")
            feld<QDoubleSpinBox>(s, key)->setValue(25.50);
        else
            zeile(s, key)->setText(e.wert);
    }
    QVERIFY(speichern(s));

    for (const Einstellung& e : alle) {
        const QString key = e.key;
        // The third fee rule, index 2, is stored as "X". Apart from the unit, which gets a new
        // name, the other values are expected just as the table gives them.
        const QString erwartet = key == "General/Gliederung" ? "KV NORD" : key == "General/BeitragAb" ? "X" : e.wert;
        QCOMPARE(gespeichert(*db, key), erwartet);
    }
    // The cache follows at once.
    QCOMPARE(UtilSelbst(), QString("KV NORD"));
    QCOMPARE(UtilSelbstEbene(), 3);
    QCOMPARE(UtilBeitragAb(), 2);
    // Prefix 14 followed by the member number plus the addition: 42 + 1000 = 1042, which gives
    // 141042.
    QCOMPARE(UtilMIDKonto(42), QString("141042"));
    QCOMPARE(UtilBankGebKonto(), QString("4970"));
    QCOMPARE(UtilSpendeMin(), 2550LL);
    QCOMPARE(UtilSpendeAdr(3), QString("12345 Musterstadt"));
}

void TstSetup::emptyTableShowsDefaults()
{
    Setup s;
    const QList<QPair<QString, QString>> vorgaben = {
        {"Mail/Port", "25"}, {"Mail/AdrL", "12"}, {"Mail/AdrT", "55"}, {"Mail/AdrPt", "12"}, {"Mail/L", "25"},
        {"Mail/T", "95"},    {"Mail/R", "20"},    {"Mail/B", "20"},    {"Mail/Pt", "12"},
        {"Konten/AddMitglied", "0"}, {"Mail/Host", ""}, {"Konten/PrefMitglied", ""}};
    for (const auto& v : vorgaben)
        QCOMPARE(zeile(s, v.first)->QLineEdit::text(), v.second);
    QCOMPARE(feld<QComboBox>(s, "General/BeitragAb")->currentIndex(), 0);
    QCOMPARE(feld<QDoubleSpinBox>(s, "Spende/Min")->value(), 50.0);
    QCOMPARE(feld<WGliederung>(s, "General/Gliederung")->text(), QString());

    // Saving an untouched dialog turns the defaults shown into stored rows: 50.0 EUR becomes
    // "5000" and the first fee rule becomes "M".
    QVERIFY(speichern(s));
    QCOMPARE(db->count("SELECT * FROM parameter"), 30);
    QCOMPARE(gespeichert(*db, "General/BeitragAb"), QString("M"));
    QCOMPARE(gespeichert(*db, "Spende/Min"), QString("5000"));
    QCOMPARE(gespeichert(*db, "Mail/AdrT"), QString("55"));
    // Empty settings get their rows too.
    QCOMPARE(gespeichert(*db, "General/Gliederung"), QString(""));
    QCOMPARE(gespeichert(*db, "Konten/AbgrAktiv"), QString(""));
}

void TstSetup::savedValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("vorher");   // stored before; "<none>" for no row
    QTest::addColumn<QString>("eingabe");  // typed into the field; "<keep>" to leave it
    QTest::addColumn<QString>("erwartet");
    QTest::addColumn<QString>("danach");   // what the next opening shows

    // An emptied layout field is stored as 0 and stays 0. The default 12 applies only when the row
    // is missing.
    QTest::newRow("emptied layout field") << "Mail/AdrL" << "30" << "" << "0" << "0";
    // Unlike the layout fields, an emptied port is stored empty, and the next opening shows the
    // default 25 again.
    QTest::newRow("emptied port") << "Mail/Port" << "587" << "" << "" << "25";
    QTest::newRow("emptied member addition") << "Konten/AddMitglied" << "1000" << "" << "0" << "0";
    QTest::newRow("addition not a number") << "Konten/AddMitglied" << "abc" << "<keep>" << "0" << "0";
    QTest::newRow("one-digit prefix") << "Konten/PrefMitglied" << "14" << "4" << "" << "";
    QTest::newRow("account upper case") << "Konten/AbgrAktiv" << "<none>" << " 09ab " << "09AB" << "09AB";
    // Outer blanks are dropped, inner runs shrink to one blank and the apostrophe becomes a
    // backtick. The password row below must skip all of this and keep every character.
    QTest::newRow("apostrophe and blanks") << "Spende/Abs" << "<none>" << "  Der  Vorstand d'Orts "
                                           << "Der Vorstand d`Orts" << "Der Vorstand d`Orts";
    QTest::newRow("apostrophe in host") << "Mail/Host" << "<none>" << "o'mail" << "o`mail" << "o`mail";
    QTest::newRow("password as typed") << "Mail/Passwd" << "<none>" << " a'b  c\\\" " << " a'b  c\\\" "
                                       << " a'b  c\\\" ";
    QTest::newRow("unit with apostrophe") << "General/Gliederung" << "<none>" << "OV  D'DORF" << "OV D`DORF"
                                          << "OV D`DORF";
    QTest::newRow("fee rule M") << "General/BeitragAb" << "M" << "<keep>" << "M" << "Monat nach Gründung";
    // An unknown code falls back to the first entry, so saving without touching the field replaces
    // "Q" with "M".
    QTest::newRow("fee rule unknown") << "General/BeitragAb" << "Q" << "<keep>" << "M" << "Monat nach Gründung";
    QTest::newRow("fee rule missing") << "General/BeitragAb" << "<none>" << "<keep>" << "M"
                                      << "Monat nach Gründung";
    QTest::newRow("fee rule J") << "General/BeitragAb" << "J" << "<keep>" << "J" << "Jahr nach Gründung";
    QTest::newRow("minimum 12.34") << "Spende/Min" << "<none>" << "12.34" << "1234" << "12.34";
    QTest::newRow("minimum -0.50") << "Spende/Min" << "<none>" << "-0.5" << "-50" << "-0.5";
    // An empty row and a missing row differ: the empty one counts as 0, the missing one gives the
    // default of 50 EUR, stored as 5000.
    QTest::newRow("minimum empty row") << "Spende/Min" << "" << "<keep>" << "0" << "0";
    QTest::newRow("minimum missing") << "Spende/Min" << "<none>" << "<keep>" << "5000" << "50";
}

void TstSetup::savedValues()
{
    QFETCH(QString, key);
    QFETCH(QString, vorher);
    QFETCH(QString, eingabe);
    QFETCH(QString, erwartet);
    QFETCH(QString, danach);
    if (vorher != "<none>")
        db->setParam(key, vorher);

    // Turns what the field shows into text for the comparison. QString::number() drops trailing
    // zeros, so the data rows say "50" and "-0.5", not "50.00" and "-0.50".
    auto gezeigt = [&key](Setup& s) -> QString {
        if (key == "General/Gliederung")
            return feld<WGliederung>(s, key)->text();
        if (key == "General/BeitragAb")
            return feld<QComboBox>(s, key)->currentText();
        if (key == "Spende/Min")
            return QString::number(feld<QDoubleSpinBox>(s, key)->value());
        return zeile(s, key)->QLineEdit::text();
    };

    {
        // The block destroys the first dialog before the second one opens, so the second can show
        // only what was saved.
        Setup s;
        // The fee rule has no branch here because all its rows use "<keep>". A row that changes it
        // would need one, as the last branch looks for a line edit.
        if (eingabe != "<keep>") {
            if (key == "General/Gliederung")
                feld<WGliederung>(s, key)->setText(eingabe);
            else if (key == "Spende/Min")
                feld<QDoubleSpinBox>(s, key)->setValue(eingabe.toDouble());
            else
                zeile(s, key)->setText(eingabe);
        }
        QVERIFY(speichern(s));
    }
    QCOMPARE(gespeichert(*db, key), erwartet);
    Setup wieder;
    QCOMPARE(gezeigt(wieder), danach);
}

void TstSetup::numberFieldsTakeDigitsOnly_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("addition with group separator") << "Konten/AddMitglied" << "1.000" << "1000";
    QTest::newRow("addition with comma") << "Konten/AddMitglied" << "2,500" << "2500";
    QTest::newRow("port with group separator") << "Mail/Port" << "2.525" << "2525";
    // The fourth digit is refused rather than the whole input, so 1234 leaves 123.
    QTest::newRow("layout above limit") << "Mail/AdrL" << "1234" << "123";
    QTest::newRow("layout minus") << "Mail/T" << "-5" << "5";
    QTest::newRow("font size") << "Mail/Pt" << "1.1" << "11";
}

void TstSetup::numberFieldsTakeDigitsOnly()
{
    QFETCH(QString, key);
    QFETCH(QString, getippt);
    QFETCH(QString, erwartet);
    Setup s;
    s.show();
    QLineEdit* e = zeile(s, key);
    // Some fields open with a default, such as 25 for the port, which must not mix with the typed
    // digits.
    e->clear();
    // Typed key by key because setText() does not go through a validator. A refused key is simply
    // lost: "1.000" becomes 1000, and "-5" becomes 5.
    QTest::keyClicks(e, getippt);
    QCOMPARE(e->text(), erwartet);
    QVERIFY(speichern(s));
    QCOMPARE(gespeichert(*db, key), erwartet);
}

void TstSetup::replacesItsGroupsOnly()
{
    // Saving clears old keys under Konten/, Mail/ and Spende/, but under General/ it may touch
    // only its own two. KontenX and Mail0 test the edge of the match: they share the group name
    // but lack the slash, and "0" is the character right after "/" in ASCII.
    for (const char* k : {"Konten/Alt", "Mail/Alt", "Spende/Alt", "General/Anderes", "Save/Directory",
                          "Status/Zahlungen", "Zahlungen/TageLast", "KontenX", "Mail0"})
        db->setParam(k, "bleibt?");
    Setup s;
    QVERIFY(speichern(s));
    for (const char* k : {"Konten/Alt", "Mail/Alt", "Spende/Alt"})
        QCOMPARE(gespeichert(*db, k), QString("<none>"));
    for (const char* k : {"General/Anderes", "Save/Directory", "Status/Zahlungen", "Zahlungen/TageLast", "KontenX",
                          "Mail0"})
        QCOMPARE(gespeichert(*db, k), QString("bleibt?"));
}

void TstSetup::failedSaveKeepsEverything_data()
{
    QTest::addColumn<QString>("fehler");
    // The last insert is refused: undone alone, the transaction ended by
    // SQLite, the disk full.
    for (const QString& f : TestDb::insertFaults("BEFORE INSERT ON parameter WHEN NEW.key='Spende/Min'"))
        QTest::newRow(qPrintable(f.section(' ', 0, 0))) << f;
    // This row differs from the trigger faults above, which let the save get as far as its
    // Spende/Min row.
    QTest::newRow("database that may not be written") << TestDb::nurLesbar();
}

void TstSetup::failedSaveKeepsEverything()
{
    QFETCH(QString, fehler);
    for (const Einstellung& e : alle)
        db->setParam(e.key, e.wert);
    const QString vorher = db->rows("SELECT key,wert FROM parameter ORDER BY key");

    Setup s;
    zeile(s, "Mail/Host")->setText("neu.example.org");
    feld<WGliederung>(s, "General/Gliederung")->setText("OV NEU");
    // A change behind the cache's back shows whether it is reloaded.
    QSqlQuery("UPDATE parameter SET wert='OV ANDERS' WHERE key='General/Gliederung'").exec();
    // Taken after the direct update, so it holds OV ANDERS. A failed save must lead back to this
    // state, not to the one in vorher.
    const QString tabelle = db->rows("SELECT key,wert FROM parameter ORDER BY key");
    db->fail(fehler);

    ModalAnswerer answerer;
    // The message appears while click() is still running, so its answer has to be arranged before
    // the save.
    answerer.messageBox("Setup", "Fehler beim Speichern\n" + TestDb::grund(fehler));
    QVERIFY(!speichern(s));
    VERIFY_ANSWERED(answerer);

    QVERIFY(s.isVisible());
    QCOMPARE(db->rows("SELECT key,wert FROM parameter ORDER BY key"), tabelle);
    // Proves that the direct update took effect; otherwise the cache check below would show
    // nothing.
    QVERIFY(tabelle != vorher);
    // Three names are in play: OV NEU in the form, OV ANDERS in the table and OV MITTE in the
    // cache. Only the last shows that the failed save neither took over the form nor reloaded the
    // table.
    QCOMPARE(UtilSelbst(), QString("OV MITTE"));
    // No transaction is left open, and the form is still there to retry.
    db->allowAgain();
    QVERIFY(speichern(s));
    QCOMPARE(gespeichert(*db, "Mail/Host"), QString("neu.example.org"));
    QCOMPARE(UtilSelbst(), QString("OV NEU"));
}

void TstSetup::cancelWritesNothing_data()
{
    QTest::addColumn<QString>("weg");
    QTest::newRow("Abbruch") << "abbruch";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("close") << "close";
    QTest::newRow("Return") << "return";
}

void TstSetup::cancelWritesNothing()
{
    QFETCH(QString, weg);
    db->setParam("Mail/Host", "alt");
    Setup s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    zeile(s, "Mail/Host")->setText("neu");
    if (weg == "abbruch") {
        knopf(&s, "&Abbruch")->click();
    } else if (weg == "escape") {
        QTest::keyClick(&s, Qt::Key_Escape);
    } else if (weg == "close") {
        s.close();
    } else {
        // Return goes to a field, where a user would press it. The dialog must stay open, and it
        // is then closed by hand so that the shared checks below hold for this row too.
        zeile(s, "Mail/Host")->setFocus();
        QTest::keyClick(zeile(s, "Mail/Host"), Qt::Key_Return);
        QVERIFY(s.isVisible());
        s.close();
    }
    QVERIFY(!s.isVisible());
    QCOMPARE(gespeichert(*db, "Mail/Host"), QString("alt"));
    // Only the seeded row may exist; a save would have written a row for every setting.
    QCOMPARE(db->count("SELECT * FROM parameter"), 1);
}

// A Q_OBJECT class declared in a .cpp file needs its moc file included after the class, hence the
// last line.
VEMO_TEST_MAIN(TstSetup)
#include "tst_setup.moc"

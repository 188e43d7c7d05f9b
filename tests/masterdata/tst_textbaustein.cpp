/*
 * Drives the Textbaustein dialog through its widgets and slots, then checks both the form and the
 * rows in table textbaustein. The dialog alternates between choosing a key and editing one module,
 * and much of what is tested here is which of the two an action ends in. Tests that need rows
 * insert them before the dialog that lists them is built. Form looks up the widgets, while failing
 * saves, failing deletes and leaving create mode go to shared helpers fed by rahmen(). Built with
 * true, the dialog is in create mode, where a successful save ends it and angelegt() returns the
 * stored key.
 */
#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>

#include "app/vemomain.h"
#include "masterdata/textbaustein.h"
#include "tests/support/bedienung.h"
#include "tests/support/editorfaelle.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// The editor's widgets, found as a user sees them.
struct Form {
    // The line edits and the body are looked up by object name, the list by its type alone.
    // construction() checks that none of the pointers is null; the other tests use them unchecked.
    explicit Form(Textbaustein& d)
        : d(d)
        , bez(findeWidget<QLineEdit>(&d, "bez"))
        , beschreibung(findeWidget<QLineEdit>(&d, "beschreibung"))
        , subject(findeWidget<QLineEdit>(&d, "subject"))
        , inhalt(findeWidget<QTextEdit>(&d, "inhalt"))
        , liste(findeWidget<QTableView>(&d))
    {
    }

    // Looks the button up again on each call, by its full text including the ampersand. A null
    // result is meaningful: it is how createModeLayout() shows that a button is absent. The
    // leading :: is needed because this member hides the free function of the same name.
    QPushButton* knopf(const QString& text) const { return ::knopf(&d, text); }
    // Key field and description must be enabled in opposition. If both were enabled or both
    // disabled, auswahl() and bearbeiten() would both be false, so testing one for true says more
    // than testing the other for false.
    bool auswahl() const { return bez->isEnabled() && !beschreibung->isEnabled(); }
    bool bearbeiten() const { return !bez->isEnabled() && beschreibung->isEnabled(); }
    // After this the tests expect the key to have been read already: a non-blank key leaves the
    // dialog in editing, a blank one in selection.
    void schluessel(const QString& text) const { ::schluessel(bez, text); }
    // Takes the first two columns, giving one string per row such as "MAHN1|Erste Mahnung".
    QStringList listenZeilen() const { return modellZeilen(liste->model(), 2); }
    // Reaches the slot by name and not through a button, so a test using it says nothing about the
    // button's connection. saveNew() and deleteAsked() click the real buttons for that.
    void slot(const char* name) const { rufe(&d, name); }

    // Only a reference, and the widgets belong to the dialog, so a Form must not be used after its
    // dialog is gone.
    Textbaustein& d;
    QLineEdit* bez;
    QLineEdit* beschreibung;
    QLineEdit* subject;
    QTextEdit* inhalt;
    QTableView* liste;
};

// Serves both as a dump of the whole table and as a row count. The ORDER BY keeps the dump
// comparable with a fixed text, whatever the order of insertion.
const char* const alle = "SELECT bez,beschreibung,subject,inhalt FROM textbaustein ORDER BY bez";

// VORKASSE goes in before MAHN1, the reverse of key order, so a list showing MAHN1 first must have
// been sorted. The INSERT names no columns and therefore depends on the table having exactly these
// four in this order.
void beispiele(TestDb& db)
{
    db.exec("INSERT INTO textbaustein VALUES ('VORKASSE','Rechnung Vorkasse','Beitrag %jahr%','Hallo %vname%,\n\nbitte zahlen.');\n"
            "INSERT INTO textbaustein VALUES ('MAHN1','Erste Mahnung','Mahnung','Bitte %betrag% zahlen.')");
}

// The editor for the cases every editor shares, on the rows of beispiele().
EditorFall<Textbaustein> rahmen(TestDb& db)
{
    EditorFall<Textbaustein> fall;
    fall.titel = "Textbausteine";
    // One builder serves both modes; the helper picks the mode through the flag.
    fall.baue = [](bool anlegen) { return std::make_unique<Textbaustein>(anlegen, nullptr); };
    // The Form is a temporary, but the returned pointer stays valid because the dialog owns the
    // widget.
    fall.schluessel = [](Textbaustein& d) { return Form(d).bez; };
    fall.eingaben = [](Textbaustein& d) {
        Form f(d);
        return QList<Eingabe>{{f.beschreibung, QString("Geändert")}, {f.inhalt, QString("Mein Text")}};
    };
    fall.stand = {alle};
    // Ignores the key and expects the description of MAHN1, so the cases may only pass "mahn1" as
    // the existing key.
    fall.zeigt = [](Textbaustein& d, const QVariant&) {
        QCOMPARE(Form(d).beschreibung->text(), QString("Erste Mahnung"));
    };
    // Holds db by reference, so the TestDb must outlive the returned case. The key is upper-cased
    // because that is how it is stored: "neu" is looked up as 'NEU'. The expected body must match
    // the one in eingaben.
    fall.gespeichert = [&db](Textbaustein&, const QVariant& key) {
        QCOMPARE(db.value("SELECT inhalt FROM textbaustein WHERE bez='" + key.toString().toUpper() + "'").toString(),
                 QString("Mein Text"));
    };
    return fall;
}

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the test of the same name. Each test makes its own TestDb, so none relies on rows left
// by an earlier one.
class TstTextbaustein : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void createModeLayout();
    void listOfModules();
    void readExisting();
    void readNewKey();
    void emptyKeyReadsNothing();
    void saveNew();
    void saveExisting();
    void preparedTexts_data();
    void preparedTexts();
    void richTextStoredPlain();
    void lengthLimits();
    void deleteAsked_data();
    void deleteAsked();
    void failedSave_data();
    void failedSave();
    void failedDelete_data();
    void failedDelete();
    void listClickByMode();
    void returnElsewherePressesNothing();
    void escapeByMode();
    void closeByMode();
    void createModeSave();
    void createModeFailedSaveNeverAccepts();
    void createModeCancel_data();
    void createModeCancel();
    void fromMainWindowOnDemoData();
};

void TstTextbaustein::construction()
{
    TestDb db;
    Textbaustein d(false, nullptr);
    Form f(d);
    QCOMPARE(d.windowTitle(), QString("Textbausteine"));
    QVERIFY(f.bez && f.beschreibung && f.subject && f.inhalt && f.liste);
    QCOMPARE(f.bez->maxLength(), 15);
    QCOMPARE(f.bez->size(), QSize(150, 25));
    QCOMPARE(f.beschreibung->size(), QSize(500, 25));
    QCOMPARE(f.subject->size(), QSize(500, 25));
    for (const char* text : {"&Speichern", "&Abbruch", "&Löschen"}) {
        QPushButton* b = f.knopf(text);
        QVERIFY2(b, text);
        // In a QDialog a push button is autoDefault unless told otherwise, and Return in a line
        // edit could then press it. returnElsewherePressesNothing() checks the effect.
        QVERIFY(!b->autoDefault());
        QVERIFY(!b->isEnabled());
    }
    QVERIFY(f.auswahl());
    QVERIFY(!f.subject->isEnabled() && !f.inhalt->isEnabled());
    QVERIFY(f.liste->isEnabled());
    // focusWidget() gives the child that would get the focus, so this works although the dialog is
    // never shown.
    QCOMPARE(d.focusWidget(), f.bez);
    QCOMPARE(d.angelegt(), QString());

    auto* grid = qobject_cast<QGridLayout*>(d.layout());
    QVERIFY(grid);
    // The positions depend on the mode: here save sits in column 4 and delete in column 6, while
    // create mode has save in 5 and cancel in 6.
    QCOMPARE(grid->itemAtPosition(5, 4)->widget(), f.knopf("&Speichern"));
    QCOMPARE(grid->itemAtPosition(5, 6)->widget(), f.knopf("&Löschen"));
    QCOMPARE(grid->itemAtPosition(6, 1)->widget(), f.liste);
}

void TstTextbaustein::createModeLayout()
{
    TestDb db;
    Textbaustein d(true, nullptr);
    Form f(d);
    // In create mode the button does not exist at all, as opposed to being disabled.
    QVERIFY(!f.knopf("&Löschen"));
    auto* grid = qobject_cast<QGridLayout*>(d.layout());
    QCOMPARE(grid->itemAtPosition(5, 5)->widget(), f.knopf("&Speichern"));
    QCOMPARE(grid->itemAtPosition(5, 6)->widget(), f.knopf("&Abbruch"));
    QVERIFY(f.auswahl());
}

void TstTextbaustein::listOfModules()
{
    TestDb db;
    {
        // The headers must be there even with no rows. The block ends this dialog before the rows
        // are inserted, and the one built afterwards has to show them from the start.
        Textbaustein leer(false, nullptr);
        Form f(leer);
        QCOMPARE(f.liste->model()->rowCount(), 0);
        QCOMPARE(f.liste->model()->headerData(0, Qt::Horizontal).toString(), QString("Bez."));
        QCOMPARE(f.liste->model()->headerData(1, Qt::Horizontal).toString(), QString("Beschreibung"));
    }
    beispiele(db);
    Textbaustein d(false, nullptr);
    Form f(d);
    QCOMPARE(f.listenZeilen(), QStringList({"MAHN1|Erste Mahnung", "VORKASSE|Rechnung Vorkasse"}));
    QCOMPARE(f.liste->columnWidth(0), 150);
    QCOMPARE(f.liste->columnWidth(1), 400);
    // List cells must not be editable in place, so changes go through the form.
    const QModelIndex i = f.liste->model()->index(0, 1);
    QVERIFY(!(i.flags() & Qt::ItemIsEditable));
}

void TstTextbaustein::readExisting()
{
    TestDb db;
    beispiele(db);
    Textbaustein d(false, nullptr);
    Form f(d);
    // Outer blanks go, inner runs shrink to one and letters become upper case, giving "VOR KASSE".
    // No such row exists, so editing starts with an empty description.
    f.schluessel("  vor   kasse ");
    // Not this module: the key is simplified, so the inner blank stays.
    QCOMPARE(f.bez->text(), QString("VOR KASSE"));
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.beschreibung->text(), QString());
    // The key field is disabled while editing, so the dialog must return to selection before the
    // next key can be entered.
    f.slot("pCancel");

    f.schluessel(" vorkasse ");
    QCOMPARE(f.bez->text(), QString("VORKASSE"));
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.beschreibung->text(), QString("Rechnung Vorkasse"));
    QCOMPARE(f.subject->text(), QString("Beitrag %jahr%"));
    QCOMPARE(f.inhalt->toPlainText(), QString("Hallo %vname%,\n\nbitte zahlen."));
    // For an existing module the focus lands on cancel; for a new key it lands on the description,
    // as readNewKey() checks.
    QCOMPARE(d.focusWidget(), f.knopf("&Abbruch"));
    for (const char* text : {"&Speichern", "&Abbruch", "&Löschen"})
        QVERIFY(f.knopf(text)->isEnabled());
}

void TstTextbaustein::readNewKey()
{
    TestDb db;
    beispiele(db);
    Textbaustein d(false, nullptr);
    Form f(d);
    f.schluessel("neu");
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.bez->text(), QString("NEU"));
    QVERIFY(f.beschreibung->text().isEmpty() && f.subject->text().isEmpty() && f.inhalt->toPlainText().isEmpty());
    QCOMPARE(d.focusWidget(), f.beschreibung);
}

void TstTextbaustein::emptyKeyReadsNothing()
{
    TestDb db;
    Textbaustein d(false, nullptr);
    Form f(d);
    // Three blanks simplify to an empty key, which must leave the dialog in selection with the
    // field cleared.
    f.schluessel("   ");
    QVERIFY(f.auswahl());
    QCOMPARE(f.bez->text(), QString());
}

void TstTextbaustein::saveNew()
{
    TestDb db;
    beispiele(db);
    Textbaustein d(false, nullptr);
    Form f(d);
    f.schluessel("neu");
    f.beschreibung->setText("Neuer Baustein");
    f.subject->setText("Betreff");
    f.inhalt->setPlainText("Text");
    QTest::mouseClick(f.knopf("&Speichern"), Qt::LeftButton);
    QCOMPARE(db.rows("SELECT bez,beschreibung,subject,inhalt FROM textbaustein WHERE bez='NEU'"),
             QString("NEU|Neuer Baustein|Betreff|Text"));
    QVERIFY(f.auswahl());
    QCOMPARE(f.bez->text(), QString());
    QCOMPARE(f.beschreibung->text(), QString());
    QCOMPARE(f.inhalt->toPlainText(), QString());
    QCOMPARE(d.focusWidget(), f.bez);
    // The list is refreshed by the save itself, with NEU sorted between the two older keys.
    QCOMPARE(f.listenZeilen(), QStringList({"MAHN1|Erste Mahnung", "NEU|Neuer Baustein", "VORKASSE|Rechnung Vorkasse"}));
}

void TstTextbaustein::saveExisting()
{
    TestDb db;
    beispiele(db);
    Textbaustein d(false, nullptr);
    Form f(d);
    f.schluessel("mahn1");
    f.beschreibung->setText("Mahnung eins");
    f.slot("pWrite");
    // Comparing the whole table shows that the unchanged columns and the other module survive the
    // update.
    QCOMPARE(db.rows(alle), QString("MAHN1|Mahnung eins|Mahnung|Bitte %betrag% zahlen.\n"
                                    "VORKASSE|Rechnung Vorkasse|Beitrag %jahr%|Hallo %vname%,\n\nbitte zahlen."));
    QVERIFY(f.auswahl());
    QCOMPARE(f.listenZeilen().first(), QString("MAHN1|Mahnung eins"));
}

void TstTextbaustein::preparedTexts_data()
{
    QTest::addColumn<QString>("bez");
    QTest::addColumn<QString>("beschreibung");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("inhalt");
    QTest::addColumn<QString>("row");
    // The three single-line values are simplified, a tab counting as a blank: "\tBe  treff "
    // becomes "Be treff". The body keeps its spaces, tabs and line breaks exactly.
    QTest::newRow("simplified") << " a  b " << "  viel   Platz " << "\tBe  treff " << "  Zeile 1\n\n\tZeile  2  "
                                << "A B|viel Platz|Be treff|  Zeile 1\n\n\tZeile  2  ";
    // Every apostrophe is stored as a backtick, in the key and the body alike, and the body's
    // final line break stays.
    QTest::newRow("apostrophes") << "o'neil" << "Peter's" << "'x'" << "Ein 'Zitat'\n"
                                 << "O`NEIL|Peter`s|`x`|Ein `Zitat`\n";
    QTest::newRow("umlauts") << "ära" << "Größe" << "Übung" << "ß"
                             << "ÄRA|Größe|Übung|ß";
    // Half a character before the closing quote would swallow it.
    QTest::newRow("body ending in half a character")
        << "gruss" << "Gruß" << "Hallo" << "Viele Grüße\n" + QString(QChar(0xD83D)) << "GRUSS|Gruß|Hallo|Viele Grüße\n?";
    // An unpaired low surrogate at the start and an unpaired high one before the blanks each
    // become one question mark, while the text around them is kept.
    QTest::newRow("half characters inside the body")
        << "mitte" << "Mitte" << "x" << QString(QChar(0xDE00)) + "a 'b'" + QChar(0xD83D) + "  c"
        << "MITTE|Mitte|x|?a `b`?  c";
}

void TstTextbaustein::preparedTexts()
{
    QFETCH(QString, bez);
    QFETCH(QString, beschreibung);
    QFETCH(QString, subject);
    QFETCH(QString, inhalt);
    QFETCH(QString, row);
    TestDb db;
    Textbaustein d(false, nullptr);
    Form f(d);
    f.schluessel(bez);
    f.beschreibung->setText(beschreibung);
    f.subject->setText(subject);
    f.inhalt->setPlainText(inhalt);
    ModalAnswerer keineMeldung;
    f.slot("pWrite");
    VERIFY_ANSWERED(keineMeldung);
    QCOMPARE(db.rows(alle), row);

    // Read back as stored.
    const QStringList spalten = row.split('|');
    // The raw key is entered again, not the stored one. It finds the row only if reading prepares
    // the key as saving did, for example "o'neil" to "O`NEIL". The split above also means that no
    // test value may contain a '|'.
    f.schluessel(bez);
    QCOMPARE(f.bez->text(), spalten.at(0));
    QCOMPARE(f.beschreibung->text(), spalten.at(1));
    QCOMPARE(f.inhalt->toPlainText(), spalten.at(3));
}

void TstTextbaustein::richTextStoredPlain()
{
    TestDb db;
    Textbaustein d(false, nullptr);
    Form f(d);
    f.schluessel("html");
    f.inhalt->textCursor().insertHtml("<b>fett</b> und <i>schräg</i>");
    // Proves that formatting really was in the editor; otherwise the check after reading back
    // would pass without showing anything.
    QVERIFY(f.inhalt->toHtml().contains("<span"));
    f.beschreibung->setText("x");
    f.slot("pWrite");
    QCOMPARE(db.value("SELECT inhalt FROM textbaustein").toString(), QString("fett und schräg"));
    f.schluessel("html");
    QVERIFY(!f.inhalt->toHtml().contains("<span"));
}

void TstTextbaustein::lengthLimits()
{
    TestDb db;
    Textbaustein d(false, nullptr);
    Form f(d);
    // Twenty letters are typed and the field stops at its limit of 15, so the key ends with O.
    QTest::keyClicks(f.bez, "ABCDEFGHIJKLMNOPQRST");
    QCOMPARE(f.bez->text(), QString("ABCDEFGHIJKLMNO"));
    // Return in the key field reads the key and enables the other fields, which the typing below
    // needs.
    QTest::keyClick(f.bez, Qt::Key_Return);
    const QString lang(200, 'x');
    QTest::keyClicks(f.beschreibung, lang);
    QTest::keyClicks(f.subject, lang);
    // The body has no limit of 80 like the two line edits: all 200 + 200 = 400 characters must
    // arrive in the table.
    f.inhalt->setPlainText(lang + lang);
    QCOMPARE(f.beschreibung->text().size(), 80);
    QCOMPARE(f.subject->text().size(), 80);
    f.slot("pWrite");
    QCOMPARE(db.value("SELECT length(inhalt) FROM textbaustein WHERE bez='ABCDEFGHIJKLMNO'").toInt(), 400);
}

void TstTextbaustein::deleteAsked_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rows");
    // Of the two sample rows, one is left after OK and both after Cancel.
    QTest::newRow("ok") << int(QMessageBox::Ok) << 1;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << 2;
}

void TstTextbaustein::deleteAsked()
{
    QFETCH(int, answer);
    QFETCH(int, rows);
    TestDb db;
    beispiele(db);
    // A parameter that names the module must neither block the deletion nor be changed by it.
    db.setParam("Zahlungen/BausteinMR", "MAHN1");
    Textbaustein d(false, nullptr);
    Form f(d);
    f.schluessel("mahn1");
    ModalAnswerer answerer;
    // The answer has to be registered before the click, because the click does not return while
    // the question is open.
    answerer.deleteQuestion(QMessageBox::StandardButton(answer));
    QTest::mouseClick(f.knopf("&Löschen"), Qt::LeftButton);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db.count(alle), rows);
    if (answer == QMessageBox::Ok) {
        QVERIFY(f.auswahl());
        QCOMPARE(f.listenZeilen(), QStringList({"VORKASSE|Rechnung Vorkasse"}));
        // Whatever names the module keeps its key.
        QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='Zahlungen/BausteinMR'").toString(), QString("MAHN1"));
    } else {
        QVERIFY(f.bearbeiten());
        QCOMPARE(f.beschreibung->text(), QString("Erste Mahnung"));
        QCOMPARE(f.listenZeilen().size(), 2);
    }
}

void TstTextbaustein::failedSave_data()
{
    // Covers both ways of saving: "neu" has no row yet, "mahn1" has one.
    speicherFehlerFaelle({"textbaustein"}, QString("neu"), QString("mahn1"));
}

void TstTextbaustein::failedSave()
{
    QFETCH(QVariant, key);
    QFETCH(QString, trigger);
    TestDb db;
    beispiele(db);
    // The helper receives the key as well as the trigger, since a failing save can concern a new
    // or an existing module.
    pruefeSpeicherFehler(db, rahmen(db), key, trigger);
}

void TstTextbaustein::failedDelete_data()
{
    loeschFehlerFaelle({"textbaustein"});
}

void TstTextbaustein::failedDelete()
{
    QFETCH(QString, trigger);
    TestDb db;
    beispiele(db);
    // Deleting needs an existing row, so the key is fixed and only the trigger varies.
    pruefeLoeschFehler(db, rahmen(db), QString("mahn1"), trigger);
}

void TstTextbaustein::listClickByMode()
{
    TestDb db;
    beispiele(db);
    Textbaustein d(false, nullptr);
    Form f(d);
    // The click is in column 1, which holds the description, yet the key read is VORKASSE: the row
    // decides, not the cell. invokeMethod() returns false if no matching slot is found, hence the
    // QVERIFY.
    QVERIFY(QMetaObject::invokeMethod(&d, "pAuswahl", Q_ARG(QModelIndex, f.liste->model()->index(1, 1))));
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.bez->text(), QString("VORKASSE"));
    QCOMPARE(f.beschreibung->text(), QString("Rechnung Vorkasse"));

    // While editing, a click on another row must be ignored, or it would replace what the user has
    // typed.
    QVERIFY(QMetaObject::invokeMethod(&d, "pAuswahl", Q_ARG(QModelIndex, f.liste->model()->index(0, 0))));
    QCOMPARE(f.bez->text(), QString("VORKASSE"));
    QCOMPARE(f.beschreibung->text(), QString("Rechnung Vorkasse"));
}

void TstTextbaustein::returnElsewherePressesNothing()
{
    TestDb db;
    Textbaustein d(false, nullptr);
    Form f(d);
    // Without this the isVisible() check below could not tell whether a Return had closed the
    // dialog.
    d.show();
    f.schluessel("neu");
    f.beschreibung->setText("Beschreibung");
    QTest::keyClick(f.beschreibung, Qt::Key_Return);
    QTest::keyClick(f.subject, Qt::Key_Enter);
    // Sent to the dialog itself, where QDialog would press a default button if there were one.
    QTest::keyClick(&d, Qt::Key_Return);
    QCOMPARE(db.count(alle), 0);
    QVERIFY(f.bearbeiten());
    QVERIFY(d.isVisible());
    // Return in the body is a line break.
    f.inhalt->setFocus();
    QTest::keyClicks(f.inhalt, "a");
    QTest::keyClick(f.inhalt, Qt::Key_Return);
    QTest::keyClicks(f.inhalt, "b");
    QCOMPARE(f.inhalt->toPlainText(), QString("a\nb"));
    QCOMPARE(db.count(alle), 0);
}

void TstTextbaustein::escapeByMode()
{
    TestDb db;
    beispiele(db);
    Textbaustein d(false, nullptr);
    Form f(d);
    // Recorded inside the callback and checked after exec(). A failing QVERIFY inside would leave
    // the callback before the second Escape and the dialog would stay open.
    bool offenNachErstemEscape = false;
    ModalAnswerer answerer;
    // Must be set up before exec(), which blocks until the dialog is closed; the callback acts
    // while it is open.
    answerer.dialog<Textbaustein>([&](Textbaustein* w) {
        f.schluessel("vorkasse");
        f.beschreibung->setText("verworfen");
        QTest::keyClick(f.beschreibung, Qt::Key_Escape);
        offenNachErstemEscape = w->isVisible() && f.auswahl() && f.bez->text().isEmpty()
                                && f.beschreibung->text().isEmpty() && w->focusWidget() == f.bez;
        // The first Escape dropped the input and went back to selection; only this second one
        // closes the dialog, with Rejected.
        QTest::keyClick(f.bez, Qt::Key_Escape);
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    VERIFY_ANSWERED(answerer);
    QVERIFY(offenNachErstemEscape);
    QCOMPARE(db.value("SELECT beschreibung FROM textbaustein WHERE bez='VORKASSE'").toString(),
             QString("Rechnung Vorkasse"));
}

void TstTextbaustein::closeByMode()
{
    TestDb db;
    beispiele(db);
    Textbaustein d(false, nullptr);
    Form f(d);
    bool offenNachErstemClose = false;
    ModalAnswerer answerer;
    answerer.dialog<Textbaustein>([&](Textbaustein* w) {
        f.schluessel("mahn1");
        // Closing follows the same two steps as Escape: while editing it only returns to
        // selection, and the next close() ends the dialog.
        w->close();
        offenNachErstemClose = w->isVisible() && f.auswahl() && f.bez->text().isEmpty();
        w->close();
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    VERIFY_ANSWERED(answerer);
    QVERIFY(offenNachErstemClose);
    QVERIFY(!d.isVisible());
}

void TstTextbaustein::createModeSave()
{
    TestDb db;
    beispiele(db);
    Textbaustein d(true, nullptr);
    Form f(d);
    ModalAnswerer answerer;
    answerer.dialog<Textbaustein>([&](Textbaustein*) {
        f.schluessel(" neuer  text ");
        f.beschreibung->setText("Neu");
        QTest::mouseClick(f.knopf("&Speichern"), Qt::LeftButton);
    });
    // One successful save is enough to end exec() with Accepted, unlike the normal mode, which
    // returns to selection. angelegt() gives the key as stored, so " neuer  text " comes back as
    // "NEUER TEXT".
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    VERIFY_ANSWERED(answerer);
    QCOMPARE(d.angelegt(), QString("NEUER TEXT"));
    QCOMPARE(db.value("SELECT beschreibung FROM textbaustein WHERE bez='NEUER TEXT'").toString(), QString("Neu"));
    // The form keeps what was saved.
    QCOMPARE(f.beschreibung->text(), QString("Neu"));
}

void TstTextbaustein::createModeFailedSaveNeverAccepts()
{
    TestDb db;
    // The trigger clause names the INSERT, the statement that creating a new key depends on.
    pruefeAnlegenFehler(db, rahmen(db), QString("neu"), "BEFORE INSERT ON textbaustein");
}

void TstTextbaustein::createModeCancel_data()
{
    anlegenVerlassenFaelle();
}

void TstTextbaustein::createModeCancel()
{
    QFETCH(int, wie);
    TestDb db;
    // The column wie selects the way of leaving, and the same check runs for each.
    pruefeAnlegenVerlassen(db, rahmen(db), QString("neu"), wie);
}

void TstTextbaustein::fromMainWindowOnDemoData()
{
    TestDb db;
    QString fehler;
    QVERIFY2(loadSqlFile(db.path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    const int module = db.count(alle);
    // The callback selects row 0 of the list, so the demo data must contain at least one module.
    QVERIFY(module > 0);
    // Uses the list's order, so this is the key expected in row 0.
    const QString erster = db.value("SELECT bez FROM textbaustein ORDER BY bez").toString();

    VemoMain w;
    QAction* aktion = menuEintrag(&w, "&Stammdaten", "&Textbausteine");
    QVERIFY(aktion);

    QString gelesen;
    // The starting values cannot satisfy the checks at the end, so these fail if the callback
    // never runs.
    int zeilen = -1;
    bool mitLoeschen = false;
    ModalAnswerer answerer;
    answerer.dialog<Textbaustein>([&](Textbaustein* d) {
        // The main window creates this dialog, so the test can reach it only through the
        // callback's pointer.
        Form f(*d);
        zeilen = f.liste->model()->rowCount();
        // The delete button exists only outside create mode, which shows the mode the menu entry
        // opens.
        mitLoeschen = f.knopf("&Löschen") != nullptr;
        QMetaObject::invokeMethod(d, "pAuswahl", Q_ARG(QModelIndex, f.liste->model()->index(0, 0)));
        gelesen = f.bez->text();
        // Two are needed: the first leaves the module just read, the second closes the dialog.
        QTest::keyClick(d, Qt::Key_Escape);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    aktion->trigger();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(zeilen, module);
    QVERIFY(mitLoeschen);
    QCOMPARE(gelesen, erster);
}

// The moc include after it is needed because a class with Q_OBJECT is defined in this .cpp and not
// in a header.
VEMO_TEST_MAIN(TstTextbaustein)
#include "tst_textbaustein.moc"

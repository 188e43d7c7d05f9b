/*
 * Drives the Journal dialog by keyboard and mouse and compares its form, its list and the database
 * tables afterwards. The dialog has a selection mode, in which date and number choose a booking,
 * and an edit mode that ends with save, delete or cancel; Form finds the widgets and tells the
 * modes apart with wahlModus(). init() puts a fresh TestDb into the shared member db, and
 * cleanup() drops it. Modal windows are answered by a ModalAnswerer filled before the call that
 * opens them. Several failure tests block the database, check that nothing was half stored, then
 * lift the block and save.
 */
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>

#include "app/start.h"
#include "app/vemomain.h"
#include "bookkeeping/journal.h"
#include "bookkeeping/spende.h"
#include "core/util.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// The journal as the user sees it: its fields found by name, its buttons by
// their captions.
struct Form {
    // Only borrows: the widgets belong to the journal, so a Form must not be used once its dialog
    // is gone. The fields are found by object name, so renaming one in the dialog breaks the tests
    // here.
    explicit Form(Journal* j)
        : dlg(j)
        , datum(findeWidget<QDateEdit>(j, "datum"))
        , nummer(findeWidget<QLineEdit>(j, "nummer"))
        , kost(findeWidget<QLineEdit>(j, "kost"))
        , beleg(findeWidget<QLineEdit>(j, "beleg"))
        , text(findeWidget<QLineEdit>(j, "text"))
        , beschluss(findeWidget<QLineEdit>(j, "beschluss"))
        , konto(findeWidget<QLineEdit>(j, "konto"))
        , gegenkonto(findeWidget<QLineEdit>(j, "gegenkonto"))
        , betrag(findeWidget<QDoubleSpinBox>(j, "betrag"))
        , liste(findeWidget<QTableView>(j, "liste"))
        , kontoText(findeWidget<QLabel>(j, "kontoText"))
        , spendeName(findeWidget<QLabel>(j, "spendeName"))
    {
    }

    QPushButton* knopf(const QString& caption) const { return ::knopf(dlg, caption); }
    // Clicks with the mouse and so takes the focus to the button, whereas knopf()->click() leaves
    // it where it was. Tests of unfinished input choose between the two for that reason.
    void klick(const QString& caption) const { klicke(dlg, caption); }
    // Types a booking number and confirms it with Return.
    void oeffne(const QString& n) const
    {
        // Works through key events, so that the field's input rules apply, which setText() would
        // bypass. "0" opens a new booking; a number not found for the date leaves the form in
        // selection mode, so callers check wahlModus() afterwards.
        nummer->clear();
        QTest::keyClicks(nummer, n);
        QTest::keyClick(nummer, Qt::Key_Return);
    }
    // Types a text; characters beyond ASCII, which QTest cannot type, are
    // entered as an input method would.
    static void tippe(QLineEdit* e, const QString& s)
    {
        // Old content is dropped first, and every character then goes in at the cursor: "März" is
        // the key M, an inserted ä and the keys r and z. Below 128, toLatin1() returns the
        // character unchanged.
        e->clear();
        for (const QChar c : s) {
            if (c.unicode() < 128)
                QTest::keyClick(e, c.toLatin1());
            else
                e->insert(QString(c));
        }
    }
    void tippeBetrag(const QString& s) const
    {
        // selectAll() of a spin box leaves out the suffix, so the typed text replaces the number
        // and " EUR" stays.
        betrag->selectAll();
        QTest::keyClicks(betrag, s);
    }
    // Fills a complete new booking.
    void fuelle(const QString& t, const QString& k, const QString& kto, const QString& gkto,
                const QString& betr) const
    {
        // The fields beleg and beschluss are left alone, since a booking can be saved without
        // them. The target fields must already be enabled, so oeffne() comes first.
        tippe(text, t);
        tippe(kost, k);
        tippe(konto, kto);
        tippe(gegenkonto, gkto);
        tippeBetrag(betr);
    }
    // Both conditions must hold: a form whose text field is already open does not count as being
    // in selection mode, even if the number field were still enabled.
    bool wahlModus() const { return nummer->isEnabled() && !text->isEnabled(); }
    QString zelle(int row, int col) const { return liste->model()->index(row, col).data().toString(); }

    Journal* dlg;
    QDateEdit* datum;
    QLineEdit* nummer;
    QLineEdit* kost;
    QLineEdit* beleg;
    QLineEdit* text;
    QLineEdit* beschluss;
    QLineEdit* konto;
    QLineEdit* gegenkonto;
    QDoubleSpinBox* betrag;
    QTableView* liste;
    QLabel* kontoText;
    QLabel* spendeName;
};

// A fixed date shared by the tests, so that stored dates and the order of the list do not depend
// on the day of the run.
const QDate tag(2026, 3, 14);

// Stores a booking without the dialog and returns its number. With 0 passed as the number, the
// day's next one is given, so the tests count on 1, 2 and so on in calling order. "KST" and "B1"
// are the values that aendern() expects to read back.
int buche(const QDate& d, const QString& text, long long cent, const QString& kto = "4711",
          const QString& gkto = "1200")
{
    return UtilBuch(d, 0, "KST", "B1", text, cent, kto, gkto, "", "");
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test function and each of its data rows, so
// no two rows share a database. A journal declared inside a test is already destroyed when
// cleanup() drops db.
class TstJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void neueBuchung();
    void betraege_data();
    void betraege();
    void betragAbgelehnt_data();
    void betragAbgelehnt();
    void aendern();
    void lesenMitReturnOderTab_data();
    void lesenMitReturnOderTab();
    void lesenNachDatumswechsel();
    void unbekannteNummer();
    void nummerEingabe_data();
    void nummerEingabe();
    void leereNummerIstNeueBuchung();
    void tabFolgtDerMaske();
    void pflichtfelder_data();
    void pflichtfelder();
    void nummernFehler();
    void loeschen_data();
    void loeschen();
    void loeschenNeueBuchung();
    void loeschenFehler_data();
    void loeschenFehler();
    void liste();
    void listeWaehlen();
    void listeNichtLesbar();
    void ohneKontozeile();
    void escapeUndSchliessen();
    void zerstoerenMitGetippterNummer();
    void einzelBuchung_data();
    void einzelBuchung();
    void einzelBuchungUnbekannt();
    void mitgliedsbeitrag();
    void spendeAbbrechen();
    void spendeFehler_data();
    void spendeFehler();
    void ausDemHauptfenster();

private:
    std::unique_ptr<TestDb> db;
};

void TstJournal::init()
{
    db = std::make_unique<TestDb>();
    QVERIFY(db->isValid());
    // A global that ausDemHauptfenster() sets to 1; without the reset, a test running after it
    // would start with that value.
    flag_db = 0;
}

void TstJournal::cleanup()
{
    db.reset();
}

void TstJournal::neueBuchung()
{
    Journal j;
    Form f(&j);
    j.show();
    // The focus checks below ask QApplication, which names a focus widget only while a window of
    // the program is active.
    QVERIFY(QTest::qWaitForWindowActive(&j));
    QVERIFY(f.wahlModus());
    QCOMPARE(j.windowTitle(), QString("Journal"));
    QCOMPARE(f.datum->date(), QDate::currentDate());
    QCOMPARE(QApplication::focusWidget(), f.nummer);

    f.datum->setDate(tag);
    f.oeffne("0");
    QVERIFY(!f.wahlModus());
    QVERIFY(!f.datum->isEnabled());
    QCOMPARE(QApplication::focusWidget(), f.text);

    // The double blank in the text is stored as one, while the cost centre keeps its lower case.
    f.fuelle("Miete  März", "verwaltung", "4711", "1200", "123,45");
    Form::tippe(f.beleg, "R-17");
    Form::tippe(f.beschluss, "V 3/26");
    f.klick("&Speichern");

    QCOMPARE(db->rows("SELECT datum,lfd,kost,beleg,butext,beschluss,art,extlfd FROM journdat"),
             QString("2026-03-14|1|verwaltung|R-17|Miete März|V 3/26||0"));
    // Double entry: line kg 1 carries the account with the amount as typed, line kg 2 the
    // counter-account with the opposite sign.
    QCOMPARE(db->rows("SELECT kg,konto,cent FROM kgkto ORDER BY kg"), QString("1|4711|12345\n2|1200|-12345"));
    QCOMPARE(db->count("SELECT * FROM spende"), 0);

    // Back in selection mode on the booking's date, ready for the next one.
    QVERIFY(f.wahlModus());
    QCOMPARE(f.datum->date(), tag);
    QCOMPARE(f.nummer->text(), QString());
    QCOMPARE(f.text->text(), QString());
    QCOMPARE(f.konto->text(), QString());
    QCOMPARE(f.betrag->value(), 0.0);
    QCOMPARE(QApplication::focusWidget(), f.nummer);
    QCOMPARE(f.liste->model()->rowCount(), 1);
    QCOMPARE(f.zelle(0, 0), QString("14.03.2026"));
    QCOMPARE(f.zelle(0, 1), QString("1"));
    QCOMPARE(f.zelle(0, 3), QString("Miete März"));
    QCOMPARE(f.zelle(0, 6), QString("123.45"));

    // The next booking of the day gets the next number.
    f.oeffne("0");
    f.fuelle("Porto", "VERWALTUNG", "4910", "1000", "2,5");
    f.klick("&Speichern");
    QCOMPARE(db->rows("SELECT lfd,butext FROM journdat ORDER BY lfd"), QString("1|Miete März\n2|Porto"));
    QCOMPARE(db->value("SELECT cent FROM kgkto WHERE lfd=2 AND kg=1").toLongLong(), 250LL);
}

void TstJournal::betraege_data()
{
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<long long>("cent");
    QTest::addColumn<QString>("liste");

    QTest::newRow("cents") << "0,07" << 7LL << "0.07";
    QTest::newRow("negative") << "-50" << -5000LL << "-50.00";
    // 19.99 has no exact binary form: times 100 it comes out just below 1999, so cutting off
    // instead of rounding would store 1998.
    QTest::newRow("rounding of the display") << "19,99" << 1999LL << "19.99";
    // 9999999999 cents do not fit into 32 bits, which is why cents are long long throughout.
    QTest::newRow("largest") << "99999999,99" << 9999999999LL << "99999999.99";
    // When point and comma both occur, the last one is the decimal sign, whichever it is; this row
    // and the next give the same amount.
    QTest::newRow("grouped as in Germany") << "1.234,56" << 123456LL << "1234.56";
    QTest::newRow("grouped as in England") << "1,234.56" << 123456LL << "1234.56";
    QTest::newRow("grouped by blanks") << "1 234,56" << 123456LL << "1234.56";
    // A single separator followed by three digits is read as grouping, so this is 2500.00 and not
    // 2.50. "0,07", with two digits behind it, is a fraction.
    QTest::newRow("thousands alone") << "2.500" << 250000LL << "2500.00";
}

// Amounts go into the books in exact cents and come back unchanged: a
// booking that is opened and saved again keeps its amount.
void TstJournal::betraege()
{
    QFETCH(QString, eingabe);
    QFETCH(long long, cent);
    QFETCH(QString, liste);

    Journal j;
    Form f(&j);
    f.datum->setDate(tag);
    f.oeffne("0");
    f.fuelle("Buchung", "KST", "4711", "1200", eingabe);
    f.klick("&Speichern");
    QCOMPARE(db->value("SELECT cent FROM kgkto WHERE kg=1").toLongLong(), cent);
    QCOMPARE(db->value("SELECT cent FROM kgkto WHERE kg=2").toLongLong(), -cent);
    QCOMPARE(f.zelle(0, 6), liste);

    f.oeffne("1");
    // QCOMPARE compares doubles with a tolerance, so the division by 100 needs no exact match. The
    // save that follows sends the amount from cents to the spin box and back without typing, and
    // the single head at the end shows that it replaced the booking instead of adding one.
    QCOMPARE(f.betrag->value(), cent / 100.0);
    f.klick("&Speichern");
    QCOMPARE(db->value("SELECT cent FROM kgkto WHERE kg=1").toLongLong(), cent);
    QCOMPARE(db->count("SELECT * FROM journdat"), 1);
}

void TstJournal::aendern()
{
    QCOMPARE(buche(tag, "Alt", 12345), 1);
    // Gives erfasst a known value, which the save must leave alone; a save that wrote the current
    // time there would fail the comparison below.
    db->exec("UPDATE journdat SET erfasst='2026-03-14 08:00:00', art='' ");
    db->exec("INSERT INTO spende (jdatum,jlfd,mid,art) VALUES ('2026-03-14',1,0,'G')");

    Journal j;
    Form f(&j);
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    f.datum->setDate(tag);
    f.oeffne("1");
    QVERIFY(!f.wahlModus());
    QCOMPARE(f.text->text(), QString("Alt"));
    QCOMPARE(f.kost->text(), QString("KST"));
    QCOMPARE(f.beleg->text(), QString("B1"));
    QCOMPARE(f.konto->text(), QString("4711"));
    QCOMPARE(f.gegenkonto->text(), QString("1200"));
    QCOMPARE(f.betrag->value(), 123.45);
    // A complete booking waits on "&Abbruch".
    QCOMPARE(QApplication::focusWidget(), f.knopf("&Abbruch"));

    Form::tippe(f.text, "Neu");
    Form::tippe(f.konto, "4712");
    // "-7,5" becomes -750 on the account line and, with the sign turned, 750 on the
    // counter-account line.
    f.tippeBetrag("-7,5");
    f.klick("&Speichern");

    QCOMPARE(db->rows("SELECT lfd,butext,erfasst FROM journdat"), QString("1|Neu|2026-03-14 08:00:00"));
    QCOMPARE(db->rows("SELECT kg,konto,cent FROM kgkto ORDER BY kg"), QString("1|4712|-750\n2|1200|750"));
    // The record without a member is removed with the save.
    QCOMPARE(db->count("SELECT * FROM spende"), 0);
    QVERIFY(f.wahlModus());
}

void TstJournal::lesenMitReturnOderTab_data()
{
    QTest::addColumn<int>("taste");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Tab") << int(Qt::Key_Tab);
}

void TstJournal::lesenMitReturnOderTab()
{
    QFETCH(int, taste);
    // Two bookings on the same day, so that reading the wrong one would be noticed by its text.
    buche(tag, "Erste", 100);
    buche(tag, "Zweite", 200);

    Journal j;
    Form f(&j);
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    f.datum->setDate(tag);
    f.nummer->setFocus();
    QTest::keyClicks(f.nummer, "2");
    QTest::keyClick(f.nummer, Qt::Key(taste));
    QVERIFY(!f.wahlModus());
    QCOMPARE(f.text->text(), QString("Zweite"));
}

// Leaving the number field reads the booking also when only the date was
// changed since the number was typed.
void TstJournal::lesenNachDatumswechsel()
{
    buche(tag, "März", 100);

    Journal j;
    Form f(&j);
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    // There is no booking on 15 March, so the first attempt fails and leaves the 1 in the field.
    // After the date is changed only Tab is pressed, so reading that depended on a change of the
    // number text would do nothing.
    f.datum->setDate(tag.addDays(1));
    f.oeffne("1");
    QVERIFY(f.wahlModus());

    f.datum->setDate(tag);
    f.nummer->setFocus();
    QTest::keyClick(f.nummer, Qt::Key_Tab);
    QVERIFY(!f.wahlModus());
    QCOMPARE(f.text->text(), QString("März"));
}

void TstJournal::unbekannteNummer()
{
    buche(tag, "Eine", 100);
    Journal j;
    Form f(&j);
    // Number 1 exists on the following day only. Numbers count per date, so nothing is found, and
    // date and number stay in their fields for correction.
    f.datum->setDate(tag.addDays(-1));
    f.oeffne("1");
    QVERIFY(f.wahlModus());
    QCOMPARE(f.nummer->text(), QString("1"));
    QCOMPARE(f.text->text(), QString());
    QCOMPARE(f.datum->date(), tag.addDays(-1));
}

void TstJournal::nummerEingabe_data()
{
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<QString>("feld");

    QTest::newRow("0") << "0" << "0";
    QTest::newRow("9999") << "9999" << "9999";
    // Refused keys are dropped one by one and the rest goes through: the fifth digit of 10000, the
    // sign of -5, the point of 1.000, the letter of 1a2.
    QTest::newRow("a fifth digit is refused") << "10000" << "1000";
    QTest::newRow("no sign") << "-5" << "5";
    QTest::newRow("no group separator") << "1.000" << "1000";
    QTest::newRow("no letters") << "1a2" << "12";
}

// The number field takes 0 to 9999, as the user types it.
void TstJournal::nummerEingabe()
{
    QFETCH(QString, getippt);
    QFETCH(QString, feld);
    Journal j;
    Form f(&j);
    QTest::keyClicks(f.nummer, getippt);
    QCOMPARE(f.nummer->text(), feld);
}

// Return in the empty number field opens a new booking, as "0" does.
void TstJournal::leereNummerIstNeueBuchung()
{
    Journal j;
    Form f(&j);
    QVERIFY(f.nummer->text().isEmpty());
    QTest::keyClick(f.nummer, Qt::Key_Return);
    QVERIFY(!f.wahlModus());
    QCOMPARE(f.nummer->text(), QString("0"));
    // The window is not shown, so QApplication has no focus widget to name; the dialog's own
    // focusWidget() still gives the child that was last given the focus. The cast lets QCOMPARE
    // see two operands of one type.
    QCOMPARE(j.focusWidget(), static_cast<QWidget*>(f.text));
}

// Tab walks the form row by row, as it is laid out.
void TstJournal::tabFolgtDerMaske()
{
    Journal j;
    Form f(&j);
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    f.oeffne("0");
    QCOMPARE(j.focusWidget(), static_cast<QWidget*>(f.text));
    // Twelve steps lead from text back to text, so the order is a closed ring. The date is
    // disabled in edit mode, so Tab passes over it, and the number field is not visited either.
    QCOMPARE(tabFolge(&j, 12), QStringList({"kost", "beschluss", "beleg", "betrag", "S&penden", "konto", "gegenkonto",
                                             "&Speichern", "&Abbruch", "&Löschen", "liste", "text"}));
}

void TstJournal::betragAbgelehnt_data()
{
    QTest::addColumn<bool>("imFeld");
    QTest::newRow("button clicked") << false;
    QTest::newRow("saved from the field") << true;
}

// An amount typed wrongly is neither saved in part nor replaced by the
// amount before it: the save waits, the field keeps the text and says why.
void TstJournal::betragAbgelehnt()
{
    QFETCH(bool, imFeld);
    Journal j;
    Form f(&j);
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    f.datum->setDate(tag);
    f.oeffne("0");
    // "1.234.56" fits no way of grouping: two points make both of them group separators, but the
    // last group has only two digits.
    f.fuelle("Buchung", "KST", "4711", "1200", "1.234.56");
    // The amount has the focus when the save begins. klick() takes it away first and click() does
    // not, so the wrong text must be caught both when the field is left and when the save reads it
    // directly.
    f.betrag->setFocus();
    auto speichern = [&] {
        if (imFeld)
            f.knopf("&Speichern")->click();  // as its shortcut: the focus stays
        else
            f.klick("&Speichern");
    };
    speichern();
    QCOMPARE(db->count("SELECT * FROM journdat"), 0);
    QCOMPARE(db->count("SELECT * FROM kgkto"), 0);
    QVERIFY(!f.wahlModus());
    QCOMPARE(QApplication::focusWidget(), f.betrag);
    QCOMPARE(f.betrag->text(), QString("1.234.56 EUR"));
    QVERIFY(f.betrag->toolTip().contains("Gruppen zu drei Ziffern"));

    // The same form is saved again once the amount is typed properly, which shows that the refusal
    // left the other fields intact.
    f.tippeBetrag("1.234,56");
    speichern();
    QCOMPARE(db->rows("SELECT kg,cent FROM kgkto ORDER BY kg"), QString("1|123456\n2|-123456"));
    QVERIFY(f.wahlModus());
}

void TstJournal::pflichtfelder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kost");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QString>("gegenkonto");
    QTest::addColumn<QString>("betrag");
    QTest::addColumn<QString>("fokus");

    QTest::newRow("text") << "  " << "K" << "4711" << "1200" << "1" << "text";
    QTest::newRow("cost centre") << "T" << "" << "4711" << "1200" << "1" << "kost";
    QTest::newRow("account") << "T" << "K" << "" << "1200" << "1" << "konto";
    // Letters in an account field are a search text that has not been resolved yet, and the single
    // digit in the next row is no account either. Both hold up the save just as an empty field
    // does.
    QTest::newRow("unresolved search") << "T" << "K" << "MIETE" << "1200" << "1" << "konto";
    QTest::newRow("one digit") << "T" << "K" << "4" << "1200" << "1" << "konto";
    QTest::newRow("counter-account") << "T" << "K" << "4711" << "K?" << "1" << "gegenkonto";
    QTest::newRow("amount") << "T" << "K" << "4711" << "1200" << "0" << "betrag";
    // Every field is wrong here, and the focus must go to text, the first of them.
    QTest::newRow("first of several") << "" << "" << "" << "" << "0" << "text";
}

void TstJournal::pflichtfelder()
{
    QFETCH(QString, text);
    QFETCH(QString, kost);
    QFETCH(QString, konto);
    QFETCH(QString, gegenkonto);
    QFETCH(QString, betrag);
    QFETCH(QString, fokus);

    Journal j;
    Form f(&j);
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    f.oeffne("0");
    // Set directly: a search text in an account field would open its lookup
    // when the field is left.
    f.text->setText(text);
    f.kost->setText(kost);
    f.konto->setText(konto);
    f.gegenkonto->setText(gegenkonto);
    f.betrag->setValue(betrag.toDouble());
    f.knopf("&Speichern")->click();

    QCOMPARE(db->count("SELECT * FROM journdat"), 0);
    QCOMPARE(db->count("SELECT * FROM kgkto"), 0);
    QVERIFY(!f.wahlModus());
    // The column fokus holds object names, the same ones by which Form finds the fields.
    QCOMPARE(QApplication::focusWidget()->objectName(), fokus);
}

// No number left for the date: the user is told, and keeps the form.
void TstJournal::nummernFehler()
{
    // 9999 is the highest number the number field takes, so the next booking of this day would
    // need 10000.
    db->exec("INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-03-14',9999,'Letzte')");
    Journal j;
    Form f(&j);
    f.datum->setDate(tag);
    f.oeffne("0");
    f.fuelle("Zu viel", "KST", "4711", "1200", "10");

    ModalAnswerer answerer;
    answerer.messageBox("Journal", "Fehler beim Generieren der Nummer");
    f.klick("&Speichern");
    VERIFY_ANSWERED(answerer);

    QCOMPARE(db->count("SELECT * FROM journdat"), 1);
    QCOMPARE(db->count("SELECT * FROM kgkto"), 0);
    QCOMPARE(db->count("SELECT * FROM spende"), 0);
    QVERIFY(!f.wahlModus());
    QCOMPARE(f.text->text(), QString("Zu viel"));
    QCOMPARE(f.betrag->value(), 10.0);
}

void TstJournal::loeschen_data()
{
    QTest::addColumn<int>("antwort");
    // buchungen is the number of bookings left over. Each has two lines and one record, so the
    // checks expect 1, 2 and 1 rows after Ok, and 2, 4 and 2 after Cancel.
    QTest::addColumn<int>("buchungen");
    QTest::newRow("Ok") << int(QMessageBox::Ok) << 1;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << 2;
}

void TstJournal::loeschen()
{
    QFETCH(int, antwort);
    QFETCH(int, buchungen);
    buche(tag, "Bleibt", 100);
    buche(tag, "Weg", 200);
    // Both bookings get a record, so that a delete reaching the record of the wrong one, or of
    // both, would be seen.
    db->exec("INSERT INTO spende (jdatum,jlfd,mid,art) VALUES ('2026-03-14',2,1,'G'),('2026-03-14',1,1,'G')");

    Journal j;
    Form f(&j);
    f.datum->setDate(tag);
    f.oeffne("2");
    ModalAnswerer answerer;
    answerer.deleteQuestion(QMessageBox::StandardButton(antwort));
    f.klick("&Löschen");
    VERIFY_ANSWERED(answerer);

    QCOMPARE(db->count("SELECT * FROM journdat"), buchungen);
    QCOMPARE(db->count("SELECT * FROM kgkto"), 2 * buchungen);
    QCOMPARE(db->count("SELECT * FROM spende"), buchungen);
    QCOMPARE(db->count("SELECT * FROM journdat WHERE lfd=1"), 1);
    QCOMPARE(f.liste->model()->rowCount(), buchungen);
    if (antwort == QMessageBox::Ok) {
        QVERIFY(f.wahlModus());
        QCOMPARE(db->count("SELECT * FROM spende WHERE jlfd=2"), 0);
    } else {
        QVERIFY(!f.wahlModus());
        QCOMPARE(f.text->text(), QString("Weg"));
    }
}

void TstJournal::loeschenNeueBuchung()
{
    Journal j;
    Form f(&j);
    // A new booking is not in the database yet, so deleting it only empties the form: there is
    // nothing to ask about and nothing to remove.
    f.oeffne("0");
    Form::tippe(f.text, "Nie gespeichert");
    ModalAnswerer answerer;  // expects no box at all
    f.klick("&Löschen");
    VERIFY_ANSWERED(answerer);
    QVERIFY(f.wahlModus());
    QCOMPARE(f.text->text(), QString());
}

void TstJournal::loeschenFehler_data()
{
    QTest::addColumn<QString>("falle");  // as TestDb::fail() takes it
    // A line that cannot be removed.
    QTest::newRow("DELETE") << "BEFORE DELETE ON kgkto WHEN OLD.lfd=1";
    // A deferred rule the delete breaks: the deletes pass, the COMMIT fails
    // and would leave the transaction open.
    QTest::newRow("COMMIT") << "REGEL BEFORE DELETE ON kgkto WHEN OLD.lfd=1";
    // Another program begins to read: the deletes pass, the COMMIT fails.
    QTest::newRow("reader") << "LESER BEFORE DELETE ON kgkto WHEN OLD.lfd=1";
    QTest::newRow("database that may not be written") << TestDb::nurLesbar();
}

// A delete that fails removes nothing, says so, keeps the booking open, and
// leaves no transaction behind: the next booking is stored for good.
void TstJournal::loeschenFehler()
{
    QFETCH(QString, falle);
    buche(tag, "Bleibt", 100);
    db->exec("INSERT INTO spende (jdatum,jlfd,mid,art) VALUES ('2026-03-14',1,1,'G')");
    // Comes after the rows are in place, because one of the faults forbids writing altogether.
    db->fail(falle);

    Journal j;
    Form f(&j);
    f.datum->setDate(tag);
    f.oeffne("1");
    ModalAnswerer answerer;
    // The answers are queued in the order in which the windows appear: first the question, then
    // the failure with the reason that belongs to this fault.
    answerer.deleteQuestion(QMessageBox::Ok);
    answerer.messageBox("Journal", "Fehler beim Löschen\n" + TestDb::grund(falle));
    f.klick("&Löschen");
    VERIFY_ANSWERED(answerer);
    db->allowAgain();

    QVERIFY(!f.wahlModus());
    QCOMPARE(f.text->text(), QString("Bleibt"));
    QCOMPARE(f.nummer->text(), QString("1"));

    f.klick("&Abbruch");
    f.oeffne("0");
    f.fuelle("Danach", "KST", "4711", "1200", "1");
    f.klick("&Speichern");
    // This count would be right even inside a transaction left open, since a connection sees its
    // own uncommitted rows. Only the reading after reopen() shows what was committed: two heads
    // with two lines each, and the one record.
    QCOMPARE(db->count("SELECT * FROM journdat"), 2);

    db->reopen();
    QCOMPARE(db->rows("SELECT lfd,butext FROM journdat ORDER BY lfd"), QString("1|Bleibt\n2|Danach"));
    QCOMPARE(db->count("SELECT * FROM kgkto"), 4);
    QCOMPARE(db->count("SELECT * FROM spende"), 1);
}

void TstJournal::liste()
{
    // Twelve bookings for a list of ten, newest first: rows 0 to 7 are the numbers 8 to 1 of 14
    // March, rows 8 and 9 the numbers 4 and 3 of the day before. Numbers 2 and 1 of that day drop
    // out.
    for (int i = 0; i < 4; ++i)
        buche(tag.addDays(-1), QString("Vortag %1").arg(i + 1), 100 * (i + 1));
    for (int i = 0; i < 8; ++i)
        buche(tag, QString("Tag %1").arg(i + 1), 1000 + i, "4711", "1000");
    // Only the later day reaches number 8, so this changes a single booking. The doubled quote is
    // SQL for one quote, and the list must show it as K'S. Its amount is 1000 + 7 cents, shown as
    // 10.07.
    db->exec("UPDATE journdat SET kost='K''S' WHERE lfd=8");

    Journal j;
    Form f(&j);
    QAbstractItemModel* m = f.liste->model();
    QCOMPARE(m->rowCount(), 10);
    QCOMPARE(m->columnCount(), 7);
    QStringList kopf;
    for (int c = 0; c < 7; ++c)
        kopf << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(kopf, QStringList({"Datum", "Nr", "Kostenst.", "Text", "Konto", "GKonto", "Betrag"}));
    QStringList zeile;
    for (int c = 0; c < 7; ++c)
        zeile << f.zelle(0, c);
    QCOMPARE(zeile, QStringList({"14.03.2026", "8", "K'S", "Tag 8", "4711", "1000", "10.07"}));
    QCOMPARE(f.zelle(7, 1), QString("1"));
    QCOMPARE(f.zelle(8, 0), QString("13.03.2026"));
    QCOMPARE(f.zelle(8, 1), QString("4"));
    QCOMPARE(f.zelle(9, 3), QString("Vortag 3"));
    QCOMPARE(m->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(m->index(0, 6).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QVERIFY(!(m->flags(m->index(0, 3)) & Qt::ItemIsEditable));
    QCOMPARE(f.liste->columnWidth(3), 410);
}

// A list that cannot be read (another program holds the file) is told and
// stays empty, not half filled; the next save reads it whole.
void TstJournal::listeNichtLesbar()
{
    buche(tag.addDays(-1), "Vortag", 100);
    buche(tag, "Heute", 200);
    // Held by a pointer, so that the lock can be released in the middle of the test and not only
    // at its end.
    auto sperre = std::make_unique<DbSperre>(*db);
    QVERIFY(sperre->isValid());
    ModalAnswerer answerer;
    answerer.messageBox("Journal", "Fehler beim Lesen");
    // The constructor already reads the list, so the message box opens and is answered within this
    // line.
    Journal j;
    VERIFY_ANSWERED(answerer);
    // Confirms that the reading really ran into the lock, so that the message has the cause this
    // test is about.
    QVERIFY(sperre->waits() >= 1);
    sperre.reset();

    Form f(&j);
    QCOMPARE(f.liste->model()->rowCount(), 0);
    QCOMPARE(f.liste->model()->columnCount(), 7);
    f.datum->setDate(tag);
    f.oeffne("0");
    f.fuelle("Danach", "KST", "4711", "1200", "3");
    f.klick("&Speichern");
    QCOMPARE(f.liste->model()->rowCount(), 3);
    QCOMPARE(f.zelle(0, 3), QString("Danach"));
    QCOMPARE(f.zelle(0, 6), QString("3.00"));
    QCOMPARE(f.zelle(2, 3), QString("Vortag"));
}

void TstJournal::listeWaehlen()
{
    buche(tag.addDays(-1), "Vortag", 100);
    buche(tag, "Heute", 200);

    Journal j;
    Form f(&j);
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    // Both bookings have number 1, each on its own day, so the click must take over the date as
    // well as the number.
    const QRect zelle = f.liste->visualRect(f.liste->model()->index(1, 3));
    QTest::mouseClick(f.liste->viewport(), Qt::LeftButton, {}, zelle.center());
    QVERIFY(!f.wahlModus());
    QCOMPARE(f.datum->date(), tag.addDays(-1));
    QCOMPARE(f.nummer->text(), QString("1"));
    QCOMPARE(f.text->text(), QString("Vortag"));

    // In edit mode a click in the list does nothing.
    const QRect andere = f.liste->visualRect(f.liste->model()->index(0, 3));
    QTest::mouseClick(f.liste->viewport(), Qt::LeftButton, {}, andere.center());
    QCOMPARE(f.text->text(), QString("Vortag"));
    QCOMPARE(f.datum->date(), tag.addDays(-1));
}

void TstJournal::ohneKontozeile()
{
    buche(tag, "Halb", 500);
    // Removes the account line. List and form take account and amount from it, so both stay empty,
    // with 0.0 in the spin box, while the counter-account still comes from the line that is left.
    db->exec("DELETE FROM kgkto WHERE kg=1");
    Journal j;
    Form f(&j);
    QCOMPARE(f.zelle(0, 3), QString("Halb"));
    QCOMPARE(f.zelle(0, 4), QString());
    QCOMPARE(f.zelle(0, 5), QString("1200"));
    QCOMPARE(f.zelle(0, 6), QString());
    f.datum->setDate(tag);
    f.oeffne("1");
    QVERIFY(!f.wahlModus());
    QCOMPARE(f.konto->text(), QString());
    QCOMPARE(f.betrag->value(), 0.0);
    QCOMPARE(f.gegenkonto->text(), QString("1200"));
}

void TstJournal::escapeUndSchliessen()
{
    buche(tag, "Eine", 100);
    Journal j;
    Form f(&j);
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    f.datum->setDate(tag);
    f.oeffne("1");
    // In edit mode Escape and close() only give up the booking and lead back to selection mode.
    // The dialog itself goes away only from there, which is why it takes another Escape at the
    // end.
    QTest::keyClick(&j, Qt::Key_Escape);
    QVERIFY(j.isVisible());
    QVERIFY(f.wahlModus());

    f.oeffne("1");
    j.close();
    QVERIFY(j.isVisible());
    QVERIFY(f.wahlModus());

    QTest::keyClick(&j, Qt::Key_Escape);
    QVERIFY(!j.isVisible());
    QCOMPARE(j.result(), 0);
    QCOMPARE(db->count("SELECT * FROM journdat"), 1);
}

// A dialog destroyed while it is shown with a typed, unread number (its
// event loop ended by the application) goes without reading the booking.
void TstJournal::zerstoerenMitGetippterNummer()
{
    buche(tag, "Eine", 100);
    // On the heap, so that the dialog can be destroyed while its number field still has the focus.
    // After the delete the pointers in f are dangling, and only db is used.
    auto* j = new Journal;
    Form f(j);
    j->show();
    QVERIFY(QTest::qWaitForWindowActive(j));
    f.datum->setDate(tag);
    f.nummer->setFocus();
    QTest::keyClicks(f.nummer, "1");
    delete j;
    QCOMPARE(db->count("SELECT * FROM journdat"), 1);
}

void TstJournal::einzelBuchung_data()
{
    QTest::addColumn<QString>("aktion");
    // ergebnis is what exec() returns: 1 after a save or a delete, 0 after leaving without either.
    // buchungen counts the heads left with number 1.
    QTest::addColumn<int>("ergebnis");
    QTest::addColumn<int>("buchungen");
    QTest::addColumn<QString>("text");

    QTest::newRow("save") << "&Speichern" << 1 << 1 << "Geändert";
    QTest::newRow("delete") << "&Löschen" << 1 << 0 << "";
    QTest::newRow("cancel") << "&Abbruch" << 0 << 1 << "Konto";
    QTest::newRow("Escape") << "Escape" << 0 << 1 << "Konto";
    QTest::newRow("close") << "close" << 0 << 1 << "Konto";
}

// The account sheet opens the journal on one booking.
void TstJournal::einzelBuchung()
{
    QFETCH(QString, aktion);
    QFETCH(int, ergebnis);
    QFETCH(int, buchungen);
    QFETCH(QString, text);
    buche(tag, "Konto", 100);
    buche(tag, "Andere", 100);

    Journal j;
    ModalAnswerer answerer;
    // Runs inside exec() below, which blocks the test until the dialog closes. Opened on one
    // booking, the dialog ends with a single action even from edit mode, whereas in
    // escapeUndSchliessen() the first Escape only leads back to selection mode.
    answerer.dialog<Journal>([aktion](Journal* d) {
        Form f(d);
        QVERIFY(!f.wahlModus());
        QCOMPARE(f.text->text(), QString("Konto"));
        if (aktion == "&Speichern")
            Form::tippe(f.text, "Geändert");
        if (aktion == "Escape")
            QTest::keyClick(d, Qt::Key_Escape);
        else if (aktion == "close")
            d->close();
        else
            f.klick(aktion);
    });
    // Queued behind the dialog, because the question opens from within it.
    if (aktion == "&Löschen")
        answerer.deleteQuestion(QMessageBox::Ok);
    QCOMPARE(j.exec(tag, 1), ergebnis);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->count("SELECT * FROM journdat WHERE lfd=1"), buchungen);
    // After the delete there is no row left to read a text from.
    if (buchungen)
        QCOMPARE(db->value("SELECT butext FROM journdat WHERE lfd=1").toString(), text);
    QCOMPARE(db->count("SELECT * FROM journdat WHERE lfd=2"), 1);
}

void TstJournal::einzelBuchungUnbekannt()
{
    Journal j;
    ModalAnswerer answerer;
    answerer.dialog<Journal>([](Journal* d) {
        Form f(d);
        QVERIFY(f.wahlModus());
        // A number that is not found still opens the dialog, in selection mode with date and
        // number filled in, and one Escape then ends it with 0.
        QCOMPARE(f.nummer->text(), QString("5"));
        QCOMPARE(f.datum->date(), tag);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QCOMPARE(j.exec(tag, 5), 0);
    VERIFY_ANSWERED(answerer);
}

// A membership fee booked in the journal carries its record and moves the
// member's paid-until date; the record is read back with the booking.
void TstJournal::mitgliedsbeitrag()
{
    // The address belongs to the member through its key, the member number 42 padded to eight
    // digits. The fee is paid until the end of 2025 here, so the booking can move that date on.
    db->exec("INSERT INTO mitglied (mid,gliederung,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus,statusdatum) "
             "VALUES (42,'OV','V',3600,'2010-01-01','2200-01-01','2025-12-31','R','2025-11-01');\n"
             "INSERT INTO adresse (art,key,suchname,name1,name2,plz,ort) "
             "VALUES ('M','00000042','MUSTERERIKA','Muster','Erika','04910','Lindenau')");

    Journal j;
    Form f(&j);
    f.datum->setDate(tag);
    f.oeffne("0");
    f.fuelle("Beitrag 2026", "BEITRAG", "1200", "2000", "36");

    ModalAnswerer answerer;
    answerer.dialog<Spende>([](Spende* s) {
        QCOMPARE(s->windowTitle(), QString("Spenden"));
        QLineEdit* mitglied = findeWidget<QLineEdit>(s, "mitglied");
        QTest::keyClicks(mitglied, "42");
        QTest::keyClick(mitglied, Qt::Key_Return);
        // Index 4 is the kind that is stored as "M" below. With it chosen, the dialog proposes a
        // paid-until date one year after the stored 2025-12-31.
        findeWidget<QComboBox>(s, "art")->setCurrentIndex(4);
        QCOMPARE(findeWidget<QDateEdit>(s, "bezahltNeu")->date(), QDate(2026, 12, 31));
        QTest::mouseClick(findeWidget<QPushButton>(s, "speichern"), Qt::LeftButton);
    });
    // Saving in this dialog only attaches the record to the open booking. It is written together
    // with the booking, whose date and number then stand in jdatum and jlfd.
    f.klick("S&penden");
    VERIFY_ANSWERED(answerer);
    QVERIFY(f.spendeName->text().contains("Muster"));
    f.klick("&Speichern");

    QCOMPARE(db->rows("SELECT jdatum,jlfd,mid,art,sortname FROM spende"),
             QString("2026-03-14|1|42|M|Muster, Erika, 00000042"));
    // The blank behind the bar is part of the expected value: the status changes from R to a
    // single blank.
    QCOMPARE(db->rows("SELECT bezahlt,zahlstatus FROM mitglied WHERE mid=42"), QString("2026-12-31| "));
    QVERIFY(f.wahlModus());
    QCOMPARE(f.spendeName->text(), QString());

    // Opening the booking again shows its record.
    f.oeffne("1");
    QVERIFY(f.spendeName->text().contains("Muster"));
    f.klick("&Abbruch");
    QCOMPARE(f.spendeName->text(), QString());
}

// A cancelled record dialog leaves the booking without a record.
void TstJournal::spendeAbbrechen()
{
    db->exec("INSERT INTO adresse (art,key,suchname,name1,name2,plz,ort) "
             "VALUES ('M','00000042','MUSTERERIKA','Muster','Erika','04910','Lindenau')");
    Journal j;
    Form f(&j);
    f.oeffne("0");
    f.fuelle("Spende", "SPENDE", "1200", "2200", "50");
    ModalAnswerer answerer;
    answerer.dialog<Spende>([](Spende* s) {
        // A member is typed before the cancel, so that the dialog has an entry to discard.
        QTest::keyClicks(findeWidget<QLineEdit>(s, "mitglied"), "42");
        QTest::mouseClick(findeWidget<QPushButton>(s, "abbruch"), Qt::LeftButton);
    });
    f.klick("S&penden");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(f.spendeName->text(), QString());
    f.klick("&Speichern");
    QCOMPARE(db->count("SELECT * FROM journdat"), 1);
    QCOMPARE(db->count("SELECT * FROM spende"), 0);
}

// A booking and its record are stored as one. When either cannot be
// stored, whether the statement alone is undone, SQLite ends the whole
// transaction, the disk is full or another program's reader keeps the
// COMMIT from the file, the failure is reported, nothing of either is
// stored, and the form stays as it was: saving again stores the booking
// once, with its record.
void TstJournal::spendeFehler_data()
{
    // An empty fehler stands for the row in which no fault is set up and a second connection holds
    // the write lock instead.
    QTest::addColumn<QString>("fehler");
    // The text depends on how far the save got: a fault while the booking itself is written speaks
    // of the number; a fault in the record, or a COMMIT held up by a reader, speaks of the Spende.
    QTest::addColumn<QString>("meldung");
    for (const QString& f : TestDb::insertFaults("BEFORE INSERT ON spende"))
        QTest::newRow(qPrintable(f)) << f << "Fehler beim Speichern der Spende\n" + TestDb::grund(f);
    // A reader of another program lets the booking and its record be
    // written, and keeps their COMMIT from the file.
    for (const QString& f : TestDb::insertFaults("BEFORE INSERT ON kgkto WHEN NEW.kg=2"))
        QTest::newRow(qPrintable(f)) << f
                                     << QString(f.startsWith("LESER ") ? "Fehler beim Speichern der Spende"
                                                                       : "Fehler beim Generieren der Nummer")
                                            + "\n" + TestDb::grund(f);
    // Another program holds the write lock past the usual wait.
    QTest::newRow("lock held") << QString() << "Fehler beim Generieren der Nummer\n" + TestDb::grund(QString());
    // A copy from a read-only stick.
    QTest::newRow("database that may not be written")
        << TestDb::nurLesbar() << "Fehler beim Generieren der Nummer\n" + TestDb::grund(TestDb::nurLesbar());
}

void TstJournal::spendeFehler()
{
    QFETCH(QString, fehler);
    QFETCH(QString, meldung);
    // The content before the save, against which the database is compared after the failure.
    const QString vorher = db->snapshot();
    Journal j;
    Form f(&j);
    f.datum->setDate(tag);
    f.oeffne("0");
    f.fuelle("Spende", "SPENDE", "1200", "2200", "50");
    ModalAnswerer answerer;
    answerer.dialog<Spende>([](Spende* s) {
        QTest::keyClicks(findeWidget<QLineEdit>(s, "mitglied"), "42");
        QTest::mouseClick(findeWidget<QPushButton>(s, "speichern"), Qt::LeftButton);
    });
    f.klick("S&penden");
    VERIFY_ANSWERED(answerer);
    // Lock or fault comes only now, after the record dialog is done, so that it meets the save and
    // nothing before it.
    std::unique_ptr<DbSperre> sperre;
    if (fehler.isEmpty())
        sperre = std::make_unique<DbSperre>(*db, "IMMEDIATE");
    else
        db->fail(fehler);
    bool gelesen = false;
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        // While the failure is told, no lock of the save keeps other
        // programs from reading the file.
        DbSperre leser(*db, "SHARED");
        gelesen = leser.isValid();
        leser.release();
        // The box is closed before its text is compared: a failed QCOMPARE leaves this function at
        // once and would skip the click. The result of the read lock is carried out in gelesen and
        // checked by the test itself.
        box->button(QMessageBox::Ok)->click();
        QCOMPARE(box->windowTitle() + ": " + box->text(), "Journal: " + meldung);
    });
    f.klick("&Speichern");
    VERIFY_ANSWERED(answerer);
    QVERIFY(gelesen);
    if (sperre)
        QVERIFY(sperre->waits() >= 1);
    // Lock and fault are both lifted here, so that the second save below meets a database that can
    // be written.
    sperre.reset();
    db->allowAgain();
    QCOMPARE(db->snapshot(), vorher);
    QVERIFY(!f.wahlModus());
    QCOMPARE(f.nummer->text(), QString("0"));
    QCOMPARE(f.text->text(), QString("Spende"));

    // The form has kept its fields and the attached record, so one more click is enough. The
    // booking gets number 1, which shows that the failed attempt used up no number.
    f.klick("&Speichern");
    QVERIFY(f.wahlModus());
    QCOMPARE(db->rows("SELECT lfd,butext FROM journdat"), QString("1|Spende"));
    QCOMPARE(db->rows("SELECT jlfd,mid FROM spende"), QString("1|42"));
    QCOMPARE(db->count("SELECT * FROM kgkto"), 2);
}

// "&Journal" of the main window on the demo association.
void TstJournal::ausDemHauptfenster()
{
    QString fehler;
    // The demo data is loaded into the database file by its path, so the test's own connection is
    // opened again before anything is read through it.
    QVERIFY2(loadSqlFile(db->path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    db->reopen();
    UtilInit(true);
    flag_db = 1;
    const int vorher = db->count("SELECT * FROM journdat");

    VemoMain w;
    QAction* eintrag = menuEintrag(&w, "&Buchungen", "&Journal");
    QVERIFY(eintrag);

    ModalAnswerer answerer;
    answerer.dialog<Journal>([](Journal* d) {
        Form f(d);
        QCOMPARE(f.liste->model()->rowCount(), 10);
        QCOMPARE(f.zelle(0, 0), QString("30.11.2026"));
        // Later than the newest demo booking of 30 November, so that the new booking must appear
        // in row 0 of the list.
        f.datum->setDate(QDate(2026, 12, 31));
        f.oeffne("0");
        f.fuelle("Porto Dezember", "VERWALTUNG", "3300", "1000", "12,40");
        QCOMPARE(f.kontoText->text(), QString("Porto und Telefon"));
        f.klick("&Speichern");
        QCOMPARE(f.zelle(0, 3), QString("Porto Dezember"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    eintrag->trigger();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->count("SELECT * FROM journdat"), vorher + 1);
    // The two lines of a booking cancel each other out, so the total over all lines stays 0 only
    // if the new booking was stored with both.
    QCOMPARE(db->value("SELECT sum(cent) FROM kgkto").toLongLong(), 0LL);
}

// The class is declared in a .cpp file, so the code that moc generates for its Q_OBJECT has to be
// included after it, as the next line does.
VEMO_TEST_MAIN(TstJournal)
#include "tst_journal.moc"

/*
 * Drives the bank and cash dialog through its widgets and checks what a click on save leaves in
 * journdat, kgkto and spende. Form finds the widgets by object name, fills them and reads them
 * back, while buchungen() turns the stored bookings of one fixed day into text that a test
 * compares as a whole. Each test gets a new database from init(). Where a click opens a modal
 * dialog or message box, the ModalAnswerer must know its answer beforehand, because the click
 * returns only after the box is closed. Tests on the demo association load its data and call
 * UtilInit before they build a window.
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

#include <memory>

#include "app/vemomain.h"
#include "bookkeeping/spende.h"
#include "bookkeeping/zahlungen.h"
#include "core/util.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// The bank and cash dialog as the user sees it.
struct Form {
    // Looks up the widgets once, by object name. The pointers belong to the dialog, so a Form must
    // not be used after its dialog is gone. Renaming a widget in the dialog breaks the lookup here
    // and the expected names in tabFolgtDerMaske().
    explicit Form(Zahlungen* z)
        : dlg(z)
        , konto(findeWidget<QLineEdit>(z, "konto"))
        , datum(findeWidget<QDateEdit>(z, "datum"))
        , betrag(findeWidget<QDoubleSpinBox>(z, "betrag"))
        , spenderName(findeWidget<QLabel>(z, "spenderName"))
        , text(findeWidget<QLineEdit>(z, "text"))
        , kost(findeWidget<QLineEdit>(z, "kost"))
        , beschluss(findeWidget<QLineEdit>(z, "beschluss"))
        , beleg(findeWidget<QLineEdit>(z, "beleg"))
        , gegenkonto(findeWidget<QLineEdit>(z, "gegenkonto"))
    {
        for (int i = 0; i < 6; ++i) {
            // The six booking rows count from 0, so their widgets run from zeile0Betrag to
            // zeile5Konto.
            zeileBetrag[i] = findeWidget<QDoubleSpinBox>(z, QString("zeile%1Betrag").arg(i));
            zeileKost[i] = findeWidget<QLineEdit>(z, QString("zeile%1Kost").arg(i));
            zeileKonto[i] = findeWidget<QLineEdit>(z, QString("zeile%1Konto").arg(i));
        }
    }

    // The caption is given with its ampersand, as in "S&penden".
    void klick(const QString& caption) const { klicke(dlg, caption); }
    // The main booking, set as typed.
    void fuelle(const QString& kto, double betr, const QString& t, const QString& k, const QString& gkto) const
    {
        // Date, receipt number and resolution stay as they are; a test that needs them sets them
        // itself, before or after this call.
        konto->setText(kto);
        betrag->setValue(betr);
        text->setText(t);
        kost->setText(k);
        gegenkonto->setText(gkto);
    }
    // Fills one booking row. The index runs from 0 to 5 and is not checked.
    void zeile(int i, double betr, const QString& k, const QString& kto) const
    {
        zeileBetrag[i]->setValue(betr);
        zeileKost[i]->setText(k);
        zeileKonto[i]->setText(kto);
    }
    // Gives one line for each of the six rows, so an untouched form reads "0.00||" six times. The
    // amount comes from value(), hence with a decimal point and without the EUR suffix.
    QString zeilen() const
    {
        QStringList z;
        // The amount goes in by its own arg() call, cost centre and account together in a second
        // one, so a percent sign in a cost centre is not mistaken for the place of the account.
        for (int i = 0; i < 6; ++i)
            z << QString("%1|%2|%3").arg(zeileBetrag[i]->value(), 0, 'f', 2).arg(zeileKost[i]->text(),
                                                                              zeileKonto[i]->text());
        return z.join('\n');
    }

    // Not owned, like the widgets below.
    Zahlungen* dlg;
    QLineEdit* konto;
    QDateEdit* datum;
    QDoubleSpinBox* betrag;
    QLabel* spenderName;
    QLineEdit* text;
    QLineEdit* kost;
    QLineEdit* beschluss;
    QLineEdit* beleg;
    QLineEdit* gegenkonto;
    // Same index as in the object names: element 2 of each array belongs to the row zeile2.
    QDoubleSpinBox* zeileBetrag[6];
    QLineEdit* zeileKost[6];
    QLineEdit* zeileKonto[6];
};

// A fixed day keeps the expected rows independent of the day the test runs. Both constants must
// name the same day, since one is entered in the form and the other is sought in the tables.
const QDate tag(2026, 12, 20);
const QString datumS = "2026-12-20";

// Bookings of the day: number, cost centre, text, account line, counter line.
QString buchungen(TestDb& db)
{
    // Side kg=1 and side kg=2 of a booking are joined into one row, amounts in cents. A booking
    // that lacks either side drops out of the result, which is why tests that expect no booking
    // count journdat directly.
    return db.rows("SELECT j.lfd,j.kost,j.beleg,j.butext,j.beschluss,a.konto,a.cent,b.konto,b.cent "
                   "FROM journdat j JOIN kgkto a ON a.datum=j.datum AND a.lfd=j.lfd AND a.kg=1 "
                   "JOIN kgkto b ON b.datum=j.datum AND b.lfd=j.lfd AND b.kg=2 "
                   "WHERE j.datum='" + datumS + "' ORDER BY j.lfd");
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each row of
// its _data function, so no test finds bookings of another.
class TstZahlungen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aufbau();
    void kasse_data();
    void kasse();
    void spendeMitAufteilung_data();
    void spendeMitAufteilung();
    void spendeAbbrechen();
    void pruefungen_data();
    void pruefungen();
    void zeilen();
    void zeileStopptNachGeliehenerKostenstelle();
    void hauptbuchungFehler();
    void zeilenFehler();
    void spendeFehler_data();
    void spendeFehler();
    void ausDemHauptfenster();
    void tabFolgtDerMaske();

private:
    std::unique_ptr<TestDb> db;
};

void TstZahlungen::init()
{
    db = std::make_unique<TestDb>();
    QVERIFY(db->isValid());
}

void TstZahlungen::cleanup()
{
    // Runs after a failed check as well, since QVERIFY and QCOMPARE leave only the test function.
    // The windows are locals of the tests and thus gone before the database is.
    db.reset();
}

void TstZahlungen::aufbau()
{
    Zahlungen z;
    Form f(&z);
    QCOMPARE(z.windowTitle(), QString("Bank/Kasse"));
    QCOMPARE(f.datum->date(), QDate::currentDate());
    QCOMPARE(f.datum->displayFormat(), QString("dd.MM.yyyy"));
    // Goes over the amounts by type and not by name, so a booking row with another range, suffix
    // or size is noticed too.
    for (QDoubleSpinBox* b : z.findChildren<QDoubleSpinBox*>()) {
        QCOMPARE(b->suffix(), QString(" EUR"));
        QCOMPARE(b->maximum(), 99999999.99);
        QCOMPARE(b->minimum(), -99999999.99);
        QCOMPARE(b->size(), QSize(150, 25));
    }
    // One main amount and six rows. Without this count the loop above would also pass on a dialog
    // with no amount field.
    QCOMPARE(z.findChildren<QDoubleSpinBox*>().size(), 7);
    // Qt makes push buttons in a dialog auto-default unless told otherwise, and Return in an entry
    // field could then press one of them and book too early.
    for (QPushButton* b : z.findChildren<QPushButton*>())
        QVERIFY2(!b->autoDefault(), qPrintable(b->text()));
    QCOMPARE(f.text->size(), QSize(850, 25));
}

void TstZahlungen::kasse_data()
{
    QTest::addColumn<QString>("konto");
    QTest::addColumn<bool>("kasse");
    QTest::newRow("1000") << "1000" << true;
    QTest::newRow("1050") << "1050" << true;
    QTest::newRow("1099") << "1099" << true;
    // The cash range is 1000 to 1099 with exactly four digits. 10990 and 1099A begin like a cash
    // account, so comparing the beginning of the text is not enough.
    QTest::newRow("0999") << "0999" << false;
    QTest::newRow("10990") << "10990" << false;
    QTest::newRow("1099A") << "1099A" << false;
    QTest::newRow("1100") << "1100" << false;
    QTest::newRow("empty") << "" << false;
}

void TstZahlungen::kasse()
{
    QFETCH(QString, konto);
    QFETCH(bool, kasse);
    QCOMPARE(Zahlungen::istKasse(konto), kasse);
}

void TstZahlungen::spendeMitAufteilung_data()
{
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QString>("gegenkonto");
    QTest::addColumn<QString>("kost");

    // The account decides where the donation goes: a cash account takes the counter-account and
    // cost centre set for cash, others take those for the bank. 10990 lies just outside the cash
    // range and must behave like 1200.
    QTest::newRow("bank") << "1200" << "2200" << "SPENDE";
    QTest::newRow("cash") << "1000" << "2201" << "BAR";
    QTest::newRow("last cash account") << "1099" << "2201" << "BAR";
    QTest::newRow("beyond cash") << "10990" << "2200" << "SPENDE";
}

// A donation of a member of a local unit, split over the levels of its
// chain with a bank fee, from the record dialog to the booked rows.
void TstZahlungen::spendeMitAufteilung()
{
    QFETCH(QString, konto);
    QFETCH(QString, gegenkonto);
    QFETCH(QString, kost);
    QString fehler;
    QVERIFY2(loadSqlFile(db->path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    db->reopen();
    UtilInit(true);
    // Gives kind G its own cash account and cost centre, so that the two ways can be told apart.
    // It must run before the donation dialog works out the split.
    db->exec("UPDATE spendenparam SET kontokasse='2201', kostkasse='BAR %Jahr%' WHERE art='G'");
    // %Jahr% in the cost centre becomes the year of the current date, not that of the booking
    // date.
    const QString jahr = QString::number(QDate::currentDate().year());
    const QString buText = "MID 2 Bäcker, Jürgen Spende OV LINDENAU-MITTE";

    Zahlungen z;
    Form f(&z);
    f.konto->setText(konto);
    f.datum->setDate(tag);
    f.betrag->setValue(100);
    f.beleg->setText("kb-7");
    f.beschluss->setText("vs 1");

    ModalAnswerer answerer;
    // Registered before the click, which runs the donation dialog to its end.
    answerer.dialog<Spende>([](Spende* s) {
        QLineEdit* mitglied = findeWidget<QLineEdit>(s, "mitglied");
        QTest::keyClicks(mitglied, "2");
        QTest::keyClick(mitglied, Qt::Key_Return);
        // Entry 1 of the list is kind G, as the stored record shows further down.
        findeWidget<QComboBox>(s, "art")->setCurrentIndex(1);
        findeWidget<QDoubleSpinBox>(s, "bankGeb")->setValue(1.5);
        QTest::mouseClick(findeWidget<QPushButton>(s, "speichern"), Qt::LeftButton);
    });
    f.klick("S&penden");
    VERIFY_ANSWERED(answerer);

    // Own county share 50.75 of the gross 101.50 stays on the counter-account;
    // federal, state and local shares and the bank fee become the rows.
    const QString k = kost + " " + jahr;
    QVERIFY(f.spenderName->text().contains("Bäcker"));
    QCOMPARE(f.gegenkonto->text(), gegenkonto);
    QCOMPARE(f.kost->text(), k);
    QCOMPARE(f.text->text(), buText);
    // Gross is 100.00 received plus 1.50 fee, 101.50. Of that 10 % is 10.15 and 20 % is 20.30,
    // twice. The rows add up to 10.15 + 20.30 + 20.30 - 1.50 = 49.25, which leaves 50.75 of the
    // 100.00 on the counter-account.
    QCOMPARE(f.zeilen(), QString("10.15|%1|50100\n20.30|%1|50200\n20.30|%1|50500\n-1.50|%1|3900\n"
                                 "0.00||\n0.00||")
                             .arg(k));
    // The fee appears only as a row; the main amount stays at what reached the account.
    QCOMPARE(f.konto->text(), konto);
    QCOMPARE(f.betrag->value(), 100.0);

    f.klick("&Speichern");

    const QString g = gegenkonto;
    // The main booking puts the amount on the account and its negative on the counter-account.
    // Each row then moves its part from the counter-account to its own account, so the
    // counter-account ends at -10000 + 1015 + 2030 + 2030 - 150 = -5075. Receipt number and
    // resolution go with the main booking alone, in upper case.
    QCOMPARE(buchungen(*db), QString("1|%1|KB-7|%2|VS 1|%3|10000|%4|-10000\n"
                                     "2|%1||%2||%4|1015|50100|-1015\n"
                                     "3|%1||%2||%4|2030|50200|-2030\n"
                                     "4|%1||%2||%4|2030|50500|-2030\n"
                                     "5|%1||%2||%4|-150|3900|150")
                                 .arg(k, buText, konto, g));
    // What stays on the counter-account is the own share of the gross.
    QCOMPARE(db->value("SELECT sum(cent) FROM kgkto WHERE datum='" + datumS + "' AND konto='" + g + "'")
                 .toLongLong(),
             -5075LL);
    // The record carries date and number of the main booking, here number 1. Shares are hundredths
    // of a percent: 1000 is 10 %, and the four shares add up to 10000.
    QCOMPARE(db->rows("SELECT jdatum,jlfd,mid,art,gliederung,prozbuv,prozlv,prozkv,prozov FROM spende "
                      "WHERE jdatum='" + datumS + "'"),
             datumS + "|1|2|G|LINDENAU-MITTE|1000|2000|5000|2000");

    // Ready for the next payment on the same account and date.
    QCOMPARE(f.konto->text(), konto);
    QCOMPARE(f.datum->date(), tag);
    QCOMPARE(f.betrag->value(), 0.0);
    QCOMPARE(f.text->text(), QString());
    QCOMPARE(f.kost->text(), QString());
    QCOMPARE(f.beleg->text(), QString());
    QCOMPARE(f.beschluss->text(), QString());
    QCOMPARE(f.gegenkonto->text(), QString());
    QCOMPARE(f.spenderName->text(), QString());
    QCOMPARE(f.zeilen(), QString("0.00||\n0.00||\n0.00||\n0.00||\n0.00||\n0.00||"));
    // Asks the dialog and not the application, because this dialog is not shown and so has no
    // application-wide focus.
    QCOMPARE(z.focusWidget(), f.datum);

    // The next payment starts with an empty record: it is booked without one.
    f.fuelle(konto, 5, "Kollekte", "SPENDE", "2210");
    f.klick("&Speichern");
    // Five bookings from the donation and one from the collection. The count of donation records
    // stays at one, so the first record was not stored a second time.
    QCOMPARE(db->count("SELECT * FROM journdat WHERE datum='" + datumS + "'"), 6);
    QCOMPARE(db->count("SELECT * FROM spende WHERE jdatum='" + datumS + "'"), 1);
}

// Cancelling the donation dialog must leave the entries alone, both the main booking and the rows,
// since the split would otherwise overwrite them.
void TstZahlungen::spendeAbbrechen()
{
    Zahlungen z;
    Form f(&z);
    f.fuelle("1200", 20, "Text", "KST", "2200");
    f.zeile(0, 5, "OV", "50500");
    ModalAnswerer answerer;
    answerer.rejectDialog<Spende>();
    f.klick("S&penden");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(f.text->text(), QString("Text"));
    QCOMPARE(f.gegenkonto->text(), QString("2200"));
    QCOMPARE(f.zeilen().section('\n', 0, 0), QString("5.00|OV|50500"));
}

void TstZahlungen::pruefungen_data()
{
    QTest::addColumn<QString>("konto");
    QTest::addColumn<double>("betrag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kost");
    QTest::addColumn<QString>("gegenkonto");
    QTest::addColumn<QString>("zeile1Konto");
    QTest::addColumn<QString>("fokus");

    // Each case spoils one entry and keeps the rest valid, so only the check under test can stop
    // the booking. The last column is the object name of the field that must get the focus.
    QTest::newRow("account") << "" << 10.0 << "T" << "K" << "2200" << "50200" << "konto";
    QTest::newRow("search text") << "K?" << 10.0 << "T" << "K" << "2200" << "50200" << "konto";
    QTest::newRow("amount") << "1200" << 0.0 << "T" << "K" << "2200" << "50200" << "betrag";
    // A lone blank counts as no text.
    QTest::newRow("text") << "1200" << 10.0 << " " << "K" << "2200" << "50200" << "text";
    QTest::newRow("cost centre") << "1200" << 10.0 << "T" << "" << "2200" << "50200" << "kost";
    // Not empty, yet no account either: a single digit is refused here just as in the row account
    // below.
    QTest::newRow("counter-account") << "1200" << 10.0 << "T" << "K" << "2" << "50200" << "gegenkonto";
    QTest::newRow("row account") << "1200" << 10.0 << "T" << "K" << "2200" << "5" << "zeile1Konto";
}

// The first missing entry gets the focus and nothing is booked, not even
// the rows before a faulty row.
void TstZahlungen::pruefungen()
{
    QFETCH(QString, konto);
    QFETCH(double, betrag);
    QFETCH(QString, text);
    QFETCH(QString, kost);
    QFETCH(QString, gegenkonto);
    QFETCH(QString, zeile1Konto);
    QFETCH(QString, fokus);

    Zahlungen z;
    Form f(&z);
    z.show();
    // QApplication::focusWidget() is null while no window of the program is active, so the dialog
    // must be shown and active before the focus can be checked.
    QVERIFY(QTest::qWaitForWindowActive(&z));
    f.fuelle(konto, betrag, text, kost, gegenkonto);
    // Row 0 is valid and comes before the row that may be faulty. Were each row checked only when
    // its turn to be booked came, the main booking and this row would already be stored.
    f.zeile(0, 3, "OV", "50500");
    f.zeile(1, 2, "LV", zeile1Konto);
    f.klick("&Speichern");
    QCOMPARE(db->count("SELECT * FROM journdat"), 0);
    QCOMPARE(QApplication::focusWidget()->objectName(), fokus);
    QCOMPARE(f.text->text(), text);
}

// Rows: one borrows the main cost centre, one without amount is ignored
// whatever it holds, texts of rows are upper-cased; a negative amount is
// booked as entered.
void TstZahlungen::zeilen()
{
    Zahlungen z;
    Form f(&z);
    f.datum->setDate(tag);
    // The text holds a double blank and an apostrophe: the stored form has one blank and a
    // backtick.
    f.fuelle("1200", -20, "Rückzahlung  Müller's", "spende", "2200");
    f.beleg->setText("a'b");
    f.zeile(0, -10, "", "50500");
    // Account X would not pass the check if the row had an amount.
    f.zeile(1, 0, "", "X");
    f.zeile(2, -2.5, "ov mitte", "50510");
    f.klick("&Speichern");

    // Numbers run on without a gap over the ignored row. The borrowed cost centre is upper-cased
    // in the row, SPENDE, while the main booking keeps it as typed. Minus 10.00 puts -1000 on the
    // counter-account 2200 and 1000 on 50500.
    QCOMPARE(buchungen(*db), QString("1|spende|A`B|Rückzahlung Müller`s||1200|-2000|2200|2000\n"
                                     "2|SPENDE||Rückzahlung Müller`s||2200|-1000|50500|1000\n"
                                     "3|OV MITTE||Rückzahlung Müller`s||2200|-250|50510|250"));
    QCOMPARE(db->count("SELECT * FROM spende"), 0);
    QCOMPARE(f.zeilen(), QString("0.00||\n0.00||\n0.00||\n0.00||\n0.00||\n0.00||"));
}

void TstZahlungen::zeileStopptNachGeliehenerKostenstelle()
{
    Zahlungen z;
    Form f(&z);
    f.fuelle("1200", 20, "Text", "Spende", "2200");
    // Row 0 passes the check and borrows the main cost centre; row 3 has an amount but no account
    // and stops the booking. The borrowed text then stays visible in row 0, while row 3 is stopped
    // before it gets one.
    f.zeile(0, 10, "", "50500");
    f.zeile(3, 10, "", "");
    f.klick("&Speichern");
    QCOMPARE(db->count("SELECT * FROM journdat"), 0);
    QCOMPARE(f.zeileKost[0]->text(), QString("Spende"));
    QCOMPARE(f.zeileKost[3]->text(), QString());
}

// No number for the main booking: nothing is booked and the entries stay.
void TstZahlungen::hauptbuchungFehler()
{
    // With 9999 taken, the day has no further number to give.
    db->exec("INSERT INTO journdat (datum,lfd,butext) VALUES ('" + datumS + "',9999,'Letzte')");
    Zahlungen z;
    Form f(&z);
    f.datum->setDate(tag);
    f.fuelle("1200", 20, "Text", "KST", "2200");
    f.zeile(0, 5, "OV", "50500");

    ModalAnswerer answerer;
    answerer.messageBox("Journal", "Fehler beim Generieren der Nummer");
    f.klick("&Speichern");
    VERIFY_ANSWERED(answerer);

    // The one row is the one inserted above.
    QCOMPARE(db->count("SELECT * FROM journdat"), 1);
    QCOMPARE(db->count("SELECT * FROM kgkto"), 0);
    QCOMPARE(f.text->text(), QString("Text"));
    QCOMPARE(f.betrag->value(), 20.0);
    QCOMPARE(f.gegenkonto->text(), QString("2200"));
    QCOMPARE(f.zeilen().section('\n', 0, 0), QString("5.00|OV|50500"));
}

// A row that cannot be booked does not stop the others; the treasurer is
// told which row to book by hand, and the form is cleared so that nothing
// is booked twice.
void TstZahlungen::zeilenFehler()
{
    // The condition sees the cost centre as it is stored, so "fehlt" typed in lower case does
    // match.
    db->failOn("BEFORE INSERT ON journdat WHEN NEW.kost='FEHLT'");
    Zahlungen z;
    Form f(&z);
    f.datum->setDate(tag);
    f.fuelle("1200", 100, "Text", "KST", "2200");
    f.zeile(0, 10, "a", "50100");
    f.zeile(1, 1234.5, "fehlt", "50200");
    f.zeile(2, 2.5, "c", "50500");

    ModalAnswerer answerer;
    // The message must carry all that is needed to book the row by hand: the reason, the amount in
    // German notation, account and cost centre.
    answerer.messageBox("Journal", "Fehler beim Generieren der Nummer\n"
                                       + TestDb::grund("BEFORE INSERT ON journdat WHEN NEW.kost='FEHLT'")
                                       + "\n1.234,50 EUR, Konto 50200, Kostenstelle FEHLT");
    f.klick("&Speichern");
    VERIFY_ANSWERED(answerer);

    // The failed row uses up no number, so the row after it becomes number 3. The main booking
    // keeps its full 100.00.
    QCOMPARE(buchungen(*db), QString("1|KST||Text||1200|10000|2200|-10000\n"
                                     "2|A||Text||2200|1000|50100|-1000\n"
                                     "3|C||Text||2200|250|50500|-250"));
    QCOMPARE(f.zeilen(), QString("0.00||\n0.00||\n0.00||\n0.00||\n0.00||\n0.00||"));
    QCOMPARE(f.text->text(), QString());
}

// The payment and its record are stored as one. When the record cannot be
// stored, whether the statement alone is undone, SQLite ends the whole
// transaction, the disk is full or another program's reader keeps the
// COMMIT from the file, nothing is booked, not the rows either, and the
// form stays: saving again books all of it once.
void TstZahlungen::spendeFehler_data()
{
    QTest::addColumn<QString>("fehler");
    for (const QString& f : TestDb::insertFaults("BEFORE INSERT ON spende"))
        QTest::newRow(qPrintable(f)) << f;
}

void TstZahlungen::spendeFehler()
{
    QFETCH(QString, fehler);
    // Taken before the fault is set and compared after it is lifted, so a difference can only come
    // from what the failed save left behind.
    const QString vorher = db->snapshot();
    db->fail(fehler);
    Zahlungen z;
    Form f(&z);
    f.datum->setDate(tag);
    f.konto->setText("1200");
    f.betrag->setValue(30);
    ModalAnswerer answerer;
    answerer.dialog<Spende>([](Spende* s) {
        QTest::keyClicks(findeWidget<QLineEdit>(s, "mitglied"), "42");
        QTest::mouseClick(findeWidget<QPushButton>(s, "speichern"), Qt::LeftButton);
    });
    f.klick("S&penden");
    VERIFY_ANSWERED(answerer);
    // Replaces what the donation dialog entered by known values. The dialog still holds the record
    // for member 42, and that is what the save stores along with the payment.
    f.fuelle("1200", 30, "Spende", "SPENDE", "2200");
    f.zeile(0, 10, "KV", "50400");

    answerer.messageBox("Journal", "Fehler beim Speichern der Spende\n" + TestDb::grund(fehler));
    f.klick("&Speichern");
    VERIFY_ANSWERED(answerer);
    db->allowAgain();
    QCOMPARE(db->snapshot(), vorher);
    QCOMPARE(f.text->text(), QString("Spende"));

    // The record survived the failed attempt, which also used up no number: payment and record
    // both get number 1.
    f.klick("&Speichern");
    QCOMPARE(buchungen(*db), QString("1|SPENDE||Spende||1200|3000|2200|-3000\n"
                                     "2|KV||Spende||2200|1000|50400|-1000"));
    QCOMPARE(db->rows("SELECT jlfd,mid FROM spende"), QString("1|42"));
    QCOMPARE(f.text->text(), QString());
}

// "B&ank/Kasse" of the main window on the demo association.
void TstZahlungen::ausDemHauptfenster()
{
    QString fehler;
    QVERIFY2(loadSqlFile(db->path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    db->reopen();
    UtilInit(true);

    VemoMain w;
    QAction* eintrag = menuEintrag(&w, "&Buchungen", "B&ank/Kasse");
    QVERIFY(eintrag);

    ModalAnswerer answerer;
    // The menu entry creates the dialog itself, so Form is built inside the handler on the dialog
    // that opened.
    answerer.dialog<Zahlungen>([](Zahlungen* d) {
        Form f(d);
        f.datum->setDate(tag);
        f.fuelle("1000", 12.4, "Porto", "VERWALTUNG", "3300");
        f.klick("&Speichern");
        // Saving keeps the dialog open for the next payment; without this click trigger() would
        // not return.
        f.klick("&Abbruch");
    });
    eintrag->trigger();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(buchungen(*db), QString("1|VERWALTUNG||Porto||1000|1240|3300|-1240"));
}

// Tab walks the form row by row, as it is laid out.
void TstZahlungen::tabFolgtDerMaske()
{
    Zahlungen z;
    z.show();
    QVERIFY(QTest::qWaitForWindowActive(&z));
    z.findChild<QLineEdit*>("konto")->setFocus();
    // Fields are named by object name, buttons by caption. The list holds 8 + 18 + 3 = 29 steps
    // and ends on the account, which proves that Tab goes round.
    QStringList erwartet = {"datum", "betrag", "S&penden", "text", "kost", "beschluss", "beleg", "gegenkonto"};
    for (int i = 0; i < 6; ++i)
        erwartet << QString("zeile%1Betrag").arg(i) << QString("zeile%1Kost").arg(i) << QString("zeile%1Konto").arg(i);
    erwartet << "&Speichern" << "&Abbruch" << "konto";
    QCOMPARE(tabFolge(&z, erwartet.size()), erwartet);
}

VEMO_TEST_MAIN(TstZahlungen)
#include "tst_zahlungen.moc"

/*
 * Drives the EinzelKto account sheet through its own widgets and checks its fields, its table, the
 * printed PDF and the message boxes. A test creates a TestDb, writes bookings into it and then
 * builds a Blatt, which holds the dialog and pointers to its fields; locals end in reverse order,
 * so the sheet goes before its database. Blatt::zeige() enters account, period and cost centre and
 * clicks OK, after which zelle() and daten() read the table back. Where a modal window is
 * expected, its answer is queued in a ModalAnswerer before the click that opens it, because that
 * click returns only once the window is closed.
 */
#include <QAction>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include "app/vemomain.h"
#include "bookkeeping/einzelkto.h"
#include "bookkeeping/journal.h"
#include "tests/bookkeeping/buchungen.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/druckwahl.h"
#include "widgets/wkonto.h"

namespace {

// The account sheet as the user sees it.
struct Blatt {
    // Must stay the first member: members are initialised in the order of their declaration, and
    // the searches for the fields below already need the finished dialog. The pointers that follow
    // belong to the dialog and end with it.
    EinzelKto dlg;
    WKonto* konto;
    QDateEdit* von;
    QDateEdit* bis;
    QLineEdit* kost;
    QLineEdit* anfang;
    QLineEdit* ende;
    QTableView* liste;

    Blatt()
        : konto(findeWidget<WKonto>(&dlg))
        , von(findeWidget<QDateEdit>(&dlg, "von"))
        , bis(findeWidget<QDateEdit>(&dlg, "bis"))
        , kost(findeWidget<QLineEdit>(&dlg, "kost"))
        , anfang(findeWidget<QLineEdit>(&dlg, "anfangssaldo"))
        , ende(findeWidget<QLineEdit>(&dlg, "endsaldo"))
        , liste(findeWidget<QTableView>(&dlg))
    {
    }

    QPushButton* knopf(const QString& text) { return ::knopf(&dlg, text); }

    // Since the cost centre is empty by default, a call without it also removes a filter set by an
    // earlier call. click() runs the connected slots before it returns, so table and balances can
    // be read on the next line.
    void zeige(const QString& k, QDate erster, QDate letzter, const QString& kostenstelle = {})
    {
        konto->setText(k);
        von->setDate(erster);
        bis->setDate(letzter);
        kost->setText(kostenstelle);
        knopf("&OK")->click();
    }

    // Reads the display text, so amounts and dates come back as formatted. An index outside the
    // table gives an empty string, not an error.
    QString zelle(int zeile, int spalte) const
    {
        return liste->model()->index(zeile, spalte).data().toString();
    }

    // Column 0 of every row.
    QStringList daten() const
    {
        QStringList d;
        for (int i = 0; i < liste->model()->rowCount(); ++i)
            d << zelle(i, 0);
        return d;
    }
};

}  // namespace

// Qt Test runs the private slots in this order and repeats one for each row of its matching
// _data() function. There is no common setup: each test makes its own TestDb, so none sees the
// bookings of another.
class TstEinzelKto : public QObject
{
    Q_OBJECT

private slots:
    void maske();
    void returnTaste();
    void salden_data();
    void salden();
    void spalten();
    void gegenkonto_data();
    void gegenkonto();
    void kostenstelle();
    void keinKonto();
    void fehlenderKopf();
    void nichtLesbar();
    void vorUndZurueck();
    void standardZeitraum();
    void auswahlOeffnetJournal();
    void drucken();
    void druckerFehler();
    void menue();
};

void TstEinzelKto::maske()
{
    TestDb db;
    Blatt b;
    QCOMPARE(b.dlg.windowTitle(), QString("Einzelkonto"));
    QCOMPARE(b.von->date(), QDate(QDate::currentDate().year(), 1, 1));
    QCOMPARE(b.bis->date(), QDate::currentDate());
    QCOMPARE(b.von->displayFormat(), QString("dd.MM.yyyy"));
    QVERIFY(!b.anfang->isEnabled());
    QVERIFY(!b.ende->isEnabled());
    QCOMPARE(b.anfang->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(b.liste->size(), QSize(1000, 500));
    QCOMPARE(b.liste->model()->rowCount(), 0);
    QStringList kopf;
    for (int i = 0; i < b.liste->model()->columnCount(); ++i)
        kopf << b.liste->model()->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(kopf, QStringList({"Datum", "Nr", "Kostenst.", "Text", "GKonto", "Betrag"}));
    const QList<int> breiten = {85, 40, 125, 480, 115, 95};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(b.liste->columnWidth(i), breiten[i]);
    // "&OK" is the default button; the others are no auto-default buttons.
    QVERIFY(b.knopf("&OK")->autoDefault());
    // In a QDialog an auto-default button that has the focus takes over the Return key. With the
    // property off here, Return still means OK after one of these was used.
    for (const char* k : {"&Vorwärts", "&Zurück", "&Drucken"})
        QVERIFY(!b.knopf(k)->autoDefault());
}

void TstEinzelKto::returnTaste()
{
    TestDb db;
    bucheSalden(db);
    Blatt b;
    // The period is set without a click on OK, so the rows checked below can only come from the
    // Return key.
    b.von->setDate(maerz);
    b.bis->setDate(juni);
    b.dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.dlg));
    QVERIFY(b.knopf("&OK")->isDefault());
    b.konto->setFocus();
    QTest::keyClicks(b.konto, " 1200");
    QTest::keyClick(b.konto, Qt::Key_Return);
    QCOMPARE(b.konto->QLineEdit::text(), QString("1200"));
    QCOMPARE(b.daten().size(), 3);
    QCOMPARE(b.ende->text(), QString("547.50"));
    // Escape rejects the sheet.
    QTest::keyClick(&b.dlg, Qt::Key_Escape);
    QVERIFY(!b.dlg.isVisible());
    QCOMPARE(b.dlg.result(), int(QDialog::Rejected));
}

void TstEinzelKto::salden_data()
{
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    QTest::addColumn<QString>("anfang");
    QTest::addColumn<QString>("ende");
    QTest::addColumn<QStringList>("zeilen");

    // Account 1200 in figures: 500.00 on 1 January, 20.00 on 10 February, accruals of 7.00 on 20
    // February and 3.00 on 1 March, then -12.50 on 5 March and 40.00 on 1 April. The first row
    // opens with 500.00 + 20.00 + 7.00 + 3.00 = 530.00 and ends with 500.00 + 20.00 - 12.50 +
    // 40.00 = 547.50.
    const QStringList periode = {"01.03.2025", "05.03.2025", "01.04.2025"};
    // An accrual booking on the first day opens and is listed, but enters
    // the end balance only on the fiscal-year start.
    QTest::newRow("March to June") << maerz << juni << "530.00" << "547.50" << periode;
    // The period begins with the fiscal year, so the 500.00 open it and also enter the end
    // balance. The later accruals of 7.00 and 3.00 are listed but added to neither.
    QTest::newRow("whole year")
        << QDate(2025, 1, 1) << juni << "500.00" << "547.50"
        << (QStringList({"01.01.2025", "10.02.2025", "20.02.2025"}) + periode);
    // An accrual booking before the first day but after the fiscal-year
    // start counts in the opening balance only.
    QTest::newRow("from 21 February") << QDate(2025, 2, 21) << juni << "527.00" << "547.50" << periode;
    // Ends the day before the -12.50: 500.00 + 20.00 = 520.00. The 3.00 of 1 March are in the
    // opening balance and in the list but not in this sum, so the end is lower than the opening
    // without a negative line.
    QTest::newRow("before the lines") << maerz << QDate(2025, 3, 4) << "530.00" << "520.00"
                                      << QStringList({"01.03.2025"});
    // A booking of an earlier fiscal year counts nowhere.
    QTest::newRow("previous year") << QDate(2024, 12, 16) << QDate(2024, 12, 31) << "100.00" << "100.00"
                                   << QStringList();
    // The balances differ with no line between them: the opening one holds the accruals of 7.00
    // and 3.00, the end one does not, hence 557.50 against 547.50.
    QTest::newRow("empty period") << QDate(2025, 5, 1) << QDate(2025, 5, 31) << "557.50" << "547.50"
                                  << QStringList();
}

void TstEinzelKto::salden()
{
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    QFETCH(QString, anfang);
    QFETCH(QString, ende);
    QFETCH(QStringList, zeilen);
    TestDb db;
    bucheSalden(db);
    Blatt b;
    b.zeige("1200", von, bis);
    QCOMPARE(b.anfang->text(), anfang);
    QCOMPARE(b.ende->text(), ende);
    QCOMPARE(b.daten(), zeilen);
}

void TstEinzelKto::spalten()
{
    TestDb db;
    bucheSalden(db);
    // A second booking on 5 March, large enough to show that amounts get no group separator:
    // 123456789 cents read 1234567.89. Its number 2 must place it after number 1 of the same day.
    buche(db, {"2025-03-05", 2, "1200", "1000", 123456789, "", "Groß", "", "", ""});
    Blatt b;
    b.zeige("1200", maerz, juni);
    // In date, number and line order.
    QCOMPARE(b.daten(), QStringList({"01.03.2025", "05.03.2025", "05.03.2025", "01.04.2025"}));
    QStringList zeile;
    for (int s = 0; s < 6; ++s)
        zeile << b.zelle(1, s);
    QCOMPARE(zeile, QStringList({"05.03.2025", "1", "OV-NORD", "V 3/2025, Saalmiete", "3000", "-12.50"}));
    QCOMPARE(b.zelle(2, 5), QString("1234567.89"));
    QCOMPARE(b.zelle(2, 1), QString("2"));
    // Shown in mixed case as it is stored, although kostenstelle() finds the same line with an
    // upper-case filter.
    QCOMPARE(b.zelle(3, 2), QString("zwBar"));
    QCOMPARE(b.zelle(3, 3), QString("Spende Sommerfest"));
    QCOMPARE(b.zelle(0, 4), QString("1950"));

    const QAbstractItemModel* m = b.liste->model();
    for (int s : {1, 5})
        QCOMPARE(m->index(0, s).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    for (int s = 0; s < 6; ++s)
        QVERIFY(!(m->flags(m->index(0, s)) & Qt::ItemIsEditable));
}

void TstEinzelKto::gegenkonto_data()
{
    // The lines of one booking as "kg account cent" in the order they are
    // written (with "#2 " those of a second booking of the same day), and for
    // the account shown each listed line as "counter-account amount".
    QTest::addColumn<QStringList>("buchung");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QStringList>("zeilen");
    const QStringList zwei = {"1 1200 500", "2 3000 -500"};
    QTest::newRow("account line") << zwei << "1200" << QStringList{"3000 5.00"};
    QTest::newRow("counter-account line") << zwei << "3000" << QStringList{"1200 -5.00"};
    // Both lines on one account: both listed, in line order.
    QTest::newRow("one account") << QStringList{"1 1200 500", "2 1200 -500"} << "1200"
                                 << QStringList{"1200 5.00", "1200 -5.00"};
    // Of several other lines, the first in line order.
    const QStringList drei = {"1 1200 1000", "2 3000 -600", "3 4000 -400"};
    // From 1200 the first other line is 3000; from 3000 and from 4000 it is 1200. The amount stays
    // that of the account's own line, so 10.00 here and not the 6.00 of the line that is named.
    QTest::newRow("three lines, first") << drei << "1200" << QStringList{"3000 10.00"};
    QTest::newRow("three lines, second") << drei << "3000" << QStringList{"1200 -6.00"};
    QTest::newRow("three lines, third") << drei << "4000" << QStringList{"1200 -4.00"};
    // Lines that are not "1" and "2", as a database of other origin may hold.
    QTest::newRow("lines 1 and 3") << QStringList{"1 1200 700", "3 4000 -700"} << "1200"
                                   << QStringList{"4000 7.00"};
    QTest::newRow("lines 2 and 3, second") << QStringList{"2 3000 700", "3 4000 -700"} << "3000"
                                           << QStringList{"4000 7.00"};
    QTest::newRow("lines 2 and 3, third") << QStringList{"2 3000 700", "3 4000 -700"} << "4000"
                                          << QStringList{"3000 -7.00"};
    // Without a second line the counter-account is empty, so only the blank that joins the two
    // columns stands before the amount.
    QTest::newRow("single line") << QStringList{"1 1200 900"} << "1200" << QStringList{" 9.00"};
    // The other line is not the row written right beside this one.
    const QStringList verkehrt = {"2 3000 -500", "1 1200 500"};
    QTest::newRow("written in reverse, account line") << verkehrt << "1200" << QStringList{"3000 5.00"};
    QTest::newRow("written in reverse, counter-account line") << verkehrt << "3000" << QStringList{"1200 -5.00"};
    // A line of booking 2 lies between the two of booking 1, so a lookup by neighbouring row would
    // name 4000 for account 1200.
    const QStringList verschraenkt = {"1 1200 500", "#2 1 4000 100", "2 3000 -500", "#2 2 4100 -100"};
    QTest::newRow("another booking between, account line") << verschraenkt << "1200" << QStringList{"3000 5.00"};
    QTest::newRow("another booking between, counter-account line")
        << verschraenkt << "3000" << QStringList{"1200 -5.00"};
    // Here the neighbour even carries line number 2, so a lookup by date and line that left out
    // the booking number would answer 4100.
    QTest::newRow("beside the other booking's line") << QStringList{"1 1200 500", "#2 2 4100 -100", "2 3000 -500"}
                                                     << "1200" << QStringList{"3000 5.00"};
}

void TstEinzelKto::gegenkonto()
{
    QFETCH(QStringList, buchung);
    QFETCH(QString, konto);
    QFETCH(QStringList, zeilen);
    TestDb db;
    // Both bookings get their head first, because a line without one is not listed, as
    // fehlenderKopf() shows.
    db.exec("INSERT INTO journdat (datum,lfd,butext) VALUES ('2025-04-02',1,'Umbuchung'),"
            "('2025-04-02',2,'Porto')");
    // A copy, because remove() below edits it in place. The mark is read before it is cut off: "#2
    // 2 4100 -100" gives lfd 2 and the parts 2, 4100 and -100.
    for (QString zeile : buchung) {
        const QString lfd = zeile.startsWith("#2 ") ? "2" : "1";
        const QStringList teile = zeile.remove("#2 ").split(' ');
        db.exec(QString("INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-04-02',%1,%2,'%3',%4)")
                    .arg(lfd, teile.at(0), teile.at(1), teile.at(2)));
    }
    Blatt b;
    b.zeige(konto, maerz, juni);
    QStringList gelesen;
    for (int i = 0; i < b.liste->model()->rowCount(); ++i)
        gelesen << b.zelle(i, 4) + ' ' + b.zelle(i, 5);
    QCOMPARE(gelesen, zeilen);
}

void TstEinzelKto::kostenstelle()
{
    TestDb db;
    bucheSalden(db);
    // Adds 1.00 before the period: with the filter it is the whole opening balance, and with the
    // 40.00 of April it makes 41.00. Without the filter the end is 547.50 + 1.00 = 548.50.
    buche(db, {"2025-02-01", 1, "1200", "2000", 100, "ZWBAR", "Kasse", "", "", ""});
    Blatt b;
    // Typed in lower case and with blanks, it filters as upper case; lines of
    // other cost centres count in neither balance.
    b.zeige("1200", maerz, juni, " zwbar ");
    QCOMPARE(b.kost->text(), QString("ZWBAR"));
    QCOMPARE(b.anfang->text(), QString("1.00"));
    QCOMPARE(b.ende->text(), QString("41.00"));
    QCOMPARE(b.daten(), QStringList({"01.04.2025"}));

    b.kost->clear();
    b.knopf("&OK")->click();
    QCOMPARE(b.ende->text(), QString("548.50"));
    QCOMPARE(b.daten().size(), 3);
}

void TstEinzelKto::keinKonto()
{
    TestDb db;
    bucheSalden(db);
    Blatt b;
    // Puts figures into the balances first; otherwise kept values could not be told from fields
    // that were never filled.
    b.zeige("1200", maerz, juni);
    QCOMPARE(b.daten().size(), 3);
    // No account: headers only, the balances keep what they showed.
    for (const char* eingabe : {"", "ABC", "1"}) {
        b.zeige(eingabe, maerz, juni);
        QCOMPARE(b.liste->model()->rowCount(), 0);
        QCOMPARE(b.liste->model()->columnCount(), 6);
        QCOMPARE(b.anfang->text(), QString("530.00"));
        QCOMPARE(b.ende->text(), QString("547.50"));
        QCOMPARE(b.konto->QLineEdit::text(), QString());
    }
    // An account without lines in the period.
    b.zeige("4711", maerz, juni);
    QCOMPARE(b.liste->model()->rowCount(), 0);
    QCOMPARE(b.anfang->text(), QString("0.00"));
    QCOMPARE(b.ende->text(), QString("0.00"));
}

void TstEinzelKto::fehlenderKopf()
{
    TestDb db;
    bucheSalden(db);
    // Takes away the heads of the -12.50 and the 20.00 while their lines stay in kgkto. Such lines
    // count nowhere: the opening balance falls from 530.00 to 510.00, and the end becomes 547.50 -
    // 20.00 + 12.50 = 540.00.
    db.exec("DELETE FROM journdat WHERE datum='2025-03-05'");
    db.exec("DELETE FROM journdat WHERE datum='2025-02-10'");
    Blatt b;
    b.zeige("1200", maerz, juni);
    QCOMPARE(b.daten(), QStringList({"01.03.2025", "01.04.2025"}));
    QCOMPARE(b.anfang->text(), QString("510.00"));
    QCOMPARE(b.ende->text(), QString("540.00"));
}

// Another program holds the file: the sheet says so and shows neither
// lines nor balances, which would be those of a part of the account; once
// the file is free, the next OK shows the sheet.
void TstEinzelKto::nichtLesbar()
{
    TestDb db;
    bucheSalden(db);
    Blatt b;
    // Taken after the sheet is built, so that the reading on OK is what meets the lock. It is held
    // past the message box, so the empty fields below are the state the failure left behind.
    DbSperre sperre(db, "EXCLUSIVE");
    QVERIFY(sperre.isValid());
    {
        ModalAnswerer answerer;
        answerer.messageBox("Einzelkonto", "Die Daten können nicht gelesen werden: Die Datenbank ist von einem anderen Programm "
                                            "gesperrt");
        b.zeige("1200", maerz, juni);
        VERIFY_ANSWERED(answerer);
    }
    QCOMPARE(b.liste->model()->rowCount(), 0);
    QCOMPARE(b.anfang->text(), QString());
    QCOMPARE(b.ende->text(), QString());
    sperre.release();
    b.zeige("1200", maerz, juni);
    QCOMPARE(b.daten().size(), 3);
    QCOMPARE(b.ende->text(), QString("547.50"));
}

void TstEinzelKto::vorUndZurueck()
{
    TestDb db;
    // The accounts are chosen so that text order and numeric order differ: as text, "1000" comes
    // before "11". 2000 is the counter-account of the first three bookings and so has three lines;
    // the booking of 5 January lies before the period.
    buche(db, {"2025-03-10", 1, "11", "2000", 100, "", "Elf", "", "", ""});
    buche(db, {"2025-03-11", 1, "1000", "2000", 200, "", "Tausend", "", "", ""});
    buche(db, {"2025-03-12", 1, "10", "2000", 300, "", "Zehn", "", "", ""});
    buche(db, {"2025-01-05", 1, "12", "3000", 400, "", "Vorher", "", "", ""});
    Blatt b;
    b.von->setDate(maerz);
    b.bis->setDate(juni);
    QPushButton* vor = b.knopf("&Vorwärts");
    QPushButton* zurueck = b.knopf("&Zurück");

    // Forward from an empty field: the first account with lines in the
    // period, then in text order; account 12 and 3000 have none.
    QStringList vorwaerts;
    // Four accounts have lines, so the fifth click runs off the end and empties field and table.
    // The first click back then starts with the last account.
    for (int i = 0; i < 5; ++i) {
        vor->click();
        vorwaerts << b.konto->QLineEdit::text() + ":" + QString::number(b.liste->model()->rowCount());
    }
    QCOMPARE(vorwaerts, QStringList({"10:1", "1000:1", "11:1", "2000:3", ":0"}));

    QStringList rueckwaerts;
    for (int i = 0; i < 5; ++i) {
        zurueck->click();
        rueckwaerts << b.konto->QLineEdit::text();
    }
    QCOMPARE(rueckwaerts, QStringList({"2000", "11", "1000", "10", ""}));
    QCOMPARE(b.liste->model()->rowCount(), 0);

    // The account shown is the starting point, also when typed.
    b.konto->setText("1000 ");
    vor->click();
    QCOMPARE(b.konto->QLineEdit::text(), QString("11"));
    QCOMPARE(b.zelle(0, 3), QString("Elf"));
}

void TstEinzelKto::standardZeitraum()
{
    TestDb db;
    const int jahr = QDate::currentDate().year();
    const QString neujahr = QDate(jahr, 1, 1).toString(Qt::ISODate);
    buche(db, {neujahr, 1, "1200", "1900", 70000, "", "Vortrag", "A", "", ""});
    buche(db, {neujahr, 2, "1200", "2000", 500, "", "Neujahr", "", "", ""});
    buche(db, {QDate(jahr - 1, 12, 31).toString(Qt::ISODate), 1, "1200", "2000", 900, "", "Silvester", "", "", ""});
    Blatt b;
    b.konto->setText("1200");
    b.knopf("&OK")->click();
    // With the default period only the accrual bookings of 1 January open.
    QCOMPARE(b.anfang->text(), QString("700.00"));
    // 700.00 from the booking marked "A" plus 5.00; the 9.00 of last December would make it 714.00
    // if they counted.
    QCOMPARE(b.ende->text(), QString("705.00"));
    QCOMPARE(b.daten().size(), 2);
}

void TstEinzelKto::auswahlOeffnetJournal()
{
    TestDb db;
    bucheSalden(db);
    Blatt b;
    b.zeige("1200", maerz, juni);
    b.dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.dlg));
    // Clicks where a user would see the cell. visualRect() gives a usable place only once the
    // window has been laid out, hence the wait above.
    auto klick = [&](int zeile, int spalte) {
        const QModelIndex index = b.liste->model()->index(zeile, spalte);
        QTest::mouseClick(b.liste->viewport(), Qt::LeftButton, {}, b.liste->visualRect(index).center());
    };

    // Any cell of a row opens that booking; the user changes the amount and
    // saves, and the sheet shows the booking as it now stands.
    QString gezeigt;
    ModalAnswerer answerer;
    // Runs inside the journal's modal loop, before klick() returns, so what it reads goes into a
    // variable of the test and is compared afterwards.
    answerer.dialog<Journal>([&](Journal* j) {
        QVERIFY(!j->parent());
        gezeigt = findeWidget<QDateEdit>(j, "datum")->date().toString(Qt::ISODate) + " "
                  + findeWidget<QLineEdit>(j, "nummer")->text() + " "
                  + findeWidget<QLineEdit>(j, "text")->text();
        // 1200 is the counter-account of this booking, so 20.00 in the journal become -20.00 on
        // the sheet, and the end balance moves by -7.50 to 540.00.
        findeWidget<QDoubleSpinBox>(j, "betrag")->setValue(20.0);
        klicke(j, "&Speichern");
    });
    klick(1, 4);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gezeigt, QString("2025-03-05 1 Saalmiete"));
    QCOMPARE(db.value("SELECT cent FROM kgkto WHERE datum='2025-03-05' AND lfd=1 AND konto='1200'").toLongLong(),
             -2000LL);
    QCOMPARE(b.zelle(1, 5), QString("-20.00"));
    QCOMPARE(b.ende->text(), QString("540.00"));

    // Cancelled in the journal: the sheet is read again all the same.
    db.exec("UPDATE kgkto SET cent=cent*2 WHERE datum='2025-04-01' AND lfd=1");
    // The 40.00 were doubled in the database, not in the dialog, so only a new reading can show
    // 80.00 and 540.00 + 40.00 = 580.00.
    answerer.dialog<Journal>([&](Journal* j) {
        gezeigt = findeWidget<QLineEdit>(j, "text")->text();
        klicke(j, "&Abbruch");
    });
    klick(2, 0);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gezeigt, QString("Spende Sommerfest"));
    QCOMPARE(b.zelle(2, 5), QString("80.00"));
    QCOMPARE(b.ende->text(), QString("580.00"));
}

void TstEinzelKto::drucken()
{
    TestDb db;
    db.exec("INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank Girokonto')");
    bucheSalden(db);
    PdfDruck pdf(db.dir());
    ModalAnswerer answerer;
    Blatt b;

    // Without an account nothing is printed.
    b.knopf("&Drucken")->click();
    QVERIFY(pdf.files().isEmpty());

    // OK is not clicked in this test: printing takes account, period and cost centre from the
    // fields itself.
    b.konto->setText("1200");
    b.von->setDate(maerz);
    b.bis->setDate(juni);
    b.kost->setText("zwbar");
    b.knopf("&Drucken")->click();
    QCOMPARE(pdf.files().size(), 1);
    const QString t = PdfDruck::text(pdf.lastFile());
    QVERIFY2(t.contains(QRegularExpression("Konto 1200:\\s+Bank Girokonto")), qPrintable(t));
    // The print writes a decimal comma where the table has a point. No line of ZWBAR lies before
    // March, so it opens with 0,00 and ends with the 40,00 of 1 April.
    QVERIFY(t.contains(QRegularExpression("Anfangssaldo\\s+01\\.03\\.2025\\s+0,00 EUR")));
    QVERIFY(t.contains(QRegularExpression("Endsaldo\\s+30\\.06\\.2025\\s+40,00 EUR\\s+OP-Name\\s+ZWBAR")));
    QVERIFY(t.contains("Spende Sommerfest"));
    QVERIFY(!t.contains("Saalmiete"));

    pdf.cancelNext();
    b.knopf("&Drucken")->click();
    QCOMPARE(pdf.files().size(), 1);
    VERIFY_ANSWERED(answerer);
    QVERIFY(answerer.seen().isEmpty());
}

void TstEinzelKto::druckerFehler()
{
    TestDb db;
    bucheSalden(db);
    // Takes the place of the printer choice and accepts at once, but names an output file in a
    // folder that is not there, so the printer cannot be opened.
    DruckerWahlErsetzen([&](QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(db.filePath("fehlt/konto.pdf"));
        return true;
    });
    ModalAnswerer answerer;
    answerer.messageBox("Einzelkonto", "Drucker kann nicht geöffnet werden");
    Blatt b;
    b.konto->setText("1200");
    b.knopf("&Drucken")->click();
    // The replacement refers to the local db, so it has to be removed before the test returns.
    // This comes ahead of the check, because a failed check leaves the function early.
    DruckerWahlErsetzen({});
    VERIFY_ANSWERED(answerer);
}

void TstEinzelKto::menue()
{
    TestDb db;
    VemoMain main;
    pruefeMenueOeffnet<EinzelKto>(&main, "&Buchungen", "Einzel&konten", "Einzelkonto");
}

VEMO_TEST_MAIN(TstEinzelKto)
#include "tst_einzelkto.moc"

/*
 * Prints account statements through the Kontendruck dialog into PDF files and checks their text,
 * the page count and the closing message. A typical test first creates a TestDb with bookings,
 * then a PdfDruck for the output, queues the expected boxes in a ModalAnswerer, and finally opens
 * a Maske, fills it and clicks print. Locals are destroyed in reverse order, so the dialog goes
 * before the database it reads. Further cases cover wrong input, monthly statements, cancelling,
 * printer and disk failures, unreadable data and the progress label.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

#include "app/vemomain.h"
#include "bookkeeping/ktodruck.h"
#include "tests/bookkeeping/buchungen.h"
#include "tests/support/bedienung.h"
#include "tests/support/lesefehler.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"
#include "widgets/druckwahl.h"
#include "widgets/wkonto.h"

namespace {

// The dialog as the user sees it.
struct Maske {
    // Has to stay the first member: members are initialised in the order of their declaration, and
    // the pointers below are searched for in this dialog.
    Kontendruck dlg;
    WKonto* von;
    WKonto* bis;
    QDateEdit* datumVon;
    QDateEdit* datumBis;
    QCheckBox* monatsweise;
    QLabel* status;
    QPushButton* drucken;

    Maske()
        : von(findeWidget<WKonto>(&dlg, "kontoVon"))
        , bis(findeWidget<WKonto>(&dlg, "kontoBis"))
        , datumVon(findeWidget<QDateEdit>(&dlg, "datumVon"))
        , datumBis(findeWidget<QDateEdit>(&dlg, "datumBis"))
        , monatsweise(findeWidget<QCheckBox>(&dlg))
        , status(findeWidget<QLabel>(&dlg, "fortschritt"))
        , drucken(knopf(&dlg, "&Drucken"))
    {
    }

    void setze(const QString& kontoVon, const QString& kontoBis, QDate erster, QDate letzter)
    {
        von->setText(kontoVon);
        bis->setText(kontoBis);
        datumVon->setDate(erster);
        datumBis->setDate(letzter);
    }
};

// The header line of each statement of a print, in order.
QStringList kopfzeilen(const QString& text)
{
    QStringList kopf;
    // Konto 12AB: gives 12AB. There is one entry per match, so an account printed on three monthly
    // statements appears three times.
    auto it = QRegularExpression("Konto (\\S+):").globalMatch(text);
    while (it.hasNext())
        kopf << it.next().captured(1);
    return kopf;
}

QStringList zeitraeume(const QString& text)
{
    QStringList liste;
    // The two balances must stand on consecutive lines. Anfangssaldo 15.01.2025 with Endsaldo
    // 31.01.2025 below it gives 15.01.2025-31.01.2025.
    auto it = QRegularExpression("Anfangssaldo\\s+(\\S+)[^\\n]*\\nEndsaldo\\s+(\\S+)").globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        liste << m.captured(1) + "-" + m.captured(2);
    }
    return liste;
}

// Accounts 10, 1000, 11, 19 and 2000 with lines in 2025; account 12 only
// with a line before the period.
void bucheKonten(TestDb& db)
{
    // Amounts are in cents. The accounts are booked in an order that is neither that of their text
    // nor that of their numbers, so a print in order shows that it sorts.
    buche(db, {"2025-03-10", 1, "11", "2000", 100, "", "Elf", "", "", ""});
    buche(db, {"2025-03-11", 1, "1000", "2000", 200, "", "Tausend", "", "", ""});
    buche(db, {"2025-03-12", 1, "10", "2000", 300, "", "Zehn", "", "", ""});
    buche(db, {"2025-01-05", 1, "12", "2000", 400, "", "Vorher", "", "", ""});
    buche(db, {"2025-03-13", 1, "19", "2000", 500, "", "Neunzehn", "", "", ""});
}

}  // namespace

class TstKontendruck : public QObject
{
    Q_OBJECT

private slots:
    void maske();
    void eingabeFehler_data();
    void eingabeFehler();
    void einKonto();
    void bereich();
    void monatsweise();
    void keinKonto();
    void abbruch();
    void druckerFehler();
    void vollerDatentraeger();
    void nichtLesbar_data();
    void nichtLesbar();
    void statusWaehrendLauf();
    void menue();
};

void TstKontendruck::maske()
{
    TestDb db;
    Maske m;
    QCOMPARE(m.dlg.windowTitle(), QString("Kontendruck"));
    QCOMPARE(m.datumVon->date(), QDate(QDate::currentDate().year(), 1, 1));
    QCOMPARE(m.datumBis->date(), QDate::currentDate());
    QCOMPARE(m.datumVon->displayFormat(), QString("dd.MM.yyyy"));
    QCOMPARE(m.monatsweise->text(), QString("&Monatsweise"));
    QVERIFY(!m.monatsweise->isChecked());
    QVERIFY(m.drucken);
    QVERIFY(m.status->text().isEmpty());

    // Escape rejects, as in any dialog.
    m.dlg.show();
    QTest::keyClick(&m.dlg, Qt::Key_Escape);
    QCOMPARE(m.dlg.result(), int(QDialog::Rejected));
    QVERIFY(!m.dlg.isVisible());
}

void TstKontendruck::eingabeFehler_data()
{
    QTest::addColumn<QString>("von");
    QTest::addColumn<QString>("bis");
    QTest::addColumn<QDate>("erster");
    QTest::addColumn<QDate>("letzter");
    QTest::addColumn<QString>("fokus");

    QTest::newRow("no account") << "" << "19" << maerz << juni << "kontoVon";
    QTest::newRow("not an account") << "ABC" << "" << maerz << juni << "kontoVon";
    QTest::newRow("to before from") << "11" << "10" << maerz << juni << "kontoBis";
    // Accounts are compared as text: the second character of 1000 is smaller than that of 11, so
    // this range is reversed although 1000 is the larger number.
    QTest::newRow("1000 before 11") << "11" << "1000" << maerz << juni << "kontoBis";
    QTest::newRow("dates reversed") << "10" << "19" << juni << maerz << "datumBis";
}

void TstKontendruck::eingabeFehler()
{
    QFETCH(QString, von);
    QFETCH(QString, bis);
    QFETCH(QDate, erster);
    QFETCH(QDate, letzter);
    QFETCH(QString, fokus);
    TestDb db;
    bucheKonten(db);
    PdfDruck pdf(db.dir());
    ModalAnswerer answerer;
    Maske m;
    m.setze(von, bis, erster, letzter);
    m.drucken->click();
    // Only the focus shows what is missing; nothing is printed or asked.
    QWidget* feld = m.dlg.focusWidget();
    QVERIFY(feld);
    QCOMPARE(feld->objectName(), fokus);
    QVERIFY(pdf.files().isEmpty());
    VERIFY_ANSWERED(answerer);
    QVERIFY(answerer.seen().isEmpty());
}

void TstKontendruck::einKonto()
{
    TestDb db;
    bucheKonten(db);
    buche(db, {"2025-04-01", 1, "12AB", "2000", 700, "", "Klein", "", "", ""});
    PdfDruck pdf(db.dir());
    ModalAnswerer answerer;
    answerer.messageBox("Kontendruck", "1 Konten auf 1 Seiten gedruckt");
    Maske m;
    // Blanks and small letters are accepted, and an empty end account is taken over from the start
    // account, so both fields read 12AB afterwards.
    m.setze("  12ab ", "", maerz, juni);
    m.drucken->click();
    VERIFY_ANSWERED(answerer);
    // The qualified call reads what the line edit itself holds, whatever a text() of WKonto would
    // return.
    QCOMPARE(m.von->QLineEdit::text(), QString("12AB"));
    QCOMPARE(m.bis->QLineEdit::text(), QString("12AB"));
    QCOMPARE(pdf.files().size(), 1);
    QCOMPARE(kopfzeilen(PdfDruck::text(pdf.lastFile())), QStringList({"12AB"}));
    QVERIFY(m.status->text().isEmpty());
}

void TstKontendruck::bereich()
{
    TestDb db;
    bucheKonten(db);
    PdfDruck pdf(db.dir());
    ModalAnswerer answerer;
    answerer.messageBox("Kontendruck", "4 Konten auf 4 Seiten gedruckt");
    Maske m;
    m.setze("10", "19", maerz, juni);
    const LaufBeobachter lauf(&m.dlg);
    m.drucken->click();
    VERIFY_ANSWERED(answerer);
    // Text order of the accounts; account 12 has no line in the period and
    // 2000 lies outside the range. Each statement begins on its own page.
    const QString t = PdfDruck::text(pdf.lastFile());
    QCOMPARE(kopfzeilen(t), QStringList({"10", "1000", "11", "19"}));
    QCOMPARE(PdfDruck::pages(pdf.lastFile()), 4);
    QCOMPARE(t.count("Seite:"), 4);
    // Page numbers start again for each account, so four statements of one page each say 1/1.
    QCOMPARE(t.count(QRegularExpression("Seite:\\s+1/1")), 4);
    QCOMPARE(t.count('\f'), 4);

    // The dialog stays open and runs again.
    answerer.messageBox("Kontendruck", "1 Konten auf 1 Seiten gedruckt");
    // In text order 19 comes before 2, and 2000 after it because it is longer. The range therefore
    // holds 19 alone, while by number it would be reversed.
    m.setze("19", "2", maerz, juni);
    m.drucken->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(pdf.files().size(), 2);
    QCOMPARE(kopfzeilen(PdfDruck::text(pdf.lastFile())), QStringList({"19"}));
}

void TstKontendruck::monatsweise()
{
    TestDb db;
    buche(db, {"2025-01-20", 1, "1200", "2000", 100, "", "Januar", "", "", ""});
    buche(db, {"2025-03-09", 1, "1200", "2000", 200, "", "März", "", "", ""});
    buche(db, {"2025-03-11", 1, "1200", "2000", 400, "", "Danach", "", "", ""});
    buche(db, {"2025-02-03", 1, "1300", "2000", 300, "", "Februar", "", "", ""});
    PdfDruck pdf(db.dir());
    ModalAnswerer answerer;
    answerer.messageBox("Kontendruck", "2 Konten auf 6 Seiten gedruckt");
    Maske m;
    // Three months for two accounts make six pages. The first and last month are cut to the
    // period, 15 to 31 January and 1 to 10 March. Account 1200 has nothing in February and 1300
    // nothing in January and March, which gives the three pages without bookings.
    m.setze("1200", "1300", QDate(2025, 1, 15), QDate(2025, 3, 10));
    m.monatsweise->setChecked(true);
    m.drucken->click();
    VERIFY_ANSWERED(answerer);

    const QString t = PdfDruck::text(pdf.lastFile());
    QCOMPARE(PdfDruck::pages(pdf.lastFile()), 6);
    QCOMPARE(kopfzeilen(t), QStringList({"1200", "1200", "1200", "1300", "1300", "1300"}));
    const QStringList monate = {"15.01.2025-31.01.2025", "01.02.2025-28.02.2025", "01.03.2025-10.03.2025"};
    QCOMPARE(zeitraeume(t), monate + monate);
    // A month without lines of the account still gets its page.
    QCOMPARE(t.count("Keine Buchungen im ausgewähten Zeitraum"), 3);
    // For account 1200 the opening balance of March is the 100 cents booked in January. By 10
    // March another 200 are added, and the 400 of 11 March stay outside.
    QVERIFY(t.contains(QRegularExpression("Anfangssaldo\\s+01\\.03\\.2025\\s+1,00 EUR")));
    QVERIFY(t.contains(QRegularExpression("Endsaldo\\s+10\\.03\\.2025\\s+3,00 EUR")));
    QVERIFY(!t.contains("Danach"));
}

void TstKontendruck::keinKonto()
{
    TestDb db;
    bucheKonten(db);
    PdfDruck pdf(db.dir());
    ModalAnswerer answerer;
    answerer.messageBox("Kontendruck", "0 Konten auf 0 Seiten gedruckt");
    Maske m;
    // Beyond the last account: the search for the next one must end.
    m.setze("30", "39", maerz, juni);
    m.drucken->click();
    VERIFY_ANSWERED(answerer);

    // Only an opening balance in the range.
    answerer.messageBox("Kontendruck", "0 Konten auf 0 Seiten gedruckt");
    m.setze("12", "", maerz, juni);
    m.drucken->click();
    VERIFY_ANSWERED(answerer);
}

void TstKontendruck::abbruch()
{
    TestDb db;
    bucheKonten(db);
    PdfDruck pdf(db.dir());
    // Cancelling at the choice of the printer ends the run without a file, a box or text left in
    // the progress label.
    pdf.cancelNext();
    ModalAnswerer answerer;
    Maske m;
    m.setze("10", "19", maerz, juni);
    m.drucken->click();
    QVERIFY(pdf.files().isEmpty());
    VERIFY_ANSWERED(answerer);
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(m.status->text().isEmpty());
}

void TstKontendruck::druckerFehler()
{
    TestDb db;
    bucheKonten(db);
    // The path leads into a directory the test does not create, so opening the file fails although
    // the choice itself is confirmed.
    DruckerWahlErsetzen([&](QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(db.filePath("fehlt/konten.pdf"));
        return true;
    });
    ModalAnswerer answerer;
    // No count of printed pages follows the failure.
    answerer.messageBox("Kontendruck", "Drucker kann nicht geöffnet werden");
    Maske m;
    m.setze("10", "19", maerz, juni);
    m.drucken->click();
    // Undone before the checks, because a failing check leaves the function at once, and the
    // replacement refers to db, which is gone after that.
    DruckerWahlErsetzen({});
    VERIFY_ANSWERED(answerer);
    QCOMPARE(answerer.seen().size(), 1);
}

// Statements printed into a PDF file that was cut off on a full disk were
// not printed: the box says so instead of counting pages.
void TstKontendruck::vollerDatentraeger()
{
    TestDb db;
    bucheKonten(db);
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    PdfDruck pdf(ablage.pfad());
    // Filled before the print starts, so that the PDF is cut off while it is being written.
    QVERIFY(ablage.fuellen(4096));
    ModalAnswerer answerer;
    // The message names the PDF, so its name is asked for before the file exists.
    answerer.messageBox("Kontendruck", PdfDruck::abgeschnitten(pdf.nextFile()));
    Maske m;
    m.setze("10", "19", maerz, juni);
    m.drucken->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(answerer.seen().size(), 1);
    // The wait cursor of the print is gone before the box.
    QCOMPARE(answerer.cursors(), QList<Qt::CursorShape>{Qt::ArrowCursor});
}

void TstKontendruck::nichtLesbar_data()
{
    QTest::addColumn<bool>("platte");
    QTest::addColumn<QString>("grund");
    QTest::addColumn<QStringList>("gedruckt");
    // The accounts cannot be looked up: not "0 Konten" printed.
    QTest::newRow("another program holds the file") << false << "Die Datenbank ist von einem anderen Programm gesperrt" << QStringList();
    // The disk fails before the last account is printed: the statements
    // printed before are not counted as a whole run.
    QTest::newRow("the disk fails before the last account")
        << true << "Die Datenbank ist beschädigt" << QStringList({"10", "1000", "11"});
}

void TstKontendruck::nichtLesbar()
{
    QFETCH(bool, platte);
    QFETCH(QString, grund);
    QFETCH(QStringList, gedruckt);
    TestDb db;
    bucheKonten(db);
    // One transaction for all the inserts, as SQLite would otherwise commit and sync them one by
    // one.
    db.exec("BEGIN");
    // Number 1 of this day is taken by bucheKonten(). The 799 long texts, about 160,000
    // characters, make account 19 the bulk of the file, so that a failure set at half the file
    // size strikes while 19 is read and not before.
    for (int i = 2; i <= 800; ++i)
        buche(db, {"2025-03-13", i, "19", "2000", 500, "", QString("Neunzehn %1 ").arg(i) + QString(200, 'x'), "",
                   "", ""});
    db.exec("COMMIT");
    // A new connection has no pages cached from the inserts, so the print has to read the file.
    db.reopen();
    // platte decides which of the two is created. Both pointers live to the end of the test, which
    // keeps the fault in force during the print.
    std::unique_ptr<DbSperre> sperre;
    std::unique_ptr<Lesefehler> lesefehler;
    if (platte)
        lesefehler = std::make_unique<Lesefehler>(db.path(), QFileInfo(db.path()).size() / 2);
    else
        sperre = std::make_unique<DbSperre>(db, "EXCLUSIVE");
    PdfDruck pdf(db.dir());
    ModalAnswerer answerer;
    answerer.messageBox("Kontendruck", "Die Daten können nicht gelesen werden: " + grund);
    Maske m;
    m.setze("10", "19", maerz, juni);
    m.drucken->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(m.status->text().isEmpty());
    // Statements finished before the failure stay in the PDF, although the box counts none of
    // them.
    QCOMPARE(kopfzeilen(PdfDruck::text(pdf.lastFile())), gedruckt);
}

void TstKontendruck::statusWaehrendLauf()
{
    TestDb db;
    bucheKonten(db);
    PdfDruck pdf(db.dir());
    ModalAnswerer answerer;
    answerer.messageBox("Kontendruck", "4 Konten auf 4 Seiten gedruckt");
    Maske m;
    m.setze("10", "19", maerz, juni);
    // Events other than user input are processed while the accounts are
    // printed, so the progress label shows the account being printed (the
    // first, and later ones as time goes by), under the wait cursor.
    QStringList gezeigt;
    // Runs parallel to gezeigt: an entry says whether the text at the same index was seen under
    // the wait cursor.
    QList<bool> wartend;
    QTimer timer;
    // With an interval of 0 the timer fires whenever events are processed, so it looks into the
    // run while click() has not yet returned. A text is recorded once, when it first appears.
    connect(&timer, &QTimer::timeout, [&] {
        if (!m.status->text().isEmpty() && !gezeigt.contains(m.status->text())) {
            gezeigt << m.status->text();
            wartend << (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        }
    });
    timer.start(0);
    m.drucken->click();
    timer.stop();
    VERIFY_ANSWERED(answerer);
    QVERIFY(!gezeigt.isEmpty());
    QCOMPARE(gezeigt.first(), QString("10"));
    const QStringList konten({"10", "1000", "11", "19"});
    // The texts must follow the print order, but accounts may be missing where no event was
    // processed in time. An unknown text has index -1, which is not greater than the start value,
    // and fails too.
    qsizetype vorige = -1;
    for (const QString& konto : gezeigt) {
        QVERIFY2(konten.indexOf(konto) > vorige, qPrintable(gezeigt.join(',')));
        vorige = konten.indexOf(konto);
    }
    QCOMPARE(wartend, QList<bool>(gezeigt.size(), true));
    QCOMPARE(answerer.cursors(), QList<Qt::CursorShape>{Qt::ArrowCursor});
    QVERIFY(m.status->text().isEmpty());
}

void TstKontendruck::menue()
{
    TestDb db;
    VemoMain main;
    // Goes through the main window's menu bar, so renaming the menu or its entry fails here.
    pruefeMenueOeffnet<Kontendruck>(&main, "&Drucke/Datenaustausch", "&Kontendruck", "Kontendruck");
}

VEMO_TEST_MAIN(TstKontendruck)
#include "tst_kontendruck.moc"

// The receipt run as the treasurer starts it: from the main window for all
// members, from the member editor for one; the print into a PDF, the
// question at the end and the print dates it stores.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

#include "app/vemomain.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "donations/zuwenddruck.h"
#include "donations/zuwendvorbereitung.h"
#include "masterdata/mitglieder.h"
#include "tests/donations/zuwendungen.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/sperrprozess.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"
#include "widgets/druckwahl.h"
#include "widgets/wmitglied.h"

namespace {

const QString titel = QStringLiteral("Zuwendungsbestätigungen");

QString frage(int seiten, bool abgebrochen = false)
{
    return QString::number(seiten) + " Seiten gedruckt" + (abgebrochen ? " (abgebrochen)" : "")
           + ".\nDruck in Stammdaten vermerken?";
}

// The booking year of the fixtures: last year, which the dialog offers for
// all members.
QString tag(const QString& mmdd)
{
    return QString::number(QDate::currentDate().year() - 1) + "-" + mmdd;
}

QString heute()
{
    return UtilDbDatum(QDate::currentDate());
}

// Seven receipts of three members, and members who get none:
//  1  below the minimum (40.00)          no receipt
//  2  postcode "ZZZZZ"                    no receipt
//  3  G+Z merged on one day, A, kind S    2 pages
//  4  three days                          3 pages
//  5  two days, a donation refunded       2 pages
void siebenBelege(TestDb& db)
{
    zuwendEinstellungen(db);
    for (int mid : {1, 3, 4, 5})
        zuwendAdresse(db, mid, "Vorname", QString("Name%1").arg(mid));
    zuwendAdresse(db, 2, "Maria", "Engel", "", "ZZZZZ", "unbekannt verzogen");
    zuwendung(db, 1, tag("02-01"), 1, "G", 4000);
    zuwendung(db, 2, tag("02-01"), 2, "G", 9000);
    zuwendung(db, 3, tag("03-01"), 1, "G", 5000);
    zuwendung(db, 3, tag("03-01"), 2, "Z", 2000);
    zuwendung(db, 3, tag("04-01"), 1, "A", 6000);
    zuwendung(db, 3, tag("04-02"), 1, "S", 9000);
    for (int i = 1; i <= 3; ++i)
        zuwendung(db, 4, tag(QString("05-0%1").arg(i)), 1, "M", 6000);
    zuwendung(db, 5, tag("06-01"), 1, "G", 7000);
    zuwendung(db, 5, tag("06-02"), 1, "G", 8000);
    zuwendung(db, 5, tag("06-03"), 1, "G", 3000);
    zuwendung(db, 5, tag("06-04"), 1, "G", -3000);
}

// The bookings that carry a print date (from 2000 on, before 2200).
QStringList gedruckte(TestDb& db)
{
    const QString rows = db.rows("SELECT mid || ' ' || substr(jdatum,6) || '/' || jlfd FROM spende "
                                 "WHERE quittung>='2000-01-01' AND quittung<'2200-01-01' ORDER BY mid,jdatum,jlfd");
    return rows.isEmpty() ? QStringList() : rows.split('\n');
}

const QStringList alleSieben = {"3 03-01/1", "3 03-01/2", "3 04-01/1", "4 05-01/1", "4 05-02/1", "4 05-03/1",
                                "5 06-01/1", "5 06-02/1"};

QDateEdit* datum(const Zuwenddruck& d, const char* name)
{
    return d.findChild<QDateEdit*>(name);
}

// The first day of the booking year of the fixtures.
QDate neujahr()
{
    return QDate(QDate::currentDate().year() - 1, 1, 1);
}

// Per page of a PDF of receipts, the member number of its donor box.
QList<int> mitgliedJeSeite(const QString& pdfDatei)
{
    QList<int> mids;
    const QList<PdfDruck::Wort> w = PdfDruck::words(pdfDatei);
    for (int i = 0; i + 1 < w.size(); ++i)
        if (w[i].text == "Mitgliedsnummer" && w[i + 1].page == mids.size() + 1)
            mids << w[i + 1].text.toInt();
    return mids;
}

// The amounts in figures and the days of the contributions printed, page
// by page.
void betraegeUndTage(const QString& pdfDatei, long long* summe, QStringList* tage)
{
    static const QRegularExpression betrag("^\\d{1,3}(\\.\\d{3})*,\\d\\d$");
    const QRegularExpression tag("^\\d\\d\\.\\d\\d\\." + QString::number(neujahr().year()) + "$");
    *summe = 0;
    for (const PdfDruck::Wort& w : PdfDruck::words(pdfDatei)) {
        if (betrag.match(w.text).hasMatch())
            *summe += QString(w.text).remove('.').remove(',').toLongLong();
        if (tag.match(w.text).hasMatch())
            *tage << w.text;
    }
}

}  // namespace

class TstZuwenddruck : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();
    void printDateFields();
    void run_data();
    void run();
    void recordFails_data();
    void recordFails();
    void readFails_data();
    void readFails();
    void recordWaitsForLock_data();
    void recordWaitsForLock();
    void abort_data();
    void abort();
    void printDialogCancelled();
    void printFailure();
    void printDatesNotKept_data();
    void printDatesNotKept();
    void fullDisk();
    void nothingToPrint();
    void oneMember();
    void regularDonor();
    void beyondAnyFormerLimit_data();
    void beyondAnyFormerLimit();
    void reprint();
    void menuEntry();
    void memberEditor();
    void demoAssociation();
};

void TstZuwenddruck::defaults_data()
{
    QTest::addColumn<int>("mid");
    QTest::addColumn<bool>("einer");

    QTest::newRow("all members") << -1 << false;
    QTest::newRow("number 0") << 0 << false;
    QTest::newRow("member 123") << 123 << true;
}

void TstZuwenddruck::defaults()
{
    QFETCH(int, mid);
    QFETCH(bool, einer);
    TestDb db;
    zuwendEinstellungen(db);
    zuwendAdresse(db, 123, "Anna", "Albrecht");
    Zuwenddruck d(mid, nullptr);
    QCOMPARE(d.windowTitle(), titel);
    QLabel* konto = d.findChild<QLabel*>("mitglied");
    QCOMPARE(konto != nullptr, einer);
    if (einer) {
        QCOMPARE(konto->text(), UtilKtoText("60100123"));
        QVERIFY(konto->text().contains("Albrecht"));
    }
    const int jahr = QDate::currentDate().year() - 1;
    QCOMPARE(datum(d, "datumVon")->date(), QDate(jahr, 1, 1));
    QCOMPARE(datum(d, "datumBis")->date(), einer ? QDate::currentDate() : QDate(jahr, 12, 31));
    QCOMPARE(datum(d, "druckVon")->date(), QDate(2000, 1, 1));
    QCOMPARE(datum(d, "druckBis")->date(), QDate::currentDate());
    QCOMPARE(datum(d, "datumVon")->displayFormat(), QString("dd.MM.yyyy"));
    QComboBox* auswahl = d.findChild<QComboBox*>("auswahl");
    QCOMPARE(auswahl->currentIndex(), 0);
    QCOMPARE(auswahl->count(), 3);
    QCOMPARE(auswahl->itemText(0), QString("nur noch nicht gedruckte"));
    QCOMPARE(auswahl->itemText(1), QString("nur bereits gedruckte"));
    QCOMPARE(auswahl->itemText(2), QString("alle"));
    QVERIFY(knopf(&d, "&Drucken") && knopf(&d, "&Abbruch"));
    QVERIFY(!knopf(&d, "&Drucken")->autoDefault());
}

void TstZuwenddruck::printDateFields()
{
    TestDb db;
    Zuwenddruck d(-1, nullptr);
    QComboBox* auswahl = d.findChild<QComboBox*>("auswahl");
    for (int i : {0, 1, 2, 0, 2}) {
        auswahl->setCurrentIndex(i);
        QCOMPARE(datum(d, "druckVon")->isEnabled(), i > 0);
        QCOMPARE(datum(d, "druckBis")->isEnabled(), i > 0);
        QVERIFY(datum(d, "datumVon")->isEnabled());
    }
}

void TstZuwenddruck::run_data()
{
    QTest::addColumn<bool>("ja");
    QTest::newRow("Yes stores the print dates") << true;
    QTest::newRow("No stores none") << false;
}

void TstZuwenddruck::run()
{
    QFETCH(bool, ja);
    TestDb db;
    siebenBelege(db);
    PdfDruck pdf(db.dir());
    Zuwenddruck d(-1, nullptr);
    ModalAnswerer answerer;
    answerer.messageBox(titel, frage(7), ja ? QMessageBox::Yes : QMessageBox::No);
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The wait cursor of the run is gone before its question.
    QCOMPARE(answerer.cursors(), QList<Qt::CursorShape>{Qt::ArrowCursor});
    QVERIFY(keinWarteCursor());

    QCOMPARE(pdf.files().size(), 1);
    QCOMPARE(PdfDruck::pages(pdf.lastFile()), 7);
    const QString t = PdfDruck::text(pdf.lastFile());
    QCOMPARE(t.count("Mitgliedsnummer 3"), 2);
    QCOMPARE(t.count("Mitgliedsnummer 4"), 3);
    QCOMPARE(t.count("Mitgliedsnummer 5"), 2);
    QVERIFY(!t.contains("Mitgliedsnummer 1") && !t.contains("Engel"));
    // The merged contributions on one page with their sum.
    QVERIFY(PdfDruck::folge(t, {"70,00", UtilZahlwort(7000)}));

    // Every printed booking, the merged one too, gets today's date.
    QCOMPARE(gedruckte(db), ja ? alleSieben : QStringList());
    QCOMPARE(quittung(db, tag("06-03"), 1), QString("2200-12-31"));
    QCOMPARE(quittung(db, tag("06-04"), 1), QString("2200-12-31"));
    QCOMPARE(quittung(db, tag("04-02"), 1), QString("1900-01-01"));
    if (ja)
        QCOMPARE(quittung(db, tag("03-01"), 2), heute());
    QVERIFY(!ZwispendeAktiv);
}

namespace {

// Another program holding the write lock, beside the faults of TestDb.
const QString sperre = QStringLiteral("SPERRE");

// A run of the seven receipts answered with Yes while `fall` makes storing
// their dates fail: another program takes the write lock, or the update of
// the fourth date fails (TestDb::fail()). `vorher` is the database as the
// question found it.
void laufOhneVermerk(TestDb& db, const QString& fall, QString* vorher)
{
    Zuwenddruck d(-1, nullptr);
    std::unique_ptr<DbSperre> andere;
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        QCOMPARE(box->text(), frage(7));
        // The netting marks of the preparation are written by now.
        *vorher = db.snapshot();
        if (fall == sperre)
            andere = std::make_unique<DbSperre>(db, "IMMEDIATE");
        else
            db.fail(fall);
        box->button(QMessageBox::Yes)->click();
    });
    answerer.dialog<QMessageBox>([](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), titel);
        QCOMPARE(box->text(), QString("Fehler beim Speichern\nDer Druck wurde nicht in den Stammdaten vermerkt."));
        box->button(QMessageBox::Ok)->click();
    });
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    if (andere)
        QVERIFY(andere->isValid() && andere->waits() > 0);
}

}  // namespace

void TstZuwenddruck::recordFails_data()
{
    QTest::addColumn<QString>("fall");
    QTest::newRow("another program holds the write lock") << sperre;
    const QString wann = "BEFORE UPDATE ON spende WHEN NEW.mid=4 AND NEW.jdatum='" + tag("05-01") + "'";
    const QStringList faelle = TestDb::faults(wann);
    QTest::newRow("a trigger aborts the update") << faelle.at(0);
    QTest::newRow("a trigger rolls the transaction back") << faelle.at(1);
    QTest::newRow("the disk is full") << faelle.at(2);
    QTest::newRow("another program begins to read") << faelle.at(3);
}

// Yes to the question, and the print dates cannot be stored: none of them
// is, and the treasurer is told, so that the next run does not find them
// recorded when they are not.
void TstZuwenddruck::recordFails()
{
    QFETCH(QString, fall);
    TestDb db;
    siebenBelege(db);
    PdfDruck pdf(db.dir());
    QString vorher;
    laufOhneVermerk(db, fall, &vorher);
    if (QTest::currentTestFailed())
        return;
    db.allowAgain();
    QCOMPARE(db.snapshot(), vorher);
    QCOMPARE(gedruckte(db), QStringList());
    QVERIFY(!ZwispendeAktiv);
    QVERIFY(!SqlTransaktion::abgebrochen());

    // The same receipts are offered again, and this time recorded.
    Zuwenddruck wieder(-1, nullptr);
    ModalAnswerer answerer;
    answerer.messageBox(titel, frage(7), QMessageBox::Yes);
    klicke(&wieder, "&Drucken");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gedruckte(db), alleSieben);
}

void TstZuwenddruck::readFails_data()
{
    QTest::addColumn<bool>("imLauf");
    QTest::newRow("the members of the run") << false;
    QTest::newRow("the next member's address") << true;
}

// Another program holds the database a moment: when the run starts, so that
// the members it is to print cannot be read, or while it prints the first
// member, so that the next member's address cannot be read. The run stops
// and says so; no receipt goes out without its address, and nothing is
// recorded, so the next run offers every receipt again.
void TstZuwenddruck::readFails()
{
    QFETCH(bool, imLauf);
    TestDb db;
    siebenBelege(db);
    PdfDruck pdf(db.dir());
    // The run's own table, made beforehand so that the lock can wait on it.
    db.exec("CREATE TEMP TABLE zwispende (jdatum date,jlfd int,drudat date, PRIMARY KEY(jdatum,jlfd ASC))");
    DbSperre andere(db, "EXCLUSIVE", imLauf ? QString("BEFORE INSERT ON zwispende") : QString());
    andere.releaseAfter(1);
    Zuwenddruck d(-1, nullptr);
    ModalAnswerer answerer;
    answerer.messageBox(titel, "Fehler beim Lesen der Datenbank, der Druck wurde abgebrochen.");
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(andere.waits(), 1);
    QCOMPARE(pdf.files().size(), imLauf ? 1 : 0);
    QCOMPARE(gedruckte(db), QStringList());
    QVERIFY(!ZwispendeAktiv);

    answerer.messageBox(titel, frage(7), QMessageBox::Yes);
    Zuwenddruck wieder(-1, nullptr);
    klicke(&wieder, "&Drucken");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gedruckte(db), alleSieben);
}

void TstZuwenddruck::recordWaitsForLock_data()
{
    QTest::addColumn<bool>("ausEditor");
    QTest::newRow("from the main window") << false;
    // The member editor keeps its own reads open meanwhile.
    QTest::newRow("from the member editor") << true;
}

// Another program holds the write lock when Yes is answered and lets it go
// once the program waits for it, as it always does: the dates are stored.
void TstZuwenddruck::recordWaitsForLock()
{
    QFETCH(bool, ausEditor);
    TestDb db;
    siebenBelege(db);
    db.exec("INSERT INTO mitglied (mid,gliederung) VALUES (4,'LINDENAU')");
    PdfDruck pdf(db.dir());
    std::unique_ptr<SperrProzess> anderes;
    ModalAnswerer answerer;
    const int seiten = ausEditor ? 3 : 7;
    const auto jaUnterSperre = [&](QMessageBox* box) {
        QCOMPARE(box->text(), frage(seiten));
        anderes = std::make_unique<SperrProzess>(db, SperrProzess::BisZumWarten);
        QVERIFY(anderes->isValid());
        box->button(QMessageBox::Yes)->click();
    };
    if (ausEditor) {
        Mitglieder m(false, nullptr);
        schluessel(m.findChild<WMitglied*>("mid"), "4");
        answerer.dialog<Zuwenddruck>([](Zuwenddruck* d) { klicke(d, "&Drucken"); });
        answerer.dialog<QMessageBox>(jaUnterSperre);
        klicke(&m, "&Zuwendungsbest.");
    } else {
        Zuwenddruck d(-1, nullptr);
        answerer.dialog<QMessageBox>(jaUnterSperre);
        klicke(&d, "&Drucken");
    }
    VERIFY_ANSWERED(answerer);
    QVERIFY(anderes && anderes->freigegeben());
    QCOMPARE(gedruckte(db), ausEditor ? alleSieben.mid(3, 3) : alleSieben);
}

void TstZuwenddruck::abort_data()
{
    verlassenFaelle();
}

void TstZuwenddruck::abort()
{
    QFETCH(int, wie);
    TestDb db;
    zuwendEinstellungen(db);
    // Five members with four receipts each; the run lets events in after
    // every sixth entry, in the second member's receipts.
    for (int mid = 1; mid <= 5; ++mid)
        for (int i = 1; i <= 4; ++i)
            zuwendung(db, mid, tag(QString("0%1-0%2").arg(mid).arg(i)), 1, "G", 6000);
    PdfDruck pdf(db.dir());
    Zuwenddruck d(-1, nullptr);
    d.show();
    bool waehrend = false;
    QTimer::singleShot(0, &d, [&] {
        waehrend = !knopf(&d, "&Drucken")->isEnabled() && knopf(&d, "&Abbruch")->isEnabled()
                   && !d.findChild<QComboBox*>("auswahl")->isEnabled() && !datum(d, "druckBis")->isEnabled();
        verlasse(&d, knopf(&d, "&Abbruch"), Verlassen(wie));
        // Only a request: the dialog stays until the run ends.
        waehrend = waehrend && d.isVisible();
    });
    ModalAnswerer answerer;
    answerer.messageBox(titel, frage(8, true), QMessageBox::Yes);
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);
    QVERIFY(waehrend);
    // The second member was finished; the others keep their bookings open.
    QCOMPARE(PdfDruck::pages(pdf.lastFile()), 8);
    QCOMPARE(db.count("SELECT * FROM spende WHERE quittung='" + heute() + "'"), 8);
    QCOMPARE(db.count("SELECT * FROM spende WHERE quittung='" + heute() + "' AND mid>2"), 0);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
}

void TstZuwenddruck::printDialogCancelled()
{
    TestDb db;
    siebenBelege(db);
    PdfDruck pdf(db.dir());
    pdf.cancelNext();
    Zuwenddruck d(-1, nullptr);
    ModalAnswerer answerer;
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(pdf.files().isEmpty());
    QCOMPARE(gedruckte(db), QStringList());
    QVERIFY(!ZwispendeAktiv);
}

void TstZuwenddruck::printFailure()
{
    TestDb db;
    siebenBelege(db);
    DruckerWahlErsetzen([&](QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(db.filePath("fehlt/belege.pdf"));
        return true;
    });
    Zuwenddruck d(-1, nullptr);
    ModalAnswerer answerer;
    // No question follows: nothing can be recorded as printed.
    answerer.messageBox(titel, "Fehler beim Drucken, der Druck wurde abgebrochen.");
    klicke(&d, "&Drucken");
    DruckerWahlErsetzen({});
    VERIFY_ANSWERED(answerer);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(gedruckte(db), QStringList());
    QVERIFY(!ZwispendeAktiv);
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TstZuwenddruck::printDatesNotKept_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("a page's print date") << "BEFORE INSERT ON zwispende WHEN (SELECT count(*) FROM zwispende)>=3";
    QTest::newRow("an earlier run's rows") << "BEFORE DELETE ON zwispende";
}

// The run's table of print dates cannot be written: a page whose date is
// not kept, or rows of an earlier run that stay, would make the next run
// print receipts again or record dates never printed. The run stops, says
// so, and records nothing.
void TstZuwenddruck::printDatesNotKept()
{
    QFETCH(QString, trigger);
    TestDb db;
    siebenBelege(db);
    db.exec("CREATE TEMP TABLE zwispende (jdatum date,jlfd int,drudat date, PRIMARY KEY(jdatum,jlfd ASC));\n"
            "INSERT INTO zwispende VALUES ('" + tag("01-01") + "',99,'" + tag("01-02") + "');\n"
            "CREATE TEMP TRIGGER nein " + trigger + " BEGIN SELECT RAISE(ABORT,'nein'); END");
    PdfDruck pdf(db.dir());
    Zuwenddruck d(-1, nullptr);
    ModalAnswerer answerer;
    answerer.messageBox(titel, "Fehler beim Drucken, der Druck wurde abgebrochen.");
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(gedruckte(db), QStringList());
    QVERIFY(!ZwispendeAktiv);
}

// The receipts go into a PDF file on a disk that fills up: the file is cut
// off and cannot be read, so nothing was printed. No question is asked,
// no print date is stored, and the box says why.
void TstZuwenddruck::fullDisk()
{
    TestDb db;
    siebenBelege(db);
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    PdfDruck pdf(ablage.pfad());
    QVERIFY(ablage.fuellen(16 * 1024));
    Zuwenddruck d(-1, nullptr);
    ModalAnswerer answerer;
    answerer.messageBox(titel,
                        PdfDruck::abgeschnitten(pdf.nextFile()) + "\nKein Druck wurde in den Stammdaten vermerkt.");
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(PdfDruck::pages(pdf.lastFile()), 0);
    QCOMPARE(gedruckte(db), QStringList());
    QVERIFY(!ZwispendeAktiv);
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TstZuwenddruck::nothingToPrint()
{
    TestDb db;
    zuwendEinstellungen(db);
    zuwendung(db, 1, tag("02-01"), 1, "G", 4999);
    zuwendAdresse(db, 2, "Maria", "Engel", "", "ZZZZZ", "unbekannt verzogen");
    zuwendung(db, 2, tag("02-01"), 2, "G", 9000);
    zuwendung(db, 3, tag("02-01"), 3, "S", 9000);
    PdfDruck pdf(db.dir());
    Zuwenddruck d(-1, nullptr);
    ModalAnswerer answerer;
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);
    // No print dialog, no question; the dialog is done.
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(pdf.files().isEmpty());
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TstZuwenddruck::oneMember()
{
    TestDb db;
    siebenBelege(db);
    // This year's donation counts up to today; the minimum does not apply.
    zuwendung(db, 1, heute(), 1, "G", 500);
    PdfDruck pdf(db.dir());
    Zuwenddruck d(1, nullptr);
    ModalAnswerer answerer;
    answerer.messageBox(titel, frage(2), QMessageBox::Yes);
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(PdfDruck::pages(pdf.lastFile()), 2);
    QCOMPARE(gedruckte(db), QStringList({"1 02-01/1", "1 " + heute().mid(5) + "/1"}));
}

// A regular donor: 120 donations of 10,00 EUR on 120 days of the year and,
// on the 121st day, a refund of 10,00 EUR. Every donation of the year is
// on a receipt, 1.190,00 EUR in all, but the refunded one, which is on
// none, as is the refund.
void TstZuwenddruck::regularDonor()
{
    TestDb db;
    zuwendEinstellungen(db);
    zuwendAdresse(db, 7, "Regina", "Regelmann");
    db.exec("BEGIN TRANSACTION");
    for (int t = 0; t < 120; ++t)
        zuwendung(db, 7, UtilDbDatum(neujahr().addDays(t)), 1, "G", 1000);
    zuwendung(db, 7, UtilDbDatum(neujahr().addDays(120)), 1, "G", -1000);
    db.exec("COMMIT TRANSACTION");
    PdfDruck pdf(db.dir());
    Zuwenddruck d(-1, nullptr);
    ModalAnswerer answerer;
    answerer.messageBox(titel, frage(119), QMessageBox::Yes);
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);

    QCOMPARE(PdfDruck::pages(pdf.lastFile()), 119);
    long long summe = 0;
    QStringList tage;
    betraegeUndTage(pdf.lastFile(), &summe, &tage);
    QCOMPARE(summe, 119000LL);
    QStringList erwartet;
    for (int t = 1; t < 120; ++t)
        erwartet << UtilAnzeigeDatum(neujahr().addDays(t));
    QCOMPARE(tage, erwartet);
    QCOMPARE(db.count("SELECT * FROM spende WHERE quittung='" + heute() + "'"), 119);
    QCOMPARE(quittung(db, UtilDbDatum(neujahr()), 1), QString("2200-12-31"));
    QCOMPARE(quittung(db, UtilDbDatum(neujahr().addDays(120)), 1), QString("2200-12-31"));
}

void TstZuwenddruck::beyondAnyFormerLimit_data()
{
    // Member 7 gives `jeTag` contributions a day (G and Z, merged into one
    // receipt) on `tage` days, between members 3 and 9 with one each.
    QTest::addColumn<int>("tage");
    QTest::addColumn<int>("jeTag");
    QTest::newRow("101 donations") << 101 << 1;
    QTest::newRow("300 contributions on 150 days") << 150 << 2;
}

// A donor with more contributions than any former limit, in a run over all
// members: each day of his gets its page, between the pages of the members
// before and after him, and every contribution is recorded as printed.
void TstZuwenddruck::beyondAnyFormerLimit()
{
    QFETCH(int, tage);
    QFETCH(int, jeTag);
    TestDb db;
    zuwendEinstellungen(db);
    for (int mid : {3, 7, 9})
        zuwendAdresse(db, mid, "Vorname", QString("Name%1").arg(mid));
    db.exec("BEGIN TRANSACTION");
    zuwendung(db, 3, UtilDbDatum(neujahr()), 1, "G", 6000);
    for (int t = 0; t < tage; ++t)
        for (int k = 0; k < jeTag; ++k)
            zuwendung(db, 7, UtilDbDatum(neujahr().addDays(t)), k + 2, k % 2 ? "Z" : "G", 500 + t);
    zuwendung(db, 9, UtilDbDatum(neujahr().addDays(tage)), 1, "G", 7000);
    db.exec("COMMIT TRANSACTION");
    PdfDruck pdf(db.dir());
    Zuwenddruck d(-1, nullptr);
    ModalAnswerer answerer;
    answerer.messageBox(titel, frage(tage + 2), QMessageBox::Yes);
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);

    QCOMPARE(PdfDruck::pages(pdf.lastFile()), tage + 2);
    QList<int> erwartet{3};
    erwartet << QList<int>(tage, 7) << 9;
    QCOMPARE(mitgliedJeSeite(pdf.lastFile()), erwartet);
    long long summe = 0;
    QStringList tageGedruckt;
    betraegeUndTage(pdf.lastFile(), &summe, &tageGedruckt);
    QCOMPARE(summe, 6000 + 7000 + jeTag * (500LL * tage + tage * (tage - 1) / 2));
    QCOMPARE(tageGedruckt.size(), tage + 2);
    QCOMPARE(db.count("SELECT * FROM spende WHERE quittung='" + heute() + "'"), tage * jeTag + 2);
}

void TstZuwenddruck::reprint()
{
    TestDb db;
    zuwendEinstellungen(db);
    zuwendung(db, 3, tag("03-01"), 1, "G", 6000, "2020-05-05");
    zuwendung(db, 3, tag("03-02"), 1, "G", 6000, "2010-05-05");
    zuwendung(db, 3, tag("03-03"), 1, "G", 6000);
    PdfDruck pdf(db.dir());
    Zuwenddruck d(-1, nullptr);
    d.findChild<QComboBox*>("auswahl")->setCurrentIndex(1);
    datum(d, "druckVon")->setDate(QDate(2020, 1, 1));
    ModalAnswerer answerer;
    answerer.messageBox(titel, frage(1), QMessageBox::Yes);
    klicke(&d, "&Drucken");
    VERIFY_ANSWERED(answerer);
    // The reprint bears and keeps its first date.
    QVERIFY(PdfDruck::text(pdf.lastFile()).contains("den 05.05.2020,"));
    QCOMPARE(quittung(db, tag("03-01"), 1), QString("2020-05-05"));
    QCOMPARE(quittung(db, tag("03-03"), 1), QString("1900-01-01"));
}

void TstZuwenddruck::menuEntry()
{
    TestDb db;
    VemoMain w;
    pruefeMenueOeffnet<Zuwenddruck>(&w, "&Drucke/Datenaustausch", "&Zuwendungsbestätigungen", titel);
    ModalAnswerer answerer;
    answerer.dialog<Zuwenddruck>([](Zuwenddruck* d) {
        // For all members: no member line, last year's bookings.
        QVERIFY(!d->findChild<QLabel*>("mitglied"));
        QCOMPARE(datum(*d, "datumBis")->date(), QDate(QDate::currentDate().year() - 1, 12, 31));
        d->reject();
    });
    menuEintrag(&w, "&Drucke/Datenaustausch", "&Zuwendungsbestätigungen")->trigger();
    VERIFY_ANSWERED(answerer);
}

void TstZuwenddruck::memberEditor()
{
    TestDb db;
    siebenBelege(db);
    db.exec("INSERT INTO mitglied (mid,gliederung) VALUES (4,'LINDENAU')");
    PdfDruck pdf(db.dir());
    Mitglieder m(false, nullptr);
    schluessel(m.findChild<WMitglied*>("mid"), "4");
    ModalAnswerer answerer;
    answerer.dialog<Zuwenddruck>([&m](Zuwenddruck* d) {
        // The dialog of the member shown, opened over the editor.
        QVERIFY(d->findChild<QLabel*>("mitglied")->text().contains("Name4"));
        QCOMPARE(d->parentWidget(), &m);
        klicke(d, "&Drucken");
    });
    answerer.messageBox(titel, frage(3), QMessageBox::Yes);
    klicke(&m, "&Zuwendungsbest.");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gedruckte(db), QStringList({"4 05-01/1", "4 05-02/1", "4 05-03/1"}));
    QCOMPARE(PdfDruck::pages(pdf.lastFile()), 3);
}

void TstZuwenddruck::demoAssociation()
{
    TestDb db;
    QString error;
    QVERIFY2(loadSqlFile(db.path(), sourcePath("db/demo.sql"), &error), qPrintable(error));
    UtilInit(true);
    PdfDruck pdf(db.dir());
    int seiten = 0;
    {
        Zuwenddruck d(-1, nullptr);
        ModalAnswerer answerer;
        answerer.dialog<QMessageBox>([&](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), titel);
            seiten = box->text().section(' ', 0, 0).toInt();
            QCOMPARE(box->text(), frage(seiten));
            box->button(QMessageBox::Yes)->click();
        });
        klicke(&d, "&Drucken");
        VERIFY_ANSWERED(answerer);
    }
    // The demo association has receipts for last year, and after they are
    // recorded a second run finds nothing left to print.
    QVERIFY2(seiten >= 3, qPrintable(QString::number(seiten)));
    QCOMPARE(PdfDruck::pages(pdf.lastFile()), seiten);
    QVERIFY(db.count("SELECT * FROM spende WHERE quittung='" + heute() + "'") >= seiten);
    // Last year's fee and donation of member 43 on one receipt; member 6's
    // refunded donation on none.
    const QString t = PdfDruck::text(pdf.lastFile());
    // The letterhead once on every page, the association's lines below it.
    QCOMPARE(t.count("Velmarogruppe Deutschland"), seiten);
    QCOMPARE(t.count(UtilSpendeAdr(1)), seiten);
    QVERIFY(t.contains("Gerda Hartmann"));
    QVERIFY(PdfDruck::folge(t, {"73,00", UtilZahlwort(7300)}));
    QVERIFY(!t.contains("Öztürk"));
    QCOMPARE(db.count("SELECT * FROM spende WHERE mid=6 AND quittung='2200-12-31'"), 2);
    Zuwenddruck nochmal(-1, nullptr);
    ModalAnswerer keiner;
    klicke(&nochmal, "&Drucken");
    VERIFY_ANSWERED(keiner);
    QVERIFY(keiner.seen().isEmpty());
    QCOMPARE(pdf.files().size(), 1);
}

VEMO_TEST_MAIN(TstZuwenddruck)
#include "tst_zuwenddruck.moc"

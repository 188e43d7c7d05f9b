/*
 * Runs editor dialogs, the reading of a contribution and a booking against a demo database that is
 * locked or read-only. The reading tests follow one path: note the stored rows, hold a DbSperre
 * while a record is asked for, expect an error and no opened record, then release the lock and
 * read the same record with success. The booking test instead counts statements and waits, so that
 * a refused booking is not tried over and over. In the dialogs an enabled key field means that a
 * record is still being chosen, a disabled one that a record is open.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>

#include <functional>
#include <memory>

#include <sqlite3.h>

#include "bookkeeping/journal.h"
#include "bookkeeping/kontenplan.h"
#include "bookkeeping/spende.h"
#include "core/util.h"
#include "donations/spendenparam.h"
#include "masterdata/gliederung.h"
#include "masterdata/lieferant.h"
#include "masterdata/mitglieder.h"
#include "masterdata/textbaustein.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

// The program on a database that another program holds locked, or that it
// may only read.

namespace {

using Fabrik = std::function<QDialog*()>;

// Every statement that the default connection starts while it lives.
class Mitschnitt
{
public:
    // SQLite gets the address of anweisungen and writes to it from the callback, so the object
    // must stay where it is while it lives. A connection has room for one trace callback; a second
    // Mitschnitt would displace the first.
    Mitschnitt()
    {
        sqlite3_trace_v2(
            defaultHandle(), SQLITE_TRACE_STMT,
            [](unsigned, void* liste, void*, void* sql) {
                *static_cast<QStringList*>(liste) << QString::fromUtf8(static_cast<const char*>(sql));
                return 0;
            },
            &anweisungen);
    }
    // Without this the connection would go on writing into a list that no longer exists.
    ~Mitschnitt() { sqlite3_trace_v2(defaultHandle(), 0, nullptr, nullptr); }
    // Compares the beginning of the SQL text as it was written, including upper and lower case.
    int beginntMit(const QString& anfang) const
    {
        int n = 0;
        for (const QString& a : anweisungen)
            n += a.startsWith(anfang) ? 1 : 0;
        return n;
    }

private:
    QStringList anweisungen;
};

}  // namespace

// Lets a std::function be a column of test data for addColumn() and QFETCH.
Q_DECLARE_METATYPE(Fabrik)

class TstGesperrt : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editorReadFails_data();
    void editorReadFails();
    void donationParametersReadFails();
    void journalReadFails();
    void contributionReadFails();
    void bookingGivesUpAtOnce_data();
    void bookingGivesUpAtOnce();

private:
    TestDb* db = nullptr;
};

void TstGesperrt::init()
{
    db = new TestDb;
    QString fehler;
    QVERIFY2(loadSqlFile(db->path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    UtilInit(true);
}

void TstGesperrt::cleanup()
{
    delete db;
    db = nullptr;
}

// The rows carry factories instead of dialogs because Qt Test calls this function before init(),
// when there is no database yet for a dialog to use.
void TstGesperrt::editorReadFails_data()
{
    QTest::addColumn<Fabrik>("fabrik");
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("gespeichert");

    // The key is typed as 1 but the bank record is looked up as 00000001, so the query has to name
    // both forms.
    QTest::newRow("member") << Fabrik([] { return new Mitglieder(false, nullptr); }) << "mid" << "1"
                            << "SELECT m.*,b.* FROM mitglied m, bankverbindung b WHERE m.mid=1 AND b.art='M' "
                               "AND b.key='00000001'";
    QTest::newRow("supplier") << Fabrik([] { return new Lieferant(false, nullptr); }) << "bez" << "HANSEN"
                              << "SELECT l.*,a.* FROM lieferant l, adresse a WHERE l.bez='HANSEN' AND a.art='L' "
                                 "AND a.key='HANSEN'";
    QTest::newRow("unit") << Fabrik([] { return new Gliederung(nullptr); }) << "namekurz" << "NORDHEIM"
                          << "SELECT * FROM verband WHERE namekurz='NORDHEIM'";
    QTest::newRow("account") << Fabrik([] { return new Kontenplan(false, nullptr); }) << "konto" << "1000"
                             << "SELECT * FROM kontenplan WHERE konto='1000'";
    QTest::newRow("text module") << Fabrik([] { return new Textbaustein(false, nullptr); }) << "bez"
                                 << "RECH-MAIL" << "SELECT * FROM textbaustein WHERE bez='RECH-MAIL'";
}

void TstGesperrt::editorReadFails()
{
    QFETCH(Fabrik, fabrik);
    QFETCH(QString, feld);
    QFETCH(QString, key);
    QFETCH(QString, gespeichert);
    // The row must exist, or the comparisons below would hold for two empty results.
    const QString vorher = db->rows(gespeichert);
    QVERIFY(!vorher.isEmpty());

    // Destroyed when the function returns, before cleanup() takes the database away.
    std::unique_ptr<QDialog> d(fabrik());
    auto* schluesselFeld = findeWidget<QLineEdit>(d.get(), feld);
    QVERIFY(schluesselFeld);
    {
        DbSperre sperre(*db);
        QVERIFY(sperre.isValid());
        // Must be set up before the key is entered: the message box is modal, and the entry does
        // not return until something answers it.
        ModalAnswerer answerer;
        answerer.messageBox(d->windowTitle(), "Fehler beim Lesen");
        schluessel(schluesselFeld, key);
        VERIFY_ANSWERED(answerer);
        // Shows that the read really ran into the lock and did not fail for another reason.
        QVERIFY(sperre.waits() > 0);
    }
    // Still choosing a record: nothing can be saved over the stored one.
    QVERIFY(schluesselFeld->isEnabled());
    QVERIFY(!knopf(d.get(), "&Speichern")->isEnabled());
    klicke(d.get(), "&Speichern");
    QCOMPARE(db->rows(gespeichert), vorher);

    // Once the other program lets go, the record opens as stored.
    schluessel(schluesselFeld, key);
    QVERIFY(!schluesselFeld->isEnabled());
    QVERIFY(knopf(d.get(), "&Speichern")->isEnabled());
    // Saving the record unchanged must give back the same row, which shows that every stored value
    // reached the dialog.
    klicke(d.get(), "&Speichern");
    QCOMPARE(db->rows(gespeichert), vorher);
}

void TstGesperrt::donationParametersReadFails()
{
    SpendenParam d(nullptr);
    auto* art = findeWidget<QComboBox>(&d, "art");
    auto* midbuchung = findeWidget<QCheckBox>(&d, "midbuchung");
    const QString vorher = db->rows("SELECT * FROM spendenparam ORDER BY art");
    art->setCurrentIndex(2);
    {
        DbSperre sperre(*db);
        ModalAnswerer answerer;
        answerer.messageBox(d.windowTitle(), "Fehler beim Lesen");
        klicke(&d, "&Lesen");
        VERIFY_ANSWERED(answerer);
    }
    QVERIFY(art->isEnabled());
    QVERIFY(!midbuchung->isEnabled());
    // Chosen again, so that the second read does not depend on what the failed one left in the
    // box.
    art->setCurrentIndex(2);
    klicke(&d, "&Lesen");
    QVERIFY(!art->isEnabled());
    QCOMPARE(db->rows("SELECT * FROM spendenparam ORDER BY art"), vorher);
}

void TstGesperrt::journalReadFails()
{
    Journal j;
    auto* datum = findeWidget<QDateEdit>(&j, "datum");
    auto* nummer = findeWidget<QLineEdit>(&j, "nummer");
    auto* text = findeWidget<QLineEdit>(&j, "text");
    // The LEFT JOIN keeps a booking in the result even if it has no contribution.
    const QString gespeichert = "SELECT * FROM journdat d JOIN kgkto k ON k.datum=d.datum AND k.lfd=d.lfd "
                                "LEFT JOIN spende s ON s.jdatum=d.datum AND s.jlfd=d.lfd "
                                "WHERE d.datum='2025-02-17' AND d.lfd=1";
    const QString vorher = db->rows(gespeichert);
    QVERIFY(!vorher.isEmpty());
    // Date and number together name a booking, so the date has to be set before the number is
    // entered.
    datum->setDate(QDate(2025, 2, 17));
    {
        DbSperre sperre(*db);
        ModalAnswerer answerer;
        answerer.messageBox(j.windowTitle(), "Fehler beim Lesen");
        schluessel(nummer, "1");
        VERIFY_ANSWERED(answerer);
    }
    QVERIFY(nummer->isEnabled());
    QVERIFY(!text->isEnabled());
    QVERIFY(text->text().isEmpty());
    QVERIFY(!knopf(&j, "&Speichern")->isEnabled());

    schluessel(nummer, "1");
    QVERIFY(!nummer->isEnabled());
    QVERIFY(!text->text().isEmpty());
    QCOMPARE(db->rows(gespeichert), vorher);
}

void TstGesperrt::contributionReadFails()
{
    // A booking whose contribution record cannot be read is not shown as
    // one without a donor.
    Spende s;
    {
        DbSperre sperre(*db);
        // The return value tells a failed read from a booking without a donor; the name is empty
        // in both.
        QVERIFY(!s.read(QDate(2025, 2, 17), 1));
        QVERIFY(s.disName().isEmpty());
    }
    QVERIFY(s.read(QDate(2025, 2, 17), 1));
    QVERIFY(s.disName().contains("Albrecht"));
}

void TstGesperrt::bookingGivesUpAtOnce_data()
{
    // Holds the kind of lock for DbSperre; empty means no lock, but a connection reopened for
    // reading only.
    QTest::addColumn<QString>("fall");
    QTest::newRow("held by another program") << "EXCLUSIVE";
    // An immediate lock lets others go on reading, so reads may succeed here while the write is
    // refused.
    QTest::newRow("another program writing") << "IMMEDIATE";
    QTest::newRow("read-only file") << "";
}

void TstGesperrt::bookingGivesUpAtOnce()
{
    QFETCH(QString, fall);
    const QString vorher = db->rows("SELECT * FROM journdat ORDER BY datum,lfd");
    const QDate tag(2025, 2, 17);
    std::unique_ptr<DbSperre> sperre;
    if (fall.isEmpty())
        db->reopenReadOnly();
    else
        sperre = std::make_unique<DbSperre>(*db, fall);
    {
        // Ends with its block, so the trace is taken off the same connection it was set on, before
        // reopen() below.
        Mitschnitt mitschnitt;
        QCOMPARE(UtilBuch(tag, 0, "KST", "B", "Spende", 1000, "1200", "0400", "", ""), -1);
        // One try: a busy or read-only database is not waited for again.
        QVERIFY(mitschnitt.beginntMit("INSERT INTO journdat") <= 1);
        // Null in the read-only case, where there is no lock to wait for.
        if (sperre)
            QVERIFY2(sperre->waits() <= 2, qPrintable(QString::number(sperre->waits())));
    }
    // The lock has to go before the last booking, which is to succeed. For the read-only case this
    // does nothing, and reopen() makes the database writable again.
    sperre.reset();
    db->reopen();
    QCOMPARE(db->rows("SELECT * FROM journdat ORDER BY datum,lfd"), vorher);
    // The same booking now goes through. The day already has a booking 1, so the result must be
    // higher.
    QVERIFY(UtilBuch(tag, 0, "KST", "B", "Spende", 1000, "1200", "0400", "", "") > 1);
}

VEMO_TEST_MAIN(TstGesperrt)
#include "tst_gesperrt.moc"

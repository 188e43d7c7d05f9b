/*
 * Tests how EditorRahmen reads, saves and deletes a record, and that a failure leaves the database
 * as it was. A test types a key and presses Return to load the record, fills the fields, and then
 * calls pWrite or pDelete by name. The small editor ZweiTabellen writes two tables, so a
 * half-finished save would be visible; triggers and a deferred key make its statements or its
 * COMMIT fail. The program's real editors appear where destruction and unreadable lists are
 * tested. Expected boxes are queued before the call that opens them.
 */
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "bookkeeping/journal.h"
#include "bookkeeping/kontenplan.h"
#include "core/utilsql.h"
#include "masterdata/gliederung.h"
#include "masterdata/lieferant.h"
#include "masterdata/mitglieder.h"
#include "masterdata/textbaustein.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/editorrahmen.h"

namespace {

// The smallest editor that writes two tables in one transaction: its record
// in eintrag and a copy of the value in neben.
class ZweiTabellen : public EditorRahmen
{
    Q_OBJECT

public:
    // The base class supplies the three buttons, and the constructor only lays them out. The key
    // field has to exist before it is registered, and pSetWahl(true) comes last, to start the
    // finished editor in the selection of a key.
    ZweiTabellen()
        : EditorRahmen(false, nullptr)
        , eK(new QLineEdit(this))
        , eWert(new QLineEdit(this))
        , eEltern(new QLineEdit(this))
    {
        setWindowTitle("Zwei Tabellen");
        auto* box = new QVBoxLayout(this);
        for (QWidget* w : {static_cast<QWidget*>(eK), static_cast<QWidget*>(eWert), static_cast<QWidget*>(eEltern),
                           static_cast<QWidget*>(speichern), static_cast<QWidget*>(abbruch),
                           static_cast<QWidget*>(loeschen)})
            box->addWidget(w);
        setTransaktion(true);
        setSchluesselFeld(eK);
        pSetWahl(true);
    }

    QLineEdit* eK;
    QLineEdit* eWert;
    QLineEdit* eEltern;

private:
    // Copies the edits into the members that the SQL below is built from. The key is trimmed and
    // put in capitals, so "alt" typed by the user finds the row ALT.
    void pFelder() override
    {
        k = eK->text().simplified().toUpper();
        wert = eWert->text().simplified();
        eltern = eEltern->text().simplified();
    }
    QString schluesselWert() const override { return k; }
    void felderFreigeben(bool b) override
    {
        eWert->setEnabled(b);
        eEltern->setEnabled(b);
    }
    void felderLeeren() override
    {
        eWert->clear();
        eEltern->clear();
    }
    // A record counts as new when its value edit is empty after reading. That works because the
    // stored rows here all have a value.
    bool istNeu() const override { return eWert->text().isEmpty(); }
    QWidget* erstesFeld() const override { return eWert; }
    // A key without a row is no error: the edits stay as they are and the result is still true, so
    // that a new record can be entered.
    bool lies() override
    {
        QSqlQuery q;
        if (q.exec("SELECT wert,eltern FROM eintrag WHERE k='" + k + "'") && q.next()) {
            eWert->setText(q.value(0).toString());
            eEltern->setText(q.value(1).toString());
        }
        return true;
    }
    // Each table is updated, or gets a new row when the key has none yet. The && stops at the
    // first failure, and the false it returns makes the frame roll back what was already written.
    bool speichere() override
    {
        return SqlAendernOderEinfuegen("UPDATE eintrag SET wert='" + wert + "',eltern=" + elternSql() + " WHERE k='" + k + "'",
                                       "INSERT INTO eintrag (k,wert,eltern) VALUES ('" + k + "','" + wert + "',"
                                           + elternSql() + ")")
               && SqlAendernOderEinfuegen("UPDATE neben SET wert='" + wert + "' WHERE k='" + k + "'",
                                          "INSERT INTO neben (k,wert) VALUES ('" + k + "','" + wert + "')");
    }
    // The row of neben goes first. failedDeleteRollsBack() relies on this order: the failure on
    // eintrag must come when something has already been deleted.
    bool loesche() override
    {
        return SqlAusfuehren("DELETE FROM neben WHERE k='" + k + "'")
               && SqlAusfuehren("DELETE FROM eintrag WHERE k='" + k + "'");
    }
    // An empty parent is written as NULL, which a foreign key accepts; an empty string would be
    // looked up in eltern and not found.
    QString elternSql() const { return eltern.isEmpty() ? "NULL" : "'" + eltern + "'"; }

    QString k;
    QString wert;
    QString eltern;
};

void tabellen(TestDb& db)
{
    db.exec("PRAGMA foreign_keys=ON;\n"
            "CREATE TABLE eltern (k TEXT PRIMARY KEY);\n"
            "CREATE TABLE eintrag (k TEXT PRIMARY KEY, wert TEXT, "
            "eltern TEXT REFERENCES eltern(k) DEFERRABLE INITIALLY DEFERRED);\n"
            "CREATE TABLE neben (k TEXT PRIMARY KEY, wert TEXT);\n"
            "INSERT INTO eltern VALUES ('E');\n"
            "INSERT INTO eintrag VALUES ('ALT','alt',NULL);\n"
            "INSERT INTO neben VALUES ('ALT','alt')");
}

// True when no transaction is left open on the connection.
bool keineTransaktion()
{
    // SQLite does not nest transactions, so BEGIN fails while one is open. The ROLLBACK ends the
    // probe's own transaction, leaving the connection as it was found.
    QSqlQuery q;
    if (!q.exec("BEGIN TRANSACTION"))
        return false;
    return q.exec("ROLLBACK TRANSACTION");
}

// Shows both tables side by side, one line per record: key, value, parent, copy. The LEFT JOIN
// keeps a record whose copy is missing, so a half-finished save cannot hide.
const char* const beide = "SELECT e.k,e.wert,IFNULL(e.eltern,''),n.wert FROM eintrag e LEFT JOIN neben n ON n.k=e.k ORDER BY e.k";

}  // namespace

class TstEditorRahmen : public QObject
{
    Q_OBJECT

private slots:
    void saveInTransaction();
    void failedStatementRollsBack_data();
    void failedStatementRollsBack();
    void failedCommitRollsBack();
    void deleteInTransaction();
    void failedDeleteRollsBack();
    void cancelFromSelectionEnds();
    void destroyedWhileShown_data();
    void destroyedWhileShown();
    void listUnreadableIsTold_data();
    void listUnreadableIsTold();
};

void TstEditorRahmen::saveInTransaction()
{
    TestDb db;
    tabellen(db);
    ZweiTabellen d;
    d.eK->setText("neu");
    QTest::keyClick(d.eK, Qt::Key_Return);
    d.eWert->setText("eins");
    d.eEltern->setText("E");
    // The result says only that the slot was found and called, not that the record was saved. The
    // tables and the key field are therefore checked afterwards.
    QVERIFY(QMetaObject::invokeMethod(&d, "pWrite"));
    QCOMPARE(db.rows(beide), QString("ALT|alt||alt\nNEU|eins|E|eins"));
    // An enabled key field shows that the editor has gone back to the selection, ready for the
    // next key.
    QVERIFY(d.eK->isEnabled());
    QVERIFY(keineTransaktion());

    // An existing record is updated in both tables.
    d.eK->setText("alt");
    QTest::keyClick(d.eK, Qt::Key_Return);
    QCOMPARE(d.eWert->text(), QString("alt"));
    d.eWert->setText("zwei");
    QVERIFY(QMetaObject::invokeMethod(&d, "pWrite"));
    QCOMPARE(db.rows(beide), QString("ALT|zwei||zwei\nNEU|eins|E|eins"));
}

void TstEditorRahmen::failedStatementRollsBack_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("trigger");
    // The rows fail at different depths: in the first two the change to eintrag has already run
    // when neben refuses, in the third the very first statement fails.
    QTest::newRow("new record, second insert") << "neu" << "BEFORE INSERT ON neben";
    QTest::newRow("existing record, second update") << "alt" << "BEFORE UPDATE ON neben";
    QTest::newRow("new record, first insert") << "neu" << "BEFORE INSERT ON eintrag";
}

void TstEditorRahmen::failedStatementRollsBack()
{
    QFETCH(QString, key);
    QFETCH(QString, trigger);
    TestDb db;
    tabellen(db);
    // The trigger is set after the tables are made and filled, since it needs them to exist and
    // would refuse the rows inserted there.
    db.failOn(trigger);
    const QString vorher = db.rows(beide);
    ZweiTabellen d;
    d.eK->setText(key);
    QTest::keyClick(d.eK, Qt::Key_Return);
    d.eWert->setText("geändert");
    ModalAnswerer answerer;
    answerer.messageBox("Zwei Tabellen", "Fehler beim Speichern\n" + TestDb::grund(trigger));
    QVERIFY(QMetaObject::invokeMethod(&d, "pWrite"));
    VERIFY_ANSWERED(answerer);
    // The first table's change went back with the second's failure.
    QCOMPARE(db.rows(beide), vorher);
    QVERIFY(keineTransaktion());
    // After a failed save the editor stays on the record: the key is locked and the typed value is
    // kept, so the user can try again.
    QVERIFY(!d.eK->isEnabled());
    QCOMPARE(d.eWert->text(), QString("geändert"));

    // The same editor saves again without retyping anything, which works only if the failed
    // attempt left no transaction open.
    db.allowAgain();
    QVERIFY(QMetaObject::invokeMethod(&d, "pWrite"));
    QCOMPARE(db.value("SELECT wert FROM neben WHERE k='" + key.toUpper() + "'").toString(), QString("geändert"));
    QVERIFY(d.eK->isEnabled());
}

void TstEditorRahmen::failedCommitRollsBack()
{
    TestDb db;
    tabellen(db);
    ZweiTabellen d;
    d.eK->setText("neu");
    QTest::keyClick(d.eK, Qt::Key_Return);
    d.eWert->setText("waise");
    // Every statement runs; the deferred key check fails the COMMIT.
    d.eEltern->setText("FEHLT");
    ModalAnswerer answerer;
    answerer.messageBox("Zwei Tabellen", "Fehler beim Speichern\n" + TestDb::grund("REGEL BEFORE INSERT ON eintrag"));
    QVERIFY(QMetaObject::invokeMethod(&d, "pWrite"));
    VERIFY_ANSWERED(answerer);
    QVERIFY(keineTransaktion());
    QCOMPARE(db.rows(beide), QString("ALT|alt||alt"));
    QVERIFY(!d.eK->isEnabled());

    // With a parent that exists, the same record goes through, so the failed COMMIT has blocked
    // neither the editor nor the connection.
    d.eEltern->setText("E");
    QVERIFY(QMetaObject::invokeMethod(&d, "pWrite"));
    QCOMPARE(db.rows(beide), QString("ALT|alt||alt\nNEU|waise|E|waise"));
}

void TstEditorRahmen::deleteInTransaction()
{
    TestDb db;
    tabellen(db);
    ZweiTabellen d;
    d.eK->setText("alt");
    QTest::keyClick(d.eK, Qt::Key_Return);
    ModalAnswerer answerer;
    answerer.deleteQuestion(QMessageBox::Ok);
    QVERIFY(QMetaObject::invokeMethod(&d, "pDelete"));
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db.count(beide), 0);
    // Counted separately, because the joined query starts from eintrag and would not show a row
    // left alone in neben.
    QCOMPARE(db.count("SELECT * FROM neben"), 0);
    QVERIFY(d.eK->isEnabled());
    QVERIFY(keineTransaktion());
}

void TstEditorRahmen::failedDeleteRollsBack()
{
    TestDb db;
    tabellen(db);
    db.failOn("BEFORE DELETE ON eintrag");
    ZweiTabellen d;
    d.eK->setText("alt");
    QTest::keyClick(d.eK, Qt::Key_Return);
    ModalAnswerer answerer;
    answerer.deleteQuestion(QMessageBox::Ok)
        .messageBox("Zwei Tabellen", "Fehler beim Löschen\n" + TestDb::grund("BEFORE DELETE ON eintrag"));
    QVERIFY(QMetaObject::invokeMethod(&d, "pDelete"));
    VERIFY_ANSWERED(answerer);
    // The row of neben, deleted first, is back.
    QCOMPARE(db.rows(beide), QString("ALT|alt||alt"));
    QVERIFY(keineTransaktion());
    // The record is still loaded, as after a failed save: the key stays locked and the value is
    // shown.
    QVERIFY(!d.eK->isEnabled());
    QCOMPARE(d.eWert->text(), QString("alt"));
}

void TstEditorRahmen::cancelFromSelectionEnds()
{
    TestDb db;
    tabellen(db);
    ZweiTabellen d;
    ModalAnswerer answerer;
    // exec() blocks until the dialog ends, so the cancel is queued beforehand and runs once the
    // editor is up. No key has been entered, so cancelling closes the dialog instead of returning
    // to the selection.
    answerer.dialog<ZweiTabellen>([](ZweiTabellen* w) { QMetaObject::invokeMethod(w, "pCancel"); });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    VERIFY_ANSWERED(answerer);
}

void TstEditorRahmen::destroyedWhileShown_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("key");
    QTest::newRow("frame") << "ZweiTabellen" << "ALT";
    QTest::newRow("text modules") << "Textbaustein" << "BRIEF";
    QTest::newRow("units") << "Gliederung" << "KV NORD";
    QTest::newRow("suppliers") << "Lieferant" << "DRUCKEREI";
    QTest::newRow("members") << "Mitglieder" << "42";
    QTest::newRow("chart of accounts") << "Kontenplan" << "1200";
    QTest::newRow("journal") << "Journal" << "1";
}

// An editor destroyed while it is shown, with a key typed and the focus
// still in the key field: its window hides in the base destructor and the
// field loses the focus, which must reach nothing of the half-destroyed
// editor (the sanitizer build reports the use after free).
void TstEditorRahmen::destroyedWhileShown()
{
    QFETCH(QString, editor);
    QFETCH(QString, key);
    TestDb db;
    tabellen(db);
    QDialog* d = nullptr;
    // The names match the data rows above. Whatever is not named falls through to Journal, so a
    // new row needs its own branch, or it would test the journal again.
    if (editor == "ZweiTabellen")
        d = new ZweiTabellen;
    else if (editor == "Textbaustein")
        d = new Textbaustein(false, nullptr);
    else if (editor == "Gliederung")
        d = new Gliederung(nullptr);
    else if (editor == "Lieferant")
        d = new Lieferant(false, nullptr);
    else if (editor == "Mitglieder")
        d = new Mitglieder(false, nullptr);
    else if (editor == "Kontenplan")
        d = new Kontenplan(false, nullptr);
    else
        d = new Journal(nullptr);
    d->show();
    // The focus has to be really in the field before the editor is deleted, or no focus would be
    // lost and the case would not arise.
    QVERIFY(QTest::qWaitForWindowActive(d));
    auto* feld = qobject_cast<QLineEdit*>(d->focusWidget());
    QVERIFY(feld);
    QTest::keyClicks(feld, key);
    ModalAnswerer answerer;  // nothing may open
    delete d;
    // Lets events that were still waiting be delivered, so that one aimed at the deleted editor
    // shows up in this test.
    QTest::qWait(20);
    VERIFY_ANSWERED(answerer);
    QVERIFY(keineTransaktion());
}

void TstEditorRahmen::listUnreadableIsTold_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("titel");
    // The title is given separately because a window's title can differ from its class name, as
    // the units show.
    QTest::newRow("chart of accounts") << "Kontenplan" << "Kontenplan";
    QTest::newRow("units") << "Gliederung" << "Gliederungen";
}

// Another program holds the file while an editor fills its list: the
// treasurer is told, and the list shows no row rather than looking empty.
void TstEditorRahmen::listUnreadableIsTold()
{
    QFETCH(QString, editor);
    QFETCH(QString, titel);
    TestDb db;
    // The account is stored before the lock is taken. For the chart of accounts a count of 0
    // therefore comes from the failed read and not from an empty table.
    db.exec("INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank')");
    // Declared after db and before the editor, the lock holds for the editor's whole life and is
    // released before the database goes.
    DbSperre sperre(db, "EXCLUSIVE");
    QVERIFY(sperre.isValid());
    ModalAnswerer answerer;
    // The editors fill their list while being constructed, so the box already opens there and its
    // answer has to be waiting.
    answerer.messageBox(titel, "Die Daten können nicht gelesen werden: Die Datenbank ist von einem anderen Programm gesperrt");
    std::unique_ptr<QDialog> d;
    if (editor == "Kontenplan")
        d.reset(new Kontenplan(false, nullptr));
    else
        d.reset(new Gliederung(nullptr));
    VERIFY_ANSWERED(answerer);
    QCOMPARE(d->findChild<QAbstractItemView*>()->model()->rowCount(), 0);
}

VEMO_TEST_MAIN(TstEditorRahmen)
#include "tst_editorrahmen.moc"

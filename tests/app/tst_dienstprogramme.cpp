/*
 * Triggers each utility entry of the main window's menu, one data row per entry, cancels the
 * dialog that opens and checks that the database's parameter table is still empty.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/setup.h"
#include "app/vemomain.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

// The utilities are reached from the main window's menu "Dienst&programme".
class TstDienstprogramme : public QObject
{
    Q_OBJECT

private slots:
    void entriesOpenTheirDialogs_data();
    void entriesOpenTheirDialogs();
};

void TstDienstprogramme::entriesOpenTheirDialogs_data()
{
    // The "&Setup" text also selects the answer in the test: that row expects the Setup dialog,
    // the other four a file dialog.
    QTest::addColumn<QString>("eintrag");
    QTest::newRow("setup") << "&Setup";
    QTest::newRow("backup") << "&Datensicherung";
    QTest::newRow("restore") << "Daten &Wiederherstellen";
    QTest::newRow("bank codes") << "&BLZ-Datei lesen";
    QTest::newRow("update") << "Neue Programm&version";
}

void TstDienstprogramme::entriesOpenTheirDialogs()
{
    QFETCH(QString, eintrag);
    TestDb db;
    VemoMain w;
    QAction* action = menuEintrag(&w, "Dienst&programme", eintrag);
    QVERIFY(action);

    // The answer is registered before the trigger, since a modal dialog holds up trigger() until
    // it is closed.
    ModalAnswerer answerer;
    if (eintrag == "&Setup")
        answerer.dialog<Setup>([](Setup* s) {
            QCOMPARE(s->windowTitle(), QString("Setup"));
            s->reject();
        });
    else
        answerer.fileDialog("");
    action->trigger();
    VERIFY_ANSWERED(answerer);
    // A cancelled file dialog must not leave even the chosen directory behind as a setting.
    QCOMPARE(db.count("SELECT * FROM parameter"), 0);
}

VEMO_TEST_MAIN(TstDienstprogramme)
#include "tst_dienstprogramme.moc"

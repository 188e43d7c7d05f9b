/*
 * Checks the main window VemoMain from outside: its menus, size, painting, how it ends, and what
 * the payment entries do to the database. The tests fill a TestDb first and then build the window
 * over it, so that the window starts from the stored parameters and is gone before the database
 * is. Entries are found by their text and triggered as a user would. Because a triggered entry may
 * block in a modal dialog, the answers are queued in a ModalAnswerer beforehand, and the menu
 * state and the tables are compared after the trigger returns.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "app/vemomain.h"
#include "core/druck.h"
#include "fees/zahlerst.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// The title must match exactly, with the "&" of the mnemonic. The result is nullptr when no action
// has it, or when the action has no menu; callers use it unchecked, so they must pass a title that
// is there.
QMenu* menu(QMenuBar* bar, const QString& title)
{
    for (QAction* a : bar->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

// Finds an entry whether or not it is marked as done, so a test can use the same text before and
// after the status changes. Callers that care about the mark compare text() themselves. As in
// menu(), nullptr means not found.
QAction* entry(QMenu* m, const QString& text)
{
    for (QAction* a : m->actions())
        if (a->text() == text || a->text() == text + " (ok)")
            return a;
    return nullptr;
}

// Texts in menu order, so that a comparison covers order and number too. Separators are not
// skipped; one would add its own text to the list.
QStringList entries(QMenu* m)
{
    QStringList texts;
    for (QAction* a : m->actions())
        texts << a->text();
    return texts;
}

// The entries of every menu and submenu that start something.
QList<QAction*> allEntries(QMenuBar* bar)
{
    QList<QAction*> todo = bar->actions();
    QList<QAction*> found;
    while (!todo.isEmpty()) {
        // The submenu's actions go to the front of the list, not the end, which gives depth-first
        // order as the user reads the menus. With A holding A1 and A2 and B behind it, the list
        // goes from [A, B] to [A1, A2, B]. The menu's own action is dropped.
        QAction* a = todo.takeFirst();
        if (a->menu())
            todo = a->menu()->actions() + todo;
        else if (!a->isSeparator())
            found << a;
    }
    return found;
}

// The class and title of every modal window `step` opens, each closed as
// soon as it shows (a further one it leads to is seen as well).
QStringList windowsOpenedBy(const std::function<void()>& step)
{
    QStringList seen;
    // Windows already listed. A window can still be the active one at the next tick, and this
    // keeps it from being listed twice. QPointer turns null when its window is deleted, so a later
    // window at the same address still counts as new.
    QList<QPointer<QWidget>> closed;
    // A modal dialog runs its own event loop inside `step`, and the timer fires there. This is how
    // a window can be closed while the call that opened it has not returned.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        // Between two windows, or before one is on the screen, there is nothing to close; the next
        // tick looks again.
        if (!w || !w->isVisible())
            return;
        if (!closed.contains(w)) {
            closed << w;
            seen << QString("%1 \"%2\"").arg(w->metaObject()->className(), w->windowTitle());
        }
        // done(), not reject(): a dialog that asks before it closes closes all the same.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
        else
            w->close();
    });
    // Must run before `step`, which does not return from a modal window until the timer has closed
    // it. Windows that are not modal go unseen.
    poll.start();
    step();
    poll.stop();
    return seen;
}

}  // namespace

// The private slots are the tests, and Qt Test runs them in the order declared. A slot ending in
// _data fills the table for the slot of the same name, which then runs once for each row. The
// slots share no members, so no test depends on an earlier one.
class TstVemoMain : public QObject
{
    Q_OBJECT

private slots:
    void menusWithPayments();
    void menusWithoutPayments();
    void size();
    void painting();
    void paymentMenuState_data();
    void paymentMenuState();
    void endsThroughMenuAndEscape();
    void escapeEndsAfterAMenuWasClosed();
    void createAsksBeforeReplacing_data();
    void createAsksBeforeReplacing();
    void createRefreshesMenu();
    void closingShowsThatItWorks();
    void windowTitles();
};

void TstVemoMain::menusWithPayments()
{
    TestDb db;
    // With "M" here the bar has the "&Zahlungen" menu; with "X", as in menusWithoutPayments(), it
    // is left out and the other four stay in the same order.
    db.setParam("General/BeitragAb", "M");
    VemoMain w;
    QMenuBar* bar = findeWidget<QMenuBar>(&w);
    QVERIFY(bar);
    // A native menu bar would be drawn by the platform outside the window, and the height checks
    // in size() and painting() count on it being inside.
    QVERIFY(!bar->isNativeMenuBar());
    QCOMPARE(menuTitel(bar), QStringList({"&Buchungen", "&Stammdaten", "&Drucke/Datenaustausch",
                                           "&Zahlungen", "Dienst&programme"}));
    QCOMPARE(entries(menu(bar, "&Buchungen")), QStringList({"&Journal", "B&ank/Kasse", "Einzel&konten", "&Ende"}));
    QCOMPARE(entries(menu(bar, "&Stammdaten")),
             QStringList({"&Kontenplan", "&Mitglieder", "&Lieferanten", "&Gliederungen", "&Textbausteine"}));
    QCOMPARE(entries(menu(bar, "&Drucke/Datenaustausch")),
             QStringList({"&Kontendruck", "&Journalexport", "&Spendenbuch Export", "&Akkreditierungsliste",
                          "&Mitgliederimport", "&Zuwendungsbestätigungen"}));
    QCOMPARE(entries(menu(bar, "&Zahlungen")), QStringList({"&Erstellen", "&Bearbeiten", "&Durchführen", "&Abschliessen"}));
    QMenu* zahlungen = menu(bar, "&Zahlungen");
    QCOMPARE(entries(entry(zahlungen, "&Bearbeiten")->menu()),
             QStringList({"&Vorkasse", "Vorkasse &Neumitglieder", "&Lastschrifthinweis",
                          "Lastschrifthinweis N&eumitglieder", "&DTAUS-Datei", "&Geplatzte Lastschrift",
                          "&1. Mahnung", "&2. Mahnung", "&3. Mahnung"}));
    QCOMPARE(entries(entry(zahlungen, "&Durchführen")->menu()), QStringList({"&Emails", "&Briefe", "&Dtaus Datei"}));
    QCOMPARE(entries(menu(bar, "Dienst&programme")),
             QStringList({"&BLZ-Datei lesen", "S&pendenparameter", "&Setup", "&Datensicherung",
                          "Daten &Wiederherstellen", "Neue Programm&version"}));
    // findChildren searches the whole tree, so this covers submenu entries and any action outside
    // the menus as well.
    for (QAction* a : w.findChildren<QAction*>())
        QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->text()));
}

void TstVemoMain::menusWithoutPayments()
{
    TestDb db;
    db.setParam("General/BeitragAb", "X");
    VemoMain w;
    QCOMPARE(menuTitel(findeWidget<QMenuBar>(&w)),
             QStringList({"&Buchungen", "&Stammdaten", "&Drucke/Datenaustausch", "Dienst&programme"}));
}

void TstVemoMain::size()
{
    TestDb db;
    VemoMain w;
    QMenuBar* bar = findeWidget<QMenuBar>(&w);
    const QSize hint = bar->sizeHint();
    QCOMPARE(wLogo.size(), QSize(360, 104));
    // Equal minimum and maximum mean that the window cannot be resized.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // The wider of emblem and menu bar decides: a bar of 300 gives 360, a bar of 420 gives 420.
    QCOMPARE(w.width(), qMax(360, hint.width()));
    // 208 is twice the emblem's height of 104: 52 free above it, 104 for the emblem itself and 52
    // below for the name.
    QCOMPARE(w.height(), hint.height() + 208);
}

void TstVemoMain::painting()
{
    TestDb db;
    db.setParam("General/Gliederung", "OV MITTE");
    VemoMain w;
    const int menuHoehe = findeWidget<QMenuBar>(&w)->sizeHint().height();
    const QImage bild = w.grab().toImage();
    // In a window 420 wide the emblem starts at 30, so its point (50, 50) is looked for at x = 80.
    // If the window is just as wide as the emblem, x is 0.
    const int x = (w.width() - 360) / 2;
    const int y = menuHoehe + 52;
    // The emblem stands half a logo height below the menu bar, centred.
    QCOMPARE(bild.pixelColor(x + 50, y + 50), wLogo.pixelColor(50, 50));
    QCOMPARE(bild.pixelColor(x + 300, y + 30), wLogo.pixelColor(300, 30));
    // White above it, and the unit's name in the strip below.
    QCOMPARE(bild.pixelColor(5, menuHoehe + 5), QColor(Qt::white));
    // The font is not fixed, so no exact pixels are compared: one pixel that is not white in the
    // strip below the emblem is enough, and both loops stop there.
    bool textBelow = false;
    for (int yy = y + 104; yy < w.height() && !textBelow; ++yy)
        for (int xx = 0; xx < w.width() && !textBelow; ++xx)
            textBelow = bild.pixelColor(xx, yy) != QColor(Qt::white);
    QVERIFY(textBelow);

    // The window stays the same while the parameter changes, so the second grab shows that
    // painting takes the name from the database anew. With an empty name the whole strip must be
    // white.
    db.setParam("General/Gliederung", "");
    const QImage leer = w.grab().toImage();
    for (int yy = y + 104; yy < w.height(); ++yy)
        for (int xx = 0; xx < w.width(); ++xx)
            QCOMPARE(leer.pixelColor(xx, yy), QColor(Qt::white));
}

void TstVemoMain::paymentMenuState_data()
{
    // Enabled entries are listed; "+" marks an "(ok)" label.
    QTest::addColumn<QVariant>("status");
    // "menus" in this list is no entry but stands for three that go together: "&Bearbeiten",
    // "&Durchführen" and "&Abschliessen".
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("ok");
    // An invalid QVariant means that the parameter is not stored at all. "&Briefe" is listed in
    // this row as in the others: its own state does not follow the status, even while the menu
    // above it is disabled.
    QTest::newRow("no run") << QVariant() << QStringList({"&Briefe"}) << QStringList();
    QTest::newRow("dtaus created") << QVariant("JNNNNNNNNNNNNNNNN")
        << QStringList({"menus", "&DTAUS-Datei", "&Dtaus Datei", "&Briefe"}) << QStringList();
    // The first letter belongs to the DTAUS file. J and D both enable its entries; D also adds the
    // "(ok)".
    QTest::newRow("dtaus done") << QVariant("DNNNNNNNNNNNNNNNN")
        << QStringList({"menus", "&DTAUS-Datei", "&Dtaus Datei", "&Briefe"}) << QStringList({"&Dtaus Datei"});
    // Counting from 0, letter 1 is the mail and letter 2 the printed letter of "&Vorkasse". Either
    // one enables the entry there, while "(ok)" goes to the way that is done, here "&Briefe".
    QTest::newRow("mail open, letter done") << QVariant("NJDNNNNNNNNNNNNNN")
        << QStringList({"menus", "&Vorkasse", "&Emails", "&Briefe"}) << QStringList({"&Briefe"});
    QTest::newRow("mail done") << QVariant("NDNNNNNNNNNNNNNNN")
        << QStringList({"menus", "&Vorkasse", "&Emails", "&Briefe"}) << QStringList({"&Emails"});
    QTest::newRow("nothing set") << QVariant("NNNNNNNNNNNNNNNNN") << QStringList({"&Briefe"}) << QStringList();
    // Letters missing at the end count as not set, so "NJ" acts like "NJ" followed by fifteen N.
    QTest::newRow("short") << QVariant("NJ") << QStringList({"menus", "&Vorkasse", "&Emails", "&Briefe"})
        << QStringList();
    // Letter 16, the last one, is the printed letter of "&3. Mahnung", so "&Emails" stays
    // disabled.
    QTest::newRow("last letter") << QVariant("NNNNNNNNNNNNNNNNJ")
        << QStringList({"menus", "&3. Mahnung", "&Briefe"}) << QStringList();
    // Letters other than J and D count like N.
    QTest::newRow("other letters") << QVariant("XNXNNNNNNNNNNNNNN") << QStringList({"&Briefe"}) << QStringList();
    // Letters 3 and 13 are open and letter 7 is done, all three for mails. One done kind is not
    // enough for "(ok)" on "&Emails" while others are still open, so the last list is empty.
    QTest::newRow("new members and reminders") << QVariant("NNNJNNNDNNNNNJNNN")
        << QStringList({"menus", "Vorkasse &Neumitglieder", "Lastschrifthinweis N&eumitglieder", "&2. Mahnung",
                        "&Emails", "&Briefe"})
        << QStringList();
}

void TstVemoMain::paymentMenuState()
{
    QFETCH(QVariant, status);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, ok);
    TestDb db;
    // Without a valid status nothing is written, which keeps "not stored" apart from a stored text
    // of N letters.
    if (status.isValid())
        db.setParam("Status/Zahlungen", status.toString());
    VemoMain w;
    QMenu* zahlungen = menu(findeWidget<QMenuBar>(&w), "&Zahlungen");
    QMenu* bearb = entry(zahlungen, "&Bearbeiten")->menu();
    QMenu* durch = entry(zahlungen, "&Durchführen")->menu();
    const bool menus = enabled.contains("menus");
    QCOMPARE(entry(zahlungen, "&Erstellen")->isEnabled(), true);
    QCOMPARE(entry(zahlungen, "&Bearbeiten")->isEnabled(), menus);
    QCOMPARE(entry(zahlungen, "&Durchführen")->isEnabled(), menus);
    QCOMPARE(entry(zahlungen, "&Abschliessen")->isEnabled(), menus);
    // These entries are compared with their full text, so an "(ok)" appearing on one that should
    // be enabled would fail here too.
    for (QAction* a : bearb->actions())
        QVERIFY2(a->isEnabled() == enabled.contains(a->text()), qPrintable(a->text()));
    for (const QString& text : {QString("&Emails"), QString("&Briefe"), QString("&Dtaus Datei")}) {
        QAction* a = entry(durch, text);
        QVERIFY2(a->isEnabled() == enabled.contains(text), qPrintable(text));
        // entry() accepts both forms of the label, so the exact form has to be checked here.
        QCOMPARE(a->text(), ok.contains(text) ? text + " (ok)" : text);
    }
}

void TstVemoMain::endsThroughMenuAndEscape()
{
    TestDb db;
    {
        VemoMain w;
        ModalAnswerer answerer;
        // Has to be queued before exec(), which blocks until the window ends. The window itself is
        // the modal dialog being answered here.
        answerer.dialog<VemoMain>([](VemoMain* m) {
            entry(menu(findeWidget<QMenuBar>(m), "&Buchungen"), "&Ende")->trigger();
        });
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        VERIFY_ANSWERED(answerer);
    }
    {
        VemoMain w;
        ModalAnswerer answerer;
        answerer.dialog<VemoMain>([](VemoMain* m) { QTest::keyClick(m, Qt::Key_Escape); });
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        VERIFY_ANSWERED(answerer);
    }
}

// A menu opened and closed with Escape leaves the menu bar with the focus;
// the next Escape still ends the main window, as after start.
void TstVemoMain::escapeEndsAfterAMenuWasClosed()
{
    TestDb db;
    VemoMain w;
    w.show();
    // Keyboard focus exists only in the active window, and the last Escape below is sent to the
    // widget that has the focus.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* bar = w.findChild<QMenuBar*>();
    QMenu* buchungen = menu(bar, "&Buchungen");
    // A real click on the bar, rather than opening the menu by a call, brings about the focus
    // state that this test is about.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(buchungen->menuAction()).center());
    QTRY_VERIFY(buchungen->isVisible());
    QTest::keyClick(buchungen, Qt::Key_Escape);
    QTRY_VERIFY(!buchungen->isVisible());
    QVERIFY(w.isVisible());
    // Goes where a typed key would go, which may be the menu bar instead of the window. Sending it
    // straight to the window would bypass the case under test.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

void TstVemoMain::createAsksBeforeReplacing_data()
{
    // The status as stored before the entry is triggered; invalid means none. The same value is
    // expected in the table afterwards.
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<int>("answer");  // NoButton: no question
    QTest::addColumn<QString>("rows");  // rows of the open run beside member 7's
    QTest::addColumn<QString>("done");  // what the question says is carried out; "?" unreadable
    QTest::newRow("no run") << QVariant() << false << int(QMessageBox::NoButton) << QString() << QString();
    QTest::newRow("open run, no") << QVariant("JJNNNNNNNNNNNNNNN") << false << int(QMessageBox::No) << QString()
                                  << QString();
    QTest::newRow("open run, yes") << QVariant("JJNNNNNNNNNNNNNNN") << false << int(QMessageBox::Yes) << QString()
                                   << QString();
    // A stored status counts as an open run whatever it holds, even all N or, in the next row, an
    // empty text. Only its absence goes without a question.
    QTest::newRow("nothing set, no") << QVariant("NNNNNNNNNNNNNNNNN") << false << int(QMessageBox::No) << QString()
                                     << QString();
    QTest::newRow("empty, yes") << QVariant("") << false << int(QMessageBox::Yes) << QString() << QString();
    // A status that cannot be read may hide an open run.
    QTest::newRow("unreadable, no") << QVariant() << true << int(QMessageBox::No) << QString() << QString();
    // Rows done count; rows open, blocked or on their way do not.
    const QString rows = "(1,'R','M',3600,'J'),(2,'1','M',1200,'J'),(3,'R','B',3600,'J'),(4,'D','M',5200,'J'),"
                         "(5,'D','B',5200,'J'),(6,'D','M',5200,'J'),(8,'D','M',5200,'N'),(9,'R','B',3600,'N'),"
                         "(10,'L','M',3600,'U0123456789abcdef')";
    // Of the done rows (J), members 1 and 2 are mails and 3 is a letter. Those with art D count as
    // debits whatever their form: 4, 5 and 6 make 3 × 5200 = 15600 cents, or 156,00 EUR. Members
    // 8, 9 and 10 are not done and are left out.
    QTest::newRow("carried out in part, yes")
        << QVariant("DJJNNNNNNNNJJNNNN") << false << int(QMessageBox::Yes) << rows
        << "2 Emails gesendet, 1 Brief gedruckt, 3 Lastschriften über 156,00 EUR als DTAUS-Datei erstellt";
    // Checks the singular forms and the grouping of thousands: 123456 cents become 1.234,56 EUR.
    QTest::newRow("one of each, no")
        << QVariant("DJJNNNNNNNNNNNNNN") << false << int(QMessageBox::No)
        << "(1,'R','M',3600,'J'),(3,'R','B',3600,'J'),(4,'D','B',123456,'J')"
        << "1 Email gesendet, 1 Brief gedruckt, 1 Lastschrift über 1.234,56 EUR als DTAUS-Datei erstellt";
    // Kinds with a count of zero are not named, so the text starts with the debit.
    QTest::newRow("debits alone, no") << QVariant("DNNNNNNNNNNNNNNNN") << false << int(QMessageBox::No)
                                      << "(4,'D','B',5200,'J')"
                                      << "1 Lastschrift über 52,00 EUR als DTAUS-Datei erstellt";
    QTest::newRow("rows unreadable, no") << QVariant("JJNNNNNNNNNNNNNNN") << false << int(QMessageBox::No)
                                         << QString() << "?";
}

// Before an open run is made anew the treasurer is asked, told what of it
// is carried out already: notices sent, letters printed, direct debits in
// a DTAUS file with their sum. Only Yes makes the run anew.
void TstVemoMain::createAsksBeforeReplacing()
{
    QFETCH(QVariant, status);
    QFETCH(bool, readFails);
    QFETCH(int, answer);
    QFETCH(QString, rows);
    QFETCH(QString, done);
    TestDb db;
    db.setParam("General/BeitragAb", "M");
    if (status.isValid())
        db.setParam("Status/Zahlungen", status.toString());
    // Member 7's row is there in all cases and leaves `done` at the table's default. It does not
    // count as carried out, since the rows without further entries expect no such sentence in the
    // question.
    db.exec("INSERT INTO zahllauf (mid,art,form,cent) VALUES (7,'R','M',3600)");
    if (!rows.isEmpty())
        db.exec("INSERT INTO zahllauf (mid,art,form,cent,done) VALUES " + rows);
    const QString before = db.rows("SELECT mid,art,form,cent,done FROM zahllauf ORDER BY mid");
    // The window is built while both tables can still be read. They are renamed afterwards, so
    // that the failure hits the triggered entry and not the start.
    VemoMain w;
    if (readFails)
        db.exec("ALTER TABLE parameter RENAME TO parameter_weg");
    if (done == "?")
        db.exec("ALTER TABLE zahllauf RENAME TO zahllauf_weg");

    const QString warning = "Erstellte Zahlungen wurden noch nicht abgeschlossen. Durch ein erneutes Erstellen "
                            "gehen diese Daten verloren, Doppelzahlungen sind nicht ausgeschlossen.\n";
    const QString question = "Sollen die Zahlungen neu erstellt werden?";
    QString text = warning + question;
    if (done == "?")
        text = warning + "Was davon bereits durchgeführt ist, kann nicht gelesen werden.\n" + question;
    else if (!done.isEmpty())
        text = warning + "Bereits durchgeführt: " + done + ".\n" + question;
    ModalAnswerer answerer;
    if (answer != QMessageBox::NoButton)
        answerer.messageBox("Vemo", text, QMessageBox::StandardButton(answer));
    // The dialog comes after Yes, and also straight away when there is no question; after No it
    // must not open.
    if (answer != QMessageBox::No)
        answerer.dialog<ZahlungErst>([](ZahlungErst* d) {
            QVERIFY(!d->parent());
            // Leaving the dialog without Ok means that nothing is created, which the comparison of
            // the rows below relies on.
            d->reject();
        });
    entry(menu(findeWidget<QMenuBar>(&w), "&Zahlungen"), "&Erstellen")->trigger();
    VERIFY_ANSWERED(answerer);
    // Yes gives the question and the dialog, so 2. No gives just the question, and without a
    // question there is just the dialog, so 1.
    QCOMPARE(answerer.seen().size(), answer == QMessageBox::Yes ? 2 : 1);

    // The tables need their names back before the comparisons below can read them.
    if (readFails)
        db.exec("ALTER TABLE parameter_weg RENAME TO parameter");
    if (done == "?")
        db.exec("ALTER TABLE zahllauf_weg RENAME TO zahllauf");
    // Holds after Yes as well: agreeing to the question deletes nothing as long as the dialog is
    // not confirmed.
    QCOMPARE(db.rows("SELECT mid,art,form,cent,done FROM zahllauf ORDER BY mid"), before);
    QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='Status/Zahlungen'"), status);
}

// After a run is created the menu offers what it holds.
void TstVemoMain::createRefreshesMenu()
{
    TestDb db;
    db.setParam("General/BeitragAb", "M");
    db.setParam("Zahlungen/TextRechM", "RM");
    // Paid up to the end of 2000, so a contribution is due. Together with the mail address in the
    // next statement this gives one mail for "&Vorkasse", which is the J at letter 1 expected
    // below.
    db.exec("INSERT INTO mitglied (mid,zahlart,zahlstatus,bezahlt) VALUES (7,'V',' ','2000-12-31')");
    db.exec("INSERT INTO adresse (art,key,mail) VALUES ('M','00000007','a@example.org')");
    VemoMain w;
    QMenu* zahlungen = menu(findeWidget<QMenuBar>(&w), "&Zahlungen");
    QVERIFY(!entry(zahlungen, "&Bearbeiten")->isEnabled());

    ModalAnswerer answerer;
    answerer.dialog<ZahlungErst>([](ZahlungErst* d) {
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == "&Ok")
                b->click();
    });
    // The second answer is for the message after the run. The order of the two calls is the order
    // in which the windows appear.
    answerer.dialog<QMessageBox>([](QMessageBox* m) { m->button(QMessageBox::Ok)->click(); });
    entry(zahlungen, "&Erstellen")->trigger();
    VERIFY_ANSWERED(answerer);
    // The wait cursor of the run is gone before its message.
    QCOMPARE(answerer.cursors(), QList<Qt::CursorShape>({Qt::ArrowCursor, Qt::ArrowCursor}));
    QVERIFY(keinWarteCursor());
    QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='Status/Zahlungen'").toString(),
             QString("NJNNNNNNNNNNNNNNN"));
    // `zahlungen` was fetched before the run, so the existing menu has to be updated in place; a
    // menu bar built anew would leave this pointer behind.
    QVERIFY(entry(zahlungen, "&Bearbeiten")->isEnabled());
    QVERIFY(entry(entry(zahlungen, "&Bearbeiten")->menu(), "&Vorkasse")->isEnabled());
    QVERIFY(entry(entry(zahlungen, "&Durchführen")->menu(), "&Emails")->isEnabled());
    QVERIFY(!entry(entry(zahlungen, "&Durchführen")->menu(), "&Dtaus Datei")->isEnabled());
}

// Closing the run shows the wait cursor and, below the emblem, the member
// whose row it closes; neither outlasts it, and its messages come with the
// normal cursor.
void TstVemoMain::closingShowsThatItWorks()
{
    TestDb db;
    db.setParam("General/BeitragAb", "M");
    db.exec("INSERT INTO mitglied (mid,zahlart,zahlstatus,bezahlt) VALUES (7,'V',' ','2000-12-31'),"
            "(8,'V',' ','2000-12-31')");
    // The rows of the run carry the current year, taken from the clock so that the test does not
    // age.
    const QString jahr = QString::number(QDate::currentDate().year());
    // Both rows are done (J), and statusneu is what the members' zahlstatus must become on
    // closing: from blank to R.
    db.exec("INSERT INTO zahllauf (mid,art,form,cent,statusneu,done,jahr) VALUES (7,'R','B',3600,'R','J'," + jahr
            + "),(8,'R','B',3600,'R','J'," + jahr + ")");
    db.setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
    VemoMain w;
    ModalAnswerer answerer;
    answerer.messageBox("Vemo", "Alle durchgeführten Zahlungen abschliessen?", QMessageBox::Yes);
    answerer.messageBox("Vemo", "Zahlungen sind abgeschlossen");
    // Must exist before the trigger, since the run is over when trigger() returns and its cursor
    // and progress text are gone by then.
    const LaufBeobachter lauf(&w);
    entry(menu(findeWidget<QMenuBar>(&w), "&Zahlungen"), "&Abschliessen")->trigger();
    VERIFY_ANSWERED(answerer);
    QVERIFY(lauf.gesehen);
    QCOMPARE(lauf.cursor, Qt::WaitCursor);
    // Of the two members the first one closed is expected, 7, as the number alone.
    QCOMPARE(lauf.fortschritt, QString("7"));
    QCOMPARE(answerer.cursors(), QList<Qt::CursorShape>({Qt::ArrowCursor, Qt::ArrowCursor}));
    QVERIFY(keinWarteCursor());
    QVERIFY(findeWidget<QLabel>(&w, "fortschritt")->text().isEmpty());
    // Both members have taken over statusneu, and the run's rows are gone: closing empties the
    // table.
    QCOMPARE(db.rows("SELECT mid,zahlstatus FROM mitglied ORDER BY mid"), QString("7|R\n8|R"));
    QCOMPARE(db.count("SELECT * FROM zahllauf"), 0);
}

// Every window has a title a window list can show: the main window "Vemo",
// also on its native window (whose title X11 gives as WM_NAME), and each
// window a menu entry opens.
void TstVemoMain::windowTitles()
{
    TestDb db;
    db.setParam("General/BeitragAb", "M");
    VemoMain w;
    QCOMPARE(w.windowTitle(), QString("Vemo"));
    w.show();
    // The native window behind windowHandle() exists once the window has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowHandle()->title(), QString("Vemo"));

    QStringList opensNothing;
    for (QAction* a : allEntries(findeWidget<QMenuBar>(&w))) {
        // "&Ende" would close the window under test. The check looks at the entry's own state, so
        // "&Briefe" is triggered although the menu holding it is disabled without a run.
        if (!a->isEnabled() || a->text() == "&Ende")
            continue;
        const QStringList windows = windowsOpenedBy([a] { a->trigger(); });
        if (windows.isEmpty())
            opensNothing << a->text();
        // windowsOpenedBy() puts the title in quotes at the end, so an empty title leaves two
        // quotes there, as in QMessageBox "".
        for (const QString& window : windows)
            QVERIFY2(!window.endsWith("\"\""), qPrintable(a->text() + ": " + window + " has no title"));
    }
    // Entries that open nothing are collected and compared at the end, so that a failure comes
    // after all entries have been tried.
    QCOMPARE(opensNothing, QStringList());
}

// Supplies the program's main for this class. Because Q_OBJECT stands in a .cpp, the generated
// .moc has to be included after the class.
VEMO_TEST_MAIN(TstVemoMain)
#include "tst_vemomain.moc"

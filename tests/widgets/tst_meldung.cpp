/*
 * Checks the boxes that Meldung opens: title, text, icon, buttons, parent and the answer returned.
 * Such a call blocks until its box closes, so each test first arms beantworte, whose timer fires
 * inside the event loop of the open box. There it copies what the box shows into a Gesehen and
 * presses a button, which ends the blocking call. Only then does the test compare the copy with
 * what it asked for.
 */
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "tests/support/testmain.h"
#include "widgets/meldung.h"

// addColumn and QFETCH carry the icon as a typed column in art_data, which needs the type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(QMessageBox::Icon)

class TstMeldung : public QObject
{
    Q_OBJECT

private slots:
    void art_data();
    void art();
    void ueberDemDialog();
    void frage_data();
    void frage();
};

namespace {

struct Gesehen {
    QString titel;
    QString text;
    QMessageBox::Icon art = QMessageBox::NoIcon;
    QWidget* eltern = nullptr;
    QMessageBox::StandardButtons knoepfe;
    QMessageBox::StandardButton standard = QMessageBox::NoButton;
};

// Notes the box that opens next and presses `druecke` (Return when none).
void beantworte(Gesehen* g, QMessageBox::StandardButton druecke = QMessageBox::NoButton)
{
    // Must be armed before the blocking call, since the lines after that call wait until the box
    // is closed. The captures are copies, but g is a pointer, so the Gesehen has to outlive the
    // timer.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The cast also gives null for a modal widget of another kind, such as the plain dialog in
        // ueberDemDialog; then it looks again after 10 ms.
        if (!box) {
            QTimer::singleShot(10, [=] { beantworte(g, druecke); });
            return;
        }
        // Everything is read before the click, because the click closes the box.
        g->titel = box->windowTitle();
        g->text = box->text();
        g->art = box->icon();
        g->eltern = box->parentWidget();
        g->knoepfe = box->standardButtons();
        g->standard = box->standardButton(box->defaultButton());
        if (druecke == QMessageBox::NoButton)
            box->defaultButton()->click();
        else
            box->button(druecke)->click();
    });
}

}  // namespace

void TstMeldung::art_data()
{
    QTest::addColumn<int>("welche");
    QTest::addColumn<QMessageBox::Icon>("art");
    QTest::newRow("fehler") << 0 << QMessageBox::Critical;
    QTest::newRow("warnung") << 1 << QMessageBox::Warning;
    QTest::newRow("hinweis") << 2 << QMessageBox::Information;
}

void TstMeldung::art()
{
    QFETCH(int, welche);
    QFETCH(QMessageBox::Icon, art);
    Gesehen g;
    beantworte(&g);
    if (welche == 0)
        Meldung::fehler("Journal", "Fehler beim Speichern");
    else if (welche == 1)
        Meldung::warnung("Journal", "Fehler beim Speichern");
    else
        Meldung::hinweis("Journal", "Fehler beim Speichern");
    QCOMPARE(g.titel, QString("Journal"));
    QCOMPARE(g.text, QString("Fehler beim Speichern"));
    QCOMPARE(g.art, art);
    QCOMPARE(g.knoepfe, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// A box asked for in the midst of a modal dialog opens over it, not behind.
void TstMeldung::ueberDemDialog()
{
    QDialog dialog;
    dialog.setWindowTitle("Journal");
    Gesehen g;
    // Fires once exec has opened the dialog, so the box is asked for while a modal dialog is
    // active. accept runs after the box is gone and ends exec.
    QTimer::singleShot(0, [&] {
        beantworte(&g);
        Meldung::fehler("Journal", "Fehler beim Lesen");
        dialog.accept();
    });
    dialog.exec();
    QCOMPARE(g.eltern, static_cast<QWidget*>(&dialog));
}

void TstMeldung::frage_data()
{
    QTest::addColumn<int>("knoepfe");
    QTest::addColumn<int>("standard");
    QTest::addColumn<int>("druecke");
    QTest::addColumn<int>("antwort");
    const int jaNein = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("return on default No") << jaNein << int(QMessageBox::No) << int(QMessageBox::NoButton)
                                          << int(QMessageBox::No);
    QTest::newRow("yes clicked") << jaNein << int(QMessageBox::No) << int(QMessageBox::Yes) << int(QMessageBox::Yes);
    QTest::newRow("return on Ok/Cancel") << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Ok)
                                         << int(QMessageBox::NoButton) << int(QMessageBox::Ok);
    // No default button is named in this row, so it presses Cancel itself instead of leaving the
    // choice to the default.
    QTest::newRow("cancel clicked") << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::NoButton)
                                    << int(QMessageBox::Cancel) << int(QMessageBox::Cancel);
}

void TstMeldung::frage()
{
    QFETCH(int, knoepfe);
    QFETCH(int, standard);
    QFETCH(int, druecke);
    QFETCH(int, antwort);
    Gesehen g;
    beantworte(&g, static_cast<QMessageBox::StandardButton>(druecke));
    const auto a = Meldung::frage("Vemo", "Weiter?", QMessageBox::StandardButtons(knoepfe),
                                  static_cast<QMessageBox::StandardButton>(standard));
    QCOMPARE(int(a), antwort);
    QCOMPARE(g.art, QMessageBox::Question);
    QCOMPARE(int(g.knoepfe), knoepfe);
}

VEMO_TEST_MAIN(TstMeldung)
#include "tst_meldung.moc"

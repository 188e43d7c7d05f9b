#ifndef VEMO_LAUFDIALOG_H
#define VEMO_LAUFDIALOG_H

// Working the dialogs that carry out a payment run by one form (e-mails,
// letters) as the treasurer does: the boxes of the kinds and of the rows
// done already, "&OK" with the closing message answered, the warning on
// ticking the box for done rows, the entry of the payment menu. The rows'
// done marks and the progress string as a test compares them, and the
// parameters a run is made with as the run dialog takes them.

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QList>
#include <QString>
#include <QtTest>

#include <functional>

#include "fees/zahlerst.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"

class TestDb;

// The run dialog's widgets as the treasurer sees them.
struct LaufMaske {
    explicit LaufMaske(QDialog& d);
    // The box with this caption; a missing one fails the test.
    QCheckBox* box(const QString& text) const;
    void starte() const;
    // Whether the inputs are open for a run: every box but `neuText` and
    // "&OK" enabled.
    bool bereit(const QString& neuText) const;
    // Ticks the box for done rows, captioned `neuText`, and answers the
    // warning it shows.
    void neuMitWarnung(const QString& neuText, const QString& warnTitel, const QString& warnung) const;

    QDialog& d;
    QList<QCheckBox*> boxen;
};

// Runs the dialog with "&OK" after `vorher` and answers its closing
// message; the dialog must end accepted.
void laufe(QDialog& d, const QString& caption, const QString& meldung,
           const std::function<void(LaufMaske&)>& vorher = {});

// A row of the run for member `mid`, owing 1000 + mid cents, its text
// module `baustein` in the column `bausteinSpalte` (bausteinm, bausteinb).
void laufZeile(TestDb& db, int mid, const QString& art, const QString& form, const QString& done,
               const QString& sperren, const QString& bausteinSpalte, const QString& baustein);

// The run parameters as the dialog "Erstellung Zahlungsdaten" takes them
// from the stored settings with every kind ticked, as it opens (an
// interval it cannot take as 7).
ZahlParameter GespeicherteZahlParameter();

// "mid" and done mark of every row of the run, by mid, blank-separated.
QString laufErledigt(TestDb& db);
// The progress string of the payment run.
QString laufStatus(TestDb& db);

// In a _data function: the int columns "wie" (a Verlassen) and "zeilen",
// a row for each way out while the first of three rows is at work, and one
// for "&Abbruch" at the only row.
void laufAbbruchFaelle();

// Shows the idle dialog and leaves it by `wie`: it must be gone.
void verlasseUntaetig(QDialog& d, Verlassen wie);

// Triggers the entry `eintrag` of the payment menu of `hauptfenster`,
// which must open dialog T without a parent, captioned `dialogTitel`, and
// runs it with "&OK", answering the message `meldung` under `meldungTitel`.
// The entry, nullptr (with the test failed) when there is none.
template <typename T>
QAction* laufUeberMenue(const QWidget* hauptfenster, const QString& eintrag, const QString& dialogTitel,
                        const QString& meldungTitel, const QString& meldung)
{
    QAction* a = menuEintrag(hauptfenster, "&Zahlungen", eintrag);
    if (!a) {
        QTest::qFail(qPrintable("no menu entry " + eintrag), __FILE__, __LINE__);
        return nullptr;
    }
    if (!QTest::qCompare(a->text(), eintrag, "entry", "eintrag", __FILE__, __LINE__))
        return a;
    ModalAnswerer answerer;
    answerer.dialog<T>([dialogTitel](T* d) {
        QCOMPARE(d->windowTitle(), dialogTitel);
        QVERIFY(!d->parent());
        knopf(d, "&OK")->click();
    });
    answerer.messageBox(meldungTitel, meldung);
    a->trigger();
    QTest::qVerify(answerer.allAnswered(), "answerer.allAnswered()", qPrintable(answerer.report()), __FILE__,
                   __LINE__);
    return a;
}

#endif

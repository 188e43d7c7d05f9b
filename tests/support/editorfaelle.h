#ifndef VEMO_EDITORFAELLE_H
#define VEMO_EDITORFAELLE_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <functional>
#include <memory>

#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"

// The cases every editor of a table shares through its frame
// (widgets/editorrahmen.h), worked as a user works them:
// - a save whose statement fails is reported in a box captioned with the
//   window title, changes no row, and leaves the form in edit mode with all
//   that was typed; once the table takes the rows again, the same form is
//   saved;
// - a delete whose statement fails is reported likewise, changes no row and
//   leaves the record shown;
// - in create mode a failed save never accepts, and every way of leaving
//   saves nothing.
// An editor's test states only what is its own in an EditorFall: how it is
// built, its caption, its key field, what a user types and where the rows
// lie; which statement fails, and how, comes from its table of cases
// (TestDb::fail()): undone alone, the transaction ended by SQLite, the disk
// full, the COMMIT kept from the file by another program's reader, or an
// insert that silently adds no row.

// A value a user gives a field: the text of a line edit or text edit, the
// index of a combo box, the value of a spin box, the date of a date edit,
// the state of a check box.
struct Eingabe {
    QWidget* feld;
    QVariant wert;
};

// Gives the field its value as a user would.
void gibEin(const Eingabe& eingabe);
// What the field shows, in the same terms.
QVariant angezeigt(const QWidget* feld);
// Opens the record of `key`: typed into a key line edit and confirmed with
// Return, or chosen as the index of a key combo box and read with "&Lesen".
void oeffne(QWidget* schluesselFeld, const QVariant& key);
// The key field shows `key` as the editor normalised it: a text upper-cased,
// an index as it was.
QVariant gezeigterSchluessel(const QVariant& key);
// Selection mode: only the key can be entered. Edit mode: the key is fixed
// and the fields can be edited.
bool imAuswahlModus(const QWidget* schluesselFeld, const QList<Eingabe>& eingaben);
bool imBearbeitenModus(const QWidget* schluesselFeld, const QList<Eingabe>& eingaben);
// The rows of all these statements, to show that none changed.
QString stand(TestDb& db, const QStringList& abfragen);

// In a _data function: the columns "key" and "trigger", for each table the
// faults (TestDb::insertFaults()) of its insert for the new key `neu` and,
// unless `vorhanden` is invalid, those (TestDb::faults()) of its update for
// the stored key `vorhanden`.
void speicherFehlerFaelle(const QStringList& tabellen, const QVariant& neu, const QVariant& vorhanden);
// In a _data function: the column "trigger", for each table the faults of
// its delete.
void loeschFehlerFaelle(const QStringList& tabellen);
// In a _data function: the column "wie" with the ways of leaving a dialog
// (verlassenFaelle()) and, as -1, Escape before any key was entered.
void anlegenVerlassenFaelle();

template <class E>
struct EditorFall {
    // The caption of the editor's boxes.
    QString titel;
    // Builds the editor, in create mode when `anlegen`.
    std::function<std::unique_ptr<E>(bool anlegen)> baue;
    // The key field.
    std::function<QWidget*(E&)> schluessel;
    // What a user types into a record (the first field takes Escape).
    std::function<QList<Eingabe>(E&)> eingaben;
    // Statements whose rows show everything the editor may change.
    QStringList stand;
    // Checks that the form shows the stored record of `key`.
    std::function<void(E&, const QVariant& key)> zeigt;
    // Checks that what was typed is stored under `key`, once a save went
    // through.
    std::function<void(E&, const QVariant& key)> gespeichert;
    // What angelegt() gives when create mode saved nothing.
    QVariant nichtsAngelegt = QString();
};

// After a failed save or delete of the record `key`: the tables hold what
// they held (`vorher`), and the form stays on the record in edit mode,
// showing `werte` in its fields.
template <class E>
void pruefeFormBleibt(TestDb& db, const EditorFall<E>& fall, const QString& vorher, QWidget* schluessel,
                      const QVariant& key, const QList<Eingabe>& eingaben, const QVariantList& werte)
{
    QCOMPARE(stand(db, fall.stand), vorher);
    QVERIFY(imBearbeitenModus(schluessel, eingaben));
    QCOMPARE(angezeigt(schluessel), gezeigterSchluessel(key));
    for (int i = 0; i < eingaben.size(); ++i)
        QCOMPARE(angezeigt(eingaben.at(i).feld), werte.at(i));
}

// A save of `key` while `trigger` makes a statement fail.
template <class E>
void pruefeSpeicherFehler(TestDb& db, const EditorFall<E>& fall, const QVariant& key, const QString& trigger)
{
    db.fail(trigger);
    const QString vorher = stand(db, fall.stand);
    std::unique_ptr<E> d = fall.baue(false);
    QWidget* schluessel = fall.schluessel(*d);
    oeffne(schluessel, key);
    const QList<Eingabe> eingaben = fall.eingaben(*d);
    for (const Eingabe& e : eingaben)
        gibEin(e);
    ModalAnswerer answerer;
    answerer.messageBox(fall.titel, "Fehler beim Speichern\n" + TestDb::grund(trigger));
    klicke(d.get(), "&Speichern");
    VERIFY_ANSWERED(answerer);
    // Rolled back as a whole, and nothing typed is lost.
    QVariantList getippt;
    for (const Eingabe& e : eingaben)
        getippt << e.wert;
    pruefeFormBleibt(db, fall, vorher, schluessel, key, eingaben, getippt);
    if (QTest::currentTestFailed())
        return;

    // No transaction was left open: the same form saves once the table
    // takes the rows again.
    db.allowAgain();
    klicke(d.get(), "&Speichern");
    QVERIFY(imAuswahlModus(schluessel, eingaben));
    if (fall.gespeichert)
        fall.gespeichert(*d, key);
}

// A delete of the stored record `key` while `trigger` makes a statement
// fail.
template <class E>
void pruefeLoeschFehler(TestDb& db, const EditorFall<E>& fall, const QVariant& key, const QString& trigger)
{
    db.fail(trigger);
    const QString vorher = stand(db, fall.stand);
    std::unique_ptr<E> d = fall.baue(false);
    QWidget* schluessel = fall.schluessel(*d);
    oeffne(schluessel, key);
    const QList<Eingabe> eingaben = fall.eingaben(*d);
    QVariantList gelesen;
    for (const Eingabe& e : eingaben)
        gelesen << angezeigt(e.feld);
    ModalAnswerer answerer;
    answerer.deleteQuestion(QMessageBox::Ok).messageBox(fall.titel, "Fehler beim Löschen\n" + TestDb::grund(trigger));
    klicke(d.get(), "&Löschen");
    VERIFY_ANSWERED(answerer);
    pruefeFormBleibt(db, fall, vorher, schluessel, key, eingaben, gelesen);
    if (QTest::currentTestFailed())
        return;
    if (fall.zeigt)
        fall.zeigt(*d, key);
}

// Create mode: a save of `key` (none typed when invalid) while `trigger`
// makes a statement fail, then Escape.
template <class E>
void pruefeAnlegenFehler(TestDb& db, const EditorFall<E>& fall, const QVariant& key, const QString& trigger)
{
    db.fail(trigger);
    const QString vorher = stand(db, fall.stand);
    std::unique_ptr<E> d = fall.baue(true);
    bool bearbeitetNachFehler = false;
    ModalAnswerer answerer;
    answerer.dialog<E>([&](E* w) {
        QWidget* schluessel = fall.schluessel(*w);
        if (key.isValid())
            oeffne(schluessel, key);
        const QList<Eingabe> eingaben = fall.eingaben(*w);
        for (const Eingabe& e : eingaben)
            gibEin(e);
        klicke(w, "&Speichern");
        bearbeitetNachFehler = w->isVisible() && imBearbeitenModus(schluessel, eingaben);
        for (const Eingabe& e : eingaben)
            bearbeitetNachFehler = bearbeitetNachFehler && angezeigt(e.feld) == e.wert;
        QTest::keyClick(eingaben.value(0).feld, Qt::Key_Escape);
    });
    answerer.messageBox(fall.titel, "Fehler beim Speichern\n" + TestDb::grund(trigger));
    QCOMPARE(d->exec(), int(QDialog::Rejected));
    VERIFY_ANSWERED(answerer);
    QVERIFY(bearbeitetNachFehler);
    QCOMPARE(QVariant(d->angelegt()), fall.nichtsAngelegt);
    QCOMPARE(stand(db, fall.stand), vorher);
}

// Create mode: a record of `key` (none typed when invalid) typed and left
// without saving, in the way `wie` of anlegenVerlassenFaelle().
template <class E>
void pruefeAnlegenVerlassen(TestDb& db, const EditorFall<E>& fall, const QVariant& key, int wie)
{
    const QString vorher = stand(db, fall.stand);
    std::unique_ptr<E> d = fall.baue(true);
    ModalAnswerer answerer;
    answerer.dialog<E>([&](E* w) {
        QWidget* schluessel = fall.schluessel(*w);
        if (wie < 0) {
            QTest::keyClick(schluessel, Qt::Key_Escape);
            return;
        }
        if (key.isValid())
            oeffne(schluessel, key);
        const QList<Eingabe> eingaben = fall.eingaben(*w);
        for (const Eingabe& e : eingaben)
            gibEin(e);
        verlasse(w, eingaben.value(0).feld, Verlassen(wie));
    });
    QCOMPARE(d->exec(), int(QDialog::Rejected));
    VERIFY_ANSWERED(answerer);
    QCOMPARE(QVariant(d->angelegt()), fall.nichtsAngelegt);
    QCOMPARE(stand(db, fall.stand), vorher);
}

#endif

/*
 * Runs a dialog that switches between choosing a key (`wahl` true) and editing its record (`wahl`
 * false). pRead() leads into editing; a save, delete or cancel outside create mode leads back, by
 * default through pSetWahl(), which sets inputs, buttons and focus together. The derived editor
 * supplies the form and the SQL, and pFelder() has to refresh its cached values before a key is
 * judged or a statement runs.
 */
#include "widgets/editorrahmen.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QTableView>

#include "core/sqlleser.h"
#include "core/util.h"
#include "core/utilsql.h"
#include "widgets/felder.h"
#include "widgets/knopf.h"
#include "widgets/listelesen.h"
#include "widgets/loeschfrage.h"
#include "widgets/meldung.h"
#include "widgets/textliste.h"

EditorRahmen::EditorRahmen(bool createMode, QWidget* parent, Loeschen mitLoeschen)
    : QDialog(parent)
    , speichern(Knopf("&Speichern", this))
    , abbruch(Knopf("&Abbruch", this))
    , anlegen(createMode)
{
    // Otherwise `loeschen` stays null, so its later uses test it first.
    if (!anlegen && mitLoeschen == Loeschen::Ja)
        loeschen = Knopf("&Löschen", this);

    connect(abbruch, &QPushButton::clicked, this, &EditorRahmen::pCancel);
    connect(speichern, &QPushButton::clicked, this, &EditorRahmen::pWrite);
    if (loeschen)
        connect(loeschen, &QPushButton::clicked, this, &EditorRahmen::pDelete);
}

EditorRahmen::~EditorRahmen()
{
    // QDialog's destructor hides a window that is still shown, and the
    // field that loses the focus then reports it. The editor is no longer
    // whole by then: nothing its fields send may reach it any more.
    for (QObject* kind : findChildren<QObject*>())
        disconnect(kind, nullptr, this, nullptr);
    // The model was built without a parent and a view does not own its model, so it is freed here;
    // without a list it is null.
    delete modell;
}

void EditorRahmen::setSchluesselFeld(QLineEdit* feld)
{
    schluessel = feld;
    connect(feld, &QLineEdit::returnPressed, this, &EditorRahmen::pRead);
    connect(feld, &QLineEdit::editingFinished, this, &EditorRahmen::pRead);
}

// An editor whose `schluessel` stays null must override schluesselZeigen() and schluesselLeeren(),
// whose defaults write to that line edit.
void EditorRahmen::setSchluesselWahl(QWidget* feld, QPushButton* lesen)
{
    schluesselEingabe = feld;
    lesenKnopf = lesen;
    connect(lesen, &QPushButton::clicked, this, &EditorRahmen::pRead);
}

// Must run before fuelleListe() and listenAusrichtung(), which use the model without a null test.
QTableView* EditorRahmen::baueListe(int spalten)
{
    modell = new TextListe(QStringList(spalten, QString()), nullptr);
    liste = new QTableView(this);
    liste->setModel(modell);
    liste->setEnabled(true);
    connect(liste, &QTableView::clicked, this, &EditorRahmen::pAuswahl);
    return liste;
}

void EditorRahmen::fuelleListe(const QString& kopf, const QString& sql, const QList<int>& breiten,
                               const std::function<QString(int spalte, const QString& wert)>& anzeige)
{
    const QStringList titel = kopf.split(',');
    modell->setKopf(titel);
    // The header alone decides how many columns are read: "Nr,Name" gives 2, so columns 0 and 1,
    // and the SELECT must yield at least these.
    const int spalten = int(titel.size());
    TextListe::Zeilen zeilen;
    SqlLeser q(sql);
    const bool gelesen = ListeLesen(windowTitle(), q, {}, [&] {
        for (int i = 0; i < spalten; ++i) {
            if (anzeige)
                zeilen.zelle(anzeige(i, q.text(i)));
            else
                zeilen.zelle({q.utf8(i)});
        }
        zeilen.zeileEnde();
    });
    // Rows gathered before a failure are dropped, so a partial list cannot pass for a complete
    // one.
    modell->setZeilen(gelesen ? std::move(zeilen) : TextListe::Zeilen());
    for (int i = 0; i < breiten.size(); ++i)
        liste->setColumnWidth(i, breiten.at(i));
}

void EditorRahmen::listenAusrichtung(int spalte, Qt::Alignment ausrichtung)
{
    modell->setAusrichtung(spalte, ausrichtung);
}

void EditorRahmen::pSetWahl(bool auswahl)
{
    // Set before any widget changes: disabling a field can take its focus and emit a signal, whose
    // handler must already find the new mode.
    wahl = auswahl;
    QWidget* eingabe = schluesselEingabe ? schluesselEingabe : schluessel;
    eingabe->setEnabled(auswahl);
    if (lesenKnopf)
        lesenKnopf->setEnabled(auswahl);
    felderFreigeben(!auswahl);
    speichern->setEnabled(!auswahl);
    abbruch->setEnabled(!auswahl);
    if (loeschen)
        loeschen->setEnabled(!auswahl);

    if (auswahl) {
        schluesselLeeren();
        felderLeeren();
        eingabe->setFocus(Qt::OtherFocusReason);
    } else if (istNeu()) {
        erstesFeld()->setFocus(Qt::OtherFocusReason);
    } else {
        abbruch->setFocus(Qt::OtherFocusReason);
    }
}

void EditorRahmen::schluesselZeigen()
{
    schluessel->setText(schluesselWert());
}

void EditorRahmen::schluesselLeeren()
{
    schluessel->setText(QString());
}

bool EditorRahmen::schluesselGueltig() const
{
    return !schluesselWert().isEmpty();
}

bool EditorRahmen::speichernErlaubt() const
{
    return !schluesselWert().isEmpty();
}

bool EditorRahmen::loeschenErlaubt()
{
    return true;
}

void EditorRahmen::nachAenderung()
{
    pSetWahl(true);
}

void EditorRahmen::nachAnlegen()
{
    angelegtKey = schluesselWert();
    accept();
}

// Reads column 0 of the row whichever cell was clicked. This is the displayed text, so an editor
// whose `anzeige` alters that column must override it.
QString EditorRahmen::schluesselAus(const QModelIndex& index) const
{
    return index.sibling(index.row(), 0).data().toString();
}

void EditorRahmen::pRead()
{
    pFelder();
    schluesselZeigen();
    // Return emits returnPressed() and then editingFinished(): the second
    // read finds edit mode and does nothing.
    if (!wahl || lesend || !schluesselGueltig())
        return;
    // The box of a failed read takes the focus from the key field, which
    // asks for the read once more: one read at a time.
    QScopedValueRollback<bool> einmal(lesend, true);
    // Reset so that an earlier failure does not count. If lies() then returns false without
    // lesefehler(), the key and form stay as they are; only a failed read clears them.
    leseFehler = false;
    if (lies())
        pSetWahl(false);
    else if (leseFehler)
        pSetWahl(true);
}

bool EditorRahmen::lesefehler()
{
    leseFehler = true;
    Meldung::fehler(windowTitle(), "Fehler beim Lesen");
    return false;
}

// The box appears only for SqlZeile::Fehler; other results pass, so lies() must itself handle a
// key without a row.
bool EditorRahmen::gelesen(SqlZeile zeile)
{
    return zeile != SqlZeile::Fehler || lesefehler();
}

void EditorRahmen::pAuswahl(const QModelIndex& index)
{
    if (!wahl)
        return;
    // setText() emits neither returnPressed() nor editingFinished(), so the read is started by
    // hand.
    schluessel->setText(schluesselAus(index));
    pRead();
}

bool EditorRahmen::ausfuehren(bool (EditorRahmen::*schritte)())
{
    if (!transaktion)
        return (this->*schritte)();
    SqlTransaktion t;
    // The chain stops at the first failure: without a begun transaction no statement runs, and
    // after a failed one nothing is committed.
    return t.begin() && (this->*schritte)() && t.commit();
}

void EditorRahmen::pWrite()
{
    // Must precede pFelder(): a box showing a refused text keeps its old value, so "abc" typed
    // over 12,00 would otherwise be saved as 12,00.
    if (wahl || !Felder::zahlenGueltig(this))
        return;
    pFelder();
    if (!speichernErlaubt())
        return;
    if (!ausfuehren(&EditorRahmen::speichere)) {
        Meldung::fehler(windowTitle(), SqlFehlerText("Fehler beim Speichern"));
        return;
    }
    if (anlegen)
        nachAnlegen();
    else
        nachAenderung();
}

void EditorRahmen::pDelete()
{
    if (wahl || anlegen)
        return;
    if (!UtilQDelete())
        return;
    // Refreshed after the question, so that loeschenErlaubt() and loesche() work on the current
    // form.
    pFelder();
    if (!loeschenErlaubt())
        return;
    if (!ausfuehren(&EditorRahmen::loesche)) {
        Meldung::fehler(windowTitle(), SqlFehlerText("Fehler beim Löschen"));
        return;
    }
    nachAenderung();
}

// Outside create mode an edit is discarded without asking, and the dialog stays open for the next
// key.
void EditorRahmen::pCancel()
{
    if (wahl || anlegen)
        reject();
    else
        pSetWahl(true);
}

void EditorRahmen::keyPressEvent(QKeyEvent* event)
{
    // Every key ends here: Return presses no button, and Escape never
    // rejects by itself.
    if (event->key() == Qt::Key_Escape) {
        // Goes through closeEvent(), which accepts in selection mode.
        if (wahl)
            close();
        else
            pCancel();
    }
    event->accept();
}

void EditorRahmen::closeEvent(QCloseEvent* event)
{
    if (wahl) {
        event->accept();
        return;
    }
    // From edit mode a close only cancels the edit (in create mode that
    // ends the dialog).
    pCancel();
    // Refusing the close keeps the window open for another key; in create mode reject() has
    // already ended the dialog.
    event->ignore();
}

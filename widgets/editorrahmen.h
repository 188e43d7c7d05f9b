#ifndef VEMO_EDITORRAHMEN_H
#define VEMO_EDITORRAHMEN_H

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QString>

#include <functional>

enum class SqlZeile;
class QLineEdit;
class QPushButton;
class QTableView;
class TextListe;

// The frame of the editors of one table: a modal dialog that alternates
// between a selection mode, in which only the key of a record can be
// entered, and an edit mode, in which the record of that key is edited (a
// key without a row begins a new record). "&Speichern" writes the record by
// an UPDATE on its key and an INSERT when that changed no row, "&Löschen"
// deletes it after the shared confirmation, and "&Abbruch", Escape and
// closing the window act by mode. In create mode the editor serves a
// lookup's "A&nlegen": it has no "&Löschen" and ends by accepting as soon as
// one record is saved.
//
// A save waits while a number field shows a text that is no number: the
// field takes the focus and says why.
//
// A save or delete that fails is rolled back where a transaction is open
// and reported in a box captioned with the window title; the dialog then
// stays in edit mode with the form as it was, and never accepts.
//
// An editor builds its key field and fields, lays them out together with
// the frame's buttons (and list), connects its key field with
// setSchluesselFeld() (or a key chosen from a list with setSchluesselWahl())
// and ends its constructor in selection mode. An editor whose records are
// never deleted is built without "&Löschen".
class EditorRahmen : public QDialog
{
    Q_OBJECT

protected:
    enum class Loeschen { Ja, Nein };
    EditorRahmen(bool createMode, QWidget* parent, Loeschen mitLoeschen = Loeschen::Ja);
    ~EditorRahmen() override;

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // --- what every editor supplies ---

    // Copies the form into the cached values, ready for SQL.
    virtual void pFelder() = 0;
    // The cached key as pFelder() prepared it.
    virtual QString schluesselWert() const = 0;
    // Enables or disables every input but the key field.
    virtual void felderFreigeben(bool bearbeiten) = 0;
    // Sets every input but the key field to its cleared value.
    virtual void felderLeeren() = 0;
    // Whether the record shown in edit mode is a new one, and the field
    // that takes the focus then.
    virtual bool istNeu() const = 0;
    virtual QWidget* erstesFeld() const = 0;
    // Loads the record of the cached key into the form; a key without a row
    // leaves the form cleared. False ends the read in selection mode; a
    // statement that fails returns lesefehler(), which empties the form.
    virtual bool lies() = 0;
    // The statements of a save and of a delete; false as soon as one fails.
    virtual bool speichere() = 0;
    virtual bool loesche() = 0;

    // --- where an editor differs from the common course ---

    // Shows the normalised key in the key field when a read begins.
    virtual void schluesselZeigen();
    // Empties the key field when selection mode begins.
    virtual void schluesselLeeren();
    // Whether the key is one that can be read.
    virtual bool schluesselGueltig() const;
    // The guard of a save; a refused save does nothing and says nothing.
    virtual bool speichernErlaubt() const;
    // Asked after the shared delete question; false keeps the record.
    virtual bool loeschenErlaubt();
    // After a save outside create mode and after a delete: back to
    // selection mode (an editor with a list refills it too).
    virtual void nachAenderung();
    // After a save in create mode: keeps the key for angelegt() and accepts.
    virtual void nachAnlegen();
    // The key of the record behind a list row.
    virtual QString schluesselAus(const QModelIndex& index) const;

    // --- for the editors ---

    // The key field: Return and leaving the field read the record.
    void setSchluesselFeld(QLineEdit* feld);
    // A key chosen in `feld` (a combo box, say) and read by the button
    // `lesen`; both are enabled in selection mode only.
    void setSchluesselWahl(QWidget* feld, QPushButton* lesen);
    // Sends "BEGIN TRANSACTION" … "COMMIT TRANSACTION" around every save and
    // delete.
    void setTransaktion(bool mitTransaktion) { transaktion = mitTransaktion; }

    // Builds the record list, a table of read-only cells whose click
    // chooses a record, and fuelleListe() fills it: header texts separated by
    // commas, a SELECT whose columns become the list's, and the column widths;
    // `anzeige`, when given, makes the text shown of each value read (column,
    // value). The wait cursor shows while the list is filled; a list that
    // cannot be read is told and shows no row (widgets/listelesen.h).
    QTableView* baueListe(int spalten);
    void fuelleListe(const QString& kopf, const QString& sql, const QList<int>& breiten,
                     const std::function<QString(int spalte, const QString& wert)>& anzeige = {});
    // How the list aligns the cells of a column.
    void listenAusrichtung(int spalte, Qt::Alignment ausrichtung);

    // A read that failed is no record that is missing: says "Fehler beim
    // Lesen" and returns false, so that the editor stays in selection mode.
    bool lesefehler();
    // Whether a first-row read may go on: false after lesefehler() for a
    // failed read.
    bool gelesen(SqlZeile zeile);

    void pSetWahl(bool auswahl);
    bool istAuswahl() const { return wahl; }
    bool istAnlegen() const { return anlegen; }

    QLineEdit* schluessel = nullptr;
    QPushButton* speichern;
    QPushButton* abbruch;
    QPushButton* loeschen = nullptr;  // none in create mode
    QTableView* liste = nullptr;
    QString angelegtKey;

protected slots:
    void pCancel();
    void pRead();
    void pWrite();
    void pDelete();
    void pAuswahl(const QModelIndex& index);

private:
    // Runs the statements of a save or delete, in a transaction where the
    // editor has one; false when anything failed.
    bool ausfuehren(bool (EditorRahmen::*schritte)());

    // A key chosen other than in the line edit `schluessel`, and the button
    // that reads it.
    QWidget* schluesselEingabe = nullptr;
    QPushButton* lesenKnopf = nullptr;
    bool wahl = true;
    bool lesend = false;
    bool leseFehler = false;
    const bool anlegen;
    bool transaktion = false;
    TextListe* modell = nullptr;
};

#endif

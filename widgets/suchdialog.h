#ifndef VEMO_SUCHDIALOG_H
#define VEMO_SUCHDIALOG_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "widgets/textliste.h"

class QGridLayout;
class SqlLeser;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

// How "A&nlegen" of a lookup creates the record looked for: it runs the
// editor of such records in its create mode and returns the key of the
// record saved there, or nothing when the editor was left without saving.
// The editors live on the floors above the lookups, so the program hands
// each lookup its Anleger at start-up (MIDSuche::anlegerSetzen, ...); a
// lookup without one offers no "A&nlegen", as without the permission to
// create.
template <class Key>
using Anleger = std::function<std::optional<Key>()>;

// The Anleger of an editor class: runs the editor in its create mode,
// without a parent, and returns the key of the record it saved
// (angelegt()), or nothing when the editor was left without saving. The
// member editor brings its own exec(); the others run as plain dialogs.
template <class Editor>
auto neuAnlegen() -> std::optional<std::decay_t<decltype(std::declval<Editor&>().angelegt())>>
{
    Editor editor(true, nullptr);
    if (editor.exec() != 1)
        return std::nullopt;
    return editor.angelegt();
}

// The common frame of the lookup dialogs: the buttons "&Ok", "&Abbruch" and
// "A&nlegen" (shown only with the permission to create), the list of found
// records and its model. A click on a row of the list chooses that record.
// A search empties the list, collects what it finds and shows it in one go
// (suchen), with the wait cursor while it runs.
class SuchDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::exec;

protected:
    SuchDialog(bool anlegenErlaubt, const QString& titel, const QString& kopf, const QList<int>& breiten,
               QWidget* parent);

    // Empties the list and sets its column widths.
    void pInitListe();
    // Runs a search: empties the list, hands each row `q` reads to `zeile`,
    // which adds what it finds to the rows, and shows them in one go
    // (widgets/listelesen.h). When the rows cannot be read, the treasurer
    // is told, the list stays empty and "A&nlegen" is not offered until a
    // search reads its rows again: an empty list that could not be read
    // says nothing of what is missing.
    void suchen(SqlLeser& q, const std::function<void(TextListe::Zeilen&)>& zeile);
    // The text in column 0 of the index's row.
    QString spalte0(const QModelIndex& index) const;
    // A search field of the dialog.
    QLineEdit* suchfeld(const QString& name, int breite);
    // A decimal digit 0 to 9.
    static bool istZiffer(QChar c) { return c >= u'0' && c <= u'9'; }
    // Puts "A&nlegen" into the grid when creating is allowed.
    void anlegenPlatzieren(QGridLayout* grid, int row, int column);
    // "A&nlegen": creates a record through `anleger`; when one was saved,
    // its key becomes the choice and the lookup is accepted. Otherwise the
    // lookup stays open with its list unchanged.
    template <class Key>
    void anlegenUndWaehlen(const Anleger<Key>& anleger, Key& auswahl)
    {
        if (!anleger)
            return;
        if (const std::optional<Key> neu = anleger()) {
            auswahl = *neu;
            accept();
        }
    }

    QPushButton* ok;
    QPushButton* abbruch;
    QPushButton* anlegen;
    QTableView* liste;
    TextListe* modell;

private:
    void spaltenBreiten();

    bool anlegenErlaubt;
    QList<int> spaltenbreiten;
};

#endif

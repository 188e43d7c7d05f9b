#ifndef VEMO_ADRESSEDITOR_H
#define VEMO_ADRESSEDITOR_H

#include <QString>

#include "widgets/editorrahmen.h"

class QHBoxLayout;
class QLineEdit;
class WAdresse;
class WBank;

// The frame of the editors whose records carry an address and a bank
// connection of their own kind ("V", "L", "M"). The editor creates the two
// blocks where they belong in its form; the frame reads, writes and deletes
// their rows under the record's key through the store (AdressSpeicher),
// inside the editor's transaction, enables and clears the blocks with the
// form, and deletes them with the editor. A record whose address is empty is
// a new one, its name comes first, and it is saved only with a name.
class AdressEditor : public EditorRahmen
{
    Q_OBJECT

protected:
    AdressEditor(const QString& art, bool createMode, QWidget* parent);
    ~AdressEditor() override;

    bool istNeu() const override;
    QWidget* erstesFeld() const override;
    bool speichernErlaubt() const override;

    // A line edit of the form: named, breite x 25, at most laenge
    // characters (0: no limit).
    QLineEdit* textFeld(const QString& name, int breite, int laenge);

    // A row with "&Speichern", "&Abbruch" and, outside create mode,
    // "&Löschen".
    QHBoxLayout* knopfZeile() const;

    void bloeckeFreigeben(bool bearbeiten);
    void bloeckeLeeren();
    // Loads the blocks of the key; without a row a block keeps its texts.
    // False when a block could not be read.
    bool bloeckeLesen(const QString& key);
    // False as soon as a statement fails.
    bool bloeckeSchreiben(const QString& key);
    bool bloeckeLoeschen(const QString& key);

    WAdresse* adresse = nullptr;
    WBank* bank = nullptr;

private:
    const QString art;
};

#endif

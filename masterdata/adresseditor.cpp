/*
 * Carries the address and bank blocks of an editor between form and store, under the fixed kind
 * and the key the caller passes. A derived editor must create both blocks before any other method
 * here runs, since they are used without a null check. Reading fills the blocks, and writing
 * collects their contents again.
 */
#include "masterdata/adresseditor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/adressspeicher.h"
#include "widgets/felder.h"
#include "widgets/wadresse.h"
#include "widgets/wbank.h"

AdressEditor::AdressEditor(const QString& art, bool createMode, QWidget* parent)
    : EditorRahmen(createMode, parent)
    , art(art)
{
}

AdressEditor::~AdressEditor()
{
    // Either pointer may still be null here; delete then does nothing.
    delete adresse;
    delete bank;
}

QLineEdit* AdressEditor::textFeld(const QString& name, int breite, int laenge)
{
    return Felder::zeile(this, breite, name, laenge);
}

QHBoxLayout* AdressEditor::knopfZeile() const
{
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(speichern);
    zeile->addWidget(abbruch);
    if (loeschen)
        zeile->addWidget(loeschen);
    return zeile;
}

bool AdressEditor::istNeu() const
{
    return adresse->isEmpty();
}

QWidget* AdressEditor::erstesFeld() const
{
    return adresse->Name1();
}

bool AdressEditor::speichernErlaubt() const
{
    // A name of blanks alone simplifies to empty and does not count.
    return !adresse->Name1()->text().simplified().isEmpty();
}

void AdressEditor::bloeckeFreigeben(bool bearbeiten)
{
    adresse->setEnabled(bearbeiten);
    bank->setEnabled(bearbeiten);
}

void AdressEditor::bloeckeLeeren()
{
    adresse->clear();
    bank->clear();
}

namespace {

// Reads the owner's row into the record and shows it in the block when there
// is one; false when it cannot be read.
template <typename Block, typename Satz>
bool zeigeGelesen(AdressSpeicher& speicher, Block* block, Satz satz)
{
    const SqlZeile zeile = speicher.lies(&satz);
    if (zeile == SqlZeile::Gefunden)
        block->zeige(satz);
    // A missing row is no failure: the block stays untouched and the result is true.
    return zeile != SqlZeile::Fehler;
}

}  // namespace

bool AdressEditor::bloeckeLesen(const QString& key)
{
    AdressSpeicher speicher;
    // If the address cannot be read, the bank connection is not tried.
    return zeigeGelesen(speicher, adresse, Adresse(art, key))
           && zeigeGelesen(speicher, bank, Bankverbindung(art, key));
}

bool AdressEditor::bloeckeSchreiben(const QString& key)
{
    Adresse a = adresse->inhalt();
    Bankverbindung b = bank->inhalt();
    // Kind and key are set here, so both rows belong to the same owner.
    a.art = b.art = art;
    a.key = b.key = key;
    AdressSpeicher speicher;
    return speicher.schreibe(a) && speicher.schreibe(b);
}

bool AdressEditor::bloeckeLoeschen(const QString& key)
{
    return AdressSpeicher().loesche(art, key);
}

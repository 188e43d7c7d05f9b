#include "masterdata/adresseditor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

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

bool AdressEditor::bloeckeLesen(const QString& key)
{
    return adresse->read(art, key) && bank->read(art, key);
}

bool AdressEditor::bloeckeSchreiben(const QString& key)
{
    return adresse->write(art, key) && bank->write(art, key);
}

bool AdressEditor::bloeckeLoeschen(const QString& key)
{
    return adresse->del(art, key) && bank->del(art, key);
}

/*
 * A click opens the chooser, and an accepted pick becomes the button's text.
 */
#include "widgets/wgliederung.h"

#include "widgets/gliederungswahl.h"

WGliederung::WGliederung(QWidget* parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &WGliederung::pClicked);
}

void WGliederung::setText(const QString& kurzname)
{
    QPushButton::setText(kurzname);
    // This also runs after a pick, so a limit from setEbene() must be set after the text.
    ebenen = 9;
}

void WGliederung::pClicked()
{
    GliederungsWahl wahl(ebenen, nullptr);
    if (wahl.exec() == 1)
        setText(wahl.text());
}

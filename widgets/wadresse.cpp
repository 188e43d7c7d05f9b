/*
 * Creates the edits of an address and lays them into a grid. The constructor decides whether there
 * is a first-name edit, and FuellLayout() follows it by testing Name2() for null.
 */
#include "widgets/wadresse.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

WAdresse::WAdresse(int withFirstName, QWidget* host)
    : WFeldBlock(host)
{
    // The widths stand in the order of Adresse::spalten.
    neueFelder<Adresse>({525, withFirstName ? 525 : 0, 525, 95, 525, 525, 625});
}

void WAdresse::FuellLayout(QGridLayout* grid, int row, int column)
{
    auto zeile = [&](const QString& caption, QLineEdit* edit) {
        grid->addWidget(new QLabel(caption, grid->parentWidget()), row, column);
        grid->addWidget(edit, row, column + 1, 1, 6);
        // The row is captured by reference, so each call moves the next line down by one.
        ++row;
    };
    if (Name2()) {
        zeile("Vorname", Name2());
        zeile("Nachname", Name1());
    } else {
        zeile("Name", Name1());
    }
    zeile("Strasse", Strasse());
    grid->addWidget(new QLabel("PLZ/Ort", grid->parentWidget()), row, column);
    grid->addWidget(Plz(), row, column + 1);
    grid->addWidget(Ort(), row, column + 2, 1, 6);
    ++row;
    zeile("Land", Land());
    zeile("Email", Mail());
}

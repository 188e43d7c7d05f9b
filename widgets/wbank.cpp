/*
 * Creates the edits of a bank connection and lays them into five grid rows, with number and bank
 * code sharing the second.
 */
#include "widgets/wbank.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

WBank::WBank(QWidget* host)
    : WFeldBlock(host)
{
    // The widths stand in the order of Bankverbindung::spalten.
    neueFelder<Bankverbindung>({230, 110, 75, 230, 130, 330});
}

void WBank::FuellLayout(QGridLayout* grid, int row, int column)
{
    // Here r is an offset: row itself stays fixed, unlike in a running count.
    auto label = [&](int r, const QString& caption) {
        grid->addWidget(new QLabel(caption, grid->parentWidget()), row + r, column);
    };
    label(0, "Konto Inhaber");
    grid->addWidget(KontoInh(), row, column + 1, 1, 2);
    label(1, "Konto Nr./BLZ.");
    grid->addWidget(KontoNr(), row + 1, column + 1);
    grid->addWidget(KontoBlz(), row + 1, column + 2);
    label(2, "Bank");
    grid->addWidget(KontoBank(), row + 2, column + 1, 1, 2);
    label(3, "BIC");
    grid->addWidget(KontoBic(), row + 3, column + 1);
    label(4, "IBAN");
    grid->addWidget(KontoIban(), row + 4, column + 1, 1, 3);
}

/*
 * Sends each choice of a printer either to a replacement function, which then answers alone
 * without the parent, or to the modal print dialog.
 */
#include "widgets/druckwahl.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

std::function<bool(QPrinter*)> ersatz;

}  // namespace

bool DruckerWaehlen(QPrinter* printer, QWidget* parent)
{
    if (ersatz)
        return ersatz(printer);
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void DruckerWahlErsetzen(std::function<bool(QPrinter*)> wahl)
{
    ersatz = std::move(wahl);
}

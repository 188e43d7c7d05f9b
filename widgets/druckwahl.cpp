#include "widgets/druckwahl.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "core/druck.h"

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

bool DruckBeenden(QPainter* painter, QPrinter* printer, QString* meldung)
{
    if (!painter->isActive())
        return true;
    const QString datei = printer->outputFileName();
    if (!painter->end()) {
        if (meldung)
            *meldung = QStringLiteral("Fehler beim Drucken: Der Druckauftrag konnte nicht abgeschlossen werden.");
        return false;
    }
    if (datei.isEmpty() || DruckDateiGanz(datei))
        return true;
    if (meldung)
        *meldung = "Fehler beim Drucken: Die Datei " + datei + " wurde nicht vollständig geschrieben.";
    return false;
}

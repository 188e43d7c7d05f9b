#ifndef VEMO_DRUCKWAHL_H
#define VEMO_DRUCKWAHL_H

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// Every print of the program chooses its printer here: the user picks one
// in the print dialog. Returns false when the user cancelled. The end of a
// print job, which needs no widget, is DruckBeenden in core/druck.h.
bool DruckerWaehlen(QPrinter* printer, QWidget* parent);

// Replaces the print dialog, e.g. to print into a file without asking.
// An empty function restores the dialog.
void DruckerWahlErsetzen(std::function<bool(QPrinter*)> wahl);

#endif

#ifndef VEMO_DRUCKWAHL_H
#define VEMO_DRUCKWAHL_H

#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

// Every print of the program chooses its printer here: the user picks one
// in the print dialog. Returns false when the user cancelled.
bool DruckerWaehlen(QPrinter* printer, QWidget* parent);

// Ends the print job that `painter` has begun on `printer` and tells
// whether it was printed whole; a painter that never began has nothing to
// end. QPainter::end() does not notice a PDF file that was cut off (a full
// disk): when the output goes to a file, the job counts as printed only
// once that file is on the disk whole (DruckDateiGanz, core/druck.h).
// Otherwise false, and *meldung (when given) is the message that says why:
// "Fehler beim Drucken: ...".
bool DruckBeenden(QPainter* painter, QPrinter* printer, QString* meldung = nullptr);

// Replaces the print dialog, e.g. to print into a file without asking.
// An empty function restores the dialog.
void DruckerWahlErsetzen(std::function<bool(QPrinter*)> wahl);

#endif

#ifndef VEMO_DRUCK_H
#define VEMO_DRUCK_H

#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

// Print resources shared by the main window and the printing routines, and
// the check that a print into a file came out whole.

extern QImage wLogo;    // 360 x 104, the main window's emblem
extern QImage wLogo3D;  // 800 x 277, the emblem of the donation receipts

extern QFont wFont;
extern QFont wFontBold;
extern bool flag_druckinit;

// Sets up the two print fonts, once per run.
void DruckInit();

// Whether the PDF file a print went into is whole on the disk, as far as a
// reader can tell without drawing it: forced there without error, ending in
// "startxref <offset> %%EOF", with the cross-reference table at that
// offset, and every object in use where the table places it ("n 0 obj"),
// running to its "endobj" right before the next one. The offsets are the
// writer's own counts of the bytes before them, so a file that lost bytes
// anywhere, or had a block overwritten across an object's start or end,
// fails.
bool DruckDateiGanz(const QString& datei);

// Ends the print job that `painter` has begun and tells whether it was
// printed whole; a painter that never began has nothing to end. `datei` is
// the file the job prints into (the printer's output file name), empty for
// a printer. QPainter::end() does not notice a PDF file that was cut off (a
// full disk): a job into a file counts as printed only once that file is on
// the disk whole (DruckDateiGanz). Otherwise false, and *meldung (when
// given) is the message that says why: "Fehler beim Drucken: ...".
bool DruckBeenden(QPainter* painter, const QString& datei, QString* meldung = nullptr);

#endif

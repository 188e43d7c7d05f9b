#ifndef VEMO_DRUCK_H
#define VEMO_DRUCK_H

#include <QFont>
#include <QImage>
#include <QString>

// Print resources shared by the main window and the printing routines, and
// the check that a print into a file came out whole.

extern QImage wLogo;    // 360 x 104, the main window's emblem
extern QImage wLogo3D;  // 800 x 277, the emblem of the donation receipts

extern QFont wFont;
extern QFont wFontBold;
extern bool flag_druckinit;

// Sets up the two print fonts, once per run.
void DruckInit();

// Whether the PDF file a print went into is whole on the disk: forced there
// without error, ending in "startxref <offset> %%EOF", with the
// cross-reference table at that offset. The offset is the writer's own
// count of the bytes before it, so a file that lost any of them fails.
bool DruckDateiGanz(const QString& datei);

#endif

#ifndef VEMO_DRUCK_H
#define VEMO_DRUCK_H

#include <QFont>
#include <QImage>
#include <QString>

// Print resources shared by the main window and the printing routines.

extern QImage wLogo;    // 360 x 104, the main window's emblem
extern QImage wLogo3D;  // 800 x 277, the emblem of the donation receipts

extern QFont wFont;
extern QFont wFontBold;
extern bool flag_druckinit;

// Sets up the two print fonts, once per run.
void DruckInit();

#endif

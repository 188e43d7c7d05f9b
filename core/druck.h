#ifndef VEMO_DRUCK_H
#define VEMO_DRUCK_H

#include <QDate>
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

// One donation receipt of the member whose receipts are being printed.
struct ZuwendEintrag {
    QDate jdatum;
    int jlfd = 0;
    long long cent = 0;
    QString art;
    QDate drudat;
};

extern ZuwendEintrag zuwendTab[100];
extern int zuwendAnz;
extern int zuwendMid;
extern QString zuwendName;
extern QString zuwendStrasse;
extern QString zuwendOrt;
extern bool flag_zwispende;

#endif

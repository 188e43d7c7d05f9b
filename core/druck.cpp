#include "core/druck.h"

#include "core/wlogo.xpm"
#include "core/wlogo3d.xpm"

QImage wLogo(wLogoXpm);
QImage wLogo3D(wLogo3DXpm);

QFont wFont;
QFont wFontBold;
bool flag_druckinit = false;

ZuwendEintrag zuwendTab[100];
int zuwendAnz = 0;
int zuwendMid = 0;
QString zuwendName;
QString zuwendStrasse;
QString zuwendOrt;
bool flag_zwispende = false;

void DruckInit()
{
    if (flag_druckinit)
        return;
    wFont = QFont("Helvetica", 10, QFont::Normal);
    wFontBold = QFont("Helvetica", 10, QFont::Bold);
    flag_druckinit = true;
}

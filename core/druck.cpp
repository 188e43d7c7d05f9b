#include "core/druck.h"

#include "core/wlogo.xpm"
#include "core/wlogo3d.xpm"

QImage wLogo(wLogoXpm);
QImage wLogo3D(wLogo3DXpm);

QFont wFont;
QFont wFontBold;
bool flag_druckinit = false;

void DruckInit()
{
    if (flag_druckinit)
        return;
    wFont = QFont("Helvetica", 10, QFont::Normal);
    wFontBold = QFont("Helvetica", 10, QFont::Bold);
    flag_druckinit = true;
}

#include "core/druck.h"

#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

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

bool DruckDateiGanz(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
        return false;
    const qint64 groesse = f.size();
    if (!f.seek(qMax<qint64>(0, groesse - 1024)))
        return false;
    static const QRegularExpression ende("startxref\\s+(\\d+)\\s+%%EOF\\s*$");
    const QRegularExpressionMatch m = ende.match(QString::fromLatin1(f.read(1024)));
    if (!m.hasMatch())
        return false;
    const qint64 xref = m.captured(1).toLongLong();
    return xref < groesse && f.seek(xref) && f.read(4) == "xref";
}

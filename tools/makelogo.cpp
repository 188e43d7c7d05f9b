/*
 * Paints the program logo at two sizes and writes it into the current directory, as two XPM files
 * and a PNG preview. One drawing function serves both sizes by scaling its coordinates to the
 * height.
 */
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QFile>
#include <QTextStream>

static QImage emblem(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates are given for a height of 104. At 277 the factor is about 2.66, so the 44 pixel
    // word mark becomes 117 pixels.
    const qreal s = h / 104.0;
    // round seal
    const QRectF seal(6 * s, 6 * s, 92 * s, 92 * s);
    p.setBrush(QColor(0, 51, 102));
    p.setPen(QPen(QColor(204, 153, 51), 3 * s));
    p.drawEllipse(seal);
    // stylised V of two strokes
    QPainterPath v;
    v.moveTo(26 * s, 28 * s);
    v.lineTo(52 * s, 80 * s);
    v.lineTo(78 * s, 28 * s);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 10 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(v);
    // word mark
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(int(44 * s));
    p.setFont(f);
    p.setPen(QColor(0, 51, 102));
    p.drawText(QRectF(112 * s, 10 * s, w - 116 * s, 54 * s), Qt::AlignLeft | Qt::AlignVCenter, "VEMO");
    QFont f2("DejaVu Sans");
    f2.setPixelSize(int(13 * s));
    p.setFont(f2);
    p.setPen(QColor(102, 102, 102));
    p.drawText(QRectF(114 * s, 62 * s, w - 116 * s, 20 * s), Qt::AlignLeft | Qt::AlignVCenter,
               "Kasse \u00b7 Mitglieder \u00b7 Spenden");
    p.setPen(QPen(QColor(204, 153, 51), 2 * s));
    p.drawLine(QPointF(114 * s, 86 * s), QPointF(w - 8 * s, 86 * s));
    p.end();
    return img;
}

int main(int argc, char** argv)
{
    // Drawing text needs the application object, so it must exist before emblem() runs.
    QGuiApplication app(argc, argv);
    // Indexed8 holds at most 256 colours; without dithering an antialiased shade takes a near
    // palette colour instead of a dot pattern.
    emblem(360, 104).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither).save("wlogo.xpm", "XPM");
    emblem(800, 277).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither).save("wlogo3d.xpm", "XPM");
    emblem(800, 277).save("preview.png");
    return 0;
}

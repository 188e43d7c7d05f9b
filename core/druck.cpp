#include "core/druck.h"

#include <QByteArrayView>
#include <QFile>
#include <QFontMetricsF>
#include <QList>
#include <QPair>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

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

namespace {

// `schrift` set just small enough that `text` is no wider than `breite` on
// `geraet`, or at 1 point when even that is too wide.
QFont verkleinert(QFont schrift, const QPaintDevice* geraet, const QString& text, qreal breite)
{
    const bool punkte = schrift.pointSizeF() > 0;
    // Font widths do not scale exactly with the size: shrink until it fits.
    for (qreal w = QFontMetricsF(schrift, geraet).horizontalAdvance(text); w > breite;
         w = QFontMetricsF(schrift, geraet).horizontalAdvance(text)) {
        const qreal groesse = punkte ? schrift.pointSizeF() : schrift.pixelSize();
        if (groesse <= 1)
            break;
        const qreal neu = qMax<qreal>(1, groesse * breite / w * 0.99);
        if (punkte)
            schrift.setPointSizeF(neu);
        else
            schrift.setPixelSize(int(neu));
    }
    return schrift;
}

// A text as one paragraph of lines: a carriage return is a blank, a line
// feed starts a new line.
QString alsAbsatz(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QChar::LineSeparator);
}

}  // namespace

void DruckInSpalte(QPainter* painter, const DruckSpalte& spalte, qreal grundlinie, const QString& text)
{
    const qreal breite = spalte.rechts - spalte.links;
    if (text.isEmpty() || breite <= 0)
        return;
    const QFont schrift = painter->font();
    QFontMetricsF fm(schrift, painter->device());
    QString zeile = text;
    if (fm.horizontalAdvance(zeile) > breite) {
        if (spalte.passung == DruckPassung::Verkleinern) {
            painter->setFont(verkleinert(schrift, painter->device(), zeile, breite));
            fm = QFontMetricsF(painter->font(), painter->device());
        }
        if (fm.horizontalAdvance(zeile) > breite)
            zeile = fm.elidedText(zeile, Qt::ElideRight, breite);
    }
    const qreal w = fm.horizontalAdvance(zeile);
    qreal x = spalte.links;
    if (spalte.ausrichtung & Qt::AlignRight)
        x = spalte.rechts - w;
    else if (spalte.ausrichtung & Qt::AlignHCenter)
        x = spalte.links + (breite - w) / 2;
    painter->drawText(QPointF(x, grundlinie), zeile);
    painter->setFont(schrift);
}

DruckAbsatz::DruckAbsatz(QPainter* painter, const QString& text, qreal breite)
    : layout(alsAbsatz(text), painter->font(), painter->device())
{
    const QFontMetricsF fm(painter->font(), painter->device());
    abstand = fm.lineSpacing();
    QTextOption umbruch;
    umbruch.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(umbruch);
    layout.beginLayout();
    for (QTextLine z = layout.createLine(); z.isValid(); z = layout.createLine()) {
        z.setLineWidth(qMax<qreal>(breite, 0));
        z.setPosition(QPointF(0, z.lineNumber() * abstand));
    }
    layout.endLayout();
}

void DruckAbsatz::zeichne(QPainter* painter, QPointF erste, qreal unten) const
{
    const bool begrenzt = unten < std::numeric_limits<qreal>::max();
    if (begrenzt) {
        QRectF flaeche = painter->window();
        flaeche.setBottom(unten);
        painter->save();
        painter->setClipRect(flaeche, Qt::IntersectClip);
    }
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine z = layout.lineAt(i);
        if (erste.y() + z.y() > unten)
            break;
        // A line is drawn from its top, which lies its ascent above its baseline.
        z.draw(painter, QPointF(erste.x(), erste.y() - z.ascent()));
    }
    if (begrenzt)
        painter->restore();
}

namespace {

// The offsets the cross-reference table at `xref` lists for the objects in
// use, in the order of their numbers, with their numbers; false when the
// table is not whole (a classic table, as the print writes it: sections of
// "first count" and then 20-byte entries "oooooooooo ggggg n").
bool Querverweise(const QByteArray& pdf, qsizetype xref, QList<QPair<qint64, qint64>>* objekte)
{
    static const QRegularExpression abschnitt("\\G\\s*(\\d+) (\\d+)\\s*?\\r?\\n");
    qsizetype pos = xref + 4;
    const QString text = QString::fromLatin1(pdf.constData() + xref, pdf.size() - xref);
    for (;;) {
        const QRegularExpressionMatch m = abschnitt.match(text, pos - xref);
        if (!m.hasMatch())
            break;
        const qint64 erste = m.captured(1).toLongLong();
        const qint64 anzahl = m.captured(2).toLongLong();
        pos = xref + m.capturedEnd(0);
        if (anzahl < 0 || pos + anzahl * 20 > pdf.size())
            return false;
        for (qint64 i = 0; i < anzahl; ++i, pos += 20) {
            const QByteArray eintrag = pdf.mid(pos, 20);
            if (eintrag.at(10) != ' ' || eintrag.at(16) != ' ')
                return false;
            if (eintrag.at(17) == 'n')
                objekte->append({erste + i, eintrag.left(10).toLongLong()});
            else if (eintrag.at(17) != 'f')
                return false;
        }
    }
    while (pos < pdf.size() && QByteArrayView(" \t\r\n").contains(pdf.at(pos)))
        ++pos;
    return pdf.mid(pos, 7) == "trailer" && !objekte->isEmpty();
}

}  // namespace

bool DruckDateiGanz(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
        return false;
    const QByteArray pdf = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    static const QRegularExpression ende("startxref\\s+(\\d+)\\s+%%EOF\\s*$");
    const QRegularExpressionMatch m = ende.match(QString::fromLatin1(pdf.right(1024)));
    if (!m.hasMatch())
        return false;
    const qint64 xref = m.captured(1).toLongLong();
    if (xref >= pdf.size() || pdf.mid(xref, 4) != "xref")
        return false;
    QList<QPair<qint64, qint64>> objekte;
    if (!Querverweise(pdf, xref, &objekte))
        return false;
    // Every object lies where the table says, and runs whole up to the next
    // one (or to the table): bytes lost or overwritten anywhere but inside
    // a stream's data move or break one of them.
    QList<qint64> anfaenge;
    for (const auto& [nummer, ab] : objekte)
        anfaenge.append(ab);
    anfaenge.append(xref);
    std::sort(anfaenge.begin(), anfaenge.end());
    static const QRegularExpression kopf("\\A(\\d+) \\d+ obj\\b");
    for (const auto& [nummer, ab] : objekte) {
        if (ab >= xref)
            return false;
        const qint64 bis = *std::upper_bound(anfaenge.cbegin(), anfaenge.cend(), ab);
        const QByteArray objekt = pdf.mid(ab, bis - ab).trimmed();
        const QRegularExpressionMatch k = kopf.match(QString::fromLatin1(objekt.left(32)));
        if (!k.hasMatch() || k.captured(1).toLongLong() != nummer || !objekt.endsWith("endobj"))
            return false;
    }
    return true;
}

bool DruckBeenden(QPainter* painter, const QString& datei, QString* meldung)
{
    if (!painter->isActive())
        return true;
    if (!painter->end()) {
        if (meldung)
            *meldung = QStringLiteral("Fehler beim Drucken: Der Druckauftrag konnte nicht abgeschlossen werden.");
        return false;
    }
    if (datei.isEmpty() || DruckDateiGanz(datei))
        return true;
    if (meldung)
        *meldung = "Fehler beim Drucken: Die Datei " + datei + " wurde nicht vollständig geschrieben.";
    return false;
}

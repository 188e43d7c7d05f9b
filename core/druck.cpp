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
// `geraet`, but not below `mindestPunkte`; a text too wide even then is
// left at that size.
QFont verkleinert(QFont schrift, const QPaintDevice* geraet, const QString& text, qreal breite,
                  qreal mindestPunkte = 1)
{
    const bool punkte = schrift.pointSizeF() > 0;
    const qreal boden = punkte ? mindestPunkte : mindestPunkte * geraet->logicalDpiY() / 72;
    // Font widths do not scale exactly with the size: shrink until it fits.
    for (qreal w = QFontMetricsF(schrift, geraet).horizontalAdvance(text); w > breite;
         w = QFontMetricsF(schrift, geraet).horizontalAdvance(text)) {
        const qreal groesse = punkte ? schrift.pointSizeF() : schrift.pixelSize();
        if (groesse <= boden)
            break;
        const qreal neu = qMax(boden, groesse * breite / w * 0.99);
        if (punkte)
            schrift.setPointSizeF(neu);
        else
            schrift.setPixelSize(qMax(1, int(neu)));
    }
    return schrift;
}

// A text as one paragraph of lines: a carriage return is a blank, a line
// feed starts a new line.
QString alsAbsatz(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QChar::LineSeparator);
}

// Lays `text` out in lines no wider than `breite`, at blanks and, inside a
// word wider than that, anywhere.
void umbrechen(QTextLayout& layout, qreal breite, qreal abstand)
{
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

// Where a text `breite` wide starts in `spalte`.
qreal anfang(const DruckSpalte& spalte, qreal breite)
{
    if (spalte.ausrichtung & Qt::AlignRight)
        return spalte.rechts - breite;
    if (spalte.ausrichtung & Qt::AlignHCenter)
        return spalte.links + (spalte.rechts - spalte.links - breite) / 2;
    return spalte.links;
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
    painter->drawText(QPointF(anfang(spalte, fm.horizontalAdvance(zeile)), grundlinie), zeile);
    painter->setFont(schrift);
}

int DruckZeilen::passen(int von, qreal raum) const
{
    const int rest = qMax(anzahl - von, 0);
    if (rest == 0 || raum < zeile)
        return 0;
    if (abstand <= 0)
        return rest;
    return qMin(rest, int((raum - zeile) / abstand) + 1);
}

DruckAbsatz::DruckAbsatz(QPainter* painter, const DruckSpalte& spalte, const QString& text)
    : layout(alsAbsatz(text), painter->font(), painter->device())
    , links(spalte.links)
{
    abstand = QFontMetricsF(painter->font(), painter->device()).lineSpacing();
    zeile = abstand;
    umbrechen(layout, spalte.rechts - spalte.links, abstand);
    anzahl = layout.lineCount();
}

void DruckAbsatz::zeichne(QPainter* painter, qreal grundlinie, int von, int n) const
{
    for (int i = qMax(von, 0); i < qMin(von + n, anzahl); ++i) {
        const QTextLine z = layout.lineAt(i);
        // A line is drawn from its top, which lies its ascent above its
        // baseline; the layout places it `i` spacings below the first.
        z.draw(painter, QPointF(links, grundlinie + (i - von) * abstand - z.y() - z.ascent()));
    }
}

void DruckAbsatz::zeichneBis(QPainter* painter, qreal erste, qreal unten) const
{
    QRectF flaeche = painter->window();
    flaeche.setBottom(unten);
    painter->save();
    painter->setClipRect(flaeche, Qt::IntersectClip);
    int n = 0;
    while (n < anzahl && erste + n * abstand <= unten)
        ++n;
    zeichne(painter, erste, 0, n);
    painter->restore();
}

DruckGanz::DruckGanz(QPainter* painter, const DruckSpalte& spalte, const QString& text)
    : spalte(spalte)
    , schrift(painter->font())
{
    const QPaintDevice* geraet = painter->device();
    zeile = QFontMetricsF(schrift, geraet).lineSpacing();
    abstand = zeile;
    if (!text.isEmpty()) {
        const QString absatz = alsAbsatz(text);
        teile = absatz.split(QChar::LineSeparator);
        einpassen(geraet, absatz);
    }
    anzahl = int(teile.size());
}

void DruckGanz::einpassen(const QPaintDevice* geraet, const QString& absatz)
{
    const qreal breite = spalte.rechts - spalte.links;
    const QFontMetricsF fm(schrift, geraet);
    QString breitestes;
    qreal weiteste = 0;
    for (const QString& t : std::as_const(teile))
        if (const qreal w = fm.horizontalAdvance(t); w > weiteste) {
            weiteste = w;
            breitestes = t;
        }
    if (breite <= 0 || weiteste <= breite)
        return;
    schrift = verkleinert(schrift, geraet, breitestes, breite, DruckMindestPunkte);
    const QFontMetricsF kleiner(schrift, geraet);
    abstand = kleiner.lineSpacing();
    if (kleiner.horizontalAdvance(breitestes) <= breite)
        return;
    QTextLayout layout(absatz, schrift, geraet);
    umbrechen(layout, breite, abstand);
    teile.clear();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine z = layout.lineAt(i);
        teile << absatz.mid(z.textStart(), z.textLength()).remove(QChar::LineSeparator).trimmed();
    }
}

void DruckGanz::zeichne(QPainter* painter, qreal grundlinie, int von, int n) const
{
    const QFont vorher = painter->font();
    painter->setFont(schrift);
    const QFontMetricsF fm(schrift, painter->device());
    for (int i = qMax(von, 0); i < qMin(von + n, anzahl); ++i)
        painter->drawText(QPointF(anfang(spalte, fm.horizontalAdvance(teile[i])), grundlinie + (i - von) * abstand),
                          teile[i]);
    painter->setFont(vorher);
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

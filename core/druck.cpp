#include "core/druck.h"

#include <QByteArrayView>
#include <QFile>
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

#include "core/zeichensatz.h"

#include <QList>

namespace {

// Below the combining marks every character is composed already, and no
// character there composes with one that follows it unless a mark follows.
bool unterMarken(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x300)
            return false;
    return true;
}

bool nurLatin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

bool inLatin1(char32_t z)
{
    return z <= 0xFF;
}

bool grossOhneAkzent(char32_t z)
{
    return z >= U'A' && z <= U'Z';
}

// The letters written apart from their base letter, which no decomposition
// gives.
QString getrennt(char32_t z)
{
    switch (z) {
    case U'Ł':
        return QStringLiteral("L");
    case U'ł':
        return QStringLiteral("l");
    case U'Ø':
        return QStringLiteral("O");
    case U'ø':
        return QStringLiteral("o");
    case U'Æ':
        return QStringLiteral("AE");
    case U'æ':
        return QStringLiteral("ae");
    case U'Œ':
        return QStringLiteral("OE");
    case U'œ':
        return QStringLiteral("oe");
    case U'Đ':
    case U'Ð':
        return QStringLiteral("D");
    case U'đ':
    case U'ð':
        return QStringLiteral("d");
    case U'ı':
        return QStringLiteral("i");
    case U'ß':
        return QStringLiteral("ss");
    case U'ẞ':
        return QStringLiteral("SS");
    default:
        return QString();
    }
}

// The base letters of a letter with their case, as near to it as the set
// `haelt` allows: its marks are taken off one after the other (the first
// character of a canonical decomposition is the base, the rest are marks;
// Ǘ Ü U) until the set holds what is left. A small letter that has none
// of its own has those of its capital (ſ S s). Empty when there are none.
QString grundform(char32_t z, bool (*haelt)(char32_t))
{
    if (haelt(z))
        return QString::fromUcs4(&z, 1);
    const QString apart = getrennt(z);
    if (!apart.isEmpty())
        return apart;
    if (QChar::decompositionTag(z) == QChar::Canonical) {
        const QList<uint> zerlegt = QChar::decomposition(z).toUcs4();
        if (!zerlegt.isEmpty())
            return grundform(zerlegt.first(), haelt);
    }
    const char32_t gross = QChar::toUpper(z);
    if (QChar::isLower(z) && gross != z)
        return grundform(gross, haelt).toLower();
    return QString();
}

}  // namespace

QString ZeichenZusammengesetzt(const QString& text)
{
    return unterMarken(text) ? text : text.normalized(QString::NormalizationForm_C);
}

bool ZeichenInLatin1(const QString& text)
{
    return nurLatin1(ZeichenZusammengesetzt(text));
}

QByteArray ZeichenLatin1(const QString& text)
{
    const QString zusammen = ZeichenZusammengesetzt(text);
    if (nurLatin1(zusammen))
        return zusammen.toLatin1();
    QByteArray bytes;
    bytes.reserve(zusammen.size());
    // One character at a time: a pair of surrogates is one character.
    for (const char32_t z : zusammen.toUcs4()) {
        if (inLatin1(z)) {
            bytes += char(z);
        } else if (!QChar::isMark(z)) {
            const QString grund = grundform(z, inLatin1);
            bytes += grund.isEmpty() ? QByteArray("?") : grund.toLatin1();
        }
    }
    return bytes;
}

QString ZeichenGrundbuchstaben(char32_t zeichen)
{
    return grundform(QChar::toUpper(zeichen), grossOhneAkzent).toUpper();
}

#include "core/zeichensatz.h"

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

}  // namespace

QString ZeichenZusammengesetzt(const QString& text)
{
    return unterMarken(text) ? text : text.normalized(QString::NormalizationForm_C);
}

bool ZeichenInLatin1(const QString& text)
{
    for (const QChar c : ZeichenZusammengesetzt(text))
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QByteArray ZeichenLatin1(const QString& text)
{
    const QString zusammen = ZeichenZusammengesetzt(text);
    QByteArray bytes(zusammen.size(), Qt::Uninitialized);
    qsizetype n = 0;
    for (qsizetype i = 0; i < zusammen.size(); ++i) {
        const char16_t c = zusammen.at(i).unicode();
        // One byte per character: a pair of surrogates is one character.
        if (QChar::isHighSurrogate(c) && i + 1 < zusammen.size() && zusammen.at(i + 1).isLowSurrogate())
            ++i;
        bytes[n++] = c <= 0xFF ? char(c) : '?';
    }
    bytes.truncate(n);
    return bytes;
}

QString ZeichenGrundbuchstaben(char32_t zeichen)
{
    const char32_t gross = QChar::toUpper(zeichen);
    if (gross >= U'A' && gross <= U'Z')
        return QString(QChar(char16_t(gross)));
    switch (gross) {
    case U'Ł':
        return QStringLiteral("L");
    case U'Ø':
        return QStringLiteral("O");
    case U'Æ':
        return QStringLiteral("AE");
    case U'Œ':
        return QStringLiteral("OE");
    case U'Đ':
    case U'Ð':
        return QStringLiteral("D");
    case U'ß':
    case U'ẞ':
        return QStringLiteral("SS");
    default:
        break;
    }
    // The first character of a canonical decomposition is the base, the
    // rest are marks; the base may decompose further (Ǖ Ü U).
    if (QChar::decompositionTag(gross) != QChar::Canonical)
        return QString();
    const QString zerlegt = QChar::decomposition(gross);
    return zerlegt.isEmpty() ? QString() : ZeichenGrundbuchstaben(zerlegt.at(0).unicode());
}

#ifndef VEMO_ZEICHENSATZ_H
#define VEMO_ZEICHENSATZ_H

#include <QByteArray>
#include <QString>

// Text into a narrower character set: the one rule for every file and
// message the program writes in ISO 8859-1 (the CSV exports, the mails)
// or in the DTAUS set. A text is composed first (Unicode NFC), so that a
// letter some systems store as a base letter and a combining mark ("e" and
// U+0301) counts as the one letter it is ("é").

// The text composed.
QString ZeichenZusammengesetzt(const QString& text);
// Whether the text, composed, holds only characters of ISO 8859-1.
bool ZeichenInLatin1(const QString& text);
// The text composed, as ISO 8859-1 bytes; "?" for each character that
// ISO 8859-1 cannot hold even then.
QByteArray ZeichenLatin1(const QString& text);

// For a set of letters without accents (A to Z): the base letters of a
// letter, in upper case. A letter with accents or marks loses them (É E,
// Ş S, Ǻ A); those that are written apart from their base letter have it
// given: Ł L, Ø O, Æ AE, Œ OE, Đ D, Ð D, ı I, ß SS. Empty for anything
// that has no base letter among A to Z (Cyrillic, Greek, Chinese, digits
// and signs).
QString ZeichenGrundbuchstaben(char32_t zeichen);

#endif

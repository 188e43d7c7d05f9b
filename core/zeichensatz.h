#ifndef VEMO_ZEICHENSATZ_H
#define VEMO_ZEICHENSATZ_H

#include <QByteArray>
#include <QString>

// Text into a narrower character set: the one rule for every file and
// message the program writes in ISO 8859-1 (the CSV exports, the mails) or
// in the DTAUS set. A text is composed first (Unicode NFC), so that a
// letter some systems store as a base letter and a combining mark ("e" and
// U+0301) counts as the one letter it is ("é"). A letter the narrower set
// lacks even then becomes its base letters (Ł L, Ş S), and only a character
// that has none (Cyrillic, Greek, Chinese, signs) is lost.

// The text composed.
QString ZeichenZusammengesetzt(const QString& text);
// Whether the text, composed, holds only characters of ISO 8859-1.
bool ZeichenInLatin1(const QString& text);
// The text composed, as ISO 8859-1 bytes. A character ISO 8859-1 cannot
// hold even then becomes its base letters with their case (ł l, Ş S, Œ OE,
// ǘ ü: marks are taken off only until ISO 8859-1 holds the letter); a
// combining mark that no letter took is dropped with its letter's base
// written; "?" stands for each character that has no base letter at all.
// A text ZeichenInLatin1() holds gives one byte per character.
QByteArray ZeichenLatin1(const QString& text);

// For a set of letters without accents (A to Z): the base letters of a
// letter, in upper case. A letter with accents or marks loses them (É E,
// Ş S, Ǻ A); those that are written apart from their base letter have it
// given: Ł L, Ø O, Æ AE, Œ OE, Đ D, Ð D, ı I, ß SS. Empty for anything
// that has no base letter among A to Z (Cyrillic, Greek, Chinese, digits
// and signs).
QString ZeichenGrundbuchstaben(char32_t zeichen);

#endif

#ifndef VEMO_UTILFORMAT_H
#define VEMO_UTILFORMAT_H

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates and amounts as the database stores them and as the treasurer reads
// them. The database holds dates as "yyyy-MM-dd" (compared as text) and
// times as "yyyy-MM-dd hh:mm:ss"; date fields and prints show "dd.MM.yyyy";
// amounts are whole cents. Texts are cut and cleaned so that they never
// hold half a character.

// The form of a date in the database.
inline const QString UtilDbDatumFormat = QStringLiteral("yyyy-MM-dd");
// The form of a date in date fields and on prints.
inline const QString UtilAnzeigeFormat = QStringLiteral("dd.MM.yyyy");

// A date as the database stores it; the empty text for an invalid date.
QString UtilDbDatum(const QDate& d);
// A date read from the database; invalid when the text is no such date.
QDate UtilDatumAusDb(const QString& text);
// A point in time as the database stores it ("yyyy-MM-dd hh:mm:ss").
QString UtilDbZeit(const QDateTime& t);
// Today and now as the local clock shows them, to the second. The local
// time is worked out once a second (it reads the zone rules), so a loop
// over thousands of rows may ask for it freely.
QDate UtilHeute();
QString UtilDbJetzt();  // now as the database stores a time
// A date as shown to the treasurer ("dd.MM.yyyy").
QString UtilAnzeigeDatum(const QDate& d);

// The largest amount the program takes, in cents: 99,999,999.99 EUR, the
// limit of every amount field.
constexpr long long UtilBetragGrenze = 9999999999LL;

// An amount of cents as text with two decimals in the given locale: the C
// locale gives "-1234.50", a German locale "-1.234,50".
QString UtilCentText(long long cent, const QLocale& locale = QLocale::c());

// A count with its noun in the number it takes, for the program's
// messages: "1 Email", "3 Emails" (the nouns in UTF-8).
QString UtilAnzahl(long long n, const char* einer, const char* mehrere);

// What an amount written as text says, read alike in every locale: a lone
// point or comma is the decimal mark, unless exactly three digits follow
// it, then it separates groups ("1.234" is 1234, "1,500" is 1500); with
// both marks the last one is the decimal mark and the other separates
// groups of three digits ("1.234,56", "1,234.56"); blanks separate groups
// likewise ("1 234,56"). A group separator stands between groups of three
// digits after a first group of one to three ("1234.567" and "0.125" are
// no groups: three decimals). At most two decimals; a sign may lead; a
// mark followed by a dash stands for no cents ("12,-" is 12,00). Leading
// zeros do not count ("0001,00" is 1,00). What a desktop in another
// language writes is read as well: the decimal digits of any script
// ("١٢٣" is 123), U+2212 and the other dashes as minus, and the marks of
// `locale` (its decimal mark as a comma, its group separator as a blank),
// without the direction marks some locales write around a sign; so a text
// a locale writes of an amount reads back as that amount. The rule of
// every amount the treasurer types and of the fees a member list gives.
struct UtilBetrag {
    enum class Art {
        Leer,     // no digit at all
        Zahl,     // an amount: hundertstel
        ZuGross,  // more digits before the mark than any amount has
        Keine,    // no amount: grund says why
    };
    Art art = Art::Leer;
    long long hundertstel = 0;  // cents (or hundredths), signed
    QString grund;
};
UtilBetrag UtilBetragLesen(const QString& text, const QLocale& locale = QLocale::c());

// At most `laenge` UTF-16 units of the text, ending on a whole character:
// a character outside the basic plane that the cut would split is left out.
QString UtilKuerzen(const QString& text, int laenge);
// The text with every half character (a surrogate without its partner)
// replaced by "?".
QString UtilGanzeZeichen(QString text);

#endif

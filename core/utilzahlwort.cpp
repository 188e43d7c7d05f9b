/*
 * Spells an amount in cents as German words run together, with a capital first letter.
 * UtilZahlwort cuts the euros into millions, thousands and the last three digits, and
 * UtilZahlwortZiffer spells a group and appends its unit word; the cents follow digit by digit. So
 * 123456 gives "Eintausendzweihundertvierunddreißigkommafünfsechs".
 */
#include "core/util.h"

namespace {

const char* const ZahlwortEiner[13] = {"null", "eins", "zwei",   "drei", "vier", "fünf", "sechs",
                                       "sieben", "acht", "neun", "zehn", "elf",  "zwölf"};
// Index 2 to 9; there are no tens words for 0 and 1.
const char* const ZahlwortZehner[10] = {nullptr,   nullptr,   "zwanzig", "dreißig", "vierzig",
                                        "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};

}  // namespace

QString UtilZahlwortZiffer(QString word, int n)
{
    QString s;
    if (n >= 200 && n <= 999)
        s += QString(ZahlwortEiner[n / 100]) + "hundert";
    else if (n >= 100 && n <= 199)
        s += "einhundert";
    n %= 100;

    if (n >= 20) {
        const int einer = n % 10;
        if (einer >= 2)
            s += QString(ZahlwortEiner[einer]) + "und";
        else if (einer == 1)
            s += "einund";
        s += ZahlwortZehner[n / 10];
    } else if (n == 16) {
        // 16 and 17 shorten their digit word (sechs, sieben), so the general rule for the teens
        // below cannot build them.
        s += "sechzehn";
    } else if (n == 17) {
        s += "siebzehn";
    } else if (n >= 13) {
        s += QString(ZahlwortEiner[n % 10]) + "zehn";
    } else if (n >= 2) {
        s += ZahlwortEiner[n];
    } else if (n == 1) {
        // "Million" is feminine and takes "eine"; before "tausend" or no unit word it is "ein".
        s += word.startsWith("million") ? "eine" : "ein";
    }
    return s + word;
}

QString UtilZahlwort(long long cents)
{
    const long long euro = cents / 100;
    const int cent = static_cast<int>(cents % 100);
    long long rest = euro % 1000000000;

    QString s;
    if (euro > 999999) {
        const int millionen = static_cast<int>(rest / 1000000);
        s += UtilZahlwortZiffer(millionen == 1 ? "million" : "millionen", millionen);
    }
    // The millions are spelled already; what stays is below 1000000, so both groups below fit into
    // three digits.
    rest %= 1000000;

    if (euro > 999) {
        if (rest / 1000 != 0)
            s += UtilZahlwortZiffer("tausend", static_cast<int>(rest / 1000));
        s += UtilZahlwortZiffer(QString(), static_cast<int>(rest % 1000));
    } else if (euro > 0) {
        s += UtilZahlwortZiffer(QString(), static_cast<int>(rest % 1000));
    } else {
        s = "null";
    }

    // The tens digit is spoken even when it is 0: 5 cents give "kommanullfünf".
    if (cent > 0)
        s += QString("komma") + ZahlwortEiner[cent / 10] + ZahlwortEiner[cent % 10];

    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

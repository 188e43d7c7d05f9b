#ifndef VEMO_DTAUSFORMAT_H
#define VEMO_DTAUSFORMAT_H

#include <QDate>
#include <QString>

#include <functional>

#include "fees/lastschriften.h"

// The DTAUS file: the banks' fixed-width format for domestic payment
// orders, here one logical file of direct debits: a header record A of 128
// bytes, one record C of 256 bytes per debit and a trailer record E of 128
// bytes, single-byte characters without line ends, so n debits make a file
// of 256 + 256 * n bytes. Numeric fields are right-aligned and zero-filled,
// text fields left-aligned and blank-filled; every text that comes from
// user data is first brought into the DTAUS character set (A-Z, 0-9, blank
// and . & - + * % / $) by pText. Record E carries the number of C records
// and the sums of their accounts, bank codes and amounts.
//
// The format knows no database and no widget: it takes the good debits
// from fees/lastschriften.h and tells their preparation what it demands of
// each of them (regeln()): an account of at most ten digits (leading zeros
// not counted), written as digits set apart by blanks or hyphens at most,
// and an amount of at most eleven digits.

// The ordering party: the association's own name, account and bank code as
// they go into the file.
struct DtausEigen {
    QString name;       // in the DTAUS character set
    QString konto;      // digits only
    QString blz;        // digits only
};

// The field of the ordering party that keeps the file from being written.
enum class DtausFeld { Keins, Name, Konto, Blz };

class DtausFormat
{
public:
    DtausFormat() = delete;

    // The width of the file's text fields: a name or holder beyond it is
    // cut.
    static constexpr int textLaenge = 27;

    // The text in the DTAUS character set, by the program's rule for
    // narrower sets (core/zeichensatz.h): composed and upper-cased, A-Z 0-9
    // blank . & - + * % / $ kept, Ä Ö Ü as AE OE UE, ß as SS, every other
    // letter as its base letters (Ó O, Ş S, Ł L, Æ AE), every other
    // character one blank. May be longer than the text.
    static QString pText(const QString& text);
    // The decimal digits of the text, in order.
    static QString pNummer(const QString& text);
    // The purpose lines of a debit: 1 "MITGLIEDSNR. <mid>", 2 "JAHRESBEITRAG
    // VG <fee year, 4 digits>"; any other line "".
    static QString pZweck(int zeile, int mid, int jahr);
    // A numeric field: `wert` (not negative) as `laenge` digits, zero-filled,
    // its lowest digits when it has more.
    static void pAddZahl(char* satz, int pos, long long wert, int laenge);
    // A text field: the first `laenge` characters as Latin-1 bytes, the rest
    // blanks.
    static void pAddString(char* satz, int pos, const QString& text, int laenge);

    // What an account number as given does not meet, as a debit's error row
    // names it: a sign other than digits, blanks and hyphens ("Kontonummer
    // ungültig"; anything else, a letter taken for a digit or an IBAN, would
    // be lost by keeping its digits only), or, named in its place, more
    // digits than the field holds ("Kontonummer zu lang"). Empty when the
    // file can carry it.
    static QString kontoFehler(const QString& nummer);
    // What a holder as given does not meet, as a debit's error row names
    // it: fewer than two signs but blanks ("Kontoinhaber fehlt"); a name
    // with letters of which the file carries fewer than two signs, or no
    // letter ("Kontoinhaber nicht darstellbar": a name in Cyrillic, Greek
    // or Chinese); signs without a letter that the file carries fewer than
    // two of ("Kontoinhaber fehlt"). Empty when the file can carry it.
    static QString inhaberFehler(const QString& inhaber);
    // Whether an account number as typed fits the file (kontoFehler() finds
    // nothing). A good account of a debit always passes.
    static bool kontoGut(const QString& eingabe);
    // Checks the ordering party as the file needs it: a name of at least 2
    // characters, an account of 2 to 10 digits, a bank code of exactly 8
    // digits. The first field that fails is returned. A name longer than the
    // file's 27 characters is cut to them.
    static DtausFeld pruefen(DtausEigen* eigen);
    // What the file demands of each debit, for the preparation: holder and
    // bank in the character set, the holder as inhaberFehler() and the
    // account as kontoFehler() take them, and no amount past the eleven
    // digits of its field.
    static LastschriftRegeln regeln();

    // Writes the DTAUS file of the good debits to `pfad` for the checked
    // ordering party, dated `heute`; `geoeffnet` is called once the file is
    // open, before anything is written. The file is written whole or not at
    // all: beside the target, forced onto the disk, and only then renamed
    // over it (core/schreibdatei.h), so a file at `pfad` is either the one
    // written before or the complete new one. False when the file cannot be
    // created, written or put in place, the debits cannot be read, or a
    // total of record E would not fit its field; *fehler then holds the
    // reason (the system's own for a file that failed).
    static bool schreiben(const QString& pfad, const DtausEigen& eigen, const QDate& heute,
                          const Lastschriften& lastschriften, QString* fehler,
                          const std::function<void()>& geoeffnet = {});
};

#endif

// The records A, C and E of the DTAUS file, its character set and fields.

#include "fees/dtausformat.h"

#include <cstring>

#include "core/schreibdatei.h"

namespace {

constexpr int satzKurz = 128;
constexpr int satzLang = 256;
constexpr int nameLaenge = DtausFormat::textLaenge;
constexpr int kontoStellen = 10;
constexpr int centStellen = 11;

// The first number too large for a numeric field of `stellen` digits.
constexpr long long grenze(int stellen)
{
    long long g = 1;
    for (int i = 0; i < stellen; ++i)
        g *= 10;
    return g;
}

// Whether a number fits a numeric field of `stellen` digits whole.
bool passt(long long wert, int stellen)
{
    return wert >= 0 && wert < grenze(stellen);
}

// An account longer than its field would lose its leading digits; leading
// zeros do not count.
bool kontoPasst(const QString& ziffern)
{
    int i = 0;
    while (i < ziffern.size() && ziffern.at(i) == QLatin1Char('0'))
        ++i;
    return ziffern.size() - i <= kontoStellen;
}

// Digits, set apart by blanks or hyphens at most: an account number as the
// treasurer may write it.
bool kontoZeichenGut(const QString& nummer)
{
    for (const QChar c : nummer) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

void leer(char* satz, int laenge)
{
    std::memset(satz, ' ', laenge);
}

void literal(char* satz, int pos, const char* text)
{
    std::memcpy(satz + pos, text, std::strlen(text));
}

void satzA(char* satz, const DtausEigen& eigen, const QDate& heute)
{
    leer(satz, satzKurz);
    literal(satz, 0, "0128ALK");
    DtausFormat::pAddZahl(satz, 7, eigen.blz.toLongLong(), 8);
    DtausFormat::pAddZahl(satz, 15, 0, 8);
    DtausFormat::pAddString(satz, 23, eigen.name, nameLaenge);
    DtausFormat::pAddZahl(satz, 50, heute.day(), 2);
    DtausFormat::pAddZahl(satz, 52, heute.month(), 2);
    DtausFormat::pAddZahl(satz, 54, heute.year() % 100, 2);
    DtausFormat::pAddZahl(satz, 60, eigen.konto.toLongLong(), kontoStellen);
    DtausFormat::pAddZahl(satz, 70, 0, 10);
    satz[127] = '1';
}

void satzC(char* satz, const DtausEigen& eigen, const Lastschrift& z)
{
    leer(satz, satzLang);
    literal(satz, 0, "0216C");
    DtausFormat::pAddZahl(satz, 5, 0, 8);
    DtausFormat::pAddZahl(satz, 13, z.blz, 8);
    DtausFormat::pAddZahl(satz, 21, z.konto, kontoStellen);
    DtausFormat::pAddZahl(satz, 31, 0, 13);
    literal(satz, 44, "05000 ");
    DtausFormat::pAddZahl(satz, 50, 0, 11);
    DtausFormat::pAddZahl(satz, 61, eigen.blz.toLongLong(), 8);
    DtausFormat::pAddZahl(satz, 69, eigen.konto.toLongLong(), kontoStellen);
    DtausFormat::pAddZahl(satz, 79, z.cent, centStellen);
    DtausFormat::pAddString(satz, 93, z.inhaber, nameLaenge);
    DtausFormat::pAddString(satz, 128, eigen.name, nameLaenge);
    DtausFormat::pAddString(satz, 155, DtausFormat::pZweck(1, z.mid, z.jahr), nameLaenge);
    satz[182] = '1';
    literal(satz, 185, "0102");
    DtausFormat::pAddString(satz, 189, DtausFormat::pZweck(2, z.mid, z.jahr), nameLaenge);
}

struct Summen {
    long long anzahl = 0;
    long long konten = 0;
    long long blz = 0;
    long long cent = 0;

    void zaehle(const Lastschrift& z)
    {
        ++anzahl;
        konten += z.konto;
        blz += z.blz;
        cent += z.cent;
    }
    // Whether record E can hold them.
    bool passen() const { return passt(anzahl, 7) && passt(konten, 17) && passt(blz, 17) && passt(cent, 13); }
};

void satzE(char* satz, const Summen& s)
{
    leer(satz, satzKurz);
    literal(satz, 0, "0128E");
    DtausFormat::pAddZahl(satz, 10, s.anzahl, 7);
    DtausFormat::pAddZahl(satz, 17, 0, 13);
    DtausFormat::pAddZahl(satz, 30, s.konten, 17);
    DtausFormat::pAddZahl(satz, 47, s.blz, 17);
    DtausFormat::pAddZahl(satz, 64, s.cent, 13);
}

}  // namespace

// ---------------------------------------------------------------------------
// Character set and fields

QString DtausFormat::pText(const QString& text)
{
    const QString gross = text.toUpper();
    QString ergebnis;
    ergebnis.reserve(gross.size());
    for (int i = 0; i < gross.size(); ++i) {
        const QChar c = gross.at(i);
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || QStringLiteral(" .&-+*%/$").contains(c))
            ergebnis += c;
        else if (u == 0x00C4 || u == 0x00E4)
            ergebnis += QLatin1String("AE");
        else if (u == 0x00D6 || u == 0x00F6)
            ergebnis += QLatin1String("OE");
        else if (u == 0x00DC || u == 0x00FC)
            ergebnis += QLatin1String("UE");
        else if (u == 0x00DF)
            ergebnis += QLatin1String("SS");
        else {
            // A character outside the basic plane is one character, too.
            if (c.isHighSurrogate() && i + 1 < gross.size() && gross.at(i + 1).isLowSurrogate())
                ++i;
            ergebnis += QLatin1Char(' ');
        }
    }
    return ergebnis;
}

QString DtausFormat::pNummer(const QString& text)
{
    QString ziffern;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ziffern += c;
    return ziffern;
}

QString DtausFormat::pZweck(int zeile, int mid, int jahr)
{
    if (zeile == 1)
        return QString::asprintf("MITGLIEDSNR. %i", mid);
    if (zeile == 2)
        return QString::asprintf("JAHRESBEITRAG VG %04i", jahr);
    return QString();
}

void DtausFormat::pAddZahl(char* satz, int pos, long long wert, int laenge)
{
    Q_ASSERT(wert >= 0);
    for (int i = pos + laenge - 1; i >= pos; --i) {
        satz[i] = char('0' + (wert > 0 ? wert % 10 : 0));
        wert /= 10;
    }
}

void DtausFormat::pAddString(char* satz, int pos, const QString& text, int laenge)
{
    const QByteArray bytes = text.left(laenge).toLatin1();
    std::memset(satz + pos, ' ', laenge);
    std::memcpy(satz + pos, bytes.constData(), std::min<qsizetype>(bytes.size(), laenge));
}

// ---------------------------------------------------------------------------
// What the file can carry

QString DtausFormat::kontoFehler(const QString& nummer)
{
    if (!kontoPasst(pNummer(nummer)))
        return "Kontonummer zu lang";
    if (!kontoZeichenGut(nummer))
        return "Kontonummer ungültig";
    return QString();
}

bool DtausFormat::kontoGut(const QString& eingabe)
{
    return kontoFehler(eingabe).isEmpty();
}

DtausFeld DtausFormat::pruefen(DtausEigen* eigen)
{
    if (eigen->name.size() < 2)
        return DtausFeld::Name;
    if (eigen->konto.size() < 2 || !kontoPasst(eigen->konto))
        return DtausFeld::Konto;
    if (eigen->blz.size() != 8)
        return DtausFeld::Blz;
    eigen->name = eigen->name.left(nameLaenge);
    return DtausFeld::Keins;
}

LastschriftRegeln DtausFormat::regeln()
{
    LastschriftRegeln r;
    r.text = pText;
    r.ziffern = pNummer;
    r.kontoFehler = kontoFehler;
    r.centGrenze = grenze(centStellen);
    return r;
}

// ---------------------------------------------------------------------------
// The file

bool DtausFormat::schreiben(const QString& pfad, const DtausEigen& eigen, const QDate& heute,
                            const Lastschriften& lastschriften, QString* fehler,
                            const std::function<void()>& geoeffnet)
{
    SchreibDatei f(pfad);
    if (!f.oeffnen()) {
        *fehler = f.fehler();
        return false;
    }
    if (geoeffnet)
        geoeffnet();

    char satz[satzLang];
    satzA(satz, eigen, heute);
    bool ok = f.schreiben(satz, satzKurz);
    Summen s;
    const bool gelesen = ok && lastschriften.guteZeilen([&](const Lastschrift& z) {
        satzC(satz, eigen, z);
        ok = f.schreiben(satz, satzLang);
        s.zaehle(z);
        return ok;
    });
    if (ok && !gelesen) {
        *fehler = "Die Lastschriften können nicht gelesen werden";
        return false;
    }
    if (ok && !s.passen()) {
        *fehler = "Die Summen der Lastschriften passen nicht in die Datei";
        return false;
    }
    if (ok) {
        satzE(satz, s);
        ok = f.schreiben(satz, satzKurz) && f.abschliessen();
    }
    if (!ok)
        *fehler = f.fehler();
    return ok;
}

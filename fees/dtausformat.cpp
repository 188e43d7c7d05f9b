// The records A, C and E of the DTAUS file, its character set and fields.

#include "fees/dtausformat.h"

#include <cstring>

#include "core/schreibdatei.h"
#include "core/zeichensatz.h"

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

// An account number as given, read in one pass: its digits after leading
// zeros, which are all its field must hold (a longer account would lose its
// leading digits), and whether it holds any sign but digits, blanks and
// hyphens (a letter taken for a digit, an IBAN), which keeping its digits
// only would lose.
struct KontoZeichen {
    int stellen = 0;
    bool fremd = false;

    explicit KontoZeichen(const QString& nummer)
    {
        for (const QChar c : nummer) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
                if (stellen > 0 || c != QLatin1Char('0'))
                    ++stellen;
            } else if (c != QLatin1Char(' ') && c != QLatin1Char('-')) {
                fremd = true;
            }
        }
    }
    bool passt() const { return stellen <= kontoStellen; }
};

// A character of the DTAUS character set.
bool dtausZeichen(char16_t u)
{
    switch (u) {
    case ' ':
    case '.':
    case '&':
    case '-':
    case '+':
    case '*':
    case '%':
    case '/':
    case '$':
        return true;
    default:
        return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    }
}

// An upper-case character in the DTAUS character set: itself when the set
// has it, Ä Ö Ü ß as AE OE UE SS, another letter as its base letters
// (core/zeichensatz.h), anything else one blank.
QString dtausText(char32_t u)
{
    switch (u) {
    case U'Ä':
        return QStringLiteral("AE");
    case U'Ö':
        return QStringLiteral("OE");
    case U'Ü':
        return QStringLiteral("UE");
    case U'ß':
        return QStringLiteral("SS");
    default:
        break;
    }
    if (u < 0x80 && dtausZeichen(char16_t(u)))
        return QString(QChar(char16_t(u)));
    const QString grund = ZeichenGrundbuchstaben(u);
    return grund.isEmpty() ? QStringLiteral(" ") : grund;
}

// The characters of ISO 8859-1, most of every name, each upper-cased and
// in the set, looked up.
struct Latin1Tabelle {
    QString text[256];

    Latin1Tabelle()
    {
        for (char32_t c = 0; c < 256; ++c) {
            // A-Z and the small letters with accents (ä ö ü among them) in
            // upper case; ÿ has its capital beyond ISO 8859-1, ß none.
            const char32_t gross = (c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? c - 0x20 : c;
            text[c] = dtausText(gross);
        }
    }
};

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
    static const Latin1Tabelle latin1;
    const QString zusammen = ZeichenZusammengesetzt(text);
    QString ergebnis;
    ergebnis.reserve(zusammen.size() + 8);
    for (qsizetype i = 0; i < zusammen.size(); ++i) {
        const char16_t c = zusammen.at(i).unicode();
        if (c < 0x100) {
            ergebnis += latin1.text[c];
            continue;
        }
        // Any other character upper-cased whole (that may give several
        // characters for one: ŉ ʼN); one outside the basic plane is one
        // character, too.
        const qsizetype laenge = QChar::isHighSurrogate(c) && i + 1 < zusammen.size()
                                         && zusammen.at(i + 1).isLowSurrogate()
                                     ? 2
                                     : 1;
        const QString gross = zusammen.mid(i, laenge).toUpper();
        i += laenge - 1;
        for (const char32_t u : gross.toUcs4())
            ergebnis += u < 0x100 ? latin1.text[u] : dtausText(u);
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
    const KontoZeichen konto(nummer);
    if (!konto.passt())
        return QStringLiteral("Kontonummer zu lang");
    if (konto.fremd)
        return QStringLiteral("Kontonummer ungültig");
    return QString();
}

QString DtausFormat::inhaberFehler(const QString& inhaber)
{
    int zeichen = 0;
    bool buchstabe = false;
    for (const char32_t c : inhaber.toUcs4()) {
        zeichen += !QChar::isSpace(c);
        buchstabe = buchstabe || QChar::isLetter(c);
    }
    if (zeichen < 2)
        return QStringLiteral("Kontoinhaber fehlt");
    int getragen = 0;
    bool getragenerBuchstabe = false;
    for (const QChar c : pText(inhaber)) {
        getragen += c != QLatin1Char(' ');
        getragenerBuchstabe = getragenerBuchstabe || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    }
    // A name the file cannot carry is entered all the same; signs without
    // any letter are no name.
    if (buchstabe && (getragen < 2 || !getragenerBuchstabe))
        return QStringLiteral("Kontoinhaber nicht darstellbar");
    if (getragen < 2)
        return QStringLiteral("Kontoinhaber fehlt");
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
    if (eigen->konto.size() < 2 || !KontoZeichen(eigen->konto).passt())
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
    r.inhaberFehler = inhaberFehler;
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

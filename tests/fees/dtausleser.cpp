/*
 * Splits a byte image into one 128-byte A record, any number of 256-byte C records and a closing
 * 128-byte E record, and checks them field by field. The constructor drives everything: each
 * record is read into a, c or e, then the totals and the order of the C records are checked across
 * them. A deviation goes to melde and reading continues, so one pass can report several. A has to
 * be read first, because each C record is compared with its sender data.
 */
#include "tests/fees/dtausleser.h"

#include <QRegularExpression>

#include <tuple>

namespace {

constexpr int kurz = 128;
constexpr int lang = 256;

long long zahl(const QString& ziffern)
{
    // Text that is no number, or is too large, gives -1, so a broken field can't pass for a real
    // 0.
    bool ok = false;
    const long long z = ziffern.toLongLong(&ok);
    return ok ? z : -1;
}

QString ohneBlanks(const QString& text)
{
    QString t = text;
    while (t.endsWith(' '))
        t.chop(1);
    return t;
}

}  // namespace

DtausLeser::DtausLeser(const QByteArray& datei)
{
    // With no C record, 256 bytes are enough. 768 bytes leave 512 for two C records; 700 leave
    // 444, no multiple of 256, and no record is read because the offsets would be meaningless.
    if (datei.size() < kurz + kurz || (datei.size() - 2 * kurz) % lang != 0) {
        melde(QString("Dateilänge %1 ist nicht 256 + 256 * n").arg(datei.size()));
        return;
    }
    const int n = (datei.size() - 2 * kurz) / lang;
    leseA(datei.left(kurz));
    for (int i = 0; i < n; ++i)
        leseC(datei.mid(kurz + i * lang, lang), i + 1);
    leseE(datei.right(kurz));
    pruefeSummen();
    pruefeFolge();
}

QString DtausLeser::feld(const QByteArray& s, int pos, int laenge) const
{
    // Latin-1 turns each byte into exactly one character, so positions and lengths in bytes hold
    // for the text too.
    return QString::fromLatin1(s.mid(pos, laenge));
}

void DtausLeser::gleich(const QByteArray& s, const QString& satz, int pos, const QByteArray& erwartet)
{
    if (s.mid(pos, erwartet.size()) != erwartet)
        melde(QString("%1 @%2: \"%3\" statt \"%4\"")
                  .arg(satz).arg(pos).arg(feld(s, pos, erwartet.size()), QString::fromLatin1(erwartet)));
}

void DtausLeser::leer(const QByteArray& s, const QString& satz, int pos, int laenge)
{
    gleich(s, satz, pos, QByteArray(laenge, ' '));
}

// Returns the text even after a complaint, with its leading zeros. Callers can go on, and zahl
// turns what is unreadable into -1.
QString DtausLeser::ziffern(const QByteArray& s, const QString& satz, int pos, int laenge)
{
    const QString f = feld(s, pos, laenge);
    static const QRegularExpression nurZiffern("^[0-9]+$");
    if (!nurZiffern.match(f).hasMatch())
        melde(QString("%1 @%2: \"%3\" ist kein numerisches Feld").arg(satz).arg(pos).arg(f));
    return f;
}

void DtausLeser::zeichensatz(const QByteArray& s, const QString& satz)
{
    static const QByteArray erlaubt("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .&-+*%/$");
    for (int i = 0; i < s.size(); ++i)
        if (!erlaubt.contains(s.at(i)))
            melde(QString("%1 @%2: Zeichen 0x%3 ausserhalb des Zeichensatzes")
                      .arg(satz).arg(i).arg(uchar(s.at(i)), 2, 16, QLatin1Char('0')));
}

void DtausLeser::leseA(const QByteArray& s)
{
    const QString satz = "A";
    zeichensatz(s, satz);
    gleich(s, satz, 0, "0128");
    gleich(s, satz, 4, "A");
    gleich(s, satz, 5, "LK");
    a.blz = ziffern(s, satz, 7, 8);
    gleich(s, satz, 15, "00000000");
    a.name = ohneBlanks(feld(s, 23, 27));
    const QString tmj = ziffern(s, satz, 50, 6);
    // The field is day, month, two-digit year: "311225" becomes 2025-12-31. Non-digits convert to
    // 0 and end as an invalid date.
    a.datum = QDate(2000 + tmj.mid(4, 2).toInt(), tmj.mid(2, 2).toInt(), tmj.left(2).toInt());
    if (!a.datum.isValid())
        melde("A @50: kein Datum " + tmj);
    leer(s, satz, 56, 4);
    a.konto = ziffern(s, satz, 60, 10);
    gleich(s, satz, 70, "0000000000");
    leer(s, satz, 80, 47);
    gleich(s, satz, 127, "1");
}

void DtausLeser::leseC(const QByteArray& s, int nr)
{
    const QString satz = QString("C%1").arg(nr);
    Lastschrift l;
    zeichensatz(s, satz);
    gleich(s, satz, 0, "0216");
    gleich(s, satz, 4, "C");
    gleich(s, satz, 5, "00000000");
    l.blz = ziffern(s, satz, 13, 8);
    l.konto = ziffern(s, satz, 21, 10);
    gleich(s, satz, 31, "0000000000000");
    gleich(s, satz, 44, "05000 ");
    gleich(s, satz, 50, "00000000000");
    // Compared as text, so leading zeros count as well.
    if (ziffern(s, satz, 61, 8) != a.blz)
        melde(satz + " @61: Bankleitzahl des Auftraggebers weicht von A ab");
    if (ziffern(s, satz, 69, 10) != a.konto)
        melde(satz + " @69: Konto des Auftraggebers weicht von A ab");
    l.cent = zahl(ziffern(s, satz, 79, 11));
    // Also catches the -1 of an unreadable amount.
    if (l.cent <= 0)
        melde(satz + " @79: Betrag nicht positiv");
    leer(s, satz, 90, 3);
    l.inhaber = ohneBlanks(feld(s, 93, 27));
    if (l.inhaber.isEmpty())
        melde(satz + " @93: kein Zahlungspflichtiger");
    leer(s, satz, 120, 8);
    l.eigenName = ohneBlanks(feld(s, 128, 27));
    if (l.eigenName != a.name)
        melde(satz + " @128: Name des Auftraggebers weicht von A ab");
    l.zweck1 = ohneBlanks(feld(s, 155, 27));
    gleich(s, satz, 182, "1");
    leer(s, satz, 183, 2);
    gleich(s, satz, 185, "01");
    gleich(s, satz, 187, "02");
    l.zweck2 = ohneBlanks(feld(s, 189, 27));
    leer(s, satz, 216, 40);
    static const QRegularExpression mitglied("^MITGLIEDSNR\\. ([0-9]+)$");
    const QRegularExpressionMatch m = mitglied.match(l.zweck1);
    // "MITGLIEDSNR. 17" gives 17. Any other purpose line gives 0 without a message, and
    // pruefeFolge then sorts by that 0.
    l.mid = m.hasMatch() ? m.captured(1).toInt() : 0;
    c << l;
}

void DtausLeser::leseE(const QByteArray& s)
{
    const QString satz = "E";
    zeichensatz(s, satz);
    gleich(s, satz, 0, "0128");
    gleich(s, satz, 4, "E");
    leer(s, satz, 5, 5);
    e.anzahl = zahl(ziffern(s, satz, 10, 7));
    gleich(s, satz, 17, "0000000000000");
    e.kontoSumme = zahl(ziffern(s, satz, 30, 17));
    e.blzSumme = zahl(ziffern(s, satz, 47, 17));
    e.centSumme = zahl(ziffern(s, satz, 64, 13));
    leer(s, satz, 77, 51);
}

void DtausLeser::pruefeSummen()
{
    // Account and bank numbers are added up as plain numbers: accounts 0000000123 and 0000000077
    // give 200.
    long long konten = 0, blz = 0, cent = 0;
    for (const Lastschrift& l : c) {
        konten += zahl(l.konto);
        blz += zahl(l.blz);
        cent += l.cent;
    }
    if (e.anzahl != c.size())
        melde(QString("E: Anzahl %1, C-Sätze %2").arg(e.anzahl).arg(c.size()));
    if (e.kontoSumme != konten)
        melde(QString("E: Kontosumme %1, aus C %2").arg(e.kontoSumme).arg(konten));
    if (e.blzSumme != blz)
        melde(QString("E: BLZ-Summe %1, aus C %2").arg(e.blzSumme).arg(blz));
    if (e.centSumme != cent)
        melde(QString("E: Betragssumme %1, aus C %2").arg(e.centSumme).arg(cent));
}

void DtausLeser::pruefeFolge()
{
    for (int i = 1; i < c.size(); ++i) {
        const auto vorher = std::make_tuple(zahl(c[i - 1].blz), zahl(c[i - 1].konto), c[i - 1].mid);
        const auto jetzt = std::make_tuple(zahl(c[i].blz), zahl(c[i].konto), c[i].mid);
        // The order must rise strictly by number. On the same bank and account, member 7 before 12
        // passes, while 12 before 7 or the same member twice is reported.
        if (!(vorher < jetzt))
            melde(QString("C%1 steht nicht nach C%2 (BLZ, Konto, Mitglied)").arg(i + 1).arg(i));
    }
}

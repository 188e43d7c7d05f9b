#include "fees/smtpnachricht.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QUrl>

#include "core/zeichensatz.h"

namespace {

const int zeileHoechstens = 72;   // header lines, before CR LF, where blanks allow
const int zeileGrenze = 998;      // any line, before CR LF
const int einzug = 8;             // blanks in front of a continuation line
const int wortEnde = 67;          // last column an encoded byte may start at
const int rumpfBreite = 76;       // body lines, in characters
const int qpBreite = 76;          // quoted-printable lines, soft break included
const int schwanzHoechstens = 500;

const QByteArray einrueckung(einzug, ' ');

// What a header's value is: unstructured text (Subject) or a phrase (a
// display name), in whose encoded words fewer characters may stand as
// they are.
enum class Kopf { Text, Phrase };

// How a value goes into encoded words (RFC 2047): Q-encoded in ISO 8859-1
// where that holds it; else in UTF-8, Q-encoded or in base64 (B), whichever
// is shorter (a name in Cyrillic letters fits one word only in base64).
struct Wortform {
    QByteArray anfang;  // "=?iso-8859-1?Q?", "=?utf-8?Q?" or "=?utf-8?B?"
    bool utf8 = false;
    bool base64 = false;
    Kopf art = Kopf::Text;
};

// True for a byte that a Q-encoded word may hold as it is: in a text
// (Subject) any printable byte up to "z" but the specials and the signs
// of the encoding itself; in a phrase (a display name) only letters,
// digits and "!*+-" (RFC 2047, 5).
bool woertlich(uchar b, Kopf art)
{
    if (art == Kopf::Phrase)
        return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')
               || QByteArray("!*+-").contains(char(b));
    if (b < 0x21 || b > 0x7A)
        return false;
    return !QByteArray("()<>@,;:\"/[]?.=_").contains(char(b));
}

QByteArray hexByte(uchar b)
{
    return QString::asprintf("=%02X", b).toLatin1();
}

QByteArray qKodiert(uchar b, Kopf art)
{
    return woertlich(b, art) ? QByteArray(1, char(b)) : hexByte(b);
}

// The text of an encoded word that holds these bytes.
QByteArray wortText(const QByteArray& roh, const Wortform& form)
{
    if (form.base64)
        return roh.toBase64();
    QByteArray text;
    for (const char c : roh)
        text += qKodiert(uchar(c), form.art);
    return text;
}

// A value's bytes, composed (core/zeichensatz.h), and the form of its
// encoded words.
QByteArray inWortform(const QString& wert, Kopf art, Wortform* form)
{
    if (ZeichenInLatin1(wert)) {
        *form = {"=?iso-8859-1?Q?", false, false, art};
        return ZeichenLatin1(wert);
    }
    const QByteArray roh = ZeichenZusammengesetzt(wert).toUtf8();
    const Wortform q{"=?utf-8?Q?", true, false, art};
    const bool b = roh.toBase64().size() < wortText(roh, q).size();
    *form = b ? Wortform{"=?utf-8?B?", true, true, art} : q;
    return roh;
}

// The number of bytes of the character that starts at `i`: in UTF-8 its
// lead byte and those that continue it, which an encoded word never splits
// (RFC 2047, 5).
int zeichenLaenge(const QByteArray& bytes, int i, const Wortform& form)
{
    int n = 1;
    if (form.utf8)
        while (i + n < bytes.size() && (uchar(bytes[i + n]) & 0xC0) == 0x80)
            ++n;
    return n;
}

// Where a header line that does not fit the room ends: behind the last
// non-blank before the last blank within the room, folding only at blanks
// (never at the blank behind the header's name, before `ab`). A word longer
// than the room stays whole on its line, up to the next blank, and is cut
// only at the line length no mail may pass.
int bruchStelle(const QByteArray& rest, int platz, int ab, int hoechstens)
{
    int j = platz - 1;
    while (j >= ab && rest[j] != ' ')
        --j;
    while (j >= ab && rest[j] == ' ')
        --j;
    if (j >= ab && j >= 0)
        return j + 1;
    int wortEnde = platz;
    while (wortEnde < rest.size() && rest[wortEnde] != ' ')
        ++wortEnde;
    return qMin(wortEnde, hoechstens);
}

// The line folded at blanks; `kopf` bytes at its start (the header's name,
// colon and blank) are never split from the value.
QByteArray gefaltet(QByteArray rest, int kopf)
{
    QByteArray aus;
    bool erste = true;
    while (erste || !rest.isEmpty()) {
        const int platz = zeileHoechstens - (erste ? 0 : einzug);
        const int hoechstens = zeileGrenze - (erste ? 0 : einzug);
        if (!erste)
            aus += einrueckung;
        const int ab = erste ? kopf : 1;
        erste = false;
        if (rest.size() < platz) {
            aus += rest + "\r\n";
            break;
        }
        const int bruch = bruchStelle(rest, platz, ab, hoechstens);
        aus += rest.left(bruch) + "\r\n";
        int weiter = bruch;
        while (weiter < rest.size() && rest[weiter] == ' ')
            ++weiter;
        rest = rest.mid(weiter);
    }
    return aus;
}

// A character goes into the next word when it would start behind column
// 67 or end too late for the "?=" within 72.
QByteArray kodiert(const QByteArray& kopf, const QByteArray& wert, const QByteArray& schwanz,
                   bool mitSchwanz, const Wortform& form)
{
    QByteArray aus = kopf + form.anfang;
    int anfang = int(aus.size());  // the column where the word's text starts
    QByteArray roh;                // the bytes of the word begun
    for (int i = 0; i < wert.size();) {
        const int n = zeichenLaenge(wert, i, form);
        const QByteArray zeichen = wert.mid(i, n);
        const int spalte = anfang + int(wortText(roh, form).size());
        const int ende = anfang + int(wortText(roh + zeichen, form).size());
        if (!roh.isEmpty() && (spalte > wortEnde || ende > zeileHoechstens - 2)) {
            aus += wortText(roh, form) + "?=\r\n" + einrueckung + form.anfang;
            anfang = einzug + int(form.anfang.size());
            roh.clear();
        }
        roh += zeichen;
        i += n;
    }
    aus += wortText(roh, form) + "?=\r\n";
    if (mitSchwanz)
        aus += einrueckung + (schwanz.size() <= schwanzHoechstens ? schwanz : QByteArray()) + "\r\n";
    return aus;
}

// A value goes in encoded words when it holds a byte below 0x20 or above
// 0x7A, or anything a reader would take for an encoded word and decode.
bool brauchtKodierung(const QByteArray& wert)
{
    for (const char c : wert) {
        if (uchar(c) < 0x20 || uchar(c) > 0x7A)
            return true;
    }
    return wert.contains("=?");
}

// Whether a display name may stand as it is (RFC 5322, 3.2.5): words of
// the characters of an atom, one blank between two of them.
bool istPhrase(const QByteArray& name)
{
    static const QByteArray atomZeichen("!#$%&'*+-/=?^_`{|}~");
    for (const QByteArray& wort : name.split(' ')) {
        if (wort.isEmpty())
            return false;
        for (const char c : wort)
            if (!isalnum(uchar(c)) && !atomZeichen.contains(c))
                return false;
    }
    return true;
}

// A display name as one quoted string: its backslashes and double quotes
// escaped.
QByteArray zitiert(const QByteArray& name)
{
    QByteArray z = "\"";
    for (const char c : name) {
        if (c == '\\' || c == '"')
            z += '\\';
        z += c;
    }
    return z + '"';
}

// Text in encoded words a phrase may hold, each short enough for a
// continuation line; an encoded byte or character is never split.
QList<QByteArray> kodierteWoerter(const QByteArray& text, const Wortform& form)
{
    const int platz = zeileHoechstens - einzug - int(form.anfang.size()) - 2;
    QList<QByteArray> woerter;
    QByteArray roh;
    for (int i = 0; i < text.size();) {
        const int n = zeichenLaenge(text, i, form);
        const QByteArray zeichen = text.mid(i, n);
        if (!roh.isEmpty() && wortText(roh + zeichen, form).size() > platz) {
            woerter << form.anfang + wortText(roh, form) + "?=";
            roh.clear();
        }
        roh += zeichen;
        i += n;
    }
    return woerter << form.anfang + wortText(roh, form) + "?=";
}

// A display name split at its single blanks; blanks at its ends and runs
// of them stay inside the words.
QList<QByteArray> anEinzelnenBlanks(const QByteArray& name)
{
    QList<QByteArray> teile{QByteArray()};
    for (int i = 0; i < name.size(); ++i) {
        if (name[i] == ' ' && i > 0 && i + 1 < name.size() && name[i - 1] != ' ' && name[i + 1] != ' ')
            teile << QByteArray();
        else
            teile.last() += name[i];
    }
    return teile;
}

// A display name as the words of a phrase: a word of the characters of an
// atom as it is, others quoted or, with letters beyond ASCII, encoded;
// neighbours of one kind go together, so that readers keep the blanks
// between them.
QList<QByteArray> phraseWoerter(const QByteArray& name, const Wortform& form)
{
    enum Art { Atom, Zitat, Kodiert };
    const auto art = [](const QByteArray& w) { return brauchtKodierung(w) ? Kodiert : istPhrase(w) ? Atom : Zitat; };
    QList<QPair<Art, QByteArray>> gruppen;
    for (const QByteArray& w : anEinzelnenBlanks(name)) {
        const Art a = art(w);
        if (!gruppen.isEmpty() && a != Atom && gruppen.last().first == a)
            gruppen.last().second += ' ' + w;
        else
            gruppen.append({a, w});
    }
    QList<QByteArray> woerter;
    for (const auto& [a, text] : std::as_const(gruppen)) {
        if (a == Kodiert)
            woerter << kodierteWoerter(text, form);
        else
            woerter << (a == Zitat ? zitiert(text) : text);
    }
    return woerter;
}

// A header of words, folded only at the blanks between them.
QByteArray woerterGefaltet(const QByteArray& kopf, const QList<QByteArray>& woerter)
{
    QByteArray aus = kopf;
    int spalte = int(aus.size());
    for (const QByteArray& w : woerter) {
        if (spalte > einzug && spalte + 1 + w.size() > zeileHoechstens) {
            aus += "\r\n" + einrueckung + w;
            spalte = einzug + int(w.size());
        } else {
            aus += ' ' + w;
            spalte += 1 + int(w.size());
        }
    }
    return aus + "\r\n";
}

// Where the body line that starts at `pos` ends, and where the next one
// starts (before its blanks and LF are skipped). A word longer than the
// line stays whole: in quoted-printable (`achtBit` false), where the
// encoded lines keep within 76 characters whatever the line's length, as
// it is; in 8 bit up to the 998 octets of any line, one octet for each
// character in ISO 8859-1, the stuffed dot counted.
int zeilenEnde(const QString& text, int pos, bool achtBit, int* naechste)
{
    const int n = text.size();
    int i = pos;
    while (i < n && i - pos < rumpfBreite && text[i] != '\n')
        ++i;
    if (i == n || text[i] == '\n' || text[i] == ' ') {
        *naechste = i;
        return i;
    }
    const int blank = text.lastIndexOf(' ', i - 1);
    if (blank >= pos) {
        *naechste = blank;
        return blank;
    }
    const int grenze = achtBit ? pos + zeileGrenze - (text[pos] == '.' ? 1 : 0) : n;
    while (i < n && i < grenze && text[i] != ' ' && text[i] != '\n')
        ++i;
    *naechste = i;
    return i;
}

// The body's lines: composed, wrapped, the blanks at their ends dropped;
// neither stuffed nor encoded yet; for a body in 8 bit or quoted-printable.
QStringList rumpfZeilen(QString text, bool achtBit)
{
    // A text stored with CR LF line ends must not send bare CRs, and no
    // other CR may reach the server either: one that takes a bare CR for a
    // line end would read what follows as commands. A NUL, which a server
    // may take for the end of the text, is a blank as well.
    static const QRegularExpression crVorLf("\r+\n");
    text = ZeichenZusammengesetzt(text);
    text.replace(crVorLf, "\n");
    text.replace('\r', ' ');
    text.replace(QChar(0), ' ');
    QStringList zeilen;
    int pos = 0;
    while (pos < text.size()) {
        int naechste = 0;
        const int ende = zeilenEnde(text, pos, achtBit, &naechste);
        QString zeile = text.mid(pos, ende - pos);
        while (zeile.endsWith(' '))
            zeile.chop(1);
        zeilen << zeile;
        pos = naechste;
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return zeilen;
}

// One body line in quoted-printable (RFC 2045, 6.7), as UTF-8: printable
// ASCII as it is, blanks too but at the line's end, all else as "=XX". An
// encoded line holds at most 76 characters; a longer one goes on after a
// soft line break ("=" at the end), never inside a character's bytes. A
// full stop that would begin an encoded line is encoded, so that no line
// needs stuffing.
QByteArray qpZeile(const QString& zeile)
{
    QByteArray aus;
    int spalte = 0;
    const QList<uint> zeichen = zeile.toUcs4();
    for (int i = 0; i < zeichen.size(); ++i) {
        const char32_t z = zeichen.at(i);
        const bool letztes = i + 1 == zeichen.size();
        QByteArray b;
        if ((z >= 0x21 && z <= 0x7E && z != '=') || ((z == ' ' || z == '\t') && !letztes)) {
            b = QByteArray(1, char(z));
        } else {
            for (const char c : QString::fromUcs4(&z, 1).toUtf8())
                b += hexByte(uchar(c));
        }
        if (spalte > 0 && spalte + b.size() > (letztes ? qpBreite : qpBreite - 1)) {
            aus += "=\r\n";
            spalte = 0;
        }
        if (spalte == 0 && b == ".")
            b = hexByte('.');
        aus += b;
        spalte += b.size();
    }
    return aus + "\r\n";
}

// An address as the headers carry it: as it goes to the server.
QByteArray draht(const QString& adresse)
{
    QByteArray d;
    return SmtpAdresseDraht(adresse, &d) ? d : adresse.toLatin1();
}

bool istAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

const char* const tage[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const monate[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

QByteArray SmtpNachricht::pWrHeader(const QString& zeile, int prefix, int ende)
{
    const int l = int(zeile.size());
    const int anfang = qBound(0, prefix, qMin(l, zeileHoechstens));
    const int schluss = ende >= 1 && ende <= l ? qMax(ende, anfang) : l;
    Wortform form;
    const QByteArray wert = inWortform(zeile.mid(anfang, schluss - anfang), Kopf::Text, &form);
    // The header's name and the address behind the value go as they are.
    const QByteArray kopf = zeile.left(anfang).toLatin1();
    const QByteArray schwanz = zeile.mid(schluss).toLatin1();
    if (!brauchtKodierung(wert))
        return gefaltet(kopf + wert + schwanz, anfang);
    return kodiert(kopf, wert, schwanz, schluss < l, form);
}

QByteArray SmtpNachricht::vonKopf(const QString& name, const QByteArray& adresse)
{
    if (name.isEmpty())
        return "From: " + adresse + "\r\n";
    Wortform form;
    const QByteArray wert = inWortform(name, Kopf::Phrase, &form);
    const QByteArray spitz = "<" + adresse + ">";
    if (!brauchtKodierung(wert) && istPhrase(wert))
        return pWrHeader("From: " + name + " <" + QString::fromLatin1(adresse) + ">", 6, 6 + int(name.size()));
    // The whole name in one word where it fits the first line. A quoted
    // string or an encoded word is never folded inside, and two encoded
    // words side by side are read differently (RFC 2047 drops the blank
    // between them, some readers keep it): a longer name goes word by word.
    if (brauchtKodierung(wert)) {
        const QByteArray kopf = kodiert("From: ", wert, " " + spitz, true, form);
        if (kopf.count(form.anfang) == 1)
            return kopf;
    } else if (6 + zitiert(wert).size() <= zeileHoechstens) {
        return woerterGefaltet("From:", {zitiert(wert), spitz});
    }
    return woerterGefaltet("From:", phraseWoerter(wert, form) << spitz);
}

QByteArray SmtpNachricht::inhaltsKopf(const QString& text)
{
    if (ZeichenInLatin1(text))
        return "Content-Type: text/plain;\r\n        charset=iso-8859-1\r\n"
               "Content-Transfer-Encoding: 8bit\r\n";
    return "Content-Type: text/plain;\r\n        charset=utf-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n";
}

QByteArray SmtpNachricht::rumpf(const QString& text)
{
    const bool latin1 = ZeichenInLatin1(text);
    QByteArray aus;
    for (QString zeile : rumpfZeilen(text, latin1)) {
        if (!latin1) {
            aus += qpZeile(zeile);
            continue;
        }
        if (zeile.startsWith('.'))
            zeile.prepend('.');
        aus += ZeichenLatin1(zeile) + "\r\n";
    }
    return aus;
}

QByteArray SmtpNachricht::datum(const QDateTime& jetzt, int zoneMinuten)
{
    const QDate d = jetzt.date();
    const int betrag = qAbs(zoneMinuten);
    return QByteArray(tage[d.dayOfWeek() - 1]) + ", " + jetzt.toString("dd").toLatin1() + " "
           + monate[d.month() - 1] + " " + jetzt.toString("yyyy HH:mm:ss").toLatin1()
           + (zoneMinuten >= 0 ? " +" : " -")
           + QString::asprintf("%02i%02i", betrag / 60, betrag % 60).toLatin1();
}

int SmtpNachricht::zone(std::time_t t)
{
    std::tm utc{};
    gmtime_r(&t, &utc);
    utc.tm_isdst = -1;
    return int((t - std::mktime(&utc)) / 60);
}

QByteArray SmtpNachricht::daten(const QDateTime& jetzt, int zoneMinuten) const
{
    const QByteArray von = draht(mailFrom);
    const int at = von.indexOf('@');
    const QByteArray domain = at > 0 ? von.mid(at) : QByteArray();
    QByteArray aus = "MIME-Version: 1.0\r\n";
    aus += "Message-ID: <" + jetzt.toString("yyyyMMddhhmmsszzz").toLatin1() + ".vg-mailer."
           + QString::asprintf("%06i", memberId).toLatin1() + domain + ">\r\n";
    // Name and subject composed, as the body is (core/zeichensatz.h).
    aus += vonKopf(ZeichenZusammengesetzt(mailFromName), von);
    aus += "To: " + draht(mailTo) + "\r\n";
    aus += "Date: " + datum(jetzt, zoneMinuten) + "\r\n";
    aus += "X-Mailer:  Velmarogruppe Rechnungsmailer\r\n";
    if (!mailSubject.isEmpty())
        aus += pWrHeader("Subject: " + ZeichenZusammengesetzt(mailSubject), 9, 0);
    aus += inhaltsKopf(mailText) + "\r\n";
    aus += rumpf(mailText);
    return aus;
}

QByteArray SmtpNachricht::datenJetzt() const
{
    return daten(QDateTime::currentDateTime(), zone(std::time(nullptr)));
}

bool SmtpAdresseDraht(const QString& adresse, QByteArray* draht)
{
    const int at = adresse.lastIndexOf('@');
    const QString domain = at < 0 ? QString() : adresse.mid(at + 1);
    QByteArray d = domain.toUtf8();
    if (!istAscii(domain)) {
        d = QUrl::toAce(domain);
        if (d.isEmpty())
            return false;
    }
    *draht = at < 0 ? adresse.toUtf8() : adresse.left(at).toUtf8() + "@" + d;
    return true;
}

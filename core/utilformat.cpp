#include "core/utilformat.h"

#include <QStringList>

#include <algorithm>
#include <optional>

QString UtilDbDatum(const QDate& d)
{
    // Written digit by digit: a format is parsed anew on every call, which
    // a closing or an import pays several times per member.
    int jahr = 0, monat = 0, tag = 0;
    d.getDate(&jahr, &monat, &tag);
    if (!d.isValid() || jahr < 1 || jahr > 9999)
        return d.toString(UtilDbDatumFormat);
    const char16_t text[10] = {char16_t(u'0' + jahr / 1000), char16_t(u'0' + jahr / 100 % 10),
                               char16_t(u'0' + jahr / 10 % 10), char16_t(u'0' + jahr % 10), u'-',
                               char16_t(u'0' + monat / 10),     char16_t(u'0' + monat % 10), u'-',
                               char16_t(u'0' + tag / 10),       char16_t(u'0' + tag % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// The digits of text[from, from + n), or -1 when one is no digit.
static int ziffern(const QString& text, int from, int n)
{
    int wert = 0;
    for (int i = from; i < from + n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        wert = wert * 10 + (c - '0');
    }
    return wert;
}

QDate UtilDatumAusDb(const QString& text)
{
    // The stored form is read directly: parsing by format costs a run over
    // every member several microseconds per date.
    if (text.size() == 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        const int jahr = ziffern(text, 0, 4);
        const int monat = ziffern(text, 5, 2);
        const int tag = ziffern(text, 8, 2);
        if (jahr > 0 && monat >= 0 && tag >= 0)
            return QDate(jahr, monat, tag);
    }
    return QDate::fromString(text, UtilDbDatumFormat);
}

QString UtilDbZeit(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

namespace {

// The local time of the current second, and its database text once asked.
struct Uhr {
    qint64 sekunde = -1;
    QDateTime zeit;
    QString text;
};

Uhr& uhr()
{
    static Uhr u;
    const qint64 jetzt = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (jetzt != u.sekunde) {
        u.sekunde = jetzt;
        u.zeit = QDateTime::fromMSecsSinceEpoch(jetzt * 1000);
        u.text.clear();
    }
    return u;
}

}  // namespace

QDate UtilHeute()
{
    return uhr().zeit.date();
}

QString UtilDbJetzt()
{
    Uhr& u = uhr();
    if (u.text.isEmpty())
        u.text = UtilDbZeit(u.zeit);
    return u.text;
}

QString UtilAnzeigeDatum(const QDate& d)
{
    return d.toString(UtilAnzeigeFormat);
}

QString UtilAnzahl(long long n, const char* einer, const char* mehrere)
{
    return QString::number(n) + ' ' + QString::fromUtf8(n == 1 ? einer : mehrere);
}

QString UtilCentText(long long cent, const QLocale& locale)
{
    return locale.toString(double(cent) / 100.0, 'f', 2);
}

QString UtilKuerzen(const QString& text, int laenge)
{
    if (laenge < 0 || text.size() <= laenge)
        return text;
    if (laenge > 0 && text.at(laenge - 1).isHighSurrogate() && text.at(laenge).isLowSurrogate())
        --laenge;
    return text.left(laenge);
}

QString UtilGanzeZeichen(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QLatin1Char('?');
    }
    return text;
}

namespace {

bool istZiffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool nurZiffern(QStringView text)
{
    return std::all_of(text.begin(), text.end(), istZiffer);
}

// More digits before the mark than any amount takes: the number is too
// large whatever they are, and it still fits in its hundredths.
constexpr int maxZiffern = 15;

UtilBetrag keinBetrag(const QString& grund)
{
    return {UtilBetrag::Art::Keine, 0, grund};
}

const char* const gruppenGrund
    = "Punkte, Kommas oder Leerzeichen zwischen den Ziffern trennen Gruppen zu drei Ziffern (1.234,56).";
const char* const nachkommaGrund = "Höchstens zwei Stellen nach dem Komma.";

// How the marks of a number are read: the group separator (null when
// none) and where the decimal mark stands (-1 when none).
struct Marken {
    QChar gruppe;
    qsizetype dezimal = -1;
    bool dreiNachEinem = false;  // a lone mark before three digits
    bool gut = true;
};

Marken marken(const QString& s)
{
    const qsizetype punkte = s.count(u'.');
    const qsizetype kommas = s.count(u',');
    const bool blanks = s.contains(u' ');
    Marken m;
    if (punkte > 0 && kommas > 0) {
        m.dezimal = qMax(s.lastIndexOf(u'.'), s.lastIndexOf(u','));
        m.gruppe = s.at(m.dezimal) == u'.' ? u',' : u'.';
        m.gut = s.count(s.at(m.dezimal)) == 1 && !blanks;
    } else if (punkte + kommas == 1) {
        const qsizetype mark = s.indexOf(punkte > 0 ? u'.' : u',');
        m.dreiNachEinem = !blanks && s.size() - mark - 1 == 3;
        if (m.dreiNachEinem)
            m.gruppe = s.at(mark);
        else
            m.dezimal = mark;
    } else if (punkte + kommas > 1) {
        m.gruppe = punkte > 0 ? u'.' : u',';
        m.gut = !blanks;
    }
    if (blanks)
        m.gruppe = u' ';
    return m;
}

// The digits of the whole part: one to three before the first separator
// (not beginning with 0), three after every one; none when they are not.
std::optional<QString> ohneGruppen(const QString& ganz, QChar gruppe)
{
    if (gruppe.isNull())
        return ganz;
    const QStringList gruppen = ganz.split(gruppe);
    const QString& erste = gruppen.first();
    bool gut = !erste.isEmpty() && erste.size() <= 3 && !erste.startsWith(u'0');
    for (qsizetype i = 1; i < gruppen.size(); ++i)
        gut = gut && gruppen.at(i).size() == 3;
    if (!gut)
        return std::nullopt;
    return gruppen.join(QString());
}

// The hundredths of a whole part and at most two decimals, all digits.
UtilBetrag hundertstel(const QString& ziffern, const QString& nachkomma)
{
    long long wert = 0;
    int stellen = 0;
    for (const QChar c : ziffern) {
        if (wert > 0 || c != u'0')
            ++stellen;
        wert = wert * 10 + (c.unicode() - u'0');
        if (stellen > maxZiffern)
            return {UtilBetrag::Art::ZuGross, 0, QStringLiteral("Die Zahl ist zu groß.")};
    }
    wert *= 100;
    if (nachkomma.size() >= 1)
        wert += (nachkomma.at(0).unicode() - u'0') * 10;
    if (nachkomma.size() == 2)
        wert += nachkomma.at(1).unicode() - u'0';
    return {UtilBetrag::Art::Zahl, wert, QString()};
}

// Whether a character is a dash as a desktop or a keyboard layout types
// it for minus: the hyphen-minus, U+2212 (the minus sign of Finnish,
// Estonian, Lithuanian and other locales), the hyphens, the figure and en
// dashes, U+FE63 and the full-width one.
bool istStrich(char32_t c)
{
    return c == u'-' || c == 0x2010 || c == 0x2011 || c == 0x2012 || c == 0x2013 || c == 0x2212 || c == 0xFE63
           || c == 0xFF0D;
}

// The one character of a mark of a locale without its direction marks
// (Arabic writes its minus as U+061C and "-"), 0 when it is none or more.
char32_t zeichen(const QString& marke)
{
    QList<char32_t> ohne;
    for (const char32_t c : marke.toUcs4())
        if (QChar::category(c) != QChar::Other_Format)
            ohne << c;
    return ohne.size() == 1 ? ohne.first() : 0;
}

// The text in the characters the rule knows: every decimal digit of any
// script as 0 to 9 ("١٢٣" and "۱۲۳" are 123), every dash as "-", the
// locale's own decimal mark (and the Arabic one) as a comma, its own group
// separator (and the Arabic one, the no-break and thin spaces) as a blank.
// Direction marks, which some locales write around a sign, are left out.
QString einheitlich(const QString& text, const QLocale& locale)
{
    const char32_t dezimal = zeichen(locale.decimalPoint());
    const char32_t gruppe = zeichen(locale.groupSeparator());
    const char32_t minus = zeichen(locale.negativeSign());
    const char32_t plus = zeichen(locale.positiveSign());
    QString aus;
    aus.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category art = QChar::category(c);
        if (art == QChar::Other_Format)
            continue;
        if (art == QChar::Number_DecimalDigit)
            aus += QChar(u'0' + QChar::digitValue(c));
        else if (c == u'.' || c == u',')
            aus += QChar(c);
        else if (istStrich(c) || (minus && c == minus))
            aus += u'-';
        else if (c == 0xFF0B || (plus && c == plus))
            aus += u'+';
        else if ((dezimal && c == dezimal) || c == 0x066B)
            aus += u',';
        else if ((gruppe && c == gruppe) || c == 0x066C || c == 0x00A0 || c == 0x202F || c == 0x2009)
            aus += u' ';
        else
            aus += QString::fromUcs4(&c, 1);
    }
    return aus;
}

}  // namespace

UtilBetrag UtilBetragLesen(const QString& text, const QLocale& locale)
{
    QString s = einheitlich(text, locale).trimmed();
    const bool negativ = s.startsWith(u'-');
    if (negativ || s.startsWith(u'+'))
        s.remove(0, 1);
    if (s.endsWith(u",-") || s.endsWith(u".-"))
        s.chop(1);
    for (const QChar c : s)
        if (!istZiffer(c) && c != u'.' && c != u',' && c != u' ')
            return keinBetrag(QStringLiteral("Eine Zahl besteht aus Ziffern, Punkt, Komma und Leerzeichen."));
    if (!std::any_of(s.begin(), s.end(), istZiffer))
        return UtilBetrag();

    const Marken m = marken(s);
    const QString nachkomma = m.dezimal < 0 ? QString() : s.mid(m.dezimal + 1);
    const std::optional<QString> ziffern = ohneGruppen(m.dezimal < 0 ? s : s.left(m.dezimal), m.gruppe);
    if (!m.gut || !nurZiffern(nachkomma))
        return keinBetrag(gruppenGrund);
    if (nachkomma.size() > 2)
        return keinBetrag(nachkommaGrund);
    if (!ziffern || !nurZiffern(*ziffern))
        // "1234.567" or "0.123" are no thousands: three decimals, then.
        return keinBetrag(m.dreiNachEinem ? nachkommaGrund : gruppenGrund);
    UtilBetrag b = hundertstel(*ziffern, nachkomma);
    if (negativ)
        b.hundertstel = -b.hundertstel;
    return b;
}

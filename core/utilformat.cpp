#include "core/utilformat.h"

QString UtilDbDatum(const QDate& d)
{
    return d.toString(UtilDbDatumFormat);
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

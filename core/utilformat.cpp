#include "core/utilformat.h"

QString UtilDbDatum(const QDate& d)
{
    return d.toString(UtilDbDatumFormat);
}

QDate UtilDatumAusDb(const QString& text)
{
    return QDate::fromString(text, UtilDbDatumFormat);
}

QString UtilDbZeit(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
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

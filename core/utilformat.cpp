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

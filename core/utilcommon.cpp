#include "core/util.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/zeichensatz.h"

int flag_db = 0;

QDate UtilGJVon()
{
    return QDate(QDate::currentDate().year(), 1, 1);
}

QDate UtilGJVonDatum(QDate d)
{
    const QDate start = UtilGJVon();
    QDate von(d.year(), start.month(), start.day());
    if (von > d)
        von = QDate(d.year() - 1, start.month(), start.day());
    return von;
}

QString SuchName(const QString& a, const QString& b)
{
    // Characters outside ISO 8859-1 become '?', which is dropped below.
    QByteArray bytes;
    for (const QChar c : (a + b).toUpper())
        bytes.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');

    QString key;
    unsigned char vorher = 0;
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == vorher) {
            // a letter repeated directly is written once
        } else if (c == 0xC4 || c == 0xE4) {
            key += 'A';
        } else if (c == 0xD6 || c == 0xF6) {
            key += 'O';
        } else if (c == 0xDC || c == 0xFC) {
            key += 'U';
        } else if (c == 'J' || c == 'Y') {
            key += 'I';
        } else if (c >= 'A' && c <= 'Z') {
            if (!(c == 'E' && (vorher == 'A' || vorher == 'E' || vorher == 'U')))
                key += QChar(c);
        }
        vorher = c;
    }
    return key;
}

bool SuchNameTraegt(const QString& text)
{
    return ZeichenInLatin1(text);
}

QString SuchText(const QString& text)
{
    return ZeichenZusammengesetzt(text).toUpper();
}

QStringList UtilGliederungUnter(const QString& einheit, bool* ok)
{
    // One walk down the tree in the database: the queue of a recursive
    // query takes the units level by level, and UNION adds each unit once,
    // which also ends a cycle.
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare("WITH RECURSIVE unter(namekurz) AS (SELECT ? UNION "
              "SELECT v.namekurz FROM verband v JOIN unter u ON v.teilvon=u.namekurz) "
              "SELECT namekurz FROM unter");
    q.addBindValue(einheit);
    // The first row is the unit itself, as it was given.
    QStringList einheiten = {einheit};
    if (q.exec() && q.next())
        while (q.next())
            einheiten.append(q.value(0).toString());
    if (!q.isActive() || q.lastError().isValid())
        *ok = false;
    return einheiten;
}

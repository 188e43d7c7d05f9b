#include "core/blzdatei.h"

#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

#include <cerrno>

#include "core/fehlergrund.h"
#include "core/utilsql.h"

namespace {

// A record line reaches at least to the end of the check-digit method.
const int mindestLaenge = 152;

bool ziffer(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A record of the bank-code file: an 8-digit bank code at its start and a
// check-digit method of a digit or a letter A to E followed by a digit. A
// file in another encoding or layout fails this on its record lines.
bool satzGueltig(const QString& zeile)
{
    for (int i = 0; i < 8; ++i)
        if (!ziffer(zeile.at(i)))
            return false;
    const QChar art = zeile.at(150);
    return (ziffer(art) || (art >= QLatin1Char('A') && art <= QLatin1Char('E'))) && ziffer(zeile.at(151));
}

}  // namespace

BlzErgebnis BlzDateiEinlesen(QFile& datei, QString* lesegrund)
{
    QTextStream stream(&datei);
    stream.setEncoding(QStringConverter::Latin1);

    SqlTransaktion transaktion;
    if (!transaktion.begin())
        return BlzErgebnis::Schreibfehler;
    BlzErgebnis ergebnis = BlzErgebnis::Fertig;
    int saetze = 0;
    QSqlQuery insert;
    if (!SqlAusfuehren("DELETE FROM blzdatei")
        || !insert.prepare("INSERT INTO blzdatei (land,blz,name,pruefart,bic) VALUES ('D',?,?,?,?)")) {
        ergebnis = BlzErgebnis::Schreibfehler;
    }
    QString zeile;
    // A read that fails leaves its reason in errno, which nothing changes
    // before it is taken.
    auto naechsteZeile = [&stream, &zeile] {
        errno = 0;
        return stream.readLineInto(&zeile);
    };
    while (ergebnis == BlzErgebnis::Fertig && naechsteZeile()) {
        if (zeile.length() < mindestLaenge)
            continue;
        if (!satzGueltig(zeile)) {
            ergebnis = BlzErgebnis::Format;
            break;
        }
        // The fields are stored exactly as they stand, padding included.
        insert.addBindValue(zeile.mid(0, 8));
        insert.addBindValue(zeile.mid(107, 27));
        insert.addBindValue(zeile.mid(150, 2));
        insert.addBindValue(zeile.mid(139, 11));
        if (!SqlEinfuegen(insert))
            ergebnis = BlzErgebnis::Schreibfehler;
        ++saetze;
    }
    if (ergebnis == BlzErgebnis::Fertig && datei.error() != QFileDevice::NoError) {
        ergebnis = BlzErgebnis::Lesefehler;
        if (lesegrund)
            *lesegrund = FehlerGrundDatei(datei, errno);
    }
    if (ergebnis == BlzErgebnis::Fertig && saetze == 0)
        ergebnis = BlzErgebnis::KeineDaten;
    insert.finish();
    if (ergebnis == BlzErgebnis::Fertig && !transaktion.commit())
        ergebnis = BlzErgebnis::Schreibfehler;
    if (ergebnis != BlzErgebnis::Fertig)
        transaktion.rollback();
    return ergebnis;
}


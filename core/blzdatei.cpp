#include "core/blzdatei.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTextStream>

#include "core/utilsql.h"
#include "core/wartecursor.h"

namespace {

// A record line reaches at least to the end of the check-digit method.
const int mindestLaenge = 152;

enum class Ergebnis { Fertig, KeineDaten, Lesefehler, Schreibfehler, Format };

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

// Reads every record line into the table within one transaction; on any
// failure, for a file without records and for a file with a line that is
// no record, the old rows stay.
Ergebnis einlesen(QFile& datei)
{
    QTextStream stream(&datei);
    stream.setEncoding(QStringConverter::Latin1);

    SqlTransaktion transaktion;
    if (!transaktion.begin())
        return Ergebnis::Schreibfehler;
    Ergebnis ergebnis = Ergebnis::Fertig;
    int saetze = 0;
    QSqlQuery insert;
    if (!SqlAusfuehren("DELETE FROM blzdatei")
        || !insert.prepare("INSERT INTO blzdatei (land,blz,name,pruefart,bic) VALUES ('D',?,?,?,?)")) {
        ergebnis = Ergebnis::Schreibfehler;
    }
    QString zeile;
    while (ergebnis == Ergebnis::Fertig && stream.readLineInto(&zeile)) {
        if (zeile.length() < mindestLaenge)
            continue;
        if (!satzGueltig(zeile)) {
            ergebnis = Ergebnis::Format;
            break;
        }
        // The fields are stored exactly as they stand, padding included.
        insert.addBindValue(zeile.mid(0, 8));
        insert.addBindValue(zeile.mid(107, 27));
        insert.addBindValue(zeile.mid(150, 2));
        insert.addBindValue(zeile.mid(139, 11));
        if (!SqlEinfuegen(insert))
            ergebnis = Ergebnis::Schreibfehler;
        ++saetze;
    }
    if (ergebnis == Ergebnis::Fertig && datei.error() != QFileDevice::NoError)
        ergebnis = Ergebnis::Lesefehler;
    if (ergebnis == Ergebnis::Fertig && saetze == 0)
        ergebnis = Ergebnis::KeineDaten;
    insert.finish();
    if (ergebnis == Ergebnis::Fertig && !transaktion.commit())
        ergebnis = Ergebnis::Schreibfehler;
    if (ergebnis != Ergebnis::Fertig)
        transaktion.rollback();
    return ergebnis;
}

}  // namespace

void BlzDateiLesen(QWidget* hauptfenster)
{
    const QString name = QFileDialog::getOpenFileName(hauptfenster, "Bankleitzahlendatei", QString(), QString(),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (name.isEmpty())
        return;

    QFile datei(name);
    if (!datei.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(nullptr, "Bankleitzahlendatei", datei.errorString());
        return;
    }

    Ergebnis ergebnis;
    {
        WarteCursor warten;
        ergebnis = einlesen(datei);
    }
    const QString lesefehler = datei.errorString();
    datei.close();

    switch (ergebnis) {
    case Ergebnis::Fertig:
        QMessageBox::information(hauptfenster, "BLZ Datei", "Fertig", QMessageBox::Ok);
        break;
    case Ergebnis::KeineDaten:
        QMessageBox::critical(nullptr, "Bankleitzahlendatei", "Keine Datensätze in der Datei");
        break;
    case Ergebnis::Lesefehler:
        QMessageBox::critical(nullptr, "Bankleitzahlendatei", lesefehler);
        break;
    case Ergebnis::Format:
        QMessageBox::critical(hauptfenster, "BLZ Datei", "Datei hat falsches Format");
        break;
    case Ergebnis::Schreibfehler:
        QMessageBox::critical(nullptr, "Bankleitzahlendatei", "Fehler beim Speichern");
        break;
    }
}

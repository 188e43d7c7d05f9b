/*
 * Describes the kinds of notice in one table and keeps the state of the open run, which lives in
 * settings and in the rows of zahllauf. Changes to the progress string go through a
 * read-modify-write in one transaction, with the character rule passed in as a function. To
 * recognise its run, a step takes a hash over the run's sign and rows and compares it later;
 * ZahlLaufWache spares that full read while the database's change number stands still. The fee
 * year is worked out from a member's dates when a row carries no usable one.
 */
#include "fees/zahllauf.h"

#include <QCryptographicHash>
#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

#include "core/mitgliedspeicher.h"
#include "core/parameterspeicher.h"
#include "core/sqlleser.h"
#include "core/utilformat.h"

namespace {

// Builds one kind from its literals. The text "Rech" with position 1 gives the settings
// Zahlungen/TextRechM and Zahlungen/TextRechB and letter position 2. An empty text leaves both
// keys empty, and position 0 serves both forms, because 0 + 1 would be the e-mail position of "R".
ZahlArt art(char a, const char* dialog, const char* menu, const char* titel, const char* summe, char statusNeu,
            const char* text, int posMail)
{
    const QString t = QString::fromUtf8(text);
    return {QLatin1Char(a),
            QString::fromUtf8(dialog),
            QString::fromUtf8(menu),
            QString::fromUtf8(titel),
            QString::fromUtf8(summe),
            QLatin1Char(statusNeu),
            t.isEmpty() ? QString() : "Zahlungen/Text" + t + "M",
            t.isEmpty() ? QString() : "Zahlungen/Text" + t + "B",
            posMail,
            posMail == ZahlPosDtaus ? ZahlPosDtaus : posMail + 1};
}

const QString statusKey = QStringLiteral("Status/Zahlungen");

// Reads the stored string, changes it by `regel` and writes it back, in one
// transaction; without a stored string nothing is written.
bool statusAendern(const std::function<QString(const QString&)>& regel)
{
    SqlTransaktion t;
    QString status;
    if (!t.begin())
        return false;
    const SqlZeile z = ZahlStatusLesen(&status);
    // With no stored string neither condition holds, so the call goes on to the commit and
    // succeeds: having no open run is not a failure.
    if (z == SqlZeile::Fehler || (z == SqlZeile::Gefunden && !ParameterSpeicher::schreiben(statusKey, regel(status))))
        return false;
    return t.commit();
}

}  // namespace

const QList<ZahlArt>& ZahlArten()
{
    // Built once and never changed, so references to the list and the pointers ZahlArtVon() hands
    // out stay valid. Order and positions belong together: without D, "G" has index 4, and 2 * 4 +
    // 1 gives its position 9.
    static const QList<ZahlArt> arten = {
        art('R', "Vorkasse", "&Vorkasse", "Vorauskasse", "Rechnungen", 'R', "Rech", 1),
        art('r', "Vorkasse Neumitglied", "Vorkasse &Neumitglieder", "Vorauskasse Neumitglieder",
            "Rechnungen Neumitglieder", 'R', "RechNeu", 3),
        art('L', "Lastschrift", "&Lastschrifthinweis", "Lastschriftankündigung", "Lastschriftankündigungen", 'R',
            "Last", 5),
        art('l', "Lastschrift Neumitglied", "Lastschrifthinweis N&eumitglieder",
            "Lastschriftankündigung Neumitglieder", "Lastschriftankündigungen Neumitglieder", 'R', "LastNeu", 7),
        art('D', "DTAUS-Datei", "&DTAUS-Datei", "DTAUS-Datei", "Lastschriften", 'L', "", ZahlPosDtaus),
        art('G', "Geplatzte Lastschrift", "&Geplatzte Lastschrift", "Geplatzte Lastschrift",
            "Lastschriften zurückgegangen", 'R', "Platz", 9),
        art('1', "1. Mahnung", "&1. Mahnung", "1. Mahnung", "1. Mahnungen", '1', "Mahn1", 11),
        art('2', "2. Mahnung", "&2. Mahnung", "2. Mahnung", "2. Mahnungen", '2', "Mahn2", 13),
        art('3', "3. Mahnung", "&3. Mahnung", "3. Mahnung", "3. Mahnungen", '3', "Mahn3", 15),
    };
    return arten;
}

const QList<ZahlArt>& ZahlArtenOhneD()
{
    static const QList<ZahlArt> arten = [] {
        QList<ZahlArt> ohne;
        for (const ZahlArt& a : ZahlArten())
            if (a.art != QLatin1Char('D'))
                ohne << a;
        return ohne;
    }();
    return arten;
}

const ZahlArt* ZahlArtVon(QChar art)
{
    for (const ZahlArt& a : ZahlArten())
        if (a.art == art)
            return &a;
    return nullptr;
}

SqlZeile ZahlStatusLesen(QString* status)
{
    return ParameterSpeicher::lesen(statusKey, status);
}

bool ZahlPosGesetzt(const QString& status, int pos)
{
    return ZahlPosOffen(status, pos) || (pos >= 0 && pos < status.length() && status.at(pos) == QLatin1Char('D'));
}

bool ZahlPosOffen(const QString& status, int pos)
{
    return pos >= 0 && pos < status.length() && status.at(pos) == QLatin1Char('J');
}

QString ZahlPosErledigt(QString status, int pos)
{
    // Without the length test, writing behind the end could lengthen the string or fail. The old
    // character is not looked at, so an "N" becomes "D" as well: "NJJ" with position 1 turns into
    // "NDJ".
    if (pos >= 0 && status.length() > pos)
        status[pos] = QLatin1Char('D');
    return status;
}

QString ZahlPosDtausErledigt(const QString& status)
{
    // An empty string becomes "D" here, where ZahlPosErledigt() would leave it empty.
    return "D" + status.mid(1);
}

bool ZahlStatusErledigt(const QList<int>& positionen)
{
    // The positions are changed in one pass over the string, so they are stored together or not at
    // all.
    return statusAendern([&positionen](QString status) {
        for (int pos : positionen)
            status = ZahlPosErledigt(status, pos);
        return status;
    });
}

bool ZahlStatusDtausErledigt()
{
    return statusAendern(ZahlPosDtausErledigt);
}

bool ZahlLaufKennung(QByteArray* kennung)
{
    kennung->clear();
    QString zeichen;
    // A missing sign is no failure: it enters the hash as empty text, and the rows alone then tell
    // runs apart.
    if (ParameterSpeicher::lesen(ZahlLaufZeichenKey, &zeichen) == SqlZeile::Fehler)
        return false;
    // Read straight from SQLite: a large association's run has hundreds of
    // thousands of rows, and each step that checks its run reads them all.
    SqlLeser q("SELECT mid,art,IFNULL(jahr,0) FROM zahllauf ORDER BY mid");
    if (!q.start({}))
        return false;
    QCryptographicHash summe(QCryptographicHash::Sha1);
    summe.addData(zeichen.toUtf8());
    summe.addData("\n");
    // A row enters as, for example, "12|R|2024" and a line end; the separators stop neighbouring
    // fields and rows from running into one another.
    while (q.next()) {
        summe.addData(q.utf8(0));
        summe.addData("|");
        summe.addData(q.utf8(1));
        summe.addData("|");
        summe.addData(q.utf8(2));
        summe.addData("\n");
    }
    // The loop also ends when a read breaks off. Without this test the hash of half a run would be
    // returned as a valid one.
    if (q.fehlgeschlagen())
        return false;
    *kennung = summe.result();
    return true;
}

ZahlLaufStand ZahlLaufPruefen(const QByteArray& kennung)
{
    QByteArray jetzt;
    if (!ZahlLaufKennung(&jetzt))
        return ZahlLaufStand::Fehler;
    return jetzt == kennung ? ZahlLaufStand::Gleich : ZahlLaufStand::Geaendert;
}

bool ZahlLaufZeichnen()
{
    // A new sign changes the hash, so a value from ZahlLaufKennung() must be taken after this call
    // to match the run.
    return ParameterSpeicher::schreiben(ZahlLaufZeichenKey,
                                        QString::number(QRandomGenerator::system()->generate64(), 16));
}

ZahlLaufStand ZahlLaufWache::pruefen()
{
    // Changes of this connection leave the number as it is: it tells what
    // other connections committed.
    QSqlQuery q;
    if (SqlErsteZeile(q, "PRAGMA data_version") != SqlZeile::Gefunden)
        return ZahlLaufStand::Fehler;
    const qint64 jetzt = q.value(0).toLongLong();
    q.finish();
    if (jetzt == stand)
        return ZahlLaufStand::Gleich;
    // The number was read before the rows. A commit falling between the two reads therefore shows
    // as a new number next time and leads to another check, instead of being missed.
    const ZahlLaufStand s = ZahlLaufPruefen(kennung);
    // A changed run or a failed read leaves the old number, so the next call compares again. The
    // initial -1 forces the full comparison on first use.
    if (s == ZahlLaufStand::Gleich)
        stand = jetzt;
    return s;
}

int ZahlBeitragsjahr(const QDate& bezahlt, const QDate& eintritt, int laufJahr)
{
    const auto datum = [](const QDate& d) { return d.isValid() && d > QDate(1900, 1, 1); };
    QDate erster;
    if (datum(bezahlt))
        erster = bezahlt.addDays(1);
    // The later day wins. Paid until 2023-12-31 gives 2024-01-01, but an entry on 2025-03-01 moves
    // the year to 2025. Without a usable paid-until date the entry date is taken.
    if (datum(eintritt) && !(erster.isValid() && erster >= eintritt))
        erster = eintritt;
    // A member paid until 2025-12-31 would owe 2026 first; in a run of 2025 the result is held at
    // 2025.
    return erster.isValid() ? qMin(erster.year(), laufJahr) : laufJahr;
}

int ZahlZeilenJahr(const QVariant& gespeichert, int mid, const QDate& heute)
{
    const int jahr = gespeichert.toInt();
    // NULL or unreadable text converts to 0 and so falls through to the member's own dates.
    if (jahr > 1900 && jahr <= 9999)
        return jahr;
    Mitglied m(mid);
    // A member who is missing or cannot be read yields the current year; the caller is not told of
    // it.
    if (MitgliedSpeicher().lies(&m) != SqlZeile::Gefunden)
        return heute.year();
    return ZahlBeitragsjahr(UtilDatumAusDb(m.bezahlt), UtilDatumAusDb(m.eintritt), heute.year());
}

bool ZahlStatusSchreiben(const QString& status)
{
    return ParameterSpeicher::schreiben(statusKey, status);
}

bool ZahllaufLoeschen()
{
    // Stops at the first failure and opens no transaction itself, so undoing the earlier deletions
    // is up to the caller's transaction.
    return ParameterSpeicher::loeschen(statusKey) && ParameterSpeicher::loeschen(ZahlLaufZeichenKey)
        && ParameterSpeicher::loeschen(ZahlJahrKey) && SqlAusfuehren("DELETE FROM zahllauf");
}

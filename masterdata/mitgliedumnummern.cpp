#include "masterdata/mitgliedumnummern.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QVariant>

#include "core/util.h"
#include "core/utilsql.h"

namespace {

QString marke(int mid)
{
    return "MID " + QString::number(mid) + ' ';
}

// Rewrites the text of every booking with a line on the old member account,
// each booking once even when both its lines are on that account.
bool texteUmschreiben(const QString& altKonto, int alt, int neu)
{
    QSqlQuery zeilen;
    if (!zeilen.exec("SELECT DISTINCT datum,lfd FROM kgkto WHERE konto='" + altKonto + "'"))
        return false;
    QList<QPair<QVariant, QVariant>> buchungen;
    while (zeilen.next())
        buchungen.append({zeilen.value(0), zeilen.value(1)});
    zeilen.finish();

    QSqlQuery lesen;
    QSqlQuery schreiben;
    if (!lesen.prepare("SELECT butext FROM journdat WHERE datum=? AND lfd=?")
        || !schreiben.prepare("UPDATE journdat SET butext=? WHERE datum=? AND lfd=?"))
        return false;
    for (const auto& [datum, lfd] : std::as_const(buchungen)) {
        lesen.bindValue(0, datum);
        lesen.bindValue(1, lfd);
        if (!lesen.exec())
            return false;
        // A line without its booking header is passed over.
        if (!lesen.next())
            continue;
        const QString text = MitgliedMarkeUmschreiben(lesen.value(0).toString(), alt, neu);
        lesen.finish();
        // The text came from the table and is written back as it is.
        schreiben.bindValue(0, text);
        schreiben.bindValue(1, datum);
        schreiben.bindValue(2, lfd);
        if (!SqlAusfuehren(schreiben))
            return false;
    }
    return true;
}

}  // namespace

QString MitgliedMarkeUmschreiben(const QString& text, int alt, int neu)
{
    const QString altMarke = marke(alt);
    if (text.contains(altMarke))
        return QString(text).replace(altMarke, marke(neu));
    return marke(neu) + text;
}

bool MitgliedUmnummern(int alt, int neu)
{
    const QString altText = QString::number(alt);
    const QString neuText = QString::number(neu);
    const QString altKonto = UtilMIDKonto(alt);
    // The texts first: the bookings are found through the old account.
    return SqlAusfuehren("UPDATE spende SET mid='" + neuText + "' WHERE mid='" + altText + "'")
           && texteUmschreiben(altKonto, alt, neu)
           && SqlAusfuehren("UPDATE kgkto SET konto='" + UtilMIDKonto(neu) + "' WHERE konto='" + altKonto + "'")
           && SqlAusfuehren("UPDATE zahllauf SET mid='" + neuText + "' WHERE mid='" + altText + "'");
}

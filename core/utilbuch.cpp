#include "core/utilbuch.h"

#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"

#include <QVariant>

#include <limits>

namespace {

const int lfdMax = 9999;
const int insertVersuche = 10;

// An accrual account is only recognised when one is configured: an empty
// setting must not turn bookings on an empty account into accruals.
bool istAbgrenzung(const QString& konto)
{
    const QString aktiv = UtilAbgrAktiv();
    const QString passiv = UtilAbgrPassiv();
    return (!aktiv.isEmpty() && konto == aktiv) || (!passiv.isEmpty() && konto == passiv);
}

// Values are bound, yet they are stored as every other text of the books:
// an apostrophe as a backtick.
QString text(QString s)
{
    return s.replace('\'', '`').simplified();
}

}  // namespace

int UtilBuch(QDate datum, int lfd, QString kost, QString beleg, QString butext, long long cent, QString konto,
             QString gegenkonto, QString beschluss, QString art)
{
    SqlTransaktion transaktion;
    if (!transaktion.begin())
        return -1;
    UtilBuchung buchung;
    const int nr = buchung.buche(datum, lfd, kost, beleg, butext, cent, konto, gegenkonto, beschluss, art);
    if (nr < 1 || !transaktion.commit())
        return -1;
    return nr;
}

// Prepares a statement on its first use; a statement that could not be
// prepared fails when it is run.
bool UtilBuchung::bereit(QSqlQuery& q, const char* sql)
{
    if (!q.lastQuery().isEmpty())
        return true;
    q.setForwardOnly(true);
    return q.prepare(sql);
}

void UtilBuchung::binde(QSqlQuery& q, const QStringList& werte)
{
    SqlBinden(q, werte, &gebunden[&q]);
}

void UtilBuchung::vergessen()
{
    naechste.clear();
}

int UtilBuchung::buche(QDate datum, int lfd, QString kost, QString beleg, QString butext, long long cent,
                       QString konto, QString gegenkonto, QString beschluss, QString art)
{
    art = text(art);
    if (art.isEmpty() && (istAbgrenzung(konto) || istAbgrenzung(gegenkonto)))
        art = "A";

    const QString konto1 = text(konto).toUpper();
    const QString konto2 = text(gegenkonto).toUpper();
    // A booking needs both accounts, a real date and an amount whose
    // negation exists; anything else is refused before a statement is sent.
    if (konto1.isEmpty() || konto2.isEmpty() || !datum.isValid()
        || cent == std::numeric_limits<long long>::min())
        return -1;

    const QString d = UtilDbDatum(datum);
    // kost, beleg, butext, beschluss: the texts of the header.
    const QStringList kopf = {text(kost), text(beleg), text(butext), text(beschluss)};
    QString nr;
    if (lfd >= 1) {
        nr = QString::number(lfd);
        if (!umschreiben(d, nr, &art, kopf))
            return -1;
    } else {
        const int neueNr = neueNummer(d, kopf + QStringList{art});
        if (neueNr < 1)
            return -1;
        nr = QString::number(neueNr);
    }
    return zeilen(d, nr, konto1, konto2, cent) ? nr.toInt() : -1;
}

bool UtilBuchung::umschreiben(const QString& datum, const QString& nr, QString* art, const QStringList& kopf)
{
    if (!bereit(vorhanden, "SELECT lfd,art FROM journdat WHERE datum=? AND lfd=? LIMIT 1")
        || !bereit(aendern, "UPDATE journdat SET beleg=?,kost=?,butext=?,art=?,beschluss=? WHERE datum=? AND lfd=?"))
        return false;
    binde(vorhanden, {datum, nr});
    const SqlZeile gefunden = SqlErsteZeile(vorhanden);
    if (gefunden == SqlZeile::Gefunden && art->isEmpty())
        *art = vorhanden.value(1).toString();
    vorhanden.finish();
    if (gefunden != SqlZeile::Gefunden)
        return false;
    binde(aendern, {kopf[1], kopf[0], kopf[2], *art, kopf[3], datum, nr});
    return aendern.exec();
}

// kopf: kost, beleg, butext, beschluss, art.
int UtilBuchung::neueNummer(const QString& datum, const QStringList& kopf)
{
    if (!bereit(letzte, "SELECT lfd FROM journdat WHERE datum=? ORDER BY datum DESC,lfd DESC LIMIT 1")
        || !bereit(neu, "INSERT INTO journdat (datum,lfd,kost,beleg,extlfd,butext,erfasst,art,beschluss) "
                        "VALUES(?,?,?,?,'0',?,?,?,?)"))
        return -1;
    const QString erfasst = UtilDbJetzt();
    for (int versuch = 1;; ++versuch) {
        int nr = naechste.value(datum, 0);
        if (nr < 1) {
            binde(letzte, {datum});
            const SqlZeile z = SqlErsteZeile(letzte);
            if (z == SqlZeile::Fehler)
                return -1;
            nr = z == SqlZeile::Gefunden ? letzte.value(0).toInt() + 1 : 1;
            letzte.finish();
        }
        if (nr > lfdMax)
            return -1;
        binde(neu, {datum, QString::number(nr), kopf[0], kopf[1], kopf[2], erfasst, kopf[4], kopf[3]});
        if (SqlEinfuegen(neu)) {
            naechste.insert(datum, nr + 1);
            return nr;
        }
        // The number may have been taken meanwhile by another writer of
        // the file: read the last number again. A database that is busy or
        // cannot be written is not waited for ten times.
        naechste.remove(datum);
        if (versuch >= insertVersuche || SqlBelegt(neu))
            return -1;
    }
}

bool UtilBuchung::zeilen(const QString& datum, const QString& nr, const QString& konto1, const QString& konto2,
                         long long cent)
{
    if (!bereit(weg, "DELETE FROM kgkto WHERE datum=? AND lfd=?")
        || !bereit(zeile, "INSERT INTO kgkto (datum,lfd,kg,konto,cent,abstimm) VALUES (?,?,?,?,?,'0')"))
        return false;
    binde(weg, {datum, nr});
    if (!weg.exec())
        return false;
    binde(zeile, {datum, nr, "1", konto1, QString::number(cent)});
    if (!SqlEinfuegen(zeile))
        return false;
    binde(zeile, {datum, nr, "2", konto2, QString::number(-cent)});
    return SqlEinfuegen(zeile);
}

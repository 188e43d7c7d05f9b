#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"

#include <QDateTime>
#include <QSqlQuery>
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

}  // namespace

int UtilBuch(QDate datum, int lfd, QString kost, QString beleg, QString butext, long long cent, QString konto,
             QString gegenkonto, QString beschluss, QString art)
{
    const QString erfasst = UtilDbZeit(QDateTime::currentDateTime());

    art = art.simplified();
    if (art.isEmpty() && (istAbgrenzung(konto) || istAbgrenzung(gegenkonto)))
        art = "A";

    const QString konto1 = konto.simplified().toUpper();
    const QString konto2 = gegenkonto.simplified().toUpper();
    // A booking needs both accounts, a real date and an amount whose
    // negation exists; anything else is refused before a statement is sent.
    if (konto1.isEmpty() || konto2.isEmpty() || !datum.isValid()
        || cent == std::numeric_limits<long long>::min())
        return -1;

    const QString d = UtilDbDatum(datum);
    kost = kost.simplified();
    beleg = beleg.simplified();
    butext = butext.simplified();
    beschluss = beschluss.simplified();

    SqlTransaktion transaktion;
    QSqlQuery q;
    QString nr;
    if (lfd >= 1) {
        nr = QString::number(lfd);
        if (SqlErsteZeile(q, "SELECT lfd,art FROM journdat WHERE datum='" + d + "' AND lfd='" + nr + "' LIMIT 1")
            != SqlZeile::Gefunden)
            return -1;
        if (art.isEmpty())
            art = q.value(1).toString();
        if (!transaktion.begin())
            return -1;
        if (!q.exec("UPDATE journdat SET beleg='" + beleg + "',kost='" + kost + "',butext='" + butext + "',art='" + art
                    + "',beschluss='" + beschluss + "' WHERE datum='" + d + "' AND lfd='" + nr + "'"))
            return -1;
    } else {
        for (int versuch = 1;; ++versuch) {
            int neu = 1;
            const SqlZeile letzte
                = SqlErsteZeile(q, "SELECT lfd FROM journdat WHERE datum='" + d + "' ORDER BY datum DESC,lfd DESC LIMIT 1");
            if (letzte == SqlZeile::Fehler)
                return -1;
            if (letzte == SqlZeile::Gefunden)
                neu = q.value(0).toInt() + 1;
            if (neu > lfdMax)
                return -1;
            nr = QString::number(neu);
            if (!transaktion.begin())
                return -1;
            if (SqlEinfuegen(q, "INSERT INTO journdat (datum,lfd,kost,beleg,extlfd,butext,erfasst,art,beschluss) "
                                "VALUES('" + d + "','" + nr + "','" + kost + "','" + beleg + "','0','" + butext
                                    + "','" + erfasst + "','" + art + "','" + beschluss + "')"))
                break;
            // The number may have been taken meanwhile by another writer of
            // the file: read the last number again. A database that is busy
            // or cannot be written is not waited for ten times.
            transaktion.rollback();
            if (versuch >= insertVersuche || SqlBelegt(q))
                return -1;
        }
    }

    if (!q.exec("DELETE FROM kgkto WHERE datum='" + d + "' AND lfd='" + nr + "'")
        || !SqlEinfuegen(q, "INSERT INTO kgkto (datum,lfd,kg,konto,cent,abstimm) VALUES ('" + d + "','" + nr
                                + "','1','" + konto1 + "','" + QString::number(cent) + "','0')")
        || !SqlEinfuegen(q, "INSERT INTO kgkto (datum,lfd,kg,konto,cent,abstimm) VALUES ('" + d + "','" + nr
                                + "','2','" + konto2 + "','" + QString::number(-cent) + "','0')")
        || !transaktion.commit())
        return -1;
    return nr.toInt();
}

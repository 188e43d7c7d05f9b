#include "bookkeeping/kontozeilen.h"

#include <QVariant>

#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"

KontoZeilen::KontoZeilen(const QString& konto, QDate von, QDate bis, const QString& filter)
    : filter(filter)
    , vonText(UtilDbDatum(von))
    , gjVon(UtilDbDatum(UtilGJVonDatum(von)))
{
    zeilen.setForwardOnly(true);
    zeilen.prepare("SELECT datum,lfd,cent,kg FROM kgkto WHERE konto=? AND datum>=? AND datum<=? "
                   "ORDER BY datum,lfd,kg");
    zeilen.addBindValue(konto);
    zeilen.addBindValue(gjVon);
    zeilen.addBindValue(UtilDbDatum(bis));
    buchung.setForwardOnly(true);
    buchung.prepare("SELECT kost,butext,beschluss,beleg,art FROM journdat WHERE datum=? AND lfd=? LIMIT 1");
    gegen.setForwardOnly(true);
    gegen.prepare("SELECT konto FROM kgkto WHERE datum=? AND lfd=? AND kg!=? ORDER BY kg LIMIT 1");
}

bool KontoZeilen::start()
{
    return zeilen.exec();
}

bool KontoZeilen::next()
{
    while (zeilen.next()) {
        datum = zeilen.value(0).toString();
        lfd = zeilen.value(1).toInt();
        cent = zeilen.value(2).toLongLong();
        kg = zeilen.value(3);

        buchung.bindValue(0, datum);
        buchung.bindValue(1, lfd);
        if (SqlErsteZeile(buchung) != SqlZeile::Gefunden)
            continue;
        kost = buchung.value(0).toString();
        butext = buchung.value(1).toString();
        beschluss = buchung.value(2).toString();
        beleg = buchung.value(3).toString();
        abgrenzung = buchung.value(4).toString() == "A";
        buchung.finish();
        if (filter.isEmpty() || kost.toUpper() == filter)
            return true;
    }
    return false;
}

QString KontoZeilen::gegenkonto()
{
    gegen.bindValue(0, datum);
    gegen.bindValue(1, lfd);
    gegen.bindValue(2, kg);
    QString konto;
    if (SqlErsteZeile(gegen) == SqlZeile::Gefunden)
        konto = gegen.value(0).toString();
    gegen.finish();
    return konto;
}

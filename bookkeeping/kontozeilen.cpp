#include "bookkeeping/kontozeilen.h"

#include <QVariant>

#include "core/util.h"
#include "core/utilformat.h"

KontoZeilen::KontoZeilen(const QString& konto, QDate von, QDate bis, const QString& filter)
    : filter(filter)
    , vonText(UtilDbDatum(von))
    , gjVon(UtilDbDatum(UtilGJVonDatum(von)))
{
    // One statement gives each line with its header and the account of the
    // booking's other line, so a long sheet costs no statement per line.
    zeilen.setForwardOnly(true);
    zeilen.prepare("SELECT k.datum,k.lfd,k.cent,j.kost,j.butext,j.beschluss,j.beleg,j.art='A',"
                   "(SELECT g.konto FROM kgkto g WHERE g.datum=k.datum AND g.lfd=k.lfd AND g.kg!=k.kg "
                   "ORDER BY g.kg LIMIT 1) "
                   "FROM kgkto k JOIN journdat j ON j.datum=k.datum AND j.lfd=k.lfd "
                   "WHERE k.konto=? AND k.datum>=? AND k.datum<=? ORDER BY k.datum,k.lfd,k.kg");
    zeilen.addBindValue(konto);
    zeilen.addBindValue(gjVon);
    zeilen.addBindValue(UtilDbDatum(bis));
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
        kost = zeilen.value(3).toString();
        butext = zeilen.value(4).toString();
        beschluss = zeilen.value(5).toString();
        beleg = zeilen.value(6).toString();
        abgrenzung = zeilen.value(7).toInt() == 1;
        gegen = zeilen.value(8).toString();
        if (filter.isEmpty() || kost.toUpper() == filter)
            return true;
    }
    return false;
}

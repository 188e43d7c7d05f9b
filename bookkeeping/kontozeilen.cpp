#include "bookkeeping/kontozeilen.h"

#include "core/util.h"
#include "core/utilformat.h"

namespace {

// Each line with its header and the account of the booking's other line, in
// one statement, so a long sheet costs no statement per line. The other line
// is the first of the booking's other lines in line order: for the lines
// "1" and "2" every booking has, that is line 2 beside line 1 and line 1
// beside line 2. The two are written one after the other, so the other line
// is nearly always the row stored right beside this one: it is looked for
// there first, by its row number, which costs one step instead of a search
// through the key; only where it is not there (a booking written otherwise,
// or missing one of the two) is it searched for by the key, and among all
// of the booking's lines.
const char* const zeilenSql =
    "SELECT k.datum,k.lfd,k.cent,j.kost,j.butext,j.beschluss,j.beleg,j.art='A',"
    "COALESCE(g.konto,(SELECT x.konto FROM kgkto x WHERE x.datum=k.datum AND x.lfd=k.lfd "
    "AND x.kg!=k.kg ORDER BY x.kg LIMIT 1)) "
    "FROM kgkto k JOIN journdat j ON j.datum=k.datum AND j.lfd=k.lfd "
    "LEFT JOIN kgkto g ON g.rowid=k.rowid+CASE k.kg WHEN 1 THEN 1 ELSE -1 END "
    "AND g.datum=k.datum AND g.lfd=k.lfd AND g.kg=CASE k.kg WHEN 1 THEN 2 ELSE 1 END "
    "WHERE k.konto=? AND k.datum>=? AND k.datum<=? ORDER BY k.datum,k.lfd,k.kg";

}  // namespace

KontoZeilen::KontoZeilen(const QString& konto, QDate von, QDate bis, const QString& filter)
    : konto(konto)
    , bisText(UtilDbDatum(bis))
    , filter(filter)
    , vonText(UtilDbDatum(von))
    , gjVon(UtilDbDatum(UtilGJVonDatum(von)))
    , zeilen(zeilenSql)
{
}

bool KontoZeilen::start()
{
    return zeilen.start({konto, gjVon, bisText});
}

bool KontoZeilen::next()
{
    while (zeilen.next()) {
        datum = zeilen.text(0);
        lfd = int(zeilen.zahl(1));
        cent = zeilen.zahl(2);
        kost = zeilen.text(3);
        butext = zeilen.text(4);
        beschluss = zeilen.text(5);
        beleg = zeilen.text(6);
        abgrenzung = zeilen.zahl(7) == 1;
        gegen = zeilen.text(8);
        if (filter.isEmpty() || kost.toUpper() == filter)
            return true;
    }
    return false;
}

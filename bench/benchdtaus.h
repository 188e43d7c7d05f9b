#ifndef VEMO_BENCHDTAUS_H
#define VEMO_BENCHDTAUS_H

// The bare statement of the DTAUS preparation: the same rows of zwidtaus
// from the run's direct debits, the member's address, bank connection and
// bank code, as they are, in one INSERT ... SELECT without any check or
// conversion (in one transaction). Returns the number of rows written, -1
// when a statement fails.

#include <QSqlQuery>
#include <QVariant>

#include "core/adressspeicher.h"

inline int DtausOhnePruefung()
{
    QSqlQuery q;
    const bool ok = q.exec("CREATE TEMPORARY TABLE IF NOT EXISTS zwidtaus (mid int, name text, inhaber text, "
                           "blz int64, konto int64, bank text, cent int64, ff char, "
                           "PRIMARY KEY (blz ASC, konto ASC, mid ASC))")
        && q.exec("BEGIN TRANSACTION") && q.exec("DELETE FROM zwidtaus")
        && q.exec("INSERT INTO zwidtaus (mid,name,inhaber,blz,konto,bank,cent,ff) "
                  "SELECT z.mid,a.name1||', '||a.name2,b.inhaber,b.blz,b.nummer,"
                  "(SELECT name FROM blzdatei WHERE land='D' AND blz=b.blz LIMIT 1),z.cent,' ' FROM zahllauf z "
                  "JOIN adresse a ON a.art='M' AND a.key="
                  + MitgliedKeySql("z.mid") + " LEFT JOIN bankverbindung b ON b.art='M' AND b.key=a.key "
                  "WHERE z.art='D' AND z.sperren<>'J' AND z.done<>'J'")
        && q.exec("COMMIT TRANSACTION") && q.exec("SELECT count(*) FROM zwidtaus") && q.next();
    return ok ? q.value(0).toInt() : -1;
}

#endif

#ifndef VEMO_BENCHSPENDENBUCH_H
#define VEMO_BENCHSPENDENBUCH_H

// The bare pattern of the donation book: one joined SELECT of the rows and
// columns the export reads (contribution record, cost centre, amount and
// address) for the booking dates `von` to `bis` ("yyyy-MM-dd"), written to
// the same kind of file. False when the file or the SELECT fails.

#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "core/adressspeicher.h"

inline bool SpendenbuchOhnePruefung(const QString& datei, const QString& von, const QString& bis)
{
    const QLocale locale;
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare("SELECT s.jdatum,k.cent,s.art,s.mid,a.name2,a.name1,a.strasse,a.plz,a.ort,j.kost,k.konto "
              "FROM spende s LEFT JOIN journdat j ON j.datum=s.jdatum AND j.lfd=s.jlfd "
              "LEFT JOIN kgkto k ON k.datum=s.jdatum AND k.lfd=s.jlfd AND k.kg='1' "
              "LEFT JOIN adresse a ON a.art='M' AND a.key="
              + MitgliedKeySql("s.mid") + " WHERE s.jdatum>=? AND s.jdatum<=? ORDER BY s.sortname,s.jdatum");
    q.addBindValue(von);
    q.addBindValue(bis);
    if (!q.exec())
        return false;
    while (q.next()) {
        QString zeile = q.value(0).toString() + ",\"" + locale.toString(q.value(1).toLongLong() / 100.0, 'f', 2)
            + "\",\"Geldspende\"," + q.value(3).toString();
        for (int i = 4; i <= 8; ++i)
            zeile += ",\"" + q.value(i).toString() + "\"";
        f.write((zeile + "\n").toLatin1());
    }
    return f.flush();
}

#endif

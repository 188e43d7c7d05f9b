#include "fees/zahlabschluss.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "bookkeeping/spende.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "fees/zahllauf.h"

ZahlungAbschluss::ZahlungAbschluss(Spende& spende, const QDate& heute)
    : spende(spende)
    , heute(heute)
{
}

bool ZahlungAbschluss::ausfuehren()
{
    // A closing in which every row can be booked is made in one go. Only
    // when something fails is it undone and made again, now each row under
    // a savepoint of its own, so that a row that fails is undone alone.
    return versuche(false) || versuche(true);
}

bool ZahlungAbschluss::versuche(bool einzeln)
{
    zeilenEinzeln = einzeln;
    fehler.clear();
    buchung.vergessen();
    // The contribution records of the whole closing, without the form.
    struct Serie {
        Spende& s;
        explicit Serie(Spende& s) : s(s) { s.beginSerie(); }
        ~Serie() { s.endeSerie(); }
    } serie(spende);
    SqlTransaktion t;
    QList<Zeile> zeilen;
    if (!t.begin() || !leseZeilen(&zeilen)
        || !status.prepare("UPDATE mitglied SET zahlstatus=?,statusdatum=? WHERE mid=?"))
        return false;
    for (const Zeile& z : zeilen)
        if (!schliesseAb(z))
            return false;
    if (!ZahllaufLoeschen() || !t.commit()) {
        fehler.clear();
        return false;
    }
    return true;
}

bool ZahlungAbschluss::leseZeilen(QList<Zeile>* zeilen) const
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT mid,statusneu,art,bausteinm,bausteinb,cent from zahllauf WHERE done='J' ORDER BY mid"))
        return false;
    while (q.next())
        zeilen->append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        UtilDatumAusDb(q.value(4).toString()), q.value(5).toLongLong()});
    return !q.lastError().isValid();
}

bool ZahlungAbschluss::schliesseAb(const Zeile& z)
{
    status.bindValue(0, z.statusneu);
    status.bindValue(1, UtilDbDatum(heute));
    status.bindValue(2, z.mid);
    if (!status.exec())
        return false;
    if (z.art != "D" || z.konto.isEmpty() || !z.datum.isValid())
        return true;
    if (bucheLastschrift(z))
        return true;
    if (!zeilenEinzeln)
        return false;
    // Its savepoint has undone the row's bookings, with their numbers.
    buchung.vergessen();
    fehler << QString("MID %1: %2 EUR").arg(z.mid).arg(UtilCentText(z.cent, QLocale()));
    return true;
}

bool ZahlungAbschluss::bucheLastschrift(const Zeile& z)
{
    SqlTransaktion zeile;
    if (zeilenEinzeln && !zeile.begin())
        return false;
    if (!spende.setBeitrag(z.mid, 'M', QDate(heute.year(), 12, 31)))
        return false;
    long long c = 0;
    QString text;
    QString hauptkonto;
    QString kost;
    spende.aufteilung(false, -2, z.cent, &c, &hauptkonto, &text);
    spende.aufteilung(false, -1, z.cent, &c, &hauptkonto, &kost);
    const int lfd = buchung.buche(z.datum, 0, kost, QString(), text, z.cent, z.konto, hauptkonto, QString(), QString());
    if (lfd < 1)
        return false;
    for (int i = 0; i <= 5; ++i) {
        QString konto;
        QString k;
        spende.aufteilung(false, i, z.cent, &c, &konto, &k);
        if (c != 0 && !konto.isEmpty()
            && buchung.buche(z.datum, 0, k, QString(), text, c, hauptkonto, konto, QString(), QString()) < 1)
            return false;
    }
    return spende.write(z.datum, lfd) && (!zeilenEinzeln || zeile.commit());
}

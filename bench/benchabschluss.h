#ifndef VEMO_BENCHABSCHLUSS_H
#define VEMO_BENCHABSCHLUSS_H

// The writes of closing a payment run by prepared statements, without any
// look-up or decision: the bare pattern beside which the closing is
// measured. Per debit the member's new status, its bookings (the header,
// the removal of stray lines under its number and its two lines), the
// contribution record (its UPDATE, then its INSERT) and the member's
// paid-until date. The caller opens and commits the transaction.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "core/adressspeicher.h"
#include "core/utilformat.h"

struct AbschlussBuchung {
    QString soll;
    QString haben;
    long long cent;
};

class AbschlussOhnePruefung
{
public:
    AbschlussOhnePruefung()
    {
        status.prepare("UPDATE mitglied SET zahlstatus=?,statusdatum=? WHERE mid=?");
        journal.prepare("INSERT INTO journdat (datum,lfd,kost,beleg,extlfd,butext,erfasst,art,beschluss) "
                        "VALUES (?,?,?,'','0',?,?,'','')");
        zeilenWeg.prepare("DELETE FROM kgkto WHERE datum=? AND lfd=?");
        zeile.prepare("INSERT INTO kgkto (datum,lfd,kg,konto,cent,abstimm) VALUES (?,?,?,?,?,'0')");
        spendeAlt.prepare("UPDATE spende SET mid=?,sortname=?,art='M',gliederung='ORT',quittung='1900-01-01',"
                          "prozint=0,prozbuv=2000,prozlv=2000,prozbzv=2000,prozkv=2000,prozov=2000 "
                          "WHERE jdatum=? AND jlfd=?");
        spende.prepare("INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung,quittung,prozint,prozbuv,"
                       "prozlv,prozbzv,prozkv,prozov) VALUES (?,?,?,?,'M','ORT','1900-01-01',0,2000,2000,2000,2000,"
                       "2000)");
        bezahlt.prepare("UPDATE mitglied SET bezahlt=?,zahlstatus=' ',statusdatum=? WHERE mid=?");
    }

    // One debit of member `mid` on the date `tag`, its bookings numbered
    // from `lfd` on.
    void lastschrift(int mid, const QVariant& statusneu, const QString& tag, int lfd,
                     const QList<AbschlussBuchung>& buchungen)
    {
        status.addBindValue(statusneu);
        status.addBindValue(heute);
        status.addBindValue(mid);
        status.exec();
        const QString text = QString("MID %1 Name%1, Vorname Mitgliedsbeitrag %2").arg(mid).arg(jahr);
        for (int b = 0; b < buchungen.size(); ++b) {
            journal.addBindValue(tag);
            journal.addBindValue(lfd + b);
            journal.addBindValue("BEITRAG " + jahr);
            journal.addBindValue(text);
            journal.addBindValue(erfasst);
            journal.exec();
            zeilenWeg.addBindValue(tag);
            zeilenWeg.addBindValue(lfd + b);
            zeilenWeg.exec();
            for (int kg = 1; kg <= 2; ++kg) {
                zeile.addBindValue(tag);
                zeile.addBindValue(lfd + b);
                zeile.addBindValue(kg);
                zeile.addBindValue(kg == 1 ? buchungen.at(b).soll : buchungen.at(b).haben);
                zeile.addBindValue(kg == 1 ? buchungen.at(b).cent : -buchungen.at(b).cent);
                zeile.exec();
            }
        }
        const QString sortname = QString("Name%1, Vorname, %2").arg(mid).arg(MitgliedKey(mid));
        spendeAlt.addBindValue(mid);
        spendeAlt.addBindValue(sortname);
        spendeAlt.addBindValue(tag);
        spendeAlt.addBindValue(lfd);
        spendeAlt.exec();
        spende.addBindValue(tag);
        spende.addBindValue(lfd);
        spende.addBindValue(mid);
        spende.addBindValue(sortname);
        spende.exec();
        bezahlt.addBindValue(jahr + "-12-31");
        bezahlt.addBindValue(heute);
        bezahlt.addBindValue(mid);
        bezahlt.exec();
    }

private:
    const QString heute = UtilDbDatum(QDate::currentDate());
    const QString jahr = QString::number(QDate::currentDate().year());
    const QString erfasst = UtilDbZeit(QDateTime::currentDateTime());
    QSqlQuery status;
    QSqlQuery journal;
    QSqlQuery zeilenWeg;
    QSqlQuery zeile;
    QSqlQuery spendeAlt;
    QSqlQuery spende;
    QSqlQuery bezahlt;
};

#endif

#ifndef VEMO_BENCHZAHLLAUF_H
#define VEMO_BENCHZAHLLAUF_H

// A payment run's e-mail or letter run made open again, every row not
// done, as the treasurer repeats it. And the rows of such a run written at
// once.

#include <QDate>
#include <QSqlQuery>

#include <functional>

// Makes every row of the run open again.
inline void laufOffen()
{
    QSqlQuery q;
    q.exec("UPDATE zahllauf SET done='N'");
}

// Members 1 to `anzahl`, each with the address `adresse` inserts for it
// (given the mid and the key) and an open invoice row of 36 EUR of the run
// in `form` (M or B) with the text module T, in one transaction. False
// when the transaction fails.
inline bool laufZeilen(int anzahl, const QString& form, const std::function<QString(int, const QString&)>& adresse)
{
    QSqlQuery q;
    if (!q.exec("BEGIN TRANSACTION"))
        return false;
    const QString baustein = form == "M" ? "bausteinm" : "bausteinb";
    const QString jahr = QString::number(QDate::currentDate().year());
    for (int mid = 1; mid <= anzahl; ++mid) {
        q.exec(adresse(mid, QString::asprintf("%08i", mid)));
        q.exec("INSERT INTO zahllauf (mid,art,form," + baustein + ",cent,jahr) VALUES (" + QString::number(mid)
               + ",'R','" + form + "','T',3600," + jahr + ")");
    }
    return q.exec("COMMIT TRANSACTION");
}

#endif

#ifndef VEMO_BENCHZAHLLAUF_H
#define VEMO_BENCHZAHLLAUF_H

// A payment run's e-mail or letter run made open again, every row not
// done, as the treasurer repeats it, and a run's final message box closed
// as the treasurer closes it. And the rows of such a run written at once,
// and the bare pattern of creating a run.

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "core/adressspeicher.h"

// Closes the run's final message box as the treasurer does.
inline void schliesseLaufMeldung()
{
    if (QWidget* w = QApplication::activeModalWidget()) {
        w->close();
        return;
    }
    QTimer::singleShot(20, schliesseLaufMeldung);
}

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
        q.exec(adresse(mid, MitgliedKey(mid)));
        q.exec("INSERT INTO zahllauf (mid,art,form," + baustein + ",cent,jahr) VALUES (" + QString::number(mid)
               + ",'R','" + form + "','T',3600," + jahr + ")");
    }
    return q.exec("COMMIT TRANSACTION");
}

// The bare pattern of creating a payment run: the SELECT of the due
// members and one INSERT per member in one transaction, sent without any
// decision or check, and the progress string.
inline void LaufOhnePruefung()
{
    const QString heute = QDate::currentDate().toString("yyyy-MM-dd");
    const QString jahresende = QDate(QDate::currentDate().year(), 12, 31).toString("yyyy-MM-dd");
    QSqlQuery q;
    q.exec("BEGIN TRANSACTION");
    q.exec("DELETE FROM parameter WHERE key = 'Status/Zahlungen'");
    q.exec("DELETE FROM zahllauf");
    QSqlQuery insert;
    insert.prepare("INSERT INTO zahllauf (mid,sperren,art,form,manuell,bausteinm,bausteinb,cent,statusneu,done,"
                   "jahr) VALUES (?,'N',?,'M','N','TM','TB',?,'R','N',?)");
    QSqlQuery m;
    m.setForwardOnly(true);
    m.exec("SELECT mid,zahlart,beitrag,zahlstatus,statusdatum,bezahlt,eintritt FROM mitglied WHERE mid<'1000000' "
           "AND austritt > '" + heute + "' AND bezahlt < '" + jahresende + "'");
    while (m.next()) {
        insert.bindValue(0, m.value(0));
        insert.bindValue(1, m.value(3));
        insert.bindValue(2, m.value(2));
        insert.bindValue(3, QDate::currentDate().year());
        insert.exec();
    }
    q.exec("INSERT INTO parameter (key,wert) VALUES ('Status/Zahlungen','JJJJJJJJJJJJJJJJJ')");
    q.exec("COMMIT TRANSACTION");
}

#endif

#include "fees/zahllaufzeilen.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/utilsql.h"
#include "fees/zahllauf.h"

namespace {

QString bausteinSpalte(QChar form)
{
    return form == QLatin1Char('M') ? QStringLiteral("bausteinm") : QStringLiteral("bausteinb");
}

// The index of a kind other than D in ZahlArtenOhneD(); -1 for any other.
int artIndex(const QString& art)
{
    const QList<ZahlArt>& arten = ZahlArtenOhneD();
    for (int i = 0; i < arten.size(); ++i) {
        if (art == arten[i].art)
            return i;
    }
    return -1;
}

// The run's rows of the form in member order, read whole, with the kinds
// met; false when they cannot be read.
bool zeilenLesen(QChar form, const LaufAuswahl& auswahl, LaufZeilen* z)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.prepare("SELECT mid,art," + bausteinSpalte(form)
                   + ",cent,done,sperren,jahr FROM zahllauf WHERE form=? ORDER BY mid"))
        return false;
    q.addBindValue(QString(form));
    if (!q.exec())
        return false;
    const QDate heute = QDate::currentDate();
    bool getroffen[8] = {};
    while (q.next()) {
        LaufZeile zeile;
        zeile.mid = q.value(0).toString();
        zeile.nummer = q.value(0).toInt();
        zeile.art = q.value(1).toString();
        zeile.form = form;
        zeile.baustein = q.value(2).toString();
        zeile.cent = q.value(3).toLongLong();
        zeile.done = q.value(4).toString();
        zeile.jahrWert = q.value(6).toInt();
        const bool gesperrt = q.value(5).toString() == QLatin1String("J");
        const int i = artIndex(zeile.art);
        if (i >= 0)
            getroffen[i] = true;
        if (gesperrt || (zeile.done == QLatin1String("J") && !auswahl.neu) || i < 0 || !auswahl.arten[i])
            continue;
        z->zeilen << zeile;
    }
    if (q.lastError().isValid())
        return false;
    q.finish();
    for (LaufZeile& zeile : z->zeilen)
        zeile.jahr = ZahlZeilenJahr(zeile.jahrWert, zeile.nummer, heute);
    for (int i = 0; i < 8; ++i) {
        if (getroffen[i])
            z->positionen << ZahlArtenOhneD().at(i).position(form);
    }
    return true;
}

// Of `zeilen`, the members whose row `db` does not hold with `done`. One
// read: it waits for another program's lock at most once, and from a row
// that cannot be read on, every row counts as not held.
QStringList ohne(const QSqlDatabase& db, const QList<LaufZeile>& zeilen, const QString& done)
{
    QStringList mids;
    for (int i = 0; i < zeilen.size(); ++i) {
        const LaufZeile& zeile = zeilen.at(i);
        QSqlQuery q(db);
        if (q.prepare("SELECT 1 FROM zahllauf WHERE " + LaufZeileBedingung(zeile.form) + " AND done=?")) {
            LaufZeileBinden(q, zeile);
            q.addBindValue(done);
        }
        const SqlZeile gefunden = SqlErsteZeile(q);
        if (gefunden == SqlZeile::Fehler) {
            for (int j = i; j < zeilen.size(); ++j)
                mids << zeilen.at(j).mid;
            break;
        }
        if (gefunden == SqlZeile::Keine)
            mids << zeile.mid;
    }
    return mids;
}

}  // namespace

bool LaufZeilenLesen(QChar form, const LaufAuswahl& auswahl, LaufZeilen* gelesen)
{
    *gelesen = LaufZeilen();
    // One read transaction: the rows and the run they belong to as of one
    // moment. It writes nothing and takes no write lock.
    SqlTransaktion t(SqlTransaktion::NurTemporaer);
    LaufZeilen z;
    if (!t.begin() || !zeilenLesen(form, auswahl, &z) || !ZahlLaufKennung(&z.kennung) || !t.commit())
        return false;
    *gelesen = z;
    return true;
}

QString LaufZeileBedingung(QChar form)
{
    return "mid=? AND art=? AND form=? AND IFNULL(" + bausteinSpalte(form)
           + ",'')=IFNULL(?,'') AND IFNULL(cent,0)=? AND IFNULL(jahr,0)=?";
}

void LaufZeileBinden(QSqlQuery& q, const LaufZeile& zeile)
{
    q.addBindValue(zeile.mid);
    q.addBindValue(zeile.art);
    q.addBindValue(QString(zeile.form));
    q.addBindValue(zeile.baustein);
    q.addBindValue(zeile.cent);
    q.addBindValue(zeile.jahrWert);
}

QStringList LaufZeilenOhne(const QList<LaufZeile>& zeilen, const QString& done, const QString& datei)
{
    if (zeilen.isEmpty())
        return {};
    if (datei.isEmpty()) {
        SqlTransaktion t(SqlTransaktion::NurTemporaer);
        t.begin();
        return ohne(QSqlDatabase::database(), zeilen, done);
    }
    QStringList mids;
    for (const LaufZeile& zeile : zeilen)
        mids << zeile.mid;
    if (!QFileInfo(datei).isFile())
        return mids;
    const QString name = QStringLiteral("vemo-laufzeilen");
    {
        // Read as any check of a file reads it: never created nor written,
        // waiting for another program's lock, the file's schema not trusted.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(datei);
        db.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000");
        if (db.open() && SqlVerbindungEinrichten(SqlHandle(db)) && db.transaction()) {
            mids = ohne(db, zeilen, done);
            db.rollback();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return mids;
}

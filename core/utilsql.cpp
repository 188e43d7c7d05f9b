#include "core/utilsql.h"

#include <QSqlError>

#include "core/utilformat.h"
#include <QSqlQuery>

#include <utility>

QString SqlText(QString text)
{
    // Half a character would swallow the quote that ends the literal.
    return UtilGanzeZeichen(text.replace('\'', '`').simplified());
}

QString SqlSchluessel(QString text)
{
    return SqlText(std::move(text)).toUpper();
}

static SqlZeile ersteZeile(QSqlQuery& q, bool ausgefuehrt)
{
    if (!ausgefuehrt)
        return SqlZeile::Fehler;
    if (q.next())
        return SqlZeile::Gefunden;
    return q.lastError().isValid() ? SqlZeile::Fehler : SqlZeile::Keine;
}

SqlZeile SqlErsteZeile(QSqlQuery& q, const QString& statement)
{
    return ersteZeile(q, q.exec(statement));
}

SqlZeile SqlErsteZeile(QSqlQuery& q)
{
    return ersteZeile(q, q.exec());
}

void SqlBinden(QSqlQuery& q, const QStringList& werte, QStringList* gebunden)
{
    for (int i = 0; i < werte.size(); ++i) {
        const QString& w = werte.at(i);
        if (i < gebunden->size() && gebunden->at(i).isNull() == w.isNull() && gebunden->at(i) == w)
            continue;
        q.bindValue(i, w);
        if (i < gebunden->size())
            (*gebunden)[i] = w;
        else
            gebunden->append(w);
    }
}

bool SqlBelegt(const QSqlQuery& q)
{
    // The driver reports SQLite's result code.
    bool zahl = false;
    const int code = q.lastError().nativeErrorCode().toInt(&zahl) & 0xff;
    return zahl && (code == 5 || code == 6 || code == 8);  // BUSY, LOCKED, READONLY
}

bool SqlAusfuehren(const QString& statement)
{
    QSqlQuery q;
    return q.exec(statement);
}

bool SqlEinfuegen(QSqlQuery& q, const QString& statement)
{
    return q.exec(statement) && q.numRowsAffected() == 1;
}

bool SqlEinfuegen(QSqlQuery& q)
{
    return q.exec() && q.numRowsAffected() == 1;
}

bool SqlGeaendert(QSqlQuery& q)
{
    return q.exec() && q.numRowsAffected() >= 1;
}

bool SqlAendernOderEinfuegen(const QString& update, const QString& insert)
{
    QSqlQuery u;
    if (!u.exec(update))
        return false;
    if (u.numRowsAffected() >= 1)
        return true;
    QSqlQuery i;
    return SqlEinfuegen(i, insert);
}

int SqlTransaktion::tiefe = 0;

SqlTransaktion::~SqlTransaktion()
{
    rollback();
}

static QString sicherungspunkt(int ebene)
{
    return QString("vemo%1").arg(ebene);
}

bool SqlTransaktion::begin()
{
    if (offen)
        return false;
    ebene = tiefe;
    offen = SqlAusfuehren(ebene == 0 ? QString("BEGIN TRANSACTION") : "SAVEPOINT " + sicherungspunkt(ebene));
    if (offen)
        ++tiefe;
    return offen;
}

bool SqlTransaktion::commit()
{
    if (!offen)
        return false;
    const bool ok = SqlAusfuehren(ebene == 0 ? QString("COMMIT TRANSACTION")
                                             : "RELEASE SAVEPOINT " + sicherungspunkt(ebene));
    if (ok) {
        offen = false;
        --tiefe;
    }
    return ok;
}

void SqlTransaktion::rollback()
{
    if (!offen)
        return;
    if (ebene == 0) {
        SqlAusfuehren("ROLLBACK TRANSACTION");
    } else {
        SqlAusfuehren("ROLLBACK TO SAVEPOINT " + sicherungspunkt(ebene));
        SqlAusfuehren("RELEASE SAVEPOINT " + sicherungspunkt(ebene));
    }
    offen = false;
    --tiefe;
}

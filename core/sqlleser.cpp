#include "core/sqlleser.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include "core/fehlergrund.h"
#include "core/utilsql.h"

SqlLeser::SqlLeser(const QString& statement)
    : sql(statement.toUtf8())
{
}

SqlLeser::~SqlLeser()
{
    sqlite3_finalize(stmt);
}

bool SqlLeser::start(const QStringList& werte)
{
    beenden();
    fehler = false;
    grund.clear();
    // Within a transaction SQLite has ended, nothing is read: what was
    // written before would be gone from the rows.
    if (SqlTransaktion::abgebrochen()) {
        grund = QStringLiteral("Die Transaktion wurde von SQLite beendet");
        return false;
    }
    sqlite3* db = SqlHandle();
    // A statement kept from the connection as it was before it was opened
    // anew is of no use.
    if (stmt && sqlite3_db_handle(stmt) != db) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    bool bereit = db && (stmt ? sqlite3_clear_bindings(stmt) == SQLITE_OK
                              : sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) == SQLITE_OK);
    for (int i = 0; bereit && i < werte.size(); ++i) {
        const QByteArray wert = werte.at(i).toUtf8();
        bereit = sqlite3_bind_text(stmt, i + 1, wert.constData(), int(wert.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    if (!bereit) {
        grund = FehlerGrundSqlite(db);
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    laeuft = bereit;
    return bereit;
}

bool SqlLeser::next()
{
    if (!laeuft)
        return false;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    fehler = rc != SQLITE_DONE;
    if (fehler)
        grund = FehlerGrundSqlite(sqlite3_db_handle(stmt));
    beenden();
    return false;
}

void SqlLeser::beenden()
{
    // The statement lets go of what it read and is kept for the next start.
    if (laeuft)
        sqlite3_reset(stmt);
    laeuft = false;
}

QString SqlLeser::text(int spalte) const
{
    const QByteArrayView t = utf8(spalte);
    return QString::fromUtf8(t.data(), t.size());
}

QByteArrayView SqlLeser::utf8(int spalte) const
{
    // The text first: the length is that of the text it was turned into.
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, spalte));
    return QByteArrayView(t, sqlite3_column_bytes(stmt, spalte));
}

long long SqlLeser::zahl(int spalte) const
{
    return sqlite3_column_int64(stmt, spalte);
}

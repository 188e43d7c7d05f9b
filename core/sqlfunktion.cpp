/*
 * Registers a C++ text function with SQLite as the user data of one shared callback, which fetches
 * it back on each call and converts between UTF-8 and QString.
 */
#include "core/sqlfunktion.h"

#include <sqlite3.h>

#include "core/utilsql.h"

namespace {

QString argument(sqlite3_value* wert)
{
    // The text first: the length is that of the text it was turned into.
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(wert));
    return QString::fromUtf8(text, sqlite3_value_bytes(wert));
}

void textAufruf(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto funktion = reinterpret_cast<QString (*)(const QString&)>(sqlite3_user_data(ctx));
    const QByteArray ergebnis = funktion(argument(argv[0])).toUtf8();
    // SQLite has to copy the bytes, since ergebnis is destroyed on return.
    sqlite3_result_text(ctx, ergebnis.constData(), int(ergebnis.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool SqlFunktion(const char* name, QString (*funktion)(const QString&))
{
    sqlite3* db = SqlHandle();
    // The argument count of 1 lets textAufruf read argv[0] unchecked; SQLITE_DETERMINISTIC
    // requires that funktion give equal results for equal texts.
    return db
        && sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      reinterpret_cast<void*>(funktion), textAufruf, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

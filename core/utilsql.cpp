#include "core/utilsql.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <utility>

#include <sys/stat.h>

#include "core/fehlergrund.h"
#include "core/utilformat.h"

sqlite3* SqlHandle()
{
    return SqlHandle(QSqlDatabase::database(QSqlDatabase::defaultConnection, false));
}

sqlite3* SqlHandle(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

namespace {

// The file the default connection opened: its handle, and the device and
// inode under its name then.
struct GeoeffneteDatei {
    sqlite3* handle = nullptr;
    QByteArray name;
    dev_t geraet = 0;
    ino_t inode = 0;
};
GeoeffneteDatei geoeffnet;
std::function<void()> beiErsetzterDatei;
// How many SqlErsetzteDateiAufschieben live.
int aufgeschoben = 0;

bool kennung(const QByteArray& name, dev_t* geraet, ino_t* inode)
{
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return false;
    *geraet = st.st_dev;
    *inode = st.st_ino;
    return true;
}

// The reason of the first failure of the unit of work (SqlFehlerGrund),
// and whether another program's lock was it (SqlFehlerGesperrt).
QString fehlerGrund;
bool fehlerGesperrt = false;

// Whether SQLite's primary result code says that another program holds
// the database (busy or locked).
bool codeGesperrt(int code)
{
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

void merken(const QString& grund, bool gesperrt = false)
{
    if (!fehlerGrund.isEmpty())
        return;
    fehlerGrund = grund;
    fehlerGesperrt = gesperrt;
}

// Why the statement that just ran on the default connection failed.
bool gescheitert()
{
    sqlite3* h = SqlHandle();
    merken(FehlerGrundSqlite(h), h && codeGesperrt(sqlite3_errcode(h) & 0xff));
    return false;
}

// An INSERT that executed but added no row (a rule of the file ignored it).
bool keineZeile()
{
    merken(QStringLiteral("Die Datenbank hat die Zeile nicht aufgenommen"));
    return false;
}

// Whether the statement about to run may write: our transaction intact,
// and outside one the file still the one the connection opened. Outside a
// transaction a statement is a unit of work of its own.
bool darfSchreiben()
{
    if (!SqlTransaktion::laeuft())
        fehlerGrund.clear();
    if (SqlTransaktion::abgebrochen())
        return false;
    if (SqlDateiUnveraendert())
        return true;
    merken(FehlerGrundSqlite(SQLITE_READONLY_DBMOVED));
    return false;
}

}  // namespace

bool SqlVerbindungOeffnen(QSqlDatabase& db)
{
    if (!db.open())
        return false;
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0
        && SqlVerbindungEinrichten(*static_cast<sqlite3* const*>(h.constData()))) {
        geoeffnet.handle = *static_cast<sqlite3* const*>(h.constData());
        geoeffnet.name = QFile::encodeName(db.databaseName());
        if (!kennung(geoeffnet.name, &geoeffnet.geraet, &geoeffnet.inode))
            geoeffnet.handle = nullptr;
        return true;
    }
    db.close();
    return false;
}

bool SqlDateiErsetzt()
{
    // Inside our transaction the file was looked at when it began, and
    // SQLite holds it locked since.
    if (SqlTransaktion::laeuft() || !geoeffnet.handle || geoeffnet.handle != SqlHandle())
        return false;
    dev_t geraet;
    ino_t inode;
    return !kennung(geoeffnet.name, &geraet, &inode) || geraet != geoeffnet.geraet || inode != geoeffnet.inode;
}

bool SqlDateiUnveraendert()
{
    if (!SqlDateiErsetzt())
        return true;
    if (beiErsetzterDatei && aufgeschoben == 0)
        beiErsetzterDatei();
    return false;
}

SqlErsetzteDateiAufschieben::SqlErsetzteDateiAufschieben()
{
    ++aufgeschoben;
}

SqlErsetzteDateiAufschieben::~SqlErsetzteDateiAufschieben()
{
    --aufgeschoben;
}

void SqlBeiErsetzterDatei(std::function<void()> melden)
{
    beiErsetzterDatei = std::move(melden);
}

bool SqlVerbindungEinrichten(sqlite3* h)
{
    // Sizes in KiB when negative: 64 MB whatever the page size. Up to then
    // changed pages stay in memory, a setting of the connection alone.
    if (!h
        || sqlite3_exec(h, "PRAGMA trusted_schema=OFF; PRAGMA cache_spill=-65536", nullptr, nullptr, nullptr)
               != SQLITE_OK)
        return false;
    // The cache of read pages, and as large a one for the temporary tables
    // (the debits of a DTAUS file, hundreds of thousands in a large
    // association, were written out and read back page by page with SQLite's
    // 2 MB). Setting either reads the file's schema first, which cannot be
    // read while another program writes the file: then the connection works
    // with SQLite's smaller caches, as it does after another program changed
    // the schema.
    sqlite3_exec(h, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "PRAGMA temp.cache_size=-65536", nullptr, nullptr, nullptr);
    return true;
}

QString SqlText(QString text, SqlLeerraum leerraum)
{
    text.replace('\'', '`');
    if (leerraum == SqlLeerraum::Vereinfacht)
        text = text.simplified();
    // Half a character would swallow the quote that ends the literal.
    return UtilGanzeZeichen(text);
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
    return ersteZeile(q, !SqlTransaktion::abgebrochen() && q.exec(statement));
}

SqlZeile SqlErsteZeile(QSqlQuery& q)
{
    return ersteZeile(q, !SqlTransaktion::abgebrochen() && q.exec());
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

// SQLite's primary result code of the last statement of q; -1 without one.
static int ergebnisCode(const QSqlQuery& q)
{
    // The driver reports SQLite's result code.
    bool zahl = false;
    const int code = q.lastError().nativeErrorCode().toInt(&zahl) & 0xff;
    return zahl ? code : -1;
}

bool SqlBelegt(const QSqlQuery& q)
{
    return SqlGesperrt(q) || ergebnisCode(q) == SQLITE_READONLY;
}

bool SqlGesperrt(const QSqlQuery& q)
{
    return codeGesperrt(ergebnisCode(q));
}

// Runs a statement on the default connection, whatever state our
// transactions are in: for the transactions' own statements.
static bool ausfuehren(const QString& statement)
{
    QSqlQuery q;
    return q.exec(statement);
}

bool SqlMaschinenfehler()
{
    sqlite3* h = SqlHandle();
    if (!h)
        return true;
    switch (sqlite3_errcode(h) & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

QString SqlFehlerGrund()
{
    return fehlerGrund;
}

bool SqlFehlerGesperrt()
{
    return !fehlerGrund.isEmpty() && fehlerGesperrt;
}

QString SqlFehlerText(const QString& worte, const QString& grund)
{
    return grund.isEmpty() ? worte : worte + "\n" + grund;
}

bool SqlAusfuehren(const QString& statement)
{
    return darfSchreiben() && (ausfuehren(statement) || gescheitert());
}

bool SqlAusfuehren(QSqlQuery& q)
{
    return darfSchreiben() && (q.exec() || gescheitert());
}

bool SqlEinfuegen(QSqlQuery& q, const QString& statement)
{
    return darfSchreiben() && (q.exec(statement) || gescheitert()) && (q.numRowsAffected() == 1 || keineZeile());
}

bool SqlEinfuegen(QSqlQuery& q)
{
    return darfSchreiben() && (q.exec() || gescheitert()) && (q.numRowsAffected() == 1 || keineZeile());
}

bool SqlGeaendert(QSqlQuery& q)
{
    return darfSchreiben() && (q.exec() || gescheitert()) && q.numRowsAffected() >= 1;
}

int SqlZeilenGeaendert(QSqlQuery& q, const QString& statement)
{
    if (!darfSchreiben() || !(q.exec(statement) || gescheitert()))
        return -1;
    return q.numRowsAffected();
}

bool SqlAendernOderEinfuegen(const QString& update, const QString& insert)
{
    QSqlQuery u;
    if (!darfSchreiben() || !(u.exec(update) || gescheitert()))
        return false;
    if (u.numRowsAffected() >= 1)
        return true;
    QSqlQuery i;
    return SqlEinfuegen(i, insert);
}

bool SqlAendernOderEinfuegen(QSqlQuery& update, QSqlQuery& insert)
{
    if (!darfSchreiben() || !(update.exec() || gescheitert()))
        return false;
    return update.numRowsAffected() >= 1 || SqlEinfuegen(insert);
}

namespace {

// Our transactions open now: 0 none, 1 the outer one, more savepoints.
int tiefe = 0;

// The connection our open transactions run on, taken when the outermost one
// begins.
sqlite3* transaktionsHandle = nullptr;
// SQLite rolled back the transaction that our open ones belong to.
bool vonSqliteBeendet = false;
// We are rolling back ourselves.
bool eigeneRuecknahme = false;

// SQLite calls this for every rollback of a whole transaction, also the
// ones it makes by itself after a full disk, an I/O error, RAISE(ROLLBACK)
// or an interrupt.
void beiRuecknahme(void*)
{
    if (tiefe > 0 && !eigeneRuecknahme)
        vonSqliteBeendet = true;
}

// SQLite calls this before every commit, also the one a statement makes on
// its own outside a transaction. While a transaction of ours has been ended
// by SQLite, a statement of its unit of work that still runs would commit
// on its own: turned into a rollback, it writes nothing.
int vorFestschreiben(void*)
{
    return tiefe > 0 && vonSqliteBeendet ? 1 : 0;
}

QString sicherungspunkt(int ebene)
{
    return QString("vemo%1").arg(ebene);
}

}  // namespace

bool SqlTransaktion::laeuft()
{
    return tiefe > 0;
}

bool SqlTransaktion::abgebrochen()
{
    return tiefe > 0 && (vonSqliteBeendet || !transaktionsHandle || sqlite3_get_autocommit(transaktionsHandle));
}

SqlTransaktion::~SqlTransaktion()
{
    rollback();
}

bool SqlTransaktion::begin()
{
    if (offen || abgebrochen())
        return false;
    ebene = tiefe;
    if (ebene == 0) {
        fehlerGrund.clear();
        if (!SqlDateiUnveraendert()) {
            merken(FehlerGrundSqlite(SQLITE_READONLY_DBMOVED));
            return false;
        }
        transaktionsHandle = SqlHandle();
        if (!transaktionsHandle)
            return false;
        vonSqliteBeendet = false;
        sqlite3_rollback_hook(transaktionsHandle, beiRuecknahme, nullptr);
        sqlite3_commit_hook(transaktionsHandle, vorFestschreiben, nullptr);
    }
    const QString anfang = art == NurTemporaer ? QStringLiteral("BEGIN DEFERRED TRANSACTION")
                                               : QStringLiteral("BEGIN IMMEDIATE TRANSACTION");
    offen = ausfuehren(ebene == 0 ? anfang : "SAVEPOINT " + sicherungspunkt(ebene)) || gescheitert();
    if (offen)
        ++tiefe;
    return offen;
}

bool SqlTransaktion::commit()
{
    if (!offen || abgebrochen())
        return false;
    const bool ok = ausfuehren(ebene == 0 ? QString("COMMIT TRANSACTION") : "RELEASE SAVEPOINT " + sicherungspunkt(ebene))
                    || gescheitert();
    // A COMMIT that another program's reader kept from the file leaves the
    // transaction open with a lock that keeps every other program from
    // reading: it ends now, not when the caller has told the failure.
    if (ok)
        schliessen();
    else
        rollback();
    return ok;
}

void SqlTransaktion::rollback()
{
    if (!offen)
        return;
    // What SQLite has rolled back already needs no statement.
    if (!abgebrochen()) {
        eigeneRuecknahme = true;
        if (ebene == 0) {
            ausfuehren("ROLLBACK TRANSACTION");
        } else {
            ausfuehren("ROLLBACK TO SAVEPOINT " + sicherungspunkt(ebene));
            ausfuehren("RELEASE SAVEPOINT " + sicherungspunkt(ebene));
        }
        eigeneRuecknahme = false;
    }
    schliessen();
}

void SqlTransaktion::schliessen()
{
    offen = false;
    --tiefe;
    if (tiefe == 0) {
        vonSqliteBeendet = false;
        transaktionsHandle = nullptr;
    }
}

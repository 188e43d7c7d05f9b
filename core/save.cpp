#include "core/save.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include "core/schreibdatei.h"

namespace {

// The first column of every row of `sql` on the connection `h`, as text.
// False when the statement fails (a file that is no database, a damaged
// one, a lock not to be had).
bool spalte(sqlite3* h, const char* sql, QStringList* werte)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        *werte << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// The tables every database of the program has. Reading them is also what
// makes SQLite roll back a half-written transaction on a connection that
// may write.
bool hatTabellen(sqlite3* h)
{
    QStringList n;
    return spalte(h,
                  "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                  "('parameter','journdat','kgkto','mitglied')",
                  &n)
        && n == QStringList{"4"};
}

// SQLite's quick check of every page: a single row "ok" when the file is a
// sound database.
bool heileSeiten(sqlite3* h)
{
    QStringList ergebnis;
    return spalte(h, "PRAGMA quick_check", &ergebnis) && ergebnis == QStringList{"ok"};
}

// Opens `datei` on a connection of its own (never creating it), waiting
// for another program's lock as the driver does, and hands it to `pruefen`.
bool pruefeDatei(const QString& datei, int flags, bool (*pruefen)(sqlite3*))
{
    if (!QFileInfo(datei).isFile())
        return false;
    sqlite3* h = nullptr;
    bool gut = sqlite3_open_v2(QFile::encodeName(datei).constData(), &h, flags, nullptr) == SQLITE_OK;
    if (gut) {
        sqlite3_busy_timeout(h, 5000);
        gut = pruefen(h);
    }
    sqlite3_close_v2(h);
    return gut;
}

// Takes the file out of WAL mode (set by some other tool), merging the -wal
// file into it first: only then does the file hold every committed change
// and does a lock keep the others out. Leaving WAL mode waits, as a lock
// does, until no other program has the file open, and fails after the
// wait. A file in rollback-journal mode stays as it is.
bool rollbackJournal(sqlite3* h)
{
    QStringList modus;
    return spalte(h, "PRAGMA journal_mode=DELETE", &modus) && modus == QStringList{"delete"};
}

// A lock on the database file, held by a connection of its own while the
// file is copied, so that no other program changes it half-way: shared (the
// others may read, nobody may write; for a backup) or exclusive (nobody may
// read or write; for a restore). It waits for another program's lock as the
// driver does, and holds it until it is destroyed. A database in WAL mode
// leaves it first (rollbackJournal), or the lock is not held.
class DateiSperre
{
public:
    DateiSperre(const QString& datei, bool exklusiv)
    {
        if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &verbindung, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK)
            return;
        sqlite3_busy_timeout(verbindung, 5000);
        gehalten = rollbackJournal(verbindung)
                   && sqlite3_exec(verbindung,
                                   exklusiv ? "BEGIN EXCLUSIVE TRANSACTION"
                                            : "BEGIN TRANSACTION; SELECT count(*) FROM sqlite_master",
                                   nullptr, nullptr, nullptr)
                          == SQLITE_OK;
    }
    ~DateiSperre() { sqlite3_close_v2(verbindung); }
    DateiSperre(const DateiSperre&) = delete;
    DateiSperre& operator=(const DateiSperre&) = delete;

    // Whether the file is a database of the program whose every page
    // passes the quick check, read under the lock: exactly what a copy
    // made under it takes.
    bool heil() const { return gehalten && hatTabellen(verbindung) && heileSeiten(verbindung); }

    bool gehalten = false;

private:
    sqlite3* verbindung = nullptr;
};

}  // namespace

bool SaveIstDatenbank(const QString& datei)
{
    return pruefeDatei(datei, SQLITE_OPEN_READWRITE, hatTabellen);
}

bool SaveIstHeil(const QString& datei)
{
    return pruefeDatei(datei, SQLITE_OPEN_READONLY, [](sqlite3* h) { return hatTabellen(h) && heileSeiten(h); });
}

bool SaveKopieren(const QString& quelle, const QString& ziel)
{
    QFile ein(quelle);
    if (!ein.open(QIODevice::ReadOnly))
        return false;
    SchreibDatei aus(ziel);
    if (!aus.oeffnen())
        return false;
    qint64 kopiert = 0;
    while (true) {
        const QByteArray block = ein.read(1 << 20);
        if (block.isEmpty())
            break;
        if (!aus.schreiben(block))
            return false;
        kopiert += block.size();
    }
    return ein.error() == QFileDevice::NoError && kopiert == ein.size() && aus.abschliessen();
}

SaveKopie SaveSichern(const QString& datei, const QString& ziel)
{
    // Nobody writes while the copy is made; an existing backup of that name
    // stays until the new one is complete.
    DateiSperre sperre(datei, false);
    if (!sperre.gehalten)
        return SaveKopie::Belegt;
    if (!sperre.heil())
        return SaveKopie::Beschaedigt;
    return SaveKopieren(datei, ziel) ? SaveKopie::Fertig : SaveKopie::Fehler;
}

SaveKopie SaveEinspielen(const QString& quelle, const QString& datei)
{
    // Nobody may use the file while it is replaced: another program's work
    // in progress would otherwise be rolled back into the restored file. The
    // database file keeps its contents until the complete copy replaces it.
    DateiSperre sperre(datei, true);
    if (!sperre.gehalten)
        return SaveKopie::Belegt;
    if (!SaveKopieren(quelle, datei))
        return SaveKopie::Fehler;
    // A backup taken from a database in WAL mode would put the database
    // into it; it leaves it as before a copy. Should another program have
    // opened the new file already, the next copy's lock does it.
    pruefeDatei(datei, SQLITE_OPEN_READWRITE, rollbackJournal);
    return SaveKopie::Fertig;
}

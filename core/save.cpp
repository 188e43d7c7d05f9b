#include "core/save.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "core/schreibdatei.h"
#include "core/utilsql.h"

namespace {

// The steps that bring a database of an earlier version up to date, oldest
// first: the column a version added to db/schema.sql and the statement that
// adds it to a file without it. A version that changes the schema adds its
// step here.
struct Schritt {
    const char* tabelle;
    const char* spalte;
    const char* sql;
};
const Schritt schritte[] = {
    // Each row of a payment run keeps the fee year it collects.
    {"zahllauf", "jahr", "ALTER TABLE zahllauf ADD COLUMN jahr INTEGER DEFAULT 0"},
};

// The tables every database of the program has.
const QStringList programmTabellen = {"parameter", "journdat", "kgkto", "mitglied"};

SaveBefund befund(SaveBefund::Art art, const QString& datei, const QString& grund = QString())
{
    SaveBefund b;
    b.art = art;
    b.datei = datei;
    b.grund = grund;
    return b;
}

// A connection of its own on a database file, for one check or copy: it
// waits for another program's lock as the driver does, and has the
// settings of every connection of the program. Never creates the file.
class Verbindung
{
public:
    Verbindung(const QString& datei, int flags)
        : datei(datei)
    {
        rc = sqlite3_open_v2(QFile::encodeName(datei).constData(), &h, flags, nullptr);
        if (rc != SQLITE_OK)
            return;
        sqlite3_busy_timeout(h, 5000);
        if (!SqlVerbindungEinrichten(h))
            rc = sqlite3_errcode(h);
    }
    ~Verbindung() { sqlite3_close_v2(h); }
    Verbindung(const Verbindung&) = delete;
    Verbindung& operator=(const Verbindung&) = delete;

    bool offen() const { return rc == SQLITE_OK; }

    // The first column of every row of `sql`, as text. False when the
    // statement fails.
    bool spalte(const QByteArray& sql, QStringList* werte)
    {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(h, sql.constData(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return false;
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            *werte << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return false;
        rc = SQLITE_OK;
        return true;
    }

    bool ausfuehren(const char* sql)
    {
        rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK;
    }

    // Ends a transaction that a failure left open.
    void zuruecknehmen()
    {
        if (h && !sqlite3_get_autocommit(h))
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // What the last failure means for the file; `schreiben` whether it
    // struck a step that writes.
    SaveBefund fehler(bool schreiben) const
    {
        switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return befund(SaveBefund::Belegt, datei);
        case SQLITE_READONLY:
            return befund(SaveBefund::Schreibgeschuetzt, datei);
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_FULL:
        case SQLITE_PERM:
        case SQLITE_NOMEM: {
            const int nummer = h ? sqlite3_system_errno(h) : 0;
            const QString grund = nummer ? qt_error_string(nummer) : QString::fromUtf8(sqlite3_errstr(rc));
            return befund(schreiben ? SaveBefund::Unbeschreibbar : SaveBefund::Unlesbar, datei, grund);
        }
        case SQLITE_CORRUPT:
            return befund(SaveBefund::Beschaedigt, datei);
        default:
            return befund(SaveBefund::KeineDatenbank, datei);
        }
    }

    sqlite3* h = nullptr;
    int rc = SQLITE_OK;
    QString datei;
};

// A file that can be opened as a database at all: it exists and is no
// directory.
SaveBefund vorhanden(const QString& datei)
{
    const QFileInfo info(datei);
    if (!info.exists())
        return befund(SaveBefund::Fehlt, datei);
    if (!info.isFile())
        return befund(SaveBefund::Unlesbar, datei, qt_error_string(info.isDir() ? EISDIR : EINVAL));
    return befund(SaveBefund::Gut, datei);
}

// The program's tables and nothing that runs by itself. Reading the list
// is also what makes SQLite roll back a half-written transaction on a
// connection that may write.
SaveBefund schemaPruefen(Verbindung& v)
{
    QStringList eintraege;
    if (!v.spalte("SELECT type || ' ' || name FROM sqlite_master WHERE type IN ('table','trigger','view')",
                  &eintraege))
        return v.fehler(false);
    int tabellen = 0;
    bool ausfuehrbar = false;
    for (const QString& e : eintraege) {
        if (e.startsWith("trigger ") || e.startsWith("view "))
            ausfuehrbar = true;
        else if (programmTabellen.contains(e.mid(6)))
            ++tabellen;
    }
    if (tabellen != programmTabellen.size())
        return befund(SaveBefund::KeineDatenbank, v.datei);
    return befund(ausfuehrbar ? SaveBefund::Fremd : SaveBefund::Gut, v.datei);
}

// The steps the file lacks into *fehlend; false when its columns cannot be
// read.
bool fehlendeSchritte(Verbindung& v, QList<const Schritt*>* fehlend)
{
    for (const Schritt& s : schritte) {
        QStringList spalten;
        if (!v.spalte(QByteArray("SELECT name FROM pragma_table_info('") + s.tabelle + "')", &spalten))
            return false;
        if (!spalten.contains(QString::fromLatin1(s.spalte)))
            fehlend->append(&s);
    }
    return true;
}

// Adds the missing steps in one transaction: all of them or none.
SaveBefund aktualisieren(Verbindung& v, const QList<const Schritt*>& fehlend)
{
    bool ok = v.ausfuehren("BEGIN IMMEDIATE TRANSACTION");
    for (int i = 0; ok && i < fehlend.size(); ++i)
        ok = v.ausfuehren(fehlend.at(i)->sql);
    ok = ok && v.ausfuehren("COMMIT TRANSACTION");
    SaveBefund b = ok ? befund(SaveBefund::Gut, v.datei) : v.fehler(true);
    if (!ok)
        v.zuruecknehmen();
    b.veraltet = true;
    return b;
}

// Reads the whole file: a failed read (a device that fails) is told as the
// system's reason; Gut when every byte could be read.
SaveBefund lesbar(const QString& datei)
{
    QFile f(datei);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly))
        return befund(SaveBefund::Unlesbar, datei, qt_error_string(errno));
    while (!f.atEnd()) {
        errno = 0;
        if (f.read(1 << 20).isEmpty() && f.error() != QFileDevice::NoError)
            return befund(SaveBefund::Unlesbar, datei, qt_error_string(errno));
    }
    return befund(SaveBefund::Gut, datei);
}

// SQLite's quick check of every page: a single row "ok" when the file is a
// sound database. SQLite counts a page it cannot read among the damaged
// ones; a file that cannot be read is told as such.
SaveBefund heileSeiten(Verbindung& v)
{
    QStringList ergebnis;
    if (!v.spalte("PRAGMA quick_check", &ergebnis))
        return v.fehler(false);
    if (ergebnis == QStringList{"ok"})
        return befund(SaveBefund::Gut, v.datei);
    const SaveBefund gelesen = lesbar(v.datei);
    return gelesen ? befund(SaveBefund::Beschaedigt, v.datei) : gelesen;
}

// Takes the file out of WAL mode (set by some other tool), merging the -wal
// file into it first: only then does the file hold every committed change
// and does a lock keep the others out. Leaving WAL mode waits, as a lock
// does, until no other program has the file open, and fails after the
// wait. A file in rollback-journal mode stays as it is.
bool rollbackJournal(Verbindung& v)
{
    QStringList modus;
    if (!v.spalte("PRAGMA journal_mode=DELETE", &modus))
        return false;
    if (modus == QStringList{"delete"})
        return true;
    v.rc = SQLITE_BUSY;
    return false;
}

// A database of the program, up to date: checked, out of WAL mode where
// `walVerlassen` asks for it, and brought up to date where it is of an
// earlier version.
SaveBefund vorbereiten(const QString& datei, bool walVerlassen)
{
    const SaveBefund da = vorhanden(datei);
    if (!da)
        return da;
    Verbindung v(datei, SQLITE_OPEN_READWRITE);
    if (!v.offen())
        return v.fehler(false);
    const SaveBefund schema = schemaPruefen(v);
    if (!schema)
        return schema;
    if (walVerlassen && !rollbackJournal(v))
        return v.fehler(true);
    QList<const Schritt*> fehlend;
    if (!fehlendeSchritte(v, &fehlend))
        return v.fehler(false);
    return fehlend.isEmpty() ? schema : aktualisieren(v, fehlend);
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
        : v(datei, SQLITE_OPEN_READWRITE)
    {
        gehalten = v.offen() && rollbackJournal(v)
                   && v.ausfuehren(exklusiv ? "BEGIN EXCLUSIVE TRANSACTION"
                                            : "BEGIN TRANSACTION; SELECT count(*) FROM sqlite_master");
        if (!gehalten)
            warum = v.fehler(false);
    }

    // Whether the file is a database of the program whose every page
    // passes the quick check, read under the lock: exactly what a copy
    // made under it takes.
    SaveBefund heil()
    {
        const SaveBefund schema = schemaPruefen(v);
        if (schema.art != SaveBefund::Gut && schema.art != SaveBefund::Fremd)
            return schema;
        return heileSeiten(v);
    }

    bool gehalten = false;
    // Why the lock is not held.
    SaveBefund warum;

private:
    Verbindung v;
};

// Puts `neu` in the place of `ziel` and forces the new name onto the disk.
bool umbenennen(const QString& neu, const QString& ziel)
{
    if (std::rename(QFile::encodeName(neu).constData(), QFile::encodeName(ziel).constData()) != 0)
        return false;
    const int fd = ::open(QFile::encodeName(QFileInfo(ziel).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void melden(SaveBefund* ziel, const SaveBefund& b)
{
    if (ziel)
        *ziel = b;
}

// A copy that failed under the lock: the lock not to be had (another
// program's, or the file's input/output error), or the file's check.
SaveKopie sperreGescheitert(const SaveBefund& warum, SaveBefund* b)
{
    if (warum.art == SaveBefund::Belegt)
        return SaveKopie::Belegt;
    melden(b, warum);
    return SaveKopie::Fehler;
}

}  // namespace

QString SaveBefund::dateiFehler() const
{
    if (art != Unlesbar && art != Unbeschreibbar)
        return QString();
    return QString("Die Datei kann nicht %1 werden: %2 (%3)")
        .arg(art == Unlesbar ? "gelesen" : "geschrieben", datei, grund);
}

SaveBefund SaveIstDatenbank(const QString& datei)
{
    return vorbereiten(datei, false);
}

SaveBefund SaveIstHeil(const QString& datei)
{
    const SaveBefund da = vorhanden(datei);
    if (!da)
        return da;
    Verbindung v(datei, SQLITE_OPEN_READONLY);
    if (!v.offen())
        return v.fehler(false);
    const SaveBefund schema = schemaPruefen(v);
    if (!schema)
        return schema;
    return heileSeiten(v);
}

bool SaveKopieren(const QString& quelle, const QString& ziel, SaveBefund* b)
{
    QFile ein(quelle);
    auto lesefehler = [&]() {
        melden(b, befund(SaveBefund::Unlesbar, quelle, qt_error_string(errno)));
        return false;
    };
    errno = 0;
    if (!ein.open(QIODevice::ReadOnly))
        return lesefehler();
    SchreibDatei aus(ziel);
    auto schreibfehler = [&]() {
        melden(b, befund(SaveBefund::Unbeschreibbar, ziel, aus.fehler()));
        return false;
    };
    if (!aus.oeffnen())
        return schreibfehler();
    qint64 kopiert = 0;
    while (true) {
        errno = 0;
        const QByteArray block = ein.read(1 << 20);
        if (ein.error() != QFileDevice::NoError)
            return lesefehler();
        if (block.isEmpty())
            break;
        if (!aus.schreiben(block))
            return schreibfehler();
        kopiert += block.size();
    }
    if (kopiert != ein.size())
        return lesefehler();
    return aus.abschliessen() || schreibfehler();
}

SaveKopie SaveSichern(const QString& datei, const QString& ziel, SaveBefund* b)
{
    // Nobody writes while the copy is made; an existing backup of that name
    // stays until the new one is complete.
    DateiSperre sperre(datei, false);
    if (!sperre.gehalten)
        return sperreGescheitert(sperre.warum, b);
    const SaveBefund heil = sperre.heil();
    if (heil.art == SaveBefund::Unlesbar) {
        melden(b, heil);
        return SaveKopie::Fehler;
    }
    if (!heil)
        return SaveKopie::Beschaedigt;
    return SaveKopieren(datei, ziel, b) ? SaveKopie::Fertig : SaveKopie::Fehler;
}

SaveKopie SaveEinspielen(const QString& quelle, const QString& datei, SaveBefund* b)
{
    // Nobody may use the file while it is replaced: another program's work
    // in progress would otherwise be rolled back into the restored file. The
    // database file keeps its contents until the complete copy, ready for
    // the program, takes its name.
    DateiSperre sperre(datei, true);
    if (!sperre.gehalten)
        return sperreGescheitert(sperre.warum, b);
    const QString neu = datei + ".wiederherstellung";
    SaveBefund bereit;
    if (SaveKopieren(quelle, neu, &bereit))
        bereit = vorbereiten(neu, true);
    if (bereit && umbenennen(neu, datei))
        return SaveKopie::Fertig;
    if (bereit)
        bereit = befund(SaveBefund::Unbeschreibbar, datei, qt_error_string(errno));
    // The copy is no concern of the treasurer's: what could not be written
    // is the database file.
    if (bereit.datei == neu)
        bereit.datei = datei;
    melden(b, bereit);
    QFile::remove(neu);
    QFile::remove(neu + "-journal");
    return SaveKopie::Fehler;
}

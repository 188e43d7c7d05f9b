#include "core/save.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fehlergrund.h"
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
        dateiOffen = true;
        // The codes that tell a crash's unfinished change from a file that
        // may not be written.
        sqlite3_extended_result_codes(h, 1);
        sqlite3_busy_timeout(h, 5000);
        if (!SqlVerbindungEinrichten(h))
            rc = sqlite3_errcode(h);
    }
    ~Verbindung() { sqlite3_close_v2(h); }
    Verbindung(const Verbindung&) = delete;
    Verbindung& operator=(const Verbindung&) = delete;

    bool offen() const { return rc == SQLITE_OK; }

    // The first `spalten` columns of every row of `sql`, as texts (NULL as
    // an empty one). False when the statement fails.
    bool zeilen(const QByteArray& sql, int spalten, QList<QStringList>* werte)
    {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(h, sql.constData(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return false;
        }
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList zeile;
            for (int i = 0; i < spalten; ++i)
                zeile << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            werte->append(zeile);
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            return false;
        rc = SQLITE_OK;
        return true;
    }

    // The first column of every row of `sql`, as text. False when the
    // statement fails.
    bool spalte(const QByteArray& sql, QStringList* werte)
    {
        QList<QStringList> z;
        if (!zeilen(sql, 1, &z))
            return false;
        for (const QStringList& zeile : z)
            *werte << zeile.first();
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
        if (rc == SQLITE_READONLY_ROLLBACK || (!schreiben && journalBleibt()))
            return befund(SaveBefund::Unvollendet, datei);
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
        case SQLITE_NOMEM:
            return befund(schreiben ? SaveBefund::Unbeschreibbar : SaveBefund::Unlesbar, datei,
                          FehlerGrundSqlite(rc, h ? sqlite3_system_errno(h) : 0));
        case SQLITE_CORRUPT:
            return befund(SaveBefund::Beschaedigt, datei);
        case SQLITE_NOTADB:
            // A file that begins as a database of SQLite, its header damaged.
            if (alsDatenbankBegonnen())
                return befund(SaveBefund::Beschaedigt, datei,
                              QStringLiteral("SQLite kann den Kopf der Datei nicht lesen"));
            return befund(SaveBefund::KeineDatenbank, datei);
        default:
            return befund(SaveBefund::KeineDatenbank, datei);
        }
    }

    sqlite3* h = nullptr;
    int rc = SQLITE_OK;
    QString datei;

private:
    // Whether the file begins with the words every database file of SQLite
    // begins with.
    bool alsDatenbankBegonnen() const
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
    }

    // Whether a read of the open file failed at a crash's unfinished change
    // that SQLite undoes by its -journal: the journal may not be written
    // (it cannot be opened for writing) or removed once the change is undone
    // (its folder may not be written), so it stays to be undone again.
    bool journalBleibt() const
    {
        return dateiOffen && (rc == SQLITE_IOERR_DELETE || (rc & 0xff) == SQLITE_CANTOPEN)
               && QFileInfo::exists(SaveNebenDatei(datei, "-journal"));
    }

    bool dateiOffen = false;
};

// A file that can be opened as a database at all: it exists and is no
// directory. A name the system cannot follow to a file (a folder on its way
// that may not be entered, links in a loop) is a file that cannot be read:
// it may well be there.
SaveBefund vorhanden(const QString& datei)
{
    struct stat st;
    if (::stat(QFile::encodeName(datei).constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? befund(SaveBefund::Fehlt, datei)
                                                   : befund(SaveBefund::Unlesbar, datei, FehlerGrund(errno));
    if (!S_ISREG(st.st_mode))
        return befund(SaveBefund::Unlesbar, datei, FehlerGrund(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    return befund(SaveBefund::Gut, datei);
}

// The words of a statement stored in sqlite_master as SQLite reads them,
// up to `hoechstens` of them (-1: all): keywords and names in lower case,
// each mark of punctuation a word of its own; comments left out, and a
// literal or a quoted name one word of its opening quote alone, so that no
// keyword matches what it holds.
QStringList woerter(const QString& sql, int hoechstens = -1)
{
    QStringList w;
    for (int i = 0; i < sql.size() && w.size() != hoechstens;) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == "--") {
            const int ende = sql.indexOf('\n', i);
            i = ende < 0 ? sql.size() : ende + 1;
        } else if (sql.mid(i, 2) == "/*") {
            const int ende = sql.indexOf("*/", i + 2);
            i = ende < 0 ? sql.size() : ende + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            // Inside, a doubled quote stands for itself.
            const QChar zu = c == '[' ? QChar(']') : c;
            int ende = i + 1;
            while (ende < sql.size() && (sql.at(ende) != zu || (zu != ']' && sql.mid(ende, 2) == QString(2, zu))))
                ende += sql.at(ende) == zu ? 2 : 1;
            w << QString(c);
            i = ende + 1;
        } else if (c.isLetterOrNumber() || c == '_') {
            int ende = i;
            while (ende < sql.size() && (sql.at(ende).isLetterOrNumber() || sql.at(ende) == '_' || sql.at(ende) == '$'))
                ++ende;
            w << sql.mid(i, ende - i).toLower();
            i = ende;
        } else {
            w << QString(c);
            ++i;
        }
    }
    return w;
}

// The kind of schema object a statement stored in sqlite_master makes, as
// SQLite reads it (from the statement, whatever the row's type says): the
// word after CREATE, in lower case ("table", "index", "trigger", "view",
// "virtual", "temp" ...), "index" for a UNIQUE one, and "index" for none
// (SQLite's own index of a key).
QString objektArt(const QString& sql)
{
    const QStringList w = woerter(sql, 3);
    if (w.isEmpty())
        return sql.trimmed().isEmpty() ? QStringLiteral("index") : QString();
    if (w.first() != "create" || w.size() < 2)
        return QString();
    if (w.at(1) == "unique")
        return w.size() > 2 && w.at(2) == "index" ? QStringLiteral("index") : QString();
    return w.at(1);
}

// Whether a table's statement gives a key or a column a conflict clause
// (ON CONFLICT REPLACE, IGNORE ...): an INSERT would then replace another
// row, or add none, and still succeed. In a statement that makes a table,
// ON stands nowhere else but before DELETE or UPDATE of a foreign key.
bool konfliktKlausel(const QString& sql)
{
    const QStringList w = woerter(sql);
    for (int i = 0; i + 1 < w.size(); ++i)
        if (w.at(i) == "on" && w.at(i + 1) == "conflict")
            return true;
    return false;
}

// Whether every object of the file's schema is a table or an index as the
// program's schema makes them (SQLite's own tables and indexes among
// them): nothing that runs by itself inside the program's statements, and
// nothing that stands in for a table (a view, a virtual table). Reading the
// schema is also what makes SQLite roll back a half-written transaction on a
// connection that may write.
SaveBefund nurTabellen(Verbindung& v, const QList<QStringList>& objekte)
{
    for (const QStringList& o : objekte) {
        const QString art = objektArt(o.at(1));
        if ((art != "table" && art != "index") || o.at(0) != art)
            return befund(SaveBefund::Fremd, v.datei);
    }
    return befund(SaveBefund::Gut, v.datei);
}

// Whether every table and index has a root page of its own within the file
// (the page count of its header): a schema row changed by hand may give
// one none (0), a page beyond the file's end, or the page of another, so
// that the program would read and write another table's rows.
SaveBefund eigeneSeiten(Verbindung& v, const QList<QStringList>& objekte)
{
    QStringList seiten;
    if (!v.spalte("PRAGMA page_count", &seiten))
        return v.fehler(false);
    const qint64 letzte = seiten.value(0).toLongLong();
    // The first page holds the schema itself.
    QSet<qint64> vergeben{1};
    for (const QStringList& o : objekte) {
        const qint64 seite = o.at(2).toLongLong();
        if (seite < 1 || seite > letzte || vergeben.contains(seite))
            return befund(SaveBefund::Beschaedigt, v.datei,
                          QStringLiteral("ihr Verzeichnis der Tabellen nennt eine Seite, die es nicht gibt oder die "
                                         "schon einer anderen Tabelle gehört"));
        vergeben.insert(seite);
    }
    return befund(SaveBefund::Gut, v.datei);
}

// The objects of the file's schema: tables and indexes alone, each on a
// root page of its own.
SaveBefund objektePruefen(Verbindung& v)
{
    QList<QStringList> objekte;
    if (!v.zeilen("SELECT type, sql, rootpage FROM sqlite_master", 3, &objekte))
        return v.fehler(false);
    const SaveBefund arten = nurTabellen(v, objekte);
    return arten ? eigeneSeiten(v, objekte) : arten;
}

// A table as the check compares it with the program's, names in lower case
// (SQLite knows names without regard to case).
struct Tabelle {
    QStringList spalten;     // in their order
    QStringList berechnet;   // the columns the table computes itself (generated)
    QStringList schluessel;  // the primary key's columns, in the key's order
    bool rowid = true;       // rows reached by their rowid: no WITHOUT ROWID, no column of that name
    bool konflikt = false;   // a conflict clause on its key or a column
};
using Tabellen = QMap<QString, Tabelle>;

// The tables of the database on `v` into *tabellen; false when they cannot
// be read. Reads the schema alone.
bool tabellenLesen(Verbindung& v, Tabellen* tabellen)
{
    QList<QStringList> zeilen;
    if (!v.zeilen("SELECT lower(m.name), lower(p.name), p.hidden, p.pk "
                  "FROM sqlite_master m, pragma_table_xinfo(m.name) p WHERE m.type='table' ORDER BY m.name, p.cid",
                  4, &zeilen))
        return false;
    QMap<QString, QMap<int, QString>> schluessel;
    for (const QStringList& z : zeilen) {
        Tabelle& t = (*tabellen)[z.at(0)];
        t.spalten << z.at(1);
        if (z.at(2) != "0")
            t.berechnet << z.at(1);
        if (z.at(3) != "0")
            schluessel[z.at(0)].insert(z.at(3).toInt(), z.at(1));
    }
    for (auto s = schluessel.cbegin(); s != schluessel.cend(); ++s)
        (*tabellen)[s.key()].schluessel = s.value().values();
    QList<QStringList> arten;
    if (!v.zeilen("SELECT lower(m.name), l.wr, m.sql FROM sqlite_master m JOIN pragma_table_list l "
                  "ON l.schema='main' AND l.name=m.name WHERE m.type='table'",
                  3, &arten))
        return false;
    for (const QStringList& a : arten) {
        Tabelle& t = (*tabellen)[a.at(0)];
        t.rowid = a.at(1) == "0" && !t.spalten.contains("rowid");
        t.konflikt = konfliktKlausel(a.at(2));
    }
    return true;
}

// The tables of db/schema.sql, which the program carries: read once from a
// database made of it in memory, as a file's tables are read.
const Tabellen& programmTabellen()
{
    static const Tabellen tabellen = [] {
        Tabellen t;
        QFile f(":/db/schema.sql");
        Verbindung v(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
        if (!f.open(QIODevice::ReadOnly) || !v.offen() || !v.ausfuehren(f.readAll().constData())
            || !tabellenLesen(v, &t))
            qFatal("the program's schema cannot be read");
        // Without the list every file would pass for one of the program's.
        if (t.isEmpty())
            qFatal("the program's tables cannot be read from its schema");
        return t;
    }();
    return tabellen;
}

// Whether a column of the program's is one the file's table computes
// itself (a generated column) rather than storing what the program writes.
bool berechnet(const Tabelle& programm, const Tabelle& vorhanden)
{
    return std::any_of(vorhanden.berechnet.cbegin(), vorhanden.berechnet.cend(),
                       [&](const QString& spalte) { return programm.spalten.contains(spalte); });
}

// Whether the file's table `name` has the program's key, no conflict
// clause the program's schema has not, and a rowid where the program's
// table has one. A column's declared type may differ (SQLite keeps every
// value the program writes in any of them).
SaveBefund wieVemo(const QString& datei, const QString& name, const Tabelle& programm, const Tabelle& vorhanden)
{
    if (vorhanden.schluessel != programm.schluessel)
        return befund(SaveBefund::Fremd, datei,
                      QString("die Tabelle %1 hat nicht den Schlüssel (%2), den Vemo anlegt")
                          .arg(name, programm.schluessel.join(", ")));
    if (vorhanden.konflikt && !programm.konflikt)
        return befund(SaveBefund::Fremd, datei,
                      QString("die Tabelle %1 hat eine Regel für Konflikte (ON CONFLICT), die Vemo nicht anlegt")
                          .arg(name));
    if (programm.rowid && !vorhanden.rowid)
        return befund(SaveBefund::Fremd, datei,
                      QString("die Tabelle %1 hat keine Zeilennummer (rowid), wie Vemo sie anlegt").arg(name));
    return befund(SaveBefund::Gut, datei);
}

// Whether one of the steps adds the column to a file of an earlier version.
bool durchSchritt(const QString& tabelle, const QString& spalte)
{
    return std::any_of(std::begin(schritte), std::end(schritte), [&](const Schritt& s) {
        return tabelle == QLatin1String(s.tabelle) && spalte == QLatin1String(s.spalte);
    });
}

// Whether the file holds every table and column of the program's schema,
// none of them computed, each table with the program's key (wieVemo); a
// column that a step adds may be missing, and those steps go into *fehlend
// (may be null), oldest first. Tables and columns beyond the program's are
// no obstacle.
SaveBefund vollstaendig(Verbindung& v, QList<const Schritt*>* fehlend)
{
    Tabellen vorhanden;
    if (!tabellenLesen(v, &vorhanden))
        return v.fehler(false);
    const Tabellen& programm = programmTabellen();
    for (auto t = programm.cbegin(); t != programm.cend(); ++t)
        if (berechnet(t.value(), vorhanden.value(t.key())))
            return befund(SaveBefund::Fremd, v.datei);
    for (auto t = programm.cbegin(); t != programm.cend(); ++t) {
        if (!vorhanden.contains(t.key()))
            return befund(SaveBefund::KeineDatenbank, v.datei);
        for (const QString& spalte : t.value().spalten)
            if (!vorhanden.value(t.key()).spalten.contains(spalte) && !durchSchritt(t.key(), spalte))
                return befund(SaveBefund::KeineDatenbank, v.datei);
    }
    for (auto t = programm.cbegin(); t != programm.cend(); ++t) {
        const SaveBefund tabelle = wieVemo(v.datei, t.key(), t.value(), vorhanden.value(t.key()));
        if (!tabelle)
            return tabelle;
    }
    for (const Schritt& s : schritte)
        if (fehlend && !vorhanden.value(QLatin1String(s.tabelle)).spalten.contains(QLatin1String(s.spalte)))
            fehlend->append(&s);
    return befund(SaveBefund::Gut, v.datei);
}

// A database of the program, possibly of an earlier version: nothing in
// its schema the program does not make, and every table and column of the
// program's, but for those the steps in *fehlend (may be null) add.
SaveBefund schemaPruefen(Verbindung& v, QList<const Schritt*>* fehlend = nullptr)
{
    const SaveBefund objekte = objektePruefen(v);
    return objekte ? vollstaendig(v, fehlend) : objekte;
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
        return befund(SaveBefund::Unlesbar, datei, FehlerGrundDatei(f, errno));
    while (!f.atEnd()) {
        errno = 0;
        if (f.read(1 << 20).isEmpty() && f.error() != QFileDevice::NoError)
            return befund(SaveBefund::Unlesbar, datei, FehlerGrundDatei(f, errno));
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
    QList<const Schritt*> fehlend;
    const SaveBefund schema = schemaPruefen(v, &fehlend);
    if (!schema)
        return schema;
    if (walVerlassen && !rollbackJournal(v))
        return v.fehler(true);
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

    // The file's schema and then every page of it, read under the lock:
    // exactly what a copy made under it takes.
    SaveBefund schema() { return schemaPruefen(v); }
    SaveBefund seiten() { return heileSeiten(v); }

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

QString SaveBefund::beschaedigt() const
{
    if (art != Beschaedigt)
        return QString();
    return "Die Datenbank " + datei + " ist beschädigt: "
           + (grund.isEmpty() ? QStringLiteral("SQLite kann ihren Aufbau nicht lesen") : grund);
}

QString SaveBefund::fremdInhalt() const
{
    if (art != Fremd)
        return QString();
    if (!grund.isEmpty())
        return grund;
    return QStringLiteral("sie enthält Trigger, Sichten, virtuelle Tabellen oder berechnete Spalten, die Vemo nicht "
                          "anlegt");
}

SaveBefund SaveIstDatenbank(const QString& datei)
{
    return vorbereiten(datei, false);
}

SaveBefund SaveIstBeschreibbar(const QString& datei)
{
    // For the user the program runs as: root writes a file whatever its
    // mode, but not on a file system mounted read-only.
    if (::faccessat(AT_FDCWD, QFile::encodeName(datei).constData(), W_OK, AT_EACCESS) != 0)
        return befund(SaveBefund::Schreibgeschuetzt, datei, FehlerGrund(errno));
    // SQLite keeps its journal beside the file a link points to.
    const QString ordner = QFileInfo(SchreibZiel(datei)).absolutePath();
    if (::faccessat(AT_FDCWD, QFile::encodeName(ordner).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return befund(SaveBefund::Schreibgeschuetzt, datei,
                      "in ihrem Ordner " + ordner + " darf keine Datei angelegt werden: " + FehlerGrund(errno));
    return befund(SaveBefund::Gut, datei);
}

SaveBefund SaveIstHeil(const QString& datei)
{
    const SaveBefund da = vorhanden(datei);
    if (!da)
        return da;
    Verbindung v(datei, SQLITE_OPEN_READONLY);
    if (!v.offen())
        return v.fehler(false);
    // An earlier version's backup is brought up to date once it is copied.
    const SaveBefund schema = schemaPruefen(v);
    if (!schema)
        return schema;
    return heileSeiten(v);
}

QString SaveNebenDatei(const QString& datei, const QString& endung)
{
    return SchreibZiel(datei) + endung;
}

bool SaveKopieren(const QString& quelle, const QString& ziel, SaveBefund* b)
{
    QFile ein(quelle);
    auto lesefehler = [&]() {
        melden(b, befund(SaveBefund::Unlesbar, quelle, FehlerGrundDatei(ein, errno)));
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
    // A file that can no longer be read, or that another program has left
    // without a table of the program's, is told as such; damaged is what
    // fails the check of its schema's root pages or of its pages.
    const SaveBefund schema = sperre.schema();
    if (schema.art == SaveBefund::Unlesbar || schema.art == SaveBefund::KeineDatenbank) {
        melden(b, schema);
        return SaveKopie::Fehler;
    }
    const SaveBefund heil = schema.art == SaveBefund::Beschaedigt ? schema : sperre.seiten();
    if (heil.art == SaveBefund::Unlesbar) {
        melden(b, heil);
        return SaveKopie::Fehler;
    }
    if (!heil) {
        melden(b, heil);
        return SaveKopie::Beschaedigt;
    }
    if (!SaveKopieren(datei, ziel, b))
        return SaveKopie::Fehler;
    // What another program added meanwhile is in the copy, and refused when
    // it is restored.
    if (schema.art == SaveBefund::Fremd) {
        melden(b, schema);
        return SaveKopie::Fremd;
    }
    return SaveKopie::Fertig;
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
    // Through a link, the file it points to takes the backup's place (on a
    // share, where every other computer reads it), and the link stays.
    const QString ort = SchreibZiel(datei);
    const QString neu = ort + ".wiederherstellung";
    SaveBefund bereit;
    if (SaveKopieren(quelle, neu, &bereit))
        bereit = vorbereiten(neu, true);
    if (bereit && umbenennen(neu, ort))
        return SaveKopie::Fertig;
    if (bereit)
        bereit = befund(SaveBefund::Unbeschreibbar, datei, FehlerGrund(errno));
    // The copy is no concern of the treasurer's: what could not be written
    // is the database file, and what is no database of the program is the
    // backup.
    if (bereit.datei == neu)
        bereit.datei = bereit.art == SaveBefund::KeineDatenbank || bereit.art == SaveBefund::Fremd ? quelle : datei;
    melden(b, bereit);
    QFile::remove(neu);
    QFile::remove(neu + "-journal");
    return SaveKopie::Fehler;
}

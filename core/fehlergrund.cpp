/*
 * Turns error numbers of the system and of SQLite into German sentences by way of two switch
 * tables, which answer null for a code they do not hold. A system reason is preferred where one
 * applies, then SQLite's table is asked, and last comes a text that carries the original words in
 * brackets. The overload for a connection gathers code, errno and message and hands them to the
 * one for plain values, while the file variant maps Qt's own refusals to errno values where it
 * can. No state is kept between calls.
 */
#include "core/fehlergrund.h"

#include <QFileDevice>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace {

// The system's reasons a treasurer may meet with the program's files, in
// the words of the German C library.
const char* systemText(int nummer)
{
    // Null makes FehlerGrund() fall back on the C library's words. Names that share one value on
    // the platform, as EAGAIN and EWOULDBLOCK do on Linux, cannot both stand as cases here.
    switch (nummer) {
    case EPERM:
        return "Die Operation ist nicht erlaubt";
    case ENOENT:
        return "Datei oder Verzeichnis nicht gefunden";
    case EIO:
        return "Eingabe-/Ausgabefehler";
    case ENXIO:
    case ENODEV:
        return "Kein passendes Gerät gefunden";
    case EAGAIN:
        return "Die Ressource ist zur Zeit nicht verfügbar";
    case ENOMEM:
        return "Nicht genügend Hauptspeicher verfügbar";
    case EACCES:
        return "Keine Berechtigung";
    case EBUSY:
        return "Das Gerät oder die Ressource ist belegt";
    case EEXIST:
        return "Die Datei existiert bereits";
    case EXDEV:
        return "Ungültiger Link über Gerätegrenzen hinweg";
    case ENOTDIR:
        return "Ist kein Verzeichnis";
    case EISDIR:
        return "Ist ein Verzeichnis";
    case EINVAL:
        return "Das Argument ist ungültig";
    case ENFILE:
    case EMFILE:
        return "Zu viele offene Dateien";
    case EFBIG:
        return "Die Datei ist zu groß";
    case ENOSPC:
        return "Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
    case EROFS:
        return "Das Dateisystem ist nur lesbar";
    case ENAMETOOLONG:
        return "Der Dateiname ist zu lang";
    case ENOTEMPTY:
        return "Das Verzeichnis ist nicht leer";
    case ELOOP:
        return "Zu viele Ebenen aus symbolischen Links";
    case EDQUOT:
        return "Der zugewiesene Plattenplatz (Quota) ist überschritten";
    case ESTALE:
        return "Die Datei ist auf dem Netzlaufwerk nicht mehr erreichbar";
    case EOPNOTSUPP:
        return "Die Operation wird nicht unterstützt";
    default:
        return nullptr;
    }
}

// SQLite's reasons by result code, the extended ones that say more first.
const char* sqliteText(int code)
{
    switch (code) {
    case SQLITE_READONLY_ROLLBACK:
        return "Eine unvollendete Änderung muss zurückgenommen werden, doch die Datei darf nicht geschrieben "
               "werden";
    case SQLITE_READONLY_DBMOVED:
        return "Die Datenbankdatei wurde verschoben, gelöscht oder ersetzt";
    default:
        break;
    }
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff gives 5, SQLITE_BUSY. An extended code without a text of its own thus still gets that
    // of its kind.
    switch (code & 0xff) {
    case SQLITE_PERM:
        return "Keine Berechtigung";
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return "Die Anweisung wurde abgebrochen";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "Die Datenbank ist von einem anderen Programm gesperrt";
    case SQLITE_NOMEM:
        return "Nicht genügend Hauptspeicher verfügbar";
    case SQLITE_READONLY:
        return "Die Datenbank darf nicht geschrieben werden";
    case SQLITE_IOERR:
        return "Eingabe-/Ausgabefehler";
    case SQLITE_CORRUPT:
        return "Die Datenbank ist beschädigt";
    case SQLITE_FULL:
        return "Die Datenbank oder der Datenträger ist voll";
    case SQLITE_CANTOPEN:
        return "Die Datei kann nicht geöffnet werden";
    case SQLITE_PROTOCOL:
        return "Die Sperre der Datenbank ist gestört";
    case SQLITE_SCHEMA:
        return "Der Aufbau der Datenbank hat sich geändert";
    case SQLITE_TOOBIG:
        return "Ein Wert ist zu groß";
    case SQLITE_MISMATCH:
        return "Ein Wert hat den falschen Typ";
    case SQLITE_NOLFS:
        return "Die Datei ist zu groß für das System";
    case SQLITE_AUTH:
        return "Nicht erlaubt";
    case SQLITE_NOTADB:
        return "Die Datei ist keine Datenbank";
    default:
        return nullptr;
    }
}

// An unknown reason: its number, and the words it came with.
QString unbekannt(const QString& art, int nummer, const QString& worte)
{
    // The foreign words go in last, since a later arg() would replace a %1 they happen to contain.
    return QString("%1 %2 (%3)").arg(art).arg(nummer).arg(worte);
}

}  // namespace

QString FehlerGrund(int nummer)
{
    if (const char* text = systemText(nummer))
        return QString::fromUtf8(text);
    // strerror() answers in the encoding of the locale, unlike the table's UTF-8 literals.
    return unbekannt("Systemfehler", nummer, QString::fromLocal8Bit(std::strerror(nummer)));
}

QString FehlerGrundSqlite(int code, int nummer, const QString& meldung)
{
    // The system's own reason says more than SQLite's word for its kind
    // (SQLite takes one only for these two).
    const int art = code & 0xff;
    // For other codes `nummer` is ignored, as a connection may still hold it from an earlier
    // failure. SQLITE_IOERR_WRITE with ENOSPC names the full device; with 0 it is just an
    // input/output error.
    if (nummer != 0 && (art == SQLITE_IOERR || art == SQLITE_CANTOPEN))
        return FehlerGrund(nummer);
    if (const char* text = sqliteText(code))
        return QString::fromUtf8(text);
    // Where the code alone says too little, SQLite's message follows.
    const QString worte = meldung.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : meldung;
    // This code and SQLITE_CONSTRAINT have no entry in sqliteText(). With one they would return
    // above, and the message naming the table or rule concerned would be lost.
    if (art == SQLITE_ERROR)
        return "Die Anweisung kann nicht ausgeführt werden (" + worte + ")";
    if (art == SQLITE_CONSTRAINT)
        return "Eine Regel der Datenbank ist verletzt (" + worte + ")";
    return unbekannt("SQLite-Fehler", code, worte);
}

QString FehlerGrundSqlite(sqlite3* h)
{
    if (!h)
        return QStringLiteral("Keine Datenbank geöffnet");
    // These values describe the latest call on the connection, so ask before another statement
    // runs on it. fromUtf8() copies the message, whose buffer belongs to SQLite.
    return FehlerGrundSqlite(sqlite3_extended_errcode(h), sqlite3_system_errno(h),
                             QString::fromUtf8(sqlite3_errmsg(h)));
}

QString FehlerGrundDatei(const QFileDevice& datei, int nummer)
{
    if (nummer != 0)
        return FehlerGrund(nummer);
    // Qt refuses a file without a name, and opens a directory and then
    // refuses it, itself.
    if (datei.fileName().isEmpty())
        return FehlerGrund(ENOENT);
    if (QFileInfo(datei.fileName()).isDir())
        return FehlerGrund(EISDIR);
    // There is no number to show here, so Qt's words stand alone in the brackets.
    return "Unbekannter Fehler (" + datei.errorString() + ")";
}

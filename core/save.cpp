#include "core/save.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <cstdlib>

#include "core/schreibdatei.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "core/wartecursor.h"

namespace {

std::function<void(int)> ersatzEnde;

void programmEnde(int code)
{
    if (ersatzEnde)
        ersatzEnde(code);
    else
        std::exit(code);
}

// True when both names lead to the same file: the same absolute path, or
// for existing files the same file behind links.
bool selbeDatei(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.absoluteFilePath() == fb.absoluteFilePath())
        return true;
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

// Runs the prepared file dialog; the chosen file, or empty when cancelled or
// when the choice is the database file itself, which is refused in a box.
// An accepted choice stores the dialog's directory for the next time.
QString gewaehlteDatei(QFileDialog& dialog, const QString& datei)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString gewaehlt = dialog.selectedFiles().first();
    if (selbeDatei(gewaehlt, datei)) {
        QMessageBox::critical(nullptr, "Datensicherung", "Sichern auf sich selbst ist nicht erlaubt");
        return QString();
    }
    _SaveDirParam(&dialog, true);
    return gewaehlt;
}

// Opens the default connection again on its file. SQLite would create a
// missing file, which would hide the loss behind an empty database, so a
// missing file counts as failure.
void wiederOeffnen(QSqlDatabase& db)
{
    if (QFileInfo(db.databaseName()).isFile() && db.open())
        return;
    QMessageBox::critical(nullptr, "Datensicherung",
                          "Datenbank nicht mehr ansprechbar! Manuelles eingreifen erforderlich!");
    programmEnde(1);
}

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

// A lock on the database file, held by a connection of its own while the
// file is copied, so that no other program changes it half-way: shared (the
// others may read, nobody may write; for a backup) or exclusive (nobody may
// read or write; for a restore). It waits for another program's lock as the
// driver does, and holds it until it is destroyed.
class DateiSperre
{
public:
    DateiSperre(const QString& datei, bool exklusiv)
    {
        if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &verbindung, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK)
            return;
        sqlite3_busy_timeout(verbindung, 5000);
        gehalten = sqlite3_exec(verbindung,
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

const char* const belegt = "Die Datenbank wird von einem anderen Programm benutzt";
const char* const beschaedigt =
    "Die Datenbank ist beschädigt: die Prüfung ihrer Seiten schlägt fehl. Es wurde keine Sicherung geschrieben.";

}  // namespace

bool SaveIstDatenbank(const QString& datei)
{
    return pruefeDatei(datei, SQLITE_OPEN_READWRITE, hatTabellen);
}

bool SaveIstHeil(const QString& datei)
{
    return pruefeDatei(datei, SQLITE_OPEN_READONLY, [](sqlite3* h) { return hatTabellen(h) && heileSeiten(h); });
}

void SaveEndeErsetzen(std::function<void(int)> ende)
{
    ersatzEnde = std::move(ende);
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

void _SaveDirParam(QFileDialog* dialog, bool store)
{
    if (!store) {
        QSqlQuery q;
        if (SqlErsteZeile(q, "SELECT wert FROM parameter WHERE key='Save/Directory'") == SqlZeile::Gefunden)
            dialog->setDirectory(q.value(0).toString());
        dialog->setDefaultSuffix("sav");
        const QStringList filter = QString("Save file (*.sav),Any files (*)").split(',');
        dialog->setNameFilters(filter);
        dialog->selectNameFilter(filter.first());
        return;
    }

    // The path is stored unchanged, apostrophes included.
    const QString pfad = dialog->directory().absolutePath();
    QSqlQuery q;
    q.prepare("UPDATE parameter SET wert=? WHERE key='Save/Directory'");
    q.addBindValue(pfad);
    if (SqlGeaendert(q))
        return;
    q.prepare("INSERT INTO parameter (key,wert) VALUES ('Save/Directory',?)");
    q.addBindValue(pfad);
    q.exec();
}

void SaveSave()
{
    QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    const QString datei = db.databaseName();

    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    _SaveDirParam(&dialog, false);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.selectFile(QFileInfo(datei).fileName() + "." + UtilDbDatum(QDate::currentDate()) + ".sav");

    const QString ziel = gewaehlteDatei(dialog, datei);
    if (ziel.isEmpty())
        return;

    db.close();
    {
        // Nobody writes while the copy is made; an existing backup of that
        // name stays until the new one is complete.
        DateiSperre sperre(datei, false);
        WarteCursor warten;
        const bool heil = sperre.gehalten && sperre.heil();
        const bool kopiert = heil && SaveKopieren(datei, ziel);
        warten.restore();
        if (!sperre.gehalten)
            QMessageBox::critical(nullptr, "Datensicherung", QString("Fehler beim Kopieren\n") + belegt);
        else if (!heil)
            QMessageBox::critical(nullptr, "Datensicherung", QString("Fehler beim Kopieren\n") + beschaedigt);
        else if (kopiert)
            QMessageBox::information(nullptr, "Datensicherung", "Fertig");
        else
            QMessageBox::critical(nullptr, "Datensicherung", "Fehler beim Kopieren");
    }
    wiederOeffnen(db);
}

void SaveRestore()
{
    QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    const QString datei = db.databaseName();

    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    _SaveDirParam(&dialog, false);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);

    const QString quelle = gewaehlteDatei(dialog, datei);
    if (quelle.isEmpty())
        return;
    // SQLite would read what lies in the -wal file as part of the backup,
    // but only the file itself is copied.
    const QFileInfo wal(quelle + "-wal");
    if (wal.exists() && wal.size() > 0) {
        QMessageBox::critical(nullptr, "Datenwiederherstellung",
                              "Die Datei ist keine vollständige Datensicherung: ein Teil ihrer Daten liegt "
                              "noch in der Datei\n"
                                  + wal.fileName() + "\nneben ihr. Es wurde nichts wiederhergestellt.");
        return;
    }
    WarteCursor pruefen;
    const bool heil = SaveIstHeil(quelle);
    pruefen.restore();
    if (!heil) {
        QMessageBox::critical(nullptr, "Datenwiederherstellung", "Die Datei ist keine Datensicherung");
        return;
    }

    if (QMessageBox::question(nullptr, "Datensicherung",
                              "Achtung: Durch die Wiederherstellung werden\n"
                              "alle bestehenden Daten unwiederruflich überschrieben!\n"
                              "Daten aus der Sicherung wiederherstellen?",
                              QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;

    db.close();
    {
        // Nobody may use the file while it is replaced: another program's
        // work in progress would otherwise be rolled back into the restored
        // file. The database file keeps its contents until the complete
        // copy replaces it.
        DateiSperre sperre(datei, true);
        WarteCursor warten;
        const bool kopiert = sperre.gehalten && SaveKopieren(quelle, datei);
        warten.restore();
        if (!sperre.gehalten)
            QMessageBox::critical(nullptr, "Datenwiederherstellung", QString("Fehler beim Kopieren\n") + belegt);
        else if (kopiert)
            QMessageBox::information(nullptr, "Datenwiederherstellung", "Fertig");
        else
            QMessageBox::critical(nullptr, "Datenwiederherstellung", "Fehler beim Kopieren");
    }
    wiederOeffnen(db);
}

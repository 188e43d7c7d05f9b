#include "core/save.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <cstdlib>

#include "core/utilformat.h"
#include "core/utilsql.h"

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

// SQLite's quick check: a single row "ok" when the file is a sound database.
bool heileDatei(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    return SqlErsteZeile(q, "PRAGMA quick_check") == SqlZeile::Gefunden && q.value(0).toString() == "ok"
           && !q.next();
}

// The tables every database of the program has.
bool hatTabellen(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    return SqlErsteZeile(q, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                            "('parameter','journdat','kgkto','mitglied')")
               == SqlZeile::Gefunden
           && q.value(0).toInt() == 4;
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

    bool gehalten = false;

private:
    sqlite3* verbindung = nullptr;
};

const char* const belegt = "Die Datenbank wird von einem anderen Programm benutzt";

}  // namespace

bool SaveIstDatenbank(const QString& datei)
{
    if (!QFileInfo(datei).isFile())
        return false;
    const QString name = QStringLiteral("vemo-pruefung");
    bool gut = false;
    {
        QSqlDatabase pruefung = QSqlDatabase::addDatabase("QSQLITE", name);
        pruefung.setConnectOptions("QSQLITE_OPEN_READONLY");
        pruefung.setDatabaseName(datei);
        if (pruefung.open()) {
            gut = heileDatei(pruefung) && hatTabellen(pruefung);
            pruefung.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return gut;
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
    // QSaveFile writes into a new file in the target's directory and
    // renames it over the target on commit; without commit it is removed.
    QSaveFile aus(ziel);
    if (!aus.open(QIODevice::WriteOnly))
        return false;
    qint64 kopiert = 0;
    while (true) {
        const QByteArray block = ein.read(1 << 20);
        if (block.isEmpty())
            break;
        if (aus.write(block) != block.size()) {
            aus.cancelWriting();
            return false;
        }
        kopiert += block.size();
    }
    if (ein.error() != QFileDevice::NoError || kopiert != ein.size()) {
        aus.cancelWriting();
        return false;
    }
    return aus.commit();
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
        if (!sperre.gehalten)
            QMessageBox::critical(nullptr, "Datensicherung", QString("Fehler beim Kopieren\n") + belegt);
        else if (SaveKopieren(datei, ziel))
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
    if (!SaveIstDatenbank(quelle)) {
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
        if (!sperre.gehalten)
            QMessageBox::critical(nullptr, "Datenwiederherstellung", QString("Fehler beim Kopieren\n") + belegt);
        else if (SaveKopieren(quelle, datei))
            QMessageBox::information(nullptr, "Datenwiederherstellung", "Fertig");
        else
            QMessageBox::critical(nullptr, "Datenwiederherstellung", "Fehler beim Kopieren");
    }
    wiederOeffnen(db);
}

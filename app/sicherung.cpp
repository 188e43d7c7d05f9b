#include "app/sicherung.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <cstdlib>

#include "core/save.h"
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

// Tells how the copy under the lock ended, in a box titled `titel`.
void kopieMelden(SaveKopie kopie, const char* titel)
{
    switch (kopie) {
    case SaveKopie::Fertig:
        QMessageBox::information(nullptr, titel, "Fertig");
        break;
    case SaveKopie::Belegt:
        QMessageBox::critical(nullptr, titel,
                              "Fehler beim Kopieren\nDie Datenbank wird von einem anderen Programm benutzt");
        break;
    case SaveKopie::Beschaedigt:
        QMessageBox::critical(nullptr, titel,
                              "Fehler beim Kopieren\nDie Datenbank ist beschädigt: die Prüfung ihrer Seiten "
                              "schlägt fehl. Es wurde keine Sicherung geschrieben.");
        break;
    case SaveKopie::Fehler:
        QMessageBox::critical(nullptr, titel, "Fehler beim Kopieren");
        break;
    }
}

}  // namespace

void SaveEndeErsetzen(std::function<void(int)> ende)
{
    ersatzEnde = std::move(ende);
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
    QSqlQuery aendern, einfuegen;
    aendern.prepare("UPDATE parameter SET wert=? WHERE key='Save/Directory'");
    aendern.addBindValue(pfad);
    einfuegen.prepare("INSERT INTO parameter (key,wert) VALUES ('Save/Directory',?)");
    einfuegen.addBindValue(pfad);
    SqlAendernOderEinfuegen(aendern, einfuegen);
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
    WarteCursor warten;
    const SaveKopie kopie = SaveSichern(datei, ziel);
    warten.restore();
    kopieMelden(kopie, "Datensicherung");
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
    WarteCursor warten;
    const SaveKopie kopie = SaveEinspielen(quelle, datei);
    warten.restore();
    kopieMelden(kopie, "Datenwiederherstellung");
    wiederOeffnen(db);
}

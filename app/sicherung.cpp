#include "app/sicherung.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QSqlDatabase>

#include "app/dateistand.h"
#include "app/start.h"
#include "core/parameterspeicher.h"
#include "core/save.h"
#include "core/utilsql.h"
#include "core/utilformat.h"
#include "core/wartecursor.h"
#include "widgets/meldung.h"

namespace {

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
        Meldung::fehler("Datensicherung", "Sichern auf sich selbst ist nicht erlaubt");
        return QString();
    }
    _SaveDirParam(&dialog, true);
    return gewaehlt;
}

// Opens the default connection again on its file (a restored backup was
// checked, and brought up to date, before it took the file's place).
// SQLite would create a missing file, which would hide the loss behind an
// empty database, so a missing file counts as failure, and the program
// ends.
void wiederOeffnen(QSqlDatabase& db)
{
    if (QFileInfo(db.databaseName()).isFile() && SqlVerbindungOeffnen(db))
        return;
    Meldung::fehler("Datensicherung", "Datenbank nicht mehr ansprechbar! Manuelles eingreifen erforderlich!");
    VemoEnde(1);
}

// Why a copy failed, as a line below "Fehler beim Kopieren": the file that
// could not be read or written, the database whose damaged list of tables
// keeps the lock from being taken, the database that may not be written
// where the lock needs it (a restore, or leaving WAL mode), the file that
// is no database of the program (one another program left without a table),
// or the backup that cannot be brought up to date; empty when there is
// nothing to add.
QString warum(const SaveBefund& befund)
{
    switch (befund.art) {
    case SaveBefund::Unlesbar:
    case SaveBefund::Unbeschreibbar:
        return befund.dateiFehler();
    case SaveBefund::Beschaedigt:
        return befund.beschaedigt() + ".";
    case SaveBefund::Schreibgeschuetzt:
    case SaveBefund::Unvollendet:
        return "Die Datenbank " + befund.datei + " darf nicht geschrieben werden.";
    case SaveBefund::KeineDatenbank:
    case SaveBefund::Fremd:
        return "Die Datei " + befund.datei + " ist keine Datenbank von Vemo.";
    case SaveBefund::Belegt:
        return "Die Sicherung kann nicht auf den Stand dieser Programmversion gebracht werden.";
    case SaveBefund::Gut:
    case SaveBefund::Fehlt:
        break;
    }
    return QString();
}

// Tells how the copy under the lock ended, in a box titled `titel`.
void kopieMelden(SaveKopie kopie, const SaveBefund& befund, const QString& titel)
{
    switch (kopie) {
    case SaveKopie::Fertig:
        Meldung::hinweis(titel, "Fertig");
        break;
    case SaveKopie::Belegt:
        Meldung::fehler(titel, "Fehler beim Kopieren\nDie Datenbank wird von einem anderen Programm benutzt");
        break;
    case SaveKopie::Beschaedigt:
        Meldung::fehler(titel, "Fehler beim Kopieren\n"
                                   + (befund.grund.isEmpty()
                                          ? QString("Die Datenbank ist beschädigt: die Prüfung ihrer Seiten schlägt "
                                                    "fehl.")
                                          : befund.beschaedigt() + ".")
                                   + " Es wurde keine Sicherung geschrieben.");
        break;
    case SaveKopie::Fremd:
        Meldung::warnung(titel, "Die Sicherung wurde geschrieben, doch Vemo kann sie nicht wiederherstellen: die "
                                "Datenbank "
                                    + befund.datei + " ist nicht mehr, wie Vemo sie anlegt; " + befund.fremdInhalt()
                                    + ".");
        break;
    case SaveKopie::Fehler: {
        const QString grund = warum(befund);
        Meldung::fehler(titel, grund.isEmpty() ? QString("Fehler beim Kopieren") : "Fehler beim Kopieren\n" + grund);
        break;
    }
    }
}

// Whether the chosen backup may be restored; the box tells why not.
bool wiederherstellbar(const QString& quelle)
{
    // SQLite would read what lies in the -wal file as part of the backup,
    // but only the file itself is copied.
    const QFileInfo wal(SaveNebenDatei(quelle, "-wal"));
    if (wal.exists() && wal.size() > 0) {
        Meldung::fehler("Datenwiederherstellung",
                        "Die Datei ist keine vollständige Datensicherung: ein Teil ihrer Daten liegt noch in der "
                        "Datei\n"
                            + wal.fileName() + "\nneben ihr. Es wurde nichts wiederhergestellt.");
        return false;
    }
    WarteCursor pruefen;
    const SaveBefund befund = SaveIstHeil(quelle);
    pruefen.restore();
    const QString nichts = "Es wurde nichts wiederhergestellt.";
    switch (befund.art) {
    case SaveBefund::Gut:
        return true;
    case SaveBefund::Fremd:
        Meldung::fehler("Datenwiederherstellung",
                        "Die Datei " + quelle + " ist keine Datenbank von Vemo: " + befund.fremdInhalt() + ". "
                            + nichts);
        return false;
    case SaveBefund::Beschaedigt:
        Meldung::fehler("Datenwiederherstellung", "Die Datei " + quelle
                                                      + " ist beschädigt: die Prüfung ihrer Seiten schlägt fehl. "
                                                      + nichts + " Bitte eine andere Datensicherung wählen.");
        return false;
    case SaveBefund::Unvollendet:
        // Only the file would be copied, half-written.
        Meldung::fehler("Datenwiederherstellung",
                        "Die Datei ist keine vollständige Datensicherung: sie enthält eine unvollendete Änderung, "
                        "die erst mit der Datei\n"
                            + QFileInfo(SaveNebenDatei(quelle, "-journal")).fileName()
                            + "\nneben ihr zurückgenommen werden muss. "
                            + nichts);
        return false;
    case SaveBefund::Unlesbar:
        Meldung::fehler("Datenwiederherstellung", befund.dateiFehler() + "\n" + nichts);
        return false;
    default:
        Meldung::fehler("Datenwiederherstellung", "Die Datei " + quelle + " ist keine Datensicherung von Vemo. " + nichts);
        return false;
    }
}

}  // namespace

void _SaveDirParam(QFileDialog* dialog, bool store)
{
    if (!store) {
        QString verzeichnis;
        if (ParameterSpeicher::lesen("Save/Directory", &verzeichnis) == SqlZeile::Gefunden)
            dialog->setDirectory(verzeichnis);
        dialog->setDefaultSuffix("sav");
        const QStringList filter = QString("Save file (*.sav),Any files (*)").split(',');
        dialog->setNameFilters(filter);
        dialog->selectNameFilter(filter.first());
        return;
    }

    // The path is stored unchanged, apostrophes included.
    ParameterSpeicher::schreiben("Save/Directory", dialog->directory().absolutePath());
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
    SaveBefund befund;
    const SaveKopie kopie = SaveSichern(datei, ziel, &befund);
    warten.restore();
    kopieMelden(kopie, befund, "Datensicherung");
    wiederOeffnen(db);
}

bool SaveRestore()
{
    QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    const QString datei = db.databaseName();

    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    _SaveDirParam(&dialog, false);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);

    const QString quelle = gewaehlteDatei(dialog, datei);
    if (quelle.isEmpty() || !wiederherstellbar(quelle))
        return false;

    if (Meldung::frage("Datensicherung",
                       "Achtung: Durch die Wiederherstellung werden\n"
                       "alle bestehenden Daten unwiederruflich überschrieben!\n"
                       "Daten aus der Sicherung wiederherstellen?",
                       QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return false;

    db.close();
    WarteCursor warten;
    SaveBefund befund;
    const SaveKopie kopie = SaveEinspielen(quelle, datei, &befund);
    warten.restore();
    kopieMelden(kopie, befund, "Datenwiederherstellung");
    wiederOeffnen(db);
    if (kopie != SaveKopie::Fertig)
        return false;
    // Nothing the program read from the replaced file holds any longer.
    DateiStand::neuLesen(true);
    return true;
}

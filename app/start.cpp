#include "app/start.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "app/vemomain.h"
#include "bookkeeping/kontenplan.h"
#include "core/save.h"
#include "core/util.h"
#include "core/utilsql.h"
#include "donations/zuwenddruck.h"
#include "masterdata/lieferant.h"
#include "masterdata/mitglieder.h"
#include "widgets/kplsuche.h"
#include "widgets/lssuche.h"
#include "widgets/meldung.h"
#include "widgets/midsuche.h"

namespace {

std::function<void(int)> ersatzEnde;

// The file name as the treasurer types it into a shell.
QString imShell(const QString& datei)
{
    static const QRegularExpression besonders("[\\s'\"$`\\\\!*?\\[\\](){}<>|&;#~]");
    if (!datei.contains(besonders))
        return datei;
    return "'" + QString(datei).replace("'", "'\\''") + "'";
}

// How a new database is prepared, as the README says.
QString anlegen(const QString& datei)
{
    return "Eine neue Datenbank legt an:\n    sqlite3 " + imShell(datei) + " < db/schema.sql\noder\n    ./run.sh "
           + imShell(datei);
}

// What to do with a damaged file, as the README says: put it aside and
// copy the last backup in its place.
QString zurueckkopieren(const QString& datei)
{
    const QFileInfo info(datei);
    const QString sicherung = imShell(info.fileName() + ".JJJJ-MM-TT.sav");
    return "Bitte die beschädigte Datei beiseitelegen und die letzte Datensicherung an ihre Stelle kopieren, "
           "etwa:\n    mv "
           + imShell(datei) + " " + imShell(datei + ".beschaedigt") + "\n    cp " + sicherung + " " + imShell(datei);
}

// A name beside `datei` under which there is no file yet, for a new
// database: vemo.db, else vemo-2.db, vemo-3.db ...
QString freierName(const QString& datei)
{
    const QString ordner = QFileInfo(datei).path();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? QStringLiteral("vemo.db") : QString("vemo-%1.db").arg(n);
        const QString pfad = ordner == "." && !datei.startsWith("./") ? name : ordner + "/" + name;
        const QFileInfo neu(pfad);
        if (!neu.exists() && !neu.isSymLink())
            return pfad;
    }
}

// What to do where the file is not the program's: it stays as it is, and
// the program is started on the right one or on a new one beside it.
QString andereDatei(const QString& datei)
{
    return "Bitte Vemo auf der richtigen Datenbank starten oder auf einer neuen.\n" + anlegen(freierName(datei));
}

// What to do where the file may not be read: look at its permissions.
QString rechte(const QString& datei)
{
    return "Bitte die Rechte der Datei und ihres Ordners prüfen: wer Vemo startet, muss die Datei lesen und "
           "schreiben dürfen, etwa:\n    ls -l "
           + imShell(datei);
}

// Why a file that exists cannot be read, and what to do: a file the user
// may not read (or whose folder he may not enter), a directory or another
// thing that is no file, a disk that fails.
QString unlesbar(const SaveBefund& b)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(b.datei).constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES)
        return b.dateiFehler() + "\n\n" + rechte(b.datei);
    if (!QFileInfo(b.datei).isFile())
        return b.dateiFehler() + "\n\n" + andereDatei(b.datei);
    return b.dateiFehler() + "\n\n" + zurueckkopieren(b.datei);
}

// Why there is no file, and what to do: a new database where there is
// nothing, but not through a link that points nowhere (a share that is not
// mounted), which would put it where the link's file belongs.
QString fehlt(const QString& datei)
{
    const QFileInfo info(datei);
    if (!info.isSymLink())
        return "Die Datei " + datei + " gibt es nicht.\n\n" + anlegen(datei);
    return "Die Datei " + datei + " ist eine Verknüpfung auf " + info.symLinkTarget()
           + "; diese Datei gibt es nicht, etwa weil das Laufwerk, auf dem sie liegt, nicht eingehängt ist.\n\n"
           + andereDatei(datei);
}

// Why the program cannot work on the file, for the box at the start. A new
// database is advised only where there is no file: a command that prepares
// one would write the program's tables into whatever file is there.
QString ursache(const SaveBefund& b)
{
    const QString datei = b.datei;
    const QString aelter = "Sie stammt von einer älteren Programmversion und muss ergänzt werden";
    switch (b.art) {
    case SaveBefund::Gut:
        return QString();
    case SaveBefund::Fehlt:
        return fehlt(datei);
    case SaveBefund::Unlesbar:
        return unlesbar(b);
    case SaveBefund::KeineDatenbank:
        return "Die Datei " + datei + " ist keine Datenbank von Vemo.\n\n" + andereDatei(datei);
    case SaveBefund::Beschaedigt:
        return b.beschaedigt() + ".\n\n" + zurueckkopieren(datei);
    case SaveBefund::Fremd:
        return "Die Datei " + datei + " ist keine Datenbank von Vemo: " + b.fremdInhalt() + ".\n\n"
               + andereDatei(datei);
    case SaveBefund::Belegt:
        return "Die Datenbank " + datei + " wird von einem anderen Programm benutzt."
               + (b.veraltet ? " " + aelter + "; das geht erst, wenn das andere Programm sie freigibt." : QString());
    case SaveBefund::Schreibgeschuetzt:
        return "Die Datenbank " + datei + " darf nicht geschrieben werden."
               + (b.veraltet ? " " + aelter + "." : QString());
    case SaveBefund::Unvollendet:
        return "Die Datenbank " + datei
               + " enthält eine unvollendete Änderung, etwa von einem abgestürzten Programm. Sie muss zuerst "
                 "zurückgenommen werden, und dazu muss die Datei geschrieben werden dürfen; hier darf sie das "
                 "nicht.\n\nBitte die Datei zusammen mit der Datei "
               + SaveNebenDatei(datei, "-journal")
               + " neben ihr an einen Ort kopieren, an dem geschrieben werden darf, und Vemo dort starten.";
    case SaveBefund::Unbeschreibbar:
        return aelter + ". " + b.dateiFehler();
    }
    return QString();
}

// The warning at the start on a database that may not be written: the
// program shows it, and every save fails.
QString schreibschutz(const SaveBefund& b)
{
    return "Die Datenbank " + b.datei + " darf nicht geschrieben werden (" + b.grund
           + "). Vemo zeigt, was sie enthält, kann aber nichts darin speichern.\n\nZum Arbeiten bitte die Datei an "
             "einen Ort kopieren, an dem geschrieben werden darf, und Vemo dort starten.";
}

// The database file was replaced, moved or deleted under the program
// (another program's restore, the file manager): what it still holds of the
// old file is no longer the data, and nothing of it may be written.
void dateiErsetzt()
{
    const QString datei = QSqlDatabase::database(QSqlDatabase::defaultConnection, false).databaseName();
    const QString was = QFileInfo(datei).isFile()
                            ? " wurde durch eine andere ersetzt, etwa durch eine Datenwiederherstellung in einem "
                              "anderen Programm. Was Vemo zeigt, ist nicht mehr ihr Stand, und es wurde nichts "
                              "gespeichert.\nVemo wird beendet: bitte neu starten."
                            : " wurde verschoben oder gelöscht: unter ihrem Namen liegt keine Datei mehr, und es "
                              "wurde nichts gespeichert.\nVemo wird beendet: bitte auf der Datenbank an ihrem neuen "
                              "Ort neu starten.";
    Meldung::fehler("Vemo", "Die Datenbank " + datei + was);
    VemoEnde(1);
}

}  // namespace

void VemoEditorenAnmelden()
{
    MIDSuche::anlegerSetzen(neuAnlegen<Mitglieder>);
    LsSuche::anlegerSetzen(neuAnlegen<Lieferant>);
    KplSuche::anlegerSetzen(neuAnlegen<Kontenplan>);
    Mitglieder::belegDruckSetzen([](int mid, QWidget* parent) {
        Zuwenddruck d(mid, parent);
        d.exec();
    });
}

void VemoEnde(int code)
{
    if (ersatzEnde)
        ersatzEnde(code);
    else
        std::exit(code);
}

void VemoEndeErsetzen(std::function<void(int)> ende)
{
    ersatzEnde = std::move(ende);
}

QString VemoOeffnen(const QString& datei)
{
    QSqlDatabase db = QSqlDatabase::contains(QSqlDatabase::defaultConnection)
                          ? QSqlDatabase::database(QSqlDatabase::defaultConnection, false)
                          : QSqlDatabase::addDatabase("QSQLITE", QSqlDatabase::defaultConnection);
    db.close();
    db.setDatabaseName(datei);
    // SQLite would create a missing file on open and opens any other file
    // without complaint; the program works only on a database that was
    // prepared beforehand, so anything else is an error.
    const SaveBefund befund = SaveIstDatenbank(datei);
    if (!befund)
        return ursache(befund);
    if (!SqlVerbindungOeffnen(db))
        return "Die Datei " + datei + " kann nicht geöffnet werden.\n\n" + rechte(datei);
    SqlBeiErsetzterDatei(dateiErsetzt);
    return QString();
}

int VemoStart(const QStringList& arguments)
{
    VemoEditorenAnmelden();
    QSqlDatabase::addDatabase("QSQLITE", QSqlDatabase::defaultConnection);
    flag_db = 0;
    QCoreApplication::setOrganizationName("Velmarogruppe");
    QCoreApplication::setApplicationName("Vemo");
    QSettings::setDefaultFormat(QSettings::IniFormat);

    const QString datei = arguments.size() >= 2 ? arguments.at(1) : QStringLiteral("vemo.db");
    const QString fehler = VemoOeffnen(datei);
    if (!fehler.isEmpty()) {
        Meldung::fehler("Datenbankfehler", "Kein Zugriff auf die Datenbank\n\n" + fehler, QMessageBox::Cancel);
        return -1;
    }
    flag_db = 1;
    const SaveBefund beschreibbar = SaveIstBeschreibbar(datei);
    if (!beschreibbar)
        Meldung::warnung("Vemo", schreibschutz(beschreibbar));
    {
        VemoMain w(nullptr);
        w.exec();
    }
    return 0;
}

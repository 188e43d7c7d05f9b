#include "app/start.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSqlDatabase>

#include "app/vemomain.h"
#include "bookkeeping/kontenplan.h"
#include "core/save.h"
#include "core/util.h"
#include "masterdata/lieferant.h"
#include "masterdata/mitglieder.h"
#include "widgets/kplsuche.h"
#include "widgets/lssuche.h"
#include "widgets/midsuche.h"

void VemoEditorenAnmelden()
{
    MIDSuche::anlegerSetzen(neuAnlegen<Mitglieder>);
    LsSuche::anlegerSetzen(neuAnlegen<Lieferant>);
    KplSuche::anlegerSetzen(neuAnlegen<Kontenplan>);
}

int VemoStart(const QStringList& arguments)
{
    VemoEditorenAnmelden();
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", QSqlDatabase::defaultConnection);
    flag_db = 0;
    QCoreApplication::setOrganizationName("Velmarogruppe");
    QCoreApplication::setApplicationName("Vemo");
    QSettings::setDefaultFormat(QSettings::IniFormat);

    const QString datei = arguments.size() >= 2 ? arguments.at(1) : QStringLiteral("vemo.db");
    db.setDatabaseName(datei);

    // SQLite would create a missing file on open and opens any other file
    // without complaint; the program works only on a database that was
    // prepared beforehand, so anything else is an error.
    if (!SaveIstDatenbank(datei) || !db.open()) {
        QMessageBox::critical(nullptr, "Datenbankfehler", "Kein Zugriff auf die Datenbank",
                              QMessageBox::Cancel, QMessageBox::NoButton);
        return -1;
    }
    flag_db = 1;
    {
        VemoMain w(nullptr);
        w.exec();
    }
    return 0;
}

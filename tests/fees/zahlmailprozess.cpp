// Another program on the same database file: runs the e-mail run of its
// open payment run once, every kind and no row again, as "&OK" of the
// dialog does, and writes the run's closing message to its standard
// output. Tests start it beside a run of their own, or kill it in the
// midst of a mail.
//
//     zahlmailprozess DATEI

#include <QCoreApplication>
#include <QSqlDatabase>

#include <cstdio>

#include "core/utilsql.h"
#include "fees/platzhalter.h"
#include "fees/zahlmaillauf.h"
#include "tests/support/testmain.h"

int main(int argc, char** argv)
{
    vemoTestEnvironment();
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    MailEinstellungen einstellungen;
    if (!SqlVerbindungOeffnen(db) || !MailEinstellungenLesen(&einstellungen))
        return 1;
    ZahlMailLauf lauf(einstellungen);
    const ZahlMailErgebnis e = lauf.ausfuehren(LaufAuswahl());
    std::printf("%s\n", e.meldung().toUtf8().constData());
    return 0;
}

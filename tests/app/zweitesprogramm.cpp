// A second running program on the same database, for the tests of a file
// replaced under the program by another one's restore. It opens the file as
// the program's start does (VemoOeffnen) and then takes one command a line
// from its standard input: "buchen" books 1,00 EUR from 1000 to 1200 through
// the posting routine and answers "gebucht N" (its running number) or
// "nicht gebucht"; "lesen" answers the number of bookings it sees;
// "wiederherstellen DATEI" restores the backup DATEI as the restore does
// (its connection closed, the backup put in the file's place, the file
// opened again), so that a program beside it finds its file replaced, and
// answers "wiederhergestellt" or "nicht wiederhergestellt"; "erstellen"
// makes the payment run anew as "&Erstellen" does with every kind ticked
// and the stored settings, and answers "erstellt N" (its rows) or "nicht
// erstellt"; "abschliessen" closes the run as "&Abschliessen" does and
// answers "abgeschlossen" or "nicht abgeschlossen". Each box the program
// shows is written as "box CAPTION|TEXT" (line breaks as "\n") and
// answered with Ok. The program's own end ends the process.

#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/sprache.h"
#include "app/start.h"
#include "bookkeeping/spendeaufteilung.h"
#include "core/save.h"
#include "core/util.h"
#include "fees/zahlabschluss.h"
#include "fees/zahlerst.h"
#include "tests/support/laufdialog.h"

namespace {

void sagen(const QString& zeile)
{
    std::printf("%s\n", zeile.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VemoSprache();
    if (argc < 2)
        return 2;
    const QString fehler = VemoOeffnen(QString::fromLocal8Bit(argv[1]));
    if (!fehler.isEmpty()) {
        sagen("fehler " + QString(fehler).replace('\n', "\\n"));
        return 2;
    }
    QTimer boxen;
    QObject::connect(&boxen, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            sagen("box " + box->windowTitle() + "|" + box->text().replace('\n', "\\n"));
            box->done(QMessageBox::Ok);
        }
    });
    boxen.start(20);
    sagen("bereit");
    std::string befehl;
    while (std::getline(std::cin, befehl)) {
        if (befehl == "buchen") {
            const int lfd = UtilBuch(QDate(2026, 3, 2), 0, "", "", "Zweites Programm", 100, "1000", "1200", "", "");
            sagen(lfd > 0 ? QString("gebucht %1").arg(lfd) : QString("nicht gebucht"));
        } else if (befehl == "lesen") {
            QSqlQuery q("SELECT count(*) FROM journdat");
            sagen(q.next() ? QString("buchungen %1").arg(q.value(0).toInt()) : QString("nicht gelesen"));
        } else if (befehl.rfind("wiederherstellen ", 0) == 0) {
            const QString datei = QSqlDatabase::database().databaseName();
            QSqlDatabase::database().close();
            const bool fertig = SaveEinspielen(QString::fromStdString(befehl.substr(17)), datei) == SaveKopie::Fertig;
            sagen(fertig && VemoOeffnen(datei).isEmpty() ? "wiederhergestellt" : "nicht wiederhergestellt");
        } else if (befehl == "erstellen") {
            ZahlErgebnis e;
            QSqlQuery zeilen;
            const bool erstellt = ZahlLaufErstellen(GespeicherteZahlParameter(), QDate::currentDate(), &e)
                                  && zeilen.exec("SELECT count(*) FROM zahllauf") && zeilen.next();
            sagen(erstellt ? QString("erstellt %1").arg(zeilen.value(0).toInt()) : QString("nicht erstellt"));
        } else if (befehl == "abschliessen") {
            SpendeAufteilung spende;
            ZahlungAbschluss abschluss(spende, QDate::currentDate());
            sagen(abschluss.ausfuehren() ? "abgeschlossen" : "nicht abgeschlossen");
        }
    }
    return 0;
}

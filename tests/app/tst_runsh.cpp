// ./run.sh as a newcomer calls it: with a database file that does not exist
// yet it prepares an empty association there and says so on the terminal,
// a file that exists is started on as it is, and without an argument the
// demo association in vemo.db. The script runs on a copy of the scripts and
// db/ in a directory of its own, from another working directory, with a
// stand-in for the program that writes down the arguments it was given
// (the program itself would open its window); what the script prepared is
// read through the program's own start check and through SQLite.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "core/save.h"
#include "tests/support/dateien.h"
#include "tests/support/programmlauf.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"

namespace {

// What a run of the script did.
struct Lauf {
    int exitCode = -1;
    QString ausgabe;         // stdout
    QString fehler;          // stderr
    QStringList argumente;   // the program's, empty when it was not started
    bool gestartet = false;  // whether the program was started
};

// A copy of the scripts and db/ in `wurzel`/vemo, started from
// `wurzel`/arbeit.
class Kopie
{
public:
    Kopie()
    {
        QVERIFY(tmp.isValid());
        QDir d(tmp.path());
        QVERIFY(d.mkpath("vemo/db") && d.mkpath("arbeit"));
        for (const char* datei : {"run.sh", "deps.sh", "db/schema.sql", "db/demo.sql"})
            QVERIFY(QFile::copy(sourcePath(datei), vemo(datei)));
        QFile programm(tmp.filePath("programm"));
        QVERIFY(programm.open(QIODevice::WriteOnly));
        programm.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argumente\"\n");
        programm.close();
        QVERIFY(programm.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString vemo(const QString& name) const { return tmp.filePath("vemo/" + name); }
    QString arbeit(const QString& name = QString()) const
    {
        return name.isEmpty() ? tmp.filePath("arbeit") : tmp.filePath("arbeit/" + name);
    }
    QString pfad(const QString& name) const { return tmp.filePath(name); }

    Lauf lauf(const QStringList& argumente) const
    {
        QProcess p;
        p.setWorkingDirectory(arbeit());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VEMO_PROGRAMM", tmp.filePath("programm"));
        p.setProcessEnvironment(env);
        p.start("/bin/sh", QStringList{vemo("run.sh")} + argumente);
        Lauf l;
        if (!p.waitForFinished(ProgrammFristMs)) {
            p.kill();
            p.waitForFinished();
            return l;
        }
        l.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        l.ausgabe = QString::fromUtf8(p.readAllStandardOutput());
        l.fehler = QString::fromUtf8(p.readAllStandardError());
        const QString liste = tmp.filePath("argumente");
        l.gestartet = QFile::exists(liste);
        if (l.gestartet)
            l.argumente = QString::fromUtf8(dateiInhalt(liste)).split('\n', Qt::SkipEmptyParts);
        return l;
    }

private:
    QTemporaryDir tmp;
};

// The number of rows of each table, "-" for a table the file lacks.
QStringList zeilen(const QString& datei, const QStringList& tabellen)
{
    QStringList anzahl;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "runsh");
        db.setDatabaseName(datei);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            for (const QString& t : tabellen) {
                QSqlQuery q(db);
                anzahl << (q.exec("SELECT count(*) FROM " + t) && q.next() ? q.value(0).toString() : "-");
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("runsh");
    return anzahl;
}

// What is left beside a file the script prepared: nothing but the file.
QStringList nebenDatei(const QString& datei)
{
    const QFileInfo info(datei);
    QStringList rest = info.dir().entryList({info.fileName() + "*"}, QDir::Files | QDir::Hidden);
    rest.removeAll(info.fileName());
    return rest;
}

const QStringList tabellen = {"parameter", "mitglied", "verband", "journdat", "kgkto"};

}  // namespace

class TstRunSh : public QObject
{
    Q_OBJECT

private slots:
    void fehlendeDatei_data();
    void fehlendeDatei();
    void vorhandeneDatei();
    void ohneArgument();
    void ordnerFehlt();
    void platteVoll();
    void verweisInsLeere_data();
    void verweisInsLeere();
};

void TstRunSh::fehlendeDatei_data()
{
    QTest::addColumn<QString>("argument");  // an absolute one with "/" for the temporary directory
    QTest::addColumn<QString>("datei");     // below the temporary directory
    QTest::newRow("relative to the caller") << "neu.db" << "arbeit/neu.db";
    QTest::newRow("in a folder below") << "unten/neu.db" << "arbeit/unten/neu.db";
    QTest::newRow("absolute, with a blank") << "/mit Leerzeichen.db" << "mit Leerzeichen.db";
}

// A file that does not exist is prepared from the schema alone: an empty
// association the program's start check takes; the terminal names the
// file and where it came from, and the program is started on it.
void TstRunSh::fehlendeDatei()
{
    QFETCH(QString, argument);
    QFETCH(QString, datei);
    Kopie k;
    QVERIFY(QDir(k.arbeit()).mkpath("unten"));
    const QString pfad = k.pfad(datei);
    if (argument.startsWith('/'))
        argument = k.pfad(argument.mid(1));

    const Lauf l = k.lauf({argument});
    QCOMPARE(l.exitCode, 0);
    QVERIFY2(l.ausgabe.contains(pfad + " prepared from db/schema.sql: an empty association."),
             qPrintable(l.ausgabe + l.fehler));
    QVERIFY(l.gestartet);
    QCOMPARE(l.argumente, QStringList{pfad});
    QVERIFY(SaveIstDatenbank(pfad));
    QCOMPARE(zeilen(pfad, tabellen), QStringList({"0", "0", "0", "0", "0"}));
    QCOMPARE(nebenDatei(pfad), QStringList());
}

// A file that exists is the treasurer's: started on, never prepared anew.
void TstRunSh::vorhandeneDatei()
{
    Kopie k;
    const QString pfad = k.arbeit("verein.db");
    QString fehler;
    QVERIFY2(loadSqlFile(pfad, sourcePath("db/schema.sql"), &fehler), qPrintable(fehler));
    QVERIFY(anderesProgramm(pfad, "INSERT INTO mitglied (mid) VALUES (7)"));
    const QByteArray vorher = dateiInhalt(pfad);
    QVERIFY(vorher.startsWith("SQLite format 3"));

    const Lauf l = k.lauf({"verein.db"});
    QCOMPARE(l.exitCode, 0);
    QVERIFY2(!l.ausgabe.contains("prepared"), qPrintable(l.ausgabe));
    QCOMPARE(l.argumente, QStringList{pfad});
    QVERIFY(dateiInhalt(pfad) == vorher);
}

// Without an argument the demo association, prepared once in vemo.db
// beside the script, and kept from then on.
void TstRunSh::ohneArgument()
{
    Kopie k;
    const Lauf erster = k.lauf({});
    QCOMPARE(erster.exitCode, 0);
    QVERIFY2(erster.ausgabe.contains("Demo database vemo.db prepared."), qPrintable(erster.ausgabe + erster.fehler));
    QCOMPARE(erster.argumente, QStringList{"vemo.db"});
    QVERIFY(SaveIstDatenbank(k.vemo("vemo.db")));
    QVERIFY(zeilen(k.vemo("vemo.db"), {"mitglied"}).value(0).toInt() > 0);
    QVERIFY(!QFile::exists(k.arbeit("vemo.db")));

    QVERIFY(anderesProgramm(k.vemo("vemo.db"), "DELETE FROM mitglied"));
    const Lauf zweiter = k.lauf({});
    QCOMPARE(zweiter.exitCode, 0);
    QVERIFY(!zweiter.ausgabe.contains("prepared"));
    QCOMPARE(zeilen(k.vemo("vemo.db"), {"mitglied"}), QStringList{"0"});
}

// A file that cannot be made (its folder is missing): the script says so
// and ends with an error, starts nothing and leaves nothing behind.
void TstRunSh::ordnerFehlt()
{
    Kopie k;
    const Lauf l = k.lauf({"fehlt/neu.db"});
    QVERIFY(l.exitCode != 0);
    QVERIFY2(l.fehler.contains("Could not prepare " + k.arbeit("fehlt/neu.db")), qPrintable(l.fehler));
    QVERIFY(!l.gestartet);
    QVERIFY(!QFileInfo::exists(k.arbeit("fehlt")));
}

// A disk that fills up while the schema is written: no half-prepared file
// that the program would later be started on, and no program.
void TstRunSh::platteVoll()
{
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    if (!ablage.gemountet())
        VEMO_SKIP_FEHLERFALL("no file system can be mounted here (not root)");
    QVERIFY(ablage.fuellen(8192));
    Kopie k;
    const QString pfad = ablage.filePath("neu.db");
    const Lauf l = k.lauf({pfad});
    QVERIFY(l.exitCode != 0);
    QVERIFY2(l.fehler.contains("Could not prepare " + pfad), qPrintable(l.fehler));
    QVERIFY(!l.gestartet);
    QVERIFY(!QFileInfo::exists(pfad));
    QCOMPARE(nebenDatei(pfad), QStringList());
}

void TstRunSh::verweisInsLeere_data()
{
    QTest::addColumn<bool>("vorgabe");  // without an argument: vemo.db beside the script
    QTest::newRow("named") << false;
    QTest::newRow("vemo.db without an argument") << true;
}

// A link to a share that is not mounted: the script prepares no database
// through it and does not replace it (the program then tells the treasurer
// where it points); the link stays and nothing lands where the share's file
// belongs.
void TstRunSh::verweisInsLeere()
{
    QFETCH(bool, vorgabe);
    Kopie k;
    const QString freigabe = k.pfad("freigabe");
    QVERIFY(QDir().mkpath(freigabe));
    const QString ziel = freigabe + "/vemo.db";
    const QString verweis = vorgabe ? k.vemo("vemo.db") : k.arbeit("verein.db");
    QVERIFY(ProgrammBefragen("ln", {"-s", ziel, verweis}).ok());

    const Lauf l = k.lauf(vorgabe ? QStringList() : QStringList{"verein.db"});
    QCOMPARE(l.exitCode, 0);
    QVERIFY2(!l.ausgabe.contains("prepared"), qPrintable(l.ausgabe));
    QCOMPARE(l.argumente, QStringList{vorgabe ? QString("vemo.db") : verweis});
    QVERIFY(QFileInfo(verweis).isSymLink());
    QCOMPARE(QFileInfo(verweis).symLinkTarget(), ziel);
    QCOMPARE(QDir(freigabe).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

VEMO_TEST_MAIN(TstRunSh)
#include "tst_runsh.moc"

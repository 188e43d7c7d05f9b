// The member import of a register list of 20,000 members, half of them
// stored already and half new, into an association of 20,000 members: the
// run through the dialog (the list read whole, every member stored, the
// report answered) beside the bare statements of the same records (the
// reads of address and bank connection, then the member, address and bank
// writes and the removal from the work table, all prepared once with their
// values bound, as the program's stores prepare them, in one transaction,
// sent without anything around them). The two ways alternate, each on a
// fresh database file in a directory on disk (the working directory, not a
// memory file system); prints the median of three runs of each, per 1,000
// records, and the ratio of their costs with its goal.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include <linux/magic.h>
#include <sys/vfs.h>

#include "bench/benchdb.h"
#include "bench/benchvergleich.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "core/utilsql.h"
#include "import/midimport.h"

namespace {

const int gespeichert = 20000;   // members 1 .. 20000 stored
const int erstesListenMitglied = 10001;  // the list names 10001 .. 30000
const int listenLaenge = 20000;

QTemporaryDir* verzeichnis = nullptr;
QString listenDatei;

QString nr(int n)
{
    return QString::number(n);
}

// The creation date of the list: the dialog's preset.
QString heute()
{
    return QDate::currentDate().toString("yyyy-MM-dd");
}

// A fresh database of the association with its stored members.
void neueDatenbank(const QString& datei)
{
    QSqlDatabase db = QSqlDatabase::database();
    db.close();
    QFile::remove(verzeichnis->filePath(datei));
    db.setDatabaseName(verzeichnis->filePath(datei));
    if (!SqlVerbindungOeffnen(db))
        qFatal("cannot open %s", qPrintable(datei));
    QSqlQuery q;
    if (!ladeSchema(q))
        qFatal("cannot load db/schema.sql");
    q.exec("INSERT INTO parameter (key,wert) VALUES ('General/Gliederung','KV HAFEN')");
    q.exec("INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('KV HAFEN',3,'LV NORD'),"
           "('OV ALTSTADT',4,'KV HAFEN'),('OV KAI',4,'KV HAFEN')");
    q.exec("BEGIN TRANSACTION");
    QSqlQuery m, a, b;
    m.prepare("INSERT INTO mitglied (mid,gliederung,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus) "
              "VALUES (?,'OV KAI','L',3600,'2010-01-01','2200-01-01','2025-12-31',' ')");
    a.prepare("INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,land,mail) "
              "VALUES ('M',?,'ALTNAME','Altname','Vorname','Alter Weg 1','20095','Hamburg','D','alt@example.org')");
    b.prepare("INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank,bic,iban) "
              "VALUES ('M',?,'Vorname Altname','111','20010020','Postbank','PBNKDEFFXXX','DE02200100200000000111')");
    for (int mid = 1; mid <= gespeichert; ++mid) {
        m.addBindValue(mid);
        a.addBindValue(MitgliedKey(mid));
        b.addBindValue(MitgliedKey(mid));
        if (!m.exec() || !a.exec() || !b.exec())
            qFatal("cannot fill the association");
    }
    q.exec("COMMIT TRANSACTION");
    UtilInit(true);
}

QString vorname(int mid)
{
    return "Vorname" + nr(mid % 97);
}

QString nachname(int mid)
{
    return "Name" + nr(mid);
}

QString strasse(int mid)
{
    return "Neuer Weg " + nr(mid % 200);
}

void schreibeListe()
{
    QByteArray b = "Mitgliedsnr;Vorname;Nachname;Strasse;PLZ;Stadt;E-Mail;Einzugsermaechtigung;Kontonummer;"
                   "Bankleitzahl;Gesamtbeitrag;Eintrittsdatum;Gemeinde\n";
    for (int mid = erstesListenMitglied; mid < erstesListenMitglied + listenLaenge; ++mid)
        b += QString("%1;%2;%3;%4;04910;Lindenau;m%1@example.org;ja;%5;28050100;48,00;01.02.2015;Ov Altstadt\n")
                 .arg(nr(mid), vorname(mid), nachname(mid), strasse(mid), nr(300000 + mid))
                 .toUtf8();
    QFile f(listenDatei);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        qFatal("cannot write the list");
}

// The values of one record's statements, worked out beforehand.
struct Statements {
    int mid = 0;
    QString key;
    QStringList adresse;  // suchname, name1, name2, strasse, plz, ort, land, mail
    QStringList bank;     // inhaber, nummer, blz, bank, bic, iban
};

// The statements, prepared once for a whole run: the member's with the
// columns the import writes for this list.
struct Vorbereitet {
    QSqlQuery leseAdresse, leseBank;
    QSqlQuery mitgliedUpdate, mitgliedInsert;
    QSqlQuery adresseUpdate, adresseInsert;
    QSqlQuery bankUpdate, bankInsert;
    QSqlQuery zwimid;

    Vorbereitet()
    {
        mitgliedUpdate.prepare("UPDATE mitglied SET gliederung=?,wohngliederung=?,eintritt=?,austritt=? WHERE mid=?");
        mitgliedInsert.prepare("INSERT INTO mitglied (mid,gliederung,wohngliederung,zahlart,beitrag,eintritt,"
                               "austritt,bezahlt,zahlstatus,statusdatum) VALUES (?,?,?,?,?,?,?,?,?,?)");
        zwimid.prepare("DELETE FROM zwimid WHERE mid=?");
        leseAdresse.prepare("SELECT suchname,name1,name2,strasse,plz,ort,land,mail FROM adresse "
                            "WHERE art='M' AND key=?");
        leseBank.prepare("SELECT inhaber,nummer,blz,bank,bic,iban FROM bankverbindung WHERE art='M' AND key=?");
        adresseUpdate.prepare("UPDATE adresse SET suchname=?,name1=?,name2=?,strasse=?,plz=?,ort=?,land=?,mail=? "
                              "WHERE art='M' AND key=?");
        adresseInsert.prepare("INSERT INTO adresse (suchname,name1,name2,strasse,plz,ort,land,mail,art,key) "
                              "VALUES (?,?,?,?,?,?,?,?,'M',?)");
        bankUpdate.prepare("UPDATE bankverbindung SET inhaber=?,nummer=?,blz=?,bank=?,bic=?,iban=? "
                           "WHERE art='M' AND key=?");
        bankInsert.prepare("INSERT INTO bankverbindung (inhaber,nummer,blz,bank,bic,iban,art,key) "
                           "VALUES (?,?,?,?,?,?,'M',?)");
    }
};

Statements statementsVon(int mid)
{
    const QString k = MitgliedKey(mid);
    Statements s;
    s.mid = mid;
    s.key = k;
    s.adresse = {SuchName(nachname(mid), vorname(mid)), nachname(mid), vorname(mid), strasse(mid), "04910",
                 "Lindenau", "D", "m" + nr(mid) + "@example.org"};
    s.bank = {vorname(mid) + " " + nachname(mid), nr(300000 + mid), "28050100", "", "", ""};
    return s;
}

// The member's row: the UPDATE and, when it changed no row, the INSERT.
void schreibeMitglied(Vorbereitet& v, int mid)
{
    const QVariantList update = {"OV ALTSTADT", "", "2015-02-01", "2200-01-01", mid};
    for (int i = 0; i < update.size(); ++i)
        v.mitgliedUpdate.bindValue(i, update.at(i));
    v.mitgliedUpdate.exec();
    if (v.mitgliedUpdate.numRowsAffected() > 0)
        return;
    const QVariantList insert = {mid,          "OV ALTSTADT", "", "L", 4800LL, "2015-02-01",
                                 "2200-01-01", "2015-02-01", "N", heute()};
    for (int i = 0; i < insert.size(); ++i)
        v.mitgliedInsert.bindValue(i, insert.at(i));
    v.mitgliedInsert.exec();
}

// The same with prepared statements: the texts, then the key.
void schreibe(QSqlQuery& update, QSqlQuery& insert, const QStringList& werte, const QString& key)
{
    for (QSqlQuery* q : {&update, &insert}) {
        for (int i = 0; i < werte.size(); ++i)
            q->bindValue(i, werte.at(i));
        q->bindValue(werte.size(), key);
    }
    update.exec();
    if (update.numRowsAffected() <= 0)
        insert.exec();
}

// Reads the one row of a prepared statement by key.
void lies(QSqlQuery& q, const QString& key)
{
    q.bindValue(0, key);
    q.exec();
    q.next();
    q.finish();
}

const char* ohnePruefung(const QList<Statements>& alle)
{
    QSqlQuery q;
    q.exec("CREATE TEMPORARY TABLE zwimid (mid int, PRIMARY KEY(mid ASC))");
    q.exec("INSERT INTO zwimid (mid) SELECT mid FROM mitglied WHERE mid<1000000 AND austritt>'" + heute() + "'");
    q.exec("BEGIN TRANSACTION");
    {
        Vorbereitet v;
        for (const Statements& s : alle) {
            lies(v.leseAdresse, s.key);
            lies(v.leseBank, s.key);
            schreibeMitglied(v, s.mid);
            schreibe(v.adresseUpdate, v.adresseInsert, s.adresse, s.key);
            schreibe(v.bankUpdate, v.bankInsert, s.bank, s.key);
            v.zwimid.bindValue(0, s.mid);
            v.zwimid.exec();
        }
    }
    if (!q.exec("COMMIT TRANSACTION"))
        return "the bare statements could not be committed";
    q.exec("SELECT count(*) FROM zwimid");
    q.next();
    q.finish();
    q.exec("DROP TABLE zwimid");
    return nullptr;
}

const char* mitImport()
{
    MIDImport dialog;
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    qobject_cast<QLineEdit*>(grid->itemAtPosition(1, 2)->widget())->setText(listenDatei);
    qobject_cast<QLineEdit*>(grid->itemAtPosition(2, 2)->widget())->setText(";");
    auto* ok = qobject_cast<QPushButton*>(grid->itemAtPosition(3, 1)->widget());

    // The report asks about the members no longer listed: not marked.
    QTimer antwort;
    antwort.setInterval(10);
    QObject::connect(&antwort, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    antwort.start();
    ok->click();
    return dialog.result() == QDialog::Accepted ? nullptr : "the import did not complete";
}

const char* pruefeErgebnis(bool)
{
    QSqlQuery q;
    const bool ok = q.exec("SELECT count(*) FROM mitglied WHERE gliederung='OV ALTSTADT'") && q.next()
                    && q.value(0).toInt() == listenLaenge;
    return ok ? nullptr : "the records were not stored";
}

Vergleich vergleich;

void BM_ImportNebenOhnePruefung(benchmark::State& state)
{
    QList<Statements> alle;
    for (int mid = erstesListenMitglied; mid < erstesListenMitglied + listenLaenge; ++mid)
        alle << statementsVon(mid);
    schreibeListe();
    vergleicheAbwechselnd(
        state, &vergleich, "import_s", mitImport, [&] { return ohnePruefung(alle); },
        [] {
            neueDatenbank("lauf.db");
            return nullptr;
        },
        pruefeErgebnis);
}

BENCHMARK(BM_ImportNebenOhnePruefung)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    // The commits must reach a disk: a memory file system would hide their
    // cost.
    QTemporaryDir dir(QDir::currentPath() + "/bench_midimport-XXXXXX");
    struct statfs fs;
    if (!dir.isValid() || statfs(qPrintable(dir.path()), &fs) != 0)
        qFatal("cannot make a directory in the working directory");
    if (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC)
        std::printf("warning: %s lies in memory, not on a disk\n", qPrintable(dir.path()));
    verzeichnis = &dir;
    listenDatei = dir.filePath("liste.csv");
    const int rc = benchProgramm(argc, argv, [] {
        QSqlDatabase::addDatabase("QSQLITE");
        return true;
    });

    if (vergleich.mit > 0 && vergleich.ohne > 0) {
        const double proTausend = 1000.0 * 1000.0 / listenLaenge;
        std::printf("\nper 1,000 records: import %.1f ms, bare statements %.1f ms (CPU %.1f ms and %.1f ms)\n",
                    vergleich.mit * proTausend, vergleich.ohne * proTausend, vergleich.cpuMit * proTausend,
                    vergleich.cpuOhne * proTausend);
        druckeVergleich("member import of 20,000 records", "import", "bare", vergleich, 2.0);
    }
    return rc;
}

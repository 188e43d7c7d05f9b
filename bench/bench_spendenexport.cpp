// The donation book of 50,000 contribution records, written by the export
// dialog (a cost centre, an amount and an address looked up per record),
// beside one joined SELECT of the same rows and columns written to the same
// kind of file. The two alternate run by run, so that a busy machine slows
// both alike; prints the medians and the ratio of the export's cost to the
// join's, whose goal is at most three.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

#include "bench/benchdb.h"
#include "bench/benchspendenbuch.h"
#include "bench/benchvergleich.h"
#include "core/adressspeicher.h"
#include "donations/spendenexport.h"

namespace {

constexpr int anzahl = 50000;
QString datei;

bool fuellen()
{
    QSqlQuery q;
    if (!ladeSchema(q))
        return false;
    q.exec("INSERT INTO parameter (key,wert) VALUES ('Konten/PrefMitglied','60')");
    q.exec("BEGIN TRANSACTION");
    QSqlQuery spende;
    spende.prepare("INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung) VALUES (?,?,?,?,'G','OV')");
    QSqlQuery kopf;
    kopf.prepare("INSERT INTO journdat (datum,lfd,kost,butext) VALUES (?,?,'SPENDE','x')");
    QSqlQuery zeile;
    zeile.prepare("INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES (?,?,1,'1200',?)");
    QSqlQuery adresse;
    adresse.prepare("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES ('M',?,?,'Vorname',"
                    "'Strasse 1','12345','Ort')");
    for (int i = 0; i < anzahl; ++i) {
        const QString d = QDate(2025, 1, 1).addDays(i % 365).toString("yyyy-MM-dd");
        const int lfd = i / 365 + 1;
        const int mid = i % 20000 + 1;
        const QString key = MitgliedKey(mid);
        spende.addBindValue(d);
        spende.addBindValue(lfd);
        spende.addBindValue(mid);
        spende.addBindValue(QString("Name%1, Vorname, %2").arg(mid).arg(key));
        kopf.addBindValue(d);
        kopf.addBindValue(lfd);
        zeile.addBindValue(d);
        zeile.addBindValue(lfd);
        zeile.addBindValue(1000 + i);
        if (!spende.exec() || !kopf.exec() || !zeile.exec())
            return false;
        if (i < 20000) {
            adresse.addBindValue(key);
            adresse.addBindValue(QString("Name%1").arg(mid));
            adresse.exec();
        }
    }
    return q.exec("COMMIT TRANSACTION");
}

// Closes the box that ends an export as soon as it is shown.
void schliesseMeldung()
{
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
        else
            schliesseMeldung();
    });
}

Vergleich vergleich;

void BM_ExportNebenJoin(benchmark::State& state)
{
    SpendenExport dialog;
    dialog.findChildren<QDateEdit*>().at(0)->setDate(QDate(2025, 1, 1));
    dialog.findChildren<QDateEdit*>().at(1)->setDate(QDate(2025, 12, 31));
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    qobject_cast<QLineEdit*>(grid->itemAtPosition(4, 2)->widget())->setText(datei);
    vergleicheAbwechselnd(
        state, &vergleich, "export_s",
        [&] {
            schliesseMeldung();
            QMetaObject::invokeMethod(&dialog, "pExport");
            return QFileInfo(datei).size() < anzahl * 50 ? "no donation book written" : nullptr;
        },
        [] { return SpendenbuchOhnePruefung(datei, "2025-01-01", "2025-12-31") ? nullptr : "the joined SELECT failed"; },
        [] {
            QFile::remove(datei);
            return nullptr;
        });
}

BENCHMARK(BM_ExportNebenJoin)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    datei = dir.filePath("spendenbuch.csv");
    const int rc = benchMitDatenbank(argc, argv, fuellen);
    if (rc == 0)
        druckeVergleich(std::to_string(anzahl) + " contribution records", "export", "joined SELECT", vergleich, 3);
    return rc;
}

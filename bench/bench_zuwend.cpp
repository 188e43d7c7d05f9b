// A receipt run over all members into one PDF, as the treasurer starts it
// from the menu and confirms it: 1,000 and then 10,000 receipts of as many
// members. Reports the time, the pages and the process's peak memory after
// each run; the runs go in increasing order, so the difference of the peaks
// is what the larger run needed beyond the smaller one.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <sys/resource.h>

#include "bench/benchdb.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "donations/zuwenddruck.h"
#include "widgets/druckwahl.h"

namespace {

const int mitglieder = 10000;
QTemporaryDir* pdfVerzeichnis = nullptr;
double basisMB = 0;  // peak memory once the database is filled

double spitzeMB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

// Members 1..10000, each with an address and one donation of last year.
bool fuellen()
{
    QSqlQuery q;
    if (!ladeSchema(q))
        return false;
    q.exec("INSERT INTO parameter (key,wert) VALUES ('Konten/PrefMitglied','60'),('Konten/AddMitglied','100000'),"
           "('Spende/Min','5000'),('Spende/Adr1','Velmarogruppe Deutschland'),('Spende/Adr2','Kreisverband'),"
           "('Spende/Adr3','Marktplatz 7'),('Spende/Ort','Lindenau'),('Spende/Funkt','Schatzmeisterin'),"
           "('Spende/Abs','Velmarogruppe, Marktplatz 7')");
    const QDate tag(QDate::currentDate().year() - 1, 6, 1);
    const char* const arten[] = {"G", "Z", "A", "M", "T"};
    q.exec("BEGIN TRANSACTION");
    for (int mid = 1; mid <= mitglieder; ++mid) {
        const QString d = tag.addDays(mid % 180).toString("yyyy-MM-dd");
        const QString lfd = QString::number(mid / 180 + 1);
        const QString m = QString::number(mid);
        if (!q.exec("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES ('M','"
                    + MitgliedKey(mid) + "','Name" + m + "','Vorname','Straße " + m
                    + "','04910','Lindenau')")
            || !q.exec("INSERT INTO spende (jdatum,jlfd,mid,art) VALUES ('" + d + "'," + lfd + "," + m + ",'"
                       + arten[mid % 5] + "')")
            || !q.exec("INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('" + d + "'," + lfd + ",1,'1200',"
                       + QString::number(5000 + mid) + ")"))
            return false;
    }
    if (!q.exec("COMMIT TRANSACTION"))
        return false;
    basisMB = spitzeMB();
    return true;
}

// Answers the question at the end of the run with Yes.
void beantworten()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        box->button(QMessageBox::Yes)->click();
    else
        QTimer::singleShot(20, beantworten);
}

void BM_Zuwendungslauf(benchmark::State& state)
{
    const int n = int(state.range(0));
    const QString datei = pdfVerzeichnis->filePath(QString("belege-%1.pdf").arg(n));
    DruckerWahlErsetzen([&](QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(datei);
        return true;
    });
    for (auto _ : state) {
        state.PauseTiming();
        // The first n members are due, the others printed long ago.
        QSqlQuery q;
        q.exec("UPDATE spende SET quittung=CASE WHEN mid<=" + QString::number(n)
               + " THEN '1900-01-01' ELSE '2010-01-01' END");
        state.ResumeTiming();
        Zuwenddruck d(-1, nullptr);
        QTimer::singleShot(20, beantworten);
        QMetaObject::invokeMethod(&d, "pDrucken");
    }
    DruckerWahlErsetzen({});
    QSqlQuery q;
    q.exec("SELECT COUNT(*) FROM spende WHERE quittung='" + QDate::currentDate().toString("yyyy-MM-dd") + "'");
    q.next();
    state.counters["belege"] = q.value(0).toDouble();
    state.counters["pdf_MB"] = QFileInfo(datei).size() / 1048576.0;
    state.counters["peak_rss_MB"] = spitzeMB();
    state.counters["basis_rss_MB"] = basisMB;
}
BENCHMARK(BM_Zuwendungslauf)->Arg(1000)->Arg(mitglieder)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    pdfVerzeichnis = &dir;
    return benchMitDatenbank(argc, argv, fuellen);
}

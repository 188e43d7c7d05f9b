// The receipt run over all members into one PDF, as the treasurer reprints
// the receipts of a range of print dates: one donor of n contributions on
// n days beside n donors of one contribution each, at n = 1,000 and
// 10,000. Both print n pages; they alternate run by run. Prints the
// medians of both and their ratio, how each grows from 1,000 to 10,000,
// and the memory a run holds: the peak of the heap in use while it runs
// beyond the heap before it. A run over all members prepares one member's
// contributions at a time, so n donors of one hold no more at 10,000 than
// at 1,000; the one donor's contributions are held while his pages print.

#include <benchmark/benchmark.h>

#include <QDate>
#include <QPrinter>
#include <QSqlQuery>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchdb.h"
#include "bench/benchvergleich.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "donations/zuwendlauf.h"

namespace {

const int klein = 1000;
const int gross = 10000;
const int laeufe = 3;
QTemporaryDir* pdfVerzeichnis = nullptr;

// The print date of the earlier receipts each part of the association
// bears; a reprint records the date again, so every run finds them alike.
// The first 1,000 donors of one, the other 9,000, the donor of 1,000, the
// donor of 10,000.
const QDate ersteTausend(2011, 1, 1);
const QDate weitereSpender(2012, 1, 1);
const QDate spenderTausend(2013, 1, 1);
const QDate spenderZehntausend(2014, 1, 1);

const int midTausend = 20001;
const int midZehntausend = 20002;

// Heap in use: the allocator's chunks and its mapped blocks.
double heapMB()
{
    const struct mallinfo2 m = mallinfo2();
    return (m.uordblks + m.hblkhd) / 1048576.0;
}

double spitzeMB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024.0;
}

bool adresse(QSqlQuery& q, int mid)
{
    const QString m = QString::number(mid);
    return q.exec("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES ('M','" + MitgliedKey(mid)
                  + "','Name" + m + "','Vorname','Straße " + m + "','04910','Lindenau')");
}

bool zuwendung(QSqlQuery& q, int mid, const QDate& tag, int lfd, const char* art, long long cent, const QDate& quittung)
{
    const QString d = UtilDbDatum(tag);
    return q.exec("INSERT INTO spende (jdatum,jlfd,mid,art,quittung) VALUES ('" + d + "'," + QString::number(lfd) + ","
                  + QString::number(mid) + ",'" + art + "','" + UtilDbDatum(quittung) + "')")
           && q.exec("INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('" + d + "'," + QString::number(lfd)
                     + ",1,'1200'," + QString::number(cent) + ")");
}

// Donors 1..10,000 with one contribution each in the last year; donor
// 20001 with 1,000 and donor 20002 with 10,000 on as many days before it.
bool fuellen()
{
    QSqlQuery q;
    if (!ladeSchema(q))
        return false;
    q.exec("INSERT INTO parameter (key,wert) VALUES ('Konten/PrefMitglied','60'),('Konten/AddMitglied','100000'),"
           "('Spende/Min','5000'),('Spende/Adr1','Velmarogruppe Deutschland'),('Spende/Adr2','Kreisverband'),"
           "('Spende/Adr3','Marktplatz 7'),('Spende/Ort','Lindenau'),('Spende/Funkt','Schatzmeisterin'),"
           "('Spende/Abs','Velmarogruppe, Marktplatz 7')");
    const QDate neujahr(QDate::currentDate().year() - 1, 1, 1);
    const char* const arten[] = {"G", "Z", "A", "M", "T"};
    q.exec("BEGIN TRANSACTION");
    for (int mid = 1; mid <= gross; ++mid)
        if (!adresse(q, mid)
            || !zuwendung(q, mid, neujahr.addDays(mid % 360), mid / 360 + 1, arten[mid % 5], 5000 + mid,
                          mid <= klein ? ersteTausend : weitereSpender))
            return false;
    for (int mid : {midTausend, midZehntausend}) {
        const int n = mid == midTausend ? klein : gross;
        if (!adresse(q, mid))
            return false;
        for (int i = 1; i <= n; ++i)
            if (!zuwendung(q, mid, neujahr.addDays(-i), mid == midTausend ? 100 : 101, arten[i % 5], 1000 + i % 90,
                           mid == midTausend ? spenderTausend : spenderZehntausend))
                return false;
    }
    return q.exec("COMMIT TRANSACTION");
}

// A reprint over all members of the receipts printed between two dates.
ZuwendAuswahl auswahl(const QDate& von, const QDate& bis)
{
    ZuwendAuswahl a;
    a.auswahl = 1;
    a.von = QDate(1900, 1, 1);
    a.bis = QDate::currentDate();
    a.druckVon = von;
    a.druckBis = bis;
    return a;
}

// The heap each kind of run held, run by run.
std::vector<double> gehalten[2][2];  // [one donor][10,000]

// Prints and records the run `a`, which must print `seiten` pages; notes
// the peak of the heap in use beyond the heap before it into *mb.
const char* lauf(const ZuwendAuswahl& a, int seiten, std::vector<double>* mb)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfVerzeichnis->filePath("belege.pdf"));
    const double vorher = heapMB();
    double spitze = vorher;
    ZuwendLauf l(printer);
    const ZuwendErgebnis e = l.ausfuehren(a, [&](const QString&) { spitze = std::max(spitze, heapMB()); });
    spitze = std::max(spitze, heapMB());
    mb->push_back(spitze - vorher);
    if (e.ende != ZuwendErgebnis::Ende::Gedruckt || e.seiten != seiten)
        return "the run did not print every receipt";
    return l.vermerken() ? nullptr : "the print was not recorded";
}

Vergleich ergebnis[2];  // [10,000]

void BM_EinSpenderNebenSpendernVonEiner(benchmark::State& state)
{
    const bool zehntausend = state.range(0) == gross;
    const int n = zehntausend ? gross : klein;
    const ZuwendAuswahl einer = zehntausend ? auswahl(spenderZehntausend, spenderZehntausend)
                                            : auswahl(spenderTausend, spenderTausend);
    const ZuwendAuswahl viele = auswahl(ersteTausend, zehntausend ? weitereSpender : ersteTausend);
    vergleicheAbwechselnd(
        state, &ergebnis[zehntausend], "one_donor_s",
        [&] { return lauf(einer, n, &gehalten[1][zehntausend]); },
        [&] { return lauf(viele, n, &gehalten[0][zehntausend]); });
    state.counters["peak_rss_MB"] = spitzeMB();
}
BENCHMARK(BM_EinSpenderNebenSpendernVonEiner)
    ->Arg(klein)
    ->Arg(gross)
    ->Iterations(laeufe)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

void druckeSpeicher()
{
    const char* const art[2] = {"donors of one", "one donor"};
    for (int einer = 0; einer < 2; ++einer)
        for (int z = 0; z < 2; ++z)
            if (!gehalten[einer][z].empty())
                std::printf("heap held by a run, %s, %d receipts, median of %d runs: %.2f MB\n", art[einer],
                            z ? gross : klein, int(gehalten[einer][z].size()), Median(gehalten[einer][z]));
    if (gehalten[0][0].empty() || gehalten[0][1].empty() || gehalten[1][1].empty())
        return;
    // One member's contributions at a time: 9,000 donors more add nothing.
    druckeZiel("heap a run over donors of one holds more at 10,000 than at 1,000",
               Median(gehalten[0][1]) - Median(gehalten[0][0]), 1.0, " MB", false,
               int(std::min(gehalten[0][0].size(), gehalten[0][1].size())));
    // Ten thousand receipts of one member are held while they print.
    druckeZiel("heap a run holds for one donor of 10,000 contributions", Median(gehalten[1][1]), 8.0, " MB", false,
               int(gehalten[1][1].size()));
    std::printf("peak memory of the process: %.1f MB\n", spitzeMB());
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir pdfs;
    pdfVerzeichnis = &pdfs;
    const int rc = benchMitDatenbank(argc, argv, fuellen);
    if (rc != 0)
        return rc;
    for (int z = 0; z < 2; ++z)
        druckeVergleich("receipt run of " + std::to_string(z ? gross : klein) + " pages", "one donor",
                        "donors of one", ergebnis[z], 1.25);
    std::printf("\n");
    for (int einer = 0; einer < 2; ++einer) {
        const Laeufe& k = einer ? ergebnis[0].mitLaeufe : ergebnis[0].ohneLaeufe;
        const Laeufe& g = einer ? ergebnis[1].mitLaeufe : ergebnis[1].ohneLaeufe;
        if (k.anzahl() && g.anzahl())
            druckeZiel(std::string("growth of a run from 1,000 to 10,000 receipts, ")
                           + (einer ? "one donor" : "donors of one") + ", medians of "
                           + std::to_string(std::min(k.anzahl(), g.anzahl())) + " runs",
                       g.wandMedian() / k.wandMedian(), 11.0, "", false, std::min(k.anzahl(), g.anzahl()));
    }
    druckeSpeicher();
    return 0;
}

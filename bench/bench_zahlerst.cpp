// Creating a payment run for 50,000 members of mixed payment methods and
// states on a database file, as the dialog runs it (showing each member
// and letting the event loop run), beside the bare pattern: the member
// SELECT and one INSERT per member in one transaction, sent without any
// decision or check. Every member is due, so both write the same number of
// rows. The two alternate run by run on the same file, so that a busy disk
// slows both alike; prints both times and the ratio of their costs.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QSqlQuery>
#include <QVariant>

#include "bench/benchdb.h"
#include "bench/benchvergleich.h"
#include "bench/benchzahllauf.h"
#include "core/adressspeicher.h"
#include "core/utilformat.h"
#include "fees/zahlerst.h"

namespace {

const int mitglieder = 50000;
const int laeufe = 6;

Vergleich ergebnis;

// Members in every state that is due: new, invoiced, reminded and without
// status, paying in advance, by direct debit or after a returned debit;
// every second one with an e-mail address.
bool fuellen()
{
    QSqlQuery q;
    if (!ladeSchema(q) || !q.exec("BEGIN TRANSACTION"))
        return false;
    const char* const status[] = {"N", "R", "1", "2", " "};
    const char* const zahlart[] = {"V", "L", "G"};
    QSqlQuery m;
    m.prepare("INSERT INTO mitglied (mid,zahlart,beitrag,zahlstatus,statusdatum,bezahlt,eintritt,austritt) "
              "VALUES (?,?,?,?,'2000-01-01','2000-12-31',?,'2200-01-01')");
    QSqlQuery a;
    a.prepare("INSERT INTO adresse (art,key,suchname,name1,mail) VALUES ('M',?,'NAME','Name',?)");
    const int jahr = QDate::currentDate().year();
    for (int mid = 1; mid <= mitglieder; ++mid) {
        m.addBindValue(mid);
        m.addBindValue(zahlart[mid % 3]);
        m.addBindValue(3600 + mid % 7 * 600);
        m.addBindValue(status[mid % 5]);
        m.addBindValue(UtilDbDatum(QDate(jahr, 1 + mid % 12, 1)));
        a.addBindValue(MitgliedKey(mid));
        a.addBindValue(mid % 2 ? QString("m%1@example.org").arg(mid) : QString());
        if (!m.exec() || !a.exec())
            return false;
    }
    const char* const texte[] = {"Rech", "RechNeu", "Last", "LastNeu", "Platz", "Mahn1", "Mahn2", "Mahn3"};
    for (const char* t : texte)
        for (const char* f : {"M", "B"})
            q.exec(QString("INSERT INTO parameter (key,wert) VALUES ('Zahlungen/Text%1%2','T%1%2')").arg(t, f));
    return q.exec("COMMIT TRANSACTION");
}

ZahlParameter parameter()
{
    ZahlParameter p;
    for (int i = 0; i < 9; ++i) {
        p.textMail[i] = "TM" + QString::number(i);
        p.textBrief[i] = "TB" + QString::number(i);
        p.mail[i] = p.brief[i] = true;
    }
    p.textMail[4] = "1200";
    p.textBrief[4].clear();
    return p;
}

bool mitGenerator(QLabel* fortschritt)
{
    ZahlErgebnis e;
    const bool ok = ZahlLaufErstellen(parameter(), QDate::currentDate(), &e, [fortschritt](const QString& mid) {
        fortschritt->setText(mid);
        QApplication::processEvents();
    });
    int zeilen = 0;
    for (int n : e.zaehler)
        zeilen += n;
    return ok && zeilen == mitglieder;
}


void BM_GeneratorNebenOhnePruefung(benchmark::State& state)
{
    QLabel fortschritt;
    fortschritt.setFixedSize(150, 25);
    fortschritt.show();
    vergleicheAbwechselnd(
        state, &ergebnis, "generator_s",
        [&fortschritt] { return mitGenerator(&fortschritt) ? nullptr : "the generator failed"; },
        [] {
            LaufOhnePruefung();
            return static_cast<const char*>(nullptr);
        });
}

BENCHMARK(BM_GeneratorNebenOhnePruefung)->Iterations(laeufe)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const int rc = benchMitDatenbank(argc, argv, fuellen);
    if (rc == 0)
        druckeVergleich("run of " + std::to_string(mitglieder) + " members", "generator", "bare pattern", ergebnis,
                        1.5);
    return rc;
}

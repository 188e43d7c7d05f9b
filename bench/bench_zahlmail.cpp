// The e-mail run of a payment run: 1,000 notices through the run's engine
// to a real SMTP server on loopback (aiosmtpd), beside the client alone
// sending one notice again and again, each message made anew as the run
// makes it. Each notice of the run also commits three marks of its own
// (claimed, on its way before the final dot, done at the server's reply),
// so that no notice is sent twice after an abort, a crash or beside
// another run: run it with TMPDIR on a tmpfs to see the rate without the
// disk's commit cost.

#include <QSqlQuery>

#include "bench/benchdb.h"
#include "bench/benchzahllauf.h"
#include "fees/platzhalter.h"
#include "fees/smtp.h"
#include "fees/zahlmaillauf.h"
#include "tests/support/smtppeer.h"

namespace {

const int notices = 1000;
SmtpPeer* peer = nullptr;

bool fuellen()
{
    peer = new SmtpPeer(QString(), QString(), SmtpPeer::Direkt);
    if (!peer->isValid())
        return false;
    QSqlQuery q;
    if (!ladeSchema(q))
        return false;
    q.exec("INSERT INTO parameter (key,wert) VALUES ('Mail/Host','127.0.0.1'),"
           "('Mail/Abs','kasse@kv.example'),('Mail/Name','Kreisverband Lindenau'),"
           "('Mail/Port','" + QString::number(peer->port()) + "')");
    q.exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('T','Beitrag %jahr%',"
           "'Hallo %vname% %nname%,\n\nbitte überweisen Sie %betrag% EUR von Konto %kontonr%.\n')");
    return laufZeilen(notices, "M", [](int mid, const QString& key) {
        return "INSERT INTO adresse (art,key,name1,name2,mail) VALUES ('M','" + key + "','Name" + QString::number(mid)
               + "','Vorname','m" + QString::number(mid) + "@example.org')";
    });
}

void BM_MailLauf(benchmark::State& state)
{
    for (auto _ : state) {
        laufOffen();
        MailEinstellungen einstellungen;
        if (!MailEinstellungenLesen(&einstellungen)) {
            state.SkipWithError("the mail settings cannot be read");
            break;
        }
        ZahlMailLauf lauf(einstellungen);
        if (lauf.ausfuehren(LaufAuswahl()).ende != ZahlMailErgebnis::Ende::Fertig) {
            state.SkipWithError("the run did not send every notice");
            break;
        }
    }
    state.counters["notices/s"] =
        benchmark::Counter(double(notices) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MailLauf)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The client alone: one notice sent again and again on one object.
void BM_SendMail(benchmark::State& state)
{
    MailEinstellungen einstellungen;
    if (!MailEinstellungenLesen(&einstellungen))
        state.SkipWithError("the mail settings cannot be read");
    Smtp smtp(einstellungen.zugang);
    SmtpNachricht n = einstellungen.absender();
    QString fehler;
    PlatzhalterMail("T", "M", "00000001", 1, 2026, 3600, &n, &fehler);
    for (auto _ : state) {
        if (!smtp.sendMail(n.mailFrom, n.mailTo, n.datenJetzt())) {
            state.SkipWithError("not sent");
            break;
        }
    }
    state.counters["notices/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SendMail)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const int rc = benchMitDatenbank(argc, argv, fuellen);
    delete peer;
    return rc;
}

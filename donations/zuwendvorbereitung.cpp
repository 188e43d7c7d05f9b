#include "donations/zuwendvorbereitung.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/adressspeicher.h"
#include "core/sqlleser.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"

bool ZwispendeAktiv = false;

// ---------------------------------------------------------------------------
// The print dates of a run

bool ZuwendZwidatStart()
{
    ZwispendeAktiv = SqlAusfuehren("CREATE TEMP TABLE IF NOT EXISTS zwispende (jdatum date,jlfd int,drudat date, "
                                   "PRIMARY KEY(jdatum,jlfd ASC))")
                     && SqlAusfuehren("DELETE FROM zwispende");
    return ZwispendeAktiv;
}

namespace {

// Stores the print dates collected in zwispende as one change, in a single
// statement: no statement of the connection is reading while the write
// waits for another program's lock, and however many receipts the run
// printed, nothing of them is held in memory. The dates are compared as
// the text spende holds, so that each booking is found by its key.
bool druckdatenSpeichern()
{
    SqlTransaktion t;
    return t.begin()
           && SqlAusfuehren("UPDATE spende SET quittung=z.drudat FROM "
                            "(SELECT CAST(jdatum AS TEXT) AS jdatum,jlfd,drudat FROM zwispende) z "
                            "WHERE spende.jdatum=z.jdatum AND spende.jlfd=z.jlfd")
           && t.commit();
}

}  // namespace

bool ZuwendZwidatEnd(bool write)
{
    if (!ZwispendeAktiv)
        return true;
    const bool gespeichert = !write || druckdatenSpeichern();
    SqlAusfuehren("DROP TABLE zwispende");
    ZwispendeAktiv = false;
    return gespeichert;
}

// ---------------------------------------------------------------------------
// Preparation

namespace {

const QDate ersterDruck(2000, 1, 1);

QString verbinde(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + " " + b;
}

// What the preparation takes of the rows it reads: the selection of the
// run, with the member-account prefix and the day of the print.
struct Auswahl {
    int auswahl = 0;
    QDate druckVon;
    QDate druckBis;
    QString midPrefix;
    QDate heute;
};

// The member's contributions in booking order, each with the first line of
// its booking and the member's address beside it: one statement per member,
// so a run over many members takes the file's read lock once per member.
// Bound: the member key, the member number and the range of booking dates.
const char* const belegeSql =
    "SELECT s.jdatum,s.jlfd,s.art,s.quittung,k.konto IS NOT NULL,k.konto,k.cent,"
    "a.name2,a.name1,a.strasse,a.plz,a.ort FROM spende s "
    "LEFT JOIN kgkto k ON k.datum=s.jdatum AND k.lfd=s.jlfd AND k.kg=1 "
    "LEFT JOIN adresse a ON a.art='M' AND a.key=? "
    "WHERE s.mid=? AND s.jdatum>=? AND s.jdatum<=? AND s.art!='S' "
    "ORDER BY s.mid,s.jdatum,s.jlfd,s.art";

}  // namespace

struct ZuwendLeser::Abfragen {
    SqlLeser belege{belegeSql};
    QSqlQuery nie;  // marks a booking as never to be receipted
    // The day of the print, once per reader: asking the clock reads the
    // time zone each time, which a run over many members would feel.
    const QDate heute = QDate::currentDate();
};

ZuwendLeser::ZuwendLeser()
    : d(std::make_unique<Abfragen>())
{
    d->nie.prepare("UPDATE spende SET quittung='2200-12-31' WHERE jdatum=? AND jlfd=?");
}

ZuwendLeser::~ZuwendLeser() = default;

namespace {

// Takes the member's address lines from the row; false when the member
// gets no receipts (postcode "ZZZZZ"). A member without an address gets
// empty lines.
bool adresseUebernehmen(const SqlLeser& q, ZuwendBelege* belege)
{
    const QString plz = q.text(10);
    belege->adr1 = verbinde(q.text(7), q.text(8));
    belege->adr2 = q.text(9);
    belege->adr3 = verbinde(plz, q.text(11));
    return plz != QLatin1String("ZZZZZ");
}

bool gedruckt(QDate quittung)
{
    return quittung.isValid() && quittung >= ersterDruck;
}

bool ausgewaehlt(QDate quittung, const Auswahl& a)
{
    if (!gedruckt(quittung))
        return a.auswahl != 1;
    return a.auswahl != 0 && a.druckVon <= quittung && quittung <= a.druckBis;
}

// The amount of a receipt from the booking's first line, with the sign that
// makes a donation positive and a refund negative.
long long betrag(const QString& konto, long long cent, const QString& midPrefix)
{
    if (konto >= "1000" && konto <= "1200")
        return cent;
    if (konto.startsWith(midPrefix))
        return -cent;
    if (konto >= "5000" && konto <= "5299")
        return -cent;
    return cent;
}

// The member's contributions in the range that the selection takes, in
// booking order, each with the amount of its booking's first line; a
// booking without that line is passed over. The address lines come with the
// first row; a member whose postcode is "ZZZZZ" gets no entries. False when
// the rows cannot be read whole.
bool eintraegeLesen(SqlLeser& q, int mid, QDate von, QDate bis, const Auswahl& a, ZuwendBelege* belege)
{
    QList<ZuwendEintrag>* tab = &belege->tab;
    if (!q.start({MitgliedKey(mid), QString::number(mid), UtilDbDatum(von), UtilDbDatum(bis)}))
        return false;
    bool erste = true;
    while (q.next()) {
        if (erste && !adresseUebernehmen(q, belege)) {
            q.beenden();
            return true;
        }
        erste = false;
        const QDate quittung = UtilDatumAusDb(q.text(3));
        if (!ausgewaehlt(quittung, a) || q.zahl(4) == 0)
            continue;
        const bool quittiert = gedruckt(quittung);
        tab->append(ZuwendEintrag{UtilDatumAusDb(q.text(0)), int(q.zahl(1)), betrag(q.text(5), q.zahl(6), a.midPrefix),
                                  q.text(2), quittiert ? quittung : a.heute, quittiert});
    }
    return !q.fehlgeschlagen();
}

// Nets each refund against one contribution that it can cover, booked not
// later than the refund (on the refund's own day whatever its running
// number): the largest, the earliest among equals, never one that is already
// used up. A refund that finds none is dropped alone. Afterwards no amount
// is negative.
void verrechnen(QList<ZuwendEintrag>& tab)
{
    const qsizetype anzahl = tab.size();
    for (qsizetype i = 0; i < anzahl; ++i) {
        if (tab[i].cent >= 0)
            continue;
        const long long erstattet = -tab[i].cent;
        qsizetype partner = i;
        for (qsizetype j = 0; j < anzahl; ++j) {
            if (tab[j].cent > 0 && tab[j].cent <= erstattet && tab[j].jdatum <= tab[i].jdatum
                && (partner == i || tab[j].cent > tab[partner].cent))
                partner = j;
        }
        tab[partner].cent = 0;
        tab[i].cent = 0;
    }
}

// Marks the bookings netted to nothing as never to be receipted, unless a
// receipt was issued for them: a receipt once issued stays on record, also
// for money that was refunded later. One change for the member.
void nieQuittieren(QSqlQuery& q, const QList<ZuwendEintrag>& tab)
{
    SqlTransaktion t;
    bool begonnen = false;
    for (const ZuwendEintrag& e : tab) {
        if (e.cent != 0 || e.quittiert)
            continue;
        if (!begonnen && !(begonnen = t.begin()))
            return;
        q.addBindValue(UtilDbDatum(e.jdatum));
        q.addBindValue(e.jlfd);
        if (!SqlAusfuehren(q))
            return;
    }
    if (begonnen)
        t.commit();
}

// Drops the entries netted to nothing and merges an entry into the last
// receipt of its day and class (waiver of expenses or not); the merged entry
// stays with amount 0, so that its booking is recorded as printed too.
// Returns the total of the entries left.
long long verdichten(QList<ZuwendEintrag>& tab)
{
    qsizetype k = 0;
    qsizetype letzter = -1;
    long long summe = 0;
    for (qsizetype i = 0; i < tab.size(); ++i) {
        ZuwendEintrag e = tab[i];
        if (e.cent == 0)
            continue;
        summe += e.cent;
        if (letzter >= 0 && tab[letzter].jdatum == e.jdatum && tab[letzter].aufwand() == e.aufwand()) {
            tab[letzter].cent += e.cent;
            e.cent = 0;
        } else {
            letzter = k;
        }
        tab[k++] = e;
    }
    tab.resize(k);
    return summe;
}

}  // namespace

int PrepareZuwend(int mid, int auswahl, QDate von, QDate bis, QDate druckVon, QDate druckBis, bool alleMitglieder,
                  ZuwendBelege* belege, ZuwendLeser* leser)
{
    *belege = ZuwendBelege();
    belege->mid = mid;
    std::unique_ptr<ZuwendLeser> eigener;
    if (!leser) {
        eigener = std::make_unique<ZuwendLeser>();
        leser = eigener.get();
    }
    ZuwendLeser::Abfragen& abfragen = leser->abfragen();
    const Auswahl a{auswahl, druckVon, druckBis, UtilMIDKonto(-1), abfragen.heute};
    QList<ZuwendEintrag>& tab = belege->tab;
    if (!eintraegeLesen(abfragen.belege, mid, von, bis, a, belege)) {
        tab.clear();
        return -1;
    }
    if (tab.isEmpty())
        return 0;

    verrechnen(tab);
    nieQuittieren(abfragen.nie, tab);
    const long long summe = verdichten(tab);
    if (alleMitglieder && summe < UtilSpendeMin())
        tab.clear();
    return int(tab.size());
}

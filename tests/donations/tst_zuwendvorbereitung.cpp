// The receipts of one member as the preparation collects them: which
// bookings, with which amount and print date, netted and merged.

#include <QSqlQuery>

#include "core/utilformat.h"
#include "core/utilsql.h"
#include "donations/zuwendvorbereitung.h"
#include "tests/donations/zuwendungen.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

const QDate jahrVon(2025, 1, 1);
const QDate jahrBis(2025, 12, 31);

// The receipts of the last preparation.
ZuwendBelege vorbereitet;

int bereite(int mid, int auswahl = 0, bool alle = false, QDate druckVon = QDate(2000, 1, 1),
            QDate druckBis = QDate::currentDate())
{
    return PrepareZuwend(mid, auswahl, jahrVon, jahrBis, druckVon, druckBis, alle, &vorbereitet);
}

// The receipts as "MM-dd/lfd:cent".
QStringList tabelle()
{
    QStringList t;
    for (const ZuwendEintrag& e : vorbereitet.tab)
        t << QString("%1/%2:%3").arg(e.jdatum.toString("MM-dd")).arg(e.jlfd).arg(e.cent);
    return t;
}

// Bookings of member 7 in 2025, each "MM-dd kind cent", numbered 1, 2, ...
// in the order given.
void bucheAlle(TestDb& db, const QStringList& buchungen)
{
    int lfd = 0;
    for (const QString& b : buchungen) {
        const QStringList teil = b.split(' ');
        zuwendung(db, 7, "2025-" + teil[0], ++lfd, teil[1], teil[2].toLongLong());
    }
}

// The bookings marked as never to be receipted, as "MM-dd/lfd".
QStringList nieQuittiert(TestDb& db)
{
    const QString rows = db.rows("SELECT substr(jdatum,6) || '/' || jlfd FROM spende "
                                 "WHERE quittung='2200-12-31' ORDER BY jdatum,jlfd");
    return rows.isEmpty() ? QStringList() : rows.split('\n');
}

}  // namespace

class TstZuwendVorbereitung : public QObject
{
    Q_OBJECT

private slots:
    void netting_data();
    void netting();
    void sameDay_data();
    void sameDay();
    void selection_data();
    void selection();
    void minimum_data();
    void minimum();
    void accounts_data();
    void accounts();
    void address_data();
    void address();
    void noReceiptAddress();
    void skipped();
    void everyContribution_data();
    void everyContribution();
    void printDates();
    void issuedReceiptKept_data();
    void issuedReceiptKept();
    void staleRowsCannotSurvive();
};

void TstZuwendVorbereitung::netting_data()
{
    QTest::addColumn<QStringList>("buchungen");
    QTest::addColumn<QStringList>("belege");
    QTest::addColumn<QStringList>("nie");

    QTest::newRow("refunded in full") << QStringList{"03-10 G 5000", "03-20 G -5000"} << QStringList{}
                                      << QStringList{"03-10/1", "03-20/2"};
    // Nothing the refund can cover: it goes alone.
    QTest::newRow("refund smaller than the donation")
        << QStringList{"03-10 G 10000", "03-20 G -5000"} << QStringList{"03-10/1:10000"}
        << QStringList{"03-20/2"};
    QTest::newRow("donation after the refund") << QStringList{"03-10 G -5000", "03-20 G 5000"}
                                               << QStringList{"03-20/2:5000"} << QStringList{"03-10/1"};
    // A donation already netted away is never a partner again.
    QTest::newRow("two refunded donations")
        << QStringList{"03-01 G 5000", "03-02 G 5000", "03-03 G -5000", "03-04 G -5000"} << QStringList{}
        << QStringList{"03-01/1", "03-02/2", "03-03/3", "03-04/4"};
    // The refund takes the largest donation it covers.
    QTest::newRow("largest covered first") << QStringList{"03-01 G 1000", "03-02 G 5000", "03-03 G -5000"}
                                           << QStringList{"03-01/1:1000"} << QStringList{"03-02/2", "03-03/3"};
    QTest::newRow("earliest of equals") << QStringList{"03-01 G 5000", "03-02 Z 5000", "03-03 G -5000"}
                                        << QStringList{"03-02/2:5000"} << QStringList{"03-01/1", "03-03/3"};
    QTest::newRow("larger donation left alone")
        << QStringList{"03-01 G 8000", "03-02 G 3000", "03-03 G -5000"} << QStringList{"03-01/1:8000"}
        << QStringList{"03-02/2", "03-03/3"};
    QTest::newRow("refund covers a smaller one") << QStringList{"03-01 G 1000", "03-02 G -5000"} << QStringList{}
                                                 << QStringList{"03-01/1", "03-02/2"};
    // On the refund's own day the running number does not matter.
    QTest::newRow("refund booked first on the day") << QStringList{"03-10 G -5000", "03-10 G 5000"}
                                                    << QStringList{} << QStringList{"03-10/1", "03-10/2"};
    QTest::newRow("same-day donation the largest")
        << QStringList{"03-09 G 2000", "03-10 G -5000", "03-10 Z 5000", "03-11 G 5000"}
        << QStringList{"03-09/1:2000", "03-11/4:5000"} << QStringList{"03-10/2", "03-10/3"};
}

void TstZuwendVorbereitung::netting()
{
    QFETCH(QStringList, buchungen);
    QFETCH(QStringList, belege);
    QFETCH(QStringList, nie);
    TestDb db;
    zuwendEinstellungen(db);
    bucheAlle(db, buchungen);
    QCOMPARE(bereite(7), int(belege.size()));
    QCOMPARE(tabelle(), belege);
    // Marked during the preparation, whatever the run does later.
    QCOMPARE(nieQuittiert(db), nie);
    QCOMPARE(db.count("SELECT * FROM spende WHERE quittung NOT IN ('1900-01-01','2200-12-31')"), 0);
}

void TstZuwendVorbereitung::sameDay_data()
{
    QTest::addColumn<QStringList>("buchungen");
    QTest::addColumn<QStringList>("belege");

    QTest::newRow("G and Z merge") << QStringList{"03-10 G 3000", "03-10 Z 2000"}
                                   << QStringList{"03-10/1:5000", "03-10/2:0"};
    QTest::newRow("G Z M merge") << QStringList{"03-10 G 3000", "03-10 Z 2000", "03-10 M 1000"}
                                 << QStringList{"03-10/1:6000", "03-10/2:0", "03-10/3:0"};
    QTest::newRow("A G A stay apart") << QStringList{"03-10 A 3000", "03-10 G 2000", "03-10 A 1000"}
                                      << QStringList{"03-10/1:3000", "03-10/2:2000", "03-10/3:1000"};
    // Only the last receipt of its own is merged into.
    QTest::newRow("A between two others") << QStringList{"03-10 G 3000", "03-10 A 2000", "03-10 T 1000"}
                                          << QStringList{"03-10/1:3000", "03-10/2:2000", "03-10/3:1000"};
    QTest::newRow("A and A merge") << QStringList{"03-10 A 3000", "03-10 A 2000"}
                                   << QStringList{"03-10/1:5000", "03-10/2:0"};
    QTest::newRow("other days apart") << QStringList{"03-10 G 3000", "03-11 G 2000"}
                                      << QStringList{"03-10/1:3000", "03-11/2:2000"};
    // A netted-away entry between them does not part the day.
    QTest::newRow("netted entry dropped first")
        << QStringList{"03-10 G 3000", "03-10 G 500", "03-10 G -500", "03-10 Z 2000"}
        << QStringList{"03-10/1:5000", "03-10/4:0"};
}

void TstZuwendVorbereitung::sameDay()
{
    QFETCH(QStringList, buchungen);
    QFETCH(QStringList, belege);
    TestDb db;
    zuwendEinstellungen(db);
    bucheAlle(db, buchungen);
    QCOMPARE(bereite(7), int(belege.size()));
    QCOMPARE(tabelle(), belege);
}

void TstZuwendVorbereitung::selection_data()
{
    QTest::addColumn<int>("auswahl");
    QTest::addColumn<QStringList>("belege");

    // Bookings: 1 not printed, 2 empty date, 3 printed in the range,
    // 4 printed before it, 5 never to be receipted, 6 unreadable date.
    QTest::newRow("not yet printed") << 0 << QStringList{"03-01/1:1000", "03-02/2:2000", "03-06/6:6000"};
    QTest::newRow("printed") << 1 << QStringList{"03-03/3:3000"};
    QTest::newRow("all") << 2 << QStringList{"03-01/1:1000", "03-02/2:2000", "03-03/3:3000", "03-06/6:6000"};
}

void TstZuwendVorbereitung::selection()
{
    QFETCH(int, auswahl);
    QFETCH(QStringList, belege);
    TestDb db;
    zuwendEinstellungen(db);
    zuwendung(db, 7, "2025-03-01", 1, "G", 1000);
    zuwendung(db, 7, "2025-03-02", 2, "G", 2000, "");
    zuwendung(db, 7, "2025-03-03", 3, "G", 3000, "2024-06-01");
    zuwendung(db, 7, "2025-03-04", 4, "G", 4000, "2023-12-31");
    zuwendung(db, 7, "2025-03-05", 5, "G", 5000, "2200-12-31");
    zuwendung(db, 7, "2025-03-06", 6, "G", 6000, "kein Datum");
    QCOMPARE(bereite(7, auswahl, false, QDate(2024, 1, 1), QDate(2024, 12, 31)), int(belege.size()));
    QCOMPARE(tabelle(), belege);
}

void TstZuwendVorbereitung::minimum_data()
{
    QTest::addColumn<long long>("summe");
    QTest::addColumn<bool>("alle");
    QTest::addColumn<int>("belege");

    QTest::newRow("all members, 49.99") << 4999LL << true << 0;
    QTest::newRow("all members, 50.00") << 5000LL << true << 3;
    QTest::newRow("one member, 49.99") << 4999LL << false << 3;
}

void TstZuwendVorbereitung::minimum()
{
    QFETCH(long long, summe);
    QFETCH(bool, alle);
    QFETCH(int, belege);
    TestDb db;
    zuwendEinstellungen(db);
    // Two receipts, the second with a merged entry that counts too.
    zuwendung(db, 7, "2025-03-01", 1, "G", 2000);
    zuwendung(db, 7, "2025-03-02", 1, "G", 1000);
    zuwendung(db, 7, "2025-03-02", 2, "M", summe - 3000);
    QCOMPARE(bereite(7, 0, alle), belege);
    QCOMPARE(int(vorbereitet.tab.size()), belege);
}

void TstZuwendVorbereitung::accounts_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<long long>("cent");
    QTest::addColumn<long long>("beleg");  // 0: none, the amount counts as a refund

    QTest::newRow("1000 as stored") << "1" << "1000" << 5000LL << 5000LL;
    QTest::newRow("1200 as stored") << "1" << "1200" << 5000LL << 5000LL;
    QTest::newRow("1100 as stored") << "1" << "1100" << 5000LL << 5000LL;
    // Above "1200" and below "1000" as text: member accounts here.
    QTest::newRow("12001 is no cash account") << "1" << "12001" << 5000LL << 0LL;
    QTest::newRow("0999 is no cash account") << "0" << "0999" << 5000LL << 0LL;
    QTest::newRow("member account negated") << "60" << "60100007" << -5000LL << 5000LL;
    QTest::newRow("unit account negated") << "60" << "50400" << -5000LL << 5000LL;
    QTest::newRow("5000 negated") << "60" << "5000" << -5000LL << 5000LL;
    QTest::newRow("5299 negated") << "60" << "5299" << -5000LL << 5000LL;
    QTest::newRow("5300 as stored") << "60" << "5300" << 5000LL << 5000LL;
    QTest::newRow("expense account as stored") << "60" << "3800" << 15000LL << 15000LL;
    QTest::newRow("empty prefix matches all") << "" << "2200" << 5000LL << 0LL;
}

void TstZuwendVorbereitung::accounts()
{
    QFETCH(QString, prefix);
    QFETCH(QString, konto);
    QFETCH(long long, cent);
    QFETCH(long long, beleg);
    TestDb db;
    zuwendEinstellungen(db);
    db.setParam("Konten/PrefMitglied", prefix);
    zuwendung(db, 7, "2025-03-01", 1, "G", cent, "1900-01-01", konto);
    QCOMPARE(bereite(7), beleg ? 1 : 0);
    if (beleg)
        QCOMPARE(vorbereitet.tab[0].cent, beleg);
    QCOMPARE(quittung(db, "2025-03-01", 1), QString(beleg ? "1900-01-01" : "2200-12-31"));
}

void TstZuwendVorbereitung::address_data()
{
    QTest::addColumn<QString>("vorname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("plz");
    QTest::addColumn<QString>("ort");
    QTest::addColumn<QString>("zeile1");
    QTest::addColumn<QString>("zeile3");

    QTest::newRow("person") << "Anna" << "Albrecht" << "04910" << "Lindenau" << "Anna Albrecht"
                            << "04910 Lindenau";
    QTest::newRow("firm") << "" << "Autohaus Lindner GmbH" << "04910" << "Lindenau" << "Autohaus Lindner GmbH"
                          << "04910 Lindenau";
    QTest::newRow("no postcode") << "Anna" << "Albrecht" << "" << "Lindenau" << "Anna Albrecht" << "Lindenau";
}

void TstZuwendVorbereitung::address()
{
    QFETCH(QString, vorname);
    QFETCH(QString, name);
    QFETCH(QString, plz);
    QFETCH(QString, ort);
    QFETCH(QString, zeile1);
    QFETCH(QString, zeile3);
    TestDb db;
    zuwendEinstellungen(db);
    zuwendAdresse(db, 7, vorname, name, "Lindenstraße 12", plz, ort);
    zuwendung(db, 7, "2025-03-01", 1, "G", 5000);
    QCOMPARE(bereite(7), 1);
    QCOMPARE(vorbereitet.mid, 7);
    QCOMPARE(vorbereitet.adr1, zeile1);
    QCOMPARE(vorbereitet.adr2, QString("Lindenstraße 12"));
    QCOMPARE(vorbereitet.adr3, zeile3);

    // A member without an address gets receipts with empty lines.
    zuwendung(db, 8, "2025-03-01", 2, "G", 5000);
    QCOMPARE(bereite(8), 1);
    QCOMPARE(vorbereitet.mid, 8);
    QVERIFY(vorbereitet.adr1.isEmpty() && vorbereitet.adr2.isEmpty() && vorbereitet.adr3.isEmpty());
}

void TstZuwendVorbereitung::noReceiptAddress()
{
    TestDb db;
    zuwendEinstellungen(db);
    zuwendAdresse(db, 7, "Maria", "Engel", "", "ZZZZZ", "unbekannt verzogen");
    zuwendung(db, 7, "2025-03-01", 1, "G", 5000);
    zuwendung(db, 7, "2025-03-02", 2, "G", -5000);
    QCOMPARE(bereite(7), 0);
    QVERIFY(vorbereitet.tab.isEmpty());
    // Nothing is netted or marked.
    QCOMPARE(nieQuittiert(db), QStringList());
}

void TstZuwendVorbereitung::skipped()
{
    TestDb db;
    zuwendEinstellungen(db);
    zuwendung(db, 7, "2025-03-01", 1, "S", 5000);
    // A booking without its first line keeps its date.
    db.exec("INSERT INTO spende (jdatum,jlfd,mid,art) VALUES ('2025-03-02',1,7,'G');\n"
            "INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2025-03-02',1,2,'2200',-5000)");
    // Outside the booking dates and of another member.
    zuwendung(db, 7, "2024-12-31", 1, "G", 5000);
    zuwendung(db, 7, "2026-01-01", 1, "G", 5000);
    zuwendung(db, 8, "2025-03-03", 1, "G", 5000);
    zuwendung(db, 7, "2025-03-04", 1, "T", 7000);
    QCOMPARE(bereite(7), 1);
    QCOMPARE(tabelle(), QStringList{"03-04/1:7000"});
    QCOMPARE(vorbereitet.tab[0].art, QString("T"));
    QCOMPARE(db.count("SELECT * FROM spende WHERE quittung!='1900-01-01'"), 0);
}

void TstZuwendVorbereitung::everyContribution_data()
{
    // Member 7 gives `jeTag` contributions a day (kinds G and Z in turn,
    // merged into one receipt) on `tage` days from 1 January 2025, each
    // day's worth 1000 + day * `schritt` cents, then refunds one of these
    // amounts a day.
    QTest::addColumn<int>("tage");
    QTest::addColumn<int>("jeTag");
    QTest::addColumn<int>("schritt");
    QTest::addColumn<QStringList>("erstattungen");
    QTest::addColumn<int>("eintraege");
    QTest::addColumn<int>("seiten");
    QTest::addColumn<long long>("summe");
    QTest::addColumn<QStringList>("nie");

    // 120 donations of 10.00 and a refund of 10.00 on the 121st day: the
    // refund takes the first donation with it, every other is receipted.
    QTest::newRow("a regular donor") << 120 << 1 << 0 << QStringList{"1000"} << 119 << 119 << 119000LL
                                     << QStringList{"01-01/1", "05-01/1"};
    QTest::newRow("refunds beyond the hundredth")
        << 103 << 1 << 1 << QStringList{"1100", "1101"} << 101 << 101 << 106052LL
        << QStringList{"04-11/1", "04-12/1", "04-14/1", "04-15/1"};
    QTest::newRow("two a day, beyond a hundred entries")
        << 80 << 2 << 0 << QStringList{} << 160 << 80 << 160000LL << QStringList{};
}

// However many contributions a member has in the range, every one is taken,
// netted and merged, and nothing is left for later.
void TstZuwendVorbereitung::everyContribution()
{
    QFETCH(int, tage);
    QFETCH(int, jeTag);
    QFETCH(int, schritt);
    QFETCH(QStringList, erstattungen);
    QFETCH(int, eintraege);
    QFETCH(int, seiten);
    QFETCH(long long, summe);
    QFETCH(QStringList, nie);
    TestDb db;
    zuwendEinstellungen(db);
    const auto tag = [](int t) { return UtilDbDatum(jahrVon.addDays(t)); };
    db.exec("BEGIN TRANSACTION");
    for (int t = 0; t < tage; ++t)
        for (int k = 0; k < jeTag; ++k)
            zuwendung(db, 7, tag(t), k + 1, k % 2 ? "Z" : "G", 1000 + t * schritt);
    int t = tage;
    for (const QString& cent : erstattungen)
        zuwendung(db, 7, tag(t++), 1, "G", -cent.toLongLong());
    db.exec("COMMIT TRANSACTION");

    QCOMPARE(bereite(7, 0, true), eintraege);
    int mitSeite = 0;
    long long gesamt = 0;
    for (const ZuwendEintrag& e : vorbereitet.tab) {
        mitSeite += e.cent != 0;
        gesamt += e.cent;
    }
    QCOMPARE(mitSeite, seiten);
    QCOMPARE(gesamt, summe);
    QCOMPARE(nieQuittiert(db), nie);
    // The last day's receipt is there too.
    QCOMPARE(vorbereitet.tab.last().jdatum, jahrVon.addDays(tage - 1));
}

void TstZuwendVorbereitung::printDates()
{
    TestDb db;
    zuwendEinstellungen(db);
    zuwendung(db, 7, "2025-03-01", 1, "G", 5000);
    zuwendung(db, 7, "2025-03-02", 1, "G", 6000, "2024-06-01");
    QCOMPARE(bereite(7, 2, false, QDate(2024, 1, 1), QDate(2024, 12, 31)), 2);
    // A first print bears today, a reprint its earlier date.
    QCOMPARE(vorbereitet.tab[0].drudat, QDate::currentDate());
    QCOMPARE(vorbereitet.tab[1].drudat, QDate(2024, 6, 1));
    QCOMPARE(vorbereitet.tab[0].art, QString("G"));
}

void TstZuwendVorbereitung::issuedReceiptKept_data()
{
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<QString>("nachher");

    QTest::newRow("issued receipt") << "2025-04-01" << "2025-04-01";
    QTest::newRow("issued in 2000") << "2000-01-01" << "2000-01-01";
    QTest::newRow("not yet printed") << "1900-01-01" << "2200-12-31";
    QTest::newRow("no date") << "" << "2200-12-31";
}

// A donation that had its receipt and was refunded later: with "alle" both
// are netted, but the date of the receipt issued stays on record.
void TstZuwendVorbereitung::issuedReceiptKept()
{
    QFETCH(QString, vorher);
    QFETCH(QString, nachher);
    TestDb db;
    zuwendEinstellungen(db);
    zuwendung(db, 7, "2025-03-10", 1, "G", 5000, vorher);
    zuwendung(db, 7, "2025-05-20", 1, "G", -5000);
    QCOMPARE(bereite(7, 2), 0);
    QCOMPARE(quittung(db, "2025-03-10", 1), nachher);
    QCOMPARE(quittung(db, "2025-05-20", 1), QString("2200-12-31"));
}

void TstZuwendVorbereitung::staleRowsCannotSurvive()
{
    TestDb db;
    zuwendEinstellungen(db);
    for (int i = 1; i <= 3; ++i)
        zuwendung(db, 7, "2025-03-01", i, "G", 1000 * i);
    ZuwendZwidatStart();
    QVERIFY(SqlAusfuehren("INSERT INTO zwispende VALUES ('2025-03-01','1','2026-01-10')"));
    {
        // A reading statement still open on the connection (a list that has
        // not fetched all its rows) makes SQLite refuse to drop the table.
        QSqlQuery offen;
        QVERIFY(offen.exec("SELECT * FROM spende"));
        QVERIFY(offen.next());
        ZuwendZwidatEnd(false);
        QVERIFY(!ZwispendeAktiv);
    }
    // The next run starts empty: the row of the run that was not confirmed
    // never reaches spende.
    ZuwendZwidatStart();
    QCOMPARE(db.count("SELECT * FROM zwispende"), 0);
    QVERIFY(SqlAusfuehren("INSERT INTO zwispende VALUES ('2025-03-01','2','2026-02-20')"));
    ZuwendZwidatEnd(true);
    QCOMPARE(quittung(db, "2025-03-01", 1), QString("1900-01-01"));
    QCOMPARE(quittung(db, "2025-03-01", 2), QString("2026-02-20"));
    QCOMPARE(quittung(db, "2025-03-01", 3), QString("1900-01-01"));
    QVERIFY(!ZwispendeAktiv);
    QSqlQuery q;
    QVERIFY(!q.exec("SELECT * FROM zwispende"));
}

VEMO_TEST_MAIN(TstZuwendVorbereitung)
#include "tst_zuwendvorbereitung.moc"

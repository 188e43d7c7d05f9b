// The demo association must be consistent with what the program itself
// writes: search keys made by SuchName, bookings that sum to zero, members
// in the payment states the program's own steps leave them in, and a
// collection of the fees that reaches every member who owes, walked as the
// program walks it, whatever day the demo is opened on, and from its own
// open run on into the next year.

#include <QPrinter>
#include <QSqlQuery>

#include "bookkeeping/spendeaufteilung.h"
#include "core/adressspeicher.h"
#include "core/parameterspeicher.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "fees/dtausformat.h"
#include "fees/lastschriften.h"
#include "fees/platzhalter.h"
#include "fees/zahlabschluss.h"
#include "fees/zahlbrieflauf.h"
#include "fees/zahlerst.h"
#include "fees/zahllauf.h"
#include "fees/zahlmaillauf.h"
#include "tests/support/laufdialog.h"
#include "tests/support/smtppeer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// Days on which a treasurer opens the demo for the first time: in the
// demo's own December, with its open run; in the next January, when the
// members who paid for the demo's year owe the next one; and a year on,
// when some owe two years.
const QList<QDate> ladetage = {QDate(2026, 12, 15), QDate(2027, 1, 15), QDate(2028, 2, 1)};

// The day the demo's open run was made.
const QDate laufTag(2026, 12, 1);

// The demo loaded into a fresh database on `tag`.
bool lade(TestDb& db, const QDate& tag)
{
    QString fehler;
    if (!loadSqlFile(db.path(), sourcePath("db/demo.sql"), tag, &fehler)) {
        qWarning("%s", qPrintable(fehler));
        return false;
    }
    db.reopen();
    UtilInit(true);
    return true;
}

// The members who owe a fee on `tag` as the run's selection finds them:
// regular members who have not left and have not paid up to the year's
// end. Left aside are those whom the program leaves to the treasurer on
// purpose: blocked ("X") and reminded for the third time ("3").
QString geschuldet(const QDate& tag)
{
    return QString("SELECT mid FROM mitglied WHERE mid<1000000 AND austritt>'%1' AND bezahlt<'%2-12-31' "
                   "AND zahlstatus NOT IN ('X','3')")
        .arg(UtilDbDatum(tag))
        .arg(tag.year());
}

// Each member's last membership fee booked: the main booking of her
// contribution record of kind M, its amount (negative: a debit that came
// back) and its cost centre, which names the fee year ("BEITRAG 2026").
const QString letzteBeitraege =
    "WITH beitrag AS (SELECT s.mid,s.jdatum,s.jlfd,k.cent,j.kost FROM spende s JOIN kgkto k ON k.datum=s.jdatum "
    "AND k.lfd=s.jlfd AND k.kg=1 JOIN journdat j ON j.datum=s.jdatum AND j.lfd=s.jlfd WHERE s.art='M'), "
    "letzter AS (SELECT b.* FROM beitrag b WHERE NOT EXISTS (SELECT 1 FROM beitrag c WHERE c.mid=b.mid AND "
    "(c.jdatum>b.jdatum OR (c.jdatum=b.jdatum AND c.jlfd>b.jlfd)))) ";

// The rules of the program's own steps, each with the query of the
// members that break it.
QList<QPair<QString, QString>> zahlungsregeln()
{
    return {
        {"a status a run's closing wrote: the member owed then",
         "SELECT mid FROM mitglied WHERE zahlstatus IN ('R','1','2','3','L') AND "
         "bezahlt>=substr(statusdatum,1,4)||'-12-31'"},
        {"a fee booked after the status date cleared the status",
         "SELECT m.mid FROM mitglied m WHERE m.zahlstatus>'!' AND EXISTS (SELECT 1 FROM spende s WHERE "
         "s.mid=m.mid AND s.art='M' AND s.jdatum>m.statusdatum)"},
        {"method G exactly after a debit that came back",
         letzteBeitraege + "SELECT m.mid FROM mitglied m LEFT JOIN letzter l ON l.mid=m.mid WHERE "
                           "m.zahlart IN ('L','G') AND (m.zahlart='G')<>(IFNULL(l.cent,0)<0)"},
        {"paid up to the end of the year of the last fee, not when it came back",
         letzteBeitraege + "SELECT m.mid FROM mitglied m JOIN letzter l ON l.mid=m.mid WHERE "
                           "(l.cent>0)<>(m.bezahlt>=substr(l.kost,-4)||'-12-31')"},
    };
}

// Carries out the open run on `tag` through the program's engines: its
// e-mails sent, its letters printed, its direct debits written to a file,
// every row but the blocked ones done; then the run closed.
void ausfuehren(TestDb& db, const QDate& tag)
{
    MailEinstellungen mail;
    QVERIFY(MailEinstellungenLesen(&mail));
    const ZahlMailErgebnis mails = ZahlMailLauf(mail).ausfuehren(LaufAuswahl());
    QVERIFY2(mails.ende == ZahlMailErgebnis::Ende::Fertig, qPrintable(mails.meldung()));

    BriefLayout layout;
    QVERIFY(BriefLayoutLesen(&layout));
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(db.filePath("briefe.pdf"));
    const ZahlBriefErgebnis briefe = ZahlBriefLauf(drucker, layout).ausfuehren(LaufAuswahl());
    QVERIFY2(briefe.ende == ZahlBriefErgebnis::Ende::Gedruckt, qPrintable(briefe.meldung()));

    Lastschriften lastschriften(DtausFormat::regeln());
    QVERIFY(lastschriften.vorbereiten(false));
    QCOMPARE(lastschriften.zahlen().fehler, 0);
    QVERIFY(lastschriften.zahlen().gut > 0);
    ParameterSpeicher::Werte dtaus;
    QVERIFY(ParameterSpeicher::gruppe("dtaus", &dtaus));
    const DtausEigen eigen{dtaus.value("dtaus/name"), dtaus.value("dtaus/konto"), dtaus.value("dtaus/blz")};
    QString fehler;
    QVERIFY2(DtausFormat::schreiben(db.filePath("demo.dta"), eigen, tag, lastschriften, &fehler),
             qPrintable(fehler));
    QCOMPARE(lastschriften.abschliessen(tag), LastschriftAbschluss::Vermerkt);
    QVERIFY(Lastschriften::entfernen());
    QCOMPARE(db.rows("SELECT mid FROM zahllauf WHERE done<>'J' AND sperren<>'J' ORDER BY mid"), QString());

    SpendeAufteilung spende;
    ZahlungAbschluss abschluss(spende, tag);
    QVERIFY(abschluss.ausfuehren());
    QVERIFY2(abschluss.fehlgeschlagen().isEmpty(), qPrintable(abschluss.warnung()));
    QCOMPARE(db.count("SELECT mid FROM zahllauf"), 0);
}

// One run on `tag`: made, carried out and closed, reaching every member
// who owes.
void einziehen(TestDb& db, const QDate& tag)
{
    const QString tagText = tag.toString(Qt::ISODate);
    const QString stand = "SELECT mid,zahlstatus,statusdatum,bezahlt FROM mitglied WHERE mid IN ("
                          + geschuldet(tag) + ") ORDER BY mid";
    const QStringList vorher = db.rows(stand).split('\n');
    QVERIFY2(vorher.size() >= 10, qPrintable(tagText));

    ZahlErgebnis erstellt;
    QVERIFY(ZahlLaufErstellen(GespeicherteZahlParameter(), tag, &erstellt));
    QCOMPARE(db.rows(geschuldet(tag) + " AND mid NOT IN (SELECT mid FROM zahllauf) ORDER BY mid"), QString());
    ausfuehren(db, tag);
    if (QTest::currentTestFailed())
        return;

    QStringList mids;
    for (const QString& m : vorher)
        mids << m.section('|', 0, 0);
    const QStringList nachher = db.rows("SELECT mid,zahlstatus,statusdatum,bezahlt FROM mitglied WHERE mid IN ("
                                        + mids.join(',') + ") ORDER BY mid")
                                    .split('\n');
    QCOMPARE(nachher.size(), vorher.size());
    for (int i = 0; i < vorher.size(); ++i)
        QVERIFY2(nachher.at(i) != vorher.at(i), qPrintable(tagText + " not moved on: " + nachher.at(i)));
    // The states the program's own steps left keep the rules the demo is
    // held to.
    for (const auto& [name, verstoss] : zahlungsregeln())
        QVERIFY2(db.rows("SELECT mid FROM (" + verstoss + ")").isEmpty(), qPrintable(tagText + ": " + name));
}

// A fee's bookings: its main booking and the bookings of its split over
// the levels, made together on its date under its text and cost centre;
// the sum each account was booked.
QMap<QString, long long> beitragsBuchungen(const QString& datum, int lfd)
{
    QSqlQuery q;
    q.prepare("SELECT k.konto,SUM(k.cent) FROM kgkto k JOIN journdat j ON j.datum=k.datum AND j.lfd=k.lfd "
              "JOIN journdat h ON h.datum=j.datum AND h.butext=j.butext AND h.kost=j.kost "
              "WHERE h.datum=? AND h.lfd=? GROUP BY k.konto");
    q.addBindValue(datum);
    q.addBindValue(lfd);
    QMap<QString, long long> konten;
    if (!q.exec())
        qWarning("fee bookings not read");
    while (q.next())
        konten.insert(q.value(0).toString(), q.value(1).toLongLong());
    return konten;
}

}  // namespace

class TstDemoData : public QObject
{
    Q_OBJECT

private slots:
    void loads();
    void searchKeys();
    void bookingsBalance();
    void returnedDebitReversesSplit();
    void textModulesNeedNoWrapping();
    void zahlungsstand_data();
    void zahlungsstand();
    void offenerLaufWieVomProgramm();
    void einzugErreichtJedenSchuldner_data();
    void einzugErreichtJedenSchuldner();
};

void TstDemoData::loads()
{
    TestDb db;
    QString error;
    QVERIFY2(loadSqlFile(db.path(), sourcePath("db/demo.sql"), &error), qPrintable(error));
    QVERIFY(db.count("SELECT mid FROM mitglied") >= 20);
}

void TstDemoData::searchKeys()
{
    TestDb db;
    QVERIFY(loadSqlFile(db.path(), sourcePath("db/demo.sql")));
    QSqlQuery q;
    QVERIFY(q.exec("SELECT art,key,name1,name2,suchname FROM adresse"));
    int n = 0;
    while (q.next()) {
        ++n;
        QCOMPARE(q.value(4).toString(), SuchName(q.value(2).toString(), q.value(3).toString()));
    }
    QVERIFY(n > 0);
}

void TstDemoData::bookingsBalance()
{
    TestDb db;
    QVERIFY(loadSqlFile(db.path(), sourcePath("db/demo.sql")));
    QCOMPARE(db.count("SELECT datum,lfd FROM kgkto GROUP BY datum,lfd HAVING SUM(cent)<>0 OR COUNT(*)<>2"), 0);
    QCOMPARE(db.count("SELECT j.datum FROM journdat j LEFT JOIN kgkto k ON k.datum=j.datum AND k.lfd=j.lfd "
                      "WHERE k.datum IS NULL"), 0);
    QCOMPARE(db.count("SELECT s.jdatum FROM spende s LEFT JOIN journdat j ON s.jdatum=j.datum AND s.jlfd=j.lfd "
                      "WHERE j.datum IS NULL"), 0);
}

// A debit that came back is booked back share by share: each account the
// fee and its split were booked on gets back exactly what it got, so that
// no level keeps a share the member never paid (a booking back to another
// level's account balances as well, and shows only here).
void TstDemoData::returnedDebitReversesSplit()
{
    TestDb db;
    QVERIFY(loadSqlFile(db.path(), sourcePath("db/demo.sql")));
    // Each fee whose main booking is negative, with the fee of the same
    // amount before it that it takes back.
    QSqlQuery q;
    QVERIFY(q.exec("SELECT r.jdatum,r.jlfd,(SELECT o.jdatum||'|'||o.jlfd FROM spende o JOIN kgkto ko ON "
                   "ko.datum=o.jdatum AND ko.lfd=o.jlfd AND ko.kg=1 WHERE o.mid=r.mid AND o.art='M' AND "
                   "o.jdatum<r.jdatum AND ko.cent=-kr.cent ORDER BY o.jdatum DESC,o.jlfd DESC LIMIT 1) "
                   "FROM spende r JOIN kgkto kr ON kr.datum=r.jdatum AND kr.lfd=r.jlfd AND kr.kg=1 "
                   "WHERE r.art='M' AND kr.cent<0"));
    int rueck = 0;
    while (q.next()) {
        ++rueck;
        const QString datum = q.value(0).toString();
        const QStringList vorher = q.value(2).toString().split('|');
        QVERIFY2(vorher.size() == 2, qPrintable(datum + ": no fee it takes back"));
        const QMap<QString, long long> zurueck = beitragsBuchungen(datum, q.value(1).toInt());
        QMap<QString, long long> eingezogen = beitragsBuchungen(vorher[0], vorher[1].toInt());
        // The bank, the member's account and a share on each level's account.
        QVERIFY2(eingezogen.size() >= 5, qPrintable(vorher[0]));
        for (long long& cent : eingezogen)
            cent = -cent;
        QCOMPARE(zurueck, eingezogen);
    }
    QVERIFY(rueck >= 1);
}

// A mail body is wrapped at 76 characters: a line of a text module that is
// longer, once filled for a member, breaks into a stray short line.
void TstDemoData::textModulesNeedNoWrapping()
{
    TestDb db;
    QVERIFY(loadSqlFile(db.path(), sourcePath("db/demo.sql")));
    QList<Platzhalter> mitglieder;
    QSqlQuery q;
    QVERIFY(q.exec("SELECT mid,beitrag FROM mitglied ORDER BY mid"));
    while (q.next()) {
        Platzhalter w;
        w.mid = q.value(0).toInt();
        w.cent = q.value(1).toLongLong();
        w.jahr = 2026;
        if (PlatzhalterLesen("M", MitgliedKey(w.mid), &w))
            mitglieder << w;
    }
    QVERIFY(mitglieder.size() >= 20);
    QVERIFY(q.exec("SELECT bez,inhalt FROM textbaustein"));
    int module = 0;
    while (q.next()) {
        ++module;
        for (const Platzhalter& w : mitglieder)
            for (const QString& zeile : PlatzhalterFuellen(q.value(1).toString(), w).split('\n'))
                QVERIFY2(zeile.length() <= 76, qPrintable(q.value(0).toString() + ": " + zeile));
    }
    QVERIFY(module >= 17);
}

void TstDemoData::zahlungsstand_data()
{
    QTest::addColumn<QString>("verstoss");
    for (const auto& [name, verstoss] : zahlungsregeln())
        QTest::newRow(qPrintable(name)) << verstoss;
}

// No member is in a payment state the program never leaves one in: a
// closed run writes a status only for a member who owed, booking a fee
// clears the status and moves the paid-until date to the end of the fee's
// year, and a debit booked back makes the method "G" and takes that date
// back; so on every day the demo may be opened.
void TstDemoData::zahlungsstand()
{
    QFETCH(QString, verstoss);
    for (const QDate& tag : ladetage) {
        TestDb db;
        QVERIFY(lade(db, tag));
        const QString mids = db.rows("SELECT mid FROM (" + verstoss + ") ORDER BY mid");
        QVERIFY2(mids.isEmpty(), qPrintable(tag.toString(Qt::ISODate) + ": " + mids.split('\n').join(' ')));
    }
}

// The demo's open run is the one the program makes on its day from the
// members as they are, but for what the treasurer changed in it by hand
// (the block on member 8); the members invoiced since then (41 and 42)
// were not yet due on that day.
void TstDemoData::offenerLaufWieVomProgramm()
{
    TestDb db;
    QVERIFY(lade(db, ladetage.first()));
    const QString zeilen = "SELECT mid,art,form,bausteinm,bausteinb,cent,statusneu,done,jahr FROM zahllauf "
                           "ORDER BY mid";
    const QString lauf = db.rows(zeilen);
    QString status;
    QCOMPARE(ZahlStatusLesen(&status), SqlZeile::Gefunden);
    ZahlErgebnis e;
    QVERIFY(ZahlLaufErstellen(GespeicherteZahlParameter(), laufTag, &e));
    QCOMPARE(db.rows(zeilen), lauf);
    QCOMPARE(e.status(), status);
}

void TstDemoData::einzugErreichtJedenSchuldner_data()
{
    QTest::addColumn<QDate>("geladen");
    // Whether the treasurer first carries out the demo's open run, on the
    // day she opens the demo.
    QTest::addColumn<bool>("offenerLauf");
    // The days of the runs she then makes and carries out.
    QTest::addColumn<QList<QDate>>("laeufe");
    for (const QDate& tag : ladetage)
        QTest::newRow(qPrintable(tag.toString(Qt::ISODate))) << tag << false << QList<QDate>{tag};
    QTest::newRow("its open run first, then the next year's runs")
        << ladetage.first() << true << QList<QDate>{QDate(2027, 1, 15), QDate(2027, 2, 15)};
}

// A treasurer opens the demo and collects the fees as the program leads
// her, run after run: a new run, carried out and closed. Every member who
// owes is reached each time: she has a row, it is carried out, and the
// closing moves her on (a new payment status, or paid up when debited).
void TstDemoData::einzugErreichtJedenSchuldner()
{
    QFETCH(QDate, geladen);
    QFETCH(bool, offenerLauf);
    QFETCH(QList<QDate>, laeufe);
    TestDb db;
    QVERIFY(lade(db, geladen));
    SmtpPeer peer;
    QVERIFY(peer.isValid());
    db.setParam("Mail/Port", QString::number(peer.port()));
    if (offenerLauf) {
        ausfuehren(db, geladen);
        if (QTest::currentTestFailed())
            return;
    }
    for (const QDate& tag : laeufe) {
        einziehen(db, tag);
        if (QTest::currentTestFailed())
            return;
    }
}

VEMO_TEST_MAIN(TstDemoData)
#include "tst_demodata.moc"

#include <QDate>
#include <QLocale>
#include <QSqlQuery>

#include "app/vemomain.h"
#include "bookkeeping/spende.h"
#include "bookkeeping/spendeaufteilung.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "fees/zahlabschluss.h"
#include "fees/zahlerst.h"
#include "fees/zahllauf.h"
#include "tests/fees/beitragsverband.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// Members of the association of beitragsVerband and an open run of theirs.
const char* const fixture = R"(
INSERT INTO mitglied (mid,gliederung,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus,statusdatum) VALUES
 (11,'KREIS','V',6000,'2010-01-01','2200-01-01','2025-12-31','','2025-01-01'),
 (12,'KREIS','L',6000,'2010-01-01','2200-01-01','2025-12-31','R','2026-10-01'),
 (13,'KREIS','L',6000,'2010-01-01','2200-01-01','%1','R','2026-10-01'),
 (14,'KREIS','L',6000,'2010-01-01','2200-01-01','2025-12-31','R','2026-10-01'),
 (15,'KREIS','V',6000,'2010-01-01','2200-01-01','2025-12-31','1','2026-10-01'),
 (16,'KREIS','L',4800,'2010-01-01','2200-01-01','2025-12-31','R','2026-10-01');
INSERT INTO adresse (art,key,name1,name2) VALUES ('M','00000011','Eins','E'),('M','00000012','Zwei','Z'),
 ('M','00000013','Drei','D'),('M','00000014','Vier','V'),('M','00000015','Fuenf','F'),('M','00000016','Sechs','S');
INSERT INTO zahllauf (mid,art,form,bausteinm,bausteinb,cent,statusneu,done,jahr) VALUES
 (11,'R','B','','',6000,'R','J',%2),
 (12,'D','B','1200','2026-11-15',6000,'L','J',%2),
 (13,'D','B','1200','2026-11-15',6000,'L','J',%2),
 (14,'D','B','1200','',6000,'L','J',%2),
 (15,'2','B','','',6000,'2','N',%2),
 (16,'D','B','1200','2026-11-16',4800,'L','J',%2);
INSERT INTO parameter (key,wert) VALUES ('Status/Zahlungen','DJNNNNNNNNNNNNNNN'),('Status/ZahlungenJahr','1999')
)";

QString heute()
{
    return QDate::currentDate().toString("yyyy-MM-dd");
}

QString jahresende()
{
    return QString("%1-12-31").arg(QDate::currentDate().year());
}

// Everything the closing may change.
QString stand(TestDb& db)
{
    return db.rows("SELECT * FROM journdat ORDER BY datum,lfd") + "\n--\n"
         + db.rows("SELECT * FROM kgkto ORDER BY datum,lfd,kg") + "\n--\n"
         + db.rows("SELECT * FROM spende ORDER BY jdatum,jlfd") + "\n--\n"
         + db.rows("SELECT * FROM mitglied ORDER BY mid") + "\n--\n"
         + db.rows("SELECT * FROM zahllauf ORDER BY mid") + "\n--\n"
         + db.rows("SELECT * FROM parameter WHERE key LIKE 'Status/Zahlungen%' ORDER BY key");
}

// Closes from the menu's slot, answering the question with `antwort`; the
// boxes that follow are given in `danach` (caption, text).
void schliesseAb(QMessageBox::StandardButton antwort, const QList<QPair<QString, QString>>& danach = {})
{
    VemoMain w;
    ModalAnswerer answerer;
    answerer.messageBox("Vemo", "Alle durchgeführten Zahlungen abschliessen?", antwort);
    for (const auto& box : danach)
        answerer.messageBox(box.first, box.second);
    rufe(&w, "pZahlAbschl");
    VERIFY_ANSWERED(answerer);
}

const QPair<QString, QString> fertig = {"Vemo", "Zahlungen sind abgeschlossen"};
// The box of a closing that stored nothing, for the fault `fall` (as
// TestDb::grund() takes it).
QPair<QString, QString> nichtsGespeichert(const QString& fall)
{
    return {"Vemo", "Fehler beim Speichern\nEs wurde nichts abgeschlossen: die Zahlungen sind unverändert und können "
                    "erneut abgeschlossen werden.\n"
                        + TestDb::grund(fall)};
}

// The warning naming the debits left for booking by hand.
QPair<QString, QString> nichtGebucht(const QStringList& zeilen)
{
    return {"Vemo", "Diese Lastschriften sind nicht gebucht, bitte von Hand buchen:\n" + zeilen.join('\n')};
}

// Member 14's debit carries no debit date in every run of the fixture.
const QString ohneDatum14 = "MID 14: 60,00 EUR, kein Lastschriftdatum";

// A run over every member of the demo association: direct debits on three
// dates (one of them with bookings already, one with no number left), some
// invoices, amounts that do not split evenly.
const char* const demoLauf = R"(
DELETE FROM zahllauf;
INSERT INTO zahllauf (mid,art,form,bausteinm,bausteinb,cent,statusneu,done,jahr)
 SELECT mid,CASE WHEN mid%5=0 THEN 'R' ELSE 'D' END,'B',CASE WHEN mid%11=0 THEN '' ELSE '1200' END,
  CASE mid%4 WHEN 0 THEN '2026-11-15' WHEN 1 THEN '2026-11-16' WHEN 2 THEN '2026-11-18' ELSE '2026-11-17' END,
  1000+mid*37,'L',CASE WHEN mid%13=0 THEN 'N' ELSE 'J' END,CAST(strftime('%Y','now') AS INTEGER) FROM mitglied;
INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-11-16',5,'vorher'),('2026-11-18',9999,'voll')
)";

// The closing as it was made through the contribution form and the
// posting routine booking by booking: what the closing must still store.
QStringList schliesseEinzeln()
{
    QStringList fehler;
    const QDate heute = QDate::currentDate();
    SqlTransaktion t;
    if (!t.begin())
        return {"BEGIN"};
    Spende spende;
    QSqlQuery q;
    q.exec("SELECT mid,statusneu,art,bausteinm,bausteinb,cent,jahr from zahllauf WHERE done='J' ORDER BY mid");
    QList<QVariantList> zeilen;
    while (q.next())
        zeilen << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)};
    const auto setzeStatus = [&heute](int mid, const QString& status) {
        QSqlQuery u;
        u.prepare("UPDATE mitglied SET zahlstatus=?,statusdatum=? WHERE mid=?");
        u.addBindValue(status);
        u.addBindValue(UtilDbDatum(heute));
        u.addBindValue(mid);
        return u.exec();
    };
    for (const QVariantList& z : zeilen) {
        const int mid = z[0].toInt();
        const int jahr = z[6].toInt();
        if (!setzeStatus(mid, z[1].toString()))
            return {"status"};
        const QDate datum = UtilDatumAusDb(z[4].toString());
        const QString bank = z[3].toString();
        const long long cent = z[5].toLongLong();
        if (z[2].toString() != "D")
            continue;
        QString grund;
        if (bank.isEmpty())
            grund = "kein Konto der Lastschrift";
        else if (!datum.isValid())
            grund = "kein Lastschriftdatum";
        SqlTransaktion zeile;
        if (grund.isEmpty()) {
            zeile.begin();
            spende.clear();
            spende.setParam(mid, 'M', QDate(jahr, 12, 31));
            const Aufteilung a = spende.aufteilung(false, cent);
            const int lfd =
                UtilBuch(datum, 0, a.kost, QString(), a.text, cent, bank, a.hauptKonto, QString(), QString());
            if (lfd < 1)
                grund = "Fehler beim Generieren der Nummer";
            for (int i = 0; grund.isEmpty() && i <= 5; ++i) {
                const Aufteilung::Zeile& anteil = a.zeilen[i];
                if (anteil.cent != 0 && !anteil.konto.isEmpty()
                    && UtilBuch(datum, 0, anteil.kost, QString(), a.text, anteil.cent, a.hauptKonto, anteil.konto,
                                QString(), QString())
                           < 1)
                    grund = "Fehler bei der Aufteilungsbuchung";
            }
            if (grund.isEmpty() && !(spende.write(datum, lfd) && zeile.commit()))
                grund = "Fehler beim Speichern des Beitrags";
            // A booked debit leaves no payment status.
            if (grund.isEmpty() && !setzeStatus(mid, " "))
                return {"status"};
        }
        if (!grund.isEmpty())
            fehler << QString("MID %1: %2 EUR, %3").arg(mid).arg(UtilCentText(cent, QLocale()), grund);
    }
    if (!ZahllaufLoeschen() || !t.commit())
        return {"COMMIT"};
    return fehler;
}

QString gebucht(TestDb& db)
{
    return db.rows("SELECT datum,lfd,kost,beleg,extlfd,butext,art,beschluss FROM journdat ORDER BY datum,lfd")
           + "\n--\n" + db.rows("SELECT * FROM kgkto ORDER BY datum,lfd,kg") + "\n--\n"
           + db.rows("SELECT jdatum,jlfd,quote(mid),quote(sortname),quote(art),quote(gliederung),quote(quittung),"
                     "prozint,prozbuv,prozlv,prozbzv,prozkv,prozov FROM spende ORDER BY jdatum,jlfd")
           + "\n--\n" + db.rows("SELECT * FROM mitglied ORDER BY mid") + "\n--\n"
           + db.rows("SELECT * FROM zahllauf ORDER BY mid") + "\n--\n"
           + db.rows("SELECT * FROM parameter WHERE key='Status/Zahlungen'");
}

// A run of direct debits and their announcements, made on `tag`.
bool erstelleLauf(const QDate& tag)
{
    ZahlParameter p;
    for (int i = 0; i < ZahlArten().size(); ++i) {
        const QChar art = ZahlArten().at(i).art;
        if (art == QLatin1Char('D')) {
            p.textMail[i] = "1200";
            p.mail[i] = p.brief[i] = true;
        } else if (art == QLatin1Char('L')) {
            p.textBrief[i] = "LAST";
            p.brief[i] = true;
        }
    }
    ZahlErgebnis e;
    return ZahlLaufErstellen(p, tag, &e);
}

}  // namespace

class TstZahlAbschluss : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void noChangesNothing();
    void closesDoneRows();
    void debitBookedWithItsSplit();
    void interruptedClosingStoresNothing_data();
    void interruptedClosingStoresNothing();
    void failedMainBookingBooksNothingOfItsRow();
    void runWithoutDoneRows();
    void apostropheInName();
    void demoRunAsBookedOneByOne();
    void rowFailingAfterItsBookingsUndoneAlone();
    void feeOfTheRunsYear_data();
    void feeOfTheRunsYear();
    void unbookedDebitNamed_data();
    void unbookedDebitNamed();
    void faultEndingTheTransactionStoresNothing_data();
    void faultEndingTheTransactionStoresNothing();

private:
    TestDb* db = nullptr;
};

void TstZahlAbschluss::init()
{
    db = new TestDb;
    QVERIFY(db->exec(beitragsVerband));
    QVERIFY(db->exec(QString(fixture).arg(jahresende()).arg(QDate::currentDate().year())));
    UtilInit(true);
}

void TstZahlAbschluss::cleanup()
{
    delete db;
    db = nullptr;
}

void TstZahlAbschluss::noChangesNothing()
{
    const QString vorher = stand(*db);
    schliesseAb(QMessageBox::No);
    QCOMPARE(stand(*db), vorher);
}

void TstZahlAbschluss::closesDoneRows()
{
    schliesseAb(QMessageBox::Yes, {nichtGebucht({ohneDatum14}), fertig});
    const QString h = heute();
    const QString e = jahresende();
    // R: status only. D booked, member paid to the year's end: status blank,
    // also for a member already paid to that date. D without debit date:
    // status only. Not done: unchanged.
    QCOMPARE(db->rows("SELECT mid,zahlstatus,statusdatum,bezahlt,zahlart FROM mitglied ORDER BY mid"),
             QString("11|R|%1|2025-12-31|V\n"
                     "12| |%1|%2|L\n"
                     "13| |%1|%2|L\n"
                     "14|L|%1|2025-12-31|L\n"
                     "15|1|2026-10-01|2025-12-31|V\n"
                     "16| |%1|%2|L")
                 .arg(h, e));
    QCOMPARE(db->count("SELECT * FROM zahllauf"), 0);
    QCOMPARE(db->count("SELECT * FROM parameter WHERE key LIKE 'Status/Zahlungen%'"), 0);
    // Three debits, each a main booking and three split bookings.
    QCOMPARE(db->value("SELECT count(*) FROM journdat").toInt(), 12);
    QCOMPARE(db->rows("SELECT jdatum,mid,art FROM spende ORDER BY jdatum,mid"),
             QString("2026-11-15|12|M\n2026-11-15|13|M\n2026-11-16|16|M"));
}

void TstZahlAbschluss::debitBookedWithItsSplit()
{
    db->exec("DELETE FROM zahllauf WHERE mid<>12");
    schliesseAb(QMessageBox::Yes, {fertig});
    const QString jahr = QString::number(QDate::currentDate().year());
    // The main booking on the debit date, from the debit account to the
    // member's account, then from there to the own unit's income account
    // and to the higher levels' accounts.
    QCOMPARE(db->rows("SELECT j.lfd,j.kost,k.konto,k.cent FROM journdat j JOIN kgkto k ON k.datum=j.datum "
                      "AND k.lfd=j.lfd WHERE j.datum='2026-11-15' ORDER BY j.lfd,k.kg"),
             QString("1|BEITRAG %1|1200|6000\n1|BEITRAG %1|0712|-6000\n"
                     "2|BEITRAG %1|0712|1500\n2|BEITRAG %1|2000|-1500\n"
                     "3|BEITRAG %1|0712|3000\n3|BEITRAG %1|50B0|-3000\n"
                     "4|BEITRAG %1|0712|1500\n4|BEITRAG %1|50L1|-1500")
                 .arg(jahr));
    QCOMPARE(db->value("SELECT count(*) FROM journdat WHERE datum<>'2026-11-15'").toInt(), 0);
    QCOMPARE(db->rows("SELECT jdatum,jlfd,mid,art FROM spende"), QString("2026-11-15|1|12|M"));
    QCOMPARE(db->value("SELECT sum(cent) FROM kgkto").toLongLong(), 0LL);
}

void TstZahlAbschluss::interruptedClosingStoresNothing_data()
{
    QTest::addColumn<QString>("ausloeser");  // as TestDb::fail() takes it
    QTest::newRow("member update of a later row refused")
        << "BEFORE UPDATE ON mitglied WHEN NEW.mid=16 AND NEW.bezahlt=OLD.bezahlt";
    QTest::newRow("deleting the run refused") << "BEFORE DELETE ON zahllauf";
    QTest::newRow("commit refused") << "REGEL AFTER INSERT ON kgkto WHEN NEW.datum='2026-11-16'";
}

void TstZahlAbschluss::interruptedClosingStoresNothing()
{
    QFETCH(QString, ausloeser);
    db->fail(ausloeser);
    const QString vorher = stand(*db);
    schliesseAb(QMessageBox::Yes, {nichtsGespeichert(ausloeser)});
    QCOMPARE(stand(*db), vorher);

    // Closed again once the database takes it, every debit is booked once.
    db->allowAgain();
    schliesseAb(QMessageBox::Yes, {nichtGebucht({ohneDatum14}), fertig});
    QCOMPARE(db->value("SELECT count(*) FROM journdat").toInt(), 12);
    QCOMPARE(db->value("SELECT count(*) FROM spende").toInt(), 3);
    QCOMPARE(db->count("SELECT * FROM zahllauf"), 0);
}

void TstZahlAbschluss::failedMainBookingBooksNothingOfItsRow()
{
    // No running number left on the first debit date.
    db->exec("INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-11-15',9999,'voll')");
    schliesseAb(QMessageBox::Yes, {nichtGebucht({"MID 12: 60,00 EUR, Fehler beim Generieren der Nummer",
                                                 "MID 13: 60,00 EUR, Fehler beim Generieren der Nummer", ohneDatum14}),
                                   fertig});
    // Nothing was booked on that date; the other debit is.
    QCOMPARE(db->value("SELECT count(*) FROM journdat WHERE datum='2026-11-15'").toInt(), 1);
    QCOMPARE(db->value("SELECT count(*) FROM kgkto WHERE datum='2026-11-15'").toInt(), 0);
    QCOMPARE(db->rows("SELECT jdatum,mid FROM spende"), QString("2026-11-16|16"));
    QCOMPARE(db->value("SELECT count(*) FROM journdat WHERE datum='2026-11-16'").toInt(), 4);
    QCOMPARE(db->value("SELECT count(*) FROM kgkto WHERE lfd<1").toInt(), 0);
    // Their members keep what the run foresaw, without the fee's effect.
    QCOMPARE(db->rows("SELECT mid,zahlstatus,bezahlt FROM mitglied WHERE mid IN (12,16) ORDER BY mid"),
             QString("12|L|2025-12-31\n16| |%1").arg(jahresende()));
    QCOMPARE(db->count("SELECT * FROM zahllauf"), 0);
}

void TstZahlAbschluss::runWithoutDoneRows()
{
    db->exec("UPDATE zahllauf SET done='N'");
    const QString mitglieder = db->rows("SELECT * FROM mitglied ORDER BY mid");
    schliesseAb(QMessageBox::Yes, {fertig});
    QCOMPARE(db->rows("SELECT * FROM mitglied ORDER BY mid"), mitglieder);
    QCOMPARE(db->count("SELECT * FROM zahllauf"), 0);
    QCOMPARE(db->count("SELECT * FROM parameter WHERE key='Status/Zahlungen'"), 0);
    QCOMPARE(db->count("SELECT * FROM journdat"), 0);
}

void TstZahlAbschluss::apostropheInName()
{
    // A name with an apostrophe is booked like any other, not left for
    // booking by hand.
    db->exec("DELETE FROM zahllauf WHERE mid<>12");
    db->exec("UPDATE adresse SET name1='O''Neill' WHERE key='00000012'");
    schliesseAb(QMessageBox::Yes, {fertig});
    QCOMPARE(db->rows("SELECT DISTINCT butext FROM journdat"),
             QString("MID 12 O`Neill, Z Mitgliedsbeitrag %1").arg(QDate::currentDate().year()));
    QCOMPARE(db->value("SELECT count(*) FROM journdat").toInt(), 4);
    QCOMPARE(db->rows("SELECT mid,sortname FROM spende"), QString("12|O'Neill, Z, 00000012"));
}

void TstZahlAbschluss::demoRunAsBookedOneByOne()
{
    // Two databases of their own, one after the other.
    delete db;
    db = nullptr;
    QString erwartet;
    QStringList erwartetFehler;
    {
        TestDb einzeln;
        QVERIFY(loadSqlFile(einzeln.path(), sourcePath("db/demo.sql")));
        QVERIFY(einzeln.exec(demoLauf));
        UtilInit(true);
        erwartetFehler = schliesseEinzeln();
        erwartet = gebucht(einzeln);
    }
    TestDb demo;
    QVERIFY(loadSqlFile(demo.path(), sourcePath("db/demo.sql")));
    QVERIFY(demo.exec(demoLauf));
    UtilInit(true);
    SpendeAufteilung spende;
    ZahlungAbschluss abschluss(spende, QDate::currentDate());
    QVERIFY(abschluss.ausfuehren());
    QCOMPARE(abschluss.fehlgeschlagen(), erwartetFehler);
    QVERIFY(erwartetFehler.size() >= 5);
    QCOMPARE(gebucht(demo), erwartet);
    QVERIFY(demo.value("SELECT count(*) FROM spende").toInt() >= 20);
}

void TstZahlAbschluss::rowFailingAfterItsBookingsUndoneAlone()
{
    // The record of the first debit on its date is refused once all its
    // bookings are made: they go with it, and the next debit of that date
    // books under the same numbers.
    db->failOn("BEFORE INSERT ON spende WHEN NEW.mid=12");
    schliesseAb(QMessageBox::Yes,
                {nichtGebucht({"MID 12: 60,00 EUR, Fehler beim Speichern des Beitrags", ohneDatum14}), fertig});
    QCOMPARE(db->rows("SELECT jdatum,jlfd,mid FROM spende ORDER BY jdatum,jlfd"),
             QString("2026-11-15|1|13\n2026-11-16|1|16"));
    QCOMPARE(db->rows("SELECT datum,group_concat(lfd) FROM journdat GROUP BY datum ORDER BY datum"),
             QString("2026-11-15|1,2,3,4\n2026-11-16|1,2,3,4"));
    QCOMPARE(db->value("SELECT count(*) FROM kgkto").toInt(), 16);
    QCOMPARE(db->value("SELECT count(*) FROM journdat WHERE butext LIKE 'MID 12 %'").toInt(), 0);
    QCOMPARE(db->rows("SELECT mid,zahlstatus,bezahlt FROM mitglied WHERE mid IN (12,13) ORDER BY mid"),
             QString("12|L|2025-12-31\n13| |%1").arg(jahresende()));
    QCOMPARE(db->count("SELECT * FROM zahllauf"), 0);
}

void TstZahlAbschluss::feeOfTheRunsYear_data()
{
    const int y = QDate::currentDate().year();
    const QString jahr = QString::number(y);
    const QString ende = QString("%1-12-31").arg(y);
    const QString naechstesEnde = QString("%1-12-31").arg(y + 1);
    QTest::addColumn<QDate>("erstellt");
    QTest::addColumn<QString>("lastschrift");
    QTest::addColumn<QDate>("geschlossen");
    QTest::addColumn<QString>("nachErstellung");  // run before closing
    QTest::addColumn<QString>("bezahlt");
    QTest::addColumn<QString>("zahlstatus");
    QTest::addColumn<QString>("naechsterLauf");  // member 12's row in the next run
    QTest::newRow("closed after the year's end")
        << QDate(y, 12, 10) << QString("%1-12-15").arg(y) << QDate(y + 1, 1, 4) << QString() << ende << " " << "L";
    QTest::newRow("debited after the year's end")
        << QDate(y, 12, 20) << QString("%1-01-03").arg(y + 1) << QDate(y + 1, 1, 10) << QString() << ende << " "
        << "L";
    // A row an older copy of the program made keeps no year, and that copy
    // may have left a year for its whole run that is not the member's.
    QTest::newRow("row without its year")
        << QDate(y, 12, 10) << QString("%1-12-15").arg(y) << QDate(y + 1, 1, 4)
        << QString("UPDATE zahllauf SET jahr=0;\nINSERT INTO parameter (key,wert) VALUES "
                   "('Status/ZahlungenJahr','%1')").arg(y - 3)
        << ende << " " << "L";
    // The member paid this year and the next by transfer while the debit was
    // under way: the debit pays this year and moves nothing, and the member
    // is billed again when the next year runs out.
    QTest::newRow("paid ahead meanwhile")
        << QDate(y, 12, 10) << QString("%1-12-15").arg(y) << QDate(y + 1, 1, 4)
        << QString("UPDATE mitglied SET bezahlt='%1' WHERE mid=12").arg(naechstesEnde) << naechstesEnde << " "
        << "";
}

// A debit pays the fee year its row was made for, whenever the run is closed,
// and leaves the member to be billed for the years after.
void TstZahlAbschluss::feeOfTheRunsYear()
{
    QFETCH(QDate, erstellt);
    QFETCH(QString, lastschrift);
    QFETCH(QDate, geschlossen);
    QFETCH(QString, nachErstellung);
    QFETCH(QString, bezahlt);
    QFETCH(QString, zahlstatus);
    QFETCH(QString, naechsterLauf);
    const QString jahr = QString::number(erstellt.year());
    db->exec("DELETE FROM zahllauf;\nDELETE FROM mitglied WHERE mid<>12;\nUPDATE mitglied SET bezahlt='"
             + QString::number(erstellt.year() - 1) + "-12-31'");
    QVERIFY(erstelleLauf(erstellt));
    QCOMPARE(db->rows("SELECT mid,art FROM zahllauf"), QString("12|D"));
    db->exec("UPDATE zahllauf SET done='J',bausteinb='" + lastschrift + "'");
    if (!nachErstellung.isEmpty())
        db->exec(nachErstellung);

    SpendeAufteilung spende;
    ZahlungAbschluss abschluss(spende, geschlossen);
    QVERIFY(abschluss.ausfuehren());
    QCOMPARE(abschluss.fehlgeschlagen(), QStringList());
    QCOMPARE(db->rows("SELECT bezahlt,zahlstatus FROM mitglied WHERE mid=12"), bezahlt + "|" + zahlstatus);
    QCOMPARE(db->rows("SELECT DISTINCT datum,butext,kost FROM journdat"),
             QString("%1|MID 12 Zwei, Z Mitgliedsbeitrag %2|BEITRAG %2").arg(lastschrift, jahr));
    QCOMPARE(db->count("SELECT * FROM parameter WHERE key LIKE 'Status/%'"), 0);

    // The next run collects the following year's fee.
    QVERIFY(erstelleLauf(geschlossen.addDays(6)));
    QCOMPARE(db->rows("SELECT art FROM zahllauf WHERE mid=12"), naechsterLauf);
    // Nor is the member dropped from the runs of the years after.
    QVERIFY(erstelleLauf(QDate(erstellt.year() + 2, 1, 10)));
    QCOMPARE(db->rows("SELECT art FROM zahllauf WHERE mid=12"), QString("L"));
}

void TstZahlAbschluss::unbookedDebitNamed_data()
{
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<QString>("grund");
    QTest::newRow("no account") << "UPDATE zahllauf SET bausteinm=''" << "kein Konto der Lastschrift";
    QTest::newRow("no debit date") << "UPDATE zahllauf SET bausteinb=''" << "kein Lastschriftdatum";
    QTest::newRow("blank debit date") << "UPDATE zahllauf SET bausteinb=' '" << "kein Lastschriftdatum";
    QTest::newRow("unreadable debit date")
        << "UPDATE zahllauf SET bausteinb='15.11.2026'" << "Lastschriftdatum nicht lesbar";
    QTest::newRow("impossible debit date")
        << "UPDATE zahllauf SET bausteinb='2026-02-30'" << "Lastschriftdatum nicht lesbar";
    QTest::newRow("no main account") << "UPDATE spendenparam SET midbuchung='N',kontobank=''"
                                     << "kein Hauptkonto für den Mitgliedsbeitrag";
    QTest::newRow("no running number left")
        << "INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-11-15',9999,'voll')"
        << "Fehler beim Generieren der Nummer";
    QTest::newRow("split booking refused")
        << TestDb::failTrigger("BEFORE INSERT ON kgkto WHEN NEW.konto='50L1'") << "Fehler bei der Aufteilungsbuchung";
    QTest::newRow("record refused") << TestDb::failTrigger("BEFORE INSERT ON spende")
                                    << "Fehler beim Speichern des Beitrags";
    QTest::newRow("paid-until refused") << TestDb::failTrigger("BEFORE UPDATE OF bezahlt ON mitglied")
                                        << "Fehler beim Speichern des Beitrags";
}

// A carried-out debit that books nothing is named with what failed, and the
// rest of the run is closed.
void TstZahlAbschluss::unbookedDebitNamed()
{
    QFETCH(QString, vorher);
    QFETCH(QString, grund);
    db->exec("DELETE FROM zahllauf WHERE mid NOT IN (11,12)");
    QVERIFY(db->exec(vorher));
    const QString buchungen = db->rows("SELECT * FROM journdat");
    schliesseAb(QMessageBox::Yes, {nichtGebucht({"MID 12: 60,00 EUR, " + grund}), fertig});
    QCOMPARE(db->rows("SELECT * FROM journdat"), buchungen);
    QCOMPARE(db->count("SELECT * FROM kgkto"), 0);
    QCOMPARE(db->count("SELECT * FROM spende"), 0);
    QCOMPARE(db->rows("SELECT mid,zahlstatus,statusdatum,bezahlt FROM mitglied WHERE mid IN (11,12) ORDER BY mid"),
             QString("11|R|%1|2025-12-31\n12|L|%1|2025-12-31").arg(heute()));
    QCOMPARE(db->count("SELECT * FROM zahllauf"), 0);
}

void TstZahlAbschluss::faultEndingTheTransactionStoresNothing_data()
{
    // A fault as TestDb::fail() takes it; none: another program holds the
    // database.
    QTest::addColumn<QString>("fall");
    const QList<QPair<const char*, QString>> stellen = {
        {"status of the first row", "BEFORE UPDATE OF zahlstatus ON mitglied WHEN NEW.mid=11"},
        {"main booking of a later debit", "BEFORE INSERT ON journdat WHEN NEW.butext LIKE 'MID 13 %'"},
        {"split booking", "BEFORE INSERT ON kgkto WHEN NEW.datum='2026-11-16' AND NEW.konto='50L1'"},
        {"record of the last debit", "BEFORE INSERT ON spende WHEN NEW.mid=16"},
        {"paid-until date", "BEFORE UPDATE OF bezahlt ON mitglied WHEN NEW.mid=13"},
        {"status of the last row",
         "BEFORE UPDATE OF zahlstatus ON mitglied WHEN NEW.mid=16 AND NEW.bezahlt=OLD.bezahlt"},
        {"removing the run", "BEFORE DELETE ON zahllauf"},
        {"removing its year", "BEFORE DELETE ON parameter WHEN OLD.key='Status/ZahlungenJahr'"}};
    for (const auto& [name, wann] : stellen) {
        const QStringList faelle = TestDb::faults(wann);
        QTest::addRow("rollback, %s", name) << faelle.at(1);
        QTest::addRow("disk full, %s", name) << faelle.at(2);
    }
    QTest::newRow("another program holds the database") << QString();
    // Every statement goes through; the COMMIT cannot reach the file.
    QTest::newRow("another program begins to read") << TestDb::faults(stellen.first().second).at(3);
}

// A fault that ends the transaction, wherever it strikes, leaves the run
// and the books as they were, says so, and the run can be closed again.
void TstZahlAbschluss::faultEndingTheTransactionStoresNothing()
{
    QFETCH(QString, fall);
    // Member 13 pays this time.
    db->exec("UPDATE mitglied SET bezahlt='2025-12-31' WHERE mid=13");
    const QString vorher = db->snapshot();
    {
        std::unique_ptr<DbSperre> sperre;
        if (fall.isEmpty())
            sperre = std::make_unique<DbSperre>(*db, "IMMEDIATE");
        else
            db->fail(fall);
        schliesseAb(QMessageBox::Yes, {nichtsGespeichert(fall)});
    }
    db->allowAgain();
    QCOMPARE(db->snapshot(), vorher);

    schliesseAb(QMessageBox::Yes, {nichtGebucht({ohneDatum14}), fertig});
    QCOMPARE(db->rows("SELECT mid,zahlstatus,bezahlt FROM mitglied WHERE mid IN (12,13,16) ORDER BY mid"),
             QString("12| |%1\n13| |%1\n16| |%1").arg(jahresende()));
    QCOMPARE(db->value("SELECT count(*) FROM journdat").toInt(), 12);
    QCOMPARE(db->value("SELECT count(*) FROM spende").toInt(), 3);
    QCOMPARE(db->count("SELECT * FROM zahllauf"), 0);
}

VEMO_TEST_MAIN(TstZahlAbschluss)
#include "tst_zahlabschluss.moc"

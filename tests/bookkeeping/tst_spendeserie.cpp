#include <QDate>
#include <QSqlQuery>

#include "bookkeeping/spende.h"
#include "bookkeeping/spendeaufteilung.h"
#include "core/util.h"
#include "core/utilsql.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// Beside the demo association: a member without address, members with an
// empty, an ancient and a future paid-until date, one in an unknown and one
// in no unit, a legal person, a donor without receipts, a name with an
// apostrophe, members who joined or left in the fee year; the donation
// defaults of one kind beyond 100 %, of one below.
const char* const randFaelle = R"(
INSERT INTO mitglied (mid,gliederung,sex,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus,statusdatum) VALUES
 (900,'LINDENAU','M','L',6000,'2010-01-01','2200-01-01','2024-12-31','R','2026-01-01'),
 (901,'LINDENAU','W','G',6000,'2010-01-01','2200-01-01','','1','2026-01-01'),
 (902,'LINDENAU','W','L',6000,'2010-01-01','2200-01-01','1700-05-01','',''),
 (903,'NIRGENDS','M','L',6000,'2010-01-01','2200-01-01','2030-12-31','R','2026-01-01'),
 (904,'','M','L',6000,'2010-01-01','2200-01-01','2025-01-31','R','2026-01-01'),
 (905,'LINDENAU','U','L',6000,'2010-01-01','2200-01-01','2025-12-31','R','2026-01-01'),
 (906,'LINDENAU','M','L',6000,'2010-01-01','2200-01-01','2025-12-31',' ','2026-01-01'),
 (907,'LINDENAU','M','L',6000,'%1-04-15','2200-01-01','2025-12-31','R','2026-01-01'),
 (908,'LINDENAU','M','L',6000,'2010-01-01','%1-08-31','2025-12-31','R','2026-01-01'),
 (909,'LINDENAU','M','L',6000,'2010-01-01','2001-01-01','2025-12-31','R','2026-01-01');
INSERT INTO adresse (art,key,name1,name2,plz,ort) VALUES
 ('M','00000901','Leer','L','1','A'),('M','00000902','Alt','A','2','B'),('M','00000903','Fremd','F','3','C'),
 ('M','00000904','Ohne','O','4','D'),('M','00000905','Verein e.V.','','5','E'),('M','00000906','Stumm','S','ZZZZZ','F'),
 ('M','00000907','O''Neill','N','7','G'),('M','00000908','Weg','W','8','H'),('M','00000909','Lang','L','9','I');
UPDATE spendenparam SET prozbuv=12000 WHERE art='G';
UPDATE spendenparam SET prozlv=-500 WHERE art='T'
)";

// Every row of the split of `amount`, as the booking code takes them, of
// the dialog or of the record without it.
template <typename Aufteiler>
QString zeilen(Aufteiler& s, long long amount)
{
    const Aufteilung a = s.aufteilung(false, amount);
    QString t = QString("-2|%1||%2\n-1|%1|%3|%4\n").arg(a.cent).arg(a.text, a.hauptKonto, a.kost);
    for (int i = 0; i <= 5; ++i)
        t += QString("%1|%2|%3|%4\n").arg(i).arg(a.zeilen[i].cent).arg(a.zeilen[i].konto, a.zeilen[i].kost);
    return t;
}

QString stand(TestDb& db)
{
    return db.rows("SELECT jdatum,jlfd,quote(mid),quote(sortname),quote(art),quote(gliederung),quote(quittung),"
                   "prozint,prozbuv,prozlv,prozbzv,prozkv,prozov FROM spende ORDER BY jdatum,jlfd")
           + "\n--\n" + db.rows("SELECT * FROM mitglied ORDER BY mid");
}

}  // namespace

// The record a series sets without the form splits and stores exactly as
// the one set through the form.
class TstSpendeSerie : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void splitAsThroughTheForm();
    void storedAsThroughTheForm();
    void outsideASeries();

private:
    TestDb* db = nullptr;
    QList<int> nummern;
};

void TstSpendeSerie::init()
{
    db = new TestDb;
    QVERIFY(loadSqlFile(db->path(), sourcePath("db/demo.sql")));
    QVERIFY(db->exec(QString(randFaelle).arg(QDate::currentDate().year())));
    UtilInit(true);
    nummern.clear();
    QSqlQuery q("SELECT mid FROM mitglied ORDER BY mid");
    while (q.next())
        nummern << q.value(0).toInt();
    nummern << 0 << -3 << 4711 << 1000000;
}

void TstSpendeSerie::cleanup()
{
    delete db;
    db = nullptr;
}

void TstSpendeSerie::splitAsThroughTheForm()
{
    const QDate bis(QDate::currentDate().year(), 12, 31);
    Spende form;
    SpendeAufteilung serie;
    serie.beginSerie();
    int faelle = 0;
    for (int mid : nummern)
        for (char kind : QByteArray("MZGASTx"))
            for (long long amount : {6000LL, 1LL, 777LL, -2500LL, 0LL}) {
                form.clear();
                form.setParam(mid, kind, bis);
                QVERIFY(serie.setBeitrag(mid, kind, bis));
                QCOMPARE(zeilen(serie, amount), zeilen(form, amount));
                ++faelle;
            }
    QVERIFY(faelle > 1000);
}

void TstSpendeSerie::storedAsThroughTheForm()
{
    // Fees only: other kinds store no paid-until date, yet their records
    // must be alike as well.
    const QDate bis(QDate::currentDate().year(), 12, 31);
    const QDate tag(2026, 11, 15);
    const QString vorher = stand(*db);
    QString erwartet;
    {
        Spende form;
        SqlTransaktion t;
        QVERIFY(t.begin());
        int lfd = 0;
        for (int mid : nummern)
            for (char kind : {'M', 'G'}) {
                form.clear();
                form.setParam(mid, kind, kind == 'M' ? bis : QDate());
                zeilen(form, 6000);
                QVERIFY(form.write(tag, ++lfd));
            }
        erwartet = stand(*db);
        t.rollback();
    }
    QCOMPARE(stand(*db), vorher);
    SpendeAufteilung serie;
    serie.beginSerie();
    SqlTransaktion t;
    QVERIFY(t.begin());
    int lfd = 0;
    for (int mid : nummern)
        for (char kind : {'M', 'G'}) {
            QVERIFY(serie.setBeitrag(mid, kind, kind == 'M' ? bis : QDate()));
            zeilen(serie, 6000);
            QVERIFY(serie.write(tag, ++lfd));
        }
    QVERIFY(t.commit());
    QCOMPARE(stand(*db), erwartet);
}

void TstSpendeSerie::outsideASeries()
{
    SpendeAufteilung s;
    QVERIFY(!s.setBeitrag(2, 'M', QDate(2026, 12, 31)));
    s.beginSerie();
    QVERIFY(s.setBeitrag(2, 'M', QDate(2026, 12, 31)));
    s.endeSerie();
    // After the series the record is empty again.
    QCOMPARE(s.aufteilung(false, 100).text, QString("Anonyme Spende"));
}

VEMO_TEST_MAIN(TstSpendeSerie)
#include "tst_spendeserie.moc"

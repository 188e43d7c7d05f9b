// The demo association must be consistent with what the program itself
// writes: search keys made by SuchName, bookings that sum to zero.

#include <QSqlQuery>

#include "core/adressspeicher.h"
#include "core/util.h"
#include "fees/platzhalter.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

class TstDemoData : public QObject
{
    Q_OBJECT

private slots:
    void loads();
    void searchKeys();
    void bookingsBalance();
    void textModulesNeedNoWrapping();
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

VEMO_TEST_MAIN(TstDemoData)
#include "tst_demodata.moc"

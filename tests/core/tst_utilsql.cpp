#include <QLineEdit>
#include <QSqlQuery>

#include "core/sqlleser.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "widgets/felder.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

Q_DECLARE_METATYPE(SqlZeile)

class TstUtilSql : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void schluessel_data();
    void schluessel();
    void ersteZeile_data();
    void ersteZeile();
    void ersteZeileGebunden_data();
    void ersteZeileGebunden();
    void halbeZeichen_data();
    void halbeZeichen();
    void kuerzen_data();
    void kuerzen();
    void zeilenLaenge_data();
    void zeilenLaenge();
    void geschachtelteTransaktion_data();
    void geschachtelteTransaktion();
    void fremdeTransaktionBleibt();
    void vonSqliteBeendet_data();
    void vonSqliteBeendet();
    void sperreWirdAbgewartet();
    void commitOhneSchreibrecht();
    void nurTemporaerNebenLeser();
    void langeArbeitLaesstLesen();
    void bindenNurGeaendert();

private:
    TestDb* db = nullptr;
};

void TstUtilSql::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse');\n"
             "INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank')");
}

void TstUtilSql::cleanup()
{
    delete db;
    db = nullptr;
}

void TstUtilSql::schluessel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("schluessel");
    QTest::newRow("plain") << "abc" << "abc" << "ABC";
    QTest::newRow("apostrophe") << "o'neil" << "o`neil" << "O`NEIL";
    QTest::newRow("white space") << "  a \t b\n" << "a b" << "A B";
    QTest::newRow("umlaut") << "müller" << "müller" << "MÜLLER";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("only blanks") << "   " << "" << "";
    QTest::newRow("injection") << "x' OR '1'='1" << "x` OR `1`=`1" << "X` OR `1`=`1";
}

void TstUtilSql::schluessel()
{
    QFETCH(QString, text);
    QFETCH(QString, text2);
    QFETCH(QString, schluessel);
    QCOMPARE(SqlText(text), text2);
    QCOMPARE(SqlSchluessel(text), schluessel);
    QVERIFY(!SqlSchluessel(text).contains('\''));
}

void TstUtilSql::ersteZeile_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<SqlZeile>("zeile");
    QTest::addColumn<QString>("wert");
    QTest::newRow("found") << "SELECT text FROM kontenplan WHERE konto='1200'" << SqlZeile::Gefunden
                           << "Bank";
    QTest::newRow("first of several") << "SELECT text FROM kontenplan ORDER BY konto" << SqlZeile::Gefunden
                                      << "Kasse";
    QTest::newRow("empty result") << "SELECT text FROM kontenplan WHERE konto='9999'" << SqlZeile::Keine
                                  << "";
    QTest::newRow("empty table") << "SELECT bez FROM lieferant" << SqlZeile::Keine << "";
    QTest::newRow("no such table") << "SELECT text FROM gibtsnicht" << SqlZeile::Fehler << "";
    QTest::newRow("syntax error") << "SELEKT text FROM kontenplan" << SqlZeile::Fehler << "";
    // Fails only while the row is computed, not when it is prepared.
    QTest::newRow("fails on fetch") << "SELECT abs(-9223372036854775807 - 1) FROM kontenplan"
                                    << SqlZeile::Fehler << "";
}

void TstUtilSql::ersteZeile()
{
    QFETCH(QString, sql);
    QFETCH(SqlZeile, zeile);
    QFETCH(QString, wert);
    QSqlQuery q;
    QCOMPARE(SqlErsteZeile(q, sql), zeile);
    if (zeile == SqlZeile::Gefunden)
        QCOMPARE(q.value(0).toString(), wert);
}

void TstUtilSql::ersteZeileGebunden_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<SqlZeile>("zeile");
    QTest::newRow("found") << "SELECT text FROM kontenplan WHERE konto=?" << "1000" << SqlZeile::Gefunden;
    QTest::newRow("none") << "SELECT text FROM kontenplan WHERE konto=?" << "1" << SqlZeile::Keine;
    QTest::newRow("fails on fetch") << "SELECT abs(-9223372036854775807 - 1) FROM kontenplan WHERE konto=?"
                                    << "1000" << SqlZeile::Fehler;
}

void TstUtilSql::ersteZeileGebunden()
{
    QFETCH(QString, sql);
    QFETCH(QString, konto);
    QFETCH(SqlZeile, zeile);
    QSqlQuery q;
    QVERIFY(q.prepare(sql));
    q.addBindValue(konto);
    QCOMPARE(SqlErsteZeile(q), zeile);
    if (zeile == SqlZeile::Gefunden)
        QCOMPARE(q.value(0).toString(), QString("Kasse"));
}

namespace {
// A character outside the basic plane (two UTF-16 units) and its halves.
const QString lachen = QString::fromUtf8("😀");
const QString vorne = lachen.left(1);
const QString hinten = lachen.mid(1);
}  // namespace

void TstUtilSql::halbeZeichen_data()
{
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("gespeichert");
    QTest::newRow("whole characters stay") << "47" + lachen << "Kaffee " + lachen << "47" + lachen + "|Kaffee " + lachen;
    QTest::newRow("first half at the end") << "4711" << "Kaffee" + vorne << "4711|Kaffee?";
    QTest::newRow("two halves in one statement")
        << "48" + vorne << "x" + vorne << "48?|x?";
    QTest::newRow("second half alone") << "49" << hinten + "Tee" + vorne + vorne << "49|?Tee??";
}

void TstUtilSql::halbeZeichen()
{
    QFETCH(QString, konto);
    QFETCH(QString, text);
    QFETCH(QString, gespeichert);
    // Texts go into the statement as the dialogs put them there.
    QSqlQuery q;
    QVERIFY(SqlEinfuegen(q, "INSERT INTO kontenplan (konto,text) VALUES ('" + SqlSchluessel(konto) + "','"
                                + SqlText(text) + "')"));
    QCOMPARE(db->rows("SELECT konto,text FROM kontenplan WHERE konto NOT IN ('1000','1200')"), gespeichert);
}

void TstUtilSql::kuerzen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("laenge");
    QTest::addColumn<QString>("gekuerzt");
    QTest::newRow("short enough") << "Bank" << 6 << "Bank";
    QTest::newRow("plain cut") << "Sparkasse" << 6 << "Sparka";
    QTest::newRow("cut through a character") << "HANSE" + lachen << 6 << "HANSE";
    QTest::newRow("character just fits") << "HANS" + lachen + "X" << 6 << "HANS" + lachen;
    QTest::newRow("only such characters") << lachen + lachen + lachen + lachen << 7 << lachen + lachen + lachen;
    QTest::newRow("nothing left") << lachen << 1 << "";
}

void TstUtilSql::kuerzen()
{
    QFETCH(QString, text);
    QFETCH(int, laenge);
    QFETCH(QString, gekuerzt);
    QCOMPARE(UtilKuerzen(text, laenge), gekuerzt);
}

void TstUtilSql::zeilenLaenge_data()
{
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("ergebnis");
    QTest::newRow("fits") << "abcdef" << "abcdef";
    QTest::newRow("cut through a character") << "abcde" + lachen << "abcde";
    QTest::newRow("character inside") << "ab" + lachen + "cd" + lachen << "ab" + lachen + "cd";
}

void TstUtilSql::zeilenLaenge()
{
    QFETCH(QString, eingabe);
    QFETCH(QString, ergebnis);
    QWidget host;
    QLineEdit* e = Felder::zeile(&host, 100, "x", 6);
    // Pasted as a user does, and set by the program.
    e->insert(eingabe);
    QCOMPARE(e->text(), ergebnis);
    e->setText(eingabe);
    QCOMPARE(e->text(), ergebnis);
}

// A transaction begun inside another of ours is a part of it: its commit
// stores nothing before the outer one commits, its rollback undoes only
// itself.
void TstUtilSql::geschachtelteTransaktion_data()
{
    QTest::addColumn<bool>("innenGespeichert");
    QTest::addColumn<bool>("aussenGespeichert");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("both committed") << true << true << "1000|1200|2000|3000";
    QTest::newRow("inner rolled back") << false << true << "1000|1200|2000";
    QTest::newRow("outer rolled back after inner commit") << true << false << "1000|1200";
}

void TstUtilSql::geschachtelteTransaktion()
{
    QFETCH(bool, innenGespeichert);
    QFETCH(bool, aussenGespeichert);
    QFETCH(QString, erwartet);
    {
        SqlTransaktion aussen;
        QVERIFY(aussen.begin());
        QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('2000')"));
        {
            SqlTransaktion innen;
            QVERIFY(innen.begin());
            QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('3000')"));
            if (innenGespeichert)
                QVERIFY(innen.commit());
        }
        if (aussenGespeichert)
            QVERIFY(aussen.commit());
    }
    QCOMPARE(db->rows("SELECT konto FROM kontenplan ORDER BY konto").replace('\n', '|'), erwartet);
    // No transaction is left open.
    SqlTransaktion danach;
    QVERIFY(danach.begin());
    QVERIFY(danach.commit());
}

// A transaction someone else opened is not ours: a begin fails and nothing
// of the other's work is rolled back.
void TstUtilSql::fremdeTransaktionBleibt()
{
    QVERIFY(SqlAusfuehren("BEGIN TRANSACTION"));
    QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('2000')"));
    {
        SqlTransaktion t;
        QVERIFY(!t.begin());
    }
    QVERIFY(SqlAusfuehren("COMMIT TRANSACTION"));
    QCOMPARE(db->count("SELECT * FROM kontenplan WHERE konto='2000'"), 1);
}

// A unit of work of three rows whose second fails. Where only that
// statement is undone the transaction stays intact and the others can be
// stored; where SQLite ends the whole transaction (a trigger raising
// ROLLBACK, a full disk under a single-row write), nothing of the unit is
// stored: not the row before, nor a row written after it, through the
// checked routines or past them, nor a part begun after it.
void TstUtilSql::vonSqliteBeendet_data()
{
    QTest::addColumn<QString>("fehler");
    QTest::addColumn<bool>("intakt");
    QTest::newRow("ABORT undoes the statement") << "abort" << true;
    QTest::newRow("ROLLBACK ends the transaction") << "rollback" << false;
    QTest::newRow("full disk") << "voll" << false;
}

void TstUtilSql::vonSqliteBeendet()
{
    QFETCH(QString, fehler);
    QFETCH(bool, intakt);
    const QString vorher = db->snapshot();
    const QString lang(20000, 'x');  // needs pages of its own
    if (fehler == "abort")
        db->failOn("BEFORE INSERT ON kontenplan WHEN NEW.konto='3000'");
    else if (fehler == "rollback")
        db->failOnRollback("BEFORE INSERT ON kontenplan WHEN NEW.konto='3000'");
    {
        SqlTransaktion t;
        QVERIFY(t.begin());
        QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('2000')"));
        if (fehler == "voll")
            db->diskFull();
        QVERIFY(!SqlAusfuehren("INSERT INTO kontenplan (konto,text) VALUES ('3000','" + lang + "')"));
        QCOMPARE(t.intakt(), intakt);
        QCOMPARE(SqlTransaktion::abgebrochen(), !intakt);
        QSqlQuery q;
        QCOMPARE(SqlEinfuegen(q, "INSERT INTO kontenplan (konto) VALUES ('4000')"), intakt);
        QCOMPARE(SqlErsteZeile(q, "SELECT count(*) FROM kontenplan") == SqlZeile::Gefunden, intakt);
        SqlLeser leser("SELECT count(*) FROM kontenplan");
        QCOMPARE(leser.start({}), intakt);
        // A statement run past the checked routines writes nothing either.
        QSqlQuery vorbei;
        QCOMPARE(vorbei.exec("INSERT INTO kontenplan (konto) VALUES ('5000')"), intakt);
        SqlTransaktion teil;
        QCOMPARE(teil.begin(), intakt);
        teil.rollback();
        QCOMPARE(t.commit(), intakt);
    }
    db->diskFree();
    if (intakt)
        QCOMPARE(db->rows("SELECT konto FROM kontenplan ORDER BY konto").replace('\n', '|'),
                 QString("1000|1200|2000|4000|5000"));
    else
        QCOMPARE(db->snapshot(), vorher);
    // Afterwards the connection works as before, in and outside transactions.
    QVERIFY(!SqlTransaktion::abgebrochen());
    QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('6000')"));
    SqlTransaktion danach;
    QVERIFY(danach.begin());
    QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('7000')"));
    QVERIFY(danach.commit());
    QCOMPARE(db->count("SELECT * FROM kontenplan WHERE konto IN ('6000','7000')"), 2);
}

// Another program holds the write lock: the transaction waits for it at its
// beginning, before anything is read or written, and gives up as a whole
// when the wait ends without it; a transaction that has read first would
// not wait at all for the lock when it comes to write.
void TstUtilSql::sperreWirdAbgewartet()
{
    DbSperre sperre(*db, "IMMEDIATE");
    QVERIFY(sperre.isValid());
    SqlTransaktion t;
    QVERIFY(!t.begin());
    QVERIFY(sperre.waits() >= 1);
    QVERIFY(!SqlTransaktion::abgebrochen());
    sperre.release();
    QVERIFY(t.begin());
    QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('2000')"));
    QVERIFY(t.commit());
}

// Another program begins to read while the transaction writes: the
// statements go through, the COMMIT cannot reach the file. The unit of work
// is then gone at once, whole: nothing of it is stored, and no lock of ours
// outlasts the failed commit, so other programs read on (also one that
// begins now) and the connection works as before once the reader is done.
void TstUtilSql::commitOhneSchreibrecht()
{
    const QString vorher = db->snapshot();
    db->readerOn("BEFORE INSERT ON kontenplan WHEN NEW.konto='3000'");
    {
        SqlTransaktion t;
        QVERIFY(t.begin());
        QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('2000')"));
        QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('3000')"));
        QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('4000')"));
        QVERIFY(!t.commit());
        DbSperre dritter(*db, "SHARED");
        QVERIFY(dritter.isValid());
        QVERIFY(!t.intakt());
        QVERIFY(!SqlTransaktion::abgebrochen());
        QCOMPARE(db->snapshot(), vorher);
    }
    db->allowAgain();
    QCOMPARE(db->snapshot(), vorher);
    SqlTransaktion danach;
    QVERIFY(danach.begin());
    QVERIFY(SqlAusfuehren("INSERT INTO kontenplan (konto) VALUES ('2000')"));
    QVERIFY(danach.commit());
    QCOMPARE(db->count("SELECT * FROM kontenplan WHERE konto='2000'"), 1);
}

// Another program is reading the database: work that writes only a
// temporary table is stored all the same, while a transaction that took the
// write lock cannot commit until the reader is done.
void TstUtilSql::nurTemporaerNebenLeser()
{
    QVERIFY(db->exec("CREATE TEMPORARY TABLE zwischen (n INTEGER)"));
    DbSperre leser(*db, "SHARED");
    QVERIFY(leser.isValid());
    {
        SqlTransaktion t(SqlTransaktion::NurTemporaer);
        QVERIFY(t.begin());
        QVERIFY(SqlAusfuehren("INSERT INTO zwischen VALUES (1)"));
        QVERIFY(t.commit());
    }
    {
        SqlTransaktion t;
        QVERIFY(t.begin());
        QVERIFY(SqlAusfuehren("INSERT INTO zwischen VALUES (2)"));
        QVERIFY(!t.commit());
    }
    leser.release();
    QCOMPARE(db->rows("SELECT n FROM zwischen"), QString("1"));
}

// A long unit of work, some 20 MB of changed pages as a closing of ten
// thousand debits at a large association writes, keeps them in memory up
// to its COMMIT: other programs go on reading the file meanwhile, and the
// work is stored whole once they are done.
void TstUtilSql::langeArbeitLaesstLesen()
{
    SqlTransaktion t;
    QVERIFY(t.begin());
    QVERIFY(SqlAusfuehren("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                          "INSERT INTO kontenplan (konto,text) SELECT 'K' || i, printf('%.400c', 'x') FROM n"));
    {
        DbSperre leser(*db, "SHARED");
        QVERIFY(leser.isValid());
    }
    QVERIFY(t.commit());
    QCOMPARE(db->count("SELECT * FROM kontenplan"), 40002);
}

// Run after run, each row gets exactly the values given for it, whether
// they were bound again or kept; an empty text stays apart from a null one.
void TstUtilSql::bindenNurGeaendert()
{
    QVERIFY(db->exec("CREATE TABLE t (n INTEGER, a TEXT, b TEXT)"));
    QSqlQuery q;
    QVERIFY(q.prepare("INSERT INTO t (n,a,b) VALUES (?,?,?)"));
    QStringList gebunden;
    const QList<QStringList> laeufe = {{"1", "x", QString()}, {"2", "x", ""}, {"3", "x", ""},
                                       {"4", "", QString()}, {"5", QString(), "y"}, {"6", "x", "y"}};
    for (const QStringList& werte : laeufe) {
        SqlBinden(q, werte, &gebunden);
        QVERIFY(SqlEinfuegen(q));
    }
    QCOMPARE(db->rows("SELECT n,quote(a),quote(b) FROM t ORDER BY n"),
             QString("1|'x'|NULL\n2|'x'|''\n3|'x'|''\n4|''|NULL\n5|NULL|'y'\n6|'x'|'y'"));
}

VEMO_TEST_MAIN(TstUtilSql)
#include "tst_utilsql.moc"

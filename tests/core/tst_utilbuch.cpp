/*
 * Checks the booking routines, which write one header row to journdat and two lines to kgkto.
 * UtilBuch() does so in a transaction of its own, while UtilBuchung books a sequence inside a
 * transaction that the caller has opened and remembers the last number between calls. Both return
 * the number of the booking, or -1 if nothing was written. A number of 0 or below asks for the
 * next free one of the date, a positive one rewrites that booking. The tests compare dumps of both
 * tables, so a refused or failed booking has to leave every column as it was.
 */
#include <QDateTime>
#include <QSqlQuery>

#include "core/util.h"
#include "core/utilbuch.h"
#include "core/utilsql.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// The date literals in the SQL below repeat this day or its neighbours and have to change with it.
const QDate tag(2026, 3, 14);

// A plain booking on `tag` with the given number and accounts.
int buche(int lfd, long long cent = 1000, const QString& konto = "4711", const QString& gegen = "1200",
          const QString& art = QString())
{
    // With art left out the routine works out the kind itself, from the accounts or, on a rewrite,
    // from the stored booking.
    return UtilBuch(tag, lfd, "KST", "B1", "Text", cent, konto, gegen, "", art);
}

QString journal(TestDb& db)
{
    // Sorted, so that two dumps are equal whenever the contents are, whatever the order of the
    // rows in the table. The time of entry is part of it.
    return db.rows("SELECT * FROM journdat ORDER BY datum,lfd");
}

QString zeilen(TestDb& db)
{
    // kg tells the two lines of a booking apart: 1 is the account, 2 the counter-account.
    return db.rows("SELECT * FROM kgkto ORDER BY datum,lfd,kg");
}

}  // namespace

class TstUtilBuch : public QObject
{
    Q_OBJECT

private slots:
    void numbering_data();
    void numbering();
    void lines_data();
    void lines();
    void header();
    void staleLinesReplaced();
    void kind_data();
    void kind();
    void rewrite();
    void rewriteKind_data();
    void rewriteKind();
    void refused_data();
    void refused();
    void failureInside_data();
    void failureInside();
    void callerTransactionLeftAlone();
    void apostrophe();
    void sessionBooksAsOneShot();
    void sessionNumbersAfterUndo();
    void sessionLastNumber();
};

void TstUtilBuch::numbering_data()
{
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("expected");
    QTest::newRow("first of the date") << QList<int>{} << 1;
    QTest::newRow("after 1") << QList<int>{1} << 2;
    // The next number is the highest plus one: 1, 2, 9 gives 10, not the free 3.
    QTest::newRow("gaps are not reused") << QList<int>{1, 2, 9} << 10;
    // Compared as text, '9' would be above '10' and the answer would be 10, which is taken.
    QTest::newRow("numeric order") << QList<int>{9, 10} << 11;
    QTest::newRow("last possible") << QList<int>{9998} << 9999;
    // 9999 is the highest number of a date. After it the booking is refused, not started again at
    // 1.
    QTest::newRow("9999 refuses") << QList<int>{9999} << -1;
}

// Books twice, with 0 and then with -5, as both ask for the next number. With 9998 present the
// first call gives 9999 and the second already -1.
void TstUtilBuch::numbering()
{
    QFETCH(QList<int>, existing);
    QFETCH(int, expected);
    TestDb db;
    // Other dates must not influence the numbers of this one.
    db.exec("INSERT INTO journdat (datum,lfd) VALUES ('2026-03-13','50'),('2026-03-15','70')");
    for (int lfd : existing)
        db.exec(QString("INSERT INTO journdat (datum,lfd) VALUES ('2026-03-14','%1')").arg(lfd));
    const QString vorher = journal(db) + zeilen(db);

    QCOMPARE(buche(0), expected);
    if (expected < 0) {
        // A refusal may leave neither a header nor lines behind.
        QCOMPARE(journal(db) + zeilen(db), vorher);
    } else {
        QCOMPARE(db.value(QString("SELECT count(*) FROM kgkto WHERE datum='2026-03-14' AND lfd=%1").arg(expected))
                     .toInt(),
                 2);
        // The next booking of the date follows on.
        QCOMPARE(buche(-5), expected == 9999 ? -1 : expected + 1);
    }
}

void TstUtilBuch::lines_data()
{
    QTest::addColumn<qlonglong>("cent");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QString>("gegen");
    QTest::addColumn<QString>("expected");
    QTest::newRow("debit") << 12345LL << "4711" << "1200" << "1|4711|12345\n2|1200|-12345";
    // The account line carries the amount as passed and the counter line its negative, whatever
    // the sign: -500 gives -500 and 500.
    QTest::newRow("credit") << -500LL << "4711" << "1200" << "1|4711|-500\n2|1200|500";
    QTest::newRow("zero") << 0LL << "4711" << "1200" << "1|4711|0\n2|1200|0";
    // Blanks and tabs at the ends go, the single one inside stays: "\t12 00x" is stored as "12
    // 00X".
    QTest::newRow("upper-cased and trimmed") << 700LL << "  60a1 " << "\t12 00x" << "1|60A1|700\n2|12 00X|-700";
    QTest::newRow("large") << 900719925474099LL << "4711" << "1200"
                           << "1|4711|900719925474099\n2|1200|-900719925474099";
}

void TstUtilBuch::lines()
{
    QFETCH(qlonglong, cent);
    QFETCH(QString, konto);
    QFETCH(QString, gegen);
    QFETCH(QString, expected);
    TestDb db;
    QCOMPARE(buche(0, cent, konto, gegen), 1);
    QCOMPARE(db.rows("SELECT kg,konto,cent FROM kgkto WHERE datum='2026-03-14' AND lfd=1 ORDER BY kg"), expected);
    // The two lines of a booking cancel out.
    QCOMPARE(db.value("SELECT sum(cent) FROM kgkto").toLongLong(), 0LL);
    // SQLite stores the type it is given, where the column allows it, so the types are asked for.
    // DISTINCT leaves one row only if both lines agree in all three parts.
    QCOMPARE(db.rows("SELECT DISTINCT typeof(cent)||typeof(lfd)||abstimm FROM kgkto"), QString("integerinteger0"));
}

void TstUtilBuch::header()
{
    TestDb db;
    // Taken before and after the call to bracket the time of entry. Written from the year down to
    // the second, the times compare correctly as text.
    const QString vorher = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    // Each text is trimmed, and runs of blanks or tabs inside it become one blank.
    QCOMPARE(UtilBuch(tag, 0, "  OP  Meier ", " RE 4 ", " Beitrag   MID 42 ", 1000, "4711", "1200", " Beschluss\t7 ",
                      QString()),
             1);
    const QString nachher = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    QCOMPARE(db.rows("SELECT datum,lfd,kost,beleg,extlfd,butext,art,beschluss FROM journdat"),
             QString("2026-03-14|1|OP Meier|RE 4|0|Beitrag MID 42||Beschluss 7"));
    const QString erfasst = db.value("SELECT erfasst FROM journdat").toString();
    QVERIFY2(erfasst >= vorher && erfasst <= nachher, qPrintable(erfasst));
}

void TstUtilBuch::staleLinesReplaced()
{
    TestDb db;
    // These lines have no header. Number 1 is still given, so numbers are taken from journdat
    // alone, and all three lines must go first. Merely overwriting kg 1 and 2 would leave the
    // third, and the booking would no longer add up to 0.
    db.exec("INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2026-03-14',1,1,'9999',5),"
            "('2026-03-14',1,2,'9998',-5),('2026-03-14',1,3,'9997',7)");
    QCOMPARE(buche(0, 300), 1);
    QCOMPARE(zeilen(db), QString("2026-03-14|1|1|4711|300|0\n2026-03-14|1|2|1200|-300|0"));
}

void TstUtilBuch::kind_data()
{
    QTest::addColumn<QString>("aktiv");
    QTest::addColumn<QString>("passiv");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QString>("gegen");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ordinary") << "1900" << "1950" << "4711" << "1200" << "" << "";
    // Either accrual account on either side makes the kind "A", unless the caller passes a kind.
    QTest::newRow("account is AbgrAktiv") << "1900" << "1950" << "1900" << "1200" << "" << "A";
    QTest::newRow("counter is AbgrPassiv") << "1900" << "1950" << "4711" << "1950" << "" << "A";
    QTest::newRow("counter is AbgrAktiv") << "1900" << "1950" << "4711" << "1900" << "" << "A";
    QTest::newRow("given kind wins") << "1900" << "1950" << "1900" << "1200" << "X" << "X";
    QTest::newRow("given kind simplified") << "1900" << "1950" << "4711" << "1200" << " X " << "X";
    // The kind is trimmed before it is tested for being empty, so two blanks let the accrual rule
    // apply.
    QTest::newRow("blank kind counts as empty") << "1900" << "1950" << "1900" << "1200" << "  " << "A";
    // The test compares the accounts as passed, before they are trimmed.
    QTest::newRow("padded account") << "1900" << "1950" << " 1900" << "1200" << "" << "";
    // The line is stored under 19AK, but the comparison sees 19ak and the kind stays empty.
    QTest::newRow("lower-case account") << "19AK" << "" << "19ak" << "1200" << "" << "";
    // A setting that is empty matches no account.
    QTest::newRow("no accrual accounts set") << "" << "" << "4711" << "1200" << "" << "";
    QTest::newRow("only passive set") << "" << "1950" << "4711" << "1950" << "" << "A";
}

void TstUtilBuch::kind()
{
    QFETCH(QString, aktiv);
    QFETCH(QString, passiv);
    QFETCH(QString, konto);
    QFETCH(QString, gegen);
    QFETCH(QString, art);
    QFETCH(QString, expected);
    TestDb db;
    db.setParam("Konten/AbgrAktiv", aktiv);
    db.setParam("Konten/AbgrPassiv", passiv);
    QCOMPARE(buche(0, 100, konto, gegen, art), 1);
    QCOMPARE(db.value("SELECT art FROM journdat").toString(), expected);
}

void TstUtilBuch::rewrite()
{
    TestDb db;
    QCOMPARE(buche(0, 1000), 1);
    QCOMPARE(buche(0, 2000), 2);
    // Values that no new booking would get, so that the rewrite can be seen to keep them.
    db.exec("UPDATE journdat SET extlfd='17',erfasst='2020-01-02 03:04:05' WHERE lfd=1");
    // section() from 2 on skips the two lines of booking 1 and leaves those of booking 2.
    const QString zweite = db.rows("SELECT * FROM journdat WHERE lfd=2") + zeilen(db).section('\n', 2);

    // Changes every argument except date and number; texts and accounts are tidied as for a new
    // booking.
    QCOMPARE(UtilBuch(tag, 1, " K2 ", "B2", "Neu  text", -250, "4400 ", "1000", "Beschl", "T"), 1);
    QCOMPARE(db.rows("SELECT * FROM journdat WHERE lfd=1"),
             QString("2026-03-14|1|K2|B2|17|Neu text|2020-01-02 03:04:05|T|Beschl"));
    QCOMPARE(db.rows("SELECT kg,konto,cent FROM kgkto WHERE lfd=1 ORDER BY kg"), QString("1|4400|-250\n2|1000|250"));
    // The other booking of the date is untouched.
    QCOMPARE(db.rows("SELECT * FROM journdat WHERE lfd=2") + zeilen(db).section('\n', 2), zweite);
    // The header was changed in place, not added a second time.
    QCOMPARE(db.value("SELECT count(*) FROM journdat").toInt(), 2);
}

// A passed kind comes first, then "A" for an accrual account, then the kind already stored.
void TstUtilBuch::rewriteKind_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("expected");
    QTest::newRow("keeps stored kind") << "S" << "4711" << "" << "S";
    // 4711 is no accrual account here; the "A" stays because it was stored, not because it is
    // derived again.
    QTest::newRow("keeps stored accrual") << "A" << "4711" << "" << "A";
    QTest::newRow("accrual over stored kind") << "S" << "1900" << "" << "A";
    QTest::newRow("given kind replaces") << "S" << "4711" << "M" << "M";
    QTest::newRow("stored empty") << "" << "4711" << "" << "";
}

void TstUtilBuch::rewriteKind()
{
    QFETCH(QString, stored);
    QFETCH(QString, konto);
    QFETCH(QString, art);
    QFETCH(QString, expected);
    TestDb db;
    db.setParam("Konten/AbgrAktiv", "1900");
    QCOMPARE(buche(0), 1);
    // Sets the stored kind directly, past the rules of the routine.
    db.exec("UPDATE journdat SET art='" + stored + "'");
    QCOMPARE(buche(1, 100, konto, "1200", art), 1);
    QCOMPARE(db.value("SELECT art FROM journdat").toString(), expected);
}

void TstUtilBuch::refused_data()
{
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<int>("lfd");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QString>("gegen");
    // Numbers 1 and 2 exist. 3 would be the next free one, but a positive number is never used to
    // create a booking.
    QTest::newRow("rewrite of a missing number") << tag << 3 << "4711" << "1200";
    // Number 1 exists on `tag` only; a number counts together with its date.
    QTest::newRow("rewrite on another date") << tag.addDays(1) << 1 << "4711" << "1200";
    QTest::newRow("empty account") << tag << 0 << "" << "1200";
    QTest::newRow("blank counter-account") << tag << 0 << "4711" << " \t ";
    // The old booking has to survive, although its number is valid and only the new
    // counter-account is not.
    QTest::newRow("rewrite to empty account") << tag << 1 << "4711" << "";
    QTest::newRow("invalid date") << QDate() << 0 << "4711" << "1200";
}

void TstUtilBuch::refused()
{
    QFETCH(QDate, datum);
    QFETCH(int, lfd);
    QFETCH(QString, konto);
    QFETCH(QString, gegen);
    TestDb db;
    // With no accrual accounts configured, an empty account must not pass
    // as one either.
    db.setParam("Konten/AbgrAktiv", "");
    db.setParam("Konten/AbgrPassiv", "");
    // Two valid bookings first, so that the rewrite rows have a target and the dumps have
    // something to lose.
    QCOMPARE(buche(0), 1);
    QCOMPARE(buche(0), 2);
    const QString vorher = journal(db) + zeilen(db);
    QCOMPARE(UtilBuch(datum, lfd, "K", "B", "T", 100, konto, gegen, "", ""), -1);
    QCOMPARE(journal(db) + zeilen(db), vorher);
}

void TstUtilBuch::failureInside_data()
{
    QTest::addColumn<int>("lfd");
    QTest::addColumn<QString>("ausloeser");  // as TestDb::fail() takes it
    // Trigger conditions that pick out one single write of the booking. The rows below combine
    // them with different ways to fail.
    const QString zweite = "BEFORE INSERT ON kgkto WHEN NEW.kg=2";
    const QString erste = "BEFORE INSERT ON kgkto WHEN NEW.kg=1";
    const QString kopf = "BEFORE INSERT ON journdat";
    const QString alteZeilen = "BEFORE DELETE ON kgkto";
    QTest::newRow("new: second line raises") << 0 << zweite;
    QTest::newRow("new: first line raises") << 0 << erste;
    // The statement reports no error and yet adds nothing, so the routine has to look at more than
    // the success of the call.
    QTest::newRow("new: second line adds no row") << 0 << TestDb::ignored(zweite);
    QTest::newRow("new: header adds no row") << 0 << TestDb::ignored(kopf);
    QTest::newRow("new: header raises") << 0 << kopf;
    QTest::newRow("new: deleting old lines raises") << 0 << alteZeilen;
    QTest::newRow("rewrite: second line raises") << 1 << zweite;
    QTest::newRow("rewrite: first line adds no row") << 1 << TestDb::ignored(erste);
    // A rewrite updates the header where a new booking inserts one, so it needs a trigger of its
    // own.
    QTest::newRow("rewrite: header update raises") << 1 << "BEFORE UPDATE ON journdat";
    QTest::newRow("rewrite: deleting old lines raises") << 1 << alteZeilen;
    // SQLite ends the whole transaction itself: nothing written before or
    // after the failing statement may stay.
    QTest::newRow("new: second line ends the transaction") << 0 << "ROLLBACK " + zweite;
    QTest::newRow("new: header ends the transaction") << 0 << "ROLLBACK " + kopf;
    QTest::newRow("rewrite: second line ends the transaction") << 1 << "ROLLBACK " + zweite;
    QTest::newRow("new: disk full at the second line") << 0 << "VOLL " + zweite;
    QTest::newRow("new: disk full at the header") << 0 << "VOLL " + kopf;
    QTest::newRow("rewrite: disk full at the header") << 1 << "VOLL BEFORE UPDATE ON journdat";
    // A deferred rule that the second line breaks fails the COMMIT.
    QTest::newRow("new: commit fails") << 0 << "REGEL AFTER INSERT ON kgkto WHEN NEW.kg=2";
    QTest::newRow("rewrite: commit fails") << 1 << "REGEL AFTER INSERT ON kgkto WHEN NEW.kg=2";
}

void TstUtilBuch::failureInside()
{
    QFETCH(int, lfd);
    QFETCH(QString, ausloeser);
    TestDb db;
    QCOMPARE(buche(0, 1000), 1);
    // A booking of the day before, which must come through each failure unchanged as well.
    QCOMPARE(UtilBuch(tag.addDays(-1), 0, "", "", "Vortag", 50, "4400", "1000", "", ""), 1);
    // A stale line under the next number, so that the DELETE of a new
    // booking reaches a trigger on it.
    db.exec("INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2026-03-14',2,3,'9997',7)");
    // Set only after the bookings above, which would run into the fault themselves.
    db.fail(ausloeser);
    const QString vorher = journal(db) + "\n--\n" + zeilen(db);

    QCOMPARE(UtilBuch(tag, lfd, "K9", "B9", "Geändert", 777, "4500", "1300", "", ""), -1);
    QCOMPARE(journal(db) + "\n--\n" + zeilen(db), vorher);

    // No transaction is left open: once the cause is gone, booking works.
    db.allowAgain();
    // The failed try has used up no number: a new booking gets 2, as it would have the first time.
    QCOMPARE(UtilBuch(tag, lfd, "K9", "B9", "Geändert", 777, "4500", "1300", "", ""), lfd > 0 ? lfd : 2);
    // The stale line has kg 3. A rewrite of number 1 does not remove it from number 2, and its 7
    // cents would spoil the sum.
    QCOMPARE(db.value("SELECT sum(cent) FROM kgkto WHERE kg<3").toLongLong(), 0LL);
}

void TstUtilBuch::callerTransactionLeftAlone()
{
    TestDb db;
    QSqlQuery q;
    // Begun by plain SQL. SQLite allows no second BEGIN inside a transaction, so UtilBuch() cannot
    // open its own.
    QVERIFY(q.exec("BEGIN TRANSACTION"));
    QVERIFY(q.exec("INSERT INTO kontenplan (konto,text) VALUES ('4711','Porto')"));
    // Refused, but without ending the transaction it met: the COMMIT below still works and keeps
    // the row of the caller.
    QCOMPARE(buche(0), -1);
    QVERIFY(q.exec("COMMIT TRANSACTION"));
    QCOMPARE(db.count("SELECT * FROM kontenplan WHERE konto='4711'"), 1);
    QCOMPARE(db.count("SELECT * FROM journdat"), 0);
}

void TstUtilBuch::apostrophe()
{
    // An apostrophe neither breaks the statement nor ends its text early.
    TestDb db;
    // Here an apostrophe is stored as a backtick in each of the texts, unlike the values of
    // ParameterSpeicher, which keep it.
    QCOMPARE(UtilBuch(tag, 0, "O'Neill", "B'1", "MID 7 O'Neill', 'x", 100, "4711", "1200", "a'b", "S'"), 1);
    QCOMPARE(db.rows("SELECT kost,beleg,butext,beschluss,art FROM journdat"), QString("O`Neill|B`1|MID 7 O`Neill`, `x|a`b|S`"));
    QCOMPARE(db.count("SELECT * FROM kgkto"), 2);
}

// The session books a sequence inside the caller's transaction exactly as
// the one-shot routine books it booking by booking.
void TstUtilBuch::sessionBooksAsOneShot()
{
    // Holds the arguments that differ from booking to booking; cost centre, voucher and text are
    // the same for all.
    struct Buchung {
        QDate datum;
        int lfd;
        long long cent;
        QString konto;
        QString gegen;
        QString art;
    };
    // Mixes what could upset a remembered number: a change of date and back, a rewrite in between,
    // a negative number, and at the end two refusals, for the missing number 99 and the empty
    // account.
    const QList<Buchung> folge = {{tag, 0, 100, "4711", "1200", ""},     {tag, 0, 200, " 19ak", "1900", ""},
                                  {tag.addDays(1), 0, 300, "4711", "1200", ""}, {tag, 8, -50, "4400", "1000", "T"},
                                  {tag, 0, 400, "4711", "1200", " X "},  {tag, -3, 500, "4711", "1950", ""},
                                  {tag, 99, 1, "4711", "1200", ""},      {tag, 0, 600, "", "1200", ""}};
    // The header makes 8 the first new number; the line already lies under that 8 and has to be
    // cleared away by the booking that gets it.
    const QString vorhanden = "INSERT INTO journdat (datum,lfd) VALUES ('2026-03-14',7);\n"
                              "INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2026-03-14',8,3,'9997',7)";
    auto stand = [](TestDb& db) {
        // The time of entry is left out, as the two runs may fall into different seconds.
        return db.rows("SELECT datum,lfd,kost,beleg,extlfd,butext,art,beschluss FROM journdat ORDER BY datum,lfd")
               + "\n--\n" + db.rows("SELECT * FROM kgkto ORDER BY datum,lfd,kg");
    };
    QList<int> einzeln;
    QString erwartet;
    {
        // The block ends this database before the second one is made, as the routines are not told
        // which one to use.
        TestDb db;
        db.setParam("Konten/AbgrAktiv", "1900");
        db.setParam("Konten/AbgrPassiv", "1950");
        db.exec(vorhanden);
        for (const Buchung& b : folge)
            einzeln << UtilBuch(b.datum, b.lfd, " K ", "B", "T  x", b.cent, b.konto, b.gegen, "", b.art);
        erwartet = stand(db);
    }
    TestDb db;
    db.setParam("Konten/AbgrAktiv", "1900");
    db.setParam("Konten/AbgrPassiv", "1950");
    db.exec(vorhanden);
    QList<int> sitzung;
    {
        SqlTransaktion t;
        // The session relies on the caller for the transaction; it is begun before the first
        // booking and committed after the last.
        QVERIFY(t.begin());
        UtilBuchung buchung;
        for (const Buchung& b : folge)
            sitzung << buchung.buche(b.datum, b.lfd, " K ", "B", "T  x", b.cent, b.konto, b.gegen, "", b.art);
        // The last two bookings were refused, but that does not spoil the transaction: the commit
        // succeeds and keeps the earlier ones.
        QVERIFY(t.commit());
    }
    QCOMPARE(sitzung, einzeln);
    // Fixed numbers as well, since the two ways could agree and both be wrong. From 7 on: 8, 9,
    // then 1 on the next day, 8 rewritten, 10, 11.
    QCOMPARE(einzeln, (QList<int>{8, 9, 1, 8, 10, 11, -1, -1}));
    QCOMPARE(stand(db), erwartet);
}

// Numbers freed by the caller's undo are given again once the session has
// been told.
void TstUtilBuch::sessionNumbersAfterUndo()
{
    TestDb db;
    SqlTransaktion t;
    QVERIFY(t.begin());
    UtilBuchung buchung;
    QCOMPARE(buchung.buche(tag, 0, "", "", "a", 1, "4711", "1200", "", ""), 1);
    {
        // A transaction inside the open one. It leaves its block without a commit, which takes
        // back bookings 2 and 3 but not booking 1.
        SqlTransaktion zeile;
        QVERIFY(zeile.begin());
        QCOMPARE(buchung.buche(tag, 0, "", "", "b", 2, "4711", "1200", "", ""), 2);
        QCOMPARE(buchung.buche(tag, 0, "", "", "c", 3, "4711", "1200", "", ""), 3);
    }
    // The session cannot notice the undo by itself. Without this call it would go on from 3, give
    // 4 and leave a gap. After it the number is read from the table again, which holds only 1.
    buchung.vergessen();
    QCOMPARE(buchung.buche(tag, 0, "", "", "d", 4, "4711", "1200", "", ""), 2);
    QVERIFY(t.commit());
    QCOMPARE(db.rows("SELECT lfd,butext FROM journdat ORDER BY lfd"), QString("1|a\n2|d"));
    QCOMPARE(db.rows("SELECT lfd,kg,cent FROM kgkto ORDER BY lfd,kg"), QString("1|1|1\n1|2|-1\n2|1|4\n2|2|-4"));
}

// The kept number runs out at 9999 as the read one does; nothing is ever
// written under -1.
void TstUtilBuch::sessionLastNumber()
{
    TestDb db;
    // Leaves room for exactly two more numbers on this date.
    db.exec("INSERT INTO journdat (datum,lfd) VALUES ('2026-03-14',9997)");
    SqlTransaktion t;
    QVERIFY(t.begin());
    UtilBuchung buchung;
    QCOMPARE(buchung.buche(tag, 0, "", "", "", 1, "4711", "1200", "", ""), 9998);
    QCOMPARE(buchung.buche(tag, 0, "", "", "", 1, "4711", "1200", "", ""), 9999);
    // The remembered 9999 must not be counted up to 10000.
    QCOMPARE(buchung.buche(tag, 0, "", "", "", 1, "4711", "1200", "", ""), -1);
    // The limit holds for one date; the next day begins at 1, and the refusal has not made the
    // session unusable.
    QCOMPARE(buchung.buche(tag.addDays(1), 0, "", "", "", 1, "4711", "1200", "", ""), 1);
    QVERIFY(t.commit());
    // The row inserted above, 9998, 9999 and the one of the next day; the refused booking left no
    // header.
    QCOMPARE(db.count("SELECT * FROM journdat"), 4);
    QCOMPARE(db.count("SELECT * FROM kgkto WHERE lfd<1 OR lfd>9999"), 0);
}

VEMO_TEST_MAIN(TstUtilBuch)
#include "tst_utilbuch.moc"

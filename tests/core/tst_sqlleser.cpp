/*
 * Checks SqlLeser, which is built with one statement, started with the values for its placeholders
 * and then stepped with next() until that returns false. As next() returns false at the end of the
 * rows and after an error alike, fehlgeschlagen() is asked afterwards. The tests read the three
 * kontenplan rows of init() over the program's own connection. They also cover restarting one
 * reader, rows of an open transaction, and the moment at which the read lock is given up.
 */
#include <QSqlDatabase>
#include <QSqlQuery>

#include "core/sqlleser.h"
#include "core/utilsql.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

class TstSqlLeser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void werte();
    void gebunden_data();
    void gebunden();
    void fehler_data();
    void fehler();
    void offeneTransaktion();
    void neuerStart();
    void neueWerte();
    void sperreFreiNachDemLesen();

private:
    TestDb* db = nullptr;
};

void TstSqlLeser::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    // The third account has no text and begins with an umlaut, which sorts behind the digits.
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse');\n"
             "INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank für Gemeinwirtschaft');\n"
             "INSERT INTO kontenplan (konto,text) VALUES ('ÄB1',NULL)");
}

void TstSqlLeser::cleanup()
{
    delete db;
    db = nullptr;
}

void TstSqlLeser::werte()
{
    // The last number is -(2^53 + 1), which a double cannot hold: read through one it would end in
    // 992. length() counts characters, so the 'ü' counts once and the bank's name gives 25.
    SqlLeser l("SELECT konto,text,length(text),NULL,-9007199254740993 FROM kontenplan ORDER BY konto");
    QVERIFY(l.start({}));
    QStringList gelesen;
    while (l.next())
        gelesen << QStringList{l.text(0), l.text(1), QString::number(l.zahl(2)), l.text(3),
                               QString::number(l.zahl(3)), QString::number(l.zahl(4))}
                       .join('|');
    // Without this check a read that broke off would look like a short result.
    QVERIFY(!l.fehlgeschlagen());
    // Umlauts as stored, NULL as empty text and 0, 64-bit numbers whole.
    QCOMPARE(gelesen, QStringList({"1000|Kasse|5||0|-9007199254740993",
                                   "1200|Bank für Gemeinwirtschaft|25||0|-9007199254740993",
                                   "ÄB1||0||0|-9007199254740993"}));
}

void TstSqlLeser::gebunden_data()
{
    QTest::addColumn<QStringList>("werte");
    QTest::addColumn<QStringList>("konten");
    // The two values fill the two placeholders in order, lower bound first; equal bounds pick one
    // account.
    QTest::newRow("one") << QStringList{"1200", "1200"} << QStringList{"1200"};
    QTest::newRow("range") << QStringList{"1000", "1200"} << QStringList{"1000", "1200"};
    QTest::newRow("umlaut") << QStringList{"ÄB1", "ÄB1"} << QStringList{"ÄB1"};
    // A value with an apostrophe is a value, not a piece of the statement.
    QTest::newRow("apostrophe") << QStringList{"0' OR '1'='1", "0' OR '1'='1"} << QStringList{};
    // The lower bound lies above the upper one: no rows, but no error either.
    QTest::newRow("none") << QStringList{"2", "1"} << QStringList{};
}

void TstSqlLeser::gebunden()
{
    QFETCH(QStringList, werte);
    QFETCH(QStringList, konten);
    SqlLeser l("SELECT konto FROM kontenplan WHERE konto>=? AND konto<=? ORDER BY konto");
    QVERIFY(l.start(werte));
    QStringList gelesen;
    while (l.next())
        gelesen << l.text(0);
    QCOMPARE(gelesen, konten);
    QVERIFY(!l.fehlgeschlagen());
}

void TstSqlLeser::fehler_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("werte");
    QTest::addColumn<bool>("geschlossen");
    QTest::newRow("no such table") << "SELECT konto FROM keine" << QStringList{} << false;
    QTest::newRow("syntax") << "SELEKT konto FROM kontenplan" << QStringList{} << false;
    // One placeholder and two values: start() refuses instead of ignoring the surplus.
    QTest::newRow("too many values") << "SELECT konto FROM kontenplan WHERE konto=?"
                                     << QStringList{"1000", "1200"} << false;
    QTest::newRow("connection closed") << "SELECT konto FROM kontenplan" << QStringList{} << true;
}

void TstSqlLeser::fehler()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, werte);
    QFETCH(bool, geschlossen);
    // Closes the connection that the reader is going to use.
    if (geschlossen)
        QSqlDatabase::database().close();
    SqlLeser l(statement);
    QVERIFY(!l.start(werte));
    // next() may be called after a failed start and simply returns false.
    QVERIFY(!l.next());
}

void TstSqlLeser::offeneTransaktion()
{
    // The reader reads on the program's own connection: what an open
    // transaction wrote is there, and gone after the rollback.
    SqlTransaktion t;
    QVERIFY(t.begin());
    QSqlQuery q;
    QVERIFY(q.exec("INSERT INTO kontenplan (konto,text) VALUES ('3000','Neu')"));
    SqlLeser l("SELECT text FROM kontenplan WHERE konto=?");
    QVERIFY(l.start({"3000"}));
    QVERIFY(l.next());
    QCOMPARE(l.text(0), QString("Neu"));
    // Reads to the end, so the reader is not in the middle of a result when the rollback comes.
    QVERIFY(!l.next());
    t.rollback();
    // The same reader is started again and sees the table as it is after the rollback.
    QVERIFY(l.start({"3000"}));
    QVERIFY(!l.next());
    QVERIFY(!l.fehlgeschlagen());
}

// start() needs neither beenden() nor a finished read before it.
void TstSqlLeser::neuerStart()
{
    SqlLeser l("SELECT konto FROM kontenplan ORDER BY konto");
    QVERIFY(l.start({}));
    QVERIFY(l.next());
    QCOMPARE(l.text(0), QString("1000"));
    // Started again in the middle, it reads from the first row.
    QVERIFY(l.start({}));
    QVERIFY(l.next());
    QCOMPARE(l.text(0), QString("1000"));
}

void TstSqlLeser::neueWerte()
{
    // One reader for many look-ups: each start reads with its own values.
    SqlLeser l("SELECT text FROM kontenplan WHERE konto=?");
    QStringList gelesen;
    // The miss between two hits shows that no text of an earlier row is handed out. "1000" comes
    // twice and its result is not read to the end, so the last start interrupts an open read with
    // the same value.
    for (const char* konto : {"1200", "fehlt", "1000", "1000"}) {
        QVERIFY(l.start({konto}));
        gelesen << (l.next() ? l.text(0) : QString("-"));
        if (QString(konto) != "1000")
            QVERIFY(!l.next());
    }
    QCOMPARE(gelesen, QStringList({"Bank für Gemeinwirtschaft", "-", "Kasse", "Kasse"}));
    QVERIFY(!l.fehlgeschlagen());
}

void TstSqlLeser::sperreFreiNachDemLesen()
{
    // After the last row the reader holds no lock, so another program can
    // write at once; a reader left half-way holds its lock until it goes.
    auto andererSchreibt = [this] {
        // Only a try: the lock is released when the lambda returns, so the reader can go on
        // afterwards.
        DbSperre sperre(*db, "EXCLUSIVE");
        return sperre.isValid();
    };
    {
        SqlLeser l("SELECT konto FROM kontenplan");
        QVERIFY(l.start({}));
        QVERIFY(l.next());
        // One row has been read and more are to come, so the shared lock of the reader keeps the
        // exclusive one out.
        QVERIFY(!andererSchreibt());
        // It is the next() returning false that frees the lock; the reader object still exists.
        while (l.next()) {
        }
        QVERIFY(!l.fehlgeschlagen());
        QVERIFY(andererSchreibt());
        // Started again and ended half-way, it lets go as well.
        QVERIFY(l.start({}));
        QVERIFY(l.next());
        QVERIFY(!andererSchreibt());
        // Ends the read without destroying the reader; next() then returns false until another
        // start().
        l.beenden();
        QVERIFY(andererSchreibt());
        QVERIFY(!l.next());
    }
}

VEMO_TEST_MAIN(TstSqlLeser)
#include "tst_sqlleser.moc"

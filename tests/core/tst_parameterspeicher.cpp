/*
 * Checks the key/value access to the table parameter: reading one key, reading or replacing a
 * group of keys, writing, deleting, and what is left after a failure. Every test starts from the
 * six rows that init() puts into a new TestDb. The functions of ParameterSpeicher take no database
 * argument, so db has to exist before they are called. What they wrote is mostly checked past
 * them, by SQL or a snapshot through db.
 */
#include "core/parameterspeicher.h"
#include "core/utilsql.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

// Lets SqlZeile be a column type of lesen_data() and be fetched again by QFETCH.
Q_DECLARE_METATYPE(SqlZeile)

class TstParameterSpeicher : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no test sees
    // the changes of another.
    void init();
    void cleanup();
    void lesen_data();
    void lesen();
    void gruppe();
    void alle();
    void schreibenAendertOderFuegtEin();
    void wertMitHochkomma();
    void ersetzen();
    void ersetzenFremderSchluessel();
    void fehler_data();
    void fehler();
    void leseFehlerUnterSperre();

private:
    TestDb* db = nullptr;
};

void TstParameterSpeicher::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    // The rows beside the group are near misses: 'MailX/Server' shares the letters but not the
    // slash, 'Mail' is the bare name, and 'Mail0' sorts directly behind every 'Mail/...' because
    // '0' follows '/' in ASCII. A bare prefix match or a range that ends one too late would pick
    // them up.
    db->exec("DELETE FROM parameter;\n"
             "INSERT INTO parameter (key,wert) VALUES ('Mail/Server','mail.example');\n"
             "INSERT INTO parameter (key,wert) VALUES ('Mail/Port','25');\n"
             "INSERT INTO parameter (key,wert) VALUES ('MailX/Server','fremd');\n"
             "INSERT INTO parameter (key,wert) VALUES ('Mail','ohne Gruppe');\n"
             "INSERT INTO parameter (key,wert) VALUES ('Mail0','danach');\n"
             "INSERT INTO parameter (key,wert) VALUES ('Konten/BankGeb','4970')");
}

void TstParameterSpeicher::cleanup()
{
    delete db;
    db = nullptr;
}

void TstParameterSpeicher::lesen_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<SqlZeile>("zeile");
    QTest::addColumn<QString>("wert");
    QTest::newRow("stored") << "Mail/Server" << SqlZeile::Gefunden << "mail.example";
    QTest::newRow("not stored") << "Mail/User" << SqlZeile::Keine << "";
    QTest::newRow("other case") << "mail/server" << SqlZeile::Keine << "";
    // An apostrophe must lead to "no such row", not to an SQL error, which would come back as
    // SqlZeile::Fehler.
    QTest::newRow("quote in key") << "Mail/'" << SqlZeile::Keine << "";
}

void TstParameterSpeicher::lesen()
{
    QFETCH(QString, key);
    QFETCH(SqlZeile, zeile);
    QFETCH(QString, wert);
    // Preset so that the rows expecting an empty text prove that the output is cleared, not just
    // left alone.
    QString gelesen = "alt";
    QCOMPARE(ParameterSpeicher::lesen(key, &gelesen), zeile);
    QCOMPARE(gelesen, wert);
}

// A group is its keys below "name/", nothing beside them.
void TstParameterSpeicher::gruppe()
{
    ParameterSpeicher::Werte werte;
    QVERIFY(ParameterSpeicher::gruppe("Mail", &werte));
    // The keys come sorted, not in the order of insertion: Port stands before Server although
    // Server went in first.
    QCOMPARE(werte.keys(), QStringList({"Mail/Port", "Mail/Server"}));
    QCOMPARE(werte.value("Mail/Port"), QString("25"));
    // The map still holds the two Mail entries. A group without keys is a success and empties it.
    QVERIFY(ParameterSpeicher::gruppe("Spende", &werte));
    QVERIFY(werte.isEmpty());
}

void TstParameterSpeicher::alle()
{
    ParameterSpeicher::Werte werte;
    // An empty group name means all rows, those without a slash included: the six of init().
    QVERIFY(ParameterSpeicher::gruppe(QString(), &werte));
    QCOMPARE(werte.size(), 6);
}

void TstParameterSpeicher::schreibenAendertOderFuegtEin()
{
    QVERIFY(ParameterSpeicher::schreiben("Mail/Server", "neu.example"));
    QVERIFY(ParameterSpeicher::schreiben("Save/Directory", "/tmp"));
    QCOMPARE(db->value("SELECT wert FROM parameter WHERE key='Mail/Server'").toString(), QString("neu.example"));
    QCOMPARE(db->value("SELECT wert FROM parameter WHERE key='Save/Directory'").toString(), QString("/tmp"));
    QVERIFY(ParameterSpeicher::loeschen("Save/Directory"));
    // Deleting a key that is already gone succeeds too.
    QVERIFY(ParameterSpeicher::loeschen("Save/Directory"));
    QCOMPARE(db->count("SELECT * FROM parameter WHERE key='Save/Directory'"), 0);
}

// Values are bound: an apostrophe is stored as typed.
void TstParameterSpeicher::wertMitHochkomma()
{
    const QString pfad = "/home/o'neil/sicherung";
    QVERIFY(ParameterSpeicher::schreiben("Save/Directory", pfad));
    QString wert;
    QCOMPARE(ParameterSpeicher::lesen("Save/Directory", &wert), SqlZeile::Gefunden);
    QCOMPARE(wert, pfad);
}

void TstParameterSpeicher::ersetzen()
{
    // Mail/Port is not among the new values and so disappears, Mail/Server is changed and
    // Mail/User added. The three near misses and the Konten key stay.
    QVERIFY(ParameterSpeicher::gruppeErsetzen("Mail", {{"Mail/Server", "neu"}, {"Mail/User", "kasse"}}));
    QCOMPARE(db->rows("SELECT key,wert FROM parameter ORDER BY key"),
             QString("Konten/BankGeb|4970\nMail|ohne Gruppe\nMail/Server|neu\nMail/User|kasse\n"
                     "Mail0|danach\nMailX/Server|fremd"));
}

// A key outside the group is refused before anything is written.
void TstParameterSpeicher::ersetzenFremderSchluessel()
{
    const QString vorher = db->snapshot();
    // The first pair would be allowed. It must not be written either, although only the second is
    // foreign.
    QVERIFY(!ParameterSpeicher::gruppeErsetzen("Mail", {{"Mail/Server", "neu"}, {"Konten/BankGeb", "1"}}));
    QCOMPARE(db->snapshot(), vorher);
}

void TstParameterSpeicher::fehler_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<bool>("inTransaktion");
    for (const QString& wann : {QString("BEFORE DELETE ON parameter"), QString("BEFORE INSERT ON parameter")}) {
        // Replacing both deletes and inserts, so faults are set on either step. Only for INSERT
        // there is also the case of a statement that adds no row.
        QStringList faelle = TestDb::faults(wann);
        if (wann.contains("INSERT"))
            faelle << TestDb::ignored(wann);
        for (const QString& fall : faelle)
            for (bool inTransaktion : {false, true})
                QTest::addRow("%s%s", qPrintable(fall), inTransaktion ? " in a transaction" : "")
                    << fall << inTransaktion;
    }
}

// Replacing a group is all or nothing, alone and as a part of the caller's
// transaction.
void TstParameterSpeicher::fehler()
{
    QFETCH(QString, fall);
    QFETCH(bool, inTransaktion);
    const QString vorher = db->snapshot();
    db->fail(fall);
    const ParameterSpeicher::Werte neu = {{"Mail/Server", "neu"}, {"Mail/User", "kasse"}};
    if (inTransaktion) {
        // Leaves its block without a successful commit, so its writes are undone before the
        // snapshots are compared.
        SqlTransaktion t;
        QVERIFY(t.begin());
        // The fault may show in the replacing or only in the commit; either one counts as the
        // expected failure.
        QVERIFY(!(ParameterSpeicher::gruppeErsetzen("Mail", neu) && t.commit()));
    } else {
        QVERIFY(!ParameterSpeicher::gruppeErsetzen("Mail", neu));
    }
    db->allowAgain();
    QCOMPARE(db->snapshot(), vorher);
}

// Another program holding the file: a read that cannot be made is told,
// not taken for a setting that is not stored.
void TstParameterSpeicher::leseFehlerUnterSperre()
{
    DbSperre sperre(*db, "EXCLUSIVE");
    QVERIFY(sperre.isValid());
    QString wert = "alt";
    QCOMPARE(ParameterSpeicher::lesen("Mail/Server", &wert), SqlZeile::Fehler);
    // The output is cleared on an error as well, so the return value alone tells Fehler from
    // Keine.
    QCOMPARE(wert, QString());
    ParameterSpeicher::Werte werte{{"x/y", "z"}};
    QVERIFY(!ParameterSpeicher::gruppe("Mail", &werte));
    QVERIFY(werte.isEmpty());
}

VEMO_TEST_MAIN(TstParameterSpeicher)
#include "tst_parameterspeicher.moc"

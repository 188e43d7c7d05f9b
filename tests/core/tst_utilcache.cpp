/*
 * Checks the Util functions that read settings from the parameter table and that build or explain
 * account numbers with them. Each test makes its own TestDb and compares what the functions return
 * for the rows it put in. A setting written with setParam is seen by the next call, while a
 * parameter row changed by plain SQL can stay hidden behind the cache until UtilInit(true) reloads
 * it. A test that fills parameters by SQL alone therefore forces a reload before it checks.
 */
#include "core/util.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

class TstUtilCache : public QObject
{
    Q_OBJECT

private slots:
    void beitragAb_data();
    void beitragAb();
    void cachedUntilForced();
    void selbstEbene();
    void spendeValues();
    void midKonto_data();
    void midKonto();
    void lsKonto();
    void ktoText_data();
    void ktoText();
    void ktoTextEmptyPrefixes();
};

// The stored text must match exactly: "J" gives 1 and "X" gives 2, while "j" and "J " fall to 0
// because neither case nor blanks are evened out.
void TstUtilCache::beitragAb_data()
{
    QTest::addColumn<QString>("wert");
    QTest::addColumn<bool>("row");
    QTest::addColumn<int>("expected");
    QTest::newRow("J") << "J" << true << 1;
    QTest::newRow("X") << "X" << true << 2;
    QTest::newRow("M") << "M" << true << 0;
    QTest::newRow("lower j") << "j" << true << 0;
    QTest::newRow("empty") << "" << true << 0;
    QTest::newRow("J with blank") << "J " << true << 0;
    QTest::newRow("no row") << "" << false << 0;
}

void TstUtilCache::beitragAb()
{
    QFETCH(QString, wert);
    QFETCH(bool, row);
    QFETCH(int, expected);
    TestDb db;
    // Without this guard the last case would store an empty value, and a missing key would go
    // untested.
    if (row)
        db.setParam("General/BeitragAb", wert);
    QCOMPARE(UtilBeitragAb(), expected);
}

void TstUtilCache::cachedUntilForced()
{
    TestDb db;
    db.setParam("Konten/BankGeb", "4970");
    QCOMPARE(UtilBankGebKonto(), QString("4970"));
    // Plain SQL goes past the cache, so table and cache now differ: 4980 stored, 4970 still
    // returned.
    db.exec("UPDATE parameter SET wert='4980' WHERE key='Konten/BankGeb'");
    QCOMPARE(UtilBankGebKonto(), QString("4970"));
    // An unforced call leaves a filled cache alone, hence the old 4970 below.
    UtilInit(false);
    QCOMPARE(UtilBankGebKonto(), QString("4970"));
    // A deleted key keeps its cached value on a forced reload.
    db.exec("DELETE FROM parameter WHERE key='Konten/BankGeb'");
    UtilInit(true);
    QCOMPARE(UtilBankGebKonto(), QString("4970"));
    // The row was deleted above, so an UPDATE would change nothing; only a new row can carry 4990
    // into the cache.
    db.exec("INSERT INTO parameter VALUES ('Konten/BankGeb','4990')");
    UtilInit(true);
    QCOMPARE(UtilBankGebKonto(), QString("4990"));
}

void TstUtilCache::selbstEbene()
{
    TestDb db;
    db.exec("INSERT INTO verband (namekurz,ebene) VALUES ('KV NORD','3')");
    // A unit exists in the table, but none is set as our own yet, so the level is 0.
    QCOMPARE(UtilSelbstEbene(), 0);
    db.setParam("General/Gliederung", "KV NORD");
    QCOMPARE(UtilSelbst(), QString("KV NORD"));
    QCOMPARE(UtilSelbstEbene(), 3);
    db.setParam("General/Gliederung", "UNBEKANNT");
    // An unknown name must give 0, not the 3 found for the unit set before.
    QCOMPARE(UtilSelbstEbene(), 0);
    // A short name written by another program may hold a quote.
    db.exec("INSERT INTO verband (namekurz,ebene) VALUES ('OV D''ORF','5')");
    db.setParam("General/Gliederung", "OV D'ORF");
    QCOMPARE(UtilSelbstEbene(), 5);
}

void TstUtilCache::spendeValues()
{
    TestDb db;
    // The minimum of 5000000000 is larger than a 32-bit integer holds, so a narrower type on the
    // way would show in the check below.
    db.exec("INSERT INTO parameter VALUES ('Spende/Adr1','Verein'),('Spende/Adr2','Straße 1'),"
            "('Spende/Adr3','12345 Ort'),('Spende/Ort','Köln'),('Spende/Funkt','Schatzmeister'),"
            "('Spende/Abs','Absender'),('Spende/Min','5000000000')");
    UtilInit(true);
    // The position in the list is the number passed: 1 to 6 are the stored texts in this order, 0
    // and 7 lie just outside and give an empty text.
    const QStringList expected = {"", "Verein", "Straße 1", "12345 Ort", "Köln", "Schatzmeister", "Absender", ""};
    for (int n = 0; n <= 7; ++n)
        QCOMPARE(UtilSpendeAdr(n), expected.at(n));
    QCOMPARE(UtilSpendeAdr(-1), QString());
    QCOMPARE(UtilSpendeMin(), 5000000000LL);
    // Text that is no number reads as 0 and must not leave the earlier minimum standing.
    db.setParam("Spende/Min", "fünfzig");
    QCOMPARE(UtilSpendeMin(), 0LL);
}

// The account is the prefix followed by the sum of addition and member number: 1000 + 42 = 1042
// behind "40" gives 401042. A negative number leaves the bare prefix, and an addition that is
// empty or no number counts as 0, so 7 gives 407.
void TstUtilCache::midKonto_data()
{
    QTest::addColumn<QString>("add");
    QTest::addColumn<int>("mid");
    QTest::addColumn<QString>("expected");
    QTest::newRow("member 42") << "1000" << 42 << "401042";
    QTest::newRow("negative") << "1000" << -1 << "40";
    QTest::newRow("zero") << "1000" << 0 << "401000";
    QTest::newRow("no addition") << "" << 7 << "407";
    QTest::newRow("addition not a number") << "x" << 7 << "407";
}

void TstUtilCache::midKonto()
{
    QFETCH(QString, add);
    QFETCH(int, mid);
    QFETCH(QString, expected);
    TestDb db;
    // Inserted before setParam, whose call brings this prefix into view as well; no UtilInit
    // follows here.
    db.exec("INSERT INTO parameter VALUES ('Konten/PrefMitglied','40')");
    db.setParam("Konten/AddMitglied", add);
    QCOMPARE(UtilMIDKonto(mid), expected);
}

void TstUtilCache::lsKonto()
{
    TestDb db;
    db.setParam("Konten/PrefLief", "7");
    db.exec("INSERT INTO lieferant (bez,bukto) VALUES ('DRUCKEREI','0815'),('O`NEIL','')");
    // The name is trimmed and upper-cased for the search only; DRUCKEREI is found with 0815, and
    // the prefix 7 in front makes 70815.
    QCOMPARE(UtilLsKonto("  druckerei "), QString("70815"));
    // Without a booking account the name stays as the caller passed it.
    QCOMPARE(UtilLsKonto("o'neil"), QString("7o'neil"));
    QCOMPARE(UtilLsKonto("Unbekannt  X"), QString("7Unbekannt  X"));
    // No unit prefix is set in this test, so nothing is put before the number.
    QCOMPARE(UtilGlKonto("123"), QString("123"));
}

// The cases follow the order of the search: chart of accounts, unit, supplier, member. For a
// member the way of UtilMIDKonto is reversed: 401043 without "40" is 1043, less 1000 is 43. In the
// same way 401000 gives 0 and 40999 gives -1, and neither is a member.
void TstUtilCache::ktoText_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("expected");
    QTest::newRow("chart") << "1200" << "Bank";
    QTest::newRow("chart lower case and blanks") << " 12ab " << "Kasse AB";
    QTest::newRow("chart wins over prefix") << "401042" << "Sonderkonto";
    QTest::newRow("chart with empty text") << "1300" << "";
    QTest::newRow("one character") << "1" << "";
    QTest::newRow("unit with address") << "5100" << "Kreisverband Nord";
    QTest::newRow("unit without address") << "5200" << "OV SÜD";
    QTest::newRow("unit whose short name holds a quote") << "5300" << "Ortsverein Dorf";
    QTest::newRow("supplier by account") << "70815" << "Druckerei Müller";
    QTest::newRow("supplier by short name") << "7PAPIER" << "Papier & Co";
    QTest::newRow("member") << "401043" << "MID 43 Meier, Anna";
    QTest::newRow("member without address") << "401044" << "";
    QTest::newRow("member number 0") << "401000" << "";
    QTest::newRow("member negative") << "40999" << "";
    QTest::newRow("member 999999") << "401000999" << "";
    QTest::newRow("member 999998") << "401000998" << "MID 999998 Letzter, Max";
    QTest::newRow("no prefix") << "9999" << "";
}

void TstUtilCache::ktoText()
{
    QFETCH(QString, account);
    QFETCH(QString, expected);
    TestDb db;
    db.exec("INSERT INTO parameter VALUES ('Konten/PrefMitglied','40'),('Konten/AddMitglied','1000'),"
            "('Konten/PrefGliederung','5'),('Konten/PrefLief','7')");
    // 401042 would also read as member 42; its chart entry must win.
    db.exec("INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank'),('12AB','Kasse AB'),"
            "('401042','Sonderkonto'),('1300','')");
    db.exec("INSERT INTO verband (namekurz,bukto) VALUES ('KV NORD','100'),('OV SÜD','200'),('OV D''ORF','300')");
    db.exec("INSERT INTO lieferant (bez,bukto) VALUES ('MUELLER','0815')");
    // Member keys are padded to eight digits. Key 00000000 has an address on purpose, so that the
    // empty result for member 0 comes from the number and not from a missing row. PAPIER has no
    // supplier row and is found by its address key alone.
    db.exec("INSERT INTO adresse (art,key,name1,name2) VALUES ('V','KV NORD','Kreisverband Nord',''),"
            "('V','OV D''ORF','Ortsverein Dorf',''),"
            "('L','MUELLER','Druckerei Müller',''),('L','PAPIER','Papier & Co',''),"
            "('M','00000043','Meier','Anna'),('M','00999998','Letzter','Max'),"
            "('M','00000000','Null','Niemand')");
    UtilInit(true);
    QCOMPARE(UtilKtoText(account), expected);
}

void TstUtilCache::ktoTextEmptyPrefixes()
{
    TestDb db;
    // No prefixes are stored in this test. The unit's booking account and the supplier's address
    // key are both 4711, so the account alone does not tell them apart.
    db.exec("INSERT INTO verband (namekurz,bukto) VALUES ('BV','4711')");
    db.exec("INSERT INTO adresse (art,key,name1,name2) VALUES ('L','4711','Lieferant',''),"
            "('M','00000012','Zwölf','Hans')");
    UtilInit(true);
    // An empty unit prefix makes every account a unit candidate first.
    QCOMPARE(UtilKtoText("4711"), QString("BV"));
    // An empty supplier prefix makes no supplier lookup; an empty member
    // prefix makes every number a member number.
    QCOMPARE(UtilKtoText("12"), QString("MID 12 Zwölf, Hans"));
}

VEMO_TEST_MAIN(TstUtilCache)
#include "tst_utilcache.moc"

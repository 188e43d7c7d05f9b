/*
 * Checks how an amount in cents is spelled as one run of German words with a capital first letter,
 * and how the words for a single group of digits are built. Each test function reads its columns
 * from the function of the same name ending in _data, one run per row. The amounts go through
 * UtilZahlwort, the groups straight to UtilZahlwortZiffer, so a wrong group can be told from a
 * wrong joining of groups.
 */
#include "core/util.h"
#include "tests/support/testmain.h"

class TstUtilZahlwort : public QObject
{
    Q_OBJECT

private slots:
    void zahlwort_data();
    void zahlwort();
    void ziffer_data();
    void ziffer();
};

void TstUtilZahlwort::zahlwort_data()
{
    // The amount needs 64 bits: the largest row, 99999999999 cents, does not fit an int. This
    // type, the struct field and the QFETCH in zahlwort() must stay the same, since QtTest
    // compares the types.
    QTest::addColumn<qlonglong>("cents");
    QTest::addColumn<QString>("words");
    // Whole units are spelled as one number, the cents digit by digit after "komma": 1234 gives
    // "Zwölf" and then "dreivier". Cents of zero drop the "komma" part, so 1300 is just
    // "Dreizehn", while 50 keeps its last zero in "fünfnull".
    const struct {
        qlonglong cents;
        const char* words;
    } rows[] = {
        {0, "Null"},
        {5, "Nullkommanullfünf"},
        {50, "Nullkommafünfnull"},
        {1, "Nullkommanulleins"},
        {100, "Ein"},
        {110, "Einkommaeinsnull"},
        {500, "Fünf"},
        {1100, "Elf"},
        {1234, "Zwölfkommadreivier"},
        {1300, "Dreizehn"},
        {1500, "Fünfzehn"},
        {1600, "Sechzehn"},
        {1700, "Siebzehn"},
        {1800, "Achtzehn"},
        {1900, "Neunzehn"},
        {2000, "Zwanzig"},
        {2100, "Einundzwanzig"},
        {3700, "Siebenunddreißig"},
        {9999, "Neunundneunzigkommaneunneun"},
        {10100, "Einhundertein"},
        {11700, "Einhundertsiebzehn"},
        {12345, "Einhundertdreiundzwanzigkommavierfünf"},
        {21600, "Zweihundertsechzehn"},
        {100000, "Eintausend"},
        {100100, "Eintausendein"},
        {150000, "Eintausendfünfhundert"},
        {1600000, "Sechzehntausend"},
        {1700000, "Siebzehntausend"},
        {2100000, "Einundzwanzigtausend"},
        {10000000, "Einhunderttausend"},
        {10100000, "Einhunderteintausend"},
        {100000000, "Einemillion"},
        {100000100, "Einemillionein"},
        {100050000, "Einemillionfünfhundert"},
        {123456789, "Einemillionzweihundertvierunddreißigtausendfünfhundertsiebenundsechzigkommaachtneun"},
        {200000500, "Zweimillionenfünf"},
        {1600000000, "Sechzehnmillionen"},
        {10100000000, "Einhunderteinemillionen"},
        {99999999999, "Neunhundertneunundneunzigmillionenneunhundertneunundneunzigtausend"
                      "neunhundertneunundneunzigkommaneunneun"},
        // Each end of the hundreds, alone and inside the thousands and
        // millions groups.
        {9900, "Neunundneunzig"},
        {10000, "Einhundert"},
        {19900, "Einhundertneunundneunzig"},
        {20000, "Zweihundert"},
        {20001, "Zweihundertkommanulleins"},
        {20100, "Zweihundertein"},
        {29900, "Zweihundertneunundneunzig"},
        {30000, "Dreihundert"},
        {89900, "Achthundertneunundneunzig"},
        {90000, "Neunhundert"},
        {90100, "Neunhundertein"},
        {99900, "Neunhundertneunundneunzig"},
        {119900, "Eintausendeinhundertneunundneunzig"},
        {120000, "Eintausendzweihundert"},
        {120100, "Eintausendzweihundertein"},
        {19999900, "Einhundertneunundneunzigtausendneunhundertneunundneunzig"},
        {20000000, "Zweihunderttausend"},
        {20000100, "Zweihunderttausendein"},
        {99999900, "Neunhundertneunundneunzigtausendneunhundertneunundneunzig"},
        {99999999, "Neunhundertneunundneunzigtausendneunhundertneunundneunzigkommaneunneun"},
        {100000001, "Einemillionkommanulleins"},
        {20000000000, "Zweihundertmillionen"},
        {20020000000, "Zweihundertmillionenzweihunderttausend"},
        // A negative amount is spelled as nothing owed.
        {-1, "Null"},
        {-150, "Null"},
        {-123456, "Null"},
    };
    // The cents serve as the row's name, so a failed row shows its amount.
    for (const auto& r : rows)
        QTest::newRow(qPrintable(QString::number(r.cents))) << r.cents << QString(r.words);
}

void TstUtilZahlwort::zahlwort()
{
    QFETCH(qlonglong, cents);
    QFETCH(QString, words);
    QCOMPARE(UtilZahlwort(cents), words);
}

void TstUtilZahlwort::ziffer_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("words");
    QTest::newRow("0 plain") << QString() << 0 << QString();
    // Zero adds no numeral but keeps the word, so leaving out an empty group falls to the caller:
    // 100000100 is "Einemillionein", without any "tausend".
    QTest::newRow("0 millionen") << "millionen" << 0 << "millionen";
    QTest::newRow("1 plain") << QString() << 1 << "ein";
    QTest::newRow("1 tausend") << "tausend" << 1 << "eintausend";
    QTest::newRow("1 million") << "million" << 1 << "einemillion";
    // The "e" before the word also appears after hundreds: 101 gives "einhundert", "eine",
    // "millionen", where "tausend" takes a bare "ein". The caller has already chosen singular or
    // plural.
    QTest::newRow("101 millionen") << "millionen" << 101 << "einhunderteinemillionen";
    QTest::newRow("999 tausend") << "tausend" << 999 << "neunhundertneunundneunzigtausend";
}

void TstUtilZahlwort::ziffer()
{
    QFETCH(QString, word);
    QFETCH(int, n);
    QFETCH(QString, words);
    QCOMPARE(UtilZahlwortZiffer(word, n), words);
}

VEMO_TEST_MAIN(TstUtilZahlwort)
#include "tst_utilzahlwort.moc"

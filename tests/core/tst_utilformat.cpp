/*
 * Checks the conversions between values and text: dates and times in the database and display
 * forms, cents to text, and typed amounts to hundredths. The functions need no database, so the
 * tests are mostly tables of input and expected output. Dates are also sent back through the
 * reading side, and their texts are compared with each other, because the database form must sort
 * as the dates do. Amounts stay whole numbers of hundredths throughout.
 */
#include "core/utilformat.h"
#include "tests/support/testmain.h"

class TstUtilFormat : public QObject
{
    Q_OBJECT

private slots:
    void datum_data();
    void datum();
    void datumAusDb_data();
    void datumAusDb();
    void zeit();
    void centText_data();
    void centText();
    void betragLesen_data();
    void betragLesen();
};

// Years are padded to four digits. Without that 999 would sort behind 2009 as text, and the order
// checks in datum() would fail.
void TstUtilFormat::datum_data()
{
    QTest::addColumn<QDate>("d");
    QTest::addColumn<QString>("db");
    QTest::addColumn<QString>("anzeige");
    QTest::newRow("leading zeros") << QDate(2009, 1, 5) << "2009-01-05" << "05.01.2009";
    QTest::newRow("year end") << QDate(2010, 12, 31) << "2010-12-31" << "31.12.2010";
    QTest::newRow("leap day") << QDate(2012, 2, 29) << "2012-02-29" << "29.02.2012";
    QTest::newRow("small year") << QDate(999, 3, 4) << "0999-03-04" << "04.03.0999";
    QTest::newRow("year 1") << QDate(1, 1, 1) << "0001-01-01" << "01.01.0001";
    QTest::newRow("first of the calendar") << QDate(1752, 9, 14) << "1752-09-14" << "14.09.1752";
    // An invalid date has an empty text in both forms; the round trip and the neighbouring days
    // are skipped for it.
    QTest::newRow("invalid") << QDate() << "" << "";
}

void TstUtilFormat::datum()
{
    QFETCH(QDate, d);
    QFETCH(QString, db);
    QFETCH(QString, anzeige);
    QCOMPARE(UtilDbDatum(d), db);
    QCOMPARE(UtilAnzeigeDatum(d), anzeige);
    // The texts compare as the dates do, and come back as the same date.
    if (d.isValid()) {
        QVERIFY(UtilDbDatum(d) < UtilDbDatum(d.addDays(1)));
        // For the first day of year 1 the day before lies in a year before the era, and its text
        // must still sort lower.
        QVERIFY(UtilDbDatum(d.addDays(-1)) < UtilDbDatum(d));
        QCOMPARE(UtilDatumAusDb(db), d);
        QCOMPARE(QDate::fromString(anzeige, UtilAnzeigeFormat), d);
    }
}

// Only the exact database form is read. 2023-02-29 has the right shape but names no real day, and
// 2024-3-1 is a real day in the wrong shape; both give an invalid date.
void TstUtilFormat::datumAusDb_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("d");
    QTest::newRow("date") << "2024-03-01" << QDate(2024, 3, 1);
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("display form") << "01.03.2024" << QDate();
    QTest::newRow("no such day") << "2023-02-29" << QDate();
    QTest::newRow("month 13") << "2024-13-01" << QDate();
    QTest::newRow("with time") << "2024-03-01 10:00:00" << QDate();
    QTest::newRow("no leading zeros") << "2024-3-1" << QDate();
}

void TstUtilFormat::datumAusDb()
{
    QFETCH(QString, text);
    QFETCH(QDate, d);
    QCOMPARE(UtilDatumAusDb(text), d);
    QCOMPARE(UtilDatumAusDb(text).isValid(), d.isValid());
}

void TstUtilFormat::zeit()
{
    QCOMPARE(UtilDbZeit(QDateTime(QDate(2009, 1, 5), QTime(7, 3, 9))), QString("2009-01-05 07:03:09"));
    // Milliseconds are cut off, not rounded; rounding up would move this time into the next year.
    QCOMPARE(UtilDbZeit(QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59, 999))),
             QString("2010-12-31 23:59:59"));
    // Begins with the date, so that a day's bookings compare as text.
    const QDateTime t(QDate(2011, 6, 30), QTime(12, 0));
    QVERIFY(UtilDbZeit(t).startsWith(UtilDbDatum(t.date())));
}

void TstUtilFormat::centText_data()
{
    QTest::addColumn<qlonglong>("cent");
    QTest::addColumn<QString>("c");
    QTest::addColumn<QString>("deutsch");
    QTest::newRow("zero") << 0LL << "0.00" << "0,00";
    QTest::newRow("one cent") << 1LL << "0.01" << "0,01";
    // Whole-number division of -1 by 100 gives 0, which has no sign, so the minus must be taken
    // from the amount itself.
    QTest::newRow("minus one cent") << -1LL << "-0.01" << "-0,01";
    QTest::newRow("ten cents") << 10LL << "0.10" << "0,10";
    QTest::newRow("whole euro") << 100LL << "1.00" << "1,00";
    QTest::newRow("thousands") << 123450LL << "1234.50" << "1.234,50";
    QTest::newRow("negative thousands") << -123450LL << "-1234.50" << "-1.234,50";
    // Beyond the range of a 32-bit integer, hence the 64-bit column.
    QTest::newRow("largest amount") << 9999999999LL << "99999999.99" << "99.999.999,99";
    // Neither 0.29 nor 1.15 has an exact binary fraction; these two rows would show a cent lost by
    // rounding.
    QTest::newRow("0.29 stays exact") << 29LL << "0.29" << "0,29";
    QTest::newRow("1.15 stays exact") << 115LL << "1.15" << "1,15";
}

void TstUtilFormat::centText()
{
    QFETCH(qlonglong, cent);
    QFETCH(QString, c);
    QFETCH(QString, deutsch);
    // Without a locale the text is the same as in the C locale: a point and no grouping.
    QCOMPARE(UtilCentText(cent), c);
    QCOMPARE(UtilCentText(cent, QLocale::c()), c);
    QCOMPARE(UtilCentText(cent, QLocale(QLocale::German, QLocale::Germany)), deutsch);
}

void TstUtilFormat::betragLesen_data()
{
    QTest::addColumn<QString>("text");
    // The kind travels as a plain int, so the enum need not be made known to Qt's meta types.
    QTest::addColumn<int>("art");  // UtilBetrag::Art
    QTest::addColumn<qlonglong>("hundertstel");
    const int leer = int(UtilBetrag::Art::Leer);
    const int zahl = int(UtilBetrag::Art::Zahl);
    const int zuGross = int(UtilBetrag::Art::ZuGross);
    const int keine = int(UtilBetrag::Art::Keine);
    QTest::newRow("nothing") << "" << leer << 0LL;
    QTest::newRow("blanks only") << "   " << leer << 0LL;
    // A sign without digits counts as nothing entered, not as a wrong amount.
    QTest::newRow("a sign only") << "-" << leer << 0LL;
    QTest::newRow("whole") << "60" << zahl << 6000LL;
    QTest::newRow("decimal point") << "7.5" << zahl << 750LL;
    QTest::newRow("decimal comma") << "7,50" << zahl << 750LL;
    // One mark with exactly three digits after it separates thousands, whichever mark it is: 1.500
    // is 1500 euros, 150000 hundredths. It needs one to three digits in front that do not begin
    // with zero; 1234.500 and 0.125 fail this and have too many decimals, so they are refused
    // further down.
    QTest::newRow("a lone point before three digits groups") << "1.500" << zahl << 150000LL;
    QTest::newRow("a lone comma before three digits groups") << "1,500" << zahl << 150000LL;
    // With both marks present the last one is the decimal mark, which lets the German and the
    // English form give the same amount.
    QTest::newRow("German groups") << "1.234.567,89" << zahl << 123456789LL;
    QTest::newRow("English groups") << "1,234,567.89" << zahl << 123456789LL;
    QTest::newRow("blank groups") << "1 234,56" << zahl << 123456LL;
    QTest::newRow("no-break blank groups") << QString("1\u00A0234,56") << zahl << 123456LL;
    QTest::newRow("negative") << "-12,34" << zahl << -1234LL;
    QTest::newRow("plus") << "+12" << zahl << 1200LL;
    // Sixteen digits are written here, but only one counts toward the limit of fifteen that the
    // next two rows test.
    QTest::newRow("leading zeros do not count") << "0000000000000001,00" << zahl << 100LL;
    // Times 100 this is still well within 64 bits.
    QTest::newRow("fifteen digits") << "999999999999999" << zahl << 99999999999999900LL;
    QTest::newRow("sixteen digits") << "1000000000000000" << zuGross << 0LL;
    // The dash stands for the cents only directly after a decimal mark; 12- and 12,5- are refused
    // below.
    QTest::newRow("a dash for no cents") << "12,-" << zahl << 1200LL;
    QTest::newRow("grouped, a dash for no cents") << "1.500,-" << zahl << 150000LL;
    // The escape takes exactly four hex digits, so the 12 after it belongs to the amount.
    QTest::newRow("U+2212 as minus") << QString("\u221212,50") << zahl << -1250LL;
    // A single decimal counts as tenths: twelve and five tenths are 1250 hundredths.
    QTest::newRow("digits of another script") << QString("\u0661\u0662,\u0665") << zahl << 1250LL;
    QTest::newRow("a dash without a mark") << "12-" << keine << 0LL;
    QTest::newRow("a dash after a cent") << "12,5-" << keine << 0LL;
    QTest::newRow("three decimals, four digits before") << "1234.500" << keine << 0LL;
    QTest::newRow("three decimals, a leading zero") << "0.125" << keine << 0LL;
    QTest::newRow("groups not of three") << "1.23.456" << keine << 0LL;
    // A number written in groups cannot begin with a group that is just zero.
    QTest::newRow("group after a leading zero") << "0.123.456" << keine << 0LL;
    QTest::newRow("both marks twice") << "1.234,5,6" << keine << 0LL;
    QTest::newRow("a letter") << "12a" << keine << 0LL;
    // A floating-point parser would take this as 1000, so amounts must not be passed to one
    // unchecked.
    QTest::newRow("an exponent") << "1e3" << keine << 0LL;
}

void TstUtilFormat::betragLesen()
{
    // The one rule of amounts as text, read alike in every locale.
    QFETCH(QString, text);
    QFETCH(int, art);
    QFETCH(qlonglong, hundertstel);
    const UtilBetrag b = UtilBetragLesen(text);
    QCOMPARE(int(b.art), art);
    // Every kind other than Zahl is expected with 0 here, so the kind has to be looked at to tell
    // an entered zero from a refused text.
    QCOMPARE(b.hundertstel, hundertstel);
    // A reason is given exactly when the text is refused, as too large or as no amount; an empty
    // entry is no error and has none.
    QCOMPARE(b.grund.isEmpty(), art == int(UtilBetrag::Art::Zahl) || art == int(UtilBetrag::Art::Leer));
}

VEMO_TEST_MAIN(TstUtilFormat)
#include "tst_utilformat.moc"

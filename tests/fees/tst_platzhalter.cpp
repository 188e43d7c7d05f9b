/*
 * Checks the filling of text modules in three steps: PlatzhalterKontoNr masks an account number,
 * PlatzhalterLesen loads a member's address and bank row into a Platzhalter, and
 * PlatzhalterFuellen puts those values into a text. muster() supplies a filled value set, so the
 * tests of pure replacement need no rows of their own. QtTest calls init() and cleanup() around
 * each test function and each data row, so rows inserted by one test are gone in the next.
 */
#include <QtTest>

#include "fees/platzhalter.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

// Filling the placeholders of a text module for one member, as e-mails and
// letters both do.
class TestPlatzhalter : public QObject
{
    Q_OBJECT

private:
    TestDb* db = nullptr;

    // Returned by value, so a test may overwrite single fields without touching another test's
    // set. kontonr is given already masked, since PlatzhalterFuellen prints it as it stands.
    static Platzhalter muster()
    {
        Platzhalter w;
        w.vname = "Anna";
        w.nname = "Müller";
        w.strasse = "Lindenweg 3";
        w.plz = "04109";
        w.ort = "Leipzig";
        w.land = "D";
        w.kontonr = "XXXXX6789";
        w.kontoblz = "86050000";
        w.kontobank = "Sparkasse";
        w.mid = 42;
        w.jahr = 2026;
        w.cent = 3600;
        return w;
    }

private slots:
    void init() { db = new TestDb; }
    void cleanup() { delete db; }

    void fuellen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("cent");
        QTest::addColumn<QString>("erwartet");

        QTest::newRow("every placeholder")
            << "%vname% %nname%, %strasse%, %plz% %ort% %land%; MID %mid%; %jahr%: %betrag% EUR "
               "von %kontonr% BLZ %kontoblz% (%kontobank%)"
            << 3600LL
            << "Anna Müller, Lindenweg 3, 04109 Leipzig D; MID 42; 2026: 36,00 EUR "
               "von XXXXX6789 BLZ 86050000 (Sparkasse)";
        QTest::newRow("every occurrence") << "%vname%/%vname%" << 0LL << "Anna/Anna";
        QTest::newRow("case matters") << "%VNAME% %Vname%" << 0LL << "%VNAME% %Vname%";
        QTest::newRow("no placeholder stays") << "100 %rabatt% und 5%" << 0LL
                                              << "100 %rabatt% und 5%";
        // Amounts are held in cents and printed in German form: 123456789 cents become
        // 1.234.567,89. Below one euro the zero before the comma and both decimals stay, so 7
        // cents give 0,07.
        QTest::newRow("thousands grouped") << "%betrag%" << 123456789LL << "1.234.567,89";
        QTest::newRow("cents only") << "%betrag%" << 7LL << "0,07";
        QTest::newRow("negative") << "%betrag%" << -3600LL << "-36,00";
        QTest::newRow("empty text") << "" << 0LL << "";
    }
    void fuellen()
    {
        QFETCH(QString, text);
        QFETCH(qlonglong, cent);
        QFETCH(QString, erwartet);
        Platzhalter w = muster();
        w.cent = cent;
        QCOMPARE(PlatzhalterFuellen(text, w), erwartet);
    }

    // A value put in by an earlier placeholder is filled by the later ones,
    // in the order of the table; an earlier one is not searched again.
    void wertMitPlatzhalter()
    {
        // %vname% turns into %nname%, whose turn is still to come, so it ends as Müller. %ort%
        // then turns into %vname%, whose turn has passed, so that text stays.
        Platzhalter w = muster();
        w.vname = "%nname%";
        w.ort = "%vname%";
        QCOMPARE(PlatzhalterFuellen("%vname% %ort%", w), QString("Müller %vname%"));
    }

    void kontoNr_data()
    {
        QTest::addColumn<QString>("nummer");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("ten digits") << "1234567890" << "XXXXX7890";
        // The mask is five X and at most the last four digits, whatever the length: a number of
        // four digits or fewer is shown whole behind it, and an empty one leaves the bare mask.
        QTest::newRow("four") << "1234" << "XXXXX1234";
        QTest::newRow("three") << "123" << "XXXXX123";
        QTest::newRow("empty") << "" << "XXXXX";
    }
    void kontoNr()
    {
        QFETCH(QString, nummer);
        QFETCH(QString, erwartet);
        QCOMPARE(PlatzhalterKontoNr(nummer), erwartet);
    }

    void lesen()
    {
        db->exec("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,land,mail) VALUES "
                 "('M','00000042','Müller','Anna','Lindenweg 3','04109','Leipzig','D','anna@example.org');\n"
                 "INSERT INTO bankverbindung (art,key,nummer,blz,bank) VALUES "
                 "('M','00000042','0123456789','86050000','Sparkasse');\n"
                 "INSERT INTO adresse (art,key,name1) VALUES ('M','00000043','Ohne Bank')");
        // Starts from a filled set on purpose, and the same w goes through all the reads below:
        // only so can values left over from the member before show up.
        Platzhalter w = muster();
        QVERIFY(PlatzhalterLesen("M", "00000042", &w));
        QCOMPARE(PlatzhalterFuellen("%vname% %nname% %kontonr% %kontoblz% %kontobank%", w),
                 QString("Anna Müller XXXXX6789 86050000 Sparkasse"));
        QCOMPARE(w.mail, QString("anna@example.org"));

        // No bank row: the bank values of the member before do not stay.
        QVERIFY(PlatzhalterLesen("M", "00000043", &w));
        QCOMPARE(PlatzhalterFuellen("[%kontonr%|%kontoblz%|%kontobank%] %nname%", w),
                 QString("[||] Ohne Bank"));
        QCOMPARE(w.mail, QString());

        // No address: false, the address values stay.
        QVERIFY(!PlatzhalterLesen("M", "00000044", &w));
        QCOMPARE(w.nname, QString("Ohne Bank"));
        // The kind of address counts.
        QVERIFY(!PlatzhalterLesen("L", "00000042", &w));
    }
};

VEMO_TEST_MAIN(TestPlatzhalter)
#include "tst_platzhalter.moc"

// Text into narrower character sets: composed first, then ISO 8859-1 with
// the base letters of what it cannot hold and "?" only where there are
// none, or the base letters of a set without accents.

#include <QtTest>

#include "core/zeichensatz.h"
#include "tests/support/testmain.h"

// latin1() takes whole strings and checks the bytes together with the answer whether the text
// fits; grundbuchstaben() takes single characters and expects capitals without accents, or
// nothing. A letter can differ between the two: "ü" stays \xfc in the first and becomes "U" in the
// second.
class TstZeichensatz : public QObject
{
    Q_OBJECT

private slots:
    void latin1_data();
    void latin1();
    void grundbuchstaben_data();
    void grundbuchstaben();
};

void TstZeichensatz::latin1_data()
{
    QTest::addColumn<QString>("text");
    // The expected bytes are wrapped in QByteArray because QtTest stores a bare string literal as
    // a QString, which would not match this column.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("passt");
    // The literal is split after \xdf because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of the number.
    QTest::newRow("plain") << "Müller, Straße 5" << QByteArray("M\xfcller, Stra\xdf" "e 5") << true;
    QTest::newRow("combining acute") << "Rene\u0301e" << QByteArray("Ren\xe9" "e") << true;
    QTest::newRow("combining diaeresis on capital") << "A\u0308rger" << QByteArray("\xc4rger") << true;
    // The lowest combining mark, and the last character of ISO 8859-1.
    QTest::newRow("grave, the first combining mark") << "Miche\u0300le" << QByteArray("Mich\xe8le") << true;
    // A mark without a letter gives no byte and no "?", yet the text counts as not fitting.
    QTest::newRow("grave alone") << "\u0300" << QByteArray() << false;
    QTest::newRow("y diaeresis stays itself") << "ÿ Ÿ" << QByteArray("\xff Y") << false;
    QTest::newRow("y and diaeresis compose") << "y\u0308" << QByteArray("\xff") << true;
    // Beyond ISO 8859-1: the base letters, their case kept.
    QTest::newRow("composed beyond iso 8859-1") << "Łukasz Wro\u0301bel" << QByteArray("Lukasz Wr\xf3" "bel") << false;
    QTest::newRow("polish and turkish") << "Łukasz Şükrü, ł ş" << QByteArray("Lukasz S\xfckr\xfc, l s") << false;
    QTest::newRow("letters written apart") << "Œuvre œ ẞ ı đ Đặng" << QByteArray("OEuvre oe SS i d Dang") << false;
    // Marks come off until the rest fits: "Ǘ" loses its acute and stops at "Ü", \xdc, instead of
    // going on to "U".
    QTest::newRow("marks taken off only as far as needed") << "Ǘ ǻ ṏ" << QByteArray("\xdc \xe5 \xf5") << false;
    QTest::newRow("long s has the base of its capital") << "ſ" << QByteArray("s") << false;
    QTest::newRow("mark with no composed letter") << "q\u0301x Ł\u0301" << QByteArray("qx L") << false;
    // No base letter: "?" once per character.
    QTest::newRow("cyrillic") << "Иванов" << QByteArray("??????") << false;
    // Five code points give four "?": the stress mark is not counted as a character of its own.
    QTest::newRow("cyrillic with a stress mark") << "Ива\u0301н" << QByteArray("????") << false;
    QTest::newRow("outside the basic plane is one character") << "a😀b" << QByteArray("a?b") << false;
    QTest::newRow("euro sign") << "5 €" << QByteArray("5 ?") << false;
    QTest::newRow("empty") << "" << QByteArray() << true;
}

void TstZeichensatz::latin1()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, passt);
    QCOMPARE(ZeichenLatin1(text), bytes);
    QCOMPARE(ZeichenInLatin1(text), passt);
}

void TstZeichensatz::grundbuchstaben_data()
{
    QTest::addColumn<QString>("zeichen");
    QTest::addColumn<QString>("grund");
    QTest::newRow("plain letter") << "a" << "A";
    QTest::newRow("acute") << "Ó" << "O";
    QTest::newRow("cedilla") << "ç" << "C";
    QTest::newRow("s cedilla") << "Ş" << "S";
    QTest::newRow("umlaut loses its mark") << "ü" << "U";
    // The first step only leads to "Å" and an acute; the ring needs a second one to reach "A".
    QTest::newRow("ring and acute, decomposed twice") << "Ǻ" << "A";
    QTest::newRow("y diaeresis, capital beyond iso 8859-1") << "ÿ" << "Y";
    QTest::newRow("capital y diaeresis") << "Ÿ" << "Y";
    QTest::newRow("long s") << "ſ" << "S";
    QTest::newRow("l stroke") << "ł" << "L";
    QTest::newRow("o slash") << "Ø" << "O";
    QTest::newRow("ae") << "æ" << "AE";
    QTest::newRow("oe") << "Œ" << "OE";
    QTest::newRow("d stroke") << "đ" << "D";
    QTest::newRow("eth") << "Ð" << "D";
    QTest::newRow("dotless i") << "ı" << "I";
    QTest::newRow("sharp s") << "ß" << "SS";
    QTest::newRow("cyrillic") << "И" << "";
    QTest::newRow("greek") << "Π" << "";
    QTest::newRow("chinese") << "王" << "";
    QTest::newRow("micro sign") << "µ" << "";
    QTest::newRow("digit") << "7" << "";
    QTest::newRow("sign") << "&" << "";
}

void TstZeichensatz::grundbuchstaben()
{
    QFETCH(QString, zeichen);
    QFETCH(QString, grund);
    // A failed QCOMPARE leaves the function, so at(0) is not reached for an empty list. A row
    // whose accent was saved as a separate mark is reported here instead of being tested by its
    // bare letter.
    QCOMPARE(zeichen.toUcs4().size(), 1);
    QCOMPARE(ZeichenGrundbuchstaben(zeichen.toUcs4().at(0)), grund);
}

VEMO_TEST_MAIN(TstZeichensatz)
#include "tst_zeichensatz.moc"

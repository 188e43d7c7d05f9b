// The DTAUS file of the direct debits and the table it is written from,
// checked with the independent reader of tests/fees/dtausleser.h.

#include <QDir>
#include <QFile>
#include <QtTest>


#include "core/adressspeicher.h"
#include "fees/dtausformat.h"
#include "fees/lastschriften.h"
#include "tests/fees/dtausleser.h"
#include "tests/support/dateien.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"

namespace {

// The day written into the header record, where it appears as "050326": day, month and a two-digit
// year.
const QDate schreibtag(2026, 3, 5);

// A debit of the run with the member's address and bank connection; an
// empty holder and number and bank code "-" leave the bank connection out,
// adresse false the address.
void lastschrift(TestDb& db, int mid, const QString& inhaber, const QString& nummer, const QString& blz,
                 long long cent, const QString& done = "N", const QString& sperren = "N", bool adresse = true)
{
    // The bank connection hangs on the bank code alone. An empty holder or number together with a
    // real code still inserts a row, which is how "holder missing" and "account missing" differ
    // from "no bank connection". The texts go straight into quoted SQL, so a test value must not
    // contain an apostrophe.
    const QString key = MitgliedKey(mid);
    if (adresse)
        db.exec(QString("INSERT INTO adresse (art,key,name1,name2) VALUES ('M','%1','Name%2','Vorname')")
                    .arg(key).arg(mid));
    // All four values are filled in by one arg call, so a percent sign in a holder is not taken
    // for another placeholder.
    if (blz != "-")
        db.exec(QString("INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank) VALUES "
                        "('M','%1','%2','%3','%4','Bank')").arg(key, inhaber, nummer, blz));
    // Each debit gets art 'D' and form 'M'. The year is not set here, so a test that depends on a
    // particular one has to update zahllauf itself.
    db.exec(QString("INSERT INTO zahllauf (mid,sperren,art,form,cent,done) VALUES (%1,'%2','D','M',%3,'%4')")
                .arg(mid).arg(sperren).arg(cent).arg(done));
}

// The bank codes the preparation can find. The names are padded with blanks to show that the
// padding does not reach the table of the debits. The last code has only seven digits, so that a
// code can be found and still be too short.
void bankleitzahlen(TestDb& db)
{
    db.exec("INSERT INTO blzdatei (land,blz,name) VALUES ('D','28050100','Sparkasse Lindenau         '),"
            "('D','28069994','Volksbank Westfeld eG      '),('D','10020030','Kreditbank Berlin          '),"
            "('D','1002003','Kurze Bank                 ')");
}

// The debits as the DTAUS file takes them.
Lastschriften lastschriften()
{
    // Passing the rules of the format ties the general preparation of debits to what a DTAUS file
    // can hold. The tests build the object here, so they all prepare under the same rules.
    return Lastschriften(DtausFormat::regeln());
}

// The creditor most tests use. The name has 25 characters, so its field of 27 ends in two blanks,
// and the account fills its ten digits completely.
DtausEigen velmaro()
{
    return DtausEigen{"VELMAROGRUPPE KV LINDENAU", "3001234567", "28050100"};
}

// Prepares the run and writes its file; the file's bytes.
QByteArray datei(TestDb& db, LastschriftZahlen* v = nullptr, const DtausEigen& eigen = velmaro())
{
    // The object lives only for this call, but the table zwidtaus it fills stays in the database
    // connection. That is why fehlerListe() can read the error rows afterwards through an object
    // of its own.
    Lastschriften l = lastschriften();
    // Failures come back as readable text instead of bytes. A test that hands the result to the
    // reader or compares it then fails with the cause in view, without a check of its own after
    // each step.
    if (!l.vorbereiten(false))
        return "<not prepared>";
    // The counts are copied because zahlen() refers to data inside the object, which ends with
    // this function.
    if (v)
        *v = l.zahlen();
    QString fehler;
    const QString pfad = db.filePath("lastschrift.dta");
    if (!DtausFormat::schreiben(pfad, eigen, schreibtag, l, &fehler))
        return "<not written: " + fehler.toUtf8() + ">";
    return dateiInhalt(pfad);
}

// The member numbers in the order of the records, so one comparison checks both which debits were
// written and how they are sorted.
QList<int> mids(const DtausLeser& leser)
{
    QList<int> m;
    for (const DtausLeser::Lastschrift& l : leser.lastschriften())
        m << l.mid;
    return m;
}

// Each error row as "member text", for example "17 Kontonummer fehlt". It prepares nothing itself:
// a preparation must have filled the table on the same database before, usually through datei().
QStringList fehlerListe()
{
    QStringList zeilen;
    lastschriften().fehlerZeilen([&](int mid, const QString& text) {
        zeilen << QString("%1 %2").arg(mid).arg(text);
        return true;
    });
    return zeilen;
}

QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}

// A text field of the layout: left-aligned, blank-filled.
QByteArray alpha(const QByteArray& text, int breite)
{
    // A text longer than the field comes back uncut, since a negative count gives no blanks.
    // Expected values must therefore fit, and they must already be in the file's letters, because
    // the width is counted in bytes.
    return text + blanks(breite - text.size());
}

}  // namespace

// Qt Test calls each private slot as a test and runs it once for every row of the slot with the
// same name and "_data". The names in QFETCH must match the column names there. Each run creates
// its own TestDb, so no row sees the debits of another. The first tests call the helpers of
// DtausFormat directly, the later ones go from the tables through the preparation to the file.
class TstZahlDtaus : public QObject
{
    Q_OBJECT

private slots:
    void zeichensatz_data();
    void zeichensatz();
    void nummer_data();
    void nummer();
    void zweck_data();
    void zweck();
    void felder();
    void eigenePruefung_data();
    void eigenePruefung();

    void zweiLastschriften();
    void folgeNumerisch();
    void langeNamen();
    void inhaber_data();
    void inhaber();
    void fehlerZeilen_data();
    void fehlerZeilen();
    void kontoFormen_data();
    void kontoFormen();
    void summeZuGross();
    void auswahlDerZeilen();
    void zeilenDerTabelle();
    void zeileNichtGespeichert();
    void alteTabelleGeleert();
    void schreibfehler_data();
    void schreibfehler();
    void dateiRechte();
    void vorbereitenNebenLeser();
    void abschlussNurOffene_data();
    void abschlussNurOffene();
    void neuesJahrNachDerVorbereitung();
};

// The rows fix how one character maps to the file: umlauts and sharp s become two letters, other
// accented letters lose their accent, and what has no base letter becomes a blank instead of
// disappearing. Because texts can grow, a field must be cut after the conversion, not before.
void TstZahlDtaus::zeichensatz_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dtaus");
    QTest::newRow("umlauts and ampersand") << "Müller & Söhne GmbH" << "MUELLER & SOEHNE GMBH";
    QTest::newRow("capital umlauts") << "ÄÖÜ" << "AEOEUE";
    QTest::newRow("sharp s") << "Weiß" << "WEISS";
    QTest::newRow("kept signs") << "a.b&c-d+e*f%g/h$ 09" << "A.B&C-D+E*F%G/H$ 09";
    // The apostrophe becomes one blank. The comma also becomes one and stands before a real blank,
    // hence the two blanks after NEIL.
    QTest::newRow("comma, apostrophe, backtick, colon") << "O'Neil, A`B:C" << "O NEIL  A B C";
    // Letters beyond the set keep their base letters.
    QTest::newRow("accented letters") << "Açık Séverine" << "ACIK SEVERINE";
    QTest::newRow("acute and cedilla") << "Óscar Çelik" << "OSCAR CELIK";
    QTest::newRow("l stroke") << "Łukasz Wróbel" << "LUKASZ WROBEL";
    QTest::newRow("s cedilla beside umlauts") << "Şükrü Çelik" << "SUEKRUE CELIK";
    QTest::newRow("letters written apart") << "Ærø Œuvre Đặng Øst" << "AERO OEUVRE DANG OST";
    QTest::newRow("combining accent") << "Rene\u0301e" << "RENEE";
    // A letter followed by a combining diaeresis must be joined before accents are dropped.
    // Otherwise "A" plus the mark would end as "A" and not as "AE", and the same name would be
    // written in two ways.
    QTest::newRow("combining diaeresis is the umlaut") << "A\u0308rger Mu\u0308ller" << "AERGER MUELLER";
    // Upper-casing leaves ISO 8859-1 here: ÿ becomes Ÿ, which still has the base letter Y, while µ
    // becomes a Greek capital and so a blank. With the two blanks around it, that makes three
    // between Y and X.
    QTest::newRow("letters upper-cased beyond iso 8859-1") << "ÿ µ x" << "Y   X";
    QTest::newRow("cyrillic") << "Иван" << "    ";
    QTest::newRow("cyrillic beside latin") << "Иван Petrov" << "     PETROV";
    // Upper-casing turns this one letter into an apostrophe-like sign and N. The sign becomes a
    // blank and the N is kept, so the result is longer than the input and may not be written by
    // the input's positions.
    QTest::newRow("one letter upper-cased into two") << "ŉa" << " NA";
    QTest::newRow("umlaut after a letter beyond ISO 8859-1") << "ıü" << "IUE";
    QTest::newRow("line break and tab") << "a\nb\tc" << "A B C";
    // The two halves of a surrogate pair are one character and give one blank, not two.
    QTest::newRow("outside the basic plane") << QString("x") + QChar(0xD83D) + QChar(0xDE00) + "y" << "X Y";
    QTest::newRow("empty") << "" << "";
}

void TstZahlDtaus::zeichensatz()
{
    QFETCH(QString, text);
    QFETCH(QString, dtaus);
    QCOMPARE(DtausFormat::pText(text), dtaus);
}

// Only the digits 0 to 9 are kept, whatever stands between them. An IBAN therefore shrinks to its
// 20 digits, which the account check later rejects as too long. Leading zeros survive this step;
// they are left out of the count only when the length is checked.
void TstZahlDtaus::nummer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ziffern");
    QTest::newRow("blanks and dashes") << "280 501-00" << "28050100";
    QTest::newRow("leading zeros kept") << "0012345" << "0012345";
    QTest::newRow("IBAN") << "DE89 3704 0044 0532 0130 00" << "89370400440532013000";
    QTest::newRow("no digits") << "Konto" << "";
    QTest::newRow("arabic-indic digits are no decimal digits here") << QString::fromUtf8("١٢٣") << "";
}

void TstZahlDtaus::nummer()
{
    QFETCH(QString, text);
    QFETCH(QString, ziffern);
    QCOMPARE(DtausFormat::pNummer(text), ziffern);
}

void TstZahlDtaus::zweck_data()
{
    QTest::addColumn<int>("zeile");
    QTest::addColumn<int>("mid");
    QTest::addColumn<int>("jahr");
    QTest::addColumn<QString>("text");
    QTest::newRow("member without leading zeros") << 1 << 7 << 2026 << "MITGLIEDSNR. 7";
    QTest::newRow("large member number") << 1 << 999999 << 2026 << "MITGLIEDSNR. 999999";
    QTest::newRow("year") << 2 << 7 << 2026 << "JAHRESBEITRAG VG 2026";
    QTest::newRow("year with four digits") << 2 << 7 << 999 << "JAHRESBEITRAG VG 0999";
    QTest::newRow("no third line") << 3 << 7 << 2026 << "";
}

void TstZahlDtaus::zweck()
{
    QFETCH(int, zeile);
    QFETCH(int, mid);
    QFETCH(int, jahr);
    QFETCH(QString, text);
    QCOMPARE(DtausFormat::pZweck(zeile, mid, jahr), text);
}

// The two field writers at the edges of their fields: nothing is written
// before or after the field.
void TstZahlDtaus::felder()
{
    // The '#' filling shows every byte a writer touches. Offsets count from zero: the number at
    // offset 2 with width 7 covers bytes 2 to 8, so byte 9 must still be '#'.
    char satz[20];
    std::memset(satz, '#', sizeof satz);
    DtausFormat::pAddZahl(satz, 2, 3600, 7);
    // A number wider than its field keeps its lowest digits, so 1234567 in three places is 567.
    // The writer does not report this, which is why amounts and sums have to be checked before
    // they get here. A width of zero writes nothing.
    DtausFormat::pAddZahl(satz, 10, 1234567, 3);
    DtausFormat::pAddZahl(satz, 14, 5, 0);
    QCOMPARE(QByteArray(satz, 20), QByteArray("##0003600#567#######"));

    std::memset(satz, '#', sizeof satz);
    // Text is padded with blanks on the right or cut on the right, and an empty text still blanks
    // out its whole field. No terminating zero is written, as the '#' after each field shows.
    DtausFormat::pAddString(satz, 1, "ABC", 5);
    DtausFormat::pAddString(satz, 7, "ABCDEFGH", 4);
    DtausFormat::pAddString(satz, 12, "", 3);
    QCOMPARE(QByteArray(satz, 20), QByteArray("#ABC  #ABCD#   #####"));
}

// The limits of the creditor's own data: a name of at least two characters, an account of two to
// ten digits and a bank code of exactly eight. Leading zeros of the account do not count, so the
// twelve digits of 003001234567 pass as ten.
void TstZahlDtaus::eigenePruefung_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<QString>("blz");
    QTest::addColumn<int>("feld");
    QTest::addColumn<QString>("nameDanach");
    const int keins = int(DtausFeld::Keins);
    QTest::newRow("good") << "AB" << "12" << "28050100" << keins << "AB";
    QTest::newRow("name of one character") << "A" << "12" << "28050100" << int(DtausFeld::Name) << "A";
    QTest::newRow("account of one digit") << "AB" << "1" << "28050100" << int(DtausFeld::Konto) << "AB";
    QTest::newRow("account of ten digits") << "AB" << "1234567890" << "28050100" << keins << "AB";
    QTest::newRow("account of eleven digits") << "AB" << "12345678901" << "28050100" << int(DtausFeld::Konto)
                                               << "AB";
    QTest::newRow("account of ten digits behind zeros") << "AB" << "003001234567" << "28050100" << keins
                                                        << "AB";
    QTest::newRow("bank code of seven digits") << "AB" << "12" << "2805010" << int(DtausFeld::Blz) << "AB";
    QTest::newRow("bank code of nine digits") << "AB" << "12" << "280501001" << int(DtausFeld::Blz) << "AB";
    // A long name is no error but is shortened to 27 characters. The cut falls right after the
    // blank behind KREISVERBAND, and that blank stays.
    QTest::newRow("long name is cut") << "VELMAROGRUPPE KREISVERBAND LINDENAU" << "12" << "28050100" << keins
                                      << "VELMAROGRUPPE KREISVERBAND ";
}

void TstZahlDtaus::eigenePruefung()
{
    QFETCH(QString, name);
    QFETCH(QString, konto);
    QFETCH(QString, blz);
    QFETCH(int, feld);
    QFETCH(QString, nameDanach);
    // The check takes a pointer because it writes the shortened name back. The test therefore
    // compares the name as well as the result.
    DtausEigen eigen{name, konto, blz};
    QCOMPARE(int(DtausFormat::pruefen(&eigen)), feld);
    QCOMPARE(eigen.name, nameDanach);
}

// A whole file of two debits, byte by byte against the layout.
void TstZahlDtaus::zweiLastschriften()
{
    TestDb db;
    bankleitzahlen(db);
    lastschrift(db, 7, "Müller & Söhne GmbH", "1234", "280 501 00", 3600);
    lastschrift(db, 12, "Anna Albrecht", "5678", "28069994", 4800);
    LastschriftZahlen v;
    const QByteArray bytes = datei(db, &v);
    QCOMPARE(v.gut, 2);
    QCOMPARE(v.fehler, 0);
    QCOMPARE(v.cent, 8400LL);
    // Header and closing record take 128 bytes each and every debit 256, so two debits make 768
    // bytes.
    QCOMPARE(bytes.size(), 256 + 256 * 2);

    const QByteArray name = alpha("VELMAROGRUPPE KV LINDENAU", 27);
    const QByteArray a = "0128ALK" "28050100" "00000000" + name + "050326" + blanks(4) + "3001234567"
        + "0000000000" + blanks(47) + "1";
    QCOMPARE(bytes.left(128), a);

    // The record's length field says 0216: 187 bytes up to and including the "01" that counts the
    // extensions, plus 29 for the one extension, its "02" and 27 characters of text. The 40 blanks
    // that follow only fill the block up to 256 bytes and are not part of that length.
    const QByteArray c1 = "0216C" "00000000" "28050100" "0000001234" "0000000000000" "05000 " "00000000000"
                          "28050100" "3001234567" "00000003600" + blanks(3) + alpha("MUELLER & SOEHNE GMBH", 27)
        + blanks(8) + name + alpha("MITGLIEDSNR. 7", 27) + "1" + blanks(2) + "01" "02"
        + alpha("JAHRESBEITRAG VG 2026", 27) + blanks(40);
    QCOMPARE(bytes.mid(128, 256), c1);
    // The second debit starts at 128 + 256. Skipping 13 bytes, the length, the type and an empty
    // bank code, leads to the payer's bank code of eight digits and the account of ten.
    QCOMPARE(bytes.mid(128 + 256 + 13, 18), QByteArray("280699940000005678"));

    // The control sums cover accounts, bank codes and cents: 1234 + 5678 = 6912, 28050100 +
    // 28069994 = 56120094 and 3600 + 4800 = 8400. The bank code and account summed are the
    // payer's, not the creditor's.
    const QByteArray e = "0128E" + blanks(5) + "0000002" + "0000000000000" + "00000000000006912"
        + "00000000056120094" + "0000000008400" + blanks(51);
    QCOMPARE(bytes.right(128), e);

    const DtausLeser leser(bytes);
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(leser.kopf().datum, schreibtag);
}

// Bank codes, accounts and member numbers are ordered as numbers.
void TstZahlDtaus::folgeNumerisch()
{
    TestDb db;
    bankleitzahlen(db);
    // The debits are inserted out of order. Sorted as text, account 1000 would come before 77 and
    // 99, and member 1000 before 99. The expected order goes by bank code, then account, then
    // member, so members 99 and 1000, who share account 77, are told apart by their numbers.
    lastschrift(db, 5, "Erna Eins", "1000", "28069994", 100);
    lastschrift(db, 6, "Otto Zwei", "1000", "28050100", 200);
    lastschrift(db, 8, "Paul Drei", "99", "28050100", 300);
    lastschrift(db, 1000, "Ida Vier", "77", "28050100", 400);
    lastschrift(db, 99, "Uwe Fuenf", "77", "28050100", 500);
    lastschrift(db, 3, "Kai Sechs", "4711", "10020030", 600);
    const DtausLeser leser(datei(db));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(mids(leser), QList<int>({3, 99, 1000, 8, 6, 5}));
    QCOMPARE(leser.ende().centSumme, 2100LL);
}

// Names that grow in the character set are cut to their field; the
// records keep their length.
void TstZahlDtaus::langeNamen()
{
    TestDb db;
    bankleitzahlen(db);
    // 27 characters that grow by three umlauts and a sharp s.
    lastschrift(db, 4, "Jürgen Grünwald-Größenhöfer", "123456", "28050100", 3600);
    const QByteArray bytes = datei(db, nullptr, DtausEigen{"AB", "12", "28050100"});
    const DtausLeser leser(bytes);
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    // The converted name has 32 letters and is cut to the 27 of its field. Had the cut come before
    // the conversion, the text would have grown again and pushed the following fields out of
    // place. The 512 bytes checked below show that the record kept its size.
    QCOMPARE(leser.lastschriften().value(0).inhaber, QString("JUERGEN GRUENWALD-GROESSENH"));
    QCOMPARE(bytes.size(), 512);
}

void TstZahlDtaus::inhaber_data()
{
    QTest::addColumn<QString>("inhaber");
    QTest::addColumn<QString>("imSatz");  // empty: an error row
    QTest::addColumn<QString>("fehler");
    QTest::newRow("acute and cedilla") << "Óscar Çelik" << "OSCAR CELIK" << "";
    QTest::newRow("l stroke") << "Łukasz Wróbel" << "LUKASZ WROBEL" << "";
    QTest::newRow("s cedilla beside umlauts") << "Şükrü Çelik" << "SUEKRUE CELIK" << "";
    QTest::newRow("combining accent") << "Rene\u0301e Roth" << "RENEE ROTH" << "";
    QTest::newRow("cyrillic only") << "Иван Петров" << "" << "Kontoinhaber nicht darstellbar";
    // The Cyrillic letters turn into blanks, and those in front of the Latin part are gone when
    // the reader returns the holder. One readable word is enough for a good debit.
    QTest::newRow("cyrillic and latin") << "Иван Petrov" << "PETROV" << "";
    QTest::newRow("latin and greek") << "Nikos Παπαδόπουλος" << "NIKOS" << "";
}

// Holders beyond the file's letters, through the preparation into the file
// and back through the bank's reader: the file carries the base letters of
// the name entered, and a name it has no letters for is an error row that
// says so, never a blank or a missing holder.
void TstZahlDtaus::inhaber()
{
    QFETCH(QString, inhaber);
    QFETCH(QString, imSatz);
    QFETCH(QString, fehler);
    TestDb db;
    bankleitzahlen(db);
    // A good debit beside the tested one keeps the file from being empty when the other becomes an
    // error row. Its account 5000 sorts before 123456, so it always comes first.
    lastschrift(db, 2, "Gute Zahlerin", "5000", "28050100", 1500);
    lastschrift(db, 17, inhaber, "123456", "28050100", 3600);
    LastschriftZahlen v;
    const DtausLeser leser(datei(db, &v));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    if (imSatz.isEmpty()) {
        QCOMPARE(mids(leser), QList<int>{2});
        // The error rows are read from the table that datei() has just filled, so this must follow
        // it within the same test.
        QCOMPARE(fehlerListe(), QStringList{"17 " + fehler});
        return;
    }
    QCOMPARE(mids(leser), QList<int>({2, 17}));
    QCOMPARE(leser.lastschriften().value(1).inhaber, imSatz);
    // Without this check, a holder could reach the file and still be listed as faulty.
    QCOMPARE(fehlerListe(), QStringList());
}

void TstZahlDtaus::fehlerZeilen_data()
{
    QTest::addColumn<QString>("inhaber");
    QTest::addColumn<QString>("nummer");
    QTest::addColumn<QString>("blz");
    // The column is of type long long, and a row's value must have exactly that type. Hence the LL
    // even on small amounts.
    QTest::addColumn<long long>("cent");
    QTest::addColumn<QString>("text");
    QTest::newRow("no bank connection") << "" << "" << "-" << 3600LL << "Keine Bankverbindung eingetragen";
    QTest::newRow("holder missing") << "" << "123456" << "28050100" << 3600LL << "Kontoinhaber fehlt";
    QTest::newRow("holder of one letter, account of one digit") << "X" << "1" << "28050100" << 3600LL
                                                                << "Kontoinhaber fehlt";
    // Two signs are no holder, because there must be at least two letters. Since no letter was
    // entered at all, the text says "fehlt" and not "nicht darstellbar".
    QTest::newRow("holder of signs only") << ",," << "123456" << "28050100" << 3600LL << "Kontoinhaber fehlt";
    QTest::newRow("holder of one letter among blanks") << " x  " << "123456" << "28050100" << 3600LL
                                                       << "Kontoinhaber fehlt";
    // A holder is entered, but the file has no letters for it.
    QTest::newRow("holder in cyrillic") << "Иван Петров" << "123456" << "28050100" << 3600LL
                                        << "Kontoinhaber nicht darstellbar";
    QTest::newRow("holder in greek") << "Παπαδόπουλος" << "123456" << "28050100" << 3600LL
                                     << "Kontoinhaber nicht darstellbar";
    QTest::newRow("holder in chinese") << "王小明" << "123456" << "28050100" << 3600LL
                                       << "Kontoinhaber nicht darstellbar";
    // Something was entered, but only one letter of it survives, and one is too few. The name has
    // letters the file cannot carry, so the row is called not representable instead of missing. In
    // the next Cyrillic row the digits 12 do not count as letters either.
    QTest::newRow("one letter the file carries") << "王 A" << "123456" << "28050100" << 3600LL
                                                 << "Kontoinhaber nicht darstellbar";
    QTest::newRow("cyrillic and digits") << "Иван 12" << "123456" << "28050100" << 3600LL
                                         << "Kontoinhaber nicht darstellbar";
    QTest::newRow("account missing") << "Eva Ernst" << "" << "28050100" << 3600LL << "Kontonummer fehlt";
    QTest::newRow("account too long") << "Eva Ernst" << "12345678901" << "28050100" << 3600LL
                                      << "Kontonummer zu lang";
    QTest::newRow("letters in the account") << "Eva Ernst" << "12AB34" << "28050100" << 3600LL
                                            << "Kontonummer ungültig";
    QTest::newRow("letter O for a zero") << "Eva Ernst" << "12345O" << "28050100" << 3600LL
                                         << "Kontonummer ungültig";
    QTest::newRow("account with a slash") << "Eva Ernst" << "1234/56" << "28050100" << 3600LL
                                          << "Kontonummer ungültig";
    // Dropping the letters leaves 20 digits, so the length decides here and not the letters D and
    // E.
    QTest::newRow("IBAN as account") << "Eva Ernst" << "DE89 2805 0100 0532 0130 00" << "28050100" << 3600LL
                                     << "Kontonummer zu lang";
    // This code is too short too, but it is not in the bank-code table, and an unknown code
    // outranks a short one. "Bankleitzahl zu kurz" can therefore only appear for a short code that
    // is in the table, such as 1002003.
    QTest::newRow("bank code of seven digits") << "Eva Ernst" << "123456" << "2805010" << 3600LL
                                               << "Bankleitzahl existiert nicht";
    QTest::newRow("bank code unknown") << "Eva Ernst" << "123456" << "28050199" << 3600LL
                                       << "Bankleitzahl existiert nicht";
    QTest::newRow("bank code of seven digits in the table") << "Eva Ernst" << "123456" << "1002003" << 3600LL
                                                            << "Bankleitzahl zu kurz";
    // Several faults at once: the check that comes last names the row.
    QTest::newRow("short bank code, account missing") << "Eva Ernst" << "" << "1002003" << 3600LL
                                                      << "Bankleitzahl zu kurz";
    // Together these rows fix the order of the checks, from the weakest text to the strongest:
    // account missing, bank code too short, account invalid, account too long, holder missing,
    // bank code unknown, amount. Moving a check changes which text a treasurer sees for a row with
    // several faults.
    QTest::newRow("short bank code, letters in the account") << "Eva Ernst" << "12AB" << "1002003" << 3600LL
                                                             << "Kontonummer ungültig";
    QTest::newRow("letters and too long") << "Eva Ernst" << "12345678901A" << "28050100" << 3600LL
                                          << "Kontonummer zu lang";
    QTest::newRow("account too long, holder missing") << "" << "12345678901" << "28050100" << 3600LL
                                                      << "Kontoinhaber fehlt";
    QTest::newRow("holder missing, bank code unknown") << "" << "123456" << "28050199" << 3600LL
                                                       << "Bankleitzahl existiert nicht";
    QTest::newRow("no bank connection, amount zero") << "" << "" << "-" << 0LL << "Betrag nicht positiv";
    QTest::newRow("bank code unknown, amount too high") << "Eva Ernst" << "123456" << "28050199"
                                                        << 100000000000LL << "Betrag zu hoch";
    QTest::newRow("amount zero") << "Eva Ernst" << "123456" << "28050100" << 0LL << "Betrag nicht positiv";
    QTest::newRow("amount negative") << "Eva Ernst" << "123456" << "28050100" << -800LL << "Betrag nicht positiv";
    // 100000000000 is the first amount with twelve digits. The amount field of a debit has eleven,
    // and its writer would silently keep only the lower ones.
    QTest::newRow("amount past eleven digits") << "Eva Ernst" << "123456" << "28050100" << 100000000000LL
                                               << "Betrag zu hoch";
    QTest::newRow("amount far past eleven digits") << "Eva Ernst" << "123456" << "28050100"
                                                   << 99999999999999LL << "Betrag zu hoch";
}

// A faulty debit becomes an error row with its text: listed, never written,
// not counted; the good debit beside it is written alone.
void TstZahlDtaus::fehlerZeilen()
{
    QFETCH(QString, inhaber);
    QFETCH(QString, nummer);
    QFETCH(QString, blz);
    QFETCH(long long, cent);
    QFETCH(QString, text);
    TestDb db;
    bankleitzahlen(db);
    lastschrift(db, 2, "Gute Zahlerin", "5000", "28050100", 1500);
    lastschrift(db, 17, inhaber, nummer, blz, cent);
    LastschriftZahlen v;
    const DtausLeser leser(datei(db, &v));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    // The count and the sum must leave out the faulty row as the file does. 1500 is the good
    // debit's amount alone.
    QCOMPARE(mids(leser), QList<int>{2});
    QCOMPARE(v.gut, 1);
    QCOMPARE(v.fehler, 1);
    QCOMPARE(v.cent, 1500LL);
    QCOMPARE(fehlerListe(), QStringList{"17 " + text});
}

void TstZahlDtaus::kontoFormen_data()
{
    QTest::addColumn<QString>("nummer");
    QTest::addColumn<long long>("cent");
    QTest::addColumn<QString>("imSatz");
    // These sixteen characters would be too long as typed. Only the four digits after the zeros
    // count, and the record then fills them up to ten again.
    QTest::newRow("leading zeros do not count") << "0000000000001234" << 3600LL << "0000001234";
    QTest::newRow("ten digits behind zeros") << "003001234567" << 3600LL << "3001234567";
    QTest::newRow("blanks and hyphens") << "300-123 45 67" << 3600LL << "3001234567";
    // 99999999999 is the last amount of eleven digits, one cent below the first that is refused.
    QTest::newRow("the largest amount") << "1234" << 99999999999LL << "0000001234";
}

// Accounts as treasurers write them, and the largest amount the file
// holds, are good debits and reach the file whole.
void TstZahlDtaus::kontoFormen()
{
    QFETCH(QString, nummer);
    QFETCH(long long, cent);
    QFETCH(QString, imSatz);
    TestDb db;
    bankleitzahlen(db);
    lastschrift(db, 17, "Eva Ernst", nummer, "28050100", cent);
    LastschriftZahlen v;
    const DtausLeser leser(datei(db, &v));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(v.fehler, 0);
    QCOMPARE(leser.lastschriften().value(0).konto, imSatz);
    QCOMPARE(leser.lastschriften().value(0).cent, cent);
    QCOMPARE(leser.ende().centSumme, cent);
}

// A total that record E cannot hold is no file written.
void TstZahlDtaus::summeZuGross()
{
    TestDb db;
    bankleitzahlen(db);
    // 101 is the smallest number of largest amounts that overflows. The sum field has 13 digits:
    // 100 times 99999999999 is 9999999999900 and still fits, 101 times is 10099999999899 and has
    // 14.
    for (int mid = 1; mid <= 101; ++mid)
        lastschrift(db, mid, "Eva Ernst", QString::number(1000 + mid), "28050100", 99999999999LL);
    Lastschriften l = lastschriften();
    // Each debit is good by itself, so the preparation succeeds and counts all of them. Only
    // writing the file, which needs the sums, can refuse.
    QVERIFY(l.vorbereiten(false));
    QCOMPARE(l.zahlen().gut, 101);
    QString fehler;
    QVERIFY(!DtausFormat::schreiben(db.filePath("lastschrift.dta"), velmaro(), schreibtag, l, &fehler));
    QCOMPARE(fehler, QString("Die Summen der Lastschriften passen nicht in die Datei"));
}

// Blocked debits never, done ones only when asked; a member without an
// address is left out altogether.
void TstZahlDtaus::auswahlDerZeilen()
{
    TestDb db;
    bankleitzahlen(db);
    lastschrift(db, 1, "Offen Eins", "1111", "28050100", 100);
    lastschrift(db, 2, "Erledigt Zwei", "2222", "28050100", 200, "J");
    lastschrift(db, 3, "Gesperrt Drei", "3333", "28050100", 300, "N", "J");
    // Blocked as well as done: asking for the done ones must not bring back a debit that is
    // blocked.
    lastschrift(db, 4, "Gesperrt Vier", "4444", "28050100", 400, "J", "J");
    lastschrift(db, 5, "Ohne Adresse", "5555", "28050100", 500, "N", "N", false);
    Lastschriften l = lastschriften();
    // The reference is taken once, before any preparation, and shows the counts of the latest one
    // each time it is read.
    const LastschriftZahlen& v = l.zahlen();
    QVERIFY(l.vorbereiten(false));
    QCOMPARE(db.rows("SELECT mid FROM zwidtaus ORDER BY mid"), QString("1"));
    QVERIFY(l.vorbereiten(true));
    QCOMPARE(db.rows("SELECT mid FROM zwidtaus ORDER BY mid").replace('\n', ' '), QString("1 2"));
    QCOMPARE(v.gut, 2);
    QCOMPARE(v.cent, 300LL);
    // The member without an address is not an error row either. Such a debit shows up neither in
    // the table nor in the counts.
    QCOMPARE(v.fehler, 0);
}

// What the table holds of a good debit and of faulty ones: the name from
// the address, holder and bank in the file's character set, the bank's name
// from the bank-code table when the code is found there, the digits of bank
// code and account, or the error text in place of the account.
void TstZahlDtaus::zeilenDerTabelle()
{
    TestDb db;
    bankleitzahlen(db);
    // Both numbers are typed with blanks or hyphens. The table holds them as integers, which also
    // removes the leading zeros: "0012-345 6" becomes 123456.
    lastschrift(db, 1, "Jürgen Weiß", "0012-345 6", "280 501 00", 3600);
    lastschrift(db, 2, "", "", "-", 4800);
    lastschrift(db, 3, "Eva Ernst", "123456", "2805 0199", 1200);
    lastschrift(db, 4, "O O", "44", "10020040", 100);
    // Blank, tab, no-break space and carriage return around the name must all be stripped. Amount
    // and account are small but valid, and the holder "O O" has just the two letters required.
    db.exec("INSERT INTO blzdatei (land,blz,name) VALUES ('D','10020040',' Nordbank\t\u00a0\r')");
    // Without a second name the comma has to go too, giving "Name3" and not "Name3, ".
    db.exec("UPDATE adresse SET name2='' WHERE key='00000003'");
    // This bank code is not in the bank-code table, so the name entered with the connection is
    // used, converted to the file's letters. For a code that is found, the entered name 'Bank' is
    // ignored.
    db.exec("UPDATE bankverbindung SET bank='Bäckerbank' WHERE key='00000003'");
    Lastschriften l = lastschriften();
    const LastschriftZahlen& v = l.zahlen();
    QVERIFY(l.vorbereiten(false));
    // typeof shows that the account column carries two things: an integer for a good debit and the
    // error text for a faulty one. SQLite allows this because a column's declared type does not
    // force a text into a number. ff is 'F' for error rows and a blank otherwise.
    QCOMPARE(db.rows("SELECT mid,name,inhaber,blz,typeof(blz),konto,typeof(konto),bank,typeof(bank),cent,ff "
                     "FROM zwidtaus ORDER BY mid"),
             QString("1|Name1, Vorname|JUERGEN WEISS|28050100|integer|123456|integer|Sparkasse Lindenau|text|3600| \n"
                     "2|Name2, Vorname|||null|Keine Bankverbindung eingetragen|text||null|4800|F\n"
                     "3|Name3|EVA ERNST|28050199|integer|Bankleitzahl existiert nicht|text|BAECKERBANK|text|1200|F\n"
                     "4|Name4, Vorname|O O|10020040|integer|44|integer|Nordbank|text|100| "));
    QCOMPARE(v.gut, 2);
    QCOMPARE(v.fehler, 2);
    QCOMPARE(v.cent, 3700LL);
}

// A debit that cannot be stored fails the whole preparation: nothing is
// counted and the table stays empty, so no file can leave it out unseen.
void TstZahlDtaus::zeileNichtGespeichert()
{
    TestDb db;
    bankleitzahlen(db);
    lastschrift(db, 1, "Eva Ernst", "123456", "28050100", 3600);
    lastschrift(db, 2, "Jürgen Weiß", "654321", "28050100", 4800);
    lastschrift(db, 3, "", "", "-", 1200);
    // Counted by an earlier preparation, then emptied.
    Lastschriften l = lastschriften();
    const LastschriftZahlen& v = l.zahlen();
    QVERIFY(l.vorbereiten(false));
    QCOMPARE(v.gut, 2);
    // The table is emptied by hand while the counts still say two. Only then does the failing run
    // show that it resets the counts itself.
    db.exec("DELETE FROM zwidtaus");
    // Only the second debit fails to store. The other two could be stored, so an empty table at
    // the end proves that no partial result is kept.
    db.failOn("BEFORE INSERT ON zwidtaus WHEN NEW.mid=2");
    QVERIFY(!l.vorbereiten(false));
    QCOMPARE(v.gut, 0);
    QCOMPARE(v.fehler, 0);
    QCOMPARE(v.cent, 0LL);
    QCOMPARE(db.count("SELECT * FROM zwidtaus"), 0);
}

// Rows left from an earlier preparation (a table that could not be
// dropped) never reach the file.
void TstZahlDtaus::alteTabelleGeleert()
{
    TestDb db;
    bankleitzahlen(db);
    // The preparation finds a table of this name already there and has to cope with it. The
    // columns and the key over bank code, account and member are those the preparation works with.
    db.exec("CREATE TEMPORARY TABLE zwidtaus (mid int, name text, inhaber text, blz int64, konto int64, "
            "bank text, cent int64, ff char, PRIMARY KEY (blz ASC, konto ASC, mid ASC))");
    // The first old row belongs to no debit of the run and would be written as an extra record.
    // The second has the same bank code, account and member as the new debit, so it would clash
    // with it on the primary key unless the table is emptied first.
    db.exec("INSERT INTO zwidtaus VALUES (500,'Alt','ALT',28050100,999,'',99900,' '),"
            "(7,'Alt','ALT',28050100,1234,'',1,' ')");
    lastschrift(db, 7, "Neu Sieben", "1234", "28050100", 3600);
    const DtausLeser leser(datei(db));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(mids(leser), QList<int>{7});
    QCOMPARE(leser.lastschriften().value(0).cent, 3600LL);
    QCOMPARE(leser.lastschriften().value(0).inhaber, QString("NEU SIEBEN"));
    // Dropping the table is a static call and needs no prepared object. The temporary schema is
    // asked directly whether the table is really gone.
    QVERIFY(Lastschriften::entfernen());
    QCOMPARE(db.count("SELECT name FROM sqlite_temp_master WHERE name='zwidtaus'"), 0);
}

void TstZahlDtaus::schreibfehler_data()
{
    QTest::addColumn<bool>("voll");
    QTest::newRow("missing directory") << false;
    QTest::newRow("full disk") << true;
}

// A file that cannot be created or written whole is a failure with the
// system's reason, and leaves nothing behind: on a full disk the file
// written before at that place stays as it was.
void TstZahlDtaus::schreibfehler()
{
    QFETCH(bool, voll);
    TestDb db;
    bankleitzahlen(db);
    for (int mid = 1; mid <= 5; ++mid)
        lastschrift(db, mid, "Eva Ernst", QString::number(1000 + mid), "28050100", 3600);
    Lastschriften l = lastschriften();
    QVERIFY(l.vorbereiten(false));
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    // The two cases fail at different points: in the missing directory the file cannot even be
    // opened, on the full disk it opens and then cannot be written completely.
    const QString ziel = voll ? ablage.filePath("lastschrift.dta") : db.filePath("fehlt/lastschrift.dta");
    QByteArray vorher;
    QString fehler;
    if (voll) {
        // The file of the first debits, then a larger one of more debits
        // onto the disk that has filled up meanwhile.
        QVERIFY(DtausFormat::schreiben(ziel, velmaro(), schreibtag.addDays(-1), l, &fehler));
        vorher = dateiInhalt(ziel);
        // The second file differs from the first in its date and has 30 debits instead of 5, so
        // 7936 bytes instead of 1536. Any part of it that replaced the earlier file would show in
        // the comparison.
        for (int mid = 6; mid <= 30; ++mid)
            lastschrift(db, mid, "Eva Ernst", QString::number(1000 + mid), "28050100", 3600);
        QVERIFY(l.vorbereiten(false));
        QCOMPARE(l.zahlen().gut, 30);
        QVERIFY(ablage.fuellen(0));
    }
    // The callback passed to schreiben() reports that the file was opened. It must run on the full
    // disk and must not run for the missing directory.
    bool offen = false;
    QVERIFY(!DtausFormat::schreiben(ziel, velmaro(), schreibtag, l, &fehler, [&] { offen = true; }));
    QCOMPARE(fehler, voll ? QString("Auf dem Gerät ist kein Speicherplatz mehr verfügbar") : QString("Datei oder Verzeichnis nicht gefunden"));
    QCOMPARE(offen, voll);
    if (voll) {
        QCOMPARE(dateiInhalt(ziel), vorher);
        // Apart from the ballast that fills the disk, only the earlier file may remain; a
        // half-written helper file would appear in this list.
        QStringList dateien = QDir(ablage.pfad()).entryList(QDir::Files);
        dateien.removeAll("ballast");
        QCOMPARE(dateien, QStringList({"lastschrift.dta"}));
    } else {
        QVERIFY(!QFile::exists(ziel));
    }
}

// The file holds account numbers: it is never more readable than the
// database file, also under the usual umask.
void TstZahlDtaus::dateiRechte()
{
    TestDb db;
    bankleitzahlen(db);
    lastschrift(db, 7, "Neu Sieben", "1234", "28050100", 3600);
    // The database is readable by its owner only. Under umask 022 a file created the ordinary way
    // would come out as 644, readable by everyone, so the 600 below can only come from setting the
    // rights on purpose.
    QVERIFY(QFile::setPermissions(db.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const Umask umask(022);
    // The start of the header shows that a real file was written before its rights are read.
    QVERIFY(datei(db).startsWith("0128A"));
    QCOMPARE(QString::number(dateiModus(db.filePath("lastschrift.dta")), 8), QString("600"));
}

// Another program reading the database keeps the preparation, which
// writes only its temporary table, from nothing.
void TstZahlDtaus::vorbereitenNebenLeser()
{
    TestDb db;
    bankleitzahlen(db);
    lastschrift(db, 7, "Neu Sieben", "1234", "28050100", 3600);
    lastschrift(db, 9, "", "", "-", 3600);
    // The shared lock is held until the test ends. It would stop a commit to the database file
    // itself, but SQLite keeps temporary tables in a separate database that the lock does not
    // touch.
    DbSperre leser(db, "SHARED");
    QVERIFY(leser.isValid());
    Lastschriften l = lastschriften();
    const LastschriftZahlen& v = l.zahlen();
    QVERIFY(l.vorbereiten(false));
    QCOMPARE(v.gut, 1);
    QCOMPARE(v.fehler, 1);
    // Member 7 is followed by the blank of a good debit and then by the blank that replaced the
    // line break, hence two blanks before 9F.
    QCOMPARE(db.rows("SELECT mid||ff FROM zwidtaus ORDER BY mid").replace('\n', ' '), QString("7  9F"));
}

void TstZahlDtaus::abschlussNurOffene_data()
{
    QTest::addColumn<bool>("neu");
    QTest::addColumn<QString>("anderes");
    QTest::addColumn<bool>("vermerkt");
    QTest::newRow("nothing changed") << false << QString() << true;
    // Member 20 is a letter and not a debit of the file, so its change must not prevent the
    // marking.
    QTest::newRow("a letter done meanwhile") << false << "UPDATE zahllauf SET done='J' WHERE mid=20" << true;
    QTest::newRow("run closed") << false
                                << "DELETE FROM zahllauf;DELETE FROM parameter WHERE key='Status/Zahlungen'"
                                << false;
    QTest::newRow("run closed and a new one made")
        << false << "DELETE FROM zahllauf;INSERT INTO zahllauf (mid,art,form,cent,done) VALUES (1,'D','M',3600,'N')"
        << false;
    QTest::newRow("debits carried out by another program")
        << false << "UPDATE zahllauf SET done='J',bausteinb='2026-03-01' WHERE art='D'" << false;
    QTest::newRow("one debit carried out") << false << "UPDATE zahllauf SET done='J' WHERE mid=2" << false;
    QTest::newRow("one debit blocked") << false << "UPDATE zahllauf SET sperren='J' WHERE mid=2" << false;
    QTest::newRow("one amount changed") << false << "UPDATE zahllauf SET cent=4800 WHERE mid=2" << false;
    QTest::newRow("one debit now a letter") << false << "UPDATE zahllauf SET art='R' WHERE mid=2" << false;
    QTest::newRow("done ones asked for again") << true << QString() << true;
    // Members, amounts and states stay the same and only the year differs. The year therefore has
    // to be part of what is compared.
    QTest::newRow("the same debits made for the next year")
        << false << "UPDATE zahllauf SET jahr=2027" << false;
    // The rows are new but have the same contents. The comparison goes by what a debit says and
    // not by which row it was, so this run may be marked.
    QTest::newRow("run closed and made again the same")
        << false << "DELETE FROM zahllauf;INSERT INTO zahllauf (mid,art,form,cent,done) VALUES "
                    "(1,'D','M',3600,'N'),(2,'D','M',3600,'N'),(3,'D','M',3600,'N'),(20,'R','B',3600,'N')"
        << true;
    // All debits of the file are still open and unchanged, but the run now has one the file does
    // not know. That alone is enough to refuse.
    QTest::newRow("run made again with one debit more")
        << false << "INSERT INTO zahllauf (mid,art,form,cent,done) VALUES (4,'D','M',3600,'N')" << false;
}

// "&Ok" marks the debits of the file only while each of them is still the
// open debit of the run it was prepared from; else nothing is changed.
void TstZahlDtaus::abschlussNurOffene()
{
    QFETCH(bool, neu);
    QFETCH(QString, anderes);
    QFETCH(bool, vermerkt);
    TestDb db;
    bankleitzahlen(db);
    lastschrift(db, 1, "Eva Ernst", "1111", "28050100", 3600);
    // With neu set, this debit is already done, and the preparation includes it. It then has to be
    // accepted as unchanged although it is not open, and it gets the new date.
    lastschrift(db, 2, "Karl Kurz", "2222", "28050100", 3600, neu ? "J" : "N");
    lastschrift(db, 3, "Ohne Konto", "", "-", 3600);
    db.exec("INSERT INTO zahllauf (mid,art,form,cent,done) VALUES (20,'R','B',3600,'N')");
    db.setParam("Status/Zahlungen", "JNNNNJNNNNNNNNNNJ");
    Lastschriften l = lastschriften();
    QVERIFY(l.vorbereiten(neu));
    QCOMPARE(l.zahlen().gut, 2);
    if (!anderes.isEmpty())
        QVERIFY(anderesProgramm(db, anderes));
    // Taken after the other program's change, so the comparison below shows only what
    // abschliessen() itself has done.
    const QString vorher = db.snapshot();

    const LastschriftAbschluss a = l.abschliessen(QDate(2026, 3, 5));
    QCOMPARE(a, vermerkt ? LastschriftAbschluss::Vermerkt : LastschriftAbschluss::NichtOffen);
    if (!vermerkt) {
        QCOMPARE(db.snapshot(), vorher);
        return;
    }
    // Both debits of the file are marked and dated. Member 3 was an error row, never reached the
    // file and must stay undone, so that it can be collected once the bank connection is entered.
    QCOMPARE(db.rows("SELECT mid||done||bausteinb FROM zahllauf WHERE art='D' ORDER BY mid").replace('\n', ' '),
             QString("1J2026-03-05 2J2026-03-05 3N"));
    // Of the run's status only the first character changes, from J to D; the other positions must
    // keep what they recorded.
    QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='Status/Zahlungen'").toString(),
             QString("DNNNNJNNNNNNNNNNJ"));
}

// Another program closes the run and makes the next year's run with the
// same members and amounts after the debits were prepared: the file still
// names the year prepared, and "&Ok" marks nothing of the new run, which
// the closing would otherwise book as the next year's fees.
void TstZahlDtaus::neuesJahrNachDerVorbereitung()
{
    TestDb db;
    bankleitzahlen(db);
    lastschrift(db, 1, "Eva Ernst", "1111", "28050100", 3600);
    lastschrift(db, 2, "Karl Kurz", "2222", "28050100", 4800);
    // The year is set before the preparation, which remembers it. The new run below differs from
    // this one in nothing but the year 2027.
    db.exec("UPDATE zahllauf SET jahr=2026");
    db.setParam("Status/Zahlungen", "JNNNNNNNNNNNNNNNN");
    Lastschriften l = lastschriften();
    QVERIFY(l.vorbereiten(false));
    QVERIFY(anderesProgramm(db, "DELETE FROM zahllauf;DELETE FROM parameter WHERE key='Status/Zahlungen';"
                                "INSERT INTO zahllauf (mid,art,form,cent,done,jahr) VALUES "
                                "(1,'D','M',3600,'N',2027),(2,'D','M',4800,'N',2027);"
                                "INSERT INTO parameter (key,wert) VALUES ('Status/Zahlungen','JNNNNNNNNNNNNNNNN')"));
    QString fehler;
    const QString pfad = db.filePath("lastschrift.dta");
    // The file is written after the run was replaced. Its second purpose line must still say 2026,
    // so the year has to come from the preparation and not from the run that is in the database
    // now.
    QVERIFY2(DtausFormat::schreiben(pfad, velmaro(), schreibtag, l, &fehler), qPrintable(fehler));
    const DtausLeser leser(dateiInhalt(pfad));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QStringList zwecke;
    for (const DtausLeser::Lastschrift& z : leser.lastschriften())
        zwecke << z.zweck2;
    QCOMPARE(zwecke, QStringList({"JAHRESBEITRAG VG 2026", "JAHRESBEITRAG VG 2026"}));
    const QString vorher = db.snapshot();
    // Marking all or nothing: when the years do not match, neither the debits nor the status of
    // the new run may be touched.
    QCOMPARE(l.abschliessen(QDate(2026, 3, 5)), LastschriftAbschluss::NichtOffen);
    QCOMPARE(db.snapshot(), vorher);
}

// The class with Q_OBJECT is defined in a source file and not in a header, so its generated
// meta-object code has to be included here, after the class. Without it the program does not link.
VEMO_TEST_MAIN(TstZahlDtaus)
#include "tst_zahldtaus.moc"

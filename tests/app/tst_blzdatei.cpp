/*
 * Runs the bank-code import BlzDateiLesen on files written for each test and compares the table
 * blzdatei afterwards. The answers to the file dialog and the message boxes are queued before the
 * call, since the import opens them while it runs. Every test starts with one old bank in the
 * table: a good file must replace it, while a refused, failing or cancelled import must leave it
 * as alteListe describes it. satz builds single lines with chosen values, bundesbankSatz whole
 * files of varied records.
 */
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/blzlesen.h"
#include "tests/support/lesefehler.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// One line of the bank-code file: the fields at their fixed positions,
// the rest blanks up to `laenge` characters.
QString satz(const QString& blz, const QString& name, const QString& bic, const QString& pruefart,
             int laenge = 168)
{
    // The buffer holds at least 152 characters, so that every field lands at its position, and
    // only the return cuts it to `laenge`. With 151 the second character of the check-digit method
    // is lost, which makes the line just too short.
    QString zeile(qMax(laenge, 152), ' ');
    zeile.replace(0, 8, blz.leftJustified(8));
    zeile[8] = '1';
    zeile.replace(9, 58, QString("Langer Name der Bank").leftJustified(58));
    zeile.replace(107, 27, name.leftJustified(27));
    zeile.replace(139, 11, bic.leftJustified(11));
    zeile.replace(150, 2, pruefart);
    return zeile.left(laenge);
}

// Writes the lines in ISO 8859-1 with the given line end.
QString datei(const QTemporaryDir& dir, const QStringList& zeilen, const QByteArray& ende = "\n")
{
    // The name is fixed, so a second call in the same directory overwrites the first file. An
    // empty list gives a file of zero bytes.
    const QString pfad = dir.filePath("blz.txt");
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    for (const QString& z : zeilen)
        f.write(z.toLatin1() + ende);
    return pfad;
}

// Record i of a bank-code file as the Bundesbank publishes it: 168
// characters, bank code, feature, name, postcode, place, short name, PAN,
// BIC, check-digit method, record number, change flag, deletion flag and
// successor. Every fourth record is a branch without BIC; names carry
// umlauts before the BIC.
QString bundesbankSatz(int i)
{
    static const QStringList orte = {"München", "Köln", "Düsseldorf", "Lübeck", "Görlitz", "Weißenfels"};
    static const QStringList methoden = {"00", "09", "10", "33", "63", "A0", "B6", "C1", "D8", "E4"};
    const QString ort = orte.at(i % orte.size());
    // Records 0, 4, 8 and so on carry feature 1 and a BIC; the three after each of them are
    // branches with feature 2 and eleven blanks instead.
    const bool filiale = i % 4 != 0;
    QString z;
    // i / 4 gives a record and its branches the same bank code: 10000000 for records 0 to 3,
    // 10001237 for 4 to 7.
    z += QString("%1").arg(10000000 + (i / 4) * 1237 % 89999999, 8, 10, QChar('0'));
    z += filiale ? "2" : "1";
    z += QString("Volks- und Raiffeisenbank %1 eG").arg(ort).leftJustified(58);
    z += QString("%1").arg(10000 + i * 7 % 89999, 5, 10, QChar('0'));
    z += ort.leftJustified(35);
    // The short name starts at 107, the BIC at 139 and the method at 150, the same positions satz
    // uses. A change to any width before them shifts them all.
    z += QString("VR-Bank %1").arg(ort).leftJustified(27).left(27);
    z += QString("%1").arg(i % 100000, 5, 10, QChar('0'));
    z += filiale ? QString(11, ' ') : QString("GENODEF1%1").arg(i % 1000, 3, 10, QChar('0'));
    z += methoden.at(i % methoden.size());
    z += QString("%1").arg(i + 1, 6, 10, QChar('0'));
    z += "U0" + QString(8, '0');
    return z;
}

}  // namespace

class TstBlzDatei : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void importsRecordLines_data();
    void importsRecordLines();
    void secondImportGivesSameTable();
    void failureKeepsOldTable_data();
    void failureKeepsOldTable();
    void cancelChangesNothing();
    void failingDiskToldInGerman();
    void publishedFileImports();
    void wrongFileRefused_data();
    void wrongFileRefused();

private:
    TestDb* db = nullptr;
    QTemporaryDir* dir = nullptr;
    // The row that init inserts, its columns joined by bars in the order land, blz, name,
    // pruefart, bic. Both places must change together.
    const QString alteListe = "D|10000000|Alte Bank|09|ALTEDEFFXXX";
};

// Qt Test calls this before every test function and every data row, so no case sees the table or
// files of another.
void TstBlzDatei::init()
{
    db = new TestDb;
    dir = new QTemporaryDir;
    db->exec("INSERT INTO blzdatei (land,blz,name,pruefart,bic) VALUES ('D','10000000','Alte Bank','09','ALTEDEFFXXX')");
}

void TstBlzDatei::cleanup()
{
    delete dir;
    delete db;
}

void TstBlzDatei::importsRecordLines_data()
{
    QTest::addColumn<QByteArray>("zeilenende");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CRLF") << QByteArray("\r\n");
}

void TstBlzDatei::importsRecordLines()
{
    QFETCH(QByteArray, zeilenende);
    // The limit lies between the fourth and the fifth record: 152 characters are imported, 151 are
    // skipped like the empty line. With CRLF the short line has 152 characters up to the line
    // feed, so it would slip in if the carriage return were counted. The apostrophe in the third
    // bank name must survive the way into the database.
    const QString pfad = datei(*dir, {
        satz("37050198", "Sparkasse KölnBonn", "COLSDE33XXX", "00"),
        // Branch records of the same bank code are all kept.
        satz("37050198", "Sparkasse KölnBonn Filiale", "", "00"),
        "",
        satz("30060601", "Bank d'Épargne Düsseldorf", "DAAEDEDDXXX", "A9", 152),
        satz("99999999", "Zu kurz", "KURZDEFFXXX", "00", 151),
        satz("12345678", "Müßig & Söhne", "MUESDE33", "B1"),
    }, zeilenende);

    ModalAnswerer answerer;
    answerer.fileDialog(pfad).messageBox("BLZ Datei", "Fertig");
    QWidget hauptfenster;
    BlzDateiLesen(&hauptfenster);
    VERIFY_ANSWERED(answerer);

    // Values exactly as they stand, padding included; the old list is gone.
    QCOMPARE(db->rows("SELECT land,blz,name,pruefart,bic FROM blzdatei ORDER BY rowid"),
             QStringList({"D|37050198|Sparkasse KölnBonn         |00|COLSDE33XXX",
                          "D|37050198|Sparkasse KölnBonn Filiale |00|           ",
                          "D|30060601|Bank d'Épargne Düsseldorf  |A9|DAAEDEDDXXX",
                          "D|12345678|Müßig & Söhne              |B1|MUESDE33   "})
                 .join('\n'));
}

void TstBlzDatei::secondImportGivesSameTable()
{
    const QString pfad = datei(*dir, {satz("37050198", "Sparkasse", "COLSDE33XXX", "00"),
                                      satz("37050198", "Sparkasse", "COLSDE33XXX", "00")});
    ModalAnswerer answerer;
    answerer.fileDialog(pfad).messageBox("BLZ Datei", "Fertig");
    answerer.fileDialog(pfad).messageBox("BLZ Datei", "Fertig");
    BlzDateiLesen(nullptr);
    const QString erstesMal = db->rows("SELECT * FROM blzdatei ORDER BY rowid");
    BlzDateiLesen(nullptr);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->rows("SELECT * FROM blzdatei ORDER BY rowid"), erstesMal);
    // Two rows show both rules: adding to the first import would give four, and merging equal
    // lines would give one.
    QCOMPARE(db->count("SELECT * FROM blzdatei"), 2);
}

void TstBlzDatei::failureKeepsOldTable_data()
{
    QTest::addColumn<QStringList>("zeilen");
    QTest::addColumn<QString>("ausloeser");
    QTest::addColumn<QString>("meldung");
    QTest::newRow("empty file") << QStringList() << QString() << "Keine Datensätze in der Datei";
    QTest::newRow("only short lines") << QStringList({satz("37050198", "Kurz", "X", "00", 151), "", "Kopfzeile"})
                                      << QString() << "Keine Datensätze in der Datei";
    // The second of three records is refused, when the first is already in: that insert and the
    // removal of the old list both have to be undone.
    QTest::newRow("refused insert")
        << QStringList({satz("37050198", "Gut", "A", "00"), satz("66666666", "Verweigert", "B", "00"),
                        satz("12345678", "Danach", "C", "00")})
        << "BEFORE INSERT ON blzdatei WHEN NEW.blz='66666666'"
        << "Fehler beim Speichern\n" + TestDb::grund("BEFORE INSERT ON blzdatei WHEN NEW.blz='66666666'");
    // Here the refusal itself ends the transaction. An import that went on would insert the third
    // record outside any transaction, and it would stay in the table.
    QTest::newRow("insert ends the transaction")
        << QStringList({satz("37050198", "Gut", "A", "00"), satz("66666666", "Verweigert", "B", "00"),
                        satz("12345678", "Danach", "C", "00")})
        << "ROLLBACK BEFORE INSERT ON blzdatei WHEN NEW.blz='66666666'"
        << "Fehler beim Speichern\n" + TestDb::grund("ROLLBACK BEFORE INSERT ON blzdatei WHEN NEW.blz='66666666'");
    QTest::newRow("disk full")
        << QStringList({satz("37050198", "Gut", "A", "00"), satz("66666666", "Voll", "B", "00"),
                        satz("12345678", "Danach", "C", "00")})
        << "VOLL BEFORE INSERT ON blzdatei WHEN NEW.blz='66666666'"
        << "Fehler beim Speichern\n" + TestDb::grund("VOLL BEFORE INSERT ON blzdatei WHEN NEW.blz='66666666'");
}

void TstBlzDatei::failureKeepsOldTable()
{
    QFETCH(QStringList, zeilen);
    QFETCH(QString, ausloeser);
    QFETCH(QString, meldung);
    if (!ausloeser.isEmpty())
        db->fail(ausloeser);
    ModalAnswerer answerer;
    answerer.fileDialog(datei(*dir, zeilen)).messageBox("Bankleitzahlendatei", meldung);
    BlzDateiLesen(nullptr);
    VERIFY_ANSWERED(answerer);
    db->allowAgain();
    QCOMPARE(db->rows("SELECT land,blz,name,pruefart,bic FROM blzdatei"), alteListe);
    // A wait cursor must be taken back on the failure path too, or it would stay over the whole
    // program.
    QVERIFY(!QApplication::overrideCursor());
    // No transaction is left open.
    QVERIFY(db->exec("BEGIN TRANSACTION"));
    // Ends the transaction that was opened just to prove that none was running; SQLite refuses a
    // BEGIN inside another.
    QVERIFY(db->exec("ROLLBACK TRANSACTION"));
}

void TstBlzDatei::cancelChangesNothing()
{
    ModalAnswerer answerer;
    // No message box is queued, as a cancelled import is expected to show none.
    answerer.fileDialog("");
    BlzDateiLesen(nullptr);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->rows("SELECT land,blz,name,pruefart,bic FROM blzdatei"), alteListe);
}

// The disk fails halfway through the file: the box tells why, in German,
// and the table keeps its rows.
void TstBlzDatei::failingDiskToldInGerman()
{
    QStringList zeilen;
    for (int i = 0; i < 2000; ++i)
        zeilen << bundesbankSatz(i);
    const QString pfad = datei(*dir, zeilen);
    // A record takes 168 bytes plus the line feed, so the file has 338000 bytes and reading fails
    // at 169000, after 1000 good records.
    Lesefehler fehler(pfad, QFileInfo(pfad).size() / 2);
    ModalAnswerer answerer;
    answerer.fileDialog(pfad).messageBox("Bankleitzahlendatei", "Eingabe-/Ausgabefehler");
    BlzDateiLesen(nullptr);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->rows("SELECT land,blz,name,pruefart,bic FROM blzdatei"), alteListe);
}

void TstBlzDatei::publishedFileImports()
{
    QStringList zeilen;
    for (int i = 0; i < 16028; ++i)
        zeilen << bundesbankSatz(i);
    // Checks the generator first: with another length the fields would not be those of the
    // published layout.
    QCOMPARE(zeilen.first().size(), 168);
    ModalAnswerer answerer;
    answerer.fileDialog(datei(*dir, zeilen, "\r\n")).messageBox("BLZ Datei", "Fertig");
    BlzDateiLesen(nullptr);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->count("SELECT * FROM blzdatei"), 16028);
    // Record 0 has a BIC and method 00; record 1 is its branch, with the same bank code, method 09
    // and a BIC of eleven blanks.
    QCOMPARE(db->rows("SELECT land,blz,name,pruefart,bic FROM blzdatei ORDER BY rowid LIMIT 2"),
             QString("D|10000000|VR-Bank München            |00|GENODEF1000\n"
                     "D|10000000|VR-Bank Köln               |09|           "));
}

void TstBlzDatei::wrongFileRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QStringList gute;
    for (int i = 0; i < 40; ++i)
        gute << bundesbankSatz(i);

    QByteArray binaer;
    // A fixed start value gives the same bytes on every run. The multiplication wraps at 32 bits
    // by design, and the top byte is taken because the low bits of such a generator repeat after
    // short periods.
    quint32 x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        binaer += char(x >> 24);
    }
    QTest::newRow("binary") << binaer;
    // Umlauts in two bytes shift every field behind them.
    QTest::newRow("utf-8") << (gute.join("\r\n") + "\r\n").toUtf8();
    QStringList einBuchstabe = gute;
    // Record 17 has the bank code 10004948, which becomes 100O4948 with a letter O. One bad record
    // amid good ones is enough to refuse the file.
    einBuchstabe[17].replace(3, 1, "O");
    QTest::newRow("letter in a bank code") << (einBuchstabe.join("\n") + "\n").toLatin1();
    QStringList methode = gute;
    // The last record is the wrong one, so 39 good records before it must not reach the table
    // either.
    methode[39].replace(150, 2, "F1");
    QTest::newRow("unknown check method") << (methode.join("\n") + "\n").toLatin1();
    // The second line has 162 characters and starts with eight digits, so neither its length nor
    // its bank code gives it away; at position 150 it has "xx" for the method.
    QTest::newRow("csv export")
        << QByteArray("blz;name;bic;pruefziffer\n")
               + QByteArray("10000000;").append(QByteArray(150, 'x')).append(";00\n");
}

void TstBlzDatei::wrongFileRefused()
{
    QFETCH(QByteArray, bytes);
    const QString pfad = dir->filePath("falsch.txt");
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The bytes go out unchanged, not through datei, which would convert them and add line ends.
    f.write(bytes);
    f.close();
    ModalAnswerer answerer;
    // A wrong format is told under the title "BLZ Datei", which success uses too; the other
    // failures use "Bankleitzahlendatei".
    answerer.fileDialog(pfad).messageBox("BLZ Datei", "Datei hat falsches Format");
    BlzDateiLesen(nullptr);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->rows("SELECT land,blz,name,pruefart,bic FROM blzdatei"), alteListe);
    QVERIFY(!QApplication::overrideCursor());
}

VEMO_TEST_MAIN(TstBlzDatei)
#include "tst_blzdatei.moc"

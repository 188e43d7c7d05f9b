/*
 * Runs BlzDateiLesen against generated bank-code files and compares the table blzdatei afterwards
 * with what the file should have produced. Each test starts from a table holding one old row, so a
 * result shows whether the import replaced the list or left it alone. The helpers build the input
 * file, and ModalAnswerer is given its answers before the import is called, because the import's
 * dialogs would otherwise block the test.
 */
#include <QFile>
#include <QTemporaryDir>

#include "core/blzdatei.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// One line of the bank-code file: the fields at their fixed positions,
// the rest blanks up to `laenge` characters.
QString satz(const QString& blz, const QString& name, const QString& bic, const QString& pruefart,
             int laenge = 168)
{
    // The buffer holds at least 152 characters, so every field fits at its position even for a
    // shorter record; the cut comes last. With `laenge` 151 only the second character of
    // `pruefart` is lost.
    QString zeile(qMax(laenge, 152), ' ');
    zeile.replace(0, 8, blz.leftJustified(8));
    zeile[8] = '1';
    zeile.replace(9, 58, QString("Langer Name der Bank").leftJustified(58));
    // leftJustified pads but doesn't cut: a name over 27 characters would push the later fields to
    // the right. "Sparkasse KölnBonn Filiale" has 26 and just fits.
    zeile.replace(107, 27, name.leftJustified(27));
    zeile.replace(139, 11, bic.leftJustified(11));
    zeile.replace(150, 2, pruefart);
    return zeile.left(laenge);
}

// Writes the lines in ISO 8859-1 with the given line end.
QString datei(const QTemporaryDir& dir, const QStringList& zeilen, const QByteArray& ende = "\n")
{
    const QString pfad = dir.filePath("blz.txt");
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    // Latin-1 makes each umlaut one byte, so byte and character positions agree. An empty list
    // gives an empty file.
    for (const QString& z : zeilen)
        f.write(z.toLatin1() + ende);
    return pfad;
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

private:
    TestDb* db = nullptr;
    QTemporaryDir* dir = nullptr;
    // The row that init() inserts, in the form db->rows() returns it; the two must be changed
    // together.
    const QString alteListe = "D|10000000|Alte Bank|09|ALTEDEFFXXX";
};

// QtTest calls this before every data row too, not just once per test function.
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
    // The fourth record ends right after `pruefart`, at 152 characters, and is imported. The one
    // with 151 and the empty line are skipped without spoiling the import.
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
    // Two equal records stay two rows. Appending instead of replacing would give four, and two
    // empty results would pass the comparison above.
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
    // ABORT undoes just the refused insert. The record before it has already gone in, so the old
    // list survives only if the whole import is rolled back.
    QTest::newRow("refused insert")
        << QStringList({satz("37050198", "Gut", "A", "00"), satz("66666666", "Verweigert", "B", "00"),
                        satz("12345678", "Danach", "C", "00")})
        << "CREATE TRIGGER nein BEFORE INSERT ON blzdatei WHEN NEW.blz='66666666' BEGIN SELECT RAISE(ABORT,'x'); END"
        << "Fehler beim Speichern";
}

void TstBlzDatei::failureKeepsOldTable()
{
    QFETCH(QStringList, zeilen);
    QFETCH(QString, ausloeser);
    QFETCH(QString, meldung);
    if (!ausloeser.isEmpty())
        db->exec(ausloeser);
    ModalAnswerer answerer;
    answerer.fileDialog(datei(*dir, zeilen)).messageBox("Bankleitzahlendatei", meldung);
    BlzDateiLesen(nullptr);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->rows("SELECT land,blz,name,pruefart,bic FROM blzdatei"), alteListe);
    // A wait cursor must be taken back on the failure paths as well.
    QVERIFY(!QApplication::overrideCursor());
    // No transaction is left open.
    QVERIFY(db->exec("BEGIN TRANSACTION"));
    // SQLite refuses BEGIN inside an open transaction, which makes the line above a check; this
    // ends the transaction it opened.
    QVERIFY(db->exec("ROLLBACK TRANSACTION"));
}

void TstBlzDatei::cancelChangesNothing()
{
    ModalAnswerer answerer;
    // No message box is announced here: cancelling ends the import silently.
    answerer.fileDialog("");
    BlzDateiLesen(nullptr);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->rows("SELECT land,blz,name,pruefart,bic FROM blzdatei"), alteListe);
}

VEMO_TEST_MAIN(TstBlzDatei)
#include "tst_blzdatei.moc"

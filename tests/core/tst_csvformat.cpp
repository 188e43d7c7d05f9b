// The program's CSV dialect: lists as other programs write them are read
// back as their values, and an export is written whole or not at all.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>


#include "core/csvformat.h"
#include "tests/support/dateien.h"
#include "tests/support/lesefehler.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"

using Zeilen = QList<QStringList>;

namespace {

// A separator or delimiter as a table gives it: its first character, none
// for an empty text.
char zeichen(const QString& text)
{
    return text.isEmpty() ? char(0) : text.toLatin1().at(0);
}

// A list in a directory of its own, and the reader on it.
struct Liste {
    QTemporaryDir dir;
    CsvLeser leser;

    QString pfad() const { return dir.filePath("liste.csv"); }
    // Writes the bytes as the list; its path, empty when it could not be
    // written.
    QString datei(const QByteArray& bytes) const { return schreibeDatei(pfad(), bytes) ? pfad() : QString(); }
    bool oeffnen(const QString& trenner = ",", const QString& begrenzer = "\"")
    {
        return leser.oeffnen(pfad(), zeichen(trenner), zeichen(begrenzer));
    }
};

Zeilen leseAlles(CsvLeser& csv)
{
    Zeilen zeilen;
    while (csv.startLine()) {
        QStringList felder;
        while (!csv.eol())
            felder << csv.readField();
        zeilen << felder;
    }
    return zeilen;
}

// The files of a directory but the ballast of a full one.
QStringList dateien(const QString& dir)
{
    QStringList d = QDir(dir).entryList(QDir::Files);
    d.removeAll("ballast");
    return d;
}

}  // namespace

class TstCsvFormat : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void readPastLineEnd();
    void lineEnded_data();
    void lineEnded();
    void cutOffInQuotes_data();
    void cutOffInQuotes();
    void otherWriter_data();
    void otherWriter();
    void quotesInValues_data();
    void quotesInValues();
    void windows1252Writer();
    void lineNumbers_data();
    void lineNumbers();
    void carriageReturnAtBlockEnd();
    void rewind();
    void readError();
    void readErrorWithinFile_data();
    void readErrorWithinFile();
    void cannotOpen();
    void write_data();
    void write();
    void otherReader();
    void keepsColumns_data();
    void keepsColumns();
    void writeFails_data();
    void writeFails();
    void toDate_data();
    void toDate();
    void twoDigitYearPivot();
};

void TstCsvFormat::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QString>("begrenzer");
    QTest::addColumn<Zeilen>("zeilen");
    const QString q = "\"";
    QTest::newRow("quoted separator, empty field") << QByteArray("a,\"b,c\",,d\n") << "," << q
                                                   << Zeilen{{"a", "b,c", "", "d\n"}};
    QTest::newRow("doubled delimiter stands for one") << QByteArray("\"ab\"\"cd\"") << "," << q
                                                     << Zeilen{{"ab\"cd"}};
    QTest::newRow("text after the closing delimiter") << QByteArray("\"a,b\"c\"d,e\n") << "," << q
                                                      << Zeilen{{"a,bc\"d", "e\n"}};
    // A delimiter that does not open its field is an ordinary character:
    // it quotes nothing and joins no lines.
    QTest::newRow("delimiter within a field") << QByteArray("x\"y,z\"w,v\n") << "," << q
                                              << Zeilen{{"x\"y", "z\"w", "v\n"}};
    QTest::newRow("stray delimiters")
        << QByteArray("3;Karl \"Kalle;Hauptstr. 5 \"Hinterhaus;04916\n4;Erna;Weg 1;04910\n") << ";" << q
        << Zeilen{{"3", "Karl \"Kalle", "Hauptstr. 5 \"Hinterhaus", "04916\n"}, {"4", "Erna", "Weg 1", "04910\n"}};
    QTest::newRow("delimiter after blanks") << QByteArray(" \"a,b\"\n") << "," << q << Zeilen{{" \"a", "b\"\n"}};
    QTest::newRow("line break in quotes") << QByteArray("1,\"zahlt bar,\n7\",x\n8,y\n") << "," << q
                                          << Zeilen{{"1", "zahlt bar,\n7", "x\n"}, {"8", "y\n"}};
    QTest::newRow("quoted over three lines") << QByteArray("\"a\r\n\r\nb\",c\r\nd\r\n") << "," << q
                                             << Zeilen{{"a\r\n\r\nb", "c\r\n"}, {"d\r\n"}};
    QTest::newRow("doubled delimiter before line break") << QByteArray("\"a\"\"\nb\",c\n") << "," << q
                                                         << Zeilen{{"a\"\nb", "c\n"}};
    QTest::newRow("blank delimiter quotes nothing") << QByteArray(" a b c\nd e\n") << "," << " "
                                                   << Zeilen{{" a b c\n"}, {"d e\n"}};
    QTest::newRow("line break in quotes, no delimiter set") << QByteArray("\"a\nb\"\n") << "," << ""
                                                            << Zeilen{{"\"a\n"}, {"b\"\n"}};
    QTest::newRow("last line without line end") << QByteArray("1,2\n3,4") << "," << q
                                                << Zeilen{{"1", "2\n"}, {"3", "4"}};
    QTest::newRow("crlf stays in last field") << QByteArray("a,b\r\n") << "," << q << Zeilen{{"a", "b\r\n"}};
    QTest::newRow("bare carriage return ends a line")
        << QByteArray("1,a\r\n2,b\r3,c\r\n") << "," << q << Zeilen{{"1", "a\r\n"}, {"2", "b\r"}, {"3", "c\r\n"}};
    QTest::newRow("carriage returns only") << QByteArray("1,a\r2,b\r") << "," << q << Zeilen{{"1", "a\r"}, {"2", "b\r"}};
    QTest::newRow("bare carriage return in quotes") << QByteArray("1,\"a\rb\"\r2\r") << "," << q
                                                    << Zeilen{{"1", "a\rb\r"}, {"2\r"}};
    QTest::newRow("blank lines are no records")
        << QByteArray("\na\n\n,,\r\n , ;\t\n\"\",\" \"\nb\n\n\n") << "," << q << Zeilen{{"a\n"}, {" ", " ;\t\n"}, {"b\n"}};
    QTest::newRow("only blank lines") << QByteArray("\n\r\n,,,\n") << "," << q << Zeilen{};
    QTest::newRow("byte-order mark dropped") << QByteArray("\xef\xbb\xbf\"Mitgliedsnr\",x\n") << "," << q
                                             << Zeilen{{"Mitgliedsnr", "x\n"}};
    QTest::newRow("byte-order mark alone") << QByteArray("\xef\xbb\xbf") << "," << q << Zeilen{};
    QTest::newRow("separator before line end") << QByteArray("a,\n") << "," << q << Zeilen{{"a", "\n"}};
    QTest::newRow("utf-8 umlauts") << QByteArray("M\xc3\xbcller,\"Stra\xc3\x9f" "e 1\",\xe2\x82\xac\n") << "," << q
                                   << Zeilen{{"Müller", "Straße 1", "€\n"}};
    QTest::newRow("iso 8859-1 umlauts") << QByteArray("M\xfcller,\"Stra\xdf" "e 1\",\xc4\n") << "," << q
                                        << Zeilen{{"Müller", "Straße 1", "Ä\n"}};
    QTest::newRow("iso 8859-1 umlaut at the field end") << QByteArray("Wei\xdf,Gr\xfc\n") << "," << q
                                                        << Zeilen{{"Weiß", "Grü\n"}};
    QTest::newRow("windows-1252")
        << QByteArray("\x8aimunek,\x8c" "uvre,O\x92Neill,1\x96" "2,\x84" "a\x93,\x80,\x81\n") << "," << q
        << Zeilen{{"Šimunek", "Œuvre", "O’Neill", "1–2", "„a“", "€", "\ufffd\n"}};
    QTest::newRow("each field by its own bytes") << QByteArray("J\xc3\xbcrgen,J\xfcrgen\n") << "," << q
                                                 << Zeilen{{"Jürgen", "Jürgen\n"}};
    QTest::newRow("semicolon and apostrophe") << QByteArray("a;'b;c';\"d\"") << ";" << "'"
                                              << Zeilen{{"a", "b;c", "\"d\""}};
    QTest::newRow("no separator") << QByteArray("a,b;c") << "" << q << Zeilen{{"a,b;c"}};
    QTest::newRow("no delimiter") << QByteArray("\"a,b\"") << "," << "" << Zeilen{{"\"a", "b\""}};
    QTest::newRow("empty file") << QByteArray() << "," << q << Zeilen{};
}

void TstCsvFormat::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, trenner);
    QFETCH(QString, begrenzer);
    QFETCH(Zeilen, zeilen);
    Liste b;
    QVERIFY(!b.datei(bytes).isEmpty());
    QVERIFY(b.oeffnen(trenner, begrenzer));
    QCOMPARE(leseAlles(b.leser), zeilen);
    QVERIFY(!b.leser.readError());
    QVERIFY(!b.leser.startLine());

    // Opening again starts at the first line.
    QVERIFY(b.oeffnen(trenner, begrenzer));
    QCOMPARE(leseAlles(b.leser), zeilen);
}

void TstCsvFormat::readPastLineEnd()
{
    Liste b;
    QVERIFY(!b.datei("a,b\n").isEmpty());
    QVERIFY(b.leser.eol());
    QCOMPARE(b.leser.readField(), QString());
    QVERIFY(b.oeffnen());
    QVERIFY(b.leser.eol());
    QVERIFY(b.leser.startLine());
    QVERIFY(!b.leser.eol());
    QCOMPARE(b.leser.readField(), QString("a"));
    QCOMPARE(b.leser.readField(), QString("b\n"));
    QVERIFY(b.leser.eol());
    QCOMPARE(b.leser.readField(), QString());
    QCOMPARE(b.leser.readField(), QString());
    QVERIFY(!b.leser.startLine());
    QVERIFY(b.leser.eol());
}

void TstCsvFormat::lineEnded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<bool>>("beendet");
    QTest::newRow("last line without line end") << QByteArray("1,2\n3,4") << QList<bool>{true, false};
    QTest::newRow("every line ended") << QByteArray("1,2\r\n3\r") << QList<bool>{true, true};
    QTest::newRow("quoted line break, then cut") << QByteArray("\"1\n2\",3") << QList<bool>{false};
}

void TstCsvFormat::lineEnded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<bool>, beendet);
    Liste b;
    QVERIFY(!b.datei(bytes).isEmpty());
    QVERIFY(!b.leser.lineEnded());
    QVERIFY(b.oeffnen());
    QList<bool> gesehen;
    while (b.leser.startLine()) {
        gesehen << b.leser.lineEnded();
        while (!b.leser.eol())
            b.leser.readField();
        // Reading the fields does not change it.
        QCOMPARE(b.leser.lineEnded(), gesehen.constLast());
    }
    QCOMPARE(gesehen, beendet);
    QVERIFY(!b.leser.lineEnded());
}

void TstCsvFormat::cutOffInQuotes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Zeilen>("zeilen");
    QTest::addColumn<int>("zeile");  // where the record that cannot be read begins
    QTest::newRow("unclosed in the last line") << QByteArray("1,a\n2,\"b,c\n") << Zeilen{{"1", "a\n"}} << 2;
    QTest::newRow("cut within a quoted line break") << QByteArray("1,a\n2,\"Notiz\nzahlt") << Zeilen{{"1", "a\n"}}
                                                    << 2;
    QTest::newRow("unclosed in the first line") << QByteArray("\"1,a\n2,b\n") << Zeilen{} << 1;
    // A delimiter that opens a field by mistake runs to the end of the
    // file: the list is not read on as one record.
    QTest::newRow("stray delimiter opens a field")
        << QByteArray("1,a\n\n2,\"Kalle,b\n3,c\n4,d\n") << Zeilen{{"1", "a\n"}} << 3;
}

void TstCsvFormat::cutOffInQuotes()
{
    // A file that ends within a quoted field was cut off: its last record
    // is not delivered, and the reader says so.
    QFETCH(QByteArray, bytes);
    QFETCH(Zeilen, zeilen);
    QFETCH(int, zeile);
    Liste b;
    QVERIFY(!b.datei(bytes).isEmpty());
    QVERIFY(b.oeffnen());
    QCOMPARE(leseAlles(b.leser), zeilen);
    QVERIFY(b.leser.readError());
    QVERIFY(b.leser.openQuote());
    QCOMPARE(b.leser.lineNumber(), zeile);
    QVERIFY(b.leser.eol());
}

void TstCsvFormat::otherWriter_data()
{
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QString>("kodierung");
    QTest::addColumn<QString>("optionen");
    QTest::newRow("comma, quoted when needed") << "," << "utf-8" << "";
    QTest::newRow("semicolon, all quoted") << ";" << "utf-8" << "quoting=csv.QUOTE_ALL";
    QTest::newRow("semicolon, iso 8859-1, line feed") << ";" << "latin-1" << "lineterminator='\\n'";
}

void TstCsvFormat::otherWriter()
{
    // What another program's CSV writer makes of values with separators,
    // line breaks and umlauts comes back as the same values.
    QFETCH(QString, trenner);
    QFETCH(QString, kodierung);
    QFETCH(QString, optionen);
    const Zeilen werte = {
        {"Mitgliedsnr", "Nachname", "Bemerkung", "Straße"},
        {"7", "Müller", "zahlt bar,\n7", "Weg 1; Hinterhaus"},
        {"8", "", "Notiz\r\n60;neu\n\nEnde", ""},
        {"9", "Weiß", "", "Ölweg 2"},
    };
    Liste b;
    QVERIFY(schreibeCsvPython(b.pfad(), werte, trenner, kodierung, optionen));
    QVERIFY(b.oeffnen(trenner));
    Zeilen gelesen = leseAlles(b.leser);
    QVERIFY(!b.leser.readError());
    // The line end stays with the last field of a record.
    for (QStringList& z : gelesen) {
        QVERIFY(z.last().endsWith('\n'));
        z.last().chop(z.last().endsWith("\r\n") ? 2 : 1);
    }
    QCOMPARE(gelesen, werte);
}

void TstCsvFormat::quotesInValues_data()
{
    QTest::addColumn<QString>("optionen");
    QTest::newRow("quoted when needed") << "";
    QTest::newRow("all quoted") << "quoting=csv.QUOTE_ALL";
    QTest::newRow("never quoted") << "quoting=csv.QUOTE_NONE, quotechar=None";
}

void TstCsvFormat::quotesInValues()
{
    // Quotes inside values come back as they were, whether the writer
    // quotes the field (and doubles them) or leaves them bare.
    QFETCH(QString, optionen);
    const Zeilen werte = {
        {"Mitgliedsnr", "Vorname", "Strasse"},
        {"3", "Karl \"Kalle", "Hauptstr. 5 \"Hinterhaus"},
        {"4", "Erna", "Am \"Alten Markt\" 2"},
        {"5", "O\"", "Weg 1"},
    };
    Liste b;
    QVERIFY(schreibeCsvPython(b.pfad(), werte, ";", "utf-8", optionen));
    QVERIFY(b.oeffnen(";"));
    Zeilen gelesen = leseAlles(b.leser);
    QVERIFY(!b.leser.readError());
    for (QStringList& z : gelesen)
        z.last().chop(2);
    QCOMPARE(gelesen, werte);
}

void TstCsvFormat::windows1252Writer()
{
    // A spreadsheet's "CSV": Windows-1252, each line ended by a carriage
    // return alone.
    const Zeilen werte = {{"Mitgliedsnr", "Nachname", "Bemerkung"},
                          {"1", "Šimunek", "O’Neill – „Œuvre“ für 5 €"},
                          {"2", "Müller", "ž Ÿ ™ …"}};
    Liste b;
    QVERIFY(schreibeCsvPython(b.pfad(), werte, ";", "cp1252", "lineterminator='\\r'"));
    QVERIFY(!dateiInhalt(b.pfad()).contains('\n'));
    QVERIFY(b.oeffnen(";"));
    Zeilen gelesen = leseAlles(b.leser);
    for (QStringList& z : gelesen) {
        QVERIFY(z.last().endsWith('\r'));
        z.last().chop(1);
    }
    QCOMPARE(gelesen, werte);
}

void TstCsvFormat::lineNumbers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("zeilen");  // per record: first line, lines spanned
    QTest::newRow("one line each") << QByteArray("h\n1\n2") << QList<int>{1, 1, 2, 1, 3, 1};
    QTest::newRow("blank lines count as lines") << QByteArray("\nh\n\n,,\n1\n") << QList<int>{2, 1, 5, 1};
    QTest::newRow("quoted line breaks") << QByteArray("h\r\n1,\"a\r\nb\r\n\r\nc\"\r\n2\r3\n")
                                        << QList<int>{1, 1, 2, 4, 6, 1, 7, 1};
    QTest::newRow("stray delimiter") << QByteArray("h\n1,a\"b\n2\n") << QList<int>{1, 1, 2, 1, 3, 1};
}

void TstCsvFormat::lineNumbers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, zeilen);
    Liste b;
    QVERIFY(!b.datei(bytes).isEmpty());
    QVERIFY(b.oeffnen());
    QList<int> gesehen;
    while (b.leser.startLine())
        gesehen << b.leser.lineNumber() << b.leser.lineCount();
    QCOMPARE(gesehen, zeilen);
}

void TstCsvFormat::carriageReturnAtBlockEnd()
{
    // The file is read in blocks: a line end of carriage return and line
    // feed that a block boundary splits is still one line end.
    for (const int vor : {65534, 65535, 65536, 131071}) {
        QByteArray bytes = QByteArray(vor, 'x') + "\r\n" + "y,z\r\n";
        Liste b;
        QVERIFY(!b.datei(bytes).isEmpty());
        QVERIFY(b.oeffnen());
        QVERIFY(b.leser.startLine());
        QCOMPARE(b.leser.readField(), QString(vor, 'x') + "\r\n");
        QVERIFY(b.leser.startLine());
        QCOMPARE(b.leser.lineNumber(), 2);
        QCOMPARE(b.leser.readField(), QString("y"));
        QVERIFY(!b.leser.startLine());
    }
}

void TstCsvFormat::rewind()
{
    // A second reading gives what the first one gave, even when the file
    // has changed meanwhile.
    Liste b;
    const QByteArray bytes = "\xef\xbb\xbfh,i\n\n1,\"a\nb\"\n2,c";
    const QString path = b.datei(bytes);
    QVERIFY(!path.isEmpty());
    QVERIFY(b.oeffnen());
    const Zeilen zeilen = leseAlles(b.leser);
    QCOMPARE(zeilen, Zeilen({{"h", "i\n"}, {"1", "a\nb\n"}, {"2", "c"}}));
    QVERIFY(schreibeDatei(path, "anders\n"));
    b.leser.rewind();
    QCOMPARE(leseAlles(b.leser), zeilen);
    // Half way through, then again from the start.
    b.leser.rewind();
    QVERIFY(b.leser.startLine());
    QVERIFY(b.leser.startLine());
    QCOMPARE(b.leser.lineNumber(), 3);
    b.leser.rewind();
    QCOMPARE(leseAlles(b.leser), zeilen);
}

void TstCsvFormat::readError()
{
    // A file that claims a size but whose reads fail (the loopback device
    // has no link speed): reading must stop and say so.
    const QString path = "/sys/class/net/lo/speed";
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly) || probe.atEnd() || !probe.readLine().isEmpty())
        QSKIP("no file with a failing read on this system");
    probe.close();

    CsvLeser leser;
    QVERIFY(leser.oeffnen(path, ',', '"'));
    QVERIFY(!leser.startLine());
    QVERIFY(leser.readError());
    QVERIFY(leser.eol());
}

void TstCsvFormat::readErrorWithinFile_data()
{
    QTest::addColumn<qint64>("ab");
    QTest::addColumn<Zeilen>("zeilen");
    QTest::newRow("at the first byte") << qint64(0) << Zeilen{};
    QTest::newRow("within the first line") << qint64(3) << Zeilen{};
    QTest::newRow("within the second line") << qint64(13) << Zeilen{{"1", "Anna\n"}};
    QTest::newRow("at a line end") << qint64(18) << Zeilen{{"1", "Anna\n"}, {"22", "Bert\n"}};
}

void TstCsvFormat::readErrorWithinFile()
{
    QFETCH(qint64, ab);
    QFETCH(Zeilen, zeilen);
    Liste b;
    // A line cut short by the error would pass for a record with a
    // shortened number or name.
    const QString path = b.datei("1,Anna\n22,Bert\n333,Carla\n");
    QVERIFY(!path.isEmpty());
    Lesefehler fehler(path, ab);
    QVERIFY(b.oeffnen());
    QCOMPARE(leseAlles(b.leser), zeilen);
    QVERIFY(b.leser.readError());
}

void TstCsvFormat::cannotOpen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fehlt.csv");
    CsvLeser leser;
    QVERIFY(!leser.oeffnen(path, ',', '"'));
    QCOMPARE(leser.fehler(), QString("Datei oder Verzeichnis nicht gefunden"));
    QVERIFY(!leser.startLine());
    QVERIFY(leser.eol());

    CsvSchreiber schreiber;
    QVERIFY(!schreiber.oeffnen(dir.filePath("kein/verzeichnis.csv"), ',', '"'));
    QCOMPARE(schreiber.fehler(), QString("Datei oder Verzeichnis nicht gefunden"));
    QVERIFY(!schreiber.closeFile());
    // Without a name nothing is made, not even in the working directory.
    const QStringList vorher = QDir::current().entryList(QDir::Files | QDir::Hidden);
    QVERIFY(!schreiber.oeffnen(QString(), ',', '"'));
    QVERIFY(!schreiber.fehler().isEmpty());
    schreiber.write("x", false, true);
    QVERIFY(!schreiber.closeFile());
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), vorher);
}

void TstCsvFormat::write_data()
{
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QString>("begrenzer");
    QTest::addColumn<QStringList>("werte");
    QTest::addColumn<QString>("quoted");  // one letter per value: q quoted, - bare
    QTest::addColumn<QByteArray>("bytes");
    const QString q = "\"";
    QTest::newRow("comma inside quoted") << "," << q << QStringList{"a,b", "c"} << "q-"
                                         << QByteArray("\"a,b\",c\n");
    QTest::newRow("delimiter becomes blank") << "," << q << QStringList{"sa\"gt", "1\"2"} << "q-"
                                             << QByteArray("\"sa gt\",1 2\n");
    QTest::newRow("empty fields") << "," << q << QStringList{"", "", ""} << "q--" << QByteArray("\"\",,\n");
    QTest::newRow("latin-1 bytes") << "," << q << QStringList{"Müller Straße", "Ä ö ü ß é ±"} << "q-"
                                   << QByteArray("\"M\xfcller Stra\xdf" "e\",\xc4 \xf6 \xfc \xdf \xe9 \xb1\n");
    QTest::newRow("what latin-1 lacks") << "," << q << QStringList{"5 €", "日本", "a😀b"} << "---"
                                        << QByteArray("5 ?,??,a?b\n");
    QTest::newRow("no separator") << "" << q << QStringList{"a", "b"} << "q-" << QByteArray("\"a\"b\n");
    QTest::newRow("no delimiter") << "," << "" << QStringList{"a\"", "b"} << "qq" << QByteArray("a\",b\n");
    QTest::newRow("blank delimiter") << "," << " " << QStringList{"a b", "c"} << "qq" << QByteArray("a b,c\n");
    // A value that holds the separator stands within delimiters, quoted or
    // not, with or without a delimiter set.
    QTest::newRow("semicolon and apostrophe") << ";" << "'" << QStringList{"it's", "x;y"} << "q-"
                                              << QByteArray("'it s';'x;y'\n");
    QTest::newRow("no delimiter, separator in a value") << "," << "" << QStringList{"48,00", "b\"", "1,5"} << "qq-"
                                                        << QByteArray("\"48,00\",b\",\"1,5\"\n");
    QTest::newRow("no delimiter, double quote within") << "," << "" << QStringList{"5\" Disketten, rot"} << "q"
                                                       << QByteArray("\"5  Disketten, rot\"\n");
    QTest::newRow("blank delimiter, separator in a value") << ";" << " " << QStringList{"a;b", "c d"} << "qq"
                                                           << QByteArray("\"a;b\";c d\n");
    QTest::newRow("line feed in a bare value") << "," << q << QStringList{"Zeile\nzwei", "x"} << "--"
                                               << QByteArray("\"Zeile\nzwei\",x\n");
    QTest::newRow("double quote as separator") << "\"" << "" << QStringList{"sagt \"ja\"", "b"} << "qq"
                                               << QByteArray("'sagt \"ja\"'\"b\n");
    // A delimiter that is the separator quotes nothing: the value's
    // separators are delimiters, and so blanks.
    QTest::newRow("delimiter is the separator") << "," << "," << QStringList{"a,b", "c"} << "qq"
                                                << QByteArray("a b,c\n");
    // Composed first: a letter stored with a combining mark is the letter
    // ISO 8859-1 has; what it lacks even then becomes its base letters, and
    // "?" only where there are none.
    QTest::newRow("combining accent") << "," << q << QStringList{"Rene\u0301e", "A\u0308rger"} << "q-"
                                      << QByteArray("\"Ren\xe9" "e\",\xc4rger\n");
    QTest::newRow("mark without a composed letter") << "," << q << QStringList{"q\u0301", "\u0141ukasz"} << "--"
                                                    << QByteArray("q,Lukasz\n");
    QTest::newRow("base letters beyond latin-1")
        << "," << q << QStringList{"Łukasz Şükrü", "Œuvre Đặng", "Иван", "Miche\u0300le ÿ"} << "qqqq"
        << QByteArray("\"Lukasz S\xfckr\xfc\",\"OEuvre Dang\",\"????\",\"Mich\xe8le \xff\"\n");
    // The delimiter a letter becomes only once composed is a blank as well.
    QTest::newRow("delimiter made by composing") << "," << "é" << QStringList{"Rene\u0301e", "é"} << "q-"
                                                 << QByteArray("\xe9Ren e\xe9, \n");
}

void TstCsvFormat::write()
{
    QFETCH(QString, trenner);
    QFETCH(QString, begrenzer);
    QFETCH(QStringList, werte);
    QFETCH(QString, quoted);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("export.csv");
    CsvSchreiber csv;
    QVERIFY(csv.oeffnen(path, zeichen(trenner), zeichen(begrenzer)));
    for (int n = 0; n < 2; ++n) {
        for (int i = 0; i < werte.size(); ++i)
            csv.write(werte.at(i), quoted.at(i) == 'q', i == werte.size() - 1);
        csv.newLine();
    }
    // Nothing stands under the name before the file is whole.
    QVERIFY(!QFile::exists(path));
    QVERIFY(csv.closeFile());
    QCOMPARE(dateiInhalt(path), bytes + bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"export.csv"}));
}

void TstCsvFormat::otherReader()
{
    // Another program's reader takes an export of many blocks back as the
    // values written: umlauts, separators and line breaks inside quoted
    // values, the delimiter as a blank.
    Zeilen werte;
    for (int i = 0; i < 3000; ++i)
        werte << QStringList{QString::number(i), QString("Müller, Jürgen %1").arg(i), "sagt \"hallo\"\nzweimal",
                             QString(30, QChar(u'ß'))};
    QTemporaryDir dir;
    const QString path = dir.filePath("export.csv");
    CsvSchreiber csv;
    QVERIFY(csv.oeffnen(path, ';', '"'));
    for (const QStringList& z : std::as_const(werte)) {
        for (int i = 0; i < z.size(); ++i)
            csv.write(z.at(i), i > 0, i == z.size() - 1);
        csv.newLine();
    }
    QVERIFY(csv.closeFile());
    QVERIFY(QFileInfo(path).size() > 3 * 65536);
    bool ok = false;
    const Zeilen gelesen = leseCsvPython(path, ";", "latin-1", &ok);
    QVERIFY(ok);
    for (QStringList& z : werte)
        z[2] = "sagt  hallo \nzweimal";
    QCOMPARE(gelesen, werte);
}

void TstCsvFormat::keepsColumns_data()
{
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QString>("begrenzer");
    QTest::addColumn<QString>("anfuehrung");  // the quote character of the other program's reader
    QTest::addColumn<QStringList>("gelesen");   // the values, as the reader takes them
    // The values: an amount with a decimal comma, a name with a semicolon,
    // a text with double quotes, two lines, a date, a text that opens with a
    // double quote it never closes; all but the third and the fifth written
    // quoted, as the exports write texts.
    const QString q = "\"";
    QTest::newRow("comma, no delimiter")
        << "," << "" << q << QStringList{"48,00", "Müller; Sohn", "sagt \"hallo\"", "Zeile\nzwei",
                                         "01.02.2026", " Zum Anker"};
    QTest::newRow("semicolon, no delimiter")
        << ";" << "" << q << QStringList{"48,00", "Müller; Sohn", "sagt \"hallo\"", "Zeile\nzwei",
                                         "01.02.2026", " Zum Anker"};
    QTest::newRow("comma, blank delimiter")
        << "," << " " << q << QStringList{"48,00", "Müller; Sohn", "sagt \"hallo\"", "Zeile\nzwei",
                                          "01.02.2026", " Zum Anker"};
    QTest::newRow("full stop, double quote")
        << "." << q << q << QStringList{"48,00", "Müller; Sohn", "sagt  hallo ", "Zeile\nzwei",
                                        "01.02.2026", " Zum Anker"};
    QTest::newRow("semicolon, apostrophe")
        << ";" << "'" << "'" << QStringList{"48,00", "Müller; Sohn", "sagt \"hallo\"", "Zeile\nzwei",
                                            "01.02.2026", "\"Zum Anker"};
    QTest::newRow("double quote as separator, no delimiter")
        << q << "" << "'" << QStringList{"48,00", "Müller; Sohn", "sagt \"hallo\"", "Zeile\nzwei",
                                         "01.02.2026", "\"Zum Anker"};
    QTest::newRow("comma as delimiter too")
        << "," << "," << q << QStringList{"48 00", "Müller; Sohn", "sagt \"hallo\"", "Zeile\nzwei",
                                          "01.02.2026", " Zum Anker"};
}

// Whatever separator and delimiter the treasurer sets, another program's
// reader takes every line of an export with the header's number of fields
// and the values as written (delimiters inside them as blanks).
void TstCsvFormat::keepsColumns()
{
    QFETCH(QString, trenner);
    QFETCH(QString, begrenzer);
    QFETCH(QString, anfuehrung);
    QFETCH(QStringList, gelesen);
    const QStringList kopf{"Beitrag", "Name", "Text", "Adresse", "Datum", "Ort"};
    const QStringList werte{"48,00", "Müller; Sohn", "sagt \"hallo\"", "Zeile\nzwei", "01.02.2026", "\"Zum Anker"};
    QTemporaryDir dir;
    const QString path = dir.filePath("export.csv");
    CsvSchreiber csv;
    QVERIFY(csv.oeffnen(path, zeichen(trenner), zeichen(begrenzer)));
    for (qsizetype i = 0; i < kopf.size(); ++i)
        csv.write(kopf[i], true, i + 1 == kopf.size());
    csv.newLine();
    for (int n = 0; n < 2; ++n) {
        for (qsizetype i = 0; i < werte.size(); ++i)
            csv.write(werte[i], i != 2 && i != 4, i + 1 == werte.size());
        csv.newLine();
    }
    QVERIFY(csv.closeFile());
    bool ok = false;
    const Zeilen zeilen = leseCsvPython(path, trenner, "latin-1", &ok, anfuehrung);
    QVERIFY2(ok, dateiInhalt(path).constData());
    QCOMPARE(zeilen, Zeilen({kopf, gelesen, gelesen}));
}

void TstCsvFormat::writeFails_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<int>("laenge");  // bytes of the new file's one value
    QTest::newRow("full disk, short file fails on close") << "voll" << 10;
    QTest::newRow("full disk, long file fails on write") << "voll" << 300000;
    QTest::newRow("dropped unfinished") << "verworfen" << 300000;
    QTest::newRow("writer gone unfinished") << "weg" << 300000;
}

// An export that cannot be written whole keeps the earlier file as it was
// and leaves no cut-off file beside it, and says why.
void TstCsvFormat::writeFails()
{
    QFETCH(QString, fall);
    QFETCH(int, laenge);
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    const QString path = ablage.filePath("journal.csv");
    const QByteArray vorher = "\"Nr\",\"Datum\"\n1,2026-01-02\n";
    QVERIFY(schreibeDatei(path, vorher));
    {
        CsvSchreiber csv;
        QVERIFY(csv.oeffnen(path, ',', '"'));
        if (fall == "voll")
            QVERIFY(ablage.fuellen(0));
        csv.write(QString(laenge, QChar('x')), true, true);
        csv.newLine();
        if (fall == "voll") {
            QVERIFY(!csv.closeFile());
            QCOMPARE(csv.fehler(), QString("Auf dem Gerät ist kein Speicherplatz mehr verfügbar"));
        } else if (fall == "verworfen") {
            csv.verwerfen();
            QVERIFY(!csv.closeFile());
        }
    }
    QCOMPARE(dateiInhalt(path), vorher);
    QCOMPARE(dateien(ablage.pfad()), QStringList({"journal.csv"}));
}

void TstCsvFormat::toDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected");
    const QDate ersatz(1900, 1, 1);
    QTest::newRow("dd.MM.yyyy") << "24.12.2009" << QDate(2009, 12, 24);
    QTest::newRow("d.M.yyyy") << "1.3.2026" << QDate(2026, 3, 1);
    QTest::newRow("d.M.yy") << "1.3.26" << QDate(2026, 3, 1);
    QTest::newRow("dd.MM.yy") << "24.12.09" << QDate(2009, 12, 24);
    QTest::newRow("yyyy-MM-dd") << "1961-03-05" << QDate(1961, 3, 5);
    QTest::newRow("yyyy-M-d") << "2009-1-5" << QDate(2009, 1, 5);
    QTest::newRow("with a spreadsheet's time") << "01.03.2026 00:00:00" << QDate(2026, 3, 1);
    QTest::newRow("with hours and minutes") << "1.3.26 23:59" << QDate(2026, 3, 1);
    QTest::newRow("year first with time") << "2026-03-01 12:30:00" << QDate(2026, 3, 1);
    QTest::newRow("iso with T and fraction") << "2026-03-01T12:30:00.000" << QDate(2026, 3, 1);
    QTest::newRow("blanks around") << " 24.12.2009 " << QDate(2009, 12, 24);
    QTest::newRow("year 00") << "01.01.00" << QDate(2000, 1, 1);
    QTest::newRow("year 99") << "01.01.99" << QDate(1999, 1, 1);
    QTest::newRow("empty") << "" << ersatz;
    QTest::newRow("blank") << "  " << ersatz;
    // Text that is no date is no date: never the fallback.
    QTest::newRow("no such day") << "31.02.2009" << QDate();
    QTest::newRow("june has 30 days") << "31.06.2026" << QDate();
    QTest::newRow("no leap year") << "30.02.2012" << QDate();
    QTest::newRow("no such month") << "99.99.2009" << QDate();
    QTest::newRow("no such day, short") << "31.02.61" << QDate();
    QTest::newRow("year first, no such day") << "2009-02-30" << QDate();
    QTest::newRow("year 0000") << "01.01.0000" << QDate();
    QTest::newRow("slashes, month or day first?") << "03/01/2026" << QDate();
    QTest::newRow("dashes, day first") << "24-12-09" << QDate();
    QTest::newRow("dotted, year first") << "2009.12.24" << QDate();
    QTest::newRow("letters as separators") << "24d12y09" << QDate();
    QTest::newRow("three-digit year") << "1.3.202" << QDate();
    QTest::newRow("no time of day") << "01.03.2026 25:00" << QDate();
    QTest::newRow("text after the date") << "01.03.2026 abends" << QDate();
    QTest::newRow("letters") << "ab.cd.efgh" << QDate();
    QTest::newRow("a word") << "unbekannt" << QDate();
    QTest::newRow("non-ascii digits") << "٢٤.١٢.٢٠٠٩" << QDate();
}

void TstCsvFormat::toDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(CsvLeser::toDate(text, QDate(1900, 1, 1)), expected);
}

void TstCsvFormat::twoDigitYearPivot()
{
    // Two-digit years below the current year minus 1989 are this century's.
    const int grenze = QDate::currentDate().year() - 1989;
    if (grenze < 1 || grenze > 99)
        QSKIP("the pivot lies outside two digits this year");
    const QString vorher = QString("01.01.%1").arg(grenze - 1, 2, 10, QChar('0'));
    const QString ab = QString("01.01.%1").arg(grenze, 2, 10, QChar('0'));
    QCOMPARE(CsvLeser::toDate(vorher, QDate()), QDate(2000 + grenze - 1, 1, 1));
    QCOMPARE(CsvLeser::toDate(ab, QDate()), QDate(1900 + grenze, 1, 1));
}

VEMO_TEST_MAIN(TstCsvFormat)
#include "tst_csvformat.moc"

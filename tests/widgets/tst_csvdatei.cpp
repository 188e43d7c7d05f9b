#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/lesefehler.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testmain.h"
#include "widgets/csvdatei.h"

using Zeilen = QList<QStringList>;

// A host dialog with the file block laid into its grid from row 0, as the
// exports and the import build it.
struct Block {
    QWidget host;
    QGridLayout* grid;
    CSVDatei csv;

    Block(bool withDate, bool readMode)
        : grid(new QGridLayout(&host))
        , csv(false, false, &host)
    {
        csv.setFlags(withDate, readMode);
        csv.FuellLayout(grid, 0, 1);
    }
    QWidget* at(int row, int column) const { return imRaster(grid, row, column); }
    // Writes `bytes` as "liste.csv" into `dir` and names that file in the
    // block; the file's path, empty when it could not be written.
    QString datei(const QTemporaryDir& dir, const QByteArray& bytes) const
    {
        const QString path = dir.filePath("liste.csv");
        if (!schreibeDatei(path, bytes))
            return QString();
        name()->setText(path);
        return path;
    }
    QLineEdit* name() const { return qobject_cast<QLineEdit*>(at(0, 2)); }
    QLineEdit* trenner() const { return qobject_cast<QLineEdit*>(at(1, 2)); }
    QLineEdit* begrenzer() const { return qobject_cast<QLineEdit*>(at(1, 4)); }
    QPushButton* waehlen() const { return qobject_cast<QPushButton*>(at(0, 9)); }
};

static Zeilen leseAlles(CSVDatei& csv)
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

class TstCSVDatei : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void layoutWithoutHost();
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
    void disabledInputs();
    void write_data();
    void write();
    void toDate_data();
    void toDate();
    void twoDigitYearPivot();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void newFileNoQuestion();
    void cannotOpen_data();
    void cannotOpen();
    void closeFileReportsFailedWrite_data();
    void closeFileReportsFailedWrite();
    void chooseFile_data();
    void chooseFile();
};

void TstCSVDatei::layout()
{
    Block b(true, true);
    const QStringList captions = {"Dateiname", "Feldtrenner", "Texttrenner", "Erstelldatum"};
    const QList<QPoint> where = {{0, 1}, {1, 1}, {1, 3}, {1, 5}};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(qobject_cast<QLabel*>(b.at(where[i].x(), where[i].y()))->text(), captions.at(i));

    int r, c, rs, cs;
    b.grid->getItemPosition(b.grid->indexOf(b.name()), &r, &c, &rs, &cs);
    QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({0, 2, 1, 6}));
    QCOMPARE(b.name()->maximumSize(), QSize(400, 25));
    QCOMPARE(b.name()->text(), QString());
    QCOMPARE(b.trenner()->maximumSize(), QSize(25, 25));
    QCOMPARE(b.trenner()->text(), QString(","));
    QCOMPARE(b.begrenzer()->maximumSize(), QSize(25, 25));
    QCOMPARE(b.begrenzer()->text(), QString("\""));
    QCOMPARE(b.waehlen()->text(), QString("&Wählen"));
    QVERIFY(!b.waehlen()->autoDefault());
    auto* datum = qobject_cast<QDateEdit*>(b.at(1, 6));
    QVERIFY(datum);
    QCOMPARE(datum->maximumSize(), QSize(100, 25));
    QCOMPARE(datum->displayFormat(), QString("dd.MM.yyyy"));
    QCOMPARE(datum->date(), QDate::currentDate());
    QCOMPARE(b.grid->columnStretch(7), 1);
    for (QWidget* w : {static_cast<QWidget*>(b.name()), static_cast<QWidget*>(datum)})
        QCOMPARE(w->parentWidget(), &b.host);

    // The user may change the date before the import reads it.
    datum->setDate(QDate(2009, 12, 24));
    QCOMPARE(b.csv.creationDate(), QDate(2009, 12, 24));

    // An export has no date; the next block starts two rows lower.
    QWidget host;
    auto* grid = new QGridLayout(&host);
    CSVDatei ohne(false, false, &host);
    QCOMPARE(ohne.FuellLayout(grid, 4, 1), 6);
    QVERIFY(!grid->itemAtPosition(5, 5));
    QVERIFY(!grid->itemAtPosition(5, 6));
    QCOMPARE(ohne.creationDate(), QDate());
    QCOMPARE(host.findChildren<QDateEdit*>().size(), 0);
}

void TstCSVDatei::layoutWithoutHost()
{
    // The import builds the block without host; its grid adopts the widgets.
    auto* csv = new CSVDatei(false, false, nullptr);
    csv->setFlags(true, true);
    csv->setFlags(true, true);
    QWidget host;
    auto* grid = new QGridLayout(&host);
    QCOMPARE(csv->FuellLayout(grid, 0, 1), 2);
    QCOMPARE(host.findChildren<QDateEdit*>().size(), 1);
    QCOMPARE(host.findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
    QPointer<QWidget> name = grid->itemAtPosition(0, 2)->widget();
    QCOMPARE(name->parentWidget(), &host);
    delete csv;
    QVERIFY(name.isNull());
    QCOMPARE(host.findChildren<QPushButton*>().size(), 0);

    // A host that goes first takes the widgets with it; the block survives it.
    auto* host2 = new QWidget;
    CSVDatei block(true, false, host2);
    delete host2;
    QCOMPARE(block.creationDate(), QDate());
}

void TstCSVDatei::read_data()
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

void TstCSVDatei::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, trenner);
    QFETCH(QString, begrenzer);
    QFETCH(Zeilen, zeilen);
    QTemporaryDir dir;
    Block b(true, true);
    QVERIFY(!b.datei(dir, bytes).isEmpty());
    b.trenner()->setText(trenner);
    b.begrenzer()->setText(begrenzer);
    QVERIFY(b.csv.isValid());
    QCOMPARE(leseAlles(b.csv), zeilen);
    QVERIFY(!b.csv.readError());
    QVERIFY(!b.csv.startLine());

    // isValid starts again at the first line.
    QVERIFY(b.csv.isValid());
    QCOMPARE(leseAlles(b.csv), zeilen);
}

void TstCSVDatei::readPastLineEnd()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.csv");
    QVERIFY(schreibeDatei(path, "a,b\n"));
    Block b(false, true);
    b.name()->setText(path);
    QVERIFY(b.csv.eol());
    QCOMPARE(b.csv.readField(), QString());
    QVERIFY(b.csv.isValid());
    QVERIFY(b.csv.eol());
    QVERIFY(b.csv.startLine());
    QVERIFY(!b.csv.eol());
    QCOMPARE(b.csv.readField(), QString("a"));
    QCOMPARE(b.csv.readField(), QString("b\n"));
    QVERIFY(b.csv.eol());
    QCOMPARE(b.csv.readField(), QString());
    QCOMPARE(b.csv.readField(), QString());
    QVERIFY(!b.csv.startLine());
    QVERIFY(b.csv.eol());
}

void TstCSVDatei::lineEnded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<bool>>("beendet");
    QTest::newRow("last line without line end") << QByteArray("1,2\n3,4") << QList<bool>{true, false};
    QTest::newRow("every line ended") << QByteArray("1,2\r\n3\r") << QList<bool>{true, true};
    QTest::newRow("quoted line break, then cut") << QByteArray("\"1\n2\",3") << QList<bool>{false};
}

void TstCSVDatei::lineEnded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<bool>, beendet);
    QTemporaryDir dir;
    Block b(false, true);
    QVERIFY(!b.datei(dir, bytes).isEmpty());
    QVERIFY(!b.csv.lineEnded());
    QVERIFY(b.csv.isValid());
    QList<bool> gesehen;
    while (b.csv.startLine()) {
        gesehen << b.csv.lineEnded();
        while (!b.csv.eol())
            b.csv.readField();
        // Reading the fields does not change it.
        QCOMPARE(b.csv.lineEnded(), gesehen.constLast());
    }
    QCOMPARE(gesehen, beendet);
    QVERIFY(!b.csv.lineEnded());
}

void TstCSVDatei::cutOffInQuotes_data()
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

void TstCSVDatei::cutOffInQuotes()
{
    // A file that ends within a quoted field was cut off: its last record
    // is not delivered, and the reader says so.
    QFETCH(QByteArray, bytes);
    QFETCH(Zeilen, zeilen);
    QFETCH(int, zeile);
    QTemporaryDir dir;
    Block b(false, true);
    QVERIFY(!b.datei(dir, bytes).isEmpty());
    QVERIFY(b.csv.isValid());
    QCOMPARE(leseAlles(b.csv), zeilen);
    QVERIFY(b.csv.readError());
    QVERIFY(b.csv.openQuote());
    QCOMPARE(b.csv.lineNumber(), zeile);
    QVERIFY(b.csv.eol());
}

void TstCSVDatei::otherWriter_data()
{
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QString>("kodierung");
    QTest::addColumn<QString>("optionen");
    QTest::newRow("comma, quoted when needed") << "," << "utf-8" << "";
    QTest::newRow("semicolon, all quoted") << ";" << "utf-8" << "quoting=csv.QUOTE_ALL";
    QTest::newRow("semicolon, iso 8859-1, line feed") << ";" << "latin-1" << "lineterminator='\\n'";
}

void TstCSVDatei::otherWriter()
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
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    QVERIFY(schreibeCsvPython(path, werte, trenner, kodierung, optionen));
    Block b(false, true);
    b.name()->setText(path);
    b.trenner()->setText(trenner);
    QVERIFY(b.csv.isValid());
    Zeilen gelesen = leseAlles(b.csv);
    QVERIFY(!b.csv.readError());
    // The line end stays with the last field of a record.
    for (QStringList& z : gelesen) {
        QVERIFY(z.last().endsWith('\n'));
        z.last().chop(z.last().endsWith("\r\n") ? 2 : 1);
    }
    QCOMPARE(gelesen, werte);
}

void TstCSVDatei::quotesInValues_data()
{
    QTest::addColumn<QString>("optionen");
    QTest::newRow("quoted when needed") << "";
    QTest::newRow("all quoted") << "quoting=csv.QUOTE_ALL";
    QTest::newRow("never quoted") << "quoting=csv.QUOTE_NONE, quotechar=None";
}

void TstCSVDatei::quotesInValues()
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
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    QVERIFY(schreibeCsvPython(path, werte, ";", "utf-8", optionen));
    Block b(false, true);
    b.name()->setText(path);
    b.trenner()->setText(";");
    QVERIFY(b.csv.isValid());
    Zeilen gelesen = leseAlles(b.csv);
    QVERIFY(!b.csv.readError());
    for (QStringList& z : gelesen)
        z.last().chop(2);
    QCOMPARE(gelesen, werte);
}

void TstCSVDatei::windows1252Writer()
{
    // A spreadsheet's "CSV": Windows-1252, each line ended by a carriage
    // return alone.
    const Zeilen werte = {{"Mitgliedsnr", "Nachname", "Bemerkung"},
                          {"1", "Šimunek", "O’Neill – „Œuvre“ für 5 €"},
                          {"2", "Müller", "ž Ÿ ™ …"}};
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    QVERIFY(schreibeCsvPython(path, werte, ";", "cp1252", "lineterminator='\\r'"));
    QVERIFY(!dateiInhalt(path).contains('\n'));
    Block b(false, true);
    b.name()->setText(path);
    b.trenner()->setText(";");
    QVERIFY(b.csv.isValid());
    Zeilen gelesen = leseAlles(b.csv);
    for (QStringList& z : gelesen) {
        QVERIFY(z.last().endsWith('\r'));
        z.last().chop(1);
    }
    QCOMPARE(gelesen, werte);
}

void TstCSVDatei::lineNumbers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("zeilen");  // per record: first line, lines spanned
    QTest::newRow("one line each") << QByteArray("h\n1\n2") << QList<int>{1, 1, 2, 1, 3, 1};
    QTest::newRow("blank lines count as lines") << QByteArray("\nh\n\n,,\n1\n") << QList<int>{2, 1, 5, 1};
    QTest::newRow("quoted line breaks") << QByteArray("h\r\n1,\"a\r\nb\r\n\r\nc\"\r\n2\r3\n")
                                        << QList<int>{1, 1, 2, 4, 6, 1, 7, 1};
    QTest::newRow("stray delimiter") << QByteArray("h\n1,a\"b\n2\n") << QList<int>{1, 1, 2, 1, 3, 1};
}

void TstCSVDatei::lineNumbers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, zeilen);
    QTemporaryDir dir;
    Block b(false, true);
    QVERIFY(!b.datei(dir, bytes).isEmpty());
    QVERIFY(b.csv.isValid());
    QList<int> gesehen;
    while (b.csv.startLine())
        gesehen << b.csv.lineNumber() << b.csv.lineCount();
    QCOMPARE(gesehen, zeilen);
}

void TstCSVDatei::carriageReturnAtBlockEnd()
{
    // The file is read in blocks: a line end of carriage return and line
    // feed that a block boundary splits is still one line end.
    for (const int vor : {65534, 65535, 65536, 131071}) {
        QByteArray bytes = QByteArray(vor, 'x') + "\r\n" + "y,z\r\n";
        QTemporaryDir dir;
        Block b(false, true);
        QVERIFY(!b.datei(dir, bytes).isEmpty());
        QVERIFY(b.csv.isValid());
        QVERIFY(b.csv.startLine());
        QCOMPARE(b.csv.readField(), QString(vor, 'x') + "\r\n");
        QVERIFY(b.csv.startLine());
        QCOMPARE(b.csv.lineNumber(), 2);
        QCOMPARE(b.csv.readField(), QString("y"));
        QVERIFY(!b.csv.startLine());
    }
}

void TstCSVDatei::rewind()
{
    // A second reading gives what the first one gave, even when the file
    // has changed meanwhile.
    QTemporaryDir dir;
    Block b(false, true);
    const QByteArray bytes = "\xef\xbb\xbfh,i\n\n1,\"a\nb\"\n2,c";
    const QString path = b.datei(dir, bytes);
    QVERIFY(!path.isEmpty());
    QVERIFY(b.csv.isValid());
    const Zeilen zeilen = leseAlles(b.csv);
    QCOMPARE(zeilen, Zeilen({{"h", "i\n"}, {"1", "a\nb\n"}, {"2", "c"}}));
    QVERIFY(schreibeDatei(path, "anders\n"));
    b.csv.rewind();
    QCOMPARE(leseAlles(b.csv), zeilen);
    // Half way through, then again from the start.
    b.csv.rewind();
    QVERIFY(b.csv.startLine());
    QVERIFY(b.csv.startLine());
    QCOMPARE(b.csv.lineNumber(), 3);
    b.csv.rewind();
    QCOMPARE(leseAlles(b.csv), zeilen);
}

void TstCSVDatei::readError()
{
    // A file that claims a size but whose reads fail (the loopback device
    // has no link speed): reading must stop and say so.
    const QString path = "/sys/class/net/lo/speed";
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly) || probe.atEnd() || !probe.readLine().isEmpty())
        QSKIP("no file with a failing read on this system");
    probe.close();

    Block b(false, true);
    b.name()->setText(path);
    QVERIFY(b.csv.isValid());
    QVERIFY(!b.csv.startLine());
    QVERIFY(b.csv.readError());
    QVERIFY(b.csv.eol());
}

void TstCSVDatei::readErrorWithinFile_data()
{
    QTest::addColumn<qint64>("ab");
    QTest::addColumn<Zeilen>("zeilen");
    QTest::newRow("at the first byte") << qint64(0) << Zeilen{};
    QTest::newRow("within the first line") << qint64(3) << Zeilen{};
    QTest::newRow("within the second line") << qint64(13) << Zeilen{{"1", "Anna\n"}};
    QTest::newRow("at a line end") << qint64(18) << Zeilen{{"1", "Anna\n"}, {"22", "Bert\n"}};
}

void TstCSVDatei::readErrorWithinFile()
{
    QFETCH(qint64, ab);
    QFETCH(Zeilen, zeilen);
    QTemporaryDir dir;
    Block b(false, true);
    // A line cut short by the error would pass for a record with a
    // shortened number or name.
    const QString path = b.datei(dir, "1,Anna\n22,Bert\n333,Carla\n");
    QVERIFY(!path.isEmpty());
    Lesefehler fehler(path, ab);
    QVERIFY(b.csv.isValid());
    QCOMPARE(leseAlles(b.csv), zeilen);
    QVERIFY(b.csv.readError());
}

void TstCSVDatei::disabledInputs()
{
    Block b(true, true);
    const QList<QWidget*> eingaben = {b.name(), b.trenner(), b.begrenzer(), b.waehlen(), b.at(1, 6)};
    QVERIFY(qobject_cast<QDateEdit*>(b.at(1, 6)));
    b.csv.setEnabled(false);
    for (QWidget* w : eingaben)
        QVERIFY(!w->isEnabled());
    b.csv.setEnabled(true);
    for (QWidget* w : eingaben)
        QVERIFY(w->isEnabled());
}

void TstCSVDatei::write_data()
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
    QTest::newRow("semicolon and apostrophe") << ";" << "'" << QStringList{"it's", "x;y"} << "q-"
                                              << QByteArray("'it s';x;y\n");
    QTest::newRow("first characters only") << ";;" << "'\"" << QStringList{"a", "b"} << "qq"
                                           << QByteArray("'a';'b'\n");
}

void TstCSVDatei::write()
{
    QFETCH(QString, trenner);
    QFETCH(QString, begrenzer);
    QFETCH(QStringList, werte);
    QFETCH(QString, quoted);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("export.csv");
    Block b(false, false);
    b.name()->setText(path);
    b.trenner()->setText(trenner);
    b.begrenzer()->setText(begrenzer);
    QVERIFY(b.csv.isValid());
    for (int n = 0; n < 2; ++n) {
        for (int i = 0; i < werte.size(); ++i)
            b.csv.write(werte.at(i), quoted.at(i) == 'q', i == werte.size() - 1);
        b.csv.newLine();
    }
    QVERIFY(b.csv.closeFile());
    QCOMPARE(dateiInhalt(path), bytes + bytes);
}

void TstCSVDatei::toDate_data()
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

void TstCSVDatei::toDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    QCOMPARE(CSVDatei::toDate(text, QDate(1900, 1, 1)), expected);
}

void TstCSVDatei::twoDigitYearPivot()
{
    // Two-digit years below the current year minus 1989 are this century's.
    const int grenze = QDate::currentDate().year() - 1989;
    if (grenze < 1 || grenze > 99)
        QSKIP("the pivot lies outside two digits this year");
    const QString vorher = QString("01.01.%1").arg(grenze - 1, 2, 10, QChar('0'));
    const QString ab = QString("01.01.%1").arg(grenze, 2, 10, QChar('0'));
    QCOMPARE(CSVDatei::toDate(vorher, QDate()), QDate(2000 + grenze - 1, 1, 1));
    QCOMPARE(CSVDatei::toDate(ab, QDate()), QDate(1900 + grenze, 1, 1));
}

void TstCSVDatei::overwriteQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ok") << int(QMessageBox::Ok) << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
}

void TstCSVDatei::overwriteQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, valid);
    QTemporaryDir dir;
    const QString path = dir.filePath("alt.csv");
    QVERIFY(schreibeDatei(path, "alter Inhalt\n"));
    Block b(false, false);
    b.name()->setText(path);

    ModalAnswerer answerer;
    answerer.messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::StandardButton(answer));
    QCOMPARE(b.csv.isValid(), valid);
    VERIFY_ANSWERED(answerer);
    if (!valid) {
        QCOMPARE(dateiInhalt(path), QByteArray("alter Inhalt\n"));
        return;
    }
    b.csv.write("neu", false, true);
    b.csv.newLine();
    QVERIFY(b.csv.closeFile());
    QCOMPARE(dateiInhalt(path), QByteArray("neu\n"));
}

void TstCSVDatei::newFileNoQuestion()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("neu.csv");
    Block b(false, false);
    b.name()->setText(path);
    ModalAnswerer answerer;
    QVERIFY(b.csv.isValid());
    b.csv.write("x", true, true);
    QVERIFY(b.csv.closeFile());
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(path), QByteArray("\"x\""));
}

void TstCSVDatei::cannotOpen_data()
{
    QTest::addColumn<bool>("readMode");
    QTest::addColumn<QString>("name");
    QTest::newRow("read, missing file") << true << "fehlt.csv";
    QTest::newRow("write, missing directory") << false << "kein/verzeichnis.csv";
    QTest::newRow("write, no name") << false << "";
}

void TstCSVDatei::cannotOpen()
{
    QFETCH(bool, readMode);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    QFile probe(path);
    QVERIFY(!probe.open(readMode ? QIODevice::ReadOnly : QIODevice::WriteOnly));

    Block b(false, readMode);
    b.name()->setText(path);
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), path);
        QCOMPARE(box->text(), probe.errorString());
        box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(!b.csv.isValid());
    VERIFY_ANSWERED(answerer);
}

void TstCSVDatei::closeFileReportsFailedWrite_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("short line, fails on close") << 10;
    QTest::newRow("long line, fails on write") << 100000;
}

void TstCSVDatei::closeFileReportsFailedWrite()
{
    QFETCH(int, size);
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full on this system");
    Block b(false, false);
    b.name()->setText("/dev/full");
    ModalAnswerer answerer;
    answerer.messageBox("CSV-Datei", "Datei /dev/full überschreiben?", QMessageBox::Ok);
    QVERIFY(b.csv.isValid());
    VERIFY_ANSWERED(answerer);
    b.csv.write(QString(size, QChar('x')), true, true);
    b.csv.newLine();
    QVERIFY(!b.csv.closeFile());
}

void TstCSVDatei::chooseFile_data()
{
    QTest::addColumn<bool>("readMode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("export gets the suffix") << false << "journal" << "journal.csv";
    QTest::newRow("import of an existing file") << true << "liste.csv" << "liste.csv";
}

void TstCSVDatei::chooseFile()
{
    QFETCH(bool, readMode);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QVERIFY(schreibeDatei(dir.filePath("liste.csv"), "a\n"));
    Block b(readMode, readMode);
    b.name()->setText("vorher.csv");

    ModalAnswerer answerer;
    answerer.dialog<QFileDialog>([readMode](QFileDialog* d) {
        QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(d->nameFilters(), QStringList({"CSV file (*.csv)", "Any file (*)"}));
        QCOMPARE(d->selectedNameFilter(), QString("CSV file (*.csv)"));
        QCOMPARE(d->defaultSuffix(), QString("csv"));
        QCOMPARE(d->acceptMode(), readMode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        QCOMPARE(d->fileMode(), readMode ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        QCOMPARE(d->testOption(QFileDialog::DontConfirmOverwrite), readMode);
        QVERIFY(d->parentWidget() == nullptr);
        d->reject();
    });
    answerer.fileDialog(dir.filePath(typed));

    // Cancelled: the name stays. Then the user chooses.
    b.waehlen()->click();
    QCOMPARE(b.name()->text(), QString("vorher.csv"));
    b.waehlen()->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(b.name()->text(), dir.filePath(chosen));
}

VEMO_TEST_MAIN(TstCSVDatei)
#include "tst_csvdatei.moc"

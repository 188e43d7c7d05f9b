// The block that names a CSV file on a dialog: its edits, its chooser, and
// what it tells when the file cannot be opened or replaced.

#include <QDateEdit>
#include <QDir>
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
#include "tests/support/modalanswerer.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"
#include "widgets/csvdatei.h"

using Zeilen = QList<QStringList>;

// A host dialog with the file block laid into its grid from row 0, as the
// exports and the import build it.
struct Block {
    // The order of the members matters: they are destroyed in reverse, so csv goes while host and
    // the grid, which host owns, still exist.
    QWidget host;
    QGridLayout* grid;
    CSVDatei csv;

    // The flags are set before the layout is filled, because they decide whether row 1 gets a date
    // edit.
    Block(bool withDate, bool readMode)
        : grid(new QGridLayout(&host))
        , csv(false, false, &host)
    {
        csv.setFlags(withDate, readMode);
        csv.FuellLayout(grid, 0, 1);
    }
    // The accessors below find the inputs by grid cell alone. A moved widget therefore shows up as
    // a null pointer or a failed cast.
    QWidget* at(int row, int column) const { return imRaster(grid, row, column); }
    QLineEdit* name() const { return qobject_cast<QLineEdit*>(at(0, 2)); }
    QLineEdit* trenner() const { return qobject_cast<QLineEdit*>(at(1, 2)); }
    QLineEdit* begrenzer() const { return qobject_cast<QLineEdit*>(at(1, 4)); }
    QPushButton* waehlen() const { return qobject_cast<QPushButton*>(at(0, 9)); }
};

// Reads the whole file into a list of records. startLine() moves to the next record and returns
// false when there is none; eol() ends the inner loop after the record's last field, which keeps
// its line break ("c\n").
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
    void disabledInputs();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void newFileNoQuestion();
    void cannotOpen_data();
    void cannotOpen();
    void fullDisk();
    void edits_data();
    void edits();
    void chooseFile_data();
    void chooseFile();
};

void TstCSVDatei::layout()
{
    Block b(true, true);
    const QStringList captions = {"Dateiname", "Feldtrenner", "Texttrenner", "Erstelldatum"};
    // Each point holds a grid cell: x is the row and y the column, so {1, 3} is row 1, column 3.
    const QList<QPoint> where = {{0, 1}, {1, 1}, {1, 3}, {1, 5}};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(qobject_cast<QLabel*>(b.at(where[i].x(), where[i].y()))->text(), captions.at(i));

    int r, c, rs, cs;
    b.grid->getItemPosition(b.grid->indexOf(b.name()), &r, &c, &rs, &cs);
    // Row 0, column 2, one row high and six columns wide: the name edit covers columns 2 to 7,
    // clear of the button in column 9.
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
    // FuellLayout() returns the first free row: the block starts in row 4 and takes two, so the
    // next one begins in row 6.
    QCOMPARE(ohne.FuellLayout(grid, 4, 1), 6);
    QVERIFY(!grid->itemAtPosition(5, 5));
    QVERIFY(!grid->itemAtPosition(5, 6));
    // Without a date edit the creation date is the null QDate, not today's date.
    QCOMPARE(ohne.creationDate(), QDate());
    QCOMPARE(host.findChildren<QDateEdit*>().size(), 0);
}

void TstCSVDatei::layoutWithoutHost()
{
    // The import builds the block without host; its grid adopts the widgets.
    auto* csv = new CSVDatei(false, false, nullptr);
    csv->setFlags(true, true);
    // Setting the same flags twice must not leave a second date edit behind; the count below
    // expects exactly one.
    csv->setFlags(true, true);
    QWidget host;
    auto* grid = new QGridLayout(&host);
    QCOMPARE(csv->FuellLayout(grid, 0, 1), 2);
    QCOMPARE(host.findChildren<QDateEdit*>().size(), 1);
    // Only direct children are counted, because a QDateEdit has a line edit of its own inside. The
    // three are name, separator and delimiter.
    QCOMPARE(host.findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
    // The QPointer turns null when the widget is deleted. It shows that the block deletes its
    // widgets although the grid has made host their parent, and that host is not left with dead
    // children.
    QPointer<QWidget> name = grid->itemAtPosition(0, 2)->widget();
    QCOMPARE(name->parentWidget(), &host);
    delete csv;
    QVERIFY(name.isNull());
    QCOMPARE(host.findChildren<QPushButton*>().size(), 0);

    // A host that goes first takes the widgets with it; the block survives it.
    auto* host2 = new QWidget;
    // The block lives on the stack and outlasts its host. Reading the date, and later the block's
    // own destructor, must cope with widgets that are already deleted.
    CSVDatei block(true, false, host2);
    delete host2;
    QCOMPARE(block.creationDate(), QDate());
}

void TstCSVDatei::disabledInputs()
{
    Block b(true, true);
    // The list names all five inputs. An input added to the block has to be added here too, or its
    // enabling goes unchecked.
    const QList<QWidget*> eingaben = {b.name(), b.trenner(), b.begrenzer(), b.waehlen(), b.at(1, 6)};
    QVERIFY(qobject_cast<QDateEdit*>(b.at(1, 6)));
    b.csv.setEnabled(false);
    for (QWidget* w : eingaben)
        QVERIFY(!w->isEnabled());
    b.csv.setEnabled(true);
    for (QWidget* w : eingaben)
        QVERIFY(w->isEnabled());
}

void TstCSVDatei::overwriteQuestion_data()
{
    // The button travels as an int and is turned back into a StandardButton where the answer is
    // queued.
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
    // The answer has to be queued before isValid() is called: the question is modal, and the call
    // returns only once it has been answered.
    answerer.messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::StandardButton(answer));
    // isValid() is more than a query here: it asks the question and opens the file, so it is
    // called once, before the first write().
    QCOMPARE(b.csv.isValid(), valid);
    VERIFY_ANSWERED(answerer);
    if (!valid) {
        QCOMPARE(dateiInhalt(path), QByteArray("alter Inhalt\n"));
        return;
    }
    // The second argument of write() asks for the delimiter around the text, the third marks the
    // last field of the line, after which no separator follows. The line break comes from
    // newLine() alone.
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
    // No answer is queued, so a question about a file that does not exist yet would be noticed.
    ModalAnswerer answerer;
    QVERIFY(b.csv.isValid());
    b.csv.write("x", true, true);
    QVERIFY(b.csv.closeFile());
    VERIFY_ANSWERED(answerer);
    // There was no newLine() call, so the file ends right after the closing delimiter.
    QCOMPARE(dateiInhalt(path), QByteArray("\"x\""));
}

void TstCSVDatei::cannotOpen_data()
{
    QTest::addColumn<bool>("readMode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("grund");
    QTest::newRow("read, missing file") << true << "fehlt.csv" << "Datei oder Verzeichnis nicht gefunden";
    QTest::newRow("read, a directory") << true << "ordner" << "Ist ein Verzeichnis";
    QTest::newRow("read, no name") << true << "" << "Datei oder Verzeichnis nicht gefunden";
    QTest::newRow("write, missing directory") << false << "kein/verzeichnis.csv"
                                              << "Datei oder Verzeichnis nicht gefunden";
    QTest::newRow("write, no name") << false << "" << "Datei oder Verzeichnis nicht gefunden";
}

// What keeps the file from being opened is told in a box titled with the
// file's name, in German, whatever the system's own words.
void TstCSVDatei::cannotOpen()
{
    QFETCH(bool, readMode);
    QFETCH(QString, name);
    QFETCH(QString, grund);
    QTemporaryDir dir;
    // An empty name is passed on as it is. Joined to the directory it would become the directory's
    // own path, and the row would test the wrong case.
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    if (name == "ordner")
        QVERIFY(QDir().mkpath(path));

    Block b(false, readMode);
    b.name()->setText(path);
    ModalAnswerer answerer;
    // The box exists only while isValid() is running, so its contents are checked inside the
    // callback. The click on OK closes it and lets isValid() return.
    answerer.dialog<QMessageBox>([&](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), path);
        QCOMPARE(box->text(), grund);
        box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(!b.csv.isValid());
    VERIFY_ANSWERED(answerer);
}

// A full disk: the export is not put in place, the file written before
// stays, and the block gives the cause for the dialog to tell.
void TstCSVDatei::fullDisk()
{
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    const QString path = ablage.filePath("export.csv");
    // The earlier file has to be written while there is still room; its contents are what must
    // survive the failed export.
    QVERIFY(schreibeDatei(path, "alt\n"));
    Block b(false, false);
    b.name()->setText(path);
    ModalAnswerer answerer;
    answerer.messageBox("CSV-Datei", "Datei " + path + " überschreiben?", QMessageBox::Ok);
    QVERIFY(b.csv.isValid());
    VERIFY_ANSWERED(answerer);
    // The room is taken away only after isValid() has succeeded, so that the failure belongs to
    // the writing and not to the opening.
    QVERIFY(ablage.fuellen(0));
    b.csv.write(QString(100000, QChar('x')), true, true);
    b.csv.newLine();
    // The result is asked of closeFile() alone: write() and newLine() report nothing here, and
    // text still held in a buffer may meet the full disk only at the close.
    QVERIFY(!b.csv.closeFile());
    QCOMPARE(b.csv.fehler(), QString("Auf dem Gerät ist kein Speicherplatz mehr verfügbar"));
    QCOMPARE(b.csv.fileName(), path);
    QCOMPARE(dateiInhalt(path), QByteArray("alt\n"));
}

void TstCSVDatei::edits_data()
{
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QString>("begrenzer");
    // The expected bytes are kept apart from the fields read back, because the two differ:
    // delimiters vanish on reading, while the line break stays in the last field.
    QTest::addColumn<QByteArray>("bytes");  // of the line "a;b", "c" written
    QTest::addColumn<QStringList>("felder");  // read back
    QTest::newRow("defaults") << "," << "\"" << QByteArray("\"a;b\",c\n") << QStringList{"a;b", "c\n"};
    // From ";;" only the first semicolon counts, and from the two quotes only the single one. The
    // delimiter then protects the semicolon inside a;b, so reading still gives two fields.
    QTest::newRow("first characters only") << ";;" << "'\"" << QByteArray("'a;b';c\n") << QStringList{"a;b", "c\n"};
    // With neither separator nor delimiter the fields run together: "a;b" and "c" become a;bc,
    // which can only be read back as one field.
    QTest::newRow("empty edits") << "" << "" << QByteArray("a;bc\n") << QStringList{"a;bc\n"};
    // A blank delimiter counts as none, so no blanks surround a;b. The tab, though also white
    // space, is kept as the separator.
    QTest::newRow("blank delimiter") << "\t" << " " << QByteArray("a;b\tc\n") << QStringList{"a;b", "c\n"};
}

// The edits give the writer and the reader their separator and delimiter:
// what the block writes it reads back.
void TstCSVDatei::edits()
{
    QFETCH(QString, trenner);
    QFETCH(QString, begrenzer);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, felder);
    QTemporaryDir dir;
    const QString path = dir.filePath("export.csv");
    Block b(false, false);
    b.name()->setText(path);
    b.trenner()->setText(trenner);
    b.begrenzer()->setText(begrenzer);
    QVERIFY(b.csv.isValid());
    b.csv.write("a;b", true, false);
    b.csv.write("c", false, true);
    b.csv.newLine();
    // The writer has to be closed before the second block reads the file, or the bytes may not be
    // in place yet.
    QVERIFY(b.csv.closeFile());
    QCOMPARE(dateiInhalt(path), bytes);

    // A fresh block in read mode gets the same edits, so nothing remembered by the writing block
    // can help the reading.
    Block l(false, true);
    l.name()->setText(path);
    l.trenner()->setText(trenner);
    l.begrenzer()->setText(begrenzer);
    QVERIFY(l.csv.isValid());
    QCOMPARE(leseAlles(l.csv), Zeilen({felder}));
}

void TstCSVDatei::chooseFile_data()
{
    QTest::addColumn<bool>("readMode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    // The typed name has no ending; the chooser's default suffix turns journal into journal.csv.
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
    // The two answers are used in the order they are queued: the first click meets this callback,
    // which checks the chooser and rejects it, the second meets the file name queued below.
    answerer.dialog<QFileDialog>([readMode](QFileDialog* d) {
        QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(d->nameFilters(), QStringList({"CSV file (*.csv)", "Any file (*)"}));
        QCOMPARE(d->selectedNameFilter(), QString("CSV file (*.csv)"));
        QCOMPARE(d->defaultSuffix(), QString("csv"));
        QCOMPARE(d->acceptMode(), readMode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        QCOMPARE(d->fileMode(), readMode ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // Only the import switches the overwrite question off; for an export the chooser keeps its
        // own.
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

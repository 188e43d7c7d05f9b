/*
 * Checks the block of address edits together with the storage behind it, and how the block shares
 * its edits with a host widget. On the way out, inhalt() gives the texts as an Adresse, the helper
 * adds the owner's art and key, and AdressSpeicher writes it; on the way back, AdressSpeicher
 * fills an Adresse and zeige() puts it into the edits. Tests that store or read open a TestDb
 * first, since the storage is given no connection here. The layout and lifetime tests need no
 * database.
 */
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "core/adressspeicher.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/wadresse.h"

class TstWAdresse : public QObject
{
    Q_OBJECT

private slots:
    void writeNewThenUpdate();
    void preparedTexts_data();
    void preparedTexts();
    void withoutFirstName();
    void read();
    void emptyBlockRemovesRow_data();
    void emptyBlockRemovesRow();
    void del();
    void failingStatement_data();
    void failingStatement();
    void lengthLimits_data();
    void lengthLimits();
    void layoutWithFirstName();
    void layoutWithoutFirstName();
    void enableAndClear();
    void editsGoWithHostOrBlock();
};

// The fixed order by art and key makes the result comparable as one text: the 'L' row comes before
// the 'M' row.
static const char* const alleSpalten = "SELECT art,key,suchname,name1,name2,strasse,plz,ort,land,mail FROM adresse ORDER BY art,key";

// Sets the edits in the order name1, name2, street, postcode, place, country, mail. A list that is
// too short gives empty texts for the rest, so those edits are cleared.
static void fuelle(WAdresse& a, const QStringList& texte)
{
    QList<QLineEdit*> edits = {a.Name1(), a.Name2(), a.Strasse(), a.Plz(), a.Ort(), a.Land(), a.Mail()};
    // A block without first name has a null pointer in second place. It is skipped, but its text
    // still counts: {"Ortsverband Nord", "", "Ring 5"} puts "Ring 5" into the street.
    for (int i = 0; i < edits.size(); ++i)
        if (edits.at(i))
            edits.at(i)->setText(texte.value(i));
}

// What the block holds, stored for the owner as the dialogs store it.
static bool schreibe(const WAdresse& a, const QString& art, const QString& key)
{
    // The block knows only its texts. Whose address it is has to be added before writing, because
    // art and key together choose the row.
    Adresse adresse = a.inhalt();
    adresse.art = art;
    adresse.key = key;
    return AdressSpeicher().schreibe(adresse);
}

// The owner's stored address shown in the block, when there is one.
static void lies(WAdresse& a, const QString& art, const QString& key)
{
    // The owner has to be set before reading. Only a row that was found reaches the block, so
    // otherwise the edits stay untouched.
    Adresse adresse(art, key);
    if (AdressSpeicher().lies(&adresse) == SqlZeile::Gefunden)
        a.zeige(adresse);
}

void TstWAdresse::writeNewThenUpdate()
{
    TestDb db;
    // A row with the same key but another art has to come through both writes unchanged.
    db.exec("INSERT INTO adresse (art,key,name1) VALUES ('L','00000042','Lieferant')");
    WAdresse a(1, nullptr);
    fuelle(a, {"Müller", "Hans", "Hauptstr. 1", "04109", "Leipzig", "Deutschland", "hm@example.org"});
    QVERIFY(schreibe(a, "M", "00000042"));
    QCOMPARE(db.rows(alleSpalten),
             QString("L|00000042||Lieferant||||||\n"
                     "M|00000042|MULERHANS|Müller|Hans|Hauptstr. 1|04109|Leipzig|Deutschland|hm@example.org"));

    // A second write updates the same row; the edits keep their texts.
    a.Name2()->setText("Johann");
    a.Strasse()->setText("Nebenweg 2");
    QVERIFY(schreibe(a, "M", "00000042"));
    QCOMPARE(db.rows(alleSpalten),
             QString("L|00000042||Lieferant||||||\n"
                     "M|00000042|MULERIOHAN|Müller|Johann|Nebenweg 2|04109|Leipzig|Deutschland|hm@example.org"));
    QCOMPARE(a.Name2()->text(), QString("Johann"));
}

void TstWAdresse::preparedTexts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Apostrophes are stored as backquotes.
    QTest::newRow("apostrophe") << "O'Brien's" << "O`Brien`s";
    // Blanks at both ends go, and each run of blanks or tabs inside becomes a single blank.
    QTest::newRow("blanks") << "  Am   alten\tMarkt  3 " << "Am alten Markt 3";
    QTest::newRow("no upper-casing") << "kleine gasse" << "kleine gasse";
    QTest::newRow("sql-like") << "x'); DROP TABLE adresse; --" << "x`); DROP TABLE adresse; --";
}

void TstWAdresse::preparedTexts()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    TestDb db;
    WAdresse a(1, nullptr);
    // The postcode edit takes only ten characters, so it gets the start of the text and is checked
    // by itself below.
    fuelle(a, {typed, typed, typed, typed.left(10), typed, typed, typed});
    QVERIFY(schreibe(a, "M", "00000001"));
    const QString row = db.rows("SELECT name1,name2,strasse,ort,land,mail FROM adresse");
    QCOMPARE(row, QStringList(6, stored).join('|'));
    // In the row "blanks" the first ten characters are "  Am   alt", which is stored as "Am alt".
    QCOMPARE(db.value("SELECT plz FROM adresse").toString(), typed.left(10).replace('\'', '`').simplified());
    // What the user typed stays in the edits.
    QCOMPARE(a.Strasse()->text(), typed);
}

void TstWAdresse::withoutFirstName()
{
    TestDb db;
    // The row starts with a first name and an outdated search key, to show that both are replaced.
    db.exec("INSERT INTO adresse (art,key,suchname,name1,name2) VALUES ('V','OV-NORD','X','Alt','Vorname')");
    WAdresse a(0, nullptr);
    QVERIFY(a.Name2() == nullptr);
    fuelle(a, {"Ortsverband Nord", "", "Ring 5"});
    QVERIFY(schreibe(a, "V", "OV-NORD"));
    // A block without first name empties name2 instead of keeping "Vorname", and the search key
    // comes from the one name alone, without its blank.
    QCOMPARE(db.rows("SELECT suchname,name1,name2,strasse,plz FROM adresse"),
             QString("ORTSVERBANDNORD|Ortsverband Nord||Ring 5|"));
}

void TstWAdresse::read()
{
    TestDb db;
    db.exec("INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,land,mail) VALUES "
            "('M','00000007','X','Schmidt','Anna','Weg 1','01067','Dresden','D','a@b.de')");
    WAdresse a(1, nullptr);
    lies(a, "M", "00000007");
    QCOMPARE(QStringList({a.Name1()->text(), a.Name2()->text(), a.Strasse()->text(), a.Plz()->text(),
                          a.Ort()->text(), a.Land()->text(), a.Mail()->text()}),
             QStringList({"Schmidt", "Anna", "Weg 1", "01067", "Dresden", "D", "a@b.de"}));

    // An owner without a row leaves the edits as they are; so does another kind.
    lies(a, "M", "00000008");
    lies(a, "L", "00000007");
    QCOMPARE(a.Name1()->text(), QString("Schmidt"));

    // The stored first name has no edit to go to in this block. The other texts have to arrive all
    // the same.
    WAdresse ohne(0, nullptr);
    lies(ohne, "M", "00000007");
    QCOMPARE(ohne.Name1()->text(), QString("Schmidt"));
    QCOMPARE(ohne.Mail()->text(), QString("a@b.de"));
}

void TstWAdresse::emptyBlockRemovesRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // White space counts as empty, since nothing would be left of it once stored.
    QTest::newRow("white space") << "  \t ";
}

void TstWAdresse::emptyBlockRemovesRow()
{
    QFETCH(QString, text);
    TestDb db;
    db.exec("INSERT INTO adresse (art,key,name1) VALUES ('M','00000003','Alt');\n"
            "INSERT INTO adresse (art,key,name1) VALUES ('M','00000004','Bleibt')");
    WAdresse a(1, nullptr);
    fuelle(a, QStringList(7, text));
    QVERIFY(a.isEmpty());
    // Writing an empty address deletes the owner's row instead of storing a blank one. The
    // neighbour with key 00000004 shows that only this owner is affected.
    QVERIFY(schreibe(a, "M", "00000003"));
    QCOMPARE(db.rows("SELECT key FROM adresse"), QString("00000004"));
    // Again, with no row left: nothing changes, and that is no failure.
    QVERIFY(schreibe(a, "M", "00000003"));
    QCOMPARE(db.rows("SELECT key FROM adresse"), QString("00000004"));

    // One filled edit is enough to make the block count as filled.
    a.Land()->setText("x");
    QVERIFY(!a.isEmpty());
}

void TstWAdresse::del()
{
    TestDb db;
    db.exec("INSERT INTO adresse (art,key,name1) VALUES ('L','ABC','weg');\n"
            "INSERT INTO adresse (art,key,name1) VALUES ('V','ABC','bleibt')");
    WAdresse a(0, nullptr);
    // Deleting goes by art and key together, so the 'V' row with the same key stays. The second
    // call finds nothing to delete and still succeeds.
    QVERIFY(AdressSpeicher().loesche("L", "ABC"));
    QCOMPARE(db.rows("SELECT art,name1 FROM adresse"), QString("V|bleibt"));
    QVERIFY(AdressSpeicher().loesche("L", "ABC"));
}

void TstWAdresse::failingStatement_data()
{
    // The statement in "trigger" is run after the optional first row and before the write. "empty"
    // leaves the block unfilled, so that the write becomes a deletion, and "ok" is the result
    // expected.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("rowBefore");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("ok");
    const QString ins = TestDb::failTrigger("BEFORE INSERT ON adresse");
    const QString upd = TestDb::failTrigger("BEFORE UPDATE ON adresse");
    const QString dlt = TestDb::failTrigger("BEFORE DELETE ON adresse");
    QTest::newRow("insert raises") << ins << false << false << false;
    // Here SQLite reports no error, yet no row is added. The write has to notice that and return
    // false, so the lack of an error is not enough.
    QTest::newRow("insert adds no row") << TestDb::ignoreTrigger("BEFORE INSERT ON adresse") << false << false << false;
    // With a row present the write must get by without an INSERT, or the trigger would make it
    // fail.
    QTest::newRow("insert not needed") << ins << true << false << true;
    QTest::newRow("update raises") << upd << true << false << false;
    QTest::newRow("delete raises") << dlt << true << true << false;
    QTest::newRow("no table") << "DROP TABLE adresse" << false << false << false;
}

void TstWAdresse::failingStatement()
{
    QFETCH(QString, trigger);
    QFETCH(bool, rowBefore);
    QFETCH(bool, empty);
    QFETCH(bool, ok);
    TestDb db;
    // The row has to come first: with the trigger in place, or the table dropped, this insert
    // would itself fail.
    if (rowBefore)
        db.exec("INSERT INTO adresse (art,key,name1) VALUES ('M','00000005','Alt')");
    db.exec(trigger);
    WAdresse a(1, nullptr);
    if (!empty)
        fuelle(a, {"Neu", "Nina"});
    QCOMPARE(schreibe(a, "M", "00000005"), ok);
    // The failed write left the row in place, so the direct deletion meets the same trigger and
    // has to fail as well.
    if (empty)
        QCOMPARE(AdressSpeicher().loesche("M", "00000005"), ok);
}

void TstWAdresse::lengthLimits_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("limit");
    // The number is the edit's place in the list built in lengthLimits(), so both orders have to
    // match.
    QTest::newRow("name1") << 0 << "name1" << 60;
    QTest::newRow("name2") << 1 << "name2" << 60;
    QTest::newRow("strasse") << 2 << "strasse" << 60;
    QTest::newRow("plz") << 3 << "plz" << 10;
    QTest::newRow("ort") << 4 << "ort" << 60;
    QTest::newRow("land") << 5 << "land" << 60;
    QTest::newRow("mail") << 6 << "mail" << 80;
}

void TstWAdresse::lengthLimits()
{
    QFETCH(int, field);
    QFETCH(QString, column);
    QFETCH(int, limit);
    TestDb db;
    WAdresse a(1, nullptr);
    QLineEdit* edit = QList<QLineEdit*>({a.Name1(), a.Name2(), a.Strasse(), a.Plz(), a.Ort(), a.Land(), a.Mail()}).at(field);
    QCOMPARE(edit->maxLength(), limit);
    // An ä is one character but two bytes in UTF-8. Sixty of them have to fit a limit of 60, which
    // shows that the limit counts characters, not bytes.
    const QString lang = QString("ä").repeated(limit) + "zuviel";
    edit->setText(lang);
    QCOMPARE(edit->text(), QString("ä").repeated(limit));
    QVERIFY(schreibe(a, "M", "00000009"));
    QCOMPARE(db.value("SELECT " + column + " FROM adresse").toString(), QString("ä").repeated(limit));
}

void TstWAdresse::layoutWithFirstName()
{
    QWidget host;
    auto* grid = new QGridLayout(&host);
    WAdresse a(1, &host);
    // The block starts in row 2 with its labels in column 1, so the edits begin in column 2.
    a.FuellLayout(grid, 2, 1);

    struct Zeile { int row; const char* caption; QLineEdit* edit; int column; int span; QSize size; };
    // The first name stands above the last name, although it is Name2. Postcode and place share
    // row 5 and its one label, so seven edits take six rows.
    const QList<Zeile> zeilen = {
        {2, "Vorname", a.Name2(), 2, 6, QSize(525, 25)},  {3, "Nachname", a.Name1(), 2, 6, QSize(525, 25)},
        {4, "Strasse", a.Strasse(), 2, 6, QSize(525, 25)}, {5, "PLZ/Ort", a.Plz(), 2, 1, QSize(95, 25)},
        {5, "PLZ/Ort", a.Ort(), 3, 6, QSize(525, 25)},     {6, "Land", a.Land(), 2, 6, QSize(525, 25)},
        {7, "Email", a.Mail(), 2, 6, QSize(625, 25)},
    };
    for (const Zeile& z : zeilen) {
        auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(z.row, 1)->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), QString(z.caption));
        const int index = grid->indexOf(z.edit);
        // An edit missing from the grid has index -1, and getItemPosition() would then leave the
        // four numbers unset.
        QVERIFY(index >= 0);
        int r, c, rs, cs;
        grid->getItemPosition(index, &r, &c, &rs, &cs);
        QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({z.row, z.column, 1, z.span}));
        QCOMPARE(z.edit->parentWidget(), &host);
        // Equal minimum and maximum sizes mean that the layout cannot stretch or shrink the edit.
        QCOMPARE(z.edit->minimumSize(), z.size);
        QCOMPARE(z.edit->maximumSize(), z.size);
    }
    // The two rows left free above the block count too: 2 + 6 = 8.
    QCOMPARE(grid->rowCount(), 8);
}

void TstWAdresse::layoutWithoutFirstName()
{
    // The block may be built before its host's layout exists: the grid
    // hands the edits to its widget.
    WAdresse a(0, nullptr);
    // The host is declared after the block and so is destroyed before it, taking the edits along.
    // The block's destructor has to cope with that.
    QWidget host;
    auto* grid = new QGridLayout(&host);
    a.FuellLayout(grid, 0, 1);
    const QStringList captions = {"Name", "Strasse", "PLZ/Ort", "Land", "Email"};
    // The place is left out here because it shares the postcode's row. It is checked below in
    // column 3.
    const QList<QLineEdit*> edits = {a.Name1(), a.Strasse(), a.Plz(), a.Land(), a.Mail()};
    for (int r = 0; r < captions.size(); ++r) {
        QCOMPARE(qobject_cast<QLabel*>(grid->itemAtPosition(r, 1)->widget())->text(), captions.at(r));
        QCOMPARE(grid->itemAtPosition(r, 2)->widget(), edits.at(r));
        QCOMPARE(edits.at(r)->parentWidget(), &host);
    }
    QCOMPARE(grid->itemAtPosition(2, 3)->widget(), a.Ort());
    QCOMPARE(grid->rowCount(), 5);
}

void TstWAdresse::enableAndClear()
{
    WAdresse a(1, nullptr);
    const QList<QLineEdit*> edits = {a.Name1(), a.Name2(), a.Strasse(), a.Plz(), a.Ort(), a.Land(), a.Mail()};
    fuelle(a, QStringList(7, "x"));
    a.setEnabled(false);
    for (QLineEdit* e : edits)
        QVERIFY(!e->isEnabled());
    a.setEnabled(true);
    // Clearing empties the texts only; the edits stay enabled.
    a.clear();
    for (QLineEdit* e : edits) {
        QVERIFY(e->isEnabled());
        QCOMPARE(e->text(), QString());
    }
}

void TstWAdresse::editsGoWithHostOrBlock()
{
    {
        // The block goes first: it takes its edits from the host.
        QWidget host;
        auto* grid = new QGridLayout(&host);
        auto* a = new WAdresse(1, &host);
        a->FuellLayout(grid, 0, 1);
        QCOMPARE(host.findChildren<QLineEdit*>().size(), 7);
        // A deleted child leaves its parent's list, so the host will not delete these edits a
        // second time.
        delete a;
        QCOMPARE(host.findChildren<QLineEdit*>().size(), 0);
    }
    {
        // The host goes first: the block's destructor must not touch the edits again.
        auto* host = new QWidget;
        WAdresse a(1, host);
        // A QPointer turns null when its object is destroyed, so it can be asked afterwards, where
        // a plain pointer would dangle.
        QPointer<QLineEdit> name = a.Name1();
        delete host;
        QVERIFY(name.isNull());
    }
    {
        // Without host the edits belong to the block alone.
        auto* a = new WAdresse(1, nullptr);
        QPointer<QLineEdit> name = a->Name1();
        delete a;
        QVERIFY(name.isNull());
    }
}

// The class with Q_OBJECT stands in this .cpp, so the code moc generates for it is included below,
// after the class.
VEMO_TEST_MAIN(TstWAdresse)
#include "tst_wadresse.moc"

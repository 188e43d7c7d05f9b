/*
 * Checks the block of six bank edits: storing and reading its texts, their length limits, their
 * places in a grid, and who deletes them. The small helpers carry the data: fuelle() sets the
 * edits, schreibe() takes inhalt(), adds the owner and hands it to AdressSpeicher, and lies()
 * brings a stored row back through zeige(). They rely on the one order of edits that edits() lays
 * down.
 */
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "core/adressspeicher.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/wbank.h"

class TstWBank : public QObject
{
    Q_OBJECT

private slots:
    void writeReadUpdate();
    void emptyBlockRemovesRow();
    void failingInsert();
    void lengthLimits_data();
    void lengthLimits();
    void layout();
    void enableAndClear();
    void hostGoesFirst();
};

// This order is shared by fuelle(), texte(), the limits table and the columns selected in
// lengthLimits(). Changing it here means changing it there too.
static QList<QLineEdit*> edits(const WBank& b)
{
    return {b.KontoInh(), b.KontoNr(), b.KontoBlz(), b.KontoBank(), b.KontoBic(), b.KontoIban()};
}

// A list shorter than six clears the remaining edits, because value() gives an empty string past
// the end.
static void fuelle(const WBank& b, const QStringList& texte)
{
    for (int i = 0; i < 6; ++i)
        edits(b).at(i)->setText(texte.value(i));
}

static QStringList texte(const WBank& b)
{
    QStringList t;
    for (QLineEdit* e : edits(b))
        t << e->text();
    return t;
}

// What the block holds, stored for the owner as the dialogs store it.
static bool schreibe(const WBank& b, const QString& art, const QString& key)
{
    // The block does not know its owner, so art and key have to be filled in before writing;
    // together they choose the row.
    Bankverbindung bank = b.inhalt();
    bank.art = art;
    bank.key = key;
    return AdressSpeicher().schreibe(bank);
}

// The owner's stored bank connection shown in the block, when there is one.
static void lies(WBank& b, const QString& art, const QString& key)
{
    // The edits change only when a row was found for this art and key.
    Bankverbindung bank(art, key);
    if (AdressSpeicher().lies(&bank) == SqlZeile::Gefunden)
        b.zeige(bank);
}

void TstWBank::writeReadUpdate()
{
    TestDb db;
    // Another kind of owner with the same key, whose row must not be touched by the writes below.
    db.exec("INSERT INTO bankverbindung (art,key,inhaber) VALUES ('L','00000042','anderer')");
    WBank b(nullptr);
    // The holder's outer blanks go, the double blank becomes one and the apostrophe a backquote,
    // so "Hans O`Neill" is stored.
    fuelle(b, {" Hans  O'Neill ", "1234567890", "86055592", "Sparkasse Leipzig", "WELADE8LXXX",
               "DE12860555921234567890"});
    QVERIFY(schreibe(b, "M", "00000042"));
    QCOMPARE(db.rows("SELECT inhaber,nummer,blz,bank,bic,iban FROM bankverbindung WHERE art='M'"),
             QString("Hans O`Neill|1234567890|86055592|Sparkasse Leipzig|WELADE8LXXX|DE12860555921234567890"));

    b.KontoBank()->setText("Volksbank");
    QVERIFY(schreibe(b, "M", "00000042"));
    // One row after two writes: the second one has changed the row, not added another.
    QCOMPARE(db.count("SELECT * FROM bankverbindung WHERE art='M' AND key='00000042'"), 1);
    QCOMPARE(db.value("SELECT inhaber FROM bankverbindung WHERE art='L'").toString(), QString("anderer"));

    // A fresh block starts without these texts, so what it shows can only come from the database.
    WBank c(nullptr);
    lies(c, "M", "00000042");
    QCOMPARE(texte(c), QStringList({"Hans O`Neill", "1234567890", "86055592", "Volksbank", "WELADE8LXXX",
                                    "DE12860555921234567890"}));
    // Without a row the edits keep their texts.
    lies(c, "M", "00000043");
    QCOMPARE(c.KontoBank()->text(), QString("Volksbank"));
}

void TstWBank::emptyBlockRemovesRow()
{
    TestDb db;
    db.exec("INSERT INTO bankverbindung (art,key,inhaber) VALUES ('V','OV','x')");
    WBank b(nullptr);
    // Edits holding only blanks make the block empty, and writing it then deletes the row.
    fuelle(b, QStringList(6, "   "));
    QVERIFY(b.isEmpty());
    QVERIFY(schreibe(b, "V", "OV"));
    QCOMPARE(db.count("SELECT * FROM bankverbindung"), 0);
    // With the row gone, writing the empty block and deleting the owner both still count as
    // success.
    QVERIFY(schreibe(b, "V", "OV"));
    QVERIFY(AdressSpeicher().loesche("V", "OV"));
    b.KontoBic()->setText("B");
    QVERIFY(!b.isEmpty());
}

void TstWBank::failingInsert()
{
    TestDb db;
    // The table is empty, so the write needs an INSERT, and its failure has to come back as false.
    db.failOn("BEFORE INSERT ON bankverbindung");
    WBank b(nullptr);
    b.KontoNr()->setText("123");
    QVERIFY(!schreibe(b, "M", "00000001"));
    QCOMPARE(db.count("SELECT * FROM bankverbindung"), 0);
}

void TstWBank::lengthLimits_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("limit");
    // The limits stand in the order of edits(); the row names of the test are just these
    // positions.
    const int limits[] = {27, 12, 8, 27, 12, 35};
    for (int i = 0; i < 6; ++i)
        QTest::newRow(QByteArray::number(i)) << i << limits[i];
}

void TstWBank::lengthLimits()
{
    QFETCH(int, field);
    QFETCH(int, limit);
    TestDb db;
    WBank b(nullptr);
    QLineEdit* e = edits(b).at(field);
    QCOMPARE(e->maxLength(), limit);
    // Five characters too many are set, and the edit cuts them off. Digits are not altered on
    // storing, so the stored text is exactly as long as the limit.
    e->setText(QString(limit + 5, QChar('9')));
    QVERIFY(schreibe(b, "M", "00000001"));
    // Only one edit is filled, but split() keeps the empty parts, so the position still finds the
    // right column.
    QCOMPARE(db.rows("SELECT inhaber,nummer,blz,bank,bic,iban FROM bankverbindung").split('|').at(field),
             QString(limit, QChar('9')));
}

void TstWBank::layout()
{
    QWidget host;
    auto* grid = new QGridLayout(&host);
    WBank b(&host);
    b.FuellLayout(grid, 3, 1);

    struct Feld { QLineEdit* edit; int row; int column; int span; QSize size; };
    // Account number and bank code share row 4 and one label, so six edits take the five rows 3 to
    // 7.
    const QList<Feld> felder = {
        {b.KontoInh(), 3, 2, 2, QSize(230, 25)},  {b.KontoNr(), 4, 2, 1, QSize(110, 25)},
        {b.KontoBlz(), 4, 3, 1, QSize(75, 25)},   {b.KontoBank(), 5, 2, 2, QSize(230, 25)},
        {b.KontoBic(), 6, 2, 1, QSize(130, 25)},  {b.KontoIban(), 7, 2, 3, QSize(330, 25)},
    };
    for (const Feld& f : felder) {
        int r, c, rs, cs;
        grid->getItemPosition(grid->indexOf(f.edit), &r, &c, &rs, &cs);
        QCOMPARE(QList<int>({r, c, rs, cs}), QList<int>({f.row, f.column, 1, f.span}));
        QCOMPARE(f.edit->parentWidget(), &host);
        QCOMPARE(f.edit->maximumSize(), f.size);
        QCOMPARE(f.edit->minimumSize(), f.size);
    }
    const QStringList captions = {"Konto Inhaber", "Konto Nr./BLZ.", "Bank", "BIC", "IBAN"};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(qobject_cast<QLabel*>(grid->itemAtPosition(3 + i, 1)->widget())->text(), captions.at(i));
}

void TstWBank::enableAndClear()
{
    WBank b(nullptr);
    fuelle(b, QStringList(6, "1"));
    b.setEnabled(false);
    for (QLineEdit* e : edits(b))
        QVERIFY(!e->isEnabled());
    b.setEnabled(true);
    b.clear();
    QCOMPARE(texte(b), QStringList(6, QString()));
    // Clearing has not disabled the edits again.
    QVERIFY(edits(b).at(5)->isEnabled());
}

void TstWBank::hostGoesFirst()
{
    // Both are made with new, so that the test can choose which goes first. Deleting the host
    // destroys the edits, and the block's destructor then has to leave them alone.
    auto* host = new QWidget;
    auto* b = new WBank(host);
    QPointer<QLineEdit> iban = b->KontoIban();
    delete host;
    QVERIFY(iban.isNull());
    delete b;

    // Now the other way round: the block goes first and must leave none of its edits behind in the
    // host.
    QWidget host2;
    b = new WBank(&host2);
    delete b;
    QCOMPARE(host2.findChildren<QLineEdit*>().size(), 0);
}

// The moc code included below needs the full class, so it has to stay after it.
VEMO_TEST_MAIN(TstWBank)
#include "tst_wbank.moc"

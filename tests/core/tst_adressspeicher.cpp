/*
 * Checks how AdressSpeicher keeps the address and the bank details of an owner, who is named by
 * kind and key together. Records are filled directly or through their column tables, written with
 * schreibe() and then compared with what lies() or plain SQL finds. One schreibe() covers three
 * cases: it changes a stored row, inserts a missing one, and removes the row when the record holds
 * no text. The failure tests set a fault in the database, write, lift the fault and compare
 * snapshots.
 */
#include <tuple>

#include "core/adressspeicher.h"
#include "core/util.h"
#include "core/utilsql.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

// Lets the test data carry the enum, since addColumn and QFETCH pass values through the Qt
// meta-type system.
Q_DECLARE_METATYPE(SqlZeile)

class TstAdressSpeicher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rundweg();
    void aendernOderEinfuegen_data();
    void aendernOderEinfuegen();
    void bereinigt_data();
    void bereinigt();
    void leer_data();
    void leer();
    void leerEntferntZeile();
    void loeschen();
    void lesenOhneZeile_data();
    void lesenOhneZeile();
    void fehler_data();
    void fehler();
    void nachFehlerWiederBereit();
    void lesenGibtDieTabelleFrei();
    void laengen();
    void mitgliedKey_data();
    void mitgliedKey();

private:
    // Created in init() and deleted in cleanup(), so each data row starts on a new database.
    TestDb* db = nullptr;
};

namespace {

// Every row of both tables, owners in order.
const char* const adressZeilen = "SELECT art,key,suchname,name1,name2,strasse,plz,ort,land,mail FROM adresse "
                                 "ORDER BY art,key";
const char* const bankZeilen = "SELECT art,key,inhaber,nummer,blz,bank,bic,iban FROM bankverbindung "
                               "ORDER BY art,key";

// The search name is left out on purpose: schreibe() derives it from the names, and the tests
// check the derived value.
Adresse erika(const QString& art = "M", const QString& key = "00000007")
{
    Adresse a(art, key);
    a.name1 = "Mustermann";
    a.name2 = "Erika";
    a.strasse = "Weg 1";
    a.plz = "10115";
    a.ort = "Berlin";
    a.land = "D";
    a.mail = "e@example.org";
    return a;
}

Bankverbindung konto(const QString& art = "M", const QString& key = "00000007")
{
    Bankverbindung b(art, key);
    b.inhaber = "Erika Mustermann";
    b.nummer = "1234567890";
    b.blz = "10020030";
    b.bank = "Sparkasse";
    b.bic = "BELADEBEXXX";
    b.iban = "DE02100200301234567890";
    return b;
}

}  // namespace

void TstAdressSpeicher::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
}

void TstAdressSpeicher::cleanup()
{
    delete db;
    db = nullptr;
}

void TstAdressSpeicher::rundweg()
{
    AdressSpeicher s;
    QVERIFY(s.schreibe(erika()));
    QVERIFY(s.schreibe(konto()));

    // Only the owner is set; it tells lies() which row to fetch, and all other texts must come
    // from the table.
    Adresse a("M", "00000007");
    Bankverbindung b("M", "00000007");
    QCOMPARE(s.lies(&a), SqlZeile::Gefunden);
    QCOMPARE(s.lies(&b), SqlZeile::Gefunden);
    const Adresse e = erika();
    const Bankverbindung k = konto();
    // Goes over the column table and its member pointers, so a column added there is compared
    // without a change here.
    for (const Textspalte<Adresse>& sp : Adresse::spalten)
        QCOMPARE(a.*sp.wert, e.*sp.wert);
    for (const Textspalte<Bankverbindung>& sp : Bankverbindung::spalten)
        QCOMPARE(b.*sp.wert, k.*sp.wert);
    // The search name is no part of the column table and is compared by itself.
    QCOMPARE(a.suchname, SuchName("Mustermann", "Erika"));
    QCOMPARE(QStringList({a.art, a.key, b.art, b.key}), QStringList({"M", "00000007", "M", "00000007"}));

    // A text the record leaves empty is stored empty, not NULL, whether the
    // row is new or changed.
    Adresse nur("M", "00000009");
    nur.name1 = "Nur";
    // The first pass inserts the row, the second changes it. In SQL a single NULL makes the whole
    // concatenation NULL, so the count is 1 only if none of the six columns is NULL.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(s.schreibe(nur));
        QCOMPARE(db->count("SELECT * FROM adresse WHERE key='00000009' AND name2||strasse||plz||ort||land||"
                           "mail=''"),
                 1);
    }
}

void TstAdressSpeicher::aendernOderEinfuegen_data()
{
    QTest::addColumn<bool>("zeileDa");
    QTest::addColumn<QString>("fehlerBei");
    // A stored row is changed: the INSERT is not even tried.
    QTest::newRow("row there") << true << "BEFORE INSERT ON adresse";
    // Needs the INSERT, so no fault is set.
    QTest::newRow("no row") << false << "";
}

void TstAdressSpeicher::aendernOderEinfuegen()
{
    QFETCH(bool, zeileDa);
    QFETCH(QString, fehlerBei);
    // The same key under other kinds, and another member, stay as they are.
    db->exec("INSERT INTO adresse (art,key,name1) VALUES ('L','00000007','Lieferant');\n"
             "INSERT INTO adresse (art,key,name1) VALUES ('V','00000007','Verband');\n"
             "INSERT INTO adresse (art,key,name1) VALUES ('M','00000008','Acht')");
    if (zeileDa)
        db->exec("INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,land,mail) VALUES "
                 "('M','00000007','ALT','Alt','Alte','Alter Weg','99999','Altort','A','alt@example.org')");
    // An INSERT tried in this case would hit the fault and make schreibe() report failure, so
    // success shows that the change alone did the work.
    if (!fehlerBei.isEmpty())
        db->failOn(fehlerBei);
    QVERIFY(AdressSpeicher().schreibe(erika()));
    // The changed row must lose all its old values, the search name ALT included. The three
    // neighbours share either the kind or the key with it, so a condition on only one of the two
    // would show up here.
    QCOMPARE(db->rows(adressZeilen),
             "L|00000007||Lieferant||||||\n"
             "M|00000007|" + SuchName("Mustermann", "Erika") + "|Mustermann|Erika|Weg 1|10115|Berlin|D|e@example.org\n"
             "M|00000008||Acht||||||\n"
             "V|00000007||Verband||||||");
}

void TstAdressSpeicher::bereinigt_data()
{
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<QString>("gespeichert");
    // Both apostrophes are replaced, not just the first.
    QTest::newRow("apostrophe") << "O'Brien's" << "O`Brien`s";
    // Outer blanks go, and inner runs, a tab among them, shrink to one blank.
    QTest::newRow("white space") << "  Am   alten\tMarkt  3 " << "Am alten Markt 3";
    QTest::newRow("no upper-casing") << "kleine gasse" << "kleine gasse";
    QTest::newRow("statement-like") << "x'); DROP TABLE adresse; --" << "x`); DROP TABLE adresse; --";
}

void TstAdressSpeicher::bereinigt()
{
    QFETCH(QString, getippt);
    QFETCH(QString, gespeichert);
    Adresse a("M", "00000001");
    // Every text column gets the same input, so a column that skips the cleaning stands out in the
    // joined result.
    for (const Textspalte<Adresse>& sp : Adresse::spalten)
        a.*sp.wert = getippt;
    // The search key comes from the cleaned names, whatever the record says.
    a.suchname = "XYZ";
    Bankverbindung b("M", "00000001");
    for (const Textspalte<Bankverbindung>& sp : Bankverbindung::spalten)
        b.*sp.wert = getippt;
    AdressSpeicher s;
    QVERIFY(s.schreibe(a));
    QVERIFY(s.schreibe(b));
    // The search name is built from the cleaned text, followed by seven copies of it, one for each
    // address column; the bank row below has six.
    QCOMPARE(db->rows("SELECT suchname,name1,name2,strasse,plz,ort,land,mail FROM adresse"),
             SuchName(gespeichert, gespeichert) + '|' + QStringList(7, gespeichert).join('|'));
    QCOMPARE(db->rows("SELECT inhaber,nummer,blz,bank,bic,iban FROM bankverbindung"),
             QStringList(6, gespeichert).join('|'));
    // The record keeps what was typed.
    QCOMPARE(a.strasse, getippt);
}

void TstAdressSpeicher::leer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("spalte");
    QTest::addColumn<bool>("leer");
    QTest::newRow("nothing") << "" << 0 << true;
    // White space alone counts as empty, in line with the cleaning before a write.
    QTest::newRow("white space") << " \t " << 3 << true;
    QTest::newRow("first column") << "x" << 0 << false;
    // One index serves both records, so it must stay below 6, the number of bank columns; the
    // address has seven.
    QTest::newRow("last column") << "x" << 5 << false;
}

void TstAdressSpeicher::leer()
{
    QFETCH(QString, text);
    QFETCH(int, spalte);
    QFETCH(bool, leer);
    // Owner and search key are no texts of the record.
    Adresse a("M", "00000001");
    // Set in every case, so the empty cases show that a search name alone does not keep a row
    // alive.
    a.suchname = "ABC";
    a.*Adresse::spalten[spalte].wert = text;
    Bankverbindung b("M", "00000001");
    b.*Bankverbindung::spalten[spalte].wert = text;
    QCOMPARE(a.leer(), leer);
    QCOMPARE(b.leer(), leer);
}

void TstAdressSpeicher::leerEntferntZeile()
{
    // A second owner in both tables shows that only the row of the given key is removed.
    db->exec("INSERT INTO adresse (art,key,name1) VALUES ('M','00000003','Alt');\n"
             "INSERT INTO adresse (art,key,name1) VALUES ('M','00000004','Bleibt');\n"
             "INSERT INTO bankverbindung (art,key,nummer) VALUES ('M','00000003','1');\n"
             "INSERT INTO bankverbindung (art,key,nummer) VALUES ('M','00000004','2')");
    AdressSpeicher s;
    Adresse a("M", "00000003");
    // Blanks instead of no text: the record must count as empty here too and not store a row of
    // blanks.
    a.name1 = "   ";
    QVERIFY(s.schreibe(a));
    QVERIFY(s.schreibe(Bankverbindung("M", "00000003")));
    QCOMPARE(db->rows("SELECT key FROM adresse"), QString("00000004"));
    QCOMPARE(db->rows("SELECT key FROM bankverbindung"), QString("00000004"));
    // Again, with no row left: that is no failure.
    QVERIFY(s.schreibe(a));
    QVERIFY(s.schreibe(Bankverbindung("M", "00000003")));
}

void TstAdressSpeicher::loeschen()
{
    AdressSpeicher s;
    QVERIFY(s.schreibe(erika("L", "ABC")) && s.schreibe(konto("L", "ABC")));
    QVERIFY(s.schreibe(erika("V", "ABC")) && s.schreibe(konto("V", "ABC")));
    // One call removes both the address and the bank row of the owner. Kind V has the same key and
    // must keep its two rows.
    QVERIFY(s.loesche("L", "ABC"));
    // UNION ALL keeps equal rows apart; a plain UNION would merge the two V into one and hide a
    // lost row.
    QCOMPARE(db->rows("SELECT art FROM adresse UNION ALL SELECT art FROM bankverbindung"), QString("V\nV"));
    // Nothing is left to delete, and that still counts as success.
    QVERIFY(s.loesche("L", "ABC"));
}

void TstAdressSpeicher::lesenOhneZeile_data()
{
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<SqlZeile>("zeile");
    // The key exists, but under kind L, while the record asks for kind M. That is Keine, an
    // ordinary answer, and must be told apart from a statement that failed.
    QTest::newRow("another owner's row") << "INSERT INTO bankverbindung (art,key,nummer) VALUES ('L','00000007','9')"
                                         << SqlZeile::Keine;
    QTest::newRow("no table") << "DROP TABLE bankverbindung" << SqlZeile::Fehler;
}

void TstAdressSpeicher::lesenOhneZeile()
{
    QFETCH(QString, vorher);
    QFETCH(SqlZeile, zeile);
    db->exec(vorher);
    // Without a row the record keeps its texts.
    Bankverbindung b = konto();
    QCOMPARE(AdressSpeicher().lies(&b), zeile);
    QCOMPARE(b.nummer, konto().nummer);
    QCOMPARE(b.iban, konto().iban);
}

void TstAdressSpeicher::fehler_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<bool>("zeilenDa");
    QTest::addColumn<bool>("leer");
    QTest::addColumn<bool>("transaktion");
    // Each entry names the statement to break and the state that leads to it: a change needs
    // stored rows, a removal needs stored rows and an empty record. Six places, four faults and
    // two ways of writing make 48 cases.
    const QList<std::tuple<const char*, const char*, bool, bool>> stellen = {
        {"address insert", "BEFORE INSERT ON adresse", false, false},
        {"address update", "BEFORE UPDATE ON adresse", true, false},
        {"address delete", "BEFORE DELETE ON adresse", true, true},
        {"bank insert", "BEFORE INSERT ON bankverbindung", false, false},
        {"bank update", "BEFORE UPDATE ON bankverbindung", true, false},
        {"bank delete", "BEFORE DELETE ON bankverbindung", true, true},
    };
    // Names for the faults by position, so the order must match the list that TestDb::faults()
    // returns.
    const QStringList arten = {"fails", "rolls back", "disk full", "reader"};
    for (const auto& [name, wann, zeilenDa, leer] : stellen)
        for (int i = 0; i < arten.size(); ++i)
            for (bool transaktion : {false, true})
                QTest::addRow("%s %s%s", name, qPrintable(arten.at(i)), transaktion ? " in a transaction" : "")
                    << TestDb::faults(wann).at(i) << zeilenDa << leer << transaktion;
}

// A failing statement is told, and nothing is written; inside a
// transaction, not the owner's other row either.
void TstAdressSpeicher::fehler()
{
    QFETCH(QString, fall);
    QFETCH(bool, zeilenDa);
    QFETCH(bool, leer);
    QFETCH(bool, transaktion);
    // Both rows are stored even when only one table is under test, so damage to the other row
    // shows in the snapshot.
    if (zeilenDa)
        db->exec("INSERT INTO adresse (art,key,name1) VALUES ('M','00000007','Alt');\n"
                 "INSERT INTO bankverbindung (art,key,nummer) VALUES ('M','00000007','1')");
    const QString vorher = db->snapshot();
    db->fail(fall);

    const Adresse a = leer ? Adresse("M", "00000007") : erika();
    const Bankverbindung b = leer ? Bankverbindung("M", "00000007") : konto();
    AdressSpeicher s;
    // In the transaction both records are written, address first. When the bank row fails, the
    // address is already written and must be undone as well. Without a transaction only the record
    // whose table the fault names is written.
    if (transaktion) {
        SqlTransaktion t;
        QVERIFY(t.begin());
        // The chain stops at the first failure. The commit belongs to it, because with a reader on
        // the file the statements may succeed and only the commit fail.
        const bool ok = s.schreibe(a) && s.schreibe(b) && t.commit();
        QVERIFY(!ok);
    } else {
        // Without a transaction each statement stands alone.
        QVERIFY(!(fall.contains("bankverbindung") ? s.schreibe(b) : s.schreibe(a)));
    }
    // The fault must be gone before the snapshot, which is compared with one taken before it was
    // set.
    db->allowAgain();
    QCOMPARE(db->snapshot(), vorher);
}

void TstAdressSpeicher::nachFehlerWiederBereit()
{
    // A store kept for many owners: a statement that failed once runs again.
    AdressSpeicher s;
    // The same store is used before and after the fault; a new one for each write would not show
    // whether a failed statement can be run again.
    db->failOn("BEFORE INSERT ON adresse");
    QVERIFY(!s.schreibe(erika()));
    db->allowAgain();
    QVERIFY(s.schreibe(erika()));
    Adresse a("M", "00000007");
    QCOMPARE(s.lies(&a), SqlZeile::Gefunden);
    QCOMPARE(a.name1, QString("Mustermann"));
}

void TstAdressSpeicher::lesenGibtDieTabelleFrei()
{
    AdressSpeicher s;
    QVERIFY(s.schreibe(erika()));
    Adresse a("M", "00000007");
    // In SQLite a SELECT that is not finished keeps its read lock, and that can stop another
    // connection from writing. The store must therefore release the statement once the row is
    // read.
    QCOMPARE(s.lies(&a), SqlZeile::Gefunden);
    // The read keeps no lock: another program writes meanwhile, and the
    // next read of the same store sees it.
    QVERIFY(anderesProgramm(*db, "UPDATE adresse SET ort='Potsdam' WHERE art='M' AND key='00000007'"));
    QCOMPARE(s.lies(&a), SqlZeile::Gefunden);
    // Berlin was written and read first, so Potsdam can only come from a second read of the table.
    QCOMPARE(a.ort, QString("Potsdam"));
}

void TstAdressSpeicher::laengen()
{
    // The widths of the entry fields, which the import also keeps to.
    QList<int> adresse;
    // Compares the widths in the order of the column table, so a swapped column is noticed where
    // its width differs from its neighbour's.
    for (const Textspalte<Adresse>& sp : Adresse::spalten)
        adresse << sp.laenge;
    QCOMPARE(adresse, QList<int>({60, 60, 60, 10, 60, 60, 80}));
    QList<int> bank;
    for (const Textspalte<Bankverbindung>& sp : Bankverbindung::spalten)
        bank << sp.laenge;
    QCOMPARE(bank, QList<int>({27, 12, 8, 27, 12, 35}));
    const Textspalte<Adresse>& plz = Adresse::spalten[Adresse::FPlz];
    // The width itself still fits: 10 characters pass, 11 do not. FPlz must also point at the
    // column of width 10.
    QVERIFY(plz.passt(QString(10, 'x')));
    QVERIFY(!plz.passt(QString(11, 'x')));
}

void TstAdressSpeicher::mitgliedKey_data()
{
    QTest::addColumn<int>("mid");
    QTest::addColumn<QString>("key");
    // Numbers are filled with zeros to eight digits. Longer ones are kept whole, because cutting
    // 123456789 to eight digits would give the key of another member.
    QTest::newRow("first member") << 1 << "00000001";
    QTest::newRow("member 42") << 42 << "00000042";
    QTest::newRow("last regular member") << 999999 << "00999999";
    QTest::newRow("provisional member") << 1000000 << "01000000";
    QTest::newRow("eight digits") << 12345678 << "12345678";
    QTest::newRow("nine digits in full") << 123456789 << "123456789";
}

// The key written by the program and the key its joins make agree, so
// that every member finds his rows.
void TstAdressSpeicher::mitgliedKey()
{
    QFETCH(int, mid);
    QFETCH(QString, key);
    QCOMPARE(MitgliedKey(mid), key);
    QVERIFY(db->exec(QString("INSERT INTO mitglied (mid) VALUES (%1)").arg(mid)));
    QVERIFY(AdressSpeicher().schreibe(erika("M", MitgliedKey(mid))));
    // The address is stored under the key from MitgliedKey() and found through the expression from
    // MitgliedKeySql(). For member 42 both must give 00000042; if they differed, the join would
    // return no row. A change to one of the two therefore needs the same change in the other.
    QCOMPARE(db->rows("SELECT m.mid,a.key FROM mitglied m JOIN adresse a ON a.art='M' AND a.key="
                      + MitgliedKeySql("m.mid")),
             QString("%1|%2").arg(mid).arg(key));
}

VEMO_TEST_MAIN(TstAdressSpeicher)
#include "tst_adressspeicher.moc"

/*
 * Drives the editor for organisational units through reading, creating, changing and deleting, and
 * checks the form, the unit tree and the stored rows. A test makes a database, then the editor,
 * wraps it in a Form that looks up the widgets, acts through the key field, slots or buttons, and
 * compares the result with the tables verband, adresse and bankverbindung. The editor is in
 * selection or editing mode; entering a key leads to the second, a successful write, a cancel or a
 * confirmed delete back to the first. Dialogs are modal, so their answers are set up before the
 * action that opens them. Save and delete failures go to shared checks, fed by the case that
 * rahmen builds.
 */
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

#include "app/vemomain.h"
#include "masterdata/gliederung.h"
#include "tests/support/bedienung.h"
#include "tests/support/editorfaelle.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/gliederungsbaum.h"
#include "widgets/gliederungswahl.h"
#include "widgets/wgliederung.h"

namespace {

// Federal unit, two states, a district, a county and a local unit under it.
const char* const einheiten =
    "INSERT INTO verband (namekurz,gegruendet,ebene,teilvon,bukto,vorsitzname,schatzname) VALUES "
    "('BUND','1990-10-03',0,'','100','Anna Bund','Bert Bund'),"
    "('NORD','1991-01-01',1,'BUND','200','','Nora Nord'),"
    "('SUED','1991-01-01',1,'BUND','210','',''),"
    "('WEST','1992-05-01',2,'NORD','300','',''),"
    "('KREIS','',3,'WEST','400','',''),"
    "('DORF','1999-09-09',4,'KREIS','500','','');\n"
    "INSERT INTO adresse (art,key,suchname,name1,strasse,plz,ort) VALUES "
    "('V','NORD','LANDESVERBANDNORD','Landesverband Nord','Hafen 1','20095','Hamburg');\n"
    "INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank,bic,iban) VALUES "
    "('V','NORD','LV Nord','123','20050550','Haspa','HASPDEHHXXX','DE12200505500000000123')";

// These are columns of verband and at the same time the names by which Form::kontakt finds the
// edits, so one list drives both the loops over widgets and the expected values.
const char* const kontaktSpalten[] = {"vorsitzname", "vorsitzmail", "vorsitztel", "vorsitzfax",
                                      "gensekname",  "gensekmail",  "gensektel",  "gensekfax",
                                      "schatzname",  "schatzmail",  "schatztel",  "schatzfax"};

// The key is compared as given, so callers pass the stored form, OST for a unit typed as "ost".
// The column order is the order of the expected string in createWithEverything. Without a row the
// result is empty, which deleteUnit uses as proof that the unit is gone.
QString verband(TestDb& db, const QString& key)
{
    return db.rows("SELECT namekurz,gegruendet,ebene,teilvon,bukto,vorsitzname,vorsitzmail,vorsitztel,vorsitzfax,"
                   "gensekname,gensekmail,gensektel,gensekfax,schatzname,schatzmail,schatztel,schatzfax "
                   "FROM verband WHERE namekurz='"
                   + key + "'");
}

// Units have art 'V'. The same key can occur under another art: deleteUnit keeps an 'L' address
// for WEST, and without the filter that row would make the deleted unit's address look still
// present.
QString adresse(TestDb& db, const QString& key)
{
    return db.rows("SELECT suchname,name1,strasse,plz,ort,land,mail FROM adresse WHERE art='V' AND key='" + key + "'");
}

QString bank(TestDb& db, const QString& key)
{
    return db.rows("SELECT inhaber,nummer,blz,bank,bic,iban FROM bankverbindung WHERE art='V' AND key='" + key + "'");
}

// Every unit of a tree model as "name(children)".
QString dump(const QAbstractItemModel* m, const QModelIndex& parent = QModelIndex())
{
    QStringList teile;
    // Children and text are taken from column 0. A leaf gives its bare name and a parent recurses,
    // so NORD with the single child WEST becomes "NORD(WEST)"; an empty model gives an empty
    // string.
    for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex i = m->index(r, 0, parent);
        QString s = i.data().toString();
        if (m->rowCount(i) > 0)
            s += "(" + dump(m, i) + ")";
        teile << s;
    }
    return teile.join(',');
}

// The search starts at the first top row, goes through all levels in column 0 and stops at one
// hit. The match is exact, so "DORF" does not find NEUDORF. With no hit, value(0) yields an
// invalid index, which callers can test with isValid().
QModelIndex finde(const QAbstractItemModel* m, const QString& name)
{
    return m->match(m->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive).value(0);
}

// The editor's widgets, found as a user sees them.
struct Form {
    // Widgets are looked up once and only borrowed, so a Form is valid as long as its editor lives
    // and can be made as a short-lived temporary, as rahmen does.
    explicit Form(Gliederung& d)
        : d(d)
        , namekurz(findeWidget<QLineEdit>(&d, "namekurz"))
        , ebene(findeWidget<QComboBox>(&d, "ebene"))
        , teilvon(findeWidget<WGliederung>(&d, "teilvon"))
        , gegruendet(findeWidget<QDateEdit>(&d, "gegruendet"))
        , bukto(findeWidget<QLineEdit>(&d, "bukto"))
        , baum(findeWidget<QTreeView>(&d))
        , tabs(findeWidget<QTabWidget>(&d))
    {
    }

    // The leading :: is needed: inside the class the member hides the free function of the same
    // name, and the call with two arguments would not compile.
    QPushButton* knopf(const QString& text) const { return ::knopf(&d, text); }
    QLineEdit* kontakt(const QString& spalte) const { return findeWidget<QLineEdit>(&d, spalte); }
    // The address and bank edits by their place on their tab.
    QLineEdit* aufSeite(int tab, int row, int column) const
    {
        // Row and column are cells of the tab's grid layout, so moving a field in the form means
        // changing the numbers here. changeAndEmptyBlocks relies on getting null for a cell
        // without a line edit.
        return imRaster<QLineEdit>(tabs->widget(tab)->layout(), row, column);
    }
    // Tab 0 is the address, tab 2 the bank connection, as construction checks by their titles.
    // Postcode and town share row 3, in columns 2 and 3.
    QLineEdit* name() const { return aufSeite(0, 1, 2); }
    QLineEdit* strasse() const { return aufSeite(0, 2, 2); }
    QLineEdit* plz() const { return aufSeite(0, 3, 2); }
    QLineEdit* ort() const { return aufSeite(0, 3, 3); }
    QLineEdit* land() const { return aufSeite(0, 4, 2); }
    QLineEdit* mail() const { return aufSeite(0, 5, 2); }
    QLineEdit* inhaber() const { return aufSeite(2, 2, 2); }
    QLineEdit* iban() const { return aufSeite(2, 6, 2); }

    // The two mode checks are not opposites. If key and level were both enabled or both disabled,
    // each would return false, so a form that switched only halfway fails either check.
    bool auswahl() const { return namekurz->isEnabled() && !ebene->isEnabled(); }
    bool bearbeiten() const { return !namekurz->isEnabled() && ebene->isEnabled(); }
    void schluessel(const QString& text) const { ::schluessel(namekurz, text); }
    void slot(const char* slotName) const { rufe(&d, slotName); }
    // Calls the slot directly instead of clicking at a position, so the row need not be visible or
    // expanded. A failed check here returns from this helper only; the calling test runs on,
    // though it counts as failed.
    void klickeBaum(const QString& unit, int column) const
    {
        const QModelIndex i = finde(baum->model(), unit);
        QVERIFY2(i.isValid(), qPrintable(unit));
        // The name is found in column 0, so the wanted column is reached as a sibling in the same
        // row. invokeMethod returns false when no slot fits the name and argument, which the check
        // turns into a failure.
        QVERIFY(QMetaObject::invokeMethod(&d, "pAuswahl", Q_ARG(QModelIndex, i.sibling(i.row(), column))));
    }

    Gliederung& d;
    QLineEdit* namekurz;
    QComboBox* ebene;
    WGliederung* teilvon;
    QDateEdit* gegruendet;
    QLineEdit* bukto;
    QTreeView* baum;
    QTabWidget* tabs;
};

// The editor for the cases every editor shares, on the rows of `einheiten`.
EditorFall<Gliederung> rahmen(TestDb& db)
{
    // The case keeps a reference to db in its gespeichert function, so the database must outlive
    // the returned object.
    EditorFall<Gliederung> fall;
    fall.titel = "Gliederungen";
    fall.baue = [](bool) { return std::make_unique<Gliederung>(nullptr); };
    fall.schluessel = [](Gliederung& d) { return Form(d).namekurz; };
    // The inputs reach all three tables: level and contact go to verband, the name to adresse, the
    // account holder to bankverbindung. A failure in any one of them therefore has a change to
    // endanger.
    fall.eingaben = [](Gliederung& d) {
        Form f(d);
        return QList<Eingabe>{{f.ebene, 1},
                              {f.name(), QString("Geänderter Name")},
                              {f.inhaber(), QString("Geänderter Inhaber")},
                              {f.kontakt("gensekname"), QString("Gerd")}};
    };
    // Sorted, so that two snapshots of unchanged rows compare equal whatever order the database
    // would return them in.
    fall.stand = {"SELECT * FROM verband ORDER BY namekurz", "SELECT * FROM adresse ORDER BY key",
                  "SELECT * FROM bankverbindung ORDER BY key"};
    // The key is ignored because the expected name is that of NORD, the existing unit which both
    // failure tests use.
    fall.zeigt = [](Gliederung& d, const QVariant&) {
        Form f(d);
        QCOMPARE(f.name()->text(), QString("Landesverband Nord"));
        QVERIFY(finde(f.baum->model(), "NORD").isValid());
    };
    fall.gespeichert = [&db](Gliederung& d, const QVariant& key) {
        // The key arrives as typed, for instance "ost", while the editor stores it in upper case,
        // so it has to be raised before the queries and the tree search.
        const QString name = key.toString().toUpper();
        QCOMPARE(db.value("SELECT gensekname FROM verband WHERE namekurz='" + name + "'").toString(), QString("Gerd"));
        QCOMPARE(db.value("SELECT name1 FROM adresse WHERE key='" + name + "'").toString(), QString("Geänderter Name"));
        QVERIFY(finde(Form(d).baum->model(), name).isValid());
    };
    return fall;
}

}  // namespace

// Every test function makes its own database, so none depends on rows left by another or on the
// order of the slots. Those ending in _data only supply the rows for the function of the same
// name.
class TstGliederung : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void treeOfUnits();
    void readExisting();
    void readNewKey();
    void readKeyNormalised_data();
    void readKeyNormalised();
    void emptyKeyReadsNothing();
    void createWithEverything();
    void changeAndEmptyBlocks();
    void preparedTexts();
    void emptyFoundingDate();
    void levelOutsideCombo();
    void saveGuard_data();
    void saveGuard();
    void parentLevelFollowsLevel();
    void parentChooserOffersHigherLevels();
    void treeRefreshedAfterSave();
    void deleteUnit();
    void deleteRefused();
    void failedSave_data();
    void failedSave();
    void failedDelete_data();
    void failedDelete();
    void treeClickByMode();
    void fromMainWindowOnDemoData();
};

// Runs on a database without units, so everything seen is the editor's own starting state.
void TstGliederung::construction()
{
    // Declared before the editor, so it is destroyed after it and the database is there for the
    // editor's whole life.
    TestDb db;
    Gliederung d(nullptr);
    Form f(d);
    QCOMPARE(d.windowTitle(), QString("Gliederungen"));
    // Checked before the first use: a widget that is missing fails here instead of crashing the
    // test on a null pointer further down.
    QVERIFY(f.namekurz && f.ebene && f.teilvon && f.gegruendet && f.bukto && f.baum && f.tabs);
    QCOMPARE(f.tabs->count(), 3);
    QCOMPARE(f.tabs->tabText(0), QString("A&dresse"));
    QCOMPARE(f.tabs->tabText(1), QString("&Kontakte"));
    QCOMPARE(f.tabs->tabText(2), QString("&Bankverbindung"));
    QCOMPARE(f.namekurz->maxLength(), 40);
    QCOMPARE(f.namekurz->size(), QSize(350, 25));
    QCOMPARE(f.bukto->maxLength(), 15);
    QCOMPARE(f.bukto->size(), QSize(150, 25));
    QCOMPARE(f.teilvon->size(), QSize(350, 25));
    QCOMPARE(f.ebene->count(), 5);
    QCOMPARE(f.ebene->itemText(0), QString("Bundesverband"));
    QCOMPARE(f.ebene->itemText(4), QString("Ortsverband"));
    QCOMPARE(f.gegruendet->displayFormat(), QString("dd.MM.yyyy"));
    // A date edit cannot be empty, so 1 January 1900 stands for no founding date. The same value
    // comes back after a cancel and for a new unit.
    QCOMPARE(f.gegruendet->date(), QDate(1900, 1, 1));
    // The founding date keeps its natural size.
    QCOMPARE(f.gegruendet->minimumSize(), f.gegruendet->sizeHint());
    QCOMPARE(f.gegruendet->maximumSize(), f.gegruendet->sizeHint());
    QVERIFY(f.name() && f.strasse() && f.plz() && f.ort() && f.land() && f.mail() && f.inhaber() && f.iban());
    for (const char* s : kontaktSpalten)
        QVERIFY2(f.kontakt(s) && !f.kontakt(s)->isEnabled(), s);
    // Only the chair's contacts are limited.
    QCOMPARE(f.kontakt("vorsitzname")->maxLength(), 60);
    QCOMPARE(f.kontakt("vorsitztel")->maxLength(), 25);
    QCOMPARE(f.kontakt("vorsitzfax")->size(), QSize(250, 25));
    // 32767 is the default of QLineEdit, meaning the editor sets no limit of its own.
    QCOMPARE(f.kontakt("schatzname")->maxLength(), 32767);
    QCOMPARE(f.kontakt("gensekmail")->size(), QSize(525, 25));
    for (const char* text : {"&Speichern", "&Abbruch", "&Löschen"}) {
        QPushButton* b = f.knopf(text);
        QVERIFY2(b, text);
        // In a dialog a push button is auto-default unless told otherwise, and Enter in a field
        // would then press it. The key field needs Enter for itself.
        QVERIFY(!b->autoDefault());
        QVERIFY(!b->isEnabled());
    }
    QVERIFY(!f.teilvon->autoDefault());
    QVERIFY(f.auswahl());
    QVERIFY(!f.name()->isEnabled() && !f.inhaber()->isEnabled() && !f.bukto->isEnabled());
    QVERIFY(!f.teilvon->isEnabled() && !f.gegruendet->isEnabled());
    QVERIFY(f.baum->isEnabled());
    // Asks the editor which child holds its focus, which works without the window being shown or
    // active.
    QCOMPARE(d.focusWidget(), f.namekurz);
}

void TstGliederung::treeOfUnits()
{
    TestDb db;
    // The units have to be stored before the editor is made, because its tree is already filled on
    // construction and nothing here reloads it.
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    QCOMPARE(dump(f.baum->model()), QString("BUND(NORD(WEST(KREIS(DORF))),SUED)"));
    QCOMPARE(f.baum->model()->headerData(0, Qt::Horizontal).toString(), QString("Kurzname"));
    QCOMPARE(f.baum->columnWidth(0), 250);
    QCOMPARE(f.baum->columnWidth(1), 120);
    // Nothing is opened at the start.
    QVERIFY(!f.baum->isExpanded(finde(f.baum->model(), "BUND")));
}

void TstGliederung::readExisting()
{
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel("nord");
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.namekurz->text(), QString("NORD"));
    QCOMPARE(f.ebene->currentIndex(), 1);
    QCOMPARE(f.teilvon->text(), QString("BUND"));
    QCOMPARE(f.gegruendet->date(), QDate(1991, 1, 1));
    QCOMPARE(f.bukto->text(), QString("200"));
    QCOMPARE(f.kontakt("schatzname")->text(), QString("Nora Nord"));
    QCOMPARE(f.name()->text(), QString("Landesverband Nord"));
    QCOMPARE(f.plz()->text(), QString("20095"));
    QCOMPARE(f.inhaber()->text(), QString("LV Nord"));
    QCOMPARE(f.iban()->text(), QString("DE12200505500000000123"));
    // With data found, the focus goes to the cancel button, so a stray Enter or keystroke does not
    // alter a field; readNewKey shows the other case.
    QCOMPARE(d.focusWidget(), f.knopf("&Abbruch"));
    for (const char* text : {"&Speichern", "&Abbruch", "&Löschen"})
        QVERIFY(f.knopf(text)->isEnabled());
    QVERIFY(f.name()->isEnabled() && f.inhaber()->isEnabled() && f.teilvon->isEnabled());

    // Back in selection mode everything is cleared.
    f.slot("pCancel");
    QVERIFY(f.auswahl());
    QCOMPARE(f.namekurz->text(), QString());
    QCOMPARE(f.ebene->currentIndex(), 0);
    QCOMPARE(f.teilvon->text(), QString());
    // Levels in the combo run from 0 to 4, so a limit of 9 excludes none of them.
    QCOMPARE(f.teilvon->ebene(), 9);
    QCOMPARE(f.gegruendet->date(), QDate(1900, 1, 1));
    QCOMPARE(f.kontakt("schatzname")->text(), QString());
    QCOMPARE(f.name()->text(), QString());
    QCOMPARE(f.inhaber()->text(), QString());
    QCOMPARE(d.focusWidget(), f.namekurz);
}

void TstGliederung::readNewKey()
{
    TestDb db;
    db.exec(einheiten);
    // An address left under a key without a unit shows in the new form.
    db.exec("INSERT INTO adresse (art,key,name1) VALUES ('V','NEU','Alte Adresse')");
    Gliederung d(nullptr);
    Form f(d);
    // Reads and cancels a filled unit first. Had the form kept its values, "Anna Bund" would turn
    // up as the chair of the new unit below.
    f.schluessel("bund");
    f.slot("pCancel");
    f.schluessel("neu");
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.ebene->currentIndex(), 0);
    QCOMPARE(f.gegruendet->date(), QDate(1900, 1, 1));
    QCOMPARE(f.teilvon->text(), QString());
    QCOMPARE(f.kontakt("vorsitzname")->text(), QString());
    QCOMPARE(f.name()->text(), QString("Alte Adresse"));
    // The focus follows whether anything was found, not whether the unit exists: the leftover
    // address is enough for the cancel button, while "ganz neu", with no data at all, starts in
    // the name field.
    QCOMPARE(d.focusWidget(), f.knopf("&Abbruch"));

    f.slot("pCancel");
    f.schluessel("ganz neu");
    QVERIFY(f.bearbeiten());
    QCOMPARE(d.focusWidget(), f.name());
}

void TstGliederung::readKeyNormalised_data()
{
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("key");
    QTest::newRow("lower case") << "nord" << "NORD";
    // Outer blanks go and inner runs shrink to one, so "  kv   am  see " becomes "KV AM SEE".
    QTest::newRow("blanks") << "  kv   am  see " << "KV AM SEE";
    // The apostrophe becomes a backtick, which also lets the key stand inside the quoted literal
    // of the query in the test.
    QTest::newRow("apostrophe") << "o'berg" << "O`BERG";
}

void TstGliederung::readKeyNormalised()
{
    QFETCH(QString, eingabe);
    QFETCH(QString, key);
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel(eingabe);
    QCOMPARE(f.namekurz->text(), key);
    QVERIFY(f.bearbeiten());
    f.kontakt("vorsitzname")->setText("x");
    // The two new keys start at federal level, which is not saved without a name. Level 2 gets the
    // write past that rule, which saveGuard tests.
    f.ebene->setCurrentIndex(2);
    f.slot("pWrite");
    QVERIFY(f.auswahl());
    QCOMPARE(db.value("SELECT vorsitzname FROM verband WHERE namekurz='" + key + "'").toString(), QString("x"));
}

void TstGliederung::emptyKeyReadsNothing()
{
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    // Blanks alone shrink to an empty key, so nothing is read, the field is emptied and the form
    // stays in selection mode.
    f.schluessel("   ");
    QVERIFY(f.auswahl());
    QCOMPARE(f.namekurz->text(), QString());
}

void TstGliederung::createWithEverything()
{
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel("ost");
    f.name()->setText("Landesverband Ost");
    f.strasse()->setText("Ostweg 1");
    f.plz()->setText("01067");
    f.ort()->setText("Dresden");
    f.mail()->setText("ost@example.org");
    f.ebene->setCurrentIndex(1);
    f.teilvon->setText("BUND");
    f.gegruendet->setDate(QDate(2001, 2, 3));
    // Each contact gets its own column name as text, so two fields swapped on saving or reading
    // would show up in the comparison.
    for (const char* s : kontaktSpalten)
        f.kontakt(s)->setText(QString(s) + " x");
    f.bukto->setText("220");
    f.inhaber()->setText("LV Ost");
    f.iban()->setText("DE02120300000000202051");
    QTest::mouseClick(f.knopf("&Speichern"), Qt::LeftButton);

    QVERIFY(f.auswahl());
    QCOMPARE(verband(db, "OST"), QString("OST|2001-02-03|1|BUND|220|vorsitzname x|vorsitzmail x|vorsitztel x|"
                                         "vorsitzfax x|gensekname x|gensekmail x|gensektel x|gensekfax x|"
                                         "schatzname x|schatzmail x|schatztel x|schatzfax x"));
    // The search name is built from the name, in upper case and without blanks: "Landesverband
    // Ost" gives LANDESVERBANDOST. The gap between the two bars is the country, which was left
    // empty.
    QCOMPARE(adresse(db, "OST"), QString("LANDESVERBANDOST|Landesverband Ost|Ostweg 1|01067|Dresden||ost@example.org"));
    // Only the holder and the IBAN were entered. The four empty columns between them leave five
    // bars in a row.
    QCOMPARE(bank(db, "OST"), QString("LV Ost|||||DE02120300000000202051"));
    QCOMPARE(d.focusWidget(), f.namekurz);

    // And read back as saved.
    f.schluessel("ost");
    QCOMPARE(f.ebene->currentIndex(), 1);
    QCOMPARE(f.teilvon->text(), QString("BUND"));
    QCOMPARE(f.gegruendet->date(), QDate(2001, 2, 3));
    for (const char* s : kontaktSpalten)
        QCOMPARE(f.kontakt(s)->text(), QString(s) + " x");
    QCOMPARE(f.ort()->text(), QString("Dresden"));
    QCOMPARE(f.iban()->text(), QString("DE02120300000000202051"));
}

void TstGliederung::changeAndEmptyBlocks()
{
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel("nord");
    f.kontakt("schatzname")->setText("Neue Schatzmeisterin");
    f.ebene->setCurrentIndex(2);
    f.teilvon->setText("SUED");
    f.slot("pWrite");
    QCOMPARE(db.value("SELECT ebene||teilvon||schatzname FROM verband WHERE namekurz='NORD'").toString(),
             QString("2SUEDNeue Schatzmeisterin"));
    // Still six units: the write changed the row of NORD and added none.
    QCOMPARE(db.count("SELECT * FROM verband"), 6);
    QVERIFY(!adresse(db, "NORD").isEmpty());

    // Emptied address and bank fields remove their rows.
    f.schluessel("nord");
    // These four are all that NORD's address row holds besides its search name; country and mail
    // were never set, so the block is empty afterwards.
    for (QLineEdit* e : {f.name(), f.strasse(), f.plz(), f.ort()})
        e->clear();
    // Goes over the whole bank grid instead of naming each field; cells without a line edit return
    // null and are skipped.
    for (int row = 2; row <= 6; ++row)
        for (int column : {2, 3})
            if (QLineEdit* e = f.aufSeite(2, row, column))
                e->clear();
    f.slot("pWrite");
    QVERIFY(f.auswahl());
    QCOMPARE(adresse(db, "NORD"), QString());
    QCOMPARE(bank(db, "NORD"), QString());
    // This account number belongs to the unit's own row, so it survives the removal of the bank
    // connection.
    QCOMPARE(db.value("SELECT bukto FROM verband WHERE namekurz='NORD'").toString(), QString("200"));
}

// Starts without units, so the query on verband needs no condition and finds just the new row.
// Blanks and apostrophes are treated in the fields as in the key, but the case is kept: the parent
// is stored as "kreis".
void TstGliederung::preparedTexts()
{
    TestDb db;
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel("o'dorf");
    f.name()->setText("  Ortsverband   O'Dorf ");
    f.kontakt("vorsitzname")->setText(" Peter  O'Neil ");
    f.kontakt("schatztel")->setText("  0 30 / 12 ");
    f.bukto->setText(" ab'c ");
    f.teilvon->setText("  kreis ");
    f.slot("pWrite");
    QCOMPARE(db.value("SELECT namekurz||'|'||vorsitzname||'|'||schatztel||'|'||bukto||'|'||teilvon FROM verband")
                 .toString(),
             QString("O`DORF|Peter O`Neil|0 30 / 12|ab`c|kreis"));
    QCOMPARE(db.value("SELECT name1 FROM adresse WHERE art='V' AND key='O`DORF'").toString(),
             QString("Ortsverband O`Dorf"));
}

// KREIS has an empty date in its row. It shows as 1 January 1900, and writing the form unchanged
// stores that date in place of the empty text.
void TstGliederung::emptyFoundingDate()
{
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel("kreis");
    QCOMPARE(f.gegruendet->date(), QDate(1900, 1, 1));
    f.slot("pWrite");
    QCOMPARE(db.value("SELECT gegruendet FROM verband WHERE namekurz='KREIS'").toString(), QString("1900-01-01"));
}

void TstGliederung::levelOutsideCombo()
{
    // A level the program does not know is kept, not turned into another.
    TestDb db;
    db.exec("INSERT INTO verband (namekurz,ebene,bukto) VALUES ('FREMD',7,'1')");
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel("fremd");
    QVERIFY(f.bearbeiten());
    // Level 7 has no entry in the combo, which then has no current item, index -1.
    QCOMPARE(f.ebene->currentIndex(), -1);
    f.name()->setText("Fremde Einheit");
    f.bukto->setText("2");
    f.slot("pWrite");
    QVERIFY(f.auswahl());
    // The changed account number proves that the write took place, while the level stayed 7
    // instead of becoming -1 or 0.
    QCOMPARE(db.rows("SELECT ebene,bukto FROM verband"), QString("7|2"));

    // Chosen from the combo, the level is stored.
    f.schluessel("fremd");
    f.ebene->setCurrentIndex(3);
    f.slot("pWrite");
    QCOMPARE(db.value("SELECT ebene FROM verband").toInt(), 3);
}

// Only the federal level demands a name, and a name of blanks counts as none. The last column says
// whether the write is expected to go through.
void TstGliederung::saveGuard_data()
{
    QTest::addColumn<int>("ebene");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("gespeichert");
    QTest::newRow("federal without name") << 0 << "   " << false;
    QTest::newRow("federal with name") << 0 << "Bund" << true;
    QTest::newRow("state without name") << 1 << "" << true;
    QTest::newRow("local without name") << 4 << "" << true;
}

void TstGliederung::saveGuard()
{
    QFETCH(int, ebene);
    QFETCH(QString, name);
    QFETCH(bool, gespeichert);
    TestDb db;
    Gliederung d(nullptr);
    Form f(d);
    ModalAnswerer answerer;  // no box either way
    f.schluessel("neu");
    f.ebene->setCurrentIndex(ebene);
    f.name()->setText(name);
    f.kontakt("vorsitzname")->setText("Vorsitz");
    f.slot("pWrite");
    // Lets the event loop run for a moment, so that a message box opened with a delay would still
    // be noticed.
    QTest::qWait(30);
    VERIFY_ANSWERED(answerer);
    // The database starts empty, so the count is 1 after a save and 0 after a refusal. A refused
    // write also stays in editing mode and keeps what was typed.
    QCOMPARE(db.count("SELECT * FROM verband"), gespeichert ? 1 : 0);
    QCOMPARE(f.auswahl(), gespeichert);
    if (!gespeichert)
        QCOMPARE(f.kontakt("vorsitzname")->text(), QString("Vorsitz"));
}

void TstGliederung::parentLevelFollowsLevel()
{
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    // A unit read offers the levels above its own.
    f.schluessel("west");
    QCOMPARE(f.teilvon->text(), QString("NORD"));
    // The limit equals the unit's own level and the chooser shows the levels with smaller numbers:
    // for WEST at 2 these are 0 and 1.
    QCOMPARE(f.teilvon->ebene(), 2);
    f.ebene->setCurrentIndex(4);
    QCOMPARE(f.teilvon->ebene(), 4);
    f.ebene->setCurrentIndex(0);
    QCOMPARE(f.teilvon->ebene(), 0);
    // A picked parent offers all levels until the level changes again.
    f.teilvon->setText("SUED");
    // The order matters: setting the parent lifts the limit to 9, changing the level sets it
    // again. Whoever needs a limited chooser has to set the level last.
    QCOMPARE(f.teilvon->ebene(), 9);
    f.ebene->setCurrentIndex(3);
    QCOMPARE(f.teilvon->ebene(), 3);

    // A new unit starts with all levels.
    f.slot("pCancel");
    f.schluessel("neu");
    QCOMPARE(f.ebene->currentIndex(), 0);
    // Level 0 goes with the limit 9 here, unlike the limit 0 that choosing the federal level in
    // the combo gave above.
    QCOMPARE(f.teilvon->ebene(), 9);
}

// Opens the chooser twice for KREIS at level 3. The first time it lacks KREIS and DORF; picking
// SUED lifts the limit, so the second time the whole tree is offered.
void TstGliederung::parentChooserOffersHigherLevels()
{
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel("kreis");
    QStringList angeboten;
    // Both answers are queued before the first click, since the click does not return until the
    // modal chooser is closed. They are used in order: the first picks SUED, the second only notes
    // the tree and rejects, which leaves SUED in place.
    ModalAnswerer answerer;
    answerer.dialog<GliederungsWahl>([&](GliederungsWahl* w) {
        const QAbstractItemModel* m = findeWidget<GliederungsBaum>(w);
        angeboten << dump(m);
        QVERIFY(QMetaObject::invokeMethod(w, "pWahl", Q_ARG(QModelIndex, finde(m, "SUED"))));
    });
    answerer.dialog<GliederungsWahl>([&](GliederungsWahl* w) {
        angeboten << dump(findeWidget<GliederungsBaum>(w));
        w->reject();
    });
    QTest::mouseClick(f.teilvon, Qt::LeftButton);
    QCOMPARE(f.teilvon->text(), QString("SUED"));
    QTest::mouseClick(f.teilvon, Qt::LeftButton);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(angeboten, QStringList({"BUND(NORD(WEST),SUED)", "BUND(NORD(WEST(KREIS(DORF))),SUED)"}));
    f.slot("pWrite");
    QCOMPARE(db.value("SELECT teilvon FROM verband WHERE namekurz='KREIS'").toString(), QString("SUED"));
}

void TstGliederung::treeRefreshedAfterSave()
{
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel("neudorf");
    f.ebene->setCurrentIndex(4);
    f.teilvon->setText("KREIS");
    f.slot("pWrite");
    // Taken only after the write, so the checks look at the tree's current model even if the
    // refresh has exchanged it.
    const QAbstractItemModel* m = f.baum->model();
    QCOMPARE(dump(m), QString("BUND(NORD(WEST(KREIS(DORF,NEUDORF))),SUED)"));
    // Opened down to the saved unit, which itself stays closed.
    for (const char* oben : {"BUND", "NORD", "WEST", "KREIS"})
        QVERIFY2(f.baum->isExpanded(finde(m, oben)), oben);
    QVERIFY(!f.baum->isExpanded(finde(m, "SUED")));
    QVERIFY(f.baum->selectionModel()->selectedIndexes().isEmpty());
}

void TstGliederung::deleteUnit()
{
    TestDb db;
    db.exec(einheiten);
    // Gives WEST rows that must go, its address and bank connection, next to rows with the same
    // key that must stay: an address of art 'L' and a member assigned to the unit.
    db.exec("INSERT INTO adresse (art,key,name1) VALUES ('V','WEST','Bezirk West'),('L','WEST','Lieferant West');\n"
            "INSERT INTO bankverbindung (art,key,inhaber) VALUES ('V','WEST','Bezirk West');\n"
            "INSERT INTO mitglied (mid,gliederung) VALUES (1,'WEST')");
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel("west");
    ModalAnswerer answerer;
    answerer.deleteQuestion(QMessageBox::Ok);
    QTest::mouseClick(f.knopf("&Löschen"), Qt::LeftButton);
    VERIFY_ANSWERED(answerer);
    QVERIFY(f.auswahl());
    QCOMPARE(verband(db, "WEST"), QString());
    QCOMPARE(adresse(db, "WEST"), QString());
    QCOMPARE(bank(db, "WEST"), QString());
    // Nothing else is touched: the sub-unit now stands at the top.
    QCOMPARE(db.count("SELECT * FROM verband"), 5);
    // Three addresses were stored; the one of WEST as a unit is gone, those of NORD and of the 'L'
    // entry remain.
    QCOMPARE(db.count("SELECT * FROM adresse"), 2);
    QCOMPARE(db.count("SELECT * FROM bankverbindung"), 1);
    // KREIS still names the deleted WEST as its parent. As that unit no longer exists, the tree
    // shows KREIS as a top entry, with DORF below it.
    QCOMPARE(db.value("SELECT teilvon FROM verband WHERE namekurz='KREIS'").toString(), QString("WEST"));
    QCOMPARE(db.value("SELECT gliederung FROM mitglied").toString(), QString("WEST"));
    const QAbstractItemModel* m = f.baum->model();
    QCOMPARE(dump(m), QString("BUND(NORD,SUED),KREIS(DORF)"));
    // The tree opens at the former parent.
    QVERIFY(f.baum->isExpanded(finde(m, "BUND")));
    QVERIFY(!f.baum->isExpanded(finde(m, "NORD")));
    QVERIFY(!f.baum->isExpanded(finde(m, "KREIS")));
}

void TstGliederung::deleteRefused()
{
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    f.schluessel("nord");
    ModalAnswerer answerer;
    answerer.deleteQuestion(QMessageBox::Cancel);
    f.slot("pDelete");
    VERIFY_ANSWERED(answerer);
    // A refused question leaves the form in editing mode with its contents, and no row has
    // changed.
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.name()->text(), QString("Landesverband Nord"));
    QCOMPARE(db.count("SELECT * FROM verband"), 6);
    QVERIFY(!adresse(db, "NORD").isEmpty());
}

void TstGliederung::failedSave_data()
{
    // Names the tables to fail in turn, then a key that is not among the units and one that is, so
    // both inserting and changing are covered.
    speicherFehlerFaelle({"verband", "adresse", "bankverbindung"}, QString("ost"), QString("nord"));
}

void TstGliederung::failedSave()
{
    QFETCH(QVariant, key);
    QFETCH(QString, trigger);
    TestDb db;
    db.exec(einheiten);
    pruefeSpeicherFehler(db, rahmen(db), key, trigger);
}

void TstGliederung::failedDelete_data()
{
    loeschFehlerFaelle({"verband", "adresse", "bankverbindung"});
}

void TstGliederung::failedDelete()
{
    QFETCH(QString, trigger);
    TestDb db;
    db.exec(einheiten);
    // NORD is the only unit with a row in all three tables, so a delete has something to remove in
    // each of them.
    pruefeLoeschFehler(db, rahmen(db), QString("nord"), trigger);
}

void TstGliederung::treeClickByMode()
{
    TestDb db;
    db.exec(einheiten);
    Gliederung d(nullptr);
    Form f(d);
    // Opened beforehand so that the last check means something: a tree rebuilt on reading would
    // have closed KREIS.
    f.baum->expandAll();
    // Any column of the row opens its unit.
    f.klickeBaum("WEST", 2);
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.namekurz->text(), QString("WEST"));
    QCOMPARE(f.bukto->text(), QString("300"));
    // In edit mode a click changes nothing.
    f.klickeBaum("SUED", 0);
    QCOMPARE(f.namekurz->text(), QString("WEST"));
    QCOMPARE(f.bukto->text(), QString("300"));
    // Reading alone leaves the tree as it was.
    QVERIFY(f.baum->isExpanded(finde(f.baum->model(), "KREIS")));
}

void TstGliederung::fromMainWindowOnDemoData()
{
    TestDb db;
    QString fehler;
    // The demo data go in before the main window is made, and the message of a failed load is
    // shown with the failure.
    QVERIFY2(loadSqlFile(db.path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    VemoMain w;
    QAction* aktion = menuEintrag(&w, "&Stammdaten", "&Gliederungen");
    QVERIFY(aktion);

    const QString bankVorher = db.rows("SELECT * FROM bankverbindung WHERE art='V' ORDER BY key");
    QString baum;
    QString name;
    ModalAnswerer answerer;
    // Runs while trigger() below is still waiting for the editor. Tree and name are copied to
    // variables outside, because they are compared after the editor has closed.
    answerer.dialog<Gliederung>([&](Gliederung* d) {
        Form f(*d);
        baum = dump(f.baum->model());
        f.schluessel("lindenau");
        name = f.name()->text();
        f.kontakt("gensekname")->setText("Neuer Gensek");
        f.slot("pWrite");
        // Closes the editor; without it trigger() would not return.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    aktion->trigger();
    VERIFY_ANSWERED(answerer);
    // The bracket after LINDENAU shows that the unit has sub-units in the tree; on failure the
    // whole tree is printed.
    QVERIFY2(baum.contains("LINDENAU(") && baum.contains("LINDENAU-MITTE"), qPrintable(baum));
    QCOMPARE(name, QString("Velmarogruppe Kreisverband Lindenau"));
    QCOMPARE(db.value("SELECT gensekname FROM verband WHERE namekurz='LINDENAU'").toString(), QString("Neuer Gensek"));
    // The bank connection fits the bank block and is saved back as it was.
    QCOMPARE(db.rows("SELECT * FROM bankverbindung WHERE art='V' ORDER BY key"), bankVorher);
}

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included here,
// after the definition.
VEMO_TEST_MAIN(TstGliederung)
#include "tst_gliederung.moc"

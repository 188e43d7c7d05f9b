/*
 * Edits one row of verband together with the address and bank blocks, and shows the units as a
 * tree from which one is picked. pFelder() turns the inputs into column values in werte, and
 * lies(), speichere() and loesche() take the key or the values from there, so it has to run before
 * them. The list of columns drives reading and writing alike, which keeps names and values in
 * step. Level and parent are coupled: a change of the level is passed on to the parent button.
 * Saving and deleting leave in baumZiel the unit at which nachAenderung() reopens the tree.
 */
#include "masterdata/gliederung.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/utilformat.h"
#include "core/utilsql.h"
#include "widgets/felder.h"
#include "widgets/gliederungsbaum.h"
#include "widgets/listelesen.h"
#include "widgets/wadresse.h"
#include "widgets/wbank.h"
#include "widgets/wgliederung.h"

namespace {

// The columns of verband besides the key, in the order of every statement.
const QStringList spalten = {"gegruendet", "ebene",      "teilvon",    "bukto",      "vorsitzname", "vorsitzmail",
                             "vorsitztel", "vorsitzfax", "gensekname", "gensekmail", "gensektel",   "gensekfax",
                             "schatzname", "schatzmail", "schatztel",  "schatzfax"};

// The contact fields on their tab: grid row and column, columns spanned,
// width and maximum length (0: none).
struct KontaktFeld {
    const char* spalte;
    int zeile;
    int gridSpalte;
    int span;
    int breite;
    int laenge;
};

// The order here is the order of creation and so of the tab key. Names and mails span columns 2 to
// 7; a telephone takes 2 to 4 and the fax beside it 5 to 7. Each column of verband from index 4 of
// spalten on needs an entry, since lies() calls setText() on the field it looks up by that name,
// and a missing one would be a null pointer.
const KontaktFeld kontaktFelder[] = {
    {"vorsitzname", 1, 2, 6, 525, 60}, {"vorsitztel", 2, 2, 3, 250, 25}, {"vorsitzfax", 2, 5, 3, 250, 25},
    {"vorsitzmail", 3, 2, 6, 525, 60}, {"schatzname", 4, 2, 6, 525, 0},  {"schatztel", 5, 2, 3, 250, 0},
    {"schatzfax", 5, 5, 3, 250, 0},    {"schatzmail", 6, 2, 6, 525, 0},  {"gensekname", 7, 2, 6, 525, 0},
    {"gensektel", 8, 2, 3, 250, 0},    {"gensekfax", 8, 5, 3, 250, 0},   {"gensekmail", 9, 2, 6, 525, 0},
};

// Entry i labels grid row i + 1: "Tel./Fax" at index 1 stands in row 2, before vorsitztel and
// vorsitzfax. The constructor's loop counts on nine entries.
const char* const kontaktTitel[] = {"Vorsitzender", "Tel./Fax", "Email",    "Schatzmeister", "Tel./Fax",
                                    "Email",        "Gensek",   "Tel./Fax", "Email"};

// A QDateEdit cannot be empty, so felderLeeren() shows this day for a founding date that is not
// set.
const QDate ohneDatum(1900, 1, 1);

// A tab page whose grid keeps its fields at the top left.
QGridLayout* seite(QTabWidget* tabs, const QString& titel)
{
    // Created without a parent; addTab() hands the page, and with it the grid, to the tab widget.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setRowStretch(99, 1);
    grid->setColumnStretch(99, 1);
    tabs->addTab(page, titel);
    return grid;
}

}  // namespace

Gliederung::Gliederung(QWidget* parent)
    : AdressEditor("V", false, parent)
{
    setWindowTitle("Gliederungen");
    // speichere() and loesche() change the unit's row and its blocks in separate steps, and a
    // later step can fail after an earlier one succeeded.
    setTransaktion(true);

    // Created in the order of the form, which is the order of the tab key.
    eNamekurz = textFeld("namekurz", 350, 40);
    adresse = new WAdresse(0, this);
    eEbene = new QComboBox(this);
    eEbene->setObjectName("ebene");
    eEbene->setFixedSize(200, 25);
    // The position is the level stored in the column ebene, 0 to 4, so new entries may only go to
    // the end.
    eEbene->addItems({"Bundesverband", "Landesverband", "Bezirksverband", "Kreisverband", "Ortsverband"});
    eTeilvon = new WGliederung(this);
    eTeilvon->setObjectName("teilvon");
    eTeilvon->setFixedSize(350, 25);
    eGegruendet = Felder::datum(this);
    eGegruendet->setObjectName("gegruendet");
    for (const KontaktFeld& k : kontaktFelder)
        kontakte.insert(k.spalte, textFeld(k.spalte, k.breite, k.laenge));
    eBukto = textFeld("bukto", 150, 15);
    bank = new WBank(this);

    modell = new GliederungsBaum(this);
    baum = new QTreeView(this);
    baum->setModel(modell);

    auto* oben = new QHBoxLayout;
    oben->addWidget(new QLabel("Bezeichnung"));
    oben->addWidget(eNamekurz);
    oben->addStretch();

    auto* tabs = new QTabWidget(this);
    QGridLayout* gAdresse = seite(tabs, "A&dresse");
    adresse->FuellLayout(gAdresse, 1, 1);
    gAdresse->addWidget(new QLabel("Art"), 6, 1);
    gAdresse->addWidget(eEbene, 6, 2, 1, 6);
    gAdresse->addWidget(new QLabel("Unter"), 7, 1);
    gAdresse->addWidget(eTeilvon, 7, 2, 1, 6);
    gAdresse->addWidget(new QLabel("Gegründet"), 8, 1);
    gAdresse->addWidget(eGegruendet, 8, 2, 1, 6);

    QGridLayout* gKontakte = seite(tabs, "&Kontakte");
    for (int i = 0; i < 9; ++i)
        gKontakte->addWidget(new QLabel(kontaktTitel[i]), i + 1, 1);
    for (const KontaktFeld& k : kontaktFelder)
        gKontakte->addWidget(kontakte.value(k.spalte), k.zeile, k.gridSpalte, 1, k.span);

    QGridLayout* gBank = seite(tabs, "&Bankverbindung");
    gBank->addWidget(new QLabel("Buchungskonto"), 1, 1);
    gBank->addWidget(eBukto, 1, 2);
    bank->FuellLayout(gBank, 2, 1);
    gBank->setColumnStretch(4, 1);

    QHBoxLayout* knoepfe = knopfZeile();
    knoepfe->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(oben);
    layout->addWidget(tabs);
    layout->addLayout(knoepfe);
    layout->addWidget(baum);

    setSchluesselFeld(eNamekurz);
    // Connected only after the combo is filled: adding the first entry moves the index from -1 to
    // 0, and pEbene() would then use eTeilvon before it is created.
    connect(eEbene, &QComboBox::currentIndexChanged, this, &Gliederung::pEbene);
    connect(baum, &QTreeView::clicked, this, &Gliederung::pAuswahl);

    pFuellListe(QString());
    pSetWahl(true);
}

// Runs on changes made by lies() and felderLeeren() as well as by the user; the index is -1 when
// the stored level is not in the combo.
void Gliederung::pEbene(int index)
{
    eTeilvon->setEbene(index);
}

void Gliederung::pFuellListe(const QString& kurzname)
{
    const QModelIndex unit = modell->setupModelData(kurzname, 9);
    if (!modell->gelesen())
        ListeNichtLesbar(windowTitle(), modell->lesefehler());
    // Starts at the parent, because a unit shows once all units above it are open; the unit itself
    // is not expanded. For an invalid index the parent is invalid too, and nothing is opened.
    for (QModelIndex i = unit.parent(); i.isValid(); i = i.parent())
        baum->expand(i);
    baum->setColumnWidth(0, 250);
    baum->setColumnWidth(1, 120);
    if (unit.isValid())
        baum->scrollTo(unit);
}

void Gliederung::pFelder()
{
    // The statements put these values between single quotes, so typed text goes through
    // SqlSchluessel() or SqlText() first.
    werte.insert("namekurz", SqlSchluessel(eNamekurz->text()));
    werte.insert("gegruendet", UtilDbDatum(eGegruendet->date()));
    // A level the combo cannot show is kept as it was stored.
    werte.insert("ebene", eEbene->currentIndex() < 0 ? ebeneGelesen : QString::number(eEbene->currentIndex()));
    werte.insert("teilvon", SqlText(eTeilvon->text()));
    werte.insert("bukto", SqlText(eBukto->text()));
    // The keys of kontakte are column names. A column of spalten without a value in werte would be
    // saved as empty text.
    for (auto k = kontakte.cbegin(); k != kontakte.cend(); ++k)
        werte.insert(k.key(), SqlText(k.value()->text()));
}

void Gliederung::felderFreigeben(bool bearbeiten)
{
    bloeckeFreigeben(bearbeiten);
    eBukto->setEnabled(bearbeiten);
    eEbene->setEnabled(bearbeiten);
    eTeilvon->setEnabled(bearbeiten);
    eGegruendet->setEnabled(bearbeiten);
    for (QLineEdit* e : std::as_const(kontakte))
        e->setEnabled(bearbeiten);
}

void Gliederung::felderLeeren()
{
    bloeckeLeeren();
    eBukto->setText(QString());
    eEbene->setCurrentIndex(0);
    ebeneGelesen.clear();
    // After the level: the empty parent offers all levels again.
    eTeilvon->setText(QString());
    eGegruendet->setDate(ohneDatum);
    for (QLineEdit* e : std::as_const(kontakte))
        e->setText(QString());
}

bool Gliederung::speichernErlaubt() const
{
    // Only the federal unit needs a name.
    return eEbene->currentIndex() > 0 || AdressEditor::speichernErlaubt();
}

bool Gliederung::lies()
{
    const QString key = schluesselWert();
    QSqlQuery q;
    // The columns are selected in the order of spalten, so q.value(i) belongs to spalten.at(i): 0
    // is gegruendet, 3 is bukto.
    const SqlZeile zeile = SqlErsteZeile(q, "SELECT " + spalten.join(',') + " FROM verband WHERE namekurz='" + key + "'");
    if (!gelesen(zeile))
        return false;
    if (zeile == SqlZeile::Gefunden) {
        // A stored date that is none leaves 01.01.1900.
        eGegruendet->setDate(UtilDatumAusDb(q.value(0).toString()));
        ebeneGelesen = q.value(1).toString();
        const int ebene = q.value(1).toInt();
        // A stored level of 7 is outside the five entries and gives index -1; pFelder() then
        // writes the 7 back from ebeneGelesen until the user picks a level.
        eEbene->setCurrentIndex(ebene >= 0 && ebene < eEbene->count() ? ebene : -1);
        eTeilvon->setText(q.value(2).toString());
        eBukto->setText(q.value(3).toString());
        for (int i = 4; i < spalten.size(); ++i)
            kontakte.value(spalten.at(i))->setText(q.value(i).toString());
        // Showing the parent offered all levels again.
        eTeilvon->setEbene(eEbene->currentIndex());
    }
    // Past gelesen(), the result rests on the blocks and lesefehler(), not on whether a row was
    // found above.
    return bloeckeLesen(key) || lesefehler();
}

bool Gliederung::speichere()
{
    const QString key = schluesselWert();
    QStringList setzen;
    QStringList neu;
    // One loop builds both the assignments for the update and the values for the insert, so the
    // values line up with spalten.join(',') below.
    for (const QString& s : spalten) {
        setzen << s + "='" + werte.value(s) + "'";
        neu << werte.value(s);
    }
    baumZiel = key;
    return SqlAendernOderEinfuegen("UPDATE verband SET " + setzen.join(',') + " WHERE namekurz='" + key + "'",
                                   "INSERT INTO verband (namekurz," + spalten.join(',') + ") VALUES ('" + key
                                       + "','" + neu.join("','") + "')")
           && bloeckeSchreiben(key);
}

bool Gliederung::loesche()
{
    // Sub-units, members, contributions and bookings that name the unit
    // keep naming it.
    const QString key = schluesselWert();
    // The unit will be gone, so the tree is to open at its parent as pFelder() last took it from
    // the form.
    baumZiel = werte.value("teilvon");
    return bloeckeLoeschen(key) && SqlAusfuehren("DELETE FROM verband WHERE namekurz='" + key + "'");
}

void Gliederung::nachAenderung()
{
    pFuellListe(baumZiel);
    pSetWahl(true);
}

QString Gliederung::schluesselAus(const QModelIndex& index) const
{
    // Asks for column 0 whichever cell of the row was clicked.
    return modell->datac(index, 0).toString();
}

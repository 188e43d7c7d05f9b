/*
 * Edits a supplier: the row in lieferant and the address and bank blocks that share its short name
 * as key. pFelder() copies the inputs into bez, tel, fax and bukto, prepared for SQL, and the
 * statements are put together from these members, so it has to run before them. lies() settles the
 * key before it reads: a text ending in '?' is first replaced by the choice made in the search
 * dialog, and a key that is too long is cut.
 */
#include "masterdata/lieferant.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/utilformat.h"
#include "core/utilsql.h"
#include "widgets/lssuche.h"
#include "widgets/wadresse.h"
#include "widgets/wbank.h"

namespace {

// A short name has at most six characters.
constexpr int bezLaenge = 6;

}  // namespace

Lieferant::Lieferant(bool createOnly, QWidget* parent)
    : AdressEditor("L", createOnly, parent)
{
    setWindowTitle("Lieferanten");
    setTransaktion(true);

    // Created in the order of the form, which is the order of the tab key.
    eBez = textFeld("bez", 60, 0);
    adresse = new WAdresse(0, this);
    eTel = textFeld("tel", 250, 25);
    eFax = textFeld("fax", 250, 25);
    eBukto = textFeld("bukto", 150, 15);
    bank = new WBank(this);

    auto* oben = new QHBoxLayout;
    oben->addWidget(new QLabel("Bezeichnung"));
    oben->addWidget(eBez);
    oben->addStretch();

    auto* tabs = new QTabWidget(this);
    auto* seiteAdresse = new QWidget;
    auto* gAdresse = new QGridLayout(seiteAdresse);
    adresse->FuellLayout(gAdresse, 1, 1);
    gAdresse->addWidget(new QLabel("Telefon"), 8, 1);
    gAdresse->addWidget(eTel, 8, 2, 1, 3);
    gAdresse->addWidget(new QLabel("Fax"), 9, 1);
    gAdresse->addWidget(eFax, 9, 2, 1, 3);
    tabs->addTab(seiteAdresse, "A&dresse");

    auto* seiteBank = new QWidget;
    auto* gBank = new QGridLayout(seiteBank);
    gBank->addWidget(new QLabel("Buchungskonto"), 1, 1);
    gBank->addWidget(eBukto, 1, 2);
    bank->FuellLayout(gBank, 2, 1);
    gBank->setColumnStretch(4, 1);
    // Row 99 lies below the rows filled here and takes the spare height, which keeps the fields at
    // the top.
    gBank->setRowStretch(99, 1);
    tabs->addTab(seiteBank, "&Bankverbindung");

    QHBoxLayout* knoepfe = knopfZeile();
    knoepfe->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(oben);
    layout->addWidget(tabs);
    layout->addLayout(knoepfe);

    setSchluesselFeld(eBez);
    pSetWahl(true);
}

Lieferant::~Lieferant()
{
    delete eBukto;
}

void Lieferant::pFelder()
{
    bez = SqlSchluessel(eBez->text());
    tel = SqlText(eTel->text());
    fax = SqlText(eFax->text());
    bukto = SqlSchluessel(eBukto->text());
}

// Answers no while the search dialog is open: eBez is then empty and bez not yet settled, so
// events handled meanwhile must not take the key as valid.
bool Lieferant::schluesselGueltig() const
{
    return !sucheLaeuft && EditorRahmen::schluesselGueltig();
}

void Lieferant::felderFreigeben(bool bearbeiten)
{
    bloeckeFreigeben(bearbeiten);
    eTel->setEnabled(bearbeiten);
    eFax->setEnabled(bearbeiten);
    eBukto->setEnabled(bearbeiten);
}

void Lieferant::felderLeeren()
{
    bloeckeLeeren();
    eTel->setText(QString());
    eFax->setText(QString());
    eBukto->setText(QString());
}

// The text is a copy, so it stays intact when bez, which lies() passes in, is overwritten. Returns
// false when the dialog is cancelled or the chosen name is empty; eBez was emptied beforehand and
// so holds no '?' text after a cancel.
bool Lieferant::suche(QString text)
{
    eBez->setText(QString());
    sucheLaeuft = true;
    LsSuche lookup(false, nullptr);
    const int ergebnis = lookup.exec(text);
    sucheLaeuft = false;
    if (ergebnis != QDialog::Accepted) {
        eBez->setFocus(Qt::OtherFocusReason);
        return false;
    }
    eBez->setText(lookup.auswahl());
    // Takes the chosen name into bez; otherwise lies() would go on with the search text.
    pFelder();
    return !bez.isEmpty();
}

bool Lieferant::lies()
{
    // The whole text goes to the lookup, however long.
    if (bez.endsWith('?') && !suche(bez))
        return false;
    // Six characters pass unchanged, seven or more are cut. The field gets the cut key too, so
    // that it shows the name under which the supplier is read and saved.
    if (bez.size() > bezLaenge) {
        bez = UtilKuerzen(bez, bezLaenge);
        eBez->setText(bez);
    }

    QSqlQuery q;
    const SqlZeile zeile = SqlErsteZeile(q, "SELECT tel,fax,bukto FROM lieferant WHERE bez='" + bez + "'");
    if (!gelesen(zeile))
        return false;
    // Without a row the three fields keep what they held, and the blocks are still read below.
    if (zeile == SqlZeile::Gefunden) {
        eTel->setText(q.value(0).toString());
        eFax->setText(q.value(1).toString());
        eBukto->setText(q.value(2).toString());
    }
    return bloeckeLesen(bez) || lesefehler();
}

bool Lieferant::speichere()
{
    // The payment kind is set once, when the supplier is added.
    return SqlAendernOderEinfuegen("UPDATE lieferant SET tel='" + tel + "',fax='" + fax + "',bukto='" + bukto
                                       + "' WHERE bez='" + bez + "'",
                                   "INSERT INTO lieferant (bez,tel,fax,bukto,zahlart) VALUES ('" + bez + "','" + tel
                                       + "','" + fax + "','" + bukto + "',' ')")
           && bloeckeSchreiben(bez);
}

// The blocks are deleted only once the statement for the row has succeeded; a failure of either
// makes the result false.
bool Lieferant::loesche()
{
    // Bookings on the supplier's account are not looked at.
    return SqlAusfuehren("DELETE FROM lieferant WHERE bez='" + bez + "'") && bloeckeLoeschen(bez);
}

void Lieferant::nachAnlegen()
{
    // Returns the form to the state in which the constructor leaves it, before the base class
    // carries on.
    pSetWahl(true);
    EditorRahmen::nachAnlegen();
}

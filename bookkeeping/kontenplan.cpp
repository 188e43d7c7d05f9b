/*
 * Fills in the hooks of EditorRahmen for the table kontenplan, whose rows are keyed by konto. The
 * constructor lays out the fields and fills the list. pFelder() copies the widgets into konto,
 * text and abgrart, and lies(), speichere() and loesche() build their SQL from these members, not
 * from the widgets, so pFelder() has to run before them.
 */
#include "bookkeeping/kontenplan.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include "core/utilsql.h"
#include "widgets/felder.h"
#include "widgets/wkonto.h"

Kontenplan::Kontenplan(bool createOnly, QWidget* parent)
    : EditorRahmen(createOnly, parent)
{
    setWindowTitle("Kontenplan");

    // Its lookups may create a record only when this dialog does so itself.
    eKonto = new WKonto(nullptr, createOnly, this);
    eKonto->setObjectName("konto");
    Felder::laenge(eKonto, 15);
    eKonto->setFixedSize(150, 25);
    eText = Felder::zeile(this, 500, "text", 80);
    eAbgrArt = new QComboBox(this);
    eAbgrArt->setObjectName("abgrart");
    eAbgrArt->addItems({QString(), "Saldo", "OPs"});
    // Sized only after the entries are added, so that the hint allows for the longest of them.
    eAbgrArt->setFixedSize(eAbgrArt->sizeHint());

    baueListe(2);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Konto"), 1, 1);
    grid->addWidget(new QLabel("Text"), 1, 2);
    grid->addWidget(speichern, 1, 3);
    grid->addWidget(eKonto, 2, 1);
    grid->addWidget(eText, 2, 2);
    grid->addWidget(abbruch, 2, 3);
    grid->addWidget(new QLabel("Abgrenzung"), 3, 1);
    grid->addWidget(eAbgrArt, 3, 2);
    // The frame may have no delete button; its cell then stays empty.
    if (loeschen)
        grid->addWidget(loeschen, 3, 3);
    grid->addWidget(liste, 4, 1, 5, 3);
    setLayout(grid);

    pFuellListe();
    setSchluesselFeld(eKonto);
    pSetWahl(true);
    connect(eText, &QLineEdit::returnPressed, this, &Kontenplan::pWrite);
}

void Kontenplan::pFuellListe()
{
    // Headings, selected columns and widths go by position and match the two columns of
    // baueListe(2).
    fuelleListe("Konto,Text", "SELECT konto,text FROM kontenplan ORDER BY konto", {150, 500});
}

void Kontenplan::pFelder()
{
    // Empty unless the entry begins with two digits.
    konto = SqlText(eKonto->text());
    text = SqlText(eText->text());
    const int art = eAbgrArt->currentIndex();
    // Goes by the order of the entries added in the constructor: index 1, "Saldo", is stored as
    // "S", index 2, "OPs", as "O", and the empty entry as a blank. lies() maps them back, so all
    // three places change together.
    abgrart = art == 1 ? "S" : art == 2 ? "O" : " ";
}

void Kontenplan::felderFreigeben(bool bearbeiten)
{
    eText->setEnabled(bearbeiten);
    eAbgrArt->setEnabled(bearbeiten);
}

void Kontenplan::felderLeeren()
{
    eText->setText(QString());
    eAbgrArt->setCurrentIndex(0);
}

bool Kontenplan::istNeu() const
{
    // The text can stand for the whole record because speichernErlaubt() refuses to save an
    // account without one.
    return eText->text().isEmpty();
}

QWidget* Kontenplan::erstesFeld() const
{
    return eText;
}

bool Kontenplan::lies()
{
    QSqlQuery q;
    const SqlZeile zeile = SqlErsteZeile(q, "SELECT text,abgrart FROM kontenplan WHERE konto='" + konto + "'");
    if (!gelesen(zeile))
        return false;
    // Without a row the fields stay as they are and the result is still true.
    if (zeile == SqlZeile::Gefunden) {
        eText->setText(q.value(0).toString());
        const QString art = q.value(1).toString();
        eAbgrArt->setCurrentIndex(art == "S" ? 1 : art == "O" ? 2 : 0);
    }
    return true;
}

bool Kontenplan::speichernErlaubt() const
{
    return !text.isEmpty();
}

bool Kontenplan::speichere()
{
    // The UPDATE serves an existing number, the INSERT a new one; a further column belongs in both
    // and in lies().
    return SqlAendernOderEinfuegen("UPDATE kontenplan SET text='" + text + "',abgrart='" + abgrart
                                       + "' WHERE konto = '" + konto + "'",
                                   "INSERT INTO kontenplan (konto,text,abgrart) VALUES ('" + konto + "','" + text
                                       + "','" + abgrart + "')");
}

bool Kontenplan::loesche()
{
    // Bookings on the account keep its number.
    return SqlAusfuehren("DELETE FROM kontenplan WHERE konto='" + konto + "'");
}

void Kontenplan::nachAenderung()
{
    pFuellListe();
    pSetWahl(true);
}

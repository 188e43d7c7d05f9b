/*
 * Builds the shared frame of the address searches and the pieces their queries need. vorbelegen()
 * spreads a search text over the two fields, suchName() and suchPlz() read them back in the form
 * for SQL, and trefferAnfuegen() turns a result row into list cells.
 */
#include "widgets/adrsuche.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/sqlleser.h"
#include "core/utilsql.h"

AdrSuche::AdrSuche(bool anlegenErlaubt, const QString& titel, const QString& kopf, QWidget* parent)
    : SuchDialog(anlegenErlaubt, titel, kopf, {95, 300, 300}, parent)
{
    name = suchfeld("name", 525);
    plz = suchfeld("plz", 95);
    liste->setFixedSize(750, 300);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Nachname", this), 1, 1);
    grid->addWidget(name, 1, 2, 1, 5);
    grid->addWidget(new QLabel("PLZ.", this), 2, 1);
    grid->addWidget(plz, 2, 2);
    anlegenPlatzieren(grid, 2, 4);
    grid->addWidget(ok, 2, 5);
    grid->addWidget(abbruch, 2, 6);
    grid->addWidget(liste, 3, 1, 5, 6);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(7, 1);

    // The user types into the search fields first; the buttons and the list
    // follow them in the tab order.
    name->setFocus();
}

bool AdrSuche::vorbelegen(const QString& s)
{
    name->clear();
    plz->clear();
    // This rule comes first, so "N80?" searches the name N80. The text has at least its ?, which
    // makes at(0) valid; a lone ? leaves both fields empty and still counts as a rule.
    if (s.endsWith('?')) {
        if (istZiffer(s.at(0)))
            plz->setText(s.chopped(1));
        else
            name->setText(s.chopped(1));
        return true;
    }
    if (s.startsWith('N')) {
        name->setText(s.mid(1));
        return true;
    }
    if (s.startsWith('P')) {
        plz->setText(s.mid(1));
        return true;
    }
    return false;
}

QString AdrSuche::suchName() const
{
    return SqlSchluessel(name->text());
}

QString AdrSuche::suchPlz() const
{
    return SqlSchluessel(plz->text());
}

QString AdrSuche::beginntMit(const QString& spalte, const QString& anfang)
{
    // A range instead of a pattern: 80 gives >= '80' AND <= '80ÿ', which takes in 80331. anfang
    // goes into the SQL as it is, so an apostrophe must already be replaced, as suchName() and
    // suchPlz() do.
    return spalte + " >= '" + anfang + "' AND " + spalte + " <= '" + anfang + QChar(0x00FF) + "' AND ";
}

void AdrSuche::trefferAnfuegen(TextListe::Zeilen& zeilen, QByteArrayView erste, const SqlLeser& q)
{
    zeilen.zelle({erste});
    // A name without first name (a firm) has no comma after it.
    const QByteArrayView name1 = q.utf8(1);
    const QByteArrayView name2 = q.utf8(2);
    if (name1.isEmpty() || name2.isEmpty())
        zeilen.zelle({name1, name2});
    else
        zeilen.zelle({name1, ", ", name2});
    zeilen.zelle({q.utf8(3), " ", q.utf8(4)});
    zeilen.zeileEnde();
}

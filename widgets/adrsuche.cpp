#include "widgets/adrsuche.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

QString bereinigt(const QString& text)
{
    return text.toUpper().replace('\'', '`').simplified();
}

}  // namespace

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
}

bool AdrSuche::vorbelegen(const QString& s)
{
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
    return bereinigt(name->text());
}

QString AdrSuche::suchPlz() const
{
    return bereinigt(plz->text());
}

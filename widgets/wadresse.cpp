#include "widgets/wadresse.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/util.h"

WAdresse::WAdresse(int withFirstName, QWidget* host)
    : WFeldBlock("adresse", host)
{
    neuesFeld("name1", 525, 60);
    neuesFeld("name2", withFirstName ? 525 : 0, 60);
    neuesFeld("strasse", 525, 60);
    neuesFeld("plz", 95, 10);
    neuesFeld("ort", 525, 60);
    neuesFeld("land", 525, 60);
    neuesFeld("mail", 625, 80);
}

void WAdresse::FuellLayout(QGridLayout* grid, int row, int column)
{
    auto zeile = [&](const QString& caption, QLineEdit* edit) {
        grid->addWidget(new QLabel(caption, grid->parentWidget()), row, column);
        grid->addWidget(edit, row, column + 1, 1, 6);
        ++row;
    };
    if (Name2()) {
        zeile("Vorname", Name2());
        zeile("Nachname", Name1());
    } else {
        zeile("Name", Name1());
    }
    zeile("Strasse", Strasse());
    grid->addWidget(new QLabel("PLZ/Ort", grid->parentWidget()), row, column);
    grid->addWidget(Plz(), row, column + 1);
    grid->addWidget(Ort(), row, column + 2, 1, 6);
    ++row;
    zeile("Land", Land());
    zeile("Email", Mail());
}

bool WAdresse::write(const QString& art, const QString& key)
{
    return schreibeTexte(art, key, texte());
}

bool WAdresse::schreibeTexte(const QString& art, const QString& key, const QStringList& texte)
{
    if (bereite(texte))
        return del(art, key);
    return schreibe(art, key, {"suchname"}, {SuchName(wert(FName1), wert(FName2))});
}

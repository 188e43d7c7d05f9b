/*
 * Builds the widgets the lookups share and runs their searches. The constructor creates buttons,
 * list and model but no layout, so placing them is left to the derived dialog. A search passes
 * from suchen() through ListeLesen, whose row callback fills a local Zeilen, and the model then
 * takes that over whole.
 */
#include "widgets/suchdialog.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "widgets/felder.h"
#include "widgets/listelesen.h"

SuchDialog::SuchDialog(bool anlegenErlaubt, const QString& titel, const QString& kopf, const QList<int>& breiten,
                       QWidget* parent)
    : QDialog(parent)
    , anlegenErlaubt(anlegenErlaubt)
    , spaltenbreiten(breiten)
{
    setWindowTitle(titel);

    ok = new QPushButton("&Ok", this);
    ok->setObjectName("ok");
    ok->setAutoDefault(true);
    abbruch = new QPushButton("&Abbruch", this);
    abbruch->setObjectName("abbruch");
    abbruch->setAutoDefault(false);
    anlegen = new QPushButton("A&nlegen", this);
    anlegen->setObjectName("anlegen");
    anlegen->setAutoDefault(false);
    // The button exists even without the permission, only hidden, so suchen() can switch it
    // without asking first.
    anlegen->setVisible(anlegenErlaubt);

    liste = new QTableView(this);
    liste->setObjectName("liste");
    // Empty parts are kept because each part is a column: "Nr,,Ort" gives three columns, the
    // middle one without a label.
    modell = new TextListe(kopf.split(',', Qt::KeepEmptyParts), this);
    liste->setModel(modell);
    pInitListe();

    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
}

void SuchDialog::anlegenPlatzieren(QGridLayout* grid, int row, int column)
{
    if (anlegenErlaubt)
        grid->addWidget(anlegen, row, column);
}

QLineEdit* SuchDialog::suchfeld(const QString& name, int breite)
{
    return Felder::zeile(this, breite, name);
}

void SuchDialog::pInitListe()
{
    modell->leeren();
    spaltenBreiten();
}

void SuchDialog::suchen(SqlLeser& q, const std::function<void(TextListe::Zeilen&)>& zeile)
{
    pInitListe();
    TextListe::Zeilen zeilen;
    // The rows gather outside the model, so a read that fails halfway shows none of those already
    // collected.
    const bool gelesen = ListeLesen(windowTitle(), q, {}, [&] { zeile(zeilen); });
    anlegen->setEnabled(gelesen);
    modell->setZeilen(gelesen ? std::move(zeilen) : TextListe::Zeilen());
    spaltenBreiten();
}

void SuchDialog::spaltenBreiten()
{
    for (int i = 0; i < spaltenbreiten.size(); ++i)
        liste->setColumnWidth(i, spaltenbreiten.at(i));
}

QString SuchDialog::spalte0(const QModelIndex& index) const
{
    return modell->text(index.row(), 0);
}

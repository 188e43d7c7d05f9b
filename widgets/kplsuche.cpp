#include "widgets/kplsuche.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/sqlleser.h"
#include "core/util.h"
#include "core/utilsql.h"

namespace {

Anleger<QString> anleger;

}  // namespace

void KplSuche::anlegerSetzen(Anleger<QString> neu)
{
    anleger = std::move(neu);
}

KplSuche::KplSuche(bool anlegenErlaubt, QWidget* parent)
    : SuchDialog(anlegenErlaubt && anleger, "Kontenplansuche", "Konto,Text", {95, 500}, parent)
{
    text = suchfeld("text", 525);
    liste->setFixedSize(650, 300);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Text", this), 1, 1);
    grid->addWidget(text, 1, 2, 1, 3);
    grid->addWidget(ok, 2, 1);
    grid->addWidget(abbruch, 2, 2);
    anlegenPlatzieren(grid, 2, 3);
    grid->addWidget(liste, 3, 1, 5, 4);
    grid->setColumnStretch(4, 1);
    // The user types into the text field first.
    text->setFocus();

    connect(ok, &QPushButton::clicked, this, &KplSuche::pSuche);
    connect(anlegen, &QPushButton::clicked, this, &KplSuche::pAnlegen);
    connect(liste, &QTableView::clicked, this, &KplSuche::pAuswahl);
}

int KplSuche::exec(const QString& t)
{
    text->setText(t.endsWith('?') ? t.chopped(1) : t);
    if (!text->text().isEmpty())
        pSuche();
    return QDialog::exec();
}

void KplSuche::pSuche()
{
    const QString term = SqlSchluessel(text->text());
    // A text beyond ISO 8859-1 has no search key that could find it: it is
    // looked for in the captions as written.
    const bool mitSchluessel = SuchNameTraegt(term);
    const QString k = SuchName(term, "");
    const QString geschrieben = SuchText(term);

    // The chart is small: every caption is compared in its search-key form.
    SqlLeser q("SELECT konto,text FROM kontenplan");
    suchen(q, [&](TextListe::Zeilen& zeilen) {
        const QString caption = q.text(1);
        if (mitSchluessel ? SuchName(caption, "").contains(k) : SuchText(caption).contains(geschrieben)) {
            zeilen.zelle({q.utf8(0)});
            zeilen.zelle({q.utf8(1)});
            zeilen.zeileEnde();
        }
    });
}

void KplSuche::pAuswahl(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    auswahlKonto = spalte0(index);
    accept();
}

void KplSuche::pAnlegen()
{
    anlegenUndWaehlen(anleger, auswahlKonto);
}

#include "widgets/kplsuche.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include "bookkeeping/kontenplan.h"
#include "core/util.h"
#include "core/utilsql.h"

KplSuche::KplSuche(bool anlegenErlaubt, QWidget* parent)
    : SuchDialog(anlegenErlaubt, "Kontenplansuche", "Konto,Text", {95, 500}, parent)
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
    pInitListe();
    const QString k = SuchName(SqlSchluessel(text->text()), "");

    // The chart is small: every caption is compared in its search-key form.
    QSqlQuery q;
    if (!q.exec("SELECT konto,text FROM kontenplan"))
        return;
    while (q.next()) {
        const QString kontoText = q.value(1).toString();
        if (SuchName(kontoText, "").contains(k))
            zeileAnfuegen({q.value(0).toString(), kontoText});
    }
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
    // Accounts are created through the chart of accounts in its create-only mode.
    const std::optional<QString> neu = neuAnlegen<Kontenplan>();
    if (neu) {
        auswahlKonto = *neu;
        accept();
    }
}

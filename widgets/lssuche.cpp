#include "widgets/lssuche.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/sqlleser.h"
#include "core/util.h"
#include "core/wartecursor.h"

namespace {

Anleger<QString> anleger;

}  // namespace

void LsSuche::anlegerSetzen(Anleger<QString> neu)
{
    anleger = std::move(neu);
}

LsSuche::LsSuche(bool anlegenErlaubt, QWidget* parent)
    : AdrSuche(anlegenErlaubt && anleger, "Lieferantensuche", "Bez.,Name, PLZ/Ort", parent)
{
    connect(ok, &QPushButton::clicked, this, &LsSuche::pSuche);
    connect(anlegen, &QPushButton::clicked, this, &LsSuche::pAnlegen);
    connect(liste, &QTableView::clicked, this, &LsSuche::pAuswahl);
}

int LsSuche::exec(const QString& t)
{
    auswahlBez.clear();
    if (vorbelegen(t.simplified().toUpper()))
        pSuche();
    return QDialog::exec();
}

void LsSuche::pSuche()
{
    WarteCursor warten;
    pInitListe();
    const QString nameText = suchName();
    const QString plzText = suchPlz();
    const QString k = nameText.isEmpty() ? QString() : SuchName(nameText, "");

    // Few suppliers: the name is looked for anywhere in the search key.
    QString sql = "SELECT key,name1,name2,plz,ort,suchname FROM adresse WHERE ";
    if (!plzText.isEmpty())
        sql += beginntMit("plz", plzText);
    sql += "art = 'L' ORDER BY";
    if (!plzText.isEmpty() && plzText.size() >= nameText.size())
        sql += " plz,name1,name2";
    else
        sql += " suchname,name1,name2";

    SqlLeser q(sql);
    TextListe::Zeilen zeilen;
    if (q.start({}))
        while (q.next())
            if (nameText.isEmpty() || q.text(5).contains(k))
                trefferAnfuegen(zeilen, q.utf8(0), q);
    zeigen(std::move(zeilen));
}

void LsSuche::pAuswahl(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    auswahlBez = spalte0(index);
    accept();
}

void LsSuche::pAnlegen()
{
    anlegenUndWaehlen(anleger, auswahlBez);
}

/*
 * Looks up suppliers in table adresse (art 'L') on top of AdrSuche. exec() presets the fields and
 * may search at once; pSuche() lets SQL narrow by postcode but tests the name itself on each row,
 * since it may stand anywhere in the key. A click or a newly created supplier sets auswahlBez,
 * which the caller reads after exec().
 */
#include "widgets/lssuche.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/sqlleser.h"
#include "core/util.h"

namespace {

Anleger<QString> anleger;

}  // namespace

void LsSuche::anlegerSetzen(Anleger<QString> neu)
{
    anleger = std::move(neu);
}

// The creator function is checked here, once: setting it later does not change a dialog already
// built.
LsSuche::LsSuche(bool anlegenErlaubt, QWidget* parent)
    : AdrSuche(anlegenErlaubt && anleger, "Lieferantensuche", "Bez.,Name, PLZ/Ort", parent)
{
    connect(ok, &QPushButton::clicked, this, &LsSuche::pSuche);
    connect(anlegen, &QPushButton::clicked, this, &LsSuche::pAnlegen);
    connect(liste, &QTableView::clicked, this, &LsSuche::pAuswahl);
}

int LsSuche::exec(const QString& t)
{
    // A dialog shown again and then cancelled must not return the earlier choice.
    auswahlBez.clear();
    if (vorbelegen(t.simplified().toUpper()))
        pSuche();
    return QDialog::exec();
}

void LsSuche::pSuche()
{
    const QString nameText = suchName();
    const QString plzText = suchPlz();
    // A name beyond ISO 8859-1 has no search key that could find it: it is
    // looked for in the names as written.
    const bool mitSchluessel = SuchNameTraegt(nameText);
    const QString k = nameText.isEmpty() ? QString() : SuchName(nameText, "");
    const QString geschrieben = SuchText(nameText);

    // Few suppliers: the name is looked for anywhere in the search key.
    QString sql = "SELECT key,name1,name2,plz,ort,suchname FROM adresse WHERE ";
    if (!plzText.isEmpty())
        sql += beginntMit("plz", plzText);
    // Follows the postcode condition directly, so that piece has to bring its own AND.
    sql += "art = 'L' ORDER BY";
    // The longer entry decides the order: postcode "80331" with name "ABC" sorts by postcode, "80"
    // with "ABC" by name; a tie goes to the postcode.
    if (!plzText.isEmpty() && plzText.size() >= nameText.size())
        sql += " plz,name1,name2";
    else
        sql += " suchname,name1,name2";

    SqlLeser q(sql);
    suchen(q, [&](TextListe::Zeilen& zeilen) {
        const bool gefunden = nameText.isEmpty()
                              || (mitSchluessel ? q.text(5).contains(k)
                                                : SuchText(q.text(1) + " " + q.text(2)).contains(geschrieben));
        if (gefunden)
            trefferAnfuegen(zeilen, q.utf8(0), q);
    });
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

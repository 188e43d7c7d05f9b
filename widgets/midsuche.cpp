/*
 * Looks up members in table adresse (art 'M') on top of AdrSuche. Unlike a search anywhere in the
 * key, the name has to match from its start, so SQL can filter by key and postcode; only a name
 * without a search key is tested row by row. The choice is kept as a number in auswahlNr, set by a
 * click or by creating a member.
 */
#include "widgets/midsuche.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/sqlleser.h"
#include "core/util.h"

namespace {

Anleger<int> anleger;

}  // namespace

void MIDSuche::anlegerSetzen(Anleger<int> neu)
{
    anleger = std::move(neu);
}

MIDSuche::MIDSuche(bool anlegenErlaubt, QWidget* parent)
    : AdrSuche(anlegenErlaubt && anleger, "Mitgliedersuche", "MID,Name, PLZ/Ort", parent)
{
    connect(ok, &QPushButton::clicked, this, &MIDSuche::pSuche);
    connect(anlegen, &QPushButton::clicked, this, &MIDSuche::pAnlegen);
    connect(liste, &QTableView::clicked, this, &MIDSuche::pAuswahl);
}

int MIDSuche::exec(const QString& t)
{
    const QString s = t.simplified().toUpper();
    // -1 means no choice and also clears the one from an earlier call.
    auswahlNr = -1;

    bool suchen = vorbelegen(s);
    // Tried only when vorbelegen() asks for no search: "M80331" puts 80331 into the postcode
    // field, "MABC" puts ABC into the name field, and both search at once.
    if (!suchen && s.startsWith('M')) {
        if (s.size() > 1 && istZiffer(s.at(1)))
            plz->setText(s.mid(1));
        else
            name->setText(s.mid(1));
        suchen = true;
    }
    if (suchen)
        pSuche();
    return QDialog::exec();
}

void MIDSuche::pSuche()
{
    const QString nameText = suchName();
    const QString plzText = suchPlz();
    // A name beyond ISO 8859-1 has no search key that could find it: the
    // surname is compared as written.
    const bool mitSchluessel = SuchNameTraegt(nameText);
    // Stays empty for a name without a key; the SQL then has no name condition, and the row test
    // below does that work.
    const QString k = nameText.isEmpty() || !mitSchluessel ? QString() : SuchName(nameText, "");
    const QString geschrieben = SuchText(nameText);

    QString sql = "SELECT key,name1,name2,plz,ort FROM adresse WHERE ";
    if (!nameText.isEmpty() && mitSchluessel)
        sql += beginntMit("suchname", k);
    if (!plzText.isEmpty())
        sql += beginntMit("plz", plzText);
    sql += "art = 'M' ORDER BY";
    // Compares with the key's length, not the typed name's. Without a key that length is 0, so a
    // given postcode then decides the order.
    if (!plzText.isEmpty() && (nameText.isEmpty() || plzText.size() >= k.size()))
        sql += " plz,name1,name2";
    else
        sql += " suchname,name1,name2";

    // Every member may be found: the rows go straight from SQLite into the
    // list, the member number without its leading zeros.
    SqlLeser q(sql);
    suchen(q, [&](TextListe::Zeilen& zeilen) {
        // With a key SQL has already filtered, so each row is taken. The number passes through
        // toInt(), which turns "00123" into 123.
        if (mitSchluessel || SuchText(q.text(1)).startsWith(geschrieben))
            trefferAnfuegen(zeilen, QByteArray::number(q.utf8(0).toInt()), q);
    });
}

void MIDSuche::pAuswahl(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Reads the number back from the list's first column, where pSuche() put it.
    auswahlNr = spalte0(index).toInt();
    accept();
}

void MIDSuche::pAnlegen()
{
    anlegenUndWaehlen(anleger, auswahlNr);
}

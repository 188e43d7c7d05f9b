#include "widgets/midsuche.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/sqlleser.h"
#include "core/util.h"
#include "core/wartecursor.h"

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
    auswahlNr = -1;

    bool suchen = vorbelegen(s);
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
    WarteCursor warten;
    pInitListe();
    const QString nameText = suchName();
    const QString plzText = suchPlz();
    const QString k = nameText.isEmpty() ? QString() : SuchName(nameText, "");

    QString sql = "SELECT key,name1,name2,plz,ort FROM adresse WHERE ";
    if (!nameText.isEmpty())
        sql += beginntMit("suchname", k);
    if (!plzText.isEmpty())
        sql += beginntMit("plz", plzText);
    sql += "art = 'M' ORDER BY";
    if (!plzText.isEmpty() && (nameText.isEmpty() || plzText.size() >= k.size()))
        sql += " plz,name1,name2";
    else
        sql += " suchname,name1,name2";

    // Every member may be found: the rows go straight from SQLite into the
    // list, the member number without its leading zeros.
    SqlLeser q(sql);
    TextListe::Zeilen zeilen;
    if (q.start({}))
        while (q.next())
            trefferAnfuegen(zeilen, QByteArray::number(q.utf8(0).toInt()), q);
    zeigen(std::move(zeilen));
}

void MIDSuche::pAuswahl(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    auswahlNr = spalte0(index).toInt();
    accept();
}

void MIDSuche::pAnlegen()
{
    anlegenUndWaehlen(anleger, auswahlNr);
}

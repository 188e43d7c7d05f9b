#include "widgets/midsuche.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include "core/util.h"
#include "masterdata/mitglieder.h"

MIDSuche::MIDSuche(bool anlegenErlaubt, QWidget* parent)
    : AdrSuche(anlegenErlaubt, "Mitgliedersuche", "MID,Name, PLZ/Ort", parent)
{
    connect(ok, &QPushButton::clicked, this, &MIDSuche::pSuche);
    connect(anlegen, &QPushButton::clicked, this, &MIDSuche::pAnlegen);
    connect(liste, &QTableView::clicked, this, &MIDSuche::pAuswahl);
}

int MIDSuche::exec(const QString& t)
{
    const QString s = t.simplified().toUpper();
    auswahlNr = -1;
    name->clear();
    plz->clear();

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
    pInitListe();
    const QString nameText = suchName();
    const QString plzText = suchPlz();
    const QString k = nameText.isEmpty() ? QString() : SuchName(nameText, "");
    const QString ende = QString(QChar(0x00FF));

    QString sql = "SELECT key,name1,name2,plz,ort FROM adresse WHERE ";
    if (!nameText.isEmpty())
        sql += "suchname >= '" + k + "' AND suchname <= '" + k + ende + "' AND ";
    if (!plzText.isEmpty())
        sql += "plz >= '" + plzText + "' AND plz <= '" + plzText + ende + "' AND ";
    sql += "art = 'M' ORDER BY";
    if (!plzText.isEmpty() && (nameText.isEmpty() || plzText.size() >= k.size()))
        sql += " plz,name1,name2";
    else
        sql += " suchname,name1,name2";

    QSqlQuery q;
    if (!q.exec(sql))
        return;
    while (q.next())
        zeileAnfuegen({QString::number(q.value(0).toString().toInt()),
                       q.value(1).toString() + ", " + q.value(2).toString(),
                       q.value(3).toString() + " " + q.value(4).toString()});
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
    // Members are created through the member editor in its create mode.
    const std::optional<int> neu = neuAnlegen<Mitglieder>();
    if (neu) {
        auswahlNr = *neu;
        accept();
    }
}

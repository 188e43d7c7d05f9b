#include "masterdata/mitgliedbeitraege.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>

#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"

namespace {

// The amount as the member sees it: money he paid in on a bank or cash
// account (1000 to 1200) counts positive, as does anything outside the
// member account and the expense range 5000 to 5299. Accounts compare as
// text.
int vorzeichen(const QString& konto, const QString& praefixMitglied)
{
    if (konto >= QLatin1String("1000") && konto <= QLatin1String("1200"))
        return 1;
    if (konto.startsWith(praefixMitglied))
        return -1;
    if (konto >= QLatin1String("5000") && konto <= QLatin1String("5299"))
        return -1;
    return 1;
}

QStandardItem* zelle(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

}  // namespace

MitgliedBeitraege::MitgliedBeitraege(QObject* parent)
    : QStandardItemModel(parent)
{
}

const QList<int>& MitgliedBeitraege::breiten()
{
    static const QList<int> b = {100, 150, 400, 120};
    return b;
}

void MitgliedBeitraege::fuellen(int mid)
{
    const QString praefix = UtilMIDKonto(-1);
    clear();
    setHorizontalHeaderLabels(QString("Datum,Kost.,Text,Betrag").split(','));

    QSqlQuery satz;
    QSqlQuery kopf;
    QSqlQuery zeile;
    kopf.prepare("SELECT kost,butext FROM journdat WHERE datum=? AND lfd=? LIMIT 1");
    zeile.prepare("SELECT konto,cent FROM kgkto WHERE datum=? AND lfd=? AND kg='1' LIMIT 1");
    int zeilen = 0;
    if (satz.exec("SELECT jdatum,jlfd FROM spende WHERE mid='" + QString::number(mid)
                  + "' ORDER BY mid DESC,jdatum DESC LIMIT 20")) {
        while (satz.next()) {
            const QVariant datum = satz.value(0);
            const QVariant lfd = satz.value(1);
            kopf.bindValue(0, datum);
            kopf.bindValue(1, lfd);
            if (SqlErsteZeile(kopf) != SqlZeile::Gefunden)
                continue;
            zeile.bindValue(0, datum);
            zeile.bindValue(1, lfd);
            if (SqlErsteZeile(zeile) != SqlZeile::Gefunden)
                continue;
            const QString konto = zeile.value(0).toString();
            QStandardItem* betrag = zelle(UtilCentText(zeile.value(1).toLongLong() * vorzeichen(konto, praefix)));
            betrag->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            appendRow({zelle(UtilAnzeigeDatum(UtilDatumAusDb(datum.toString()))),
                       zelle(kopf.value(0).toString()), zelle(kopf.value(1).toString()), betrag});
            ++zeilen;
        }
    }
    setRowCount(zeilen);
}

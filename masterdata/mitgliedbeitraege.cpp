#include "masterdata/mitgliedbeitraege.h"

#include <QDate>

#include "core/sqlleser.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "widgets/listelesen.h"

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

bool MitgliedBeitraege::fuellen(int mid, const QString& titel)
{
    const QString praefix = UtilMIDKonto(-1);
    clear();
    setHorizontalHeaderLabels(QString("Datum,Kost.,Text,Betrag").split(','));
    if (mid < 1)
        return true;

    // The 20 latest records first, then their bookings: a record whose
    // booking or first line is missing takes its place among the 20.
    SqlLeser q("SELECT s.jdatum,j.kost,j.butext,k.konto,k.cent FROM "
               "(SELECT jdatum,jlfd FROM spende WHERE mid=? ORDER BY mid DESC,jdatum DESC LIMIT 20) s "
               "JOIN journdat j ON j.datum=s.jdatum AND j.lfd=s.jlfd "
               "JOIN kgkto k ON k.datum=s.jdatum AND k.lfd=s.jlfd AND k.kg='1' ORDER BY s.jdatum DESC");
    QList<QList<QStandardItem*>> zeilen;
    const bool gelesen = ListeLesen(titel, q, {QString::number(mid)}, [&] {
        QStandardItem* betrag = zelle(UtilCentText(q.zahl(4) * vorzeichen(q.text(3), praefix)));
        betrag->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        zeilen.append({zelle(UtilAnzeigeDatum(UtilDatumAusDb(q.text(0)))), zelle(q.text(1)), zelle(q.text(2)),
                       betrag});
    });
    if (gelesen)
        for (const QList<QStandardItem*>& zeile : std::as_const(zeilen))
            appendRow(zeile);
    else
        for (const QList<QStandardItem*>& zeile : std::as_const(zeilen))
            qDeleteAll(zeile);
    return gelesen;
}

#include "fees/zahllaufzeilen.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "fees/zahllauf.h"

namespace {

// A row of the run with its marks, as read before the walk.
struct GelesenZeile {
    LaufZeile zeile;
    bool done = false;
    bool gesperrt = false;
};

// The run's rows of the form in member order, read whole; false when they
// cannot be read.
bool zeilenLesen(QChar form, QList<GelesenZeile>* zeilen)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec(QString("SELECT mid,art,%1,cent,done,sperren,jahr FROM zahllauf WHERE form='%2' ORDER BY mid")
                    .arg(form == QLatin1Char('M') ? "bausteinm" : "bausteinb", form)))
        return false;
    const QDate heute = QDate::currentDate();
    while (q.next()) {
        GelesenZeile g;
        g.zeile.mid = q.value(0).toString();
        g.zeile.nummer = q.value(0).toInt();
        g.zeile.art = q.value(1).toString();
        g.zeile.baustein = q.value(2).toString();
        g.zeile.cent = q.value(3).toLongLong();
        g.done = q.value(4).toString() == "J";
        g.gesperrt = q.value(5).toString() == "J";
        g.zeile.jahr = ZahlZeilenJahr(q.value(6), g.zeile.nummer, heute);
        *zeilen << g;
    }
    return !q.lastError().isValid();
}

// The index of a kind other than D in ZahlArtenOhneD(); -1 for any other.
int artIndex(const QString& art)
{
    const QList<ZahlArt>& arten = ZahlArtenOhneD();
    for (int i = 0; i < arten.size(); ++i) {
        if (art == arten[i].art)
            return i;
    }
    return -1;
}

}  // namespace

QList<int> LaufZeilenGehen(QChar form, const LaufAuswahl& auswahl, const bool* abbruch,
                           const std::function<bool(const LaufZeile&)>& zeile, bool* gelesen)
{
    QList<GelesenZeile> zeilen;
    const bool ok = zeilenLesen(form, &zeilen);
    if (gelesen)
        *gelesen = ok;

    bool getroffen[8] = {};
    for (const GelesenZeile& g : std::as_const(zeilen)) {
        if (abbruch && *abbruch)
            break;
        const int i = artIndex(g.zeile.art);
        if (i >= 0)
            getroffen[i] = true;
        if (g.gesperrt || (g.done && !auswahl.neu) || i < 0 || !auswahl.arten[i])
            continue;
        if (!zeile(g.zeile))
            break;
    }

    QList<int> positionen;
    for (int i = 0; i < 8; ++i) {
        if (getroffen[i])
            positionen << ZahlArtenOhneD().at(i).position(form);
    }
    return positionen;
}

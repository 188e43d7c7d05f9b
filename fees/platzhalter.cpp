#include "fees/platzhalter.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

#include "core/utilformat.h"
#include "core/utilsql.h"

bool PlatzhalterLesen(const QString& art, const QString& key, Platzhalter* werte)
{
    const QString wo = " WHERE art='" + art + "' AND key='" + key + "'";
    QSqlQuery q;
    if (SqlErsteZeile(q, "select nummer,blz,bank FROM bankverbindung" + wo) == SqlZeile::Gefunden) {
        werte->kontonr = PlatzhalterKontoNr(q.value(0).toString());
        werte->kontoblz = q.value(1).toString();
        werte->kontobank = q.value(2).toString();
    } else {
        werte->kontonr.clear();
        werte->kontoblz.clear();
        werte->kontobank.clear();
    }
    if (SqlErsteZeile(q, "select name2,name1,strasse,plz,ort,land,mail FROM adresse" + wo)
        != SqlZeile::Gefunden)
        return false;
    werte->vname = q.value(0).toString();
    werte->nname = q.value(1).toString();
    werte->strasse = q.value(2).toString();
    werte->plz = q.value(3).toString();
    werte->ort = q.value(4).toString();
    werte->land = q.value(5).toString();
    werte->mail = q.value(6).toString();
    return true;
}

QString PlatzhalterKontoNr(const QString& nummer)
{
    return "XXXXX" + nummer.right(4);
}

QString PlatzhalterFuellen(QString text, const Platzhalter& w)
{
    const QString werte[12][2] = {
        {"%vname%", w.vname},
        {"%nname%", w.nname},
        {"%mid%", QString::number(w.mid)},
        {"%strasse%", w.strasse},
        {"%plz%", w.plz},
        {"%ort%", w.ort},
        {"%land%", w.land},
        {"%jahr%", QString::number(w.jahr)},
        {"%betrag%", UtilCentText(w.cent, QLocale::system())},
        {"%kontonr%", w.kontonr},
        {"%kontoblz%", w.kontoblz},
        {"%kontobank%", w.kontobank},
    };
    for (const auto& paar : werte)
        text.replace(paar[0], paar[1], Qt::CaseSensitive);
    return text;
}

#include "fees/platzhalter.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/adressspeicher.h"
#include "core/parameterspeicher.h"
#include "core/utilformat.h"
#include "core/utilsql.h"

namespace {

const QString bankSpalten = QStringLiteral("nummer,blz,bank");
const QString adressSpalten = QStringLiteral("name2,name1,strasse,plz,ort,land,mail");

// The bank values from the columns bankSpalten at `ab` of q; empty when
// `da` is false.
void bankAus(const QSqlQuery& q, int ab, bool da, Platzhalter* werte)
{
    werte->kontonr = da ? PlatzhalterKontoNr(q.value(ab).toString()) : QString();
    werte->kontoblz = da ? q.value(ab + 1).toString() : QString();
    werte->kontobank = da ? q.value(ab + 2).toString() : QString();
}

// The address values from the columns adressSpalten at `ab` of q.
void adresseAus(const QSqlQuery& q, int ab, Platzhalter* werte)
{
    werte->vname = q.value(ab).toString();
    werte->nname = q.value(ab + 1).toString();
    werte->strasse = q.value(ab + 2).toString();
    werte->plz = q.value(ab + 3).toString();
    werte->ort = q.value(ab + 4).toString();
    werte->land = q.value(ab + 5).toString();
    werte->mail = q.value(ab + 6).toString();
}

}  // namespace

bool PlatzhalterLesen(const QString& art, const QString& key, Platzhalter* werte)
{
    const auto lies = [&](QSqlQuery& q, const QString& spalten, const QString& tabelle) {
        q.prepare("SELECT " + spalten + " FROM " + tabelle + " WHERE art=? AND key=?");
        q.addBindValue(art);
        q.addBindValue(key);
        return SqlErsteZeile(q);
    };
    QSqlQuery q;
    const SqlZeile bank = lies(q, bankSpalten, "bankverbindung");
    if (bank == SqlZeile::Fehler)
        return false;
    bankAus(q, 0, bank == SqlZeile::Gefunden, werte);
    if (lies(q, adressSpalten, "adresse") != SqlZeile::Gefunden)
        return false;
    adresseAus(q, 0, werte);
    return true;
}

bool PlatzhalterLesenFuerLauf(QChar form, QHash<int, Platzhalter>* werte)
{
    werte->clear();
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare("SELECT z.mid,b.key IS NOT NULL,b." + bankSpalten.split(',').join(",b.") + ",a."
              + adressSpalten.split(',').join(",a.")
              + " FROM zahllauf z JOIN adresse a ON a.art='M' AND a.key=" + MitgliedKeySql("z.mid")
              + " LEFT JOIN bankverbindung b ON b.art='M' AND b.key=a.key WHERE z.form=?");
    q.addBindValue(QString(form));
    if (!q.exec())
        return false;
    while (q.next()) {
        Platzhalter w;
        bankAus(q, 2, q.value(1).toBool(), &w);
        adresseAus(q, 5, &w);
        werte->insert(q.value(0).toInt(), w);
    }
    return !q.lastError().isValid();
}

QString PlatzhalterKontoNr(const QString& nummer)
{
    return "XXXXX" + nummer.right(4);
}

Platzhalter PlatzhalterEinzeilig(Platzhalter w)
{
    for (QString* wert : {&w.vname, &w.nname, &w.strasse, &w.plz, &w.ort, &w.land, &w.kontonr, &w.kontoblz,
                          &w.kontobank}) {
        wert->replace('\r', ' ');
        wert->replace('\n', ' ');
    }
    return w;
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
        {"%betrag%", UtilCentText(w.cent, QLocale())},
        {"%kontonr%", w.kontonr},
        {"%kontoblz%", w.kontoblz},
        {"%kontobank%", w.kontobank},
    };
    for (const auto& paar : werte)
        text.replace(paar[0], paar[1], Qt::CaseSensitive);
    return text;
}

bool PlatzhalterMail(const QString& modul, const QString& art, const QString& key, int mid, int jahr,
                     long long cent, SmtpNachricht* nachricht, QString* fehler)
{
    QSqlQuery q;
    q.prepare("SELECT subject,inhalt FROM textbaustein WHERE bez=?");
    q.addBindValue(modul);
    if (SqlErsteZeile(q) != SqlZeile::Gefunden) {
        *fehler = "Textbaustein " + modul + " nicht gefunden";
        return false;
    }
    Platzhalter werte;
    werte.mid = mid;
    werte.jahr = jahr;
    werte.cent = cent;
    if (!PlatzhalterLesen(art, key, &werte)) {
        *fehler = "keine Anschrift";
        return false;
    }
    nachricht->memberId = mid;
    nachricht->mailTo = werte.mail;
    werte = PlatzhalterEinzeilig(werte);
    nachricht->mailSubject = PlatzhalterFuellen(q.value(0).toString(), werte);
    nachricht->mailText = PlatzhalterFuellen(q.value(1).toString(), werte);
    fehler->clear();
    return true;
}

SmtpNachricht MailEinstellungen::absender() const
{
    SmtpNachricht n;
    n.mailFrom = abs;
    n.mailFromName = name;
    return n;
}

bool MailEinstellungenLesen(MailEinstellungen* e)
{
    *e = MailEinstellungen();
    ParameterSpeicher::Werte werte;
    if (!ParameterSpeicher::gruppe("Mail", &werte))
        return false;
    e->zugang.host = werte.value("Mail/Host");
    if (werte.contains("Mail/Port"))
        e->zugang.port = werte.value("Mail/Port").toInt();
    e->abs = werte.value("Mail/Abs");
    e->name = werte.value("Mail/Name");
    e->zugang.user = werte.value("Mail/User");
    e->zugang.passwd = werte.value("Mail/Passwd");
    return true;
}

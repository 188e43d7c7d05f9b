/*
 * Turns address and bank rows into placeholder values, puts them into text modules and makes the
 * e-mail notice of a member from them. The single and the whole-run lookup fill their values
 * through the same two helpers, so a member's values come out alike either way. Both leave member
 * number, year and amount to the caller, who sets them before filling a text. For an e-mail the
 * values go through PlatzhalterEinzeilig() before they reach PlatzhalterFuellen(). The mail
 * settings are read separately and supply the sender of a message.
 */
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

// The values of the placeholders from an owner's rows; the bank values
// empty without a bank connection.
void bankAus(const Bankverbindung& b, bool da, Platzhalter* werte)
{
    // The flag decides, not the text: a bank row with an empty number still gives "XXXXX", no bank
    // row gives nothing.
    werte->kontonr = da ? PlatzhalterKontoNr(b.nummer) : QString();
    werte->kontoblz = da ? b.blz : QString();
    werte->kontobank = da ? b.bank : QString();
}

void adresseAus(const Adresse& a, Platzhalter* werte)
{
    werte->vname = a.name2;
    werte->nname = a.name1;
    werte->strasse = a.strasse;
    werte->plz = a.plz;
    werte->ort = a.ort;
    werte->land = a.land;
    werte->mail = a.mail;
}

}  // namespace

bool PlatzhalterLesen(const QString& art, const QString& key, Platzhalter* werte)
{
    AdressSpeicher speicher;
    Bankverbindung b(art, key);
    const SqlZeile bank = speicher.lies(&b);
    // A missing bank row passes here and counts as no bank connection further down; only a failed
    // read ends the lookup.
    if (bank == SqlZeile::Fehler)
        return false;
    Adresse a(art, key);
    if (speicher.lies(&a) != SqlZeile::Gefunden)
        return false;
    // Nothing is written to the values until both reads are through, so a failure leaves all of
    // them as they were.
    bankAus(b, bank == SqlZeile::Gefunden, werte);
    adresseAus(a, werte);
    return true;
}

bool PlatzhalterLesenFuerLauf(QChar form, QHash<int, Platzhalter>* werte)
{
    werte->clear();
    QSqlQuery q;
    q.setForwardOnly(true);
    // The inner join drops members without an address, the left join keeps those without a bank
    // row; "b.key IS NOT NULL" tells the two bank cases apart.
    q.prepare("SELECT z.mid,b.key IS NOT NULL,b.nummer,b.blz,b.bank,"
              "a.name2,a.name1,a.strasse,a.plz,a.ort,a.land,a.mail FROM zahllauf z JOIN adresse a ON a.art='M' "
              "AND a.key=" + MitgliedKeySql("z.mid")
              + " LEFT JOIN bankverbindung b ON b.art='M' AND b.key=a.key WHERE z.form=?");
    q.addBindValue(QString(form));
    if (!q.exec())
        return false;
    while (q.next()) {
        Bankverbindung b;
        b.nummer = q.value(2).toString();
        b.blz = q.value(3).toString();
        b.bank = q.value(4).toString();
        Adresse a;
        a.name2 = q.value(5).toString();
        a.name1 = q.value(6).toString();
        a.strasse = q.value(7).toString();
        a.plz = q.value(8).toString();
        a.ort = q.value(9).toString();
        a.land = q.value(10).toString();
        a.mail = q.value(11).toString();
        Platzhalter w;
        bankAus(b, q.value(1).toBool(), &w);
        adresseAus(a, &w);
        werte->insert(q.value(0).toInt(), w);
    }
    // next() ends the loop at the last row and on an error alike, and only lastError() separates
    // them. After a failure the hash may hold the rows read so far.
    return !q.lastError().isValid();
}

QString PlatzhalterKontoNr(const QString& nummer)
{
    // "12345678" becomes "XXXXX5678", "12" becomes "XXXXX12".
    return "XXXXX" + nummer.right(4);
}

Platzhalter PlatzhalterEinzeilig(Platzhalter w)
{
    for (QString* wert : {&w.vname, &w.nname, &w.strasse, &w.plz, &w.ort, &w.land, &w.kontonr, &w.kontoblz,
                          &w.kontobank}) {
        // Each sign is replaced on its own, so a CR LF pair leaves two blanks.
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
    // The order of the table counts: a first name "%ort%" is itself replaced by the town, while a
    // town "%vname%" stays as text.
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
    // The message is touched only from here on, after the last check that can fail.
    nachricht->memberId = mid;
    nachricht->mailTo = werte.mail;
    werte = PlatzhalterEinzeilig(werte);
    nachricht->mailSubject = PlatzhalterFuellen(q.value(0).toString(), werte);
    nachricht->mailText = PlatzhalterFuellen(q.value(1).toString(), werte);
    fehler->clear();
    return true;
}

// PlatzhalterMail() leaves both sender fields alone, so a message started here can be passed to
// it.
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
    // A missing row would read as empty text, and toInt() would overwrite the default port with 0.
    if (werte.contains("Mail/Port"))
        e->zugang.port = werte.value("Mail/Port").toInt();
    e->abs = werte.value("Mail/Abs");
    e->name = werte.value("Mail/Name");
    e->zugang.user = werte.value("Mail/User");
    e->zugang.passwd = werte.value("Mail/Passwd");
    return true;
}

#include "bookkeeping/spendeaufteilung.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <optional>

#include "core/adressspeicher.h"
#include "core/mitgliedspeicher.h"
#include "core/sqlleser.h"
#include "core/util.h"
#include "core/utilformat.h"

namespace {

QDate alsDatum(const QVariant& v)
{
    return UtilDatumAusDb(v.toString());
}

// The level column of a structure level: 0 international, 1 federal ...
// 5 local; a level outside the association's five counts as column 0.
int spalte(int ebene)
{
    const int c = ebene + 1;
    return c < 0 || c > 5 ? 0 : c;
}

const char* const sqlSatzAendern = "UPDATE spende SET mid=?,sortname=?,art=?,gliederung=?,quittung=?,prozint=?,"
                                   "prozbuv=?,prozlv=?,prozbzv=?,prozkv=?,prozov=? WHERE jdatum=? AND jlfd=?";
const char* const sqlSatzNeu = "INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung,quittung,prozint,prozbuv,"
                               "prozlv,prozbzv,prozkv,prozov) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* const sqlEinheit = "SELECT gegruendet,ebene,teilvon,bukto FROM verband WHERE namekurz=?";

// A member's address row and member row at once: always one row, with
// what there is of either.
const char* const sqlPerson = "SELECT a.key IS NOT NULL,a.name1,a.name2,a.plz,a.ort,m.mid IS NOT NULL,m.gliederung,"
                              "m.bezahlt,m.sex,m.eintritt,m.austritt,m.zahlart,m.zahlstatus FROM (SELECT 1) "
                              "LEFT JOIN adresse a ON a.art='M' AND a.key=? LEFT JOIN mitglied m ON m.mid=?";

}  // namespace

const QDate SpendeAufteilung::ersterTag(1752, 9, 14);
const QDate SpendeAufteilung::letzterTag(9999, 12, 31);

// What a series reads once and the statements it prepares once.
struct SpendeAufteilung::Serie {
    QHash<QString, std::optional<Einheit>> einheiten;
    std::optional<std::optional<Einheit>> oberste;
    QHash<QString, QVariantList> parameter;  // per kind; empty without a row
    // Read once per fee: straight from SQLite, which costs a fraction of
    // a query's copies of thirteen values.
    SqlLeser person{sqlPerson};
    QSqlQuery einheit;  // a unit's row
    QSqlQuery satzAendern;
    QSqlQuery satzNeu;
    QStringList satzAendernWerte;  // what is bound to them
    QStringList satzNeuWerte;
    MitgliedSpeicher mitglieder;
};

SpendeAufteilung::SpendeAufteilung()
    : ebeneSelbst(UtilSelbstEbene())
{
}

SpendeAufteilung::~SpendeAufteilung() = default;

QDate SpendeAufteilung::bezahltBisVorschlag(const QDate& p, long long betrag)
{
    return betrag >= 0 ? QDate(p.month() == 12 ? p.year() + 1 : p.year(), 12, 31)
                       : QDate(p.month() == 1 ? p.year() - 2 : p.year() - 1, 12, 31);
}

int SpendeAufteilung::artIndex(const QString& code)
{
    static const QString codes = "ZGASMT";
    const int i = code.length() == 1 ? codes.indexOf(code) : -1;
    return i < 0 ? 0 : i;
}

QString SpendeAufteilung::artCode(int index)
{
    static const QString codes = "ZGASMT";
    return index < 0 || index > 5 ? QString("Z") : codes.mid(index, 1);
}

void SpendeAufteilung::artParameter()
{
    for (long long& p : s.proz)
        p = 0;
    for (QString& p : s.parameter)
        p.clear();
    s.midBuchung = false;

    QVariantList w;
    if (serie && serie->parameter.contains(s.art)) {
        w = serie->parameter.value(s.art);
    } else {
        QSqlQuery q;
        const QString sql = "SELECT prozint,prozbuv,prozlv,prozbzv,prozkv,prozov,midbuchung,"
                            "kontokasse,kontobank,kontoanonkasse,kontoanonbank,kontojurkasse,kontojurbank,"
                            "kostkasse,kostbank,kostanonkasse,kostanonbank,kostjurkasse,kostjurbank "
                            "FROM spendenparam WHERE art='"
                            + s.art + "'";
        if (SqlErsteZeile(q, sql) == SqlZeile::Gefunden)
            for (int i = 0; i < 19; ++i)
                w.append(q.value(i));
        if (serie)
            serie->parameter.insert(s.art, w);
    }
    if (!w.isEmpty()) {
        for (int i = 0; i < 6; ++i)
            s.proz[i] = w.at(i).toLongLong();
        s.midBuchung = w.at(6).toString() == "J";
        for (int i = 0; i < 12; ++i)
            s.parameter[i] = w.at(7 + i).toString();
    }

    long long rest = 10000;
    for (long long p : s.proz)
        rest -= p;
    if (rest > 0)
        s.proz[ebeneSelbst >= 0 && ebeneSelbst <= 4 ? ebeneSelbst + 1 : 1] += rest;
}

// ---------------------------------------------------------------------------
// A series of records

void SpendeAufteilung::beginSerie()
{
    serie = std::make_unique<Serie>();
    serie->einheit.setForwardOnly(true);
    serie->einheit.prepare(sqlEinheit);
    serie->satzAendern.prepare(sqlSatzAendern);
    serie->satzNeu.prepare(sqlSatzNeu);
}

void SpendeAufteilung::endeSerie()
{
    if (!serie)
        return;
    serie.reset();
    pLeeren();
}

// The record of an emptied form: no member, no unit, kind "Z" without its
// defaults, no shares.
void SpendeAufteilung::pLeeren()
{
    ausSerie = false;
    s = SpendeSatz();
    s.quittung = UtilDbDatum(QDate(1900, 1, 1));
    s.art = artCode(0);
    for (QString& t : s.prozText)
        t = "0";
    berechnet = false;
}

bool SpendeAufteilung::setBeitrag(int nummer, char kind, QDate paidUntil, int beitragsJahr)
{
    if (!serie)
        return false;
    const QString key = nummer < 1 ? QString() : MitgliedKey(nummer);
    QVariantList adresse;
    QVariantList mitglied;
    if (nummer >= 1) {
        SqlLeser& p = serie->person;
        // Once SQLite has ended the caller's transaction, nothing is read.
        if (!p.start({key, QString::number(nummer)}) || !p.next())
            return false;
        if (p.zahl(0))
            adresse = {p.text(1), p.text(2), p.text(3), p.text(4)};
        if (p.zahl(5))
            for (int i = 6; i < 13; ++i)
                mitglied << p.text(i);
        p.beenden();
    }
    ausSerie = true;
    serieMid = nummer;
    serieJahr = kind == 'M' ? beitragsJahr : 0;
    serieAdresse = adresse;
    serieMitglied = mitglied;

    // The member and the kind as setParam() sets them in an emptied form,
    // read back as the form would hand them over: the unit button shows
    // the member's unit when both of its rows are there; an empty one it
    // hands over as no text at all, stored as NULL.
    QString einheit;
    if (!adresse.isEmpty() && !mitglied.isEmpty() && !mitglied.at(0).toString().isEmpty())
        einheit = mitglied.at(0).toString();
    s.key = key;
    s.mid = nummer;
    s.midText = s.mid > 0 ? QString::number(s.mid) : QString();
    s.gliederung = SqlText(einheit);
    s.quittung = UtilDbDatum(QDate(1900, 1, 1));
    s.art = artCode(artIndex(QString(QChar::fromLatin1(kind))));
    s.bankGebuehr = 0;
    artParameter();
    // A share field holds 0 to 100 %.
    for (int c = 0; c < 6; ++c) {
        s.proz[c] = qBound(0LL, s.proz[c], 10000LL);
        s.prozText[c] = QString::number(s.proz[c]);
    }

    const QDate keins(1900, 1, 1);
    const bool mitgliedDa = s.mid >= 1 && s.mid <= 999999 && !mitglied.isEmpty();
    s.bezahltAlt = keins;
    if (mitgliedDa) {
        const QDate bezahlt = alsDatum(mitglied.at(1));
        if (bezahlt.isValid())
            s.bezahltAlt = qBound(ersterTag, bezahlt, letzterTag);
    }
    const QDate p = s.bezahltAlt;
    s.bezahltNeu = mitgliedDa ? p : keins;
    if (s.art == "M" && mitgliedDa)
        s.bezahltNeu = bezahltBisVorschlag(p, s.betrag);
    if (kind == 'M' && paidUntil.isValid())
        s.bezahltNeu = qBound(ersterTag, paidUntil, letzterTag);
    // A fee of a given year does not take back what was paid beyond it.
    if (serieJahr > 0 && s.bezahltNeu < s.bezahltAlt)
        s.bezahltNeu = s.bezahltAlt;
    berechnet = false;
    return true;
}

void SpendeAufteilung::pSatz()
{
    if (ausSerie)
        s.mid = serieMid;
}

bool SpendeAufteilung::pEinheit(const QString& namekurz, Einheit* e)
{
    if (serie) {
        const auto it = serie->einheiten.constFind(namekurz);
        if (it != serie->einheiten.constEnd()) {
            if (it->has_value())
                *e = **it;
            return it->has_value();
        }
    }
    QSqlQuery einzeln;
    QSqlQuery& q = serie ? serie->einheit : einzeln;
    if (!serie) {
        q.setForwardOnly(true);
        q.prepare(sqlEinheit);
    }
    // An empty name is a text, not NULL, as it was typed.
    q.bindValue(0, namekurz.isNull() ? QStringLiteral("") : namekurz);
    std::optional<Einheit> gelesen;
    if (SqlErsteZeile(q) == SqlZeile::Gefunden)
        gelesen = Einheit{alsDatum(q.value(0)), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                          namekurz};
    q.finish();
    if (serie)
        serie->einheiten.insert(namekurz, gelesen);
    if (gelesen)
        *e = *gelesen;
    return gelesen.has_value();
}

bool SpendeAufteilung::pOberste(Einheit* e)
{
    if (!serie || !serie->oberste) {
        QSqlQuery q;
        std::optional<Einheit> gelesen;
        if (SqlErsteZeile(q, "SELECT gegruendet,ebene,teilvon,bukto,namekurz FROM verband WHERE ebene='0'")
            == SqlZeile::Gefunden)
            gelesen = Einheit{alsDatum(q.value(0)), q.value(1).toInt(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString()};
        if (!serie) {
            if (gelesen)
                *e = *gelesen;
            return gelesen.has_value();
        }
        serie->oberste = gelesen;
    }
    if (serie->oberste->has_value())
        *e = **serie->oberste;
    return serie->oberste->has_value();
}

// ---------------------------------------------------------------------------
// Storage

SqlZeile SpendeAufteilung::lies(QDate jdatum, int jlfd, Gespeichert* g) const
{
    QSqlQuery q;
    const SqlZeile zeile = SqlErsteZeile(
        q, "SELECT mid,art,gliederung,quittung,prozint,prozbuv,prozlv,prozbzv,prozkv,prozov FROM spende "
           "WHERE jdatum='" + UtilDbDatum(jdatum) + "' AND jlfd='" + QString::number(jlfd) + "'");
    if (zeile == SqlZeile::Gefunden) {
        g->mid = q.value(0).toString();
        g->art = q.value(1).toString();
        g->gliederung = q.value(2).toString();
        g->quittung = alsDatum(q.value(3));
        for (int i = 0; i < 6; ++i)
            g->proz[i] = q.value(4 + i).toLongLong();
    }
    return zeile;
}

bool SpendeAufteilung::write(QDate jdatum, int jlfd)
{
    pSatz();
    const QString datum = UtilDbDatum(jdatum);
    const QString lfd = QString::number(jlfd);

    // The record and the member's fee move are stored together or not at
    // all. Within a series the caller's transaction holds them together.
    SqlTransaktion t;
    const bool ok = (ausSerie || t.begin())
                    && (s.mid < 1
                            ? SqlAusfuehren("DELETE FROM spende WHERE jdatum='" + datum + "' AND jlfd='" + lfd + "'")
                            : pSchreibeSatz(datum, lfd) && pSchreibeBeitrag())
                    && (ausSerie || t.commit());
    return ok;
}

bool SpendeAufteilung::pSchreibeSatz(const QString& datum, const QString& lfd)
{
    const QString key = s.key;
    QString sortname;
    if (ausSerie) {
        if (!serieAdresse.isEmpty())
            sortname = serieAdresse.at(0).toString() + ", " + serieAdresse.at(1).toString() + ", " + key;
    } else {
        QSqlQuery q;
        switch (SqlErsteZeile(q, "SELECT name1,name2 FROM adresse WHERE art='M' AND key='" + key + "'")) {
        case SqlZeile::Fehler:
            return false;
        case SqlZeile::Gefunden:
            sortname = q.value(0).toString() + ", " + q.value(1).toString() + ", " + key;
            break;
        case SqlZeile::Keine:
            break;
        }
    }

    // Names come from the table as stored, so they go in as bound values.
    const QStringList werte = {s.midText,     sortname,     s.art,        s.gliederung, s.quittung,  s.prozText[0],
                               s.prozText[1], s.prozText[2], s.prozText[3], s.prozText[4], s.prozText[5]};
    QSqlQuery einzeln;
    QStringList einzelnWerte;
    QSqlQuery& u = ausSerie ? serie->satzAendern : einzeln;
    if (!ausSerie)
        u.prepare(sqlSatzAendern);
    SqlBinden(u, werte + QStringList{datum, lfd}, ausSerie ? &serie->satzAendernWerte : &einzelnWerte);
    if (!u.exec())
        return false;
    if (u.numRowsAffected() > 0)
        return true;
    QSqlQuery& i = ausSerie ? serie->satzNeu : einzeln;
    einzelnWerte.clear();
    if (!ausSerie)
        i.prepare(sqlSatzNeu);
    SqlBinden(i, QStringList{datum, lfd} + werte, ausSerie ? &serie->satzNeuWerte : &einzelnWerte);
    return SqlEinfuegen(i);
}

bool SpendeAufteilung::pSchreibeBeitrag()
{
    if (s.mid > 999999 || s.art != "M" || s.bezahltAlt == s.bezahltNeu)
        return true;
    MitgliedSpeicher einzeln;
    MitgliedSpeicher& speicher = ausSerie ? serie->mitglieder : einzeln;
    Mitglied m(s.mid);
    bool gefunden = false;
    if (ausSerie) {
        if (!serieMitglied.isEmpty()) {
            m.zahlart = serieMitglied.at(5).toString();
            m.zahlstatus = serieMitglied.at(6).toString();
            gefunden = true;
        }
    } else {
        const SqlZeile gelesen = speicher.lies(&m);
        if (gelesen == SqlZeile::Fehler)
            return false;
        gefunden = gelesen == SqlZeile::Gefunden;
    }
    m.bezahlt = UtilDbDatum(s.bezahltNeu);
    Mitglied::Auswahl spalten = {Mitglied::FBezahlt};
    if (gefunden) {
        if (m.zahlstatus > QString("!")) {
            m.zahlstatus = " ";
            m.statusdatum = UtilDbDatum(UtilHeute());
            spalten << Mitglied::FZahlstatus << Mitglied::FStatusdatum;
        }
        const QString neueZahlart = m.zahlart == "L" && s.betrag < 0   ? QString("G")
                                    : m.zahlart == "G" && s.betrag > 0 ? QString("L")
                                                                       : QString();
        if (!neueZahlart.isEmpty()) {
            m.zahlart = neueZahlart;
            spalten << Mitglied::FZahlart;
        }
    }
    return speicher.aendere(m, spalten);
}

// ---------------------------------------------------------------------------
// The split

Aufteilung SpendeAufteilung::aufteilung(bool cash, long long amount)
{
    if (!berechnet) {
        pSatz();
        pAufteilen(cash, amount, s.bankGebuehr);
        berechnet = true;
    }
    Aufteilung a;
    a.text = pVariablen(amount, buText);
    a.cent = amount;
    a.hauptKonto = hauptKonto;
    a.kost = pVariablen(amount, kost);
    for (int i = 0; i < 6; ++i)
        a.zeilen[i] = {anteil[i], anteilKonto[i], pVariablen(amount, anteilKost[i])};
    return a;
}

QString SpendeAufteilung::pVariablen(long long amount, QString text)
{
    // A member's fee is of the year it pays; anything else of this year.
    const bool mitglied = s.mid >= 1 && s.mid <= 999999;
    if (!mitglied)
        s.mid = 0;
    if (!text.contains(QLatin1Char('%')))
        return text;
    const int jahr = s.art == "M" && mitglied ? pBeitragsJahr(amount) : UtilHeute().year();
    text.replace("%Jahr%", QString::number(jahr));
    text.replace("%MID%", QString::number(s.mid));
    return text;
}

int SpendeAufteilung::pBeitragsJahr(long long amount) const
{
    if (ausSerie && serieJahr > 0)
        return serieJahr;
    if (amount < 0)
        return s.bezahltNeu.addDays(1).year();
    if (s.bezahltNeu < s.bezahltAlt)
        return s.bezahltAlt.addDays(1).year();
    return s.bezahltNeu.year();
}

void SpendeAufteilung::pAufteilen(bool cash, long long amount, long long gebuehr)
{
    Rechnung r;

    // 1. The bank fee is deducted from the gross amount by its own row.
    r.gebuehr = gebuehr;
    if (amount == 0)
        r.gebuehr = 0;
    else
        r.brutto = amount + r.gebuehr;

    pEbenen(r);
    // A member's fee year is set by its months (step 10).
    if (s.art != "M" || s.mid < 1 || s.mid > 999999)
        r.beitragsJahr = UtilHeute().year();
    pKonten(cash, pBuchungstext(r.ebeneEinheit));
    pMonatstabelle(r);
    pBeitragsmonate(r, amount);
    if (!pKette(r))
        return;
    pAnteile(r);
}

// 2. Levels of the own unit and of the record's unit.
void SpendeAufteilung::pEbenen(Rechnung& r)
{
    Einheit e;
    r.selbst = UtilSelbst();
    r.selbstBekannt = pEinheit(r.selbst, &e);
    if (r.selbstBekannt)
        r.ebeneEigen = e.ebene;
    if (pEinheit(s.gliederung, &e))
        r.ebeneEinheit = e.ebene;
}

// 3. - 5. Donor and booking text.
SpendeAufteilung::Spender SpendeAufteilung::pBuchungstext(int ebeneEinheit)
{
    QSqlQuery q;
    Spender spender = Spender::Benannt;
    QString text;
    if (s.mid < 1) {
        text = "Anonyme ";
        spender = Spender::Anonym;
    } else {
        if (s.mid <= 999999)
            text = "MID " + QString::number(s.mid) + " ";
        QVariantList a = serieAdresse;
        if (!ausSerie) {
            a.clear();
            if (SqlErsteZeile(q, "SELECT name1,name2,plz,ort FROM adresse WHERE art='M' AND key='" + s.key + "'")
                == SqlZeile::Gefunden)
                a = {q.value(0), q.value(1), q.value(2)};
        }
        if (a.isEmpty() || a.at(2).toString() == "ZZZZZ") {
            spender = Spender::Anonym;
            if (text.isEmpty())
                text = "Anonyme ";
        } else {
            text += a.at(0).toString();
            const QString name2 = a.at(1).toString();
            if (!name2.isEmpty())
                text += ", " + name2;
            text += " ";
            bool juristisch = false;
            if (ausSerie)
                juristisch = !serieMitglied.isEmpty() && serieMitglied.at(2).toString() == "U";
            else {
                Mitglied m(s.mid);
                juristisch = MitgliedSpeicher().lies(&m) == SqlZeile::Gefunden && m.sex == "U";
            }
            if (juristisch)
                spender = Spender::Juristisch;
        }
    }
    if (s.art == "M") {
        buText = text + "Mitgliedsbeitrag %Jahr%";
    } else {
        buText = text + "Spende";
        if (!s.gliederung.isEmpty()) {
            static const char* const praefix[5] = {"", "LV ", "BZV ", "KV ", "OV "};
            buText += " ";
            if (ebeneEinheit >= 1 && ebeneEinheit <= 4)
                buText += praefix[ebeneEinheit];
            buText += s.gliederung;
        }
    }
    return spender;
}

// 6. - 7. Accounts and cost centre: per donor the cash and the bank
// account, the cost centres six places further on.
void SpendeAufteilung::pKonten(bool cash, Spender spender)
{
    const int i = 2 * static_cast<int>(spender) + (cash ? 0 : 1);
    konto = s.parameter[i];
    kost = s.parameter[6 + i];
    hauptKonto = s.midBuchung ? UtilMIDKonto(s.mid) : konto;
}

// 8. - 9. Empty rows and the month table; the international share is
// booked together with the federal one.
void SpendeAufteilung::pMonatstabelle(Rechnung& r)
{
    pZeilenLeeren(0);
    for (auto& m : r.monat) {
        m[0] = 0;
        m[1] = s.proz[0] + s.proz[1];
        for (int c = 2; c < 6; ++c)
            m[c] = s.proz[c];
    }
}

// 10. A membership fee covers the months of the fee year in which the
// person was a member.
void SpendeAufteilung::pBeitragsmonate(Rechnung& r, long long amount)
{
    if (s.art != "M" || s.mid < 1 || s.mid > 999999)
        return;
    r.beitragsJahr = pBeitragsJahr(amount);
    QVariantList m;
    if (ausSerie) {
        if (!serieMitglied.isEmpty())
            m = {serieMitglied.at(3), serieMitglied.at(4)};
    } else {
        Mitglied mitglied(s.mid);
        if (MitgliedSpeicher().lies(&mitglied) == SqlZeile::Gefunden)
            m = {mitglied.eintritt, mitglied.austritt};
    }
    if (m.isEmpty())
        return;
    const QDate eintritt = alsDatum(m.at(0));
    const QDate austritt = alsDatum(m.at(1));
    if (r.beitragsJahr > austritt.year() || r.beitragsJahr < eintritt.year()) {
        r.letzter = 0;
        return;
    }
    if (eintritt.year() == r.beitragsJahr)
        r.erster = eintritt.month() - 1;
    if (austritt.year() == r.beitragsJahr)
        r.letzter = austritt.month() - 1;
    if (r.letzter < r.erster)
        r.letzter = r.erster;
}

// 11. Walk up the chain of units; levels missing from the chain pass
// their share upwards. A repeated unit ends the walk like the end of a
// chain without a federal unit.
bool SpendeAufteilung::pKette(Rechnung& r)
{
    Einheit u;
    QString einheit = s.gliederung.isEmpty() ? r.selbst : s.gliederung;
    bool gefunden = pEinheit(einheit, &u);
    if (!gefunden && einheit != r.selbst) {
        einheit = r.selbst;
        gefunden = pEinheit(einheit, &u);
    }
    // Without a row of the own unit there is no own level to split from:
    // all rows stay empty, whatever unit the record names.
    if (!gefunden || !r.selbstBekannt)
        return false;

    QSet<QString> besucht;
    int vorher = 6;
    while (true) {
        besucht.insert(einheit);
        const QDate gegruendet = u.gegruendet;
        const int c = spalte(u.ebene);
        const QString teilvon = u.teilvon;
        const QString bukto = u.bukto;

        int e = vorher - 1;
        while (c < e) {
            r.einheitKonto[e].clear();
            for (auto& m : r.monat) {
                m[c] += m[e];
                m[e] = 0;
            }
            --e;
        }
        r.einheitKonto[e] = bukto;
        if (c <= 1)
            break;

        if (s.art == "M" && gegruendet.year() >= r.beitragsJahr) {
            const int bis = gegruendet.year() > r.beitragsJahr || UtilBeitragAb() == 1 ? 11 : gegruendet.month() - 1;
            for (int m = 0; m <= bis; ++m) {
                r.monat[m][c - 1] += r.monat[m][c];
                r.monat[m][c] = 0;
            }
        }

        vorher = c;
        if (!teilvon.isEmpty() && pEinheit(teilvon, &u)) {
            einheit = teilvon;
        } else if (pOberste(&u)) {
            einheit = u.namekurz;
        } else {
            break;
        }
        if (besucht.contains(einheit))
            break;
    }
    return true;
}

// 12. - 15. The rows of the split.
void SpendeAufteilung::pAnteile(Rechnung& r)
{
    // 12. Shares in cents, in exactly this order of floating-point steps.
    const int monate = r.letzter - r.erster + 1;
    const double x = r.brutto / 100.0 / monate;
    auto anteilVon = [&](int c) {
        double summe = 0.0;
        for (int m = r.erster; m <= r.letzter; ++m)
            summe += r.monat[m][c] * x / 10000.0;
        return std::llround(summe * 100.0);
    };
    const int eigen = spalte(r.ebeneEigen);
    int zeilen = 0;
    anteil[0] = anteilVon(eigen);
    for (int m = r.erster; m <= r.letzter; ++m)
        r.monat[m][eigen] = 0;
    if (anteil[0] != 0) {
        anteilKonto[0] = konto;
        anteilKost[0] = kost;
        zeilen = 1;
    }
    long long rest = r.brutto - anteil[0];
    for (int c = 0; c < 6; ++c) {
        const long long a = anteilVon(c);
        if (a == 0)
            continue;
        anteil[zeilen] = a;
        anteilKonto[zeilen] = UtilGlKonto(r.einheitKonto[c]);
        anteilKost[zeilen] = kost;
        ++zeilen;
        rest -= a;
    }

    // 13. A share on the main account itself is no booking: it stays there.
    int behalten = 0;
    for (int i = 0; i < zeilen; ++i) {
        if (anteilKonto[i] == hauptKonto)
            continue;
        anteil[behalten] = anteil[i];
        anteilKonto[behalten] = anteilKonto[i];
        anteilKost[behalten] = anteilKost[i];
        ++behalten;
    }
    zeilen = behalten;

    // 14. The bank fee row.
    if (r.gebuehr != 0 && zeilen < 6) {
        anteil[zeilen] = -r.gebuehr;
        anteilKonto[zeilen] = UtilBankGebKonto();
        anteilKost[zeilen] = kost;
        ++zeilen;
    }

    // 15. The rounding rest goes to the first row; without any row it stays
    // on the main account.
    pZeilenLeeren(zeilen);
    if (zeilen > 0)
        anteil[0] += rest;
}

void SpendeAufteilung::pZeilenLeeren(int ab)
{
    for (int i = ab; i < 6; ++i) {
        anteil[i] = 0;
        anteilKonto[i].clear();
        anteilKost[i].clear();
    }
}

#include "import/midsatz.h"

#include <QLocale>
#include <QRegularExpression>

#include "core/adressspeicher.h"
#include "core/csvformat.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"

namespace {

// The search keys of the header names that each role accepts.
struct KopfSchluessel {
    MIDRolle rolle;
    std::initializer_list<const char*> schluessel;
};

const KopfSchluessel kopfSchluessel[] = {
    {RIntNr, {"INTERNEKONTAKTID", "INTERNALCONTACTID"}},
    {RMid,
     {"EXTERNEIDFENTIFIKATIONMATCHTOCONTACT", "MITGLIEDSNR", "MITGLIEDSNUMER",
      "EXTERNALIDENTIFIERMATCHTOCONTACT"}},
    {RVorname, {"VORNAME", "FIRSTNAME"}},
    {RNachname, {"NACHNAME", "LASTNAME"}},
    {RGebDatum, {"GEBURTSDATUM", "GEBDATUM", "BIRTHDATE"}},
    {RGeschlecht, {"GENDER"}},
    {RStrasse, {"STRASE", "STRETADRES"}},
    {RPlz, {"PLZ", "POSTALCODE"}},
    {RStadt, {"STADT", "CITI"}},
    {RLand, {"LAND", "COUNTI"}},
    {RNation, {"STATSBURGERSCHAFT"}},
    {RTelefon, {"TELEFON", "PHONE"}},
    {RMail, {"EMAIL"}},
    {REinzug, {"EINZUGSERMACHTIGUNG"}},
    {RInhaber, {"KONTOINHABER"}},
    {RKontoNr, {"KONTONUMER"}},
    {RBlz, {"BANKLEITZAHL"}},
    {RBank, {"KREDITINSTITUT"}},
    {RBeitrag, {"GESAMTBEITRAG"}},
    {REintritt, {"EINTRITSDATUM"}},
    {RAustritt, {"AUSTRITSDATUM"}},
    {RGemeinde, {"GEMEINDE"}},
    {RLandkreis, {"LANDKREIS"}},
    {RRegBezirk, {"REGIERUNGSBEZIRK"}},
    {RBundesland, {"BUNDESLAND"}},
    {RAngelegt, {"DATENSATZANGELEGTAM"}},
};

// The role whose header keys contain this key; -1 for none.
int rolleVon(const QString& key)
{
    for (const KopfSchluessel& k : kopfSchluessel)
        for (const char* s : k.schluessel)
            if (key == QLatin1String(s))
                return k.rolle;
    return -1;
}

// The regions of a member, from the most local to the widest.
const MIDRolle regionen[] = {RGemeinde, RLandkreis, RRegBezirk, RBundesland};

// The columns of mitglied that a store names only when the list supplies
// their role.
struct Wahlspalte {
    MIDRolle rolle;
    Mitglied::Spalte spalte;
};
// The update never touches the payment fields.
const Wahlspalte updateSpalten[] = {{RGeschlecht, Mitglied::FSex},     {RNation, Mitglied::FNation},
                                    {RTelefon, Mitglied::FTel},        {RGebDatum, Mitglied::FGebdat},
                                    {REintritt, Mitglied::FEintritt}, {RAustritt, Mitglied::FAustritt}};
const Wahlspalte insertSpalten[] = {{RGeschlecht, Mitglied::FSex},  {RNation, Mitglied::FNation},
                                    {RTelefon, Mitglied::FTel},     {RGebDatum, Mitglied::FGebdat},
                                    {REinzug, Mitglied::FZahlart},  {RBeitrag, Mitglied::FBeitrag}};

// Provisional records are numbered from here on.
const int vorlaeufigAb = 1000000;

const QDate keinDatum(1900, 1, 1);
const QDate nichtAusgetreten(2200, 1, 1);

// The names of the roles in the report, in role order.
const char* const rollenNamen[MIDRollen] = {
    "Interne Kontakt-ID", "Mitgliedsnummer", "Vorname",        "Nachname",     "Geburtsdatum",   "Geschlecht",
    "Straße",             "PLZ",             "Stadt",          "Land",         "Staatsbürgerschaft", "Telefon",
    "E-Mail",             "Einzugsermächtigung", "Kontoinhaber", "Kontonummer", "Bankleitzahl",   "Kreditinstitut",
    "Gesamtbeitrag",      "Eintrittsdatum",  "Austrittsdatum", "Gemeinde",     "Landkreis",      "Regierungsbezirk",
    "Bundesland",         "Datensatz angelegt am", "BIC",      "IBAN"};

bool istDatum(MIDRolle rolle)
{
    return rolle == RGebDatum || rolle == REintritt || rolle == RAustritt;
}

// A new member's value of a role: an empty date is none (1900-01-01).
QString oderKeinDatum(MIDRolle rolle, const QString& wert)
{
    return istDatum(rolle) && wert.isEmpty() ? UtilDbDatum(keinDatum) : wert;
}

// A date field as stored: "yyyy-MM-dd", or `leer` for an empty field; a
// text that is no date gives no value and says so.
QString datum(const QString& feld, const QString& leer, QString* fehler)
{
    if (feld.isEmpty())
        return leer;
    const QDate d = CsvLeser::toDate(feld, QDate());
    if (!d.isValid())
        *fehler = "ist kein Datum";
    return UtilDbDatum(d);
}

// The fee in cents as the list writes it: an amount as the program reads
// every amount (UtilBetragLesen), with a currency sign or "EUR" before or
// after it and a trailing ",-" for no cents. An empty field is no fee (0);
// a text that is none, a negative fee and one beyond the amount fields'
// limit give no value and say why.
long long beitragCent(const QString& feld, QString* fehler)
{
    static const QRegularExpression waehrung("^(€|EUR)\\s*|\\s*(€|EUR)$", QRegularExpression::CaseInsensitiveOption);
    if (feld.isEmpty())
        return 0;
    QString t = feld;
    t.remove(waehrung);
    if (t.endsWith(",-") || t.endsWith(QString::fromUtf8(",–")))
        t.chop(2);
    const UtilBetrag b = UtilBetragLesen(t);
    const QString zuHoch = "liegt über " + UtilCentText(UtilBetragGrenze, QLocale(QLocale::German)) + " EUR";
    if (b.art == UtilBetrag::Art::ZuGross)
        *fehler = zuHoch;
    else if (b.art != UtilBetrag::Art::Zahl)
        *fehler = "ist kein Betrag";
    else if (b.hundertstel < 0)
        *fehler = "ist negativ";
    else if (b.hundertstel > UtilBetragGrenze)
        *fehler = zuHoch;
    return fehler->isEmpty() ? b.hundertstel : 0;
}

// The value of a role from its cleaned field; a field that is no value of
// its role sets *fehler.
QString wandle(int rolle, const QString& feld, QString* fehler)
{
    switch (rolle) {
    case RMid:
    case RIntNr:
        return QString::number(feld.toInt());
    case RGeschlecht: {
        if (feld.toUpper() == "FEMALE")
            return "W";
        const QString g = feld.toUpper().left(1);
        return g == "M" || g == "W" ? g : QString();
    }
    case RGebDatum:
    case REintritt:
        return datum(feld, QString(), fehler);
    case RAustritt:
        return datum(feld, UtilDbDatum(nichtAusgetreten), fehler);
    case REinzug: {
        const QString e = feld.toUpper();
        return e == "YES" || e == "JA" ? "L" : "V";
    }
    case RBeitrag:
        return QString::number(beitragCent(feld, fehler));
    case RGemeinde:
    case RLandkreis:
    case RRegBezirk:
    case RBundesland:
        return feld.toUpper();
    default:
        return feld;
    }
}

// A direct debit needs bank code and account number, or BIC and IBAN; its
// holder is the member when the list names none.
void zahlartPruefen(MIDSatz& s)
{
    QString* w = s.wert;
    if (w[REinzug] != "L")
        return;
    if ((w[RBlz].isEmpty() || w[RKontoNr].isEmpty()) && (w[RBic].isEmpty() || w[RIban].isEmpty())) {
        w[REinzug] = "V";
        return;
    }
    if (w[RInhaber].isEmpty())
        w[RInhaber] = w[RVorname] + " " + w[RNachname];
}

}  // namespace

bool MIDKopf(const QStringList& felder, MIDSpalten& spalten)
{
    int* nr = spalten.nr;
    for (int r = 0; r < MIDRollen; ++r)
        nr[r] = -1;
    for (int i = 0; i < felder.size(); ++i) {
        const int rolle = rolleVon(SuchName(felder.at(i), QString()));
        if (rolle >= 0)
            nr[rolle] = i;
    }
    if (nr[RMid] < 0 || nr[RNachname] < 0)
        return false;

    if (nr[REintritt] == -1)
        nr[REintritt] = nr[RAngelegt];
    // Account number and bank code make the list the source of the whole
    // bank connection.
    if (nr[RBlz] >= 0 && nr[RKontoNr] >= 0) {
        for (MIDRolle r : {RInhaber, RBank, RBic, RIban})
            if (nr[r] == -1)
                nr[r] = MIDLeereSpalte;
    }
    return true;
}

int MIDNummer(const QStringList& felder, const MIDSpalten& spalten)
{
    return SqlText(felder.value(spalten.nr[RMid])).toInt();
}

QString MIDRollenName(MIDRolle rolle)
{
    return QString::fromUtf8(rollenNamen[rolle]);
}

MIDSatz MIDSatzLesen(const QStringList& felder, const MIDSpalten& spalten)
{
    MIDSatz s;
    for (int r = 0; r < MIDRollen; ++r) {
        const int n = spalten.nr[r];
        // The record-created column only ever stands in for the entry date.
        if (r == RAngelegt || n < 0)
            continue;
        // Exporters leave out empty fields at the end of a line: a field
        // the line lacks is an empty field.
        const QString feld = SqlText(felder.value(n));
        QString fehler;
        s.wert[r] = wandle(r, feld, &fehler);
        if (!fehler.isEmpty() && s.fehler.isEmpty())
            s.fehler = QString::fromUtf8("%1 „%2“ %3").arg(MIDRollenName(MIDRolle(r)), feld, fehler);
    }
    s.mid = MIDNummer(felder, spalten);
    zahlartPruefen(s);
    s.wert[RMid] = MitgliedKey(s.mid);
    return s;
}

bool MIDNummerGueltig(int mid)
{
    return mid > 0 && mid < vorlaeufigAb;
}

QStringList MIDEinheiten(bool* ok)
{
    // An own unit that is not set asks for the units without a parent, and
    // heads the list unset.
    const QString selbst = UtilSelbst();
    *ok = true;
    QStringList einheiten = UtilGliederungUnter(selbst.isNull() ? QString("") : selbst, ok);
    einheiten[0] = selbst;
    return einheiten;
}

MIDEinheitenListe::MIDEinheitenListe(const QStringList& einheiten)
    : ersteEinheit(einheiten.value(0))
    , alle(einheiten.cbegin(), einheiten.cend())
{
}

MIDEinheitenListe::MIDEinheitenListe(std::initializer_list<QString> einheiten)
    : MIDEinheitenListe(QStringList(einheiten))
{
}

void MIDEinheitWahl(MIDSatz& satz, const MIDSpalten& spalten, const MIDEinheitenListe& einheiten)
{
    satz.wohngliederung.clear();
    for (MIDRolle r : regionen) {
        const QString& wert = satz.wert[r];
        if (spalten.da(r) && !wert.isEmpty() && einheiten.enthaelt(wert)) {
            satz.gliederung = wert;
            return;
        }
    }
    satz.gliederung = einheiten.erste();
    for (MIDRolle r : regionen) {
        if (spalten.da(r) && !satz.wert[r].isEmpty()) {
            satz.wohngliederung = satz.wert[r];
            return;
        }
    }
}

Mitglied MIDMitglied(const MIDSatz& satz, const MIDSpalten& spalten, const QDate& erstellt)
{
    const QString* w = satz.wert;
    Mitglied m(satz.mid);
    m.intnr = w[RIntNr].toInt();
    m.gliederung = satz.gliederung;
    m.wohngliederung = satz.wohngliederung;
    m.sex = w[RGeschlecht];
    m.nation = w[RNation];
    m.tel = w[RTelefon];
    m.gebdat = oderKeinDatum(RGebDatum, w[RGebDatum]);
    m.zahlart = w[REinzug];
    m.beitrag = w[RBeitrag].toLongLong();
    const QString erstelltText = UtilDbDatum(erstellt);
    m.eintritt = spalten.da(REintritt) ? oderKeinDatum(REintritt, w[REintritt]) : erstelltText;
    m.austritt = spalten.da(RAustritt) ? w[RAustritt] : UtilDbDatum(nichtAusgetreten);
    m.bezahlt = m.eintritt;
    m.zahlstatus = "N";
    m.statusdatum = erstelltText;
    return m;
}

Mitglied::Auswahl MIDAenderSpalten(const MIDSatz& satz, const MIDSpalten& spalten)
{
    Mitglied::Auswahl a = {Mitglied::FGliederung, Mitglied::FWohngliederung, Mitglied::FAustritt};
    if (spalten.da(RIntNr))
        a << Mitglied::FIntNr;
    // An empty birth or entry date keeps the stored one.
    for (const Wahlspalte& s : updateSpalten)
        if (spalten.da(s.rolle) && !(istDatum(s.rolle) && satz.wert[s.rolle].isEmpty()))
            a << s.spalte;
    return a;
}

Mitglied::Auswahl MIDNeuSpalten(const MIDSpalten& spalten)
{
    Mitglied::Auswahl a = {Mitglied::FGliederung, Mitglied::FWohngliederung, Mitglied::FEintritt,
                           Mitglied::FAustritt,   Mitglied::FBezahlt,        Mitglied::FZahlstatus,
                           Mitglied::FStatusdatum};
    if (spalten.da(RIntNr))
        a << Mitglied::FIntNr;
    for (const Wahlspalte& s : insertSpalten)
        if (spalten.da(s.rolle))
            a << s.spalte;
    return a;
}

bool MIDMitgliedSchreiben(MitgliedSpeicher& speicher, const MIDSatz& satz, const MIDSpalten& spalten,
                          const QDate& erstellt, bool* neu)
{
    const Mitglied m = MIDMitglied(satz, spalten, erstellt);
    bool gefunden = false;
    if (!speicher.aendere(m, MIDAenderSpalten(satz, spalten), &gefunden))
        return false;
    *neu = !gefunden;
    return gefunden || speicher.fuegeEin(m, MIDNeuSpalten(spalten));
}

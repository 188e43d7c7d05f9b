#include "import/midimport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QGridLayout>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>
#include <memory>

#include "core/adressspeicher.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "core/wartecursor.h"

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
    const QDate d = CSVDatei::toDate(feld, QDate());
    if (!d.isValid())
        *fehler = "ist kein Datum";
    return UtilDbDatum(d);
}

// The fee in cents as the list writes it: a currency sign or "EUR" before
// or after it, a trailing ",-" for no cents. A value with a comma is
// German, its points group the thousands ("1.234,56"); so is a value of
// digits with points between groups of three ("1.500", not "0.125"); any
// other value has a decimal point. Cents beyond the second decimal round
// half away from zero. An empty field is no fee (0); a text that is none,
// a negative fee and one beyond the amount fields' limit give no value and
// say why.
long long beitragCent(const QString& feld, QString* fehler)
{
    static const QRegularExpression waehrung("^(€|EUR)\\s*|\\s*(€|EUR)$", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression deutsch("^([+-]?)([1-9][0-9]{0,2}(?:\\.[0-9]{3})+|[0-9]+)(?:,([0-9]*))?$");
    static const QRegularExpression punkt("^([+-]?)([0-9]+)\\.([0-9]+)$");
    QString t = feld;
    t.remove(waehrung);
    if (t.endsWith(",-") || t.endsWith(QString::fromUtf8(",–")))
        t.chop(2);
    if (feld.isEmpty())
        return 0;
    QRegularExpressionMatch m = deutsch.match(t);
    if (!m.hasMatch())
        m = punkt.match(t);
    if (!m.hasMatch()) {
        *fehler = "ist kein Betrag";
        return 0;
    }
    const QString euro = m.captured(2).remove('.');
    const QString nachkomma = m.captured(3) + "000";
    // More digits than 64 bits of cents hold lie beyond the limit anyway.
    const long long cent = euro.size() > 15 ? UtilBetragGrenze + 1
                                            : euro.toLongLong() * 100 + nachkomma.left(2).toInt()
                                                  + (nachkomma.at(2) >= QChar('5') ? 1 : 0);
    if (m.captured(1) == "-" && cent != 0)
        *fehler = "ist negativ";
    else if (cent > UtilBetragGrenze)
        *fehler = "liegt über " + UtilCentText(UtilBetragGrenze, QLocale(QLocale::German)) + " EUR";
    return fehler->isEmpty() ? cent : 0;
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

namespace {

// How long a batch grows before it is committed, in milliseconds.
int stapelDauer = 500;

}  // namespace

void MIDSetzeStapelDauer(int ms)
{
    stapelDauer = ms;
}

// One run of the import: the file and the dialog's progress label, the
// store of addresses and bank connections, the column map, the unit list,
// the numbers the list holds more than once, the open batch and the
// counters with what the report names.
class MIDLauf
{
public:
    explicit MIDLauf(MIDImport& dialog)
        : dialog(dialog)
        , csv(dialog.csv)
    {
    }

    // File, header, the whole list read once and the unit list; false ends
    // the run before anything is written (after a message where there is
    // something to say).
    bool vorbereiten();
    // Stores every record, reports and offers the marking; the temporary
    // table lives from its start to its end.
    void ausfuehren();

private:
    enum class Ende { Dateiende, Speicherfehler };
    // What the list's account does to the stored bank connection.
    enum class Konto { Uebernehmen, Lassen, ZuLang };

    QStringList felder();
    bool kopfLesen();
    bool listePruefen();
    QString widerspruchIn(const QStringList& felder) const;
    void lesefehler(QString wo = QString());
    bool tabelleAnlegen();
    Ende saetze();
    bool uebergehen(const MIDSatz& satz);
    void fortschritt(int mid);
    bool speichern(MIDSatz& satz);
    bool stapelSchliessen();
    int* mitgliedSchreiben(const MIDSatz& satz);
    struct Feld {
        MIDRolle rolle;
        int spalte;  // of the record
    };
    // Sets the record's texts whose roles the list supplies; with ohneLeere
    // not those supplied without a column of their own. A value longer than
    // its column takes is not set (the record keeps what was stored) but
    // named.
    template <typename Satz>
    void setzeFelder(const MIDSatz& satz, Satz& ziel, std::initializer_list<Feld> felder, bool ohneLeere = false);
    void zuLangMelden(MIDRolle rolle, const QString& wert, int laenge, const QString& folge = QString());
    bool adresseUndBankSchreiben(const MIDSatz& satz, Konto konto);
    Konto kontoVon(const MIDSatz& satz);
    int fehlende();
    void melden(Ende ende, int fehlend);
    bool keineDaten() const;
    bool alleGelesen() const;
    QString bericht(int fehlend) const;
    void markieren();
    QString erstellt() const { return UtilDbDatum(csv.creationDate()); }
    static void fehler(const QString& text);

    MIDImport& dialog;
    CSVDatei& csv;
    QSqlQuery q;
    // The stored address and bank connection of the record, read and
    // stored through the run's one store.
    AdressSpeicher speicher;
    MitgliedSpeicher mitglieder;
    Adresse adresse;
    Bankverbindung bank;
    MIDSpalten spalten;
    int kopfFelder = 0;
    MIDEinheitenListe einheiten;
    // The numbers the list holds more than once, with their lines.
    QMap<int, QList<int>> doppelt;
    // The batch of members stored since the last commit.
    std::unique_ptr<SqlTransaktion> stapel;
    QElapsedTimer stapelUhr;
    int seitAnzeige = 0;
    int gelesen = 0;
    int gesichert = 0;  // members committed
    int neu = 0;
    int aktualisiert = 0;
    int uebersprungen = 0;
    int doppelteSaetze = 0;
    QStringList fehlerhaft;
    QStringList zuLang;
};

void MIDLauf::fehler(const QString& text)
{
    QMessageBox::critical(nullptr, "Fehler bei Import", text, QMessageBox::Ok);
}

// The list could not be read; `wo` names where, when it is not the file
// that failed or a quoted field that the file ends within.
void MIDLauf::lesefehler(QString wo)
{
    if (wo.isEmpty() && csv.openQuote())
        wo = QString("Zeile %1: Anführungszeichen bis zum Dateiende nicht geschlossen").arg(csv.lineNumber());
    fehler("Fehler beim Lesen der Datei" + (wo.isEmpty() ? QString() : "\n" + wo));
}

QStringList MIDLauf::felder()
{
    QStringList f;
    while (!csv.eol())
        f << csv.readField();
    return f;
}

bool MIDLauf::vorbereiten()
{
    if (!csv.isValid() || !kopfLesen() || !listePruefen())
        return false;
    // Without the whole tree, members of the own part would be moved to
    // the own unit.
    bool ok = false;
    einheiten = MIDEinheiten(&ok);
    if (!ok) {
        fehler("Fehler beim Lesen der Datenbank");
        return false;
    }
    return true;
}

bool MIDLauf::kopfLesen()
{
    if (!csv.startLine()) {
        if (csv.readError())
            lesefehler();
        return false;
    }
    const QStringList kopf = felder();
    if (!MIDKopf(kopf, spalten)) {
        fehler("Datei hat falsches Format");
        return false;
    }
    kopfFelder = int(kopf.size());
    return true;
}

// Reads the whole list once before anything is stored: a list that cannot
// be read whole, or whose records contradict its header, is refused; the
// numbers it names more than once are noted. Then the run reads the same
// bytes again from its first record.
bool MIDLauf::listePruefen()
{
    WarteCursor warten;
    QHash<int, int> ersteZeile;
    while (csv.startLine()) {
        const QStringList f = felder();
        const QString widerspruch = widerspruchIn(f);
        if (!widerspruch.isEmpty()) {
            warten.restore();
            lesefehler(widerspruch);
            return false;
        }
        const int mid = MIDNummer(f, spalten);
        if (!MIDNummerGueltig(mid))
            continue;
        const auto erste = ersteZeile.constFind(mid);
        if (erste == ersteZeile.cend()) {
            ersteZeile.insert(mid, csv.lineNumber());
            continue;
        }
        QList<int>& zeilen = doppelt[mid];
        if (zeilen.isEmpty())
            zeilen << *erste;
        zeilen << csv.lineNumber();
    }
    if (csv.readError()) {
        warten.restore();
        lesefehler();
        return false;
    }
    csv.rewind();
    return csv.startLine();
}

// How the current record contradicts the list, for the message; empty when
// it does not.
QString MIDLauf::widerspruchIn(const QStringList& felder) const
{
    const int von = csv.lineNumber();
    const int bis = von + csv.lineCount() - 1;
    // A last line without its line end that lacks fields of the header was
    // cut off: half a member is no member.
    if (!csv.lineEnded() && felder.size() < kopfFelder)
        return QString("Zeile %1: Die Datei endet mitten im Satz").arg(von);
    // Lines joined by a quote that opened a field by mistake.
    if (bis > von && felder.size() > kopfFelder)
        return QString("Zeilen %1 bis %2: ein Satz über mehrere Zeilen mit mehr Feldern als die Kopfzeile")
            .arg(von)
            .arg(bis);
    return QString();
}

bool MIDLauf::tabelleAnlegen()
{
    return q.exec("CREATE TEMPORARY TABLE zwimid (mid int, PRIMARY KEY(mid ASC))")
           && q.exec("INSERT INTO zwimid (mid) SELECT mid FROM mitglied WHERE mid<'" + QString::number(vorlaeufigAb)
                     + "' AND austritt>'" + erstellt() + "'");
}

void MIDLauf::ausfuehren()
{
    WarteCursor warten;
    Ende ende = tabelleAnlegen() ? saetze() : Ende::Speicherfehler;
    // What the batch holds before a failure is kept when it can be.
    if (!stapelSchliessen())
        ende = Ende::Speicherfehler;
    dialog.status.setText(QString());
    const int fehlend = fehlende();
    warten.restore();
    melden(ende, fehlend);
    q.finish();
    q.exec("DROP TABLE zwimid");
}

MIDLauf::Ende MIDLauf::saetze()
{
    while (csv.startLine()) {
        MIDSatz satz = MIDSatzLesen(felder(), spalten);
        if (uebergehen(satz))
            continue;
        fortschritt(satz.mid);
        MIDEinheitWahl(satz, spalten, einheiten);
        if (!speichern(satz))
            return Ende::Speicherfehler;
    }
    return Ende::Dateiende;
}

// Whether the record is not stored: counted or named for the report.
bool MIDLauf::uebergehen(const MIDSatz& satz)
{
    // A line without a regular member number would be stored as member 0,
    // over the one before, or over a provisional record.
    if (!MIDNummerGueltig(satz.mid)) {
        ++uebersprungen;
        return true;
    }
    // Which of the lines of a number is the member, the list does not say.
    if (doppelt.contains(satz.mid)) {
        ++doppelteSaetze;
        return true;
    }
    if (!satz.fehler.isEmpty()) {
        fehlerhaft << QString("Zeile %1: %2").arg(csv.lineNumber()).arg(satz.fehler);
        return true;
    }
    return false;
}

void MIDLauf::fortschritt(int mid)
{
    if (++seitAnzeige <= 5)
        return;
    dialog.status.setText(QString::number(mid));
    QCoreApplication::processEvents();
    seitAnzeige = 0;
}

// The member's stored address and bank connection into their records, then
// its rows all or nothing, inside the open batch (begun when there is
// none), which is committed once it has grown for long enough. A stored row
// that cannot be read is not taken as none, which would write the list's
// fields over it.
bool MIDLauf::speichern(MIDSatz& satz)
{
    if (!stapel) {
        stapel = std::make_unique<SqlTransaktion>();
        stapelUhr.start();
        if (!stapel->begin())
            return false;
    }
    const QString key = satz.schluessel();
    const Konto konto = kontoVon(satz);
    // A direct debit needs the account the connection keeps.
    if (konto == Konto::ZuLang && satz.wert[REinzug] == "L")
        satz.wert[REinzug] = "V";
    int* zaehler = nullptr;
    adresse = Adresse("M", key);
    bank = Bankverbindung("M", key);
    SqlTransaktion mitglied;
    const bool ok = mitglied.begin() && speicher.lies(&adresse) != SqlZeile::Fehler
                    && speicher.lies(&bank) != SqlZeile::Fehler
                    && (zaehler = mitgliedSchreiben(satz)) && adresseUndBankSchreiben(satz, konto)
                    && q.exec("DELETE FROM zwimid WHERE mid='" + key + "'") && mitglied.commit();
    if (!ok)
        return false;
    ++*zaehler;
    ++gelesen;
    return stapelUhr.elapsed() < stapelDauer || stapelSchliessen();
}

// Commits the batch; true when there was none. A batch that SQLite ended
// by itself, or whose commit failed, is rolled back whole.
bool MIDLauf::stapelSchliessen()
{
    if (!stapel)
        return true;
    const bool ok = stapel->commit();
    stapel.reset();
    if (ok)
        gesichert = gelesen;
    return ok;
}

// Updates the member's row, or inserts it when there is none. The counter
// the record advances; null when a statement failed (an insert that adds no
// row has failed).
int* MIDLauf::mitgliedSchreiben(const MIDSatz& satz)
{
    bool neuesMitglied = false;
    if (!MIDMitgliedSchreiben(mitglieder, satz, spalten, csv.creationDate(), &neuesMitglied))
        return nullptr;
    return neuesMitglied ? &neu : &aktualisiert;
}

MIDLauf::Konto MIDLauf::kontoVon(const MIDSatz& satz)
{
    const QString& nummer = satz.wert[RKontoNr];
    const QString& blz = satz.wert[RBlz];
    // Cut, the account would be another one.
    const QString folge = "Bankverbindung nicht übernommen";
    const Textspalte<Bankverbindung>& nummerSpalte = Bankverbindung::spalten[Bankverbindung::FNummer];
    const Textspalte<Bankverbindung>& blzSpalte = Bankverbindung::spalten[Bankverbindung::FBlz];
    if (!nummerSpalte.passt(nummer)) {
        zuLangMelden(RKontoNr, nummer, nummerSpalte.laenge, folge);
        return Konto::ZuLang;
    }
    if (!blzSpalte.passt(blz)) {
        zuLangMelden(RBlz, blz, blzSpalte.laenge, folge);
        return Konto::ZuLang;
    }
    if ((spalten.da(RKontoNr) || spalten.da(RBlz)) && nummer.isEmpty() && blz.isEmpty())
        return Konto::Lassen;
    return Konto::Uebernehmen;
}

void MIDLauf::zuLangMelden(MIDRolle rolle, const QString& wert, int laenge, const QString& folge)
{
    zuLang << QString("Zeile %1: %2 hat %3 Zeichen, höchstens %4%5")
                  .arg(csv.lineNumber())
                  .arg(MIDRollenName(rolle))
                  .arg(wert.size())
                  .arg(laenge)
                  .arg(folge.isEmpty() ? QString() : "; " + folge);
}

template <typename Satz>
void MIDLauf::setzeFelder(const MIDSatz& satz, Satz& ziel, std::initializer_list<Feld> felder, bool ohneLeere)
{
    // A field whose role the list lacks keeps what was stored.
    for (const Feld& f : felder) {
        if (!spalten.da(f.rolle) || (ohneLeere && spalten.nr[f.rolle] == MIDLeereSpalte))
            continue;
        const QString& wert = satz.wert[f.rolle];
        const Textspalte<Satz>& spalte = Satz::spalten[f.spalte];
        if (spalte.passt(wert))
            ziel.*spalte.wert = wert;
        else
            zuLangMelden(f.rolle, wert, spalte.laenge);
    }
}

bool MIDLauf::adresseUndBankSchreiben(const MIDSatz& satz, Konto konto)
{
    setzeFelder(satz, adresse,
                {{RVorname, Adresse::FName2},
                 {RNachname, Adresse::FName1},
                 {RStrasse, Adresse::FStrasse},
                 {RPlz, Adresse::FPlz},
                 {RStadt, Adresse::FOrt},
                 {RLand, Adresse::FLand},
                 {RMail, Adresse::FMail}});
    if (!speicher.schreibe(adresse))
        return false;
    if (konto != Konto::Uebernehmen)
        return true;
    // Bank name, BIC and IBAN belong to the account: for an unchanged one,
    // what the list gives no column for (BIC and IBAN never have one) keeps
    // what was stored.
    const bool gleichesKonto = bank.nummer == satz.wert[RKontoNr] && bank.blz == satz.wert[RBlz];
    setzeFelder(satz, bank,
                {{RInhaber, Bankverbindung::FInhaber},
                 {RKontoNr, Bankverbindung::FNummer},
                 {RBlz, Bankverbindung::FBlz},
                 {RBank, Bankverbindung::FBank},
                 {RBic, Bankverbindung::FBic},
                 {RIban, Bankverbindung::FIban}},
                gleichesKonto);
    return speicher.schreibe(bank);
}

int MIDLauf::fehlende()
{
    if (SqlErsteZeile(q, "SELECT count(*) FROM zwimid") != SqlZeile::Gefunden)
        return 0;
    const int n = q.value(0).toInt();
    q.finish();
    return n;
}

void MIDLauf::melden(Ende ende, int fehlend)
{
    // A record not stored must not mark the members after it as having
    // left.
    if (ende == Ende::Speicherfehler) {
        fehler("Fehler beim Speichern der Daten\n" + QString::number(gesichert) + " Sätze vor dem Fehler gespeichert");
        return;
    }
    if (keineDaten()) {
        fehler("Keine Daten gefunden");
        return;
    }
    // A skipped record may be a member who is still there.
    if (fehlend <= 0 || !alleGelesen()) {
        QMessageBox::information(nullptr, "Import abgeschlossen", bericht(fehlend), QMessageBox::Ok);
        return;
    }
    if (QMessageBox::question(nullptr, "Import abgeschlossen", bericht(fehlend), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
        == QMessageBox::Yes)
        markieren();
}

// Nothing stored and no record to name: the lines without a member number
// are all there is.
bool MIDLauf::keineDaten() const
{
    return gelesen == 0 && doppelteSaetze == 0 && fehlerhaft.isEmpty();
}

bool MIDLauf::alleGelesen() const
{
    return uebersprungen == 0 && doppelteSaetze == 0 && fehlerhaft.isEmpty();
}

namespace {

// A line of the report with a number, when it is not 0, followed by the
// named cases, at most ten of them.
void berichtZeile(QStringList& zeilen, int n, const QString& text, const QStringList& faelle = {})
{
    if (n <= 0)
        return;
    zeilen << QString::number(n) + text + (faelle.isEmpty() ? QString() : ":");
    const int gezeigt = int(qMin<qsizetype>(faelle.size(), 10));
    for (int i = 0; i < gezeigt; ++i)
        zeilen << "  " + faelle.at(i);
    if (faelle.size() > gezeigt)
        zeilen << QString("  … und %1 weitere").arg(faelle.size() - gezeigt);
}

}  // namespace

QString MIDLauf::bericht(int fehlend) const
{
    QStringList doppelte;
    for (auto d = doppelt.cbegin(); d != doppelt.cend(); ++d) {
        QStringList z;
        for (int zeile : d.value())
            z << QString::number(zeile);
        doppelte << QString("Mitgliedsnummer %1 in den Zeilen %2").arg(d.key()).arg(z.join(", "));
    }
    QStringList zeilen = {QString::number(gelesen) + " Sätze gelesen"};
    berichtZeile(zeilen, neu, " Sätze neu");
    berichtZeile(zeilen, aktualisiert, " Sätze aktualisiert");
    berichtZeile(zeilen, uebersprungen, " Sätze ohne gültige Mitgliedsnummer übersprungen");
    berichtZeile(zeilen, doppelteSaetze, " Sätze mit mehrfacher Mitgliedsnummer übersprungen", doppelte);
    berichtZeile(zeilen, int(fehlerhaft.size()), " Sätze mit ungültigem Feld übersprungen", fehlerhaft);
    berichtZeile(zeilen, int(zuLang.size()), " Werte zu lang, nicht übernommen", zuLang);
    berichtZeile(zeilen, fehlend, " Sätze nicht mehr vorhanden");
    if (fehlend > 0)
        zeilen << (alleGelesen() ? "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?"
                                 : "Wegen übersprungener Sätze wird niemand als ausgetreten markiert");
    return zeilen.join('\n');
}

void MIDLauf::markieren()
{
    WarteCursor warten;
    // Every number first: nothing is written while the read is open.
    QStringList mids;
    const SqlZeile zeile = SqlErsteZeile(q, "SELECT mid FROM zwimid");
    if (zeile == SqlZeile::Gefunden)
        do
            mids << q.value(0).toString();
        while (q.next());
    bool ok = zeile != SqlZeile::Fehler && !q.lastError().isValid();
    q.finish();

    // All of them or none. One whom another program has recorded as
    // having left since the run began keeps the date it gave him.
    SqlTransaktion transaktion;
    ok = ok && transaktion.begin();
    for (const QString& mid : std::as_const(mids))
        ok = ok && mitglieder.austreten(mid.toInt(), erstellt());
    if (ok && transaktion.commit())
        return;
    transaktion.rollback();
    warten.restore();
    fehler("Fehler beim Speichern der Daten\nKein Mitglied als ausgetreten markiert");
}

MIDImport::MIDImport(QWidget* parent)
    : QDialog(parent)
    , csv(false, false, nullptr)
{
    setWindowTitle("Import Mitgliederdatei");
    auto* grid = new QGridLayout;
    // The creation date must exist before the block is laid out.
    csv.setFlags(true, true);
    ok.setText("&Ok");
    abbruch.setText("&Abbruch");
    status.setFixedSize(100, 25);

    const int zeile = csv.FuellLayout(grid, 1, 1);
    grid->addWidget(&ok, zeile, 1);
    grid->addWidget(&abbruch, zeile, 2, 1, 2);
    grid->addWidget(&status, zeile, 4, 1, 2);
    setLayout(grid);

    connect(&ok, &QPushButton::clicked, this, &MIDImport::pImport);
    connect(&abbruch, &QPushButton::clicked, this, &MIDImport::reject);
}

MIDImport::~MIDImport() = default;

void MIDImport::reject()
{
    if (!laeuft)
        QDialog::reject();
}

void MIDImport::sperren(bool an)
{
    laeuft = an;
    ok.setEnabled(!an);
    abbruch.setEnabled(!an);
    csv.setEnabled(!an);
}

void MIDImport::pImport()
{
    if (laeuft)
        return;
    sperren(true);
    bool fertig = false;
    {
        MIDLauf lauf(*this);
        if (lauf.vorbereiten()) {
            lauf.ausfuehren();
            fertig = true;
        }
    }
    sperren(false);
    if (fertig)
        accept();
}

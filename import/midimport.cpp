#include "import/midimport.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <initializer_list>

#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "core/wartecursor.h"
#include "widgets/wadresse.h"
#include "widgets/wbank.h"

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

// The columns of mitglied that a statement names only when the list
// supplies their role: after the units, in this order.
struct Wahlspalte {
    MIDRolle rolle;
    const char* spalte;
};
// The update never touches the payment fields.
const Wahlspalte updateSpalten[] = {{RGeschlecht, "sex"},  {RNation, "nation"},     {RTelefon, "tel"},
                                    {RGebDatum, "gebdat"}, {REintritt, "eintritt"}, {RAustritt, "austritt"}};
const Wahlspalte insertSpalten[] = {{RGeschlecht, "sex"},  {RNation, "nation"},   {RTelefon, "tel"},
                                    {RGebDatum, "gebdat"}, {REinzug, "zahlart"}, {RBeitrag, "beitrag"}};

// Provisional records are numbered from here on.
const int vorlaeufigAb = 1000000;

const QDate keinDatum(1900, 1, 1);
const QDate nichtAusgetreten(2200, 1, 1);

QString datum(const QString& feld, const QDate& ersatz)
{
    return UtilDbDatum(CSVDatei::toDate(feld, ersatz));
}

// The fee in euros as the list writes it. A value with a comma is German,
// its points group the thousands ("1.234,56"); so is a value of digits with
// points between groups of three ("1.500", not "0.125"). Any other value is
// read with the decimal point first, then as German. A text that no reading
// takes is no fee (0).
double beitragEuro(const QString& feld)
{
    static const QRegularExpression tausender("^[+-]?[1-9][0-9]{0,2}(\\.[0-9]{3})+$");
    const QLocale deutsch(QLocale::German);
    bool ok = false;
    double euro = 0;
    if (feld.contains(',') || tausender.match(feld).hasMatch()) {
        euro = deutsch.toDouble(feld, &ok);
    } else {
        euro = feld.toDouble(&ok);
        if (!ok)
            euro = deutsch.toDouble(feld, &ok);
    }
    return ok ? euro : 0.0;
}

// The fee in cents, rounded half away from zero; a fee that is no amount
// (nan, inf) or lies beyond the amount fields' limit is not taken: 0, and
// *zuHoch tells the latter.
long long beitragCent(const QString& feld, bool* zuHoch)
{
    const double cent = beitragEuro(feld) * 100.0;
    // inf lies beyond the limit; nan is no amount.
    // The list's fee must not lie beyond what the amount fields take.
    *zuHoch = std::fabs(cent) > double(UtilBetragGrenze);
    return *zuHoch || std::isnan(cent) ? 0 : std::llround(cent);
}

// The value of a role from its cleaned field.
QString wandle(int rolle, const QString& feld)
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
        return datum(feld, keinDatum);
    case RAustritt:
        return datum(feld, nichtAusgetreten);
    case REinzug: {
        const QString e = feld.toUpper();
        return e == "YES" || e == "JA" ? "L" : "V";
    }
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

QString MIDSchluessel(int mid)
{
    return QString::asprintf("%08i", mid);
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
        if (r == RBeitrag)
            s.wert[r] = QString::number(beitragCent(feld, &s.beitragZuHoch));
        else
            s.wert[r] = wandle(r, feld);
    }
    s.mid = s.wert[RMid].toInt();
    zahlartPruefen(s);
    s.wert[RMid] = MIDSchluessel(s.mid);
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

QString MIDUpdateText(const MIDSatz& satz, const MIDSpalten& spalten)
{
    const QString* w = satz.wert;
    QString liste;
    auto setze = [&](const char* spalte, const QString& wert) {
        liste += QString(",%1='").arg(QLatin1String(spalte)) + wert + "'";
    };
    if (spalten.da(RIntNr))
        setze("intnr", w[RIntNr]);
    setze("gliederung", satz.gliederung);
    setze("wohngliederung", satz.wohngliederung);
    for (const Wahlspalte& s : updateSpalten)
        if (spalten.da(s.rolle))
            setze(s.spalte, w[s.rolle]);
    if (!spalten.da(RAustritt))
        setze("austritt", UtilDbDatum(nichtAusgetreten));
    return "UPDATE mitglied SET " + liste.mid(1) + "WHERE mid='" + satz.schluessel() + "'";
}

QString MIDInsertText(const MIDSatz& satz, const MIDSpalten& spalten, const QDate& erstellt)
{
    const QString* w = satz.wert;
    QString spaltenText = "mid";
    QString werte = "'" + satz.schluessel() + "'";
    auto mit = [&](const char* spalte, const QString& wert) {
        spaltenText += QString(",%1").arg(QLatin1String(spalte));
        werte += ",'" + wert + "'";
    };
    if (spalten.da(RIntNr))
        mit("intnr", w[RIntNr]);
    mit("gliederung", satz.gliederung);
    mit("wohngliederung", satz.wohngliederung);
    for (const Wahlspalte& s : insertSpalten)
        if (spalten.da(s.rolle))
            mit(s.spalte, w[s.rolle]);
    const QString erstelltText = UtilDbDatum(erstellt);
    const QString eintritt = spalten.da(REintritt) ? w[REintritt] : erstelltText;
    mit("eintritt", eintritt);
    mit("austritt", spalten.da(RAustritt) ? w[RAustritt] : UtilDbDatum(nichtAusgetreten));
    mit("bezahlt", eintritt);
    mit("zahlstatus", "N");
    mit("statusdatum", erstelltText);
    return "INSERT INTO mitglied (" + spaltenText + ") VALUES (" + werte + ")";
}

// One run of the import: the file and the dialog's progress label, the
// carriers of address and bank connection, the column map, the unit list
// and the counters.
class MIDLauf
{
public:
    explicit MIDLauf(MIDImport& dialog)
        : dialog(dialog)
        , csv(dialog.csv)
    {
    }

    // File, header and unit list; false ends the run before anything is
    // written (after a message where there is something to say).
    bool vorbereiten();
    // Stores every record, reports and offers the marking; the temporary
    // table lives from its start to its end.
    void ausfuehren();

private:
    enum class Ende { Dateiende, Lesefehler, Speicherfehler };
    // What the list's account does to the stored bank connection.
    enum class Konto { Uebernehmen, Lassen, ZuLang };

    QStringList felder();
    bool tabelleAnlegen();
    Ende saetze();
    void fortschritt(int mid);
    bool speichern(MIDSatz& satz);
    int* mitgliedSchreiben(const MIDSatz& satz);
    struct Feld {
        MIDRolle rolle;
        QLineEdit* feld;
    };
    // Sets the fields of the roles the list supplies; with ohneLeere not
    // those supplied without a column of their own.
    void setzeFelder(const MIDSatz& satz, std::initializer_list<Feld> felder, bool ohneLeere = false) const;
    bool bloeckeSchreiben(const MIDSatz& satz, Konto konto);
    Konto kontoVon(const MIDSatz& satz) const;
    int fehlende();
    void melden(Ende ende, int fehlend);
    QString bericht(int fehlend) const;
    void markieren();
    QString erstellt() const { return UtilDbDatum(csv.creationDate()); }
    static void fehler(const QString& text);

    MIDImport& dialog;
    CSVDatei& csv;
    QSqlQuery q;
    QSqlQuery markierung;
    WAdresse adresse{1, nullptr};
    WBank bank{nullptr};
    MIDSpalten spalten;
    int kopfFelder = 0;
    MIDEinheitenListe einheiten;
    int seitAnzeige = 0;
    int gelesen = 0;
    int neu = 0;
    int aktualisiert = 0;
    int uebersprungen = 0;
    int beitraegeZuHoch = 0;
    int kontenZuLang = 0;
};

void MIDLauf::fehler(const QString& text)
{
    QMessageBox::critical(nullptr, "Fehler bei Import", text, QMessageBox::Ok);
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
    if (!csv.isValid())
        return false;
    if (!csv.startLine()) {
        if (csv.readError())
            fehler("Fehler beim Lesen der Datei");
        return false;
    }
    const QStringList kopf = felder();
    if (!MIDKopf(kopf, spalten)) {
        fehler("Datei hat falsches Format");
        return false;
    }
    kopfFelder = int(kopf.size());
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

bool MIDLauf::tabelleAnlegen()
{
    return q.exec("CREATE TEMPORARY TABLE zwimid (mid int, PRIMARY KEY(mid ASC))")
           && q.exec("INSERT INTO zwimid (mid) SELECT mid FROM mitglied WHERE mid<'" + QString::number(vorlaeufigAb)
                     + "' AND austritt>'" + erstellt() + "'");
}

void MIDLauf::ausfuehren()
{
    WarteCursor warten;
    const Ende ende = tabelleAnlegen() ? saetze() : Ende::Speicherfehler;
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
        const QStringList f = felder();
        // A last line without its line end that lacks fields of the header
        // was cut off: half a member is no member.
        if (!csv.lineEnded() && f.size() < kopfFelder)
            return Ende::Lesefehler;
        MIDSatz satz = MIDSatzLesen(f, spalten);
        // A line without a regular member number would be stored as member
        // 0, over the one before, or over a provisional record.
        if (!MIDNummerGueltig(satz.mid)) {
            ++uebersprungen;
            continue;
        }
        fortschritt(satz.mid);
        MIDEinheitWahl(satz, spalten, einheiten);
        if (!speichern(satz))
            return Ende::Speicherfehler;
    }
    return csv.readError() ? Ende::Lesefehler : Ende::Dateiende;
}

void MIDLauf::fortschritt(int mid)
{
    if (++seitAnzeige <= 5)
        return;
    dialog.status.setText(QString::number(mid));
    QCoreApplication::processEvents();
    seitAnzeige = 0;
}

// The member's stored address and bank connection into the carriers, then
// its rows all or nothing. A stored row that cannot be read is not taken as
// none, which would write the list's fields over it.
bool MIDLauf::speichern(MIDSatz& satz)
{
    const QString key = satz.schluessel();
    const Konto konto = kontoVon(satz);
    // A direct debit needs the account the connection keeps.
    if (konto == Konto::ZuLang && satz.wert[REinzug] == "L")
        satz.wert[REinzug] = "V";
    int* zaehler = nullptr;
    bool ok = adresse.read("M", key) && bank.read("M", key);
    if (ok) {
        SqlTransaktion transaktion;
        ok = transaktion.begin() && (zaehler = mitgliedSchreiben(satz)) && bloeckeSchreiben(satz, konto)
             && q.exec("DELETE FROM zwimid WHERE mid='" + key + "'") && transaktion.commit();
    }
    adresse.clear();
    bank.clear();
    if (!ok)
        return false;
    ++*zaehler;
    ++gelesen;
    beitraegeZuHoch += satz.beitragZuHoch;
    kontenZuLang += konto == Konto::ZuLang;
    return true;
}

// Updates the member's row, or inserts it when there is none. The counter
// the record advances; null when a statement failed (an insert that adds no
// row has failed).
int* MIDLauf::mitgliedSchreiben(const MIDSatz& satz)
{
    if (!q.exec(MIDUpdateText(satz, spalten)))
        return nullptr;
    if (q.numRowsAffected() > 0)
        return &aktualisiert;
    return SqlEinfuegen(q, MIDInsertText(satz, spalten, csv.creationDate())) ? &neu : nullptr;
}

MIDLauf::Konto MIDLauf::kontoVon(const MIDSatz& satz) const
{
    const QString& nummer = satz.wert[RKontoNr];
    const QString& blz = satz.wert[RBlz];
    // Cut, the account would be another one.
    if (nummer.size() > bank.KontoNr()->maxLength() || blz.size() > bank.KontoBlz()->maxLength())
        return Konto::ZuLang;
    if ((spalten.da(RKontoNr) || spalten.da(RBlz)) && nummer.isEmpty() && blz.isEmpty())
        return Konto::Lassen;
    return Konto::Uebernehmen;
}

void MIDLauf::setzeFelder(const MIDSatz& satz, std::initializer_list<Feld> felder, bool ohneLeere) const
{
    // A field whose role the list lacks keeps what was stored.
    for (const Feld& f : felder)
        if (spalten.da(f.rolle) && !(ohneLeere && spalten.nr[f.rolle] == MIDLeereSpalte))
            f.feld->setText(satz.wert[f.rolle]);
}

bool MIDLauf::bloeckeSchreiben(const MIDSatz& satz, Konto konto)
{
    const QString key = satz.schluessel();
    setzeFelder(satz, {{RVorname, adresse.Name2()},
                       {RNachname, adresse.Name1()},
                       {RStrasse, adresse.Strasse()},
                       {RPlz, adresse.Plz()},
                       {RStadt, adresse.Ort()},
                       {RLand, adresse.Land()},
                       {RMail, adresse.Mail()}});
    if (!adresse.write("M", key))
        return false;
    if (konto != Konto::Uebernehmen)
        return true;
    // Bank name, BIC and IBAN belong to the account: for an unchanged one,
    // what the list gives no column for (BIC and IBAN never have one) keeps
    // what was stored.
    const bool gleichesKonto =
        bank.KontoNr()->text() == satz.wert[RKontoNr] && bank.KontoBlz()->text() == satz.wert[RBlz];
    setzeFelder(satz,
                {{RInhaber, bank.KontoInh()},
                 {RKontoNr, bank.KontoNr()},
                 {RBlz, bank.KontoBlz()},
                 {RBank, bank.KontoBank()},
                 {RBic, bank.KontoBic()},
                 {RIban, bank.KontoIban()}},
                gleichesKonto);
    return bank.write("M", key);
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
    // A list cut short, or a record not stored, must not mark the members
    // after it as having left.
    if (ende == Ende::Lesefehler) {
        fehler("Fehler beim Lesen der Datei");
        return;
    }
    if (ende == Ende::Speicherfehler) {
        fehler("Fehler beim Speichern der Daten\n" + QString::number(gelesen) + " Sätze vor dem Fehler gespeichert");
        return;
    }
    if (gelesen == 0) {
        fehler("Keine Daten gefunden");
        return;
    }
    // A skipped line may be a member who is still there.
    if (fehlend <= 0 || uebersprungen > 0) {
        QMessageBox::information(nullptr, "Import abgeschlossen", bericht(fehlend), QMessageBox::Ok);
        return;
    }
    if (QMessageBox::question(nullptr, "Import abgeschlossen", bericht(fehlend), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
        == QMessageBox::Yes)
        markieren();
}

QString MIDLauf::bericht(int fehlend) const
{
    QStringList zeilen = {QString::number(gelesen) + " Sätze gelesen"};
    auto zeile = [&zeilen](int n, const char* text) {
        if (n > 0)
            zeilen << QString::number(n) + QString::fromUtf8(text);
    };
    zeile(neu, " Sätze neu");
    zeile(aktualisiert, " Sätze aktualisiert");
    zeile(uebersprungen, " Sätze ohne gültige Mitgliedsnummer übersprungen");
    zeile(beitraegeZuHoch, " Beiträge über 99.999.999,99 EUR nicht übernommen");
    zeile(kontenZuLang, " Bankverbindungen mit zu langer Kontonummer oder Bankleitzahl nicht übernommen");
    zeile(fehlend, " Sätze nicht mehr vorhanden");
    if (fehlend > 0)
        zeilen << (uebersprungen > 0 ? "Wegen übersprungener Sätze wird niemand als ausgetreten markiert"
                                     : "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?");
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

    // All of them or none.
    SqlTransaktion transaktion;
    ok = ok && transaktion.begin();
    for (const QString& mid : std::as_const(mids))
        ok = ok && markierung.exec("UPDATE mitglied SET austritt='" + erstellt() + "' WHERE mid = '" + mid + "'");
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

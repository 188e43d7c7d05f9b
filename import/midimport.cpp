#include "import/midimport.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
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

const QDate keinDatum(1900, 1, 1);
const QDate nichtAusgetreten(2200, 1, 1);

QString datum(const QString& feld, const QDate& ersatz)
{
    return UtilDbDatum(CSVDatei::toDate(feld, ersatz));
}

// The fee in cents. A fee with a decimal comma is read as the German
// number; a text that neither reading takes, or that gives no amount of
// cents (nan, inf, too large), is no fee.
long long beitragCent(const QString& feld)
{
    bool ok = false;
    double euro = feld.toDouble(&ok);
    if (!ok)
        euro = QLocale(QLocale::German).toDouble(feld, &ok);
    const double cent = ok ? euro * 100.0 : 0.0;
    if (!std::isfinite(cent) || std::fabs(cent) >= 9.2e18)
        return 0;
    return std::llround(cent);
}

// The value of a role from its cleaned field.
QString wandle(int rolle, const QString& feld)
{
    switch (rolle) {
    case RMid:
    case RIntNr:
        return QString::number(feld.toInt());
    case RGeschlecht: {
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
    case RBeitrag:
        return QString::number(beitragCent(feld));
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
        if (r == RAngelegt || n < 0 || n >= felder.size())
            continue;
        s.wert[r] = wandle(r, SqlText(felder.at(n)));
    }
    s.mid = s.wert[RMid].toInt();
    zahlartPruefen(s);
    s.wert[RMid] = MIDSchluessel(s.mid);
    return s;
}

QStringList MIDEinheiten()
{
    // An own unit that is not set asks for the units without a parent, and
    // heads the list unset. A unit that cannot be read adds nothing.
    const QString selbst = UtilSelbst();
    bool gelesen = true;
    QStringList einheiten = UtilGliederungUnter(selbst.isNull() ? QString("") : selbst, &gelesen);
    einheiten[0] = selbst;
    return einheiten;
}

void MIDEinheitWahl(MIDSatz& satz, const MIDSpalten& spalten, const QStringList& einheiten)
{
    satz.wohngliederung.clear();
    for (MIDRolle r : regionen) {
        const QString& wert = satz.wert[r];
        if (spalten.da(r) && !wert.isEmpty() && einheiten.contains(wert)) {
            satz.gliederung = wert;
            return;
        }
    }
    satz.gliederung = einheiten.value(0);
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

    QStringList felder();
    void tabelleAnlegen();
    Ende saetze();
    void fortschritt(int mid);
    bool speichern(const MIDSatz& satz);
    void mitgliedSchreiben(const MIDSatz& satz);
    void bloeckeSchreiben(const MIDSatz& satz);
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
    QStringList einheiten;
    int seitAnzeige = 0;
    int gelesen = 0;
    int neu = 0;
    int aktualisiert = 0;
    int ohneNummer = 0;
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
    if (!MIDKopf(felder(), spalten)) {
        fehler("Datei hat falsches Format");
        return false;
    }
    einheiten = MIDEinheiten();
    return true;
}

void MIDLauf::tabelleAnlegen()
{
    q.exec("CREATE TEMPORARY TABLE zwimid (mid int, PRIMARY KEY(mid ASC))");
    q.exec("INSERT INTO zwimid (mid) SELECT mid FROM mitglied WHERE mid<'1000000' AND austritt>'" + erstellt()
           + "'");
}

void MIDLauf::ausfuehren()
{
    tabelleAnlegen();
    WarteCursor warten;
    const Ende ende = saetze();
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
        // A line without a member number would be stored as member 0 and
        // overwrite the one before.
        if (satz.mid <= 0) {
            ++ohneNummer;
            continue;
        }
        fortschritt(satz.mid);
        MIDEinheitWahl(satz, spalten, einheiten);
        adresse.read("M", satz.schluessel());
        bank.read("M", satz.schluessel());
        if (!speichern(satz))
            return Ende::Speicherfehler;
        ++gelesen;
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

bool MIDLauf::speichern(const MIDSatz& satz)
{
    SqlTransaktion transaktion;
    transaktion.begin();
    mitgliedSchreiben(satz);
    bloeckeSchreiben(satz);
    q.exec("DELETE FROM zwimid WHERE mid='" + satz.schluessel() + "'");
    if (transaktion.commit())
        return true;
    transaktion.rollback();
    return false;
}

void MIDLauf::mitgliedSchreiben(const MIDSatz& satz)
{
    q.exec(MIDUpdateText(satz, spalten));
    if (q.numRowsAffected() > 0) {
        ++aktualisiert;
        return;
    }
    q.exec(MIDInsertText(satz, spalten, csv.creationDate()));
    if (q.numRowsAffected() > 0)
        ++neu;
}

void MIDLauf::bloeckeSchreiben(const MIDSatz& satz)
{
    // A field whose role the list lacks keeps what was stored.
    const struct {
        MIDRolle rolle;
        QLineEdit* feld;
    } felder[] = {
        {RVorname, adresse.Name2()}, {RNachname, adresse.Name1()}, {RStrasse, adresse.Strasse()},
        {RPlz, adresse.Plz()},       {RStadt, adresse.Ort()},      {RLand, adresse.Land()},
        {RMail, adresse.Mail()},     {RInhaber, bank.KontoInh()},  {RKontoNr, bank.KontoNr()},
        {RBlz, bank.KontoBlz()},     {RBank, bank.KontoBank()},    {RBic, bank.KontoBic()},
        {RIban, bank.KontoIban()},
    };
    for (const auto& f : felder)
        if (spalten.da(f.rolle))
            f.feld->setText(satz.wert[f.rolle]);
    adresse.write("M", satz.schluessel());
    adresse.clear();
    bank.write("M", satz.schluessel());
    bank.clear();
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
        fehler("Fehler beim Speichern der Daten");
        return;
    }
    if (gelesen == 0) {
        fehler("Keine Daten gefunden");
        return;
    }
    if (fehlend <= 0) {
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
    if (neu != 0)
        zeilen << QString::number(neu) + " Sätze neu";
    if (aktualisiert != 0)
        zeilen << QString::number(aktualisiert) + " Sätze aktualisiert";
    if (ohneNummer > 0)
        zeilen << QString::number(ohneNummer) + " Sätze ohne Mitgliedsnummer übersprungen";
    if (fehlend > 0)
        zeilen << QString::number(fehlend) + " Sätze nicht mehr vorhanden"
               << "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?";
    return zeilen.join('\n');
}

void MIDLauf::markieren()
{
    WarteCursor warten;
    if (!q.exec("SELECT mid FROM zwimid"))
        return;
    while (q.next())
        markierung.exec("UPDATE mitglied SET austritt='" + erstellt() + "' WHERE mid = '" + q.value(0).toString()
                        + "'");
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

#include "import/midlauf.h"

#include <QHash>
#include <QSqlError>
#include <QVariant>

#include "core/csvformat.h"
#include "core/utilformat.h"
#include "core/utilsql.h"

namespace {

// How long a batch grows before it is committed, in milliseconds.
int stapelDauer = 500;

// Provisional records are numbered from here on.
const int vorlaeufigAb = 1000000;

QStringList felder(CsvLeser& leser)
{
    QStringList f;
    while (!leser.eol())
        f << leser.readField();
    return f;
}

MIDListe abgelehnt(const QString& fehler)
{
    MIDListe l;
    l.stand = MIDListe::Stand::Fehler;
    l.fehler = fehler;
    return l;
}

// The list could not be read; `wo` names where, when it is not the file
// that failed or a quoted field that the file ends within.
MIDListe lesefehler(const CsvLeser& leser, QString wo = QString())
{
    if (wo.isEmpty() && leser.openQuote())
        wo = QString("Zeile %1: Anführungszeichen bis zum Dateiende nicht geschlossen").arg(leser.lineNumber());
    return abgelehnt("Fehler beim Lesen der Datei" + (wo.isEmpty() ? QString() : "\n" + wo));
}

// How the current record of `felder` fields contradicts a header of
// `kopfFelder`, for the message; empty when it does not.
QString widerspruch(const CsvLeser& leser, qsizetype felder, qsizetype kopfFelder)
{
    const int von = leser.lineNumber();
    const int bis = von + leser.lineCount() - 1;
    // A last line without its line end that lacks fields of the header was
    // cut off: half a member is no member.
    if (!leser.lineEnded() && felder < kopfFelder)
        return QString("Zeile %1: Die Datei endet mitten im Satz").arg(von);
    // Lines joined by a quote that opened a field by mistake.
    if (bis > von && felder > kopfFelder)
        return QString("Zeilen %1 bis %2: ein Satz über mehrere Zeilen mit mehr Feldern als die Kopfzeile")
            .arg(von)
            .arg(bis);
    return QString();
}

QString saetze(int n)
{
    return UtilAnzahl(n, "Satz", "Sätze");
}

// A line of the report with a count, when it is not 0, followed by the
// named cases, at most ten of them.
void berichtZeile(QStringList& zeilen, const QString& anzahl, int n, const QString& text,
                  const QStringList& faelle = {})
{
    if (n <= 0)
        return;
    zeilen << anzahl + text + (faelle.isEmpty() ? QString() : ":");
    const int gezeigt = int(qMin<qsizetype>(faelle.size(), 10));
    for (int i = 0; i < gezeigt; ++i)
        zeilen << "  " + faelle.at(i);
    if (faelle.size() > gezeigt)
        zeilen << QString("  … und %1 weitere").arg(faelle.size() - gezeigt);
}

}  // namespace

MIDListe MIDListeLesen(CsvLeser& leser)
{
    if (!leser.startLine())
        return leser.readError() ? lesefehler(leser) : MIDListe();
    MIDListe liste;
    const QStringList kopf = felder(leser);
    if (!MIDKopf(kopf, liste.spalten))
        return abgelehnt("Datei hat falsches Format");
    while (leser.startLine()) {
        MIDListe::Satz satz{leser.lineNumber(), felder(leser)};
        const QString wo = widerspruch(leser, satz.felder.size(), kopf.size());
        if (!wo.isEmpty())
            return lesefehler(leser, wo);
        liste.saetze << satz;
    }
    if (leser.readError())
        return lesefehler(leser);
    liste.stand = MIDListe::Stand::Gelesen;
    return liste;
}

bool MIDErgebnis::alleGelesen() const
{
    return uebersprungen == 0 && doppelte == 0 && fehlerhaft.isEmpty();
}

bool MIDErgebnis::markierenAnbieten() const
{
    // A record not stored must not mark the members after it as having
    // left, and a skipped record may be a member who is still there.
    return ende == Ende::Fertig && fehlend > 0 && alleGelesen();
}

bool MIDErgebnis::istFehler() const
{
    return ende == Ende::KeineDaten || ende == Ende::Speicherfehler || ende == Ende::EinheitenFehler;
}

QString MIDErgebnis::titel() const
{
    if (istFehler())
        return MIDFehlerTitel;
    return ende == Ende::Abgebrochen ? "Import abgebrochen" : "Import abgeschlossen";
}

QString MIDErgebnis::meldung() const
{
    switch (ende) {
    case Ende::KeineDaten:
        return "Keine Daten gefunden";
    case Ende::EinheitenFehler:
        return "Fehler beim Lesen der Datenbank";
    case Ende::Speicherfehler:
        return SqlFehlerText("Fehler beim Speichern der Daten\n" + saetze(gesichert) + " vor dem Fehler gespeichert",
                             grund);
    case Ende::Abgebrochen:
        return saetze(gesichert) + " vor dem Abbruch gespeichert\nNiemand als ausgetreten markiert";
    case Ende::Fertig:
        break;
    }
    QStringList zeilen = {saetze(gelesen) + " gelesen"};
    berichtZeile(zeilen, saetze(neu), neu, " neu");
    berichtZeile(zeilen, saetze(aktualisiert), aktualisiert, " aktualisiert");
    berichtZeile(zeilen, saetze(uebersprungen), uebersprungen, " ohne gültige Mitgliedsnummer übersprungen");
    berichtZeile(zeilen, saetze(doppelte), doppelte, " mit mehrfacher Mitgliedsnummer übersprungen", doppelteNummern);
    const int ungueltig = int(fehlerhaft.size());
    berichtZeile(zeilen, saetze(ungueltig), ungueltig, " mit ungültigem Feld übersprungen", fehlerhaft);
    const int lang = int(zuLang.size());
    berichtZeile(zeilen, UtilAnzahl(lang, "Wert", "Werte"), lang, " zu lang, nicht übernommen", zuLang);
    berichtZeile(zeilen, saetze(fehlend), fehlend, " nicht mehr vorhanden");
    if (fehlend > 0)
        zeilen << (alleGelesen() ? "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?"
                                 : "Wegen übersprungener Sätze wird niemand als ausgetreten markiert");
    return zeilen.join('\n');
}

void MIDLauf::setzeStapelDauer(int ms)
{
    stapelDauer = ms;
}

MIDLauf::MIDLauf(const MIDListe& liste, const QDate& erstellt)
    : liste(liste)
    , erstellt(erstellt)
{
}

MIDLauf::~MIDLauf()
{
    stapel.reset();
    q.finish();
    austragen.finish();
    if (tabelle)
        q.exec("DROP TABLE zwimid");
    if (tempStore >= 0)
        q.exec("PRAGMA temp_store=" + QString::number(tempStore));
}

MIDErgebnis MIDLauf::ausfuehren(const std::function<void(const QString&)>& fortschritt, const bool* abbruch)
{
    e = MIDErgebnis();
    // Without the whole tree, members of the own part would be moved to the
    // own unit.
    bool ok = false;
    einheiten = MIDEinheiten(&ok);
    if (!ok) {
        e.ende = MIDErgebnis::Ende::EinheitenFehler;
        return e;
    }
    doppelteFinden();
    e.ende = tabelleAnlegen() ? saetze(fortschritt, abbruch) : MIDErgebnis::Ende::Speicherfehler;
    if (e.ende == MIDErgebnis::Ende::Speicherfehler)
        e.grund = SqlFehlerGrund();
    // What the batch holds before a failure is kept when it can be; the
    // first failure gives the reason.
    if (!stapelSchliessen() && e.ende != MIDErgebnis::Ende::Speicherfehler) {
        e.ende = MIDErgebnis::Ende::Speicherfehler;
        e.grund = SqlFehlerGrund();
    }
    e.fehlend = fehlende();
    // Nothing stored and no record to name: the lines without a member
    // number are all there is.
    if (e.ende == MIDErgebnis::Ende::Fertig && e.gelesen == 0 && e.doppelte == 0 && e.fehlerhaft.isEmpty())
        e.ende = MIDErgebnis::Ende::KeineDaten;
    return e;
}

// The numbers the list holds more than once, with their lines: which of
// the lines is the member, the list does not say.
void MIDLauf::doppelteFinden()
{
    doppelt.clear();
    QHash<int, int> ersteZeile;
    for (const MIDListe::Satz& s : liste.saetze) {
        const int mid = MIDNummer(s.felder, liste.spalten);
        if (!MIDNummerGueltig(mid))
            continue;
        const auto erste = ersteZeile.constFind(mid);
        if (erste == ersteZeile.cend()) {
            ersteZeile.insert(mid, s.zeile);
            continue;
        }
        QList<int>& zeilen = doppelt[mid];
        if (zeilen.isEmpty())
            zeilen << *erste;
        zeilen << s.zeile;
    }
    for (auto d = doppelt.cbegin(); d != doppelt.cend(); ++d) {
        QStringList z;
        for (int zeile : d.value())
            z << QString::number(zeile);
        e.doppelteNummern << QString("Mitgliedsnummer %1 in den Zeilen %2").arg(d.key()).arg(z.join(", "));
    }
}

bool MIDLauf::tabelleAnlegen()
{
    // What each member's savepoint has to restore SQLite keeps in memory up
    // to 64 KiB, and beyond in a temporary file that then takes every page
    // of every later member of the batch as well: the run keeps SQLite's
    // temporary storage in memory while it goes (zwimid included), and
    // gives the connection back as it found it. Where the setting cannot
    // be changed, the run goes on without it.
    if (SqlErsteZeile(q, "PRAGMA temp_store") == SqlZeile::Gefunden) {
        const int vorher = q.value(0).toInt();
        q.finish();
        if (q.exec("PRAGMA temp_store=MEMORY"))
            tempStore = vorher;
    }
    if (!q.exec("CREATE TEMPORARY TABLE zwimid (mid int, PRIMARY KEY(mid ASC))"))
        return false;
    tabelle = true;
    QSqlQuery fuellen;
    fuellen.prepare("INSERT INTO zwimid (mid) SELECT mid FROM mitglied WHERE mid<? AND austritt>?");
    fuellen.bindValue(0, vorlaeufigAb);
    fuellen.bindValue(1, UtilDbDatum(erstellt));
    return SqlAusfuehren(fuellen) && austragen.prepare("DELETE FROM zwimid WHERE mid=?");
}

MIDErgebnis::Ende MIDLauf::saetze(const std::function<void(const QString&)>& fortschritt, const bool* abbruch)
{
    for (const MIDListe::Satz& s : liste.saetze) {
        MIDSatz satz = MIDSatzLesen(s.felder, liste.spalten);
        if (uebergehen(satz, s.zeile))
            continue;
        if (fortschritt)
            fortschritt(QString::number(satz.mid));
        if (abbruch && *abbruch)
            return MIDErgebnis::Ende::Abgebrochen;
        MIDEinheitWahl(satz, liste.spalten, einheiten);
        if (!speichern(satz, s.zeile))
            return MIDErgebnis::Ende::Speicherfehler;
    }
    return MIDErgebnis::Ende::Fertig;
}

// Whether the record is not stored: counted or named for the report.
bool MIDLauf::uebergehen(const MIDSatz& satz, int zeile)
{
    // A line without a regular member number would be stored as member 0,
    // over the one before, or over a provisional record.
    if (!MIDNummerGueltig(satz.mid)) {
        ++e.uebersprungen;
        return true;
    }
    if (doppelt.contains(satz.mid)) {
        ++e.doppelte;
        return true;
    }
    if (!satz.fehler.isEmpty()) {
        e.fehlerhaft << QString("Zeile %1: %2").arg(zeile).arg(satz.fehler);
        return true;
    }
    return false;
}

// The member's stored address and bank connection into their records, then
// its rows all or nothing, inside the open batch (begun when there is
// none), which is committed once it has grown for long enough. A stored row
// that cannot be read is not taken as none, which would write the list's
// fields over it.
bool MIDLauf::speichern(MIDSatz& satz, int zeile)
{
    if (!stapel) {
        stapel = std::make_unique<SqlTransaktion>();
        stapelUhr.start();
        if (!stapel->begin())
            return false;
    }
    const QString key = satz.schluessel();
    const Konto konto = kontoVon(satz, zeile);
    // A direct debit needs the account the connection keeps.
    if (konto == Konto::ZuLang && satz.wert[REinzug] == "L")
        satz.wert[REinzug] = "V";
    int* zaehler = nullptr;
    adresse = Adresse("M", key);
    bank = Bankverbindung("M", key);
    austragen.bindValue(0, satz.mid);
    SqlTransaktion mitglied;
    const bool ok = mitglied.begin() && adressen.lies(&adresse) != SqlZeile::Fehler
                    && adressen.lies(&bank) != SqlZeile::Fehler && (zaehler = mitgliedSchreiben(satz))
                    && adresseUndBankSchreiben(satz, zeile, konto) && SqlAusfuehren(austragen) && mitglied.commit();
    if (!ok)
        return false;
    ++*zaehler;
    ++e.gelesen;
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
        e.gesichert = e.gelesen;
    return ok;
}

// Updates the member's row, or inserts it when there is none. The counter
// the record advances; null when a statement failed (an insert that adds no
// row has failed).
int* MIDLauf::mitgliedSchreiben(const MIDSatz& satz)
{
    bool neu = false;
    if (!MIDMitgliedSchreiben(mitglieder, satz, liste.spalten, erstellt, &neu))
        return nullptr;
    return neu ? &e.neu : &e.aktualisiert;
}

MIDLauf::Konto MIDLauf::kontoVon(const MIDSatz& satz, int zeile)
{
    const QString& nummer = satz.wert[RKontoNr];
    const QString& blz = satz.wert[RBlz];
    // Cut, the account would be another one.
    const QString folge = "Bankverbindung nicht übernommen";
    const Textspalte<Bankverbindung>& nummerSpalte = Bankverbindung::spalten[Bankverbindung::FNummer];
    const Textspalte<Bankverbindung>& blzSpalte = Bankverbindung::spalten[Bankverbindung::FBlz];
    if (!nummerSpalte.passt(nummer)) {
        zuLangMelden(zeile, RKontoNr, nummer, nummerSpalte.laenge, folge);
        return Konto::ZuLang;
    }
    if (!blzSpalte.passt(blz)) {
        zuLangMelden(zeile, RBlz, blz, blzSpalte.laenge, folge);
        return Konto::ZuLang;
    }
    const MIDSpalten& spalten = liste.spalten;
    if ((spalten.da(RKontoNr) || spalten.da(RBlz)) && nummer.isEmpty() && blz.isEmpty())
        return Konto::Lassen;
    return Konto::Uebernehmen;
}

void MIDLauf::zuLangMelden(int zeile, MIDRolle rolle, const QString& wert, int laenge, const QString& folge)
{
    e.zuLang << QString("Zeile %1: %2 hat %3 Zeichen, höchstens %4%5")
                    .arg(zeile)
                    .arg(MIDRollenName(rolle))
                    .arg(wert.size())
                    .arg(laenge)
                    .arg(folge.isEmpty() ? QString() : "; " + folge);
}

template <typename Satz>
void MIDLauf::setzeFelder(const MIDSatz& satz, int zeile, Satz& ziel, std::initializer_list<Feld> felder,
                          bool ohneLeere)
{
    // A field whose role the list lacks keeps what was stored.
    const MIDSpalten& spalten = liste.spalten;
    for (const Feld& f : felder) {
        if (!spalten.da(f.rolle) || (ohneLeere && spalten.nr[f.rolle] == MIDLeereSpalte))
            continue;
        const QString& wert = satz.wert[f.rolle];
        const Textspalte<Satz>& spalte = Satz::spalten[f.spalte];
        if (spalte.passt(wert))
            ziel.*spalte.wert = wert;
        else
            zuLangMelden(zeile, f.rolle, wert, spalte.laenge);
    }
}

bool MIDLauf::adresseUndBankSchreiben(const MIDSatz& satz, int zeile, Konto konto)
{
    setzeFelder(satz, zeile, adresse,
                {{RVorname, Adresse::FName2},
                 {RNachname, Adresse::FName1},
                 {RStrasse, Adresse::FStrasse},
                 {RPlz, Adresse::FPlz},
                 {RStadt, Adresse::FOrt},
                 {RLand, Adresse::FLand},
                 {RMail, Adresse::FMail}});
    if (!adressen.schreibe(adresse))
        return false;
    if (konto != Konto::Uebernehmen)
        return true;
    // Bank name, BIC and IBAN belong to the account: for an unchanged one,
    // what the list gives no column for (BIC and IBAN never have one) keeps
    // what was stored.
    const bool gleichesKonto = bank.nummer == satz.wert[RKontoNr] && bank.blz == satz.wert[RBlz];
    setzeFelder(satz, zeile, bank,
                {{RInhaber, Bankverbindung::FInhaber},
                 {RKontoNr, Bankverbindung::FNummer},
                 {RBlz, Bankverbindung::FBlz},
                 {RBank, Bankverbindung::FBank},
                 {RBic, Bankverbindung::FBic},
                 {RIban, Bankverbindung::FIban}},
                gleichesKonto);
    return adressen.schreibe(bank);
}

int MIDLauf::fehlende()
{
    if (!tabelle || SqlErsteZeile(q, "SELECT count(*) FROM zwimid") != SqlZeile::Gefunden)
        return 0;
    const int n = q.value(0).toInt();
    q.finish();
    return n;
}

bool MIDLauf::markieren()
{
    if (!e.markierenAnbieten())
        return false;
    // Every number first: nothing is written while the read is open.
    QList<int> mids;
    const SqlZeile zeile = SqlErsteZeile(q, "SELECT mid FROM zwimid");
    if (zeile == SqlZeile::Gefunden)
        do
            mids << q.value(0).toInt();
        while (q.next());
    bool ok = zeile != SqlZeile::Fehler && !q.lastError().isValid();
    q.finish();

    // All of them or none.
    SqlTransaktion transaktion;
    ok = ok && transaktion.begin();
    const QString datum = UtilDbDatum(erstellt);
    for (int mid : std::as_const(mids))
        ok = ok && mitglieder.austreten(mid, datum);
    if (ok && transaktion.commit())
        return true;
    transaktion.rollback();
    return false;
}

QString MIDLauf::markierFehler()
{
    return SqlFehlerText("Fehler beim Speichern der Daten\nKein Mitglied als ausgetreten markiert");
}

// The steps that grow with the association, measured on the generated
// associations of factor 1 and 10 (benchverein.h: 1,000 and 10,000 units,
// 50,000 and 500,000 members, 200,000 and 2 million account lines, 20,000
// and 200,000 contribution records), each beside the bare statements of the
// same rows:
//
// - the member lookup listing every member (the list filled as the dialog
//   fills it, shown), beside the bare SELECT of the same rows read value by
//   value; with the peak memory of the process during the lookup;
// - the units below the federal unit (UtilGliederungUnter), beside the bare
//   recursive query;
// - the donation book of ten years filtered by the federal unit and all
//   units below it, beside one joined SELECT of the same rows written to the
//   same kind of file;
// - the import's choice of units for a register list of every member,
//   beside reading the same records without it;
// - creating the payment run, beside the member SELECT and one INSERT per
//   member in one transaction;
// - the DTAUS preparation of every direct debit of the run (285,000 at
//   factor 10), beside the bare INSERT ... SELECT of the same rows;
// - the receipts' preparation for every member with contributions, beside
//   one joined SELECT of the same rows;
// - closing a run of 10,000 collected direct debits at both sizes (its cost
//   follows the debits, not the association), beside the bare statements
//   that write the rows the closing wrote, on the same accounts, in one
//   transaction;
// - the accreditation list of every member below the federal unit, beside
//   one statement of the same members with their addresses written as the
//   same list (both files compared).
//
// Then, to find every other step that keeps the treasurer waiting, the
// program's way alone: the run editor listing the run's direct-debit
// announcements, the account sheet of the bank account over ten years, the
// unit tree, the journal export of ten years, the account statement of the
// bank account for this year and a backup (the check of every page and the
// copy).
//
// Each pair alternates run by run on the same file, so that a busy machine
// slows both alike. Prints per step the median time at both sizes, its
// growth (goal: at most 12 for ten times the data, or, beside bare
// statements, at most their own growth), both ratios to the bare
// statements (wall clock and CPU, each the median of the ratios of the
// pairs of runs) with the step's goal, and the load of the machine.
//
//     bench_gross [runs [step]]   (3 runs of each way by default; only the
//                                 steps whose name holds `step` when given)

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchabschluss.h"
#include "bench/benchdtaus.h"
#include "bench/benchspendenbuch.h"
#include "bench/benchvergleich.h"
#include "bench/benchzahllauf.h"
#include "bench/benchverein.h"
#include "bookkeeping/einzelkto.h"
#include "bookkeeping/journexport.h"
#include "bookkeeping/ktodruck.h"
#include "bookkeeping/spendeaufteilung.h"
#include "core/adressspeicher.h"
#include "core/csvformat.h"
#include "core/save.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "core/zeichensatz.h"
#include "donations/spendenexport.h"
#include "donations/zuwendvorbereitung.h"
#include "fees/dtausformat.h"
#include "fees/lastschriften.h"
#include "fees/zahlabschluss.h"
#include "fees/zahlbearb.h"
#include "fees/zahlerst.h"
#include "import/midsatz.h"
#include "masterdata/akkredlauf.h"
#include "widgets/gliederungsbaum.h"
#include "widgets/midsuche.h"
#include "widgets/wgliederung.h"

namespace {

const double faktoren[2] = {1, 10};

// ---------------------------------------------------------------------------
// Measuring

// One step: its two ways, what they need before each run and what is done
// after each (neither measured), and the highest ratio of the ways' costs
// that is its goal.
struct Schritt {
    std::string name;
    std::function<bool()> mit;
    std::function<bool()> ohne;
    std::function<bool()> vorher;
    double ziel = 2;
    bool speicher = false;  // report the peak memory of the program's way
    std::function<bool(bool mit)> danach = nullptr;
};

struct Ergebnis {
    Vergleich paare[2];  // per size, when the step has a bare side
    Laeufe mit[2];       // per size, the program's way
    double spitzeMB[2] = {0, 0};
    double vorherMB[2] = {0, 0};  // the memory in use when the step began
    std::string fehler;
};

// The process's peak memory since the last reset, in MB; the reset sets it
// to the memory in use now.
double spitzeMB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith("VmHWM:"))
            return zeile.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void spitzeZuruecksetzen()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// One run of one way into `laeufe`; false, with the reason in e, when it
// or what goes before or after it failed.
bool lauf(const Schritt& s, bool istMit, int groesse, Laeufe& laeufe, Ergebnis* e)
{
    if (s.vorher && !s.vorher()) {
        e->fehler = "preparing a run failed";
        return false;
    }
    if (istMit && s.speicher) {
        spitzeZuruecksetzen();
        e->vorherMB[groesse] = spitzeMB();
    }
    if (!messeLauf(laeufe, istMit ? s.mit : s.ohne)) {
        e->fehler = istMit ? "the program's way failed" : "the bare statements failed";
        return false;
    }
    if (istMit && s.speicher)
        e->spitzeMB[groesse] = std::max(e->spitzeMB[groesse], spitzeMB());
    if (s.danach && !s.danach(istMit)) {
        e->fehler = istMit ? "the program's way wrote other rows" : "the bare statements wrote other rows";
        return false;
    }
    return true;
}

// `laeufe` runs of each way, the first of the two changing from run to
// run.
void messe(const Schritt& s, int groesse, int laeufe, Ergebnis* e)
{
    for (int i = 0; i < laeufe; ++i) {
        Laeufe paar[2];  // the program's way, the bare statements
        for (int j = 0; j < 2; ++j) {
            const bool istMit = (i + j) % 2 == 0;
            if (!istMit && !s.ohne)
                continue;
            if (!lauf(s, istMit, groesse, paar[istMit ? 0 : 1], e))
                return;
        }
        e->mit[groesse].dazu(paar[0].wand[0], paar[0].cpu[0]);
        if (s.ohne)
            e->paare[groesse].dazu(paar[0].wand[0], paar[0].cpu[0], paar[1].wand[0], paar[1].cpu[0]);
    }
}

std::string last()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toStdString() : std::string("?");
}

// ---------------------------------------------------------------------------
// The database

QTemporaryDir* arbeit = nullptr;
QString vorrat;   // the kept association of the size being measured
QString datei;    // its working copy
VereinMass mass(1);

bool oeffne()
{
    {
        QSqlDatabase db = QSqlDatabase::database();
        db.close();
        db.setDatabaseName(datei);
        if (!SqlVerbindungOeffnen(db))
            return false;
    }
    UtilClear();
    UtilInit(true);
    return true;
}

// The working copy made afresh from the kept association.
bool frischeKopie()
{
    QSqlDatabase::database().close();
    QFile::remove(datei);
    return QFile::copy(vorrat, datei) && QFile(datei).setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        && oeffne();
}

bool sql(const QString& statement)
{
    QSqlQuery q;
    if (q.exec(statement))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(q.lastError().text()), qPrintable(statement.left(200)));
    return false;
}

int zahl(const QString& statement)
{
    QSqlQuery q;
    return q.exec(statement) && q.next() ? q.value(0).toInt() : -1;
}

QString heute()
{
    return UtilDbDatum(QDate::currentDate());
}

// ---------------------------------------------------------------------------
// The member lookup

std::unique_ptr<MIDSuche> suche;

bool sucheAlle()
{
    suche->findChild<QPushButton*>("ok")->click();
    QApplication::processEvents();
    return suche->findChild<QTableView*>()->model()->rowCount() == mass.mitglieder;
}

bool sucheOhne()
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT key,name1,name2,plz,ort FROM adresse WHERE art = 'M' ORDER BY suchname,name1,name2"))
        return false;
    int n = 0;
    while (q.next()) {
        for (int i = 0; i < 5; ++i)
            q.value(i).toString();
        ++n;
    }
    return n == mass.mitglieder;
}

Schritt mitgliedersuche()
{
    return {"member lookup, every member", sucheAlle, sucheOhne, {}, 2, true};
}

// The dialog built and shown before the runs: a run is the search alone.
bool sucheOeffnen()
{
    suche = std::make_unique<MIDSuche>(false);
    suche->show();
    QApplication::processEvents();
    return true;
}

// ---------------------------------------------------------------------------
// The units below the federal unit, ten times over

Schritt einheiten()
{
    return {"units below the federal unit (x10)",
            [] {
                for (int i = 0; i < 10; ++i) {
                    bool ok = true;
                    if (UtilGliederungUnter("BUND", &ok).size() != mass.einheiten || !ok)
                        return false;
                }
                return true;
            },
            [] {
                for (int i = 0; i < 10; ++i) {
                    QSqlQuery q;
                    q.setForwardOnly(true);
                    int n = 0;
                    if (!q.exec("WITH RECURSIVE unter(namekurz) AS (SELECT 'BUND' UNION SELECT v.namekurz FROM "
                                "verband v JOIN unter u ON v.teilvon=u.namekurz) SELECT namekurz FROM unter"))
                        return false;
                    while (q.next()) {
                        q.value(0).toString();
                        ++n;
                    }
                    if (n != mass.einheiten)
                        return false;
                }
                return true;
            },
            {}, 2};
}

// ---------------------------------------------------------------------------
// Exports

// The file-name field of a dialog's CSV block.
QLineEdit* csvFeld(QWidget* dialog)
{
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
        if (e->maximumWidth() == 400)
            return e;
    return nullptr;
}

// Runs the export of `dialog` into `datei` as "&Export" does, its final
// message closed; whether the file holds more than `mindestens` bytes.
bool exportiere(QDialog& dialog, const QString& datei, qint64 mindestens)
{
    csvFeld(&dialog)->setText(datei);
    QFile::remove(datei);
    QTimer::singleShot(20, schliesseLaufMeldung);
    QMetaObject::invokeMethod(&dialog, "pExport");
    return QFileInfo(datei).size() > mindestens;
}

// ---------------------------------------------------------------------------
// The donation book

QString spendenbuch()
{
    return arbeit->filePath("spendenbuch.csv");
}

bool spendenbuchExport()
{
    SpendenExport dialog;
    const QList<QDateEdit*> daten = dialog.findChildren<QDateEdit*>();
    daten.at(0)->setDate(QDate::currentDate().addYears(-11));
    daten.at(1)->setDate(QDate::currentDate());
    dialog.findChild<QCheckBox*>()->setChecked(true);
    dialog.findChild<WGliederung*>()->setText("BUND");
    return exportiere(dialog, spendenbuch(), mass.spenden * 40);
}

bool spendenbuchOhne()
{
    return SpendenbuchOhnePruefung(spendenbuch(), UtilDbDatum(QDate::currentDate().addYears(-11)), heute());
}

Schritt spendenbuchSchritt()
{
    return {"donation book, ten years, all units below the federal one", spendenbuchExport, spendenbuchOhne, {},
            3};
}

// ---------------------------------------------------------------------------
// The import's choice of units

const QStringList importKopf = {"Mitgliedsnr", "Nachname", "Vorname", "Gemeinde", "Landkreis", "Bundesland"};
std::vector<QStringList> importZeilen;

// A register list of every member: the member's local unit as municipality
// (one in ten unknown), the county and the state as the register names
// them.
bool importListe()
{
    importZeilen.clear();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT mid,gliederung FROM mitglied ORDER BY mid"))
        return false;
    while (q.next()) {
        const int mid = q.value(0).toInt();
        importZeilen.push_back({QString::number(mid), "Name", "Vorname",
                                mid % 10 == 0 ? QString("Nirgendwo") : q.value(1).toString(), "Landkreis",
                                "Bundesland"});
    }
    return int(importZeilen.size()) == mass.mitglieder;
}

bool importMit()
{
    MIDSpalten spalten;
    bool ok = MIDKopf(importKopf, spalten);
    const MIDEinheitenListe liste = MIDEinheiten(&ok);
    int inEinheit = 0;
    for (const QStringList& z : importZeilen) {
        MIDSatz s = MIDSatzLesen(z, spalten);
        MIDEinheitWahl(s, spalten, liste);
        inEinheit += s.gliederung != "BUND";
    }
    return ok && inEinheit == mass.mitglieder - mass.mitglieder / 10;
}

bool importOhne()
{
    MIDSpalten spalten;
    if (!MIDKopf(importKopf, spalten))
        return false;
    int n = 0;
    for (const QStringList& z : importZeilen)
        n += MIDSatzLesen(z, spalten).mid > 0;
    return n == mass.mitglieder;
}

// ---------------------------------------------------------------------------
// The payment run: creation, DTAUS preparation, closing

ZahlParameter zahlParameter()
{
    ZahlParameter p;
    for (int i = 0; i < 9; ++i) {
        p.textMail[i] = "RECH-M";
        p.textBrief[i] = "RECH-B";
        p.mail[i] = p.brief[i] = true;
    }
    p.textMail[4] = "1200";
    p.textBrief[4].clear();
    return p;
}

int aktiveMitglieder()
{
    return zahl("SELECT count(*) FROM mitglied WHERE austritt>'" + heute() + "'");
}

bool laufErstellen()
{
    ZahlErgebnis e;
    if (!ZahlLaufErstellen(zahlParameter(), QDate::currentDate(), &e, [](const QString&) {}))
        return false;
    int zeilen = 0;
    for (int n : e.zaehler)
        zeilen += n;
    return zeilen == aktiveMitglieder();
}

bool laufOhne()
{
    LaufOhnePruefung();
    return zahl("SELECT count(*) FROM zahllauf") == aktiveMitglieder();
}

int lastschriften = 0;

bool dtausMit()
{
    Lastschriften l(DtausFormat::regeln());
    return l.vorbereiten(false) && l.zahlen().gut + l.zahlen().fehler == lastschriften && l.zahlen().gut > l.zahlen().fehler;
}

bool dtausOhne()
{
    return DtausOhnePruefung() == lastschriften;
}

// A run whose every member paying by direct debit is due for the debit.
bool dtausVorbereiten()
{
    if (!sql("DELETE FROM zahllauf")
        || !sql("INSERT INTO zahllauf (mid,sperren,art,form,manuell,bausteinm,bausteinb,cent,statusneu,done,jahr) "
                "SELECT mid,'N','D','M','N','1200','',beitrag,'L','N',strftime('%Y','now') FROM mitglied "
                "WHERE zahlart='L' AND austritt>'" + heute() + "'"))
        return false;
    lastschriften = zahl("SELECT count(*) FROM zahllauf WHERE art='D'");
    std::printf("  %d direct debits in the run\n", lastschriften);
    return lastschriften > 0;
}

// The closing: a run of 10,000 collected direct debits at both sizes, a
// thousand on each of ten debit dates, on a fresh copy each time.
const int abschlussLastschriften = 10000;

// The rowid of journdat before the closing: the closing's bookings come
// after it.
qint64 abschlussVorher = 0;

bool abschlussLauf()
{
    if (!frischeKopie())
        return false;
    abschlussVorher = zahl("SELECT ifnull(max(rowid),0) FROM journdat");
    const QString n = QString::number(abschlussLastschriften);
    return sql("INSERT INTO zahllauf (mid,sperren,art,form,manuell,bausteinm,bausteinb,cent,statusneu,done,jahr) "
               "SELECT mid,'N','D','M','N','1200',date('" + heute() + "','+'||(mid % 10)||' days'),beitrag,'L','J',"
               "strftime('%Y','now') FROM mitglied WHERE zahlart='L' AND austritt>'" + heute() + "' ORDER BY mid "
               "LIMIT " + n)
        && sql("INSERT OR REPLACE INTO parameter (key,wert) VALUES ('Status/Zahlungen','DNNNNNNNNNNNNNNNN')")
        && zahl("SELECT count(*) FROM zahllauf") == abschlussLastschriften;
}

// What the closing booked for one debit: its date, the number of its main
// booking and its bookings in order (the main booking, then the split).
struct AbschlussLastschrift {
    QString tag;
    int lfd = 0;
    QList<AbschlussBuchung> buchungen;
};
QHash<int, AbschlussLastschrift> abschlussGebucht;  // per member
int abschlussBuchungen = 0;

bool abschlussMit()
{
    SpendeAufteilung spende;
    ZahlungAbschluss abschluss(spende, QDate::currentDate());
    return abschluss.ausfuehren() && abschluss.fehlgeschlagen().isEmpty();
}

int neueBuchungen()
{
    return zahl("SELECT count(*) FROM journdat WHERE rowid>" + QString::number(abschlussVorher));
}

// After the closing: the bookings it made, per debit, on the accounts it
// chose, for the bare statements to write alike. A debit's bookings follow
// its main booking, which holds the contribution record.
bool abschlussGelesen()
{
    abschlussGebucht.clear();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT s.mid,j.datum,j.lfd,a.konto,b.konto,a.cent FROM journdat j "
                "JOIN kgkto a ON a.datum=j.datum AND a.lfd=j.lfd AND a.kg=1 "
                "JOIN kgkto b ON b.datum=j.datum AND b.lfd=j.lfd AND b.kg=2 "
                "LEFT JOIN spende s ON s.jdatum=j.datum AND s.jlfd=j.lfd "
                "WHERE j.rowid>" + QString::number(abschlussVorher) + " ORDER BY j.rowid"))
        return false;
    AbschlussLastschrift* aktuell = nullptr;
    int n = 0;
    while (q.next()) {
        if (!q.value(0).isNull()) {
            aktuell = &abschlussGebucht[q.value(0).toInt()];
            aktuell->tag = q.value(1).toString();
            aktuell->lfd = q.value(2).toInt();
        }
        if (!aktuell)
            return false;
        aktuell->buchungen.append({q.value(3).toString(), q.value(4).toString(), q.value(5).toLongLong()});
        ++n;
    }
    abschlussBuchungen = n;
    return abschlussGebucht.size() == abschlussLastschriften && n > abschlussLastschriften;
}

// The writes of the closing by prepared statements (benchabschluss.h): for
// each debit the bookings the closing made, under the same numbers and on
// the same accounts; then the run goes.
bool abschlussOhne()
{
    QSqlQuery q;
    q.exec("BEGIN TRANSACTION");
    QSqlQuery zeilen;
    zeilen.setForwardOnly(true);
    zeilen.exec("SELECT mid,statusneu FROM zahllauf WHERE done='J' ORDER BY mid");
    AbschlussOhnePruefung schreiber;
    int n = 0;
    while (zeilen.next()) {
        const auto it = abschlussGebucht.constFind(zeilen.value(0).toInt());
        if (it == abschlussGebucht.constEnd())
            break;
        schreiber.lastschrift(it.key(), zeilen.value(1), it->tag, it->lfd, it->buchungen);
        ++n;
    }
    zeilen.finish();
    q.exec("DELETE FROM parameter WHERE key='Status/Zahlungen'");
    q.exec("DELETE FROM zahllauf");
    return q.exec("COMMIT TRANSACTION") && n == abschlussLastschriften;
}

// The closing reads what it booked; the bare statements must have written
// as many bookings.
bool abschlussDanach(bool mit)
{
    return mit ? abschlussGelesen() : neueBuchungen() == abschlussBuchungen;
}

Schritt abschlussSchritt()
{
    Schritt s{"closing 10,000 direct debits", abschlussMit, abschlussOhne, abschlussLauf, 1.5};
    s.danach = abschlussDanach;
    return s;
}

// ---------------------------------------------------------------------------
// The receipts' preparation

QList<int> spender;

bool spenderLesen()
{
    spender.clear();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT DISTINCT mid FROM spende WHERE art!='S' ORDER BY mid"))
        return false;
    while (q.next())
        spender << q.value(0).toInt();
    // A first run marks the refunds that net a contribution to nothing:
    // then every run reads alike.
    ZuwendLeser leser;
    ZuwendBelege belege;
    const QDate heute = QDate::currentDate();
    for (int m : spender)
        PrepareZuwend(m, 2, QDate(2000, 1, 1), heute, QDate(2000, 1, 1), QDate(2300, 1, 1), true, &belege, &leser);
    return !spender.isEmpty();
}

bool zuwendMit()
{
    ZuwendLeser leser;
    ZuwendBelege belege;
    long long eintraege = 0;
    // The run's dates are chosen once, as the receipt dialog does.
    const QDate heute = QDate::currentDate();
    for (int m : spender) {
        const int n = PrepareZuwend(m, 2, QDate(2000, 1, 1), heute, QDate(2000, 1, 1), QDate(2300, 1, 1), true,
                                    &belege, &leser);
        if (n < 0)
            return false;
        eintraege += n;
    }
    return eintraege > 0;
}

bool zuwendOhne()
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT s.mid,s.jdatum,s.jlfd,s.art,s.quittung,k.konto,k.cent,a.name2,a.name1,a.strasse,a.plz,a.ort "
                "FROM spende s LEFT JOIN kgkto k ON k.datum=s.jdatum AND k.lfd=s.jlfd AND k.kg=1 "
                "LEFT JOIN adresse a ON a.art='M' AND a.key="
                + MitgliedKeySql("s.mid") + " WHERE s.art!='S' ORDER BY s.mid,s.jdatum,s.jlfd,s.art"))
        return false;
    long long n = 0;
    while (q.next()) {
        for (int i = 0; i < 12; ++i)
            q.value(i).toString();
        ++n;
    }
    return n > 0;
}

// ---------------------------------------------------------------------------
// Other steps, the program's way alone

QString csvDatei()
{
    return arbeit->filePath("liste.csv");
}

bool laufBearbeiten()
{
    ZahlungBearb dialog("L");
    return dialog.findChild<QTableView*>()->model()->rowCount() > mass.mitglieder / 3;
}

bool einzelkonto()
{
    EinzelKto dialog;
    dialog.findChild<QDateEdit*>("von")->setDate(QDate::currentDate().addYears(-10));
    dialog.findChild<QLineEdit*>()->setText("1200");
    QMetaObject::invokeMethod(&dialog, "pEnter");
    return dialog.findChild<QTableView*>()->model()->rowCount() > mass.buchungen / 2;
}

bool einheitenbaum()
{
    GliederungsBaum baum;
    return baum.setupModelData("OV00001", 9).isValid();
}

// The accreditation list of every member below the federal unit, by member
// number, as "&Export" has it written.
QString akkredDatei()
{
    return arbeit->filePath("akkred.csv");
}

QString akkredDateiOhne()
{
    return arbeit->filePath("akkred-ohne.csv");
}

bool akkreditierung()
{
    AkkredAuswahl auswahl;
    auswahl.gliederung = "BUND";
    auswahl.stichtag = QDate::currentDate();
    CsvSchreiber datei;
    if (!datei.oeffnen(akkredDatei(), ',', '"'))
        return false;
    const AkkredErgebnis e = AkkredListeSchreiben(auswahl, datei, [](const QString&) {});
    return e.ende == AkkredErgebnis::Ende::Fertig && datei.closeFile() && e.mitglieder > mass.mitglieder / 2;
}

// The bare way: one statement selects the members of the subtree with
// their addresses in member order, and each row is written as the list's
// line. The generated members have no home unit, so the unit field is the
// member's unit. A text goes into ISO 8859-1 by the program's one rule
// (names such as "Ayşe" as "Ayse"), its delimiters as blanks.
bool akkreditierungOhne()
{
    const QDate heute = QDate::currentDate();
    const QString d3 = UtilDbDatum(heute.addMonths(-3));
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare("WITH RECURSIVE unter(namekurz) AS (SELECT 'BUND' UNION SELECT v.namekurz FROM verband v "
              "JOIN unter u ON v.teilvon=u.namekurz) "
              "SELECT m.mid,a.name2,a.name1,a.strasse,a.plz,a.ort,a.land,m.gliederung,m.bezahlt,m.beitrag,"
              "m.zahlart FROM mitglied m JOIN adresse a ON a.art='M' AND a.key="
              + MitgliedKeySql("m.mid") + " WHERE +m.gliederung IN unter AND m.austritt>? AND m.mid<1000000 "
              "ORDER BY m.mid");
    q.addBindValue(UtilDbDatum(heute));
    QFile f(akkredDateiOhne());
    if (!q.exec() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QChar komma = QLocale().decimalPoint().at(0);
    auto text = [](QByteArray& z, const QString& s) { z += '"' + ZeichenLatin1(s).replace('"', ' ') + '"'; };
    f.write("\"MID\",\"Vorname\",\"Nachname\",\"Strasse\",\"PLZ\",\"Stadt\",\"Land\",\"Gliederung\","
            "\"Bezahlt bis\",\"Beitrag\",\"Zahlart\"\n");
    QByteArray z;
    while (q.next()) {
        z = q.value(0).toString().toLatin1();
        for (int i = 1; i < 8; ++i) {
            z += ',';
            text(z, q.value(i).toString());
        }
        const QString bezahlt = q.value(8).toString();
        if (bezahlt >= d3) {
            z += ",,,\n";
        } else {
            z += ',' + (bezahlt.mid(8, 2) + '.' + bezahlt.mid(5, 2) + '.' + bezahlt.left(4)).toLatin1() + ',';
            text(z, QString::number(q.value(9).toLongLong() / 100.0, 'f', 2).replace('.', komma));
            const QString art = q.value(10).toString();
            z += ',';
            text(z, art == "L" ? "Lastschrift" : art == "G" ? "! Lastschrift !" : "Vorkasse");
            z += '\n';
        }
        f.write(z);
    }
    return !q.lastError().isValid() && f.flush();
}

// Both ways of the last pair of runs wrote the same list; then both files
// go, so that each pair is compared on its own.
bool akkreditierungGleich()
{
    QFile mit(akkredDatei()), ohne(akkredDateiOhne());
    if (!mit.exists() || !ohne.exists())
        return true;
    const bool gleich = mit.open(QIODevice::ReadOnly) && ohne.open(QIODevice::ReadOnly)
                        && mit.readAll() == ohne.readAll();
    return mit.remove() && ohne.remove() && gleich;
}

bool journalExport()
{
    JournalExport dialog;
    dialog.findChildren<QDateEdit*>().at(0)->setDate(QDate::currentDate().addYears(-10));
    return exportiere(dialog, csvDatei(), mass.buchungen * 30);
}

bool kontoauszug()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(arbeit->filePath("konto.pdf"));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QString fehler;
    const int seiten = DruckKonto(&printer, &painter, "1200", UtilGJVon(), QDate::currentDate(), QString(), &fehler);
    painter.end();
    return seiten > 0;
}

bool sicherung()
{
    const QString ziel = arbeit->filePath("sicherung.sav");
    QFile::remove(ziel);
    return SaveIstHeil(datei) && SaveKopieren(datei, ziel);
}

// ---------------------------------------------------------------------------

struct Messpunkt {
    Schritt schritt;
    std::function<bool()> einrichten;  // once per size, before its runs
    Ergebnis ergebnis;
};

std::vector<Messpunkt> messpunkte()
{
    std::vector<Messpunkt> m;
    m.push_back({mitgliedersuche(), sucheOeffnen, {}});
    m.push_back({einheiten(), {}, {}});
    m.push_back({spendenbuchSchritt(), {}, {}});
    m.push_back({{"import: units of a list of every member", importMit, importOhne, {}, 1.5}, importListe, {}});
    m.push_back({{"receipts' preparation, every donor", zuwendMit, zuwendOhne, {}, 3}, spenderLesen, {}});
    m.push_back({{"payment run created", laufErstellen, laufOhne, {}, 2}, {}, {}});
    m.push_back({{"DTAUS preparation", dtausMit, dtausOhne, {}, 2}, dtausVorbereiten, {}});
    m.push_back({{"run editor, direct-debit announcements", laufBearbeiten, {}, {}}, laufErstellen, {}});
    m.push_back({{"account sheet of the bank account, ten years", einzelkonto, {}, {}}, {}, {}});
    m.push_back({{"unit tree", einheitenbaum, {}, {}}, {}, {}});
    m.push_back({{"accreditation list, every member", akkreditierung, akkreditierungOhne, akkreditierungGleich, 2},
                 {},
                 {}});
    m.push_back({{"journal export, ten years", journalExport, {}, {}}, {}, {}});
    m.push_back({{"account statement of the bank account, this year", kontoauszug, {}, {}}, {}, {}});
    m.push_back({{"backup: every page checked, the file copied", sicherung, {}, {}}, {}, {}});
    m.push_back({abschlussSchritt(), {}, {}});
    return m;
}

// The growth from one size to ten times it that every step keeps.
const double wachstumZiel = 12;

std::string zeit(double wand, double cpu)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f (%.3f)", wand, cpu);
    return text;
}

std::string quotient(double wand, double cpu)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f (%.2f)", wand, cpu);
    return text;
}

// A goal counts as met when the figure keeps it in wall-clock or in CPU
// time: on a busy machine the CPU time is the one that tells.
bool erreicht(double wand, double cpu, double ziel)
{
    return wand <= ziel || cpu <= ziel;
}

void drucke(const std::vector<Messpunkt>& m, int laeufe)
{
    std::printf("\n%-55s %17s %17s %13s %17s %17s %13s %13s %13s %6s  %s\n", "step", "1x s (CPU)", "10x s (CPU)",
                "growth", "bare 1x", "bare 10x", "bare growth", "ratio 1x", "ratio 10x", "goal", "");
    for (const Messpunkt& p : m) {
        const Ergebnis& e = p.ergebnis;
        if (!e.fehler.empty()) {
            std::printf("%-55s %s\n", p.schritt.name.c_str(), e.fehler.c_str());
            continue;
        }
        const Laeufe& klein = e.mit[0];
        const Laeufe& gross = e.mit[1];
        const double wachstum = gross.wandMedian() / klein.wandMedian();
        const double cpuWachstum = gross.cpuMedian() / klein.cpuMedian();
        bool gut = erreicht(wachstum, cpuWachstum, wachstumZiel);
        std::printf("%-55s %17s %17s %13s", p.schritt.name.c_str(),
                    zeit(klein.wandMedian(), klein.cpuMedian()).c_str(),
                    zeit(gross.wandMedian(), gross.cpuMedian()).c_str(), quotient(wachstum, cpuWachstum).c_str());
        if (p.schritt.ohne) {
            const Vergleich& v1 = e.paare[0];
            const Vergleich& v10 = e.paare[1];
            // The small association fits into the page cache, the large one
            // does not: the bare statements themselves may grow beyond the
            // goal, and a step that grows no faster than they do keeps its
            // ratio to them (held to the step's goal at both sizes below).
            const double ohneWachstum = v10.ohne / v1.ohne;
            const double ohneCpuWachstum = v10.cpuOhne / v1.cpuOhne;
            gut = (gut || wachstum <= ohneWachstum || cpuWachstum <= ohneCpuWachstum)
                  && erreicht(v1.verhaeltnis(), v1.cpuVerhaeltnis(), p.schritt.ziel)
                  && erreicht(v10.verhaeltnis(), v10.cpuVerhaeltnis(), p.schritt.ziel);
            std::printf(" %17s %17s %13s %13s %13s %6.2f", zeit(v1.ohne, v1.cpuOhne).c_str(),
                        zeit(v10.ohne, v10.cpuOhne).c_str(), quotient(ohneWachstum, ohneCpuWachstum).c_str(),
                        quotient(v1.verhaeltnis(), v1.cpuVerhaeltnis()).c_str(),
                        quotient(v10.verhaeltnis(), v10.cpuVerhaeltnis()).c_str(), p.schritt.ziel);
        } else {
            std::printf(" %17s %17s %13s %13s %13s %6s", "", "", "", "", "", "");
        }
        std::printf("  %s\n", zielText(gut));
        if (p.schritt.speicher)
            std::printf("%-55s peak memory of the process during the step: %.0f MB and %.0f MB "
                        "(in use before it: %.0f MB and %.0f MB)\n",
                        "", e.spitzeMB[0], e.spitzeMB[1], e.vorherMB[0], e.vorherMB[1]);
    }
    std::printf("(seconds per run, the median of %d runs, wall clock (CPU time of the process); ratios the median "
                "of the ratios of the pairs of runs; goals: growth at most %.0f or at most the bare statements' own "
                "growth, ratios at most the step's goal, each met in wall clock or in CPU time)\n",
                laeufe, wachstumZiel);
    warneLaeufe(laeufe);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int laeufe = argc > 1 ? std::max(1, atoi(argv[1])) : mindestLaeufe;
    const std::string nur = argc > 2 ? argv[2] : "";
    QTemporaryDir dir;
    arbeit = &dir;
    QSqlDatabase::addDatabase("QSQLITE");
    std::printf("load before: %s\n", last().c_str());
    std::vector<Messpunkt> m;
    for (Messpunkt& p : messpunkte())
        if (p.schritt.name.find(nur) != std::string::npos)
            m.push_back(std::move(p));
    for (int g = 0; g < 2; ++g) {
        mass = VereinMass(faktoren[g]);
        vorrat = VereinVorrat(faktoren[g]);
        datei = dir.filePath("verein.db");
        if (vorrat.isEmpty() || !frischeKopie()) {
            std::fprintf(stderr, "no association of factor %g\n", faktoren[g]);
            return 1;
        }
        std::printf("factor %g: %d units, %d members, %d account lines, %d contribution records\n", faktoren[g],
                    mass.einheiten, mass.mitglieder, 2 * mass.buchungen, mass.spenden);
        for (Messpunkt& p : m) {
            if (!p.ergebnis.fehler.empty())
                continue;
            std::printf("  %s ...\n", p.schritt.name.c_str());
            std::fflush(stdout);
            if (p.einrichten && !p.einrichten()) {
                p.ergebnis.fehler = "setting up failed";
                continue;
            }
            messe(p.schritt, g, laeufe, &p.ergebnis);
        }
        suche.reset();
    }
    drucke(m, laeufe);
    std::printf("load after: %s\n", last().c_str());
    return 0;
}

#include "fees/zahlmaillauf.h"

#include <QLocalServer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "core/adressspeicher.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "fees/zahllauf.h"

namespace {

using Ende = ZahlMailErgebnis::Ende;

// How many entries a message names of a list.
const int genannt = 20;
// The signs of the runs: an abstract local socket each, which the system
// removes with the process that holds it, also after kill -9.
const QString zeichenVorsilbe = QStringLiteral("vemo-emaillauf-");
const int zeichenLaenge = 16;
// The marks of a row on its way: claimed by a run, and past the point
// where the server may take it; each followed by the run's sign.
const QChar beansprucht = QLatin1Char('V');
const QChar unterwegs = QLatin1Char('U');

const QString geaendert = QStringLiteral("Die Zeile des Zahllaufs wurde inzwischen geändert");

QString anzahl(int n)
{
    return UtilAnzahl(n, "Email", "Emails");
}

// Where the run is no longer the one read, how the row's step ends:
// Fertig while it is the same.
Ende laufWeg(ZahlLaufWache& wache)
{
    switch (wache.pruefen()) {
    case ZahlLaufStand::Gleich:
        break;
    case ZahlLaufStand::Geaendert:
        return Ende::LaufGeaendert;
    case ZahlLaufStand::Fehler:
        return Ende::NichtGelesen;
    }
    return Ende::Fertig;
}

// Whether `done` holds a run's mark, and which.
bool istMarke(const QString& done)
{
    return done.size() == 1 + zeichenLaenge && (done[0] == beansprucht || done[0] == unterwegs);
}

// Whether the run of this sign still goes: its sign is held. When the
// name cannot be taken for another reason, the run counts as going.
bool laeuft(const QString& zeichen)
{
    QLocalServer probe;
    probe.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!probe.listen(zeichenVorsilbe + zeichen))
        return true;
    probe.close();
    return false;
}

// Changes the mark of a row from `von` to `zu`, in a commit of its own; the
// rows changed, -1 when the statement fails (*gesperrt, when given, then
// tells whether another program held the database).
int markieren(const QString& mid, const QString& von, const QString& zu, bool* gesperrt = nullptr)
{
    QSqlQuery q;
    if (gesperrt)
        *gesperrt = false;
    if (!q.prepare("UPDATE zahllauf SET done=? WHERE mid=? AND IFNULL(done,'')=IFNULL(?,'')"))
        return -1;
    q.addBindValue(zu);
    q.addBindValue(mid);
    q.addBindValue(von);
    if (SqlAusfuehren(q))
        return q.numRowsAffected();
    if (gesperrt)
        *gesperrt = SqlGesperrt(q);
    return -1;
}

// How a failed notice's line in the message begins: "MID a: ".
QString fehlerKopf(const QString& mid)
{
    return "MID " + mid + ": ";
}

// "MID a, MID b, ...", the first 20 named.
QString mitglieder(const QStringList& mids)
{
    QStringList liste;
    for (const QString& mid : mids)
        liste << "MID " + mid;
    return ZahlMailGenannt(liste).join(", ");
}

}  // namespace

// One call of ausfuehren(): what it read, its sign, what it asks, what it
// sent.
struct ZahlMailLauf::Lauf {
    // Takes a new sign; false when it cannot be had.
    bool zeichenSetzen();
    QString marke(QChar stufe) const { return stufe + name; }
    // markieren(), the reason of a mark that fails kept.
    int markieren(const QString& mid, const QString& von, const QString& zu, bool* gesperrt = nullptr)
    {
        const int n = ::markieren(mid, von, zu, gesperrt);
        if (n < 0)
            grundMerken();
        return n;
    }
    // Why the write that failed last was refused.
    void grundMerken()
    {
        grund = SqlFehlerGrund();
        gehalten = SqlFehlerGesperrt();
    }
    bool abgebrochen() const { return abbruch && *abbruch; }
    void melden(const QString& text) const
    {
        if (fortschritt)
            fortschritt(text);
    }

    LaufZeilen gelesen;
    ZahlLaufWache wache;       // the run read, before each claim
    QLocalServer zeichen;
    QString name;              // of the sign, in the row's marks
    QStringList wiederholen;   // the members whose unknown notices go again
    QList<LaufZeile> gesendet; // the rows whose notice the server took
    QList<LaufZeile> ungewiss; // the rows whose notice it may have taken, left on their way
    QString grund;             // why the last write of the run that failed was refused
    bool gehalten = false;     // by another program's lock
    const bool* abbruch = nullptr;
    std::function<void(const QString&)> fortschritt;
};

bool ZahlMailLauf::Lauf::zeichenSetzen()
{
    zeichen.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    for (int versuch = 0; versuch < 3; ++versuch) {
        name = QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(zeichenLaenge, '0');
        if (zeichen.listen(zeichenVorsilbe + name))
            return true;
    }
    return false;
}

QStringList ZahlMailGenannt(const QStringList& alle)
{
    QStringList liste = alle.mid(0, genannt);
    if (alle.size() > genannt)
        liste << QString("und %1 weitere").arg(alle.size() - genannt);
    return liste;
}

bool ZahlMailErgebnis::istFehler() const
{
    return ende != Ende::Fertig && ende != Ende::Fehlgeschlagen && ende != Ende::Abgebrochen
        && ende != Ende::ServerAntwortetNicht;
}

QString ZahlMailErgebnis::meldung() const
{
    const QString nichtVermerkt = "Die Email an Mitglied " + halt
                                  + " wurde gesendet, konnte aber nicht als gesendet vermerkt werden";
    const QString abgebrochen = QStringLiteral("Der Lauf wurde abgebrochen.");
    const QString ersetzt = QStringLiteral("die Datei der Datenbank wurde inzwischen ersetzt (etwa durch eine "
                                           "Datenwiederherstellung in einem anderen Programm), verschoben oder "
                                           "gelöscht. ");
    const QString hinweis = QStringLiteral("\nDen Mailserver und den Absender stellt Dienstprogramme → Setup → "
                                           "Mail/Brief ein.");
    // What went and what did not, the failed notices named.
    QString zahlen = anzahl(gesendet.size()) + " gesendet";
    if (!fehler.isEmpty())
        zahlen += ", " + anzahl(fehler.size()) + " nicht gesendet:\n" + ZahlMailGenannt(fehler).join('\n');
    // The notices that went and that the database does not know as sent.
    const QString ohneVermerk =
        unvermerkt.isEmpty() ? QString()
                             : "\nIn diesem Lauf gesendet, in der Datenbank jetzt aber nicht als gesendet "
                               "vermerkt: " + mitglieder(unvermerkt);
    // The same beside the one the message names first.
    const QString weitere = unvermerkt == QStringList{halt} ? QString() : ohneVermerk;
    // The notices the server may have taken that the next run will not ask
    // about, where the message does not name the failed ones.
    const QString ohneFrage = ungewiss.isEmpty() ? QString()
                                                 : "\nOb der Server diese Emails angenommen hat, ist nicht bekannt, "
                                                   "und der nächste Lauf fragt nicht danach: " + mitglieder(ungewiss);
    // Where another program holds the database, the file the notices that
    // went are marked in may be the one a restore of that program is about
    // to replace.
    const QString gehaltenVon =
        gehalten && !gesendet.isEmpty()
            ? "\nErsetzt das andere Programm die Datei (etwa durch eine Datenwiederherstellung), sind die in diesem "
              "Lauf gesendeten Emails darin nicht als gesendet vermerkt: " + mitglieder(gesendet)
            : QString();
    switch (ende) {
    case Ende::NichtVermerkbar:
        return SqlFehlerText("Die Email an Mitglied " + halt
                                 + " wurde nicht gesendet, weil sie nicht als gesendet vermerkt werden kann"
                                 + (grund.isEmpty() ? " (die Datenbank ist gesperrt oder kann nicht geschrieben "
                                                      "werden). "
                                                    : QStringLiteral(". "))
                                 + abgebrochen,
                             grund)
               + gehaltenVon;
    case Ende::NichtVermerkt:
        return SqlFehlerText(nichtVermerkt + ". Der nächste Lauf fragt, ob sie noch einmal gesendet werden soll: "
                                             "bitte nicht. "
                                 + abgebrochen + weitere + ohneFrage,
                             grund);
    case Ende::VermerkWartet:
        return nichtVermerkt + ": ein anderes Programm hält die Datenbank. " + abgebrochen
               + "\nBleibt die Datei, wie sie ist, fragt der nächste Lauf, ob die Email noch einmal gesendet werden "
                 "soll: bitte nicht. Ersetzt das andere Programm sie (etwa durch eine Datenwiederherstellung), "
                 "fragt er nicht; in diesem Lauf gesendet wurden die Emails an: "
               + mitglieder(gesendet);
    case Ende::ZeileGeaendert:
        return nichtVermerkt
               + ": ein anderes Programm hat den Zahllauf inzwischen neu erstellt oder ihre Zeile darin geändert. "
               + abgebrochen + weitere + ohneFrage;
    case Ende::DateiErsetzt:
        if (gesendet.contains(halt))
            return nichtVermerkt + ": " + ersetzt + abgebrochen + weitere + ohneFrage;
        return ersetzt.at(0).toUpper() + ersetzt.mid(1) + abgebrochen
               + (gesendet.isEmpty() && ungewiss.isEmpty() ? QStringLiteral("\nIn diesem Lauf wurde keine Email "
                                                                            "gesendet.")
                                                           : ohneVermerk + ohneFrage);
    case Ende::NichtGelesen:
        return "Der Zahllauf kann nicht gelesen werden";
    case Ende::OhneZeichen:
        return "Der Lauf kann nicht beginnen: er kann anderen Programmen nicht anzeigen, dass er Emails sendet.";
    case Ende::LaufGeaendert:
        return "Ein anderes Programm hat den Zahllauf inzwischen abgeschlossen oder neu erstellt. Der Lauf wurde "
               "angehalten, im neuen Zahllauf wurde nichts vermerkt.\n" + zahlen + ohneVermerk;
    case Ende::ServerAntwortetNicht:
        return "Der Mailserver hat nicht rechtzeitig geantwortet. Der Lauf wurde angehalten, damit nicht jede "
               "weitere Email ebenso lange auf ihn wartet.\n" + zahlen
               + (offen.isEmpty() ? QString() : "\nNicht mehr versucht: " + mitglieder(offen)) + hinweis;
    case Ende::Abgebrochen:
        return "Der Lauf wurde abgebrochen. " + zahlen;
    case Ende::Fehlgeschlagen:
        return zahlen + hinweis;
    case Ende::StandNichtGespeichert:
        return SqlFehlerText("Die Emails sind gesendet, der Stand des Zahllaufs kann aber nicht gespeichert werden.",
                             grund)
               + gehaltenVon;
    case Ende::Fertig:
        break;
    }
    return "Fertig: " + zahlen;
}

ZahlMailLauf::ZahlMailLauf(const MailEinstellungen& einstellungen)
    : smtp(einstellungen.zugang)
    , absender(einstellungen.absender())
{
}

ZahlMailErgebnis ZahlMailLauf::ausfuehren(const LaufAuswahl& auswahl,
                                          const std::function<void(const QString&)>& fortschritt,
                                          const bool* abbruch)
{
    // A file replaced under the run refuses its writes without ending the
    // program, so that the run can tell what went first.
    SqlErsetzteDateiAufschieben aufschieben;
    ZahlMailErgebnis e;
    Lauf lauf;
    lauf.abbruch = abbruch;
    lauf.fortschritt = fortschritt;
    if (!LaufZeilenLesen(QLatin1Char('M'), auswahl, &lauf.gelesen)) {
        e.ende = Ende::NichtGelesen;
    } else if (!lauf.zeichenSetzen()) {
        e.ende = Ende::OhneZeichen;
    } else {
        lauf.wache = ZahlLaufWache(lauf.gelesen.kennung);
        fragen(lauf);
        zeilenSenden(lauf, &e);
        e.ende = laufEnde(lauf, e);
        if (e.ende == Ende::StandNichtGespeichert)
            lauf.grundMerken();
        e.grund = lauf.grund;
        e.gehalten = lauf.gehalten;
    }
    nachDemLauf(lauf, &e);
    return e;
}

void ZahlMailLauf::zeilenSenden(Lauf& lauf, ZahlMailErgebnis* e)
{
    const QList<LaufZeile>& zeilen = lauf.gelesen.zeilen;
    for (int i = 0; i < zeilen.size(); ++i) {
        const LaufZeile& zeile = zeilen.at(i);
        if (lauf.abgebrochen()) {
            e->ende = Ende::Abgebrochen;
            return;
        }
        QString grund;
        const Ende v = senden(zeile, lauf, &grund);
        if (v == Ende::Fertig)
            continue;
        if (v == Ende::Fehlgeschlagen || v == Ende::ServerAntwortetNicht)
            e->fehler << fehlerKopf(zeile.mid) + grund;
        if (v == Ende::Fehlgeschlagen)
            continue;
        if (v == Ende::ServerAntwortetNicht) {
            for (int j = i + 1; j < zeilen.size(); ++j)
                e->offen << zeilen.at(j).mid;
        }
        e->ende = v;
        if (v != Ende::Abgebrochen)
            e->halt = zeile.mid;
        return;
    }
    // A stop asked for while the last notice was on its way.
    if (lauf.abgebrochen())
        e->ende = Ende::Abgebrochen;
}

Ende ZahlMailLauf::laufEnde(Lauf& lauf, const ZahlMailErgebnis& e)
{
    const Ende ende = e.ende == Ende::Fertig && !e.fehler.isEmpty() ? Ende::Fehlgeschlagen : e.ende;
    // A run with failed notices, asked to stop or stopped at a silent
    // server while another program closed or made it anew (a notice may
    // have gone as it did) is told as such: its message names the notices
    // the run in place does not know as sent, and the failed ones.
    if (ende == Ende::Fehlgeschlagen || ende == Ende::Abgebrochen || ende == Ende::ServerAntwortetNicht)
        return lauf.wache.pruefen() == ZahlLaufStand::Geaendert ? Ende::LaufGeaendert : ende;
    if (ende != Ende::Fertig)
        return ende;
    // The positions of the run read, only while it is the open one.
    SqlTransaktion t;
    if (!t.begin())
        return Ende::StandNichtGespeichert;
    const ZahlLaufStand stand = lauf.wache.pruefen();
    if (stand == ZahlLaufStand::Geaendert)
        return Ende::LaufGeaendert;
    if (stand == ZahlLaufStand::Fehler || !ZahlStatusErledigt(lauf.gelesen.positionen) || !t.commit())
        return Ende::StandNichtGespeichert;
    return Ende::Fertig;
}

void ZahlMailLauf::nachDemLauf(const Lauf& lauf, ZahlMailErgebnis* e)
{
    for (const LaufZeile& zeile : lauf.gesendet)
        e->gesendet << zeile.mid;
    // Another file in the database's place, whenever it came: what this
    // run did is looked for in it.
    const bool ersetzt = SqlDateiErsetzt();
    const QString datei =
        ersetzt ? QSqlDatabase::database(QSqlDatabase::defaultConnection, false).databaseName() : QString();
    if (ersetzt)
        e->ende = Ende::DateiErsetzt;
    // Held by another program, the database is not read again.
    if (e->ende == Ende::VermerkWartet)
        return;
    // The next run asks about a notice whose outcome is unknown only while
    // its row is still on its way.
    e->ungewiss = LaufZeilenOhne(lauf.ungewiss, lauf.marke(unterwegs), datei);
    for (const LaufZeile& zeile : lauf.ungewiss) {
        for (QString& f : e->fehler)
            if (f.startsWith(fehlerKopf(zeile.mid)))
                f += e->ungewiss.contains(zeile.mid) ? QStringLiteral(", und der nächste Lauf fragt nicht danach")
                                                     : QStringLiteral(". Der nächste Lauf fragt, ob sie noch "
                                                                      "einmal gesendet wird");
    }
    switch (e->ende) {
    case Ende::DateiErsetzt:
    case Ende::NichtVermerkt:
    case Ende::ZeileGeaendert:
    case Ende::LaufGeaendert:
        e->unvermerkt = LaufZeilenOhne(lauf.gesendet, QStringLiteral("J"), datei);
        break;
    default:  // every notice that went is marked
        break;
    }
}

// The notices a run left on their way when its program ended: the
// treasurer says whether they go again.
void ZahlMailLauf::fragen(Lauf& lauf) const
{
    QStringList ungewiss;
    for (const LaufZeile& zeile : std::as_const(lauf.gelesen.zeilen))
        if (istMarke(zeile.done) && zeile.done[0] == unterwegs && !laeuft(zeile.done.mid(1)))
            ungewiss << zeile.mid;
    if (!ungewiss.isEmpty() && rueckfrage && rueckfrage(ungewiss))
        lauf.wiederholen = ungewiss;
}

// Sends the notice of one row: its claim, the mail, its marks.
Ende ZahlMailLauf::senden(const LaufZeile& zeile, Lauf& lauf, QString* grund)
{
    if (istMarke(zeile.done)) {
        if (laeuft(zeile.done.mid(1))) {
            *grund = "Die Email wird gerade von einem anderen Programm gesendet";
            return Ende::Fehlgeschlagen;
        }
        if (zeile.done[0] == unterwegs && !lauf.wiederholen.contains(zeile.mid)) {
            *grund = "Ob der Server die Email angenommen hat, ist nicht bekannt (das Programm wurde beim Senden "
                     "beendet); sie wurde nicht noch einmal gesendet";
            return Ende::Fehlgeschlagen;
        }
    }
    SmtpNachricht n = absender;
    if (!PlatzhalterMail(zeile.baustein, "M", MitgliedKey(zeile.nummer), zeile.nummer, zeile.jahr,
                         zeile.cent, &n, grund))
        return Ende::Fehlgeschlagen;
    const Ende anspruch = beanspruchen(zeile, lauf, grund);
    if (anspruch == Ende::NichtVermerkbar)
        lauf.grundMerken();
    if (anspruch != Ende::Fertig)
        return anspruch;
    lauf.melden(zeile.mid);
    return uebergeben(zeile, n, lauf, grund);
}

// Claims the row for this run in a transaction of its own, while the run
// is still the one read and the row is as the run read it, not blocked and
// marked as it was read. Fertig when it is this run's now.
Ende ZahlMailLauf::beanspruchen(const LaufZeile& zeile, Lauf& lauf, QString* grund)
{
    SqlTransaktion t;
    if (!t.begin())
        return Ende::NichtVermerkbar;
    if (const Ende weg = laufWeg(lauf.wache); weg != Ende::Fertig)
        return weg;
    QSqlQuery q;
    if (!q.prepare("UPDATE zahllauf SET done=? WHERE " + LaufZeileBedingung(QLatin1Char('M'))
                   + " AND IFNULL(sperren,'')<>'J' AND IFNULL(done,'')=IFNULL(?,'')"))
        return Ende::NichtVermerkbar;
    q.addBindValue(lauf.marke(beansprucht));
    LaufZeileBinden(q, zeile);
    q.addBindValue(zeile.done);
    if (!SqlAusfuehren(q))
        return Ende::NichtVermerkbar;
    if (q.numRowsAffected() != 1) {
        // The run is the one read: its row was changed.
        *grund = geaendert;
        return Ende::Fehlgeschlagen;
    }
    return t.commit() ? Ende::Fertig : Ende::NichtVermerkbar;
}

// Hands the mail of a claimed row to the server: on its way just before
// the final dot, done at the server's final reply; given back as it was
// when it did not go.
Ende ZahlMailLauf::uebergeben(const LaufZeile& zeile, const SmtpNachricht& n, Lauf& lauf, QString* grund)
{
    int aufDemWeg = -2;     // the mark before the dot: not yet tried
    int erledigt = -2;      // the mark at the server's reply
    bool gesperrt = false;  // that mark met another program's lock
    SmtpSchritte s;
    s.vorDemPunkt = [&] {
        aufDemWeg = lauf.markieren(zeile.mid, lauf.marke(beansprucht), lauf.marke(unterwegs));
        return aufDemWeg == 1;
    };
    // A file replaced while the server kept its reply refuses the mark
    // (SQLite refuses it as well once the file has gone).
    s.angenommen = [&] {
        erledigt = lauf.markieren(zeile.mid, lauf.marke(unterwegs), QStringLiteral("J"), &gesperrt);
    };
    s.abbrechen = [&lauf] { return lauf.abgebrochen(); };
    s.wartet = [&](const QString& worauf) { lauf.melden(zeile.mid + ": " + worauf); };
    smtp.sendMail(n.mailFrom, n.mailTo, n.datenJetzt(), s);
    const Ende fehlschlag = smtp.zeitAbgelaufen() ? Ende::ServerAntwortetNicht : Ende::Fehlgeschlagen;

    switch (smtp.ausgang()) {
    case SmtpAusgang::Gesendet:
        lauf.gesendet << zeile;
        return vermerkt(zeile, erledigt, gesperrt, lauf);
    case SmtpAusgang::Ungewiss:
        // The row stays on its way: the next run asks, as long as the
        // database keeps it so (nachDemLauf()).
        *grund = smtp.fehler() + "; ob der Server die Email angenommen hat, ist nicht bekannt";
        lauf.ungewiss << zeile;
        return fehlschlag;
    case SmtpAusgang::NichtGesendet:
    case SmtpAusgang::Abgebrochen:
        break;
    }
    // It did not go: the row as it was, as far as the marks allow. A row
    // that cannot be given back stops the run here, naming the member whose
    // mail did not go: left on its way, it would be asked about by the next
    // run as a mail whose outcome is unknown.
    const int zurueck = lauf.markieren(zeile.mid, lauf.marke(aufDemWeg == 1 ? unterwegs : beansprucht), zeile.done);
    if (aufDemWeg == -1 || zurueck == -1)
        return Ende::NichtVermerkbar;
    if (aufDemWeg == 0) {
        // Taken from the run before its dot: its row was changed, or the
        // run is no longer the one read.
        if (const Ende weg = laufWeg(lauf.wache); weg != Ende::Fertig)
            return weg;
        *grund = geaendert;
        return Ende::Fehlgeschlagen;
    }
    if (smtp.ausgang() == SmtpAusgang::Abgebrochen)
        return Ende::Abgebrochen;
    *grund = smtp.fehler();
    return fehlschlag;
}

// The mark of a mail the server took, by the rows it changed (-1 when it
// failed). While another program holds the database the run waits for it,
// so that it learns whether the file stays or is replaced, as long as the
// treasurer lets it. A row no longer on its way was taken from the run:
// the run was closed or made anew, or the row changed; the mail is then
// marked nowhere.
Ende ZahlMailLauf::vermerkt(const LaufZeile& zeile, int erledigt, bool gesperrt, Lauf& lauf)
{
    while (erledigt < 0 && gesperrt && !SqlDateiErsetzt()) {
        lauf.melden(zeile.mid + ": wartet auf die Datenbank, die ein anderes Programm hält, um die Email als "
                                "gesendet zu vermerken");
        if (lauf.abgebrochen())
            return Ende::VermerkWartet;
        erledigt = lauf.markieren(zeile.mid, lauf.marke(unterwegs), QStringLiteral("J"), &gesperrt);
    }
    if (erledigt < 0)
        return Ende::NichtVermerkt;
    if (erledigt > 0)
        return Ende::Fertig;
    return lauf.wache.pruefen() == ZahlLaufStand::Geaendert ? Ende::LaufGeaendert : Ende::ZeileGeaendert;
}

#include "fees/zahlmaillauf.h"

#include <QLocalServer>
#include <QRandomGenerator>
#include <QSqlQuery>

#include "core/adressspeicher.h"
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
    return n == 1 ? QStringLiteral("1 Email") : QString("%1 Emails").arg(n);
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
// rows changed, -1 when the statement fails.
int markieren(const QString& mid, const QString& von, const QString& zu)
{
    QSqlQuery q;
    if (!q.prepare("UPDATE zahllauf SET done=? WHERE mid=? AND IFNULL(done,'')=IFNULL(?,'')"))
        return -1;
    q.addBindValue(zu);
    q.addBindValue(mid);
    q.addBindValue(von);
    return SqlAusfuehren(q) ? q.numRowsAffected() : -1;
}

// Why a row the run read is no longer as it was for a mark: the run is
// still the one of `kennung`, so the row itself was changed and only its
// notice fails (*grund says so); another program closed or remade the
// run, which stops; or the run cannot be read, which stops it as well.
Ende zeileWeg(const QByteArray& kennung, QString* grund)
{
    switch (ZahlLaufPruefen(kennung)) {
    case ZahlLaufStand::Gleich:
        *grund = geaendert;
        return Ende::Fehlgeschlagen;
    case ZahlLaufStand::Geaendert:
        return Ende::LaufGeaendert;
    case ZahlLaufStand::Fehler:
        break;
    }
    return Ende::NichtGelesen;
}

// What became of a mail the server took, by the rows its mark changed (-1
// when it failed). A row no longer on its way in a run another program
// closed or made anew (other members, kinds or years) is no failure of the
// mark: the mail counts as sent, and the next row or the end finds the run
// changed. In the run as it was read, or one made anew alike, the row was
// changed under the mail, which is then marked nowhere.
Ende vermerkt(int erledigt, const QByteArray& kennung)
{
    if (erledigt < 0)
        return Ende::NichtVermerkt;
    if (erledigt > 0 || ZahlLaufPruefen(kennung) == ZahlLaufStand::Geaendert)
        return Ende::Fertig;
    return Ende::ZeileGeaendert;
}

}  // namespace

// One call of ausfuehren(): what it read, its sign, what it asks.
struct ZahlMailLauf::Lauf {
    // Takes a new sign; false when it cannot be had.
    bool zeichenSetzen();
    QString marke(QChar stufe) const { return stufe + name; }
    bool abgebrochen() const { return abbruch && *abbruch; }

    LaufZeilen gelesen;
    QLocalServer zeichen;
    QString name;              // of the sign, in the row's marks
    QStringList wiederholen;   // the members whose unknown notices go again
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
    return ende != Ende::Fertig && ende != Ende::Fehlgeschlagen && ende != Ende::Abgebrochen;
}

QString ZahlMailErgebnis::meldung() const
{
    const QString nichtVermerkt = "Die Email an Mitglied " + halt
                                  + " wurde gesendet, konnte aber nicht als gesendet vermerkt werden";
    const QString abgebrochen = QStringLiteral("Der Lauf wurde abgebrochen.");
    // What went and what did not, the failed notices named.
    QString zahlen = anzahl(gesendet.size()) + " gesendet";
    if (!fehler.isEmpty())
        zahlen += ", " + anzahl(fehler.size()) + " nicht gesendet:\n" + ZahlMailGenannt(fehler).join('\n');
    switch (ende) {
    case Ende::NichtVermerkbar:
        return "Die Email an Mitglied " + halt
               + " wurde nicht gesendet, weil sie nicht als gesendet vermerkt werden kann (die Datenbank ist "
                 "gesperrt oder kann nicht geschrieben werden). "
               + abgebrochen;
    case Ende::NichtVermerkt:
        return nichtVermerkt + ". Der nächste Lauf fragt, ob sie noch einmal gesendet werden soll: bitte nicht. "
               + abgebrochen;
    case Ende::ZeileGeaendert:
        return nichtVermerkt
               + ": ein anderes Programm hat den Zahllauf inzwischen neu erstellt oder ihre Zeile darin geändert. "
               + abgebrochen;
    case Ende::DateiErsetzt:
        return nichtVermerkt
               + ": die Datei der Datenbank wurde inzwischen ersetzt (etwa durch eine Datenwiederherstellung in "
                 "einem anderen Programm), verschoben oder gelöscht. "
               + abgebrochen;
    case Ende::NichtGelesen:
        return "Der Zahllauf kann nicht gelesen werden";
    case Ende::OhneZeichen:
        return "Der Lauf kann nicht beginnen: er kann anderen Programmen nicht anzeigen, dass er Emails sendet.";
    case Ende::LaufGeaendert:
        return "Ein anderes Programm hat den Zahllauf inzwischen abgeschlossen oder neu erstellt. Der Lauf wurde "
               "angehalten, im neuen Zahllauf wurde nichts vermerkt.\n" + zahlen;
    case Ende::Abgebrochen:
        return "Der Lauf wurde abgebrochen. " + zahlen;
    case Ende::Fehlgeschlagen:
        return zahlen + "\nDen Mailserver und den Absender stellt Dienstprogramme → Setup → Mail/Brief ein.";
    case Ende::StandNichtGespeichert:
        return "Die Emails sind gesendet, der Stand des Zahllaufs kann aber nicht gespeichert werden.";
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
    ZahlMailErgebnis e;
    Lauf lauf;
    lauf.abbruch = abbruch;
    lauf.fortschritt = fortschritt;
    if (!LaufZeilenLesen(QLatin1Char('M'), auswahl, &lauf.gelesen)) {
        e.ende = Ende::NichtGelesen;
        return e;
    }
    if (!lauf.zeichenSetzen()) {
        e.ende = Ende::OhneZeichen;
        return e;
    }
    fragen(lauf);
    for (const LaufZeile& zeile : std::as_const(lauf.gelesen.zeilen)) {
        if (lauf.abgebrochen())
            break;
        QString grund;
        const Ende v = senden(zeile, lauf, &grund);
        if (v == Ende::Fertig) {
            e.gesendet << zeile.mid;
            continue;
        }
        if (v == Ende::Fehlgeschlagen) {
            e.fehler << "MID " + zeile.mid + ": " + grund;
            continue;
        }
        if (v == Ende::Abgebrochen)
            break;
        e.ende = v;
        e.halt = zeile.mid;
        return e;
    }

    if (lauf.abgebrochen()) {
        e.ende = Ende::Abgebrochen;
        return e;
    }
    if (!e.fehler.isEmpty()) {
        // A run another program closed or made anew meanwhile (a notice
        // may have gone as it did) is told as such, the failed notices
        // named.
        const bool geaendert = ZahlLaufPruefen(lauf.gelesen.kennung) == ZahlLaufStand::Geaendert;
        e.ende = geaendert ? Ende::LaufGeaendert : Ende::Fehlgeschlagen;
        return e;
    }
    // The positions of the run read, only while it is the open one.
    SqlTransaktion t;
    if (!t.begin()) {
        e.ende = Ende::StandNichtGespeichert;
        return e;
    }
    const ZahlLaufStand stand = ZahlLaufPruefen(lauf.gelesen.kennung);
    if (stand == ZahlLaufStand::Geaendert)
        e.ende = Ende::LaufGeaendert;
    else if (stand == ZahlLaufStand::Fehler || !ZahlStatusErledigt(lauf.gelesen.positionen) || !t.commit())
        e.ende = Ende::StandNichtGespeichert;
    return e;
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
Ende ZahlMailLauf::senden(const LaufZeile& zeile, const Lauf& lauf, QString* grund)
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
    if (anspruch != Ende::Fertig)
        return anspruch;
    if (lauf.fortschritt)
        lauf.fortschritt(zeile.mid);
    return uebergeben(zeile, n, lauf, grund);
}

// Claims the row for this run in a commit of its own, while it is still
// the row the run read, not blocked and marked as it was read. Fertig
// when it is this run's now.
Ende ZahlMailLauf::beanspruchen(const LaufZeile& zeile, const Lauf& lauf, QString* grund)
{
    QSqlQuery q;
    if (!q.prepare("UPDATE zahllauf SET done=? WHERE " + LaufZeileBedingung(QLatin1Char('M'))
                   + " AND IFNULL(sperren,'')<>'J' AND IFNULL(done,'')=IFNULL(?,'')"))
        return Ende::NichtVermerkbar;
    q.addBindValue(lauf.marke(beansprucht));
    LaufZeileBinden(q, zeile);
    q.addBindValue(zeile.done);
    if (!SqlAusfuehren(q))
        return Ende::NichtVermerkbar;
    if (q.numRowsAffected() == 1)
        return Ende::Fertig;
    return zeileWeg(lauf.gelesen.kennung, grund);
}

// Hands the mail of a claimed row to the server: on its way just before
// the final dot, done at the server's final reply; given back as it was
// when it did not go.
Ende ZahlMailLauf::uebergeben(const LaufZeile& zeile, const SmtpNachricht& n, const Lauf& lauf, QString* grund)
{
    int aufDemWeg = -2;    // the mark before the dot: not yet tried
    int erledigt = -2;     // the mark at the server's reply
    bool ersetzt = false;  // the database file replaced under the mail
    SmtpSchritte s;
    s.vorDemPunkt = [&] {
        aufDemWeg = markieren(zeile.mid, lauf.marke(beansprucht), lauf.marke(unterwegs));
        return aufDemWeg == 1;
    };
    s.angenommen = [&] {
        // Another program's restore may have replaced the file while the
        // server kept its reply: neither file takes the mark (SQLite refuses
        // it as well once the file has gone), and the mail is named before
        // the program ends.
        if (!SqlDateiErsetzt())
            erledigt = markieren(zeile.mid, lauf.marke(unterwegs), QStringLiteral("J"));
        ersetzt = erledigt < 0 && SqlDateiErsetzt();
    };
    s.abbrechen = [&lauf] { return lauf.abgebrochen(); };
    s.wartet = [&](const QString& worauf) {
        if (lauf.fortschritt)
            lauf.fortschritt(zeile.mid + ": " + worauf);
    };
    smtp.sendMail(n.mailFrom, n.mailTo, n.datenJetzt(), s);

    switch (smtp.ausgang()) {
    case SmtpAusgang::Gesendet:
        return ersetzt ? Ende::DateiErsetzt : vermerkt(erledigt, lauf.gelesen.kennung);
    case SmtpAusgang::Ungewiss:
        // The row stays on its way: the next run asks.
        *grund = smtp.fehler()
                 + "; ob der Server die Email angenommen hat, ist nicht bekannt. Der nächste Lauf fragt, ob sie "
                   "noch einmal gesendet wird";
        return Ende::Fehlgeschlagen;
    case SmtpAusgang::NichtGesendet:
    case SmtpAusgang::Abgebrochen:
        break;
    }
    // It did not go: the row as it was, as far as the marks allow. A row
    // that cannot be given back stops the run here, naming the member whose
    // mail did not go: left on its way, it would be asked about by the next
    // run as a mail whose outcome is unknown.
    const int zurueck = markieren(zeile.mid, lauf.marke(aufDemWeg == 1 ? unterwegs : beansprucht), zeile.done);
    if (aufDemWeg == -1 || zurueck == -1)
        return Ende::NichtVermerkbar;
    if (aufDemWeg == 0)
        return zeileWeg(lauf.gelesen.kennung, grund);
    if (smtp.ausgang() == SmtpAusgang::Abgebrochen)
        return Ende::Abgebrochen;
    *grund = smtp.fehler();
    return Ende::Fehlgeschlagen;
}

#include "fees/zahlmaillauf.h"

#include "core/adressspeicher.h"
#include "core/utilsql.h"
#include "fees/zahllauf.h"

namespace {

// How many failed notices the closing message names.
const int fehlerGenannt = 20;

}  // namespace

bool ZahlMailErgebnis::istFehler() const
{
    return ende == Ende::NichtVermerkbar || ende == Ende::NichtVermerkt || ende == Ende::NichtGelesen
           || ende == Ende::StandNichtGespeichert;
}

QString ZahlMailErgebnis::meldung() const
{
    switch (ende) {
    case Ende::NichtVermerkbar:
        return "Die Email an Mitglied " + halt
               + " wurde nicht gesendet, weil sie nicht als gesendet vermerkt werden kann (die Datenbank ist "
                 "gesperrt oder kann nicht geschrieben werden). Der Lauf wurde abgebrochen.";
    case Ende::NichtVermerkt:
        return "Die Email an Mitglied " + halt
               + " wurde gesendet, konnte aber nicht als gesendet vermerkt werden. Bitte die Zeile im Zahllauf "
                 "sperren, sonst wird sie beim nächsten Lauf noch einmal gesendet. Der Lauf wurde abgebrochen.";
    case Ende::NichtGelesen:
        return "Der Zahllauf kann nicht gelesen werden";
    case Ende::Abgebrochen:
        return "Der Lauf wurde abgebrochen";
    case Ende::Fehlgeschlagen: {
        QStringList text = fehler.mid(0, fehlerGenannt);
        if (fehler.size() > fehlerGenannt)
            text << QString("und %1 weitere").arg(fehler.size() - fehlerGenannt);
        return QString::number(fehler.size()) + " Emails konnten nicht gesendet werden:\n" + text.join('\n');
    }
    case Ende::StandNichtGespeichert:
        return "Die Emails sind gesendet, der Stand des Zahllaufs kann aber nicht gespeichert werden.";
    case Ende::Fertig:
        break;
    }
    return "Fertig";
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
    bool halt = false;
    bool gelesen = true;
    const QList<int> positionen = LaufZeilenGehen(
        QLatin1Char('M'), auswahl, abbruch,
        [&](const LaufZeile& zeile) {
            QString grund;
            switch (senden(zeile, fortschritt, &grund)) {
            case Versand::Gesendet:
                e.gesendet << zeile.mid;
                return true;
            case Versand::Fehlgeschlagen:
                e.fehler << "MID " + zeile.mid + ": " + grund;
                return true;
            case Versand::NichtVermerkbar:
                e.ende = ZahlMailErgebnis::Ende::NichtVermerkbar;
                break;
            case Versand::NichtVermerkt:
                e.ende = ZahlMailErgebnis::Ende::NichtVermerkt;
                break;
            }
            halt = true;
            e.halt = zeile.mid;
            return false;
        },
        &gelesen);

    using Ende = ZahlMailErgebnis::Ende;
    if (halt)
        return e;
    if (!gelesen)
        e.ende = Ende::NichtGelesen;
    else if (abbruch && *abbruch)
        e.ende = Ende::Abgebrochen;
    else if (!e.fehler.isEmpty())
        e.ende = Ende::Fehlgeschlagen;
    else if (!ZahlStatusErledigt(positionen))
        e.ende = Ende::StandNichtGespeichert;
    return e;
}

// Sends the notice of one row. Its mark is written first, in a transaction
// that holds the database's write lock, and stored only when the server
// has taken the mail: a mark that cannot be written stops the run before
// the mail goes out, and only a failing commit can leave a mail sent but
// not marked.
ZahlMailLauf::Versand ZahlMailLauf::senden(const LaufZeile& zeile,
                                          const std::function<void(const QString&)>& fortschritt,
                                          QString* grund)
{
    SmtpNachricht n = absender;
    if (!PlatzhalterMail(zeile.baustein, "M", MitgliedKey(zeile.nummer), zeile.nummer, zeile.jahr,
                         zeile.cent, &n, grund))
        return Versand::Fehlgeschlagen;
    SqlTransaktion t;
    if (!t.begin() || !SqlAusfuehren("UPDATE zahllauf SET done='J' WHERE mid='" + zeile.mid + "'"))
        return Versand::NichtVermerkbar;
    if (fortschritt)
        fortschritt(zeile.mid);
    if (!smtp.sendMail(n.mailFrom, n.mailTo, n.datenJetzt())) {
        *grund = smtp.fehler();
        return Versand::Fehlgeschlagen;  // the mark is rolled back
    }
    return t.commit() ? Versand::Gesendet : Versand::NichtVermerkt;
}

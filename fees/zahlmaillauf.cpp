#include "fees/zahlmaillauf.h"

#include <QSqlQuery>

#include "core/adressspeicher.h"
#include "core/utilsql.h"
#include "fees/zahllauf.h"

namespace {

// How many failed notices the closing message names.
const int fehlerGenannt = 20;

// The mark of a row sent, bound to the row as the run read it (member,
// kind, text module, amount): it changes the row only while it is still
// an e-mail row, not blocked and, unless done rows go again (`neu`), not
// done.
QString markeSql(bool neu)
{
    return QStringLiteral("UPDATE zahllauf SET done='J' WHERE mid=? AND art=? AND form='M' "
                          "AND IFNULL(bausteinm,'')=? AND IFNULL(cent,0)=? AND IFNULL(sperren,'')<>'J'")
           + (neu ? QString() : QStringLiteral(" AND IFNULL(done,'')<>'J'"));
}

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
            switch (senden(zeile, auswahl.neu, fortschritt, &grund)) {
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
// not marked. A row that is no longer the open e-mail row the run read
// (another program sent, blocked or changed it, or closed the run) is
// marked by nothing, and its notice fails unsent.
ZahlMailLauf::Versand ZahlMailLauf::senden(const LaufZeile& zeile, bool neu,
                                          const std::function<void(const QString&)>& fortschritt,
                                          QString* grund)
{
    SmtpNachricht n = absender;
    if (!PlatzhalterMail(zeile.baustein, "M", MitgliedKey(zeile.nummer), zeile.nummer, zeile.jahr,
                         zeile.cent, &n, grund))
        return Versand::Fehlgeschlagen;
    SqlTransaktion t;
    QSqlQuery marke;
    if (!t.begin() || !marke.prepare(markeSql(neu)))
        return Versand::NichtVermerkbar;
    marke.addBindValue(zeile.mid);
    marke.addBindValue(zeile.art);
    marke.addBindValue(zeile.baustein);
    marke.addBindValue(zeile.cent);
    if (!SqlAusfuehren(marke))
        return Versand::NichtVermerkbar;
    if (marke.numRowsAffected() != 1) {
        *grund = "Die Zeile des Zahllaufs wurde inzwischen geändert";
        return Versand::Fehlgeschlagen;
    }
    if (fortschritt)
        fortschritt(zeile.mid);
    if (!smtp.sendMail(n.mailFrom, n.mailTo, n.datenJetzt())) {
        *grund = smtp.fehler();
        return Versand::Fehlgeschlagen;  // the mark is rolled back
    }
    return t.commit() ? Versand::Gesendet : Versand::NichtVermerkt;
}

#include "fees/zahlmail.h"

#include "core/utilsql.h"
#include "fees/zahlmaillauf.h"
#include "widgets/meldung.h"

namespace {

const char* const titel = "Zahlungen - Emails";
const char* const meldungTitel = "Zahlungen Email";

// Whether the notices whose outcome is unknown go again: the treasurer
// says so.
bool nochEinmal(const QStringList& mids)
{
    QStringList liste;
    for (const QString& mid : mids)
        liste << "MID " + mid;
    return Meldung::frage(meldungTitel,
                          "Bei diesen Emails ist nicht bekannt, ob der Server sie angenommen hat (das Programm "
                          "wurde beendet oder die Verbindung brach ab, nachdem sie gesendet waren): "
                              + ZahlMailGenannt(liste).join(", ") + ".\nNoch einmal senden? Dann kommen sie vielleicht doppelt an.",
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

}  // namespace

ZahlungMail::ZahlungMail(QWidget* parent)
    : ZahlLaufDialog(titel, "&Bereits erstellte Mails neu erstellen",
                     "Achtung: Wenn diese Option aktiviert ist, ist es nicht ausgeschlossen, "
                     "dass Emails doppelt versendet werden!",
                     parent)
{
}

void ZahlungMail::pLauf()
{
    MailEinstellungen einstellungen;
    if (!MailEinstellungenLesen(&einstellungen)) {
        Meldung::fehler(meldungTitel, "Die Einstellungen des Mailservers können nicht gelesen werden. "
                                      "Es wurde nichts gesendet.");
        return;
    }
    ZahlMailLauf lauf(einstellungen);
    lauf.setRueckfrage(nochEinmal);
    pFelder();
    pSetLauf(true);
    abort = false;
    const ZahlMailErgebnis e = lauf.ausfuehren(auswahl, pFortschritt(), &abort);
    pLaufEnde();
    if (e.istFehler())
        Meldung::fehler(meldungTitel, e.meldung());
    else if (e.istWarnung())
        Meldung::warnung(meldungTitel, e.meldung());
    else
        Meldung::hinweis(meldungTitel, e.meldung());
    // Another file in the database's place: once the mail that went is
    // named, the program ends as it does for any write to such a file.
    if (e.ende == ZahlMailErgebnis::Ende::DateiErsetzt)
        SqlDateiUnveraendert();
    accept();
}

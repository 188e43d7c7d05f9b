#include "fees/zahlmail.h"

#include "fees/zahlmaillauf.h"

namespace {

const char* const titel = "Zahlungen - Emails";
const char* const meldungTitel = "Zahlungen Email";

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
    ZahlMailLauf lauf(MailEinstellungenLesen());
    pFelder();
    pSetLauf(true);
    abort = false;
    const ZahlMailErgebnis e = lauf.ausfuehren(auswahl, pFortschritt(), &abort);
    pLaufEnde();
    pMeldung(e.istFehler(), meldungTitel, e.meldung());
    accept();
}

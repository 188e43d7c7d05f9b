/*
 * Runs the letter printing from the dialog: pLauf takes over the choices, reads the layout, asks
 * for a printer and hands all of it to ZahlBriefLauf. Both exits before the run must switch the
 * running state off again, as the dialog stays open.
 */
#include "fees/zahlbrief.h"

#include <QPrinter>

#include "fees/zahlbrieflauf.h"
#include "widgets/druckwahl.h"
#include "widgets/meldung.h"

namespace {

const char* const titel = "Zahlungen - Briefe";
const char* const meldungTitel = "Zahlungen Briefe";
const char* const abbruchTitel = "Zahlungen Brief";

}  // namespace

ZahlungBrief::ZahlungBrief(QWidget* parent)
    : ZahlLaufDialog(titel, "&Bereits erstellte Briefe neu drucken",
                     "Achtung: Wenn diese Option aktiviert ist, ist es nicht ausgeschlossen, "
                     "dass Briefe doppelt gedruckt werden!",
                     parent)
{
}

void ZahlungBrief::pLauf()
{
    pFelder();
    pSetLauf(true);
    // The run polls this flag before each row; a leftover true would end it before the first
    // letter.
    abort = false;
    BriefLayout layout;
    if (!BriefLayoutLesen(&layout)) {
        pSetLauf(false);
        Meldung::fehler(meldungTitel, "Die Einstellungen des Briefs können nicht gelesen werden. "
                                      "Es wurde nichts gedruckt.");
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!DruckerWaehlen(&printer, this)) {
        pSetLauf(false);
        return;
    }
    ZahlBriefLauf lauf(printer, layout);
    const ZahlBriefErgebnis e = lauf.ausfuehren(auswahl, pFortschritt(), &abort);
    pLaufEnde();
    const bool abgebrochen = e.ende == ZahlBriefErgebnis::Ende::Abgebrochen;
    // Errors are tested first, because a stopped run can also fail, for instance when its printed
    // letters could not be marked.
    if (e.istFehler())
        Meldung::fehler(meldungTitel, e.meldung());
    else
        Meldung::hinweis(abgebrochen ? abbruchTitel : meldungTitel, e.meldung());
    accept();
}

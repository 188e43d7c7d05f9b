/*
 * Prints the receipts of the chosen members as one print job and keeps their print dates apart
 * until the user decides. ausfuehren() first reads the member numbers, then prepares and prints
 * member by member, and closes the job on every path. The ZuwendErgebnis it returns decides what
 * follows: if vermerkbar() holds, the table of print dates stays for vermerken(), otherwise it is
 * dropped at once. The destructor drops it if nobody recorded it.
 */
#include "donations/zuwendlauf.h"

#include <QList>
#include <QPainter>
#include <QPrinter>

#include <optional>

#include "core/druck.h"
#include "core/sqlleser.h"
#include "core/utilformat.h"
#include "core/wartecursor.h"
#include "donations/zuwendseite.h"
#include "donations/zuwendvorbereitung.h"

// ---------------------------------------------------------------------------
// The result

bool ZuwendErgebnis::vermerkbar() const
{
    // A stopped run counts too: 4 pages printed before the stop can still be recorded. After the
    // other ends nothing can, however many pages came out.
    return seiten > 0 && (ende == Ende::Gedruckt || ende == Ende::Abgebrochen);
}

QString ZuwendErgebnis::frage() const
{
    return QString::number(seiten) + " Seiten gedruckt" + (ende == Ende::Abgebrochen ? " (abgebrochen)" : "")
           + ".\nDruck in Stammdaten vermerken?";
}

QString ZuwendErgebnis::fehler() const
{
    switch (ende) {
    case Ende::Druckfehler:
        return "Fehler beim Drucken, der Druck wurde abgebrochen.";
    case Ende::NichtGelesen:
        return "Fehler beim Lesen der Datenbank, der Druck wurde abgebrochen.";
    case Ende::Unvollstaendig:
        return unvollstaendig + "\nKein Druck wurde in den Stammdaten vermerkt.";
    case Ende::Gedruckt:
    // These ends give an empty text, which the caller takes as no error; not choosing a printer
    // therefore brings no message.
    case Ende::Abgebrochen:
    case Ende::KeinDrucker:
        break;
    }
    return QString();
}

// ---------------------------------------------------------------------------
// The run

struct ZuwendLauf::Druck {
    Druck(QPrinter& printer, std::function<bool(QPrinter*)> waehlen)
        : printer(printer)
        , waehlen(std::move(waehlen))
    {
    }

    // The caller's printer, not owned; it must outlive this object, as a painter has to end before
    // its device goes.
    QPrinter& printer;
    std::function<bool(QPrinter*)> waehlen;
    // One painter for the whole run, so that the receipts of all members go into the same job.
    QPainter painter;
};

namespace {

// The members concerned, read completely before anything is printed;
// false, with none, when they cannot be read.
bool mitgliederLesen(const ZuwendAuswahl& a, QList<int>* mids)
{
    // Each condition adds its placeholders and its values in the same step, which keeps the two in
    // the same order. One member with "nur bereits gedruckte" binds five values: mid, two booking
    // dates, two print dates.
    QString sql = "SELECT DISTINCT mid FROM spende WHERE";
    QStringList werte;
    if (!a.alleMitglieder()) {
        sql += " mid=? AND";
        werte << QString::number(a.mid);
    }
    sql += " jdatum>=? AND jdatum<=?";
    werte << UtilDbDatum(a.von) << UtilDbDatum(a.bis);
    if (a.auswahl == 0) {
        sql += " AND quittung<'2000-01-01'";
    } else if (a.auswahl == 1) {
        sql += " AND quittung>=? AND quittung<=?";
        werte << UtilDbDatum(a.druckVon) << UtilDbDatum(a.druckBis);
    }
    sql += " AND art!='S' ORDER BY mid";

    SqlLeser q(sql);
    q.start(werte);
    while (q.next())
        *mids << int(q.zahl(0));
    // Checked after the loop, so it catches a failed start as well as a break halfway; the numbers
    // read until then are dropped, or a partial list would pass for the whole.
    if (q.fehlerText().isEmpty())
        return true;
    mids->clear();
    return false;
}

}  // namespace

ZuwendLauf::ZuwendLauf(QPrinter& printer, std::function<bool(QPrinter*)> waehlen)
    : druck(std::make_unique<Druck>(printer, std::move(waehlen)))
{
}

ZuwendLauf::~ZuwendLauf()
{
    // Also runs when the table has already been recorded or dropped, so ZuwendZwidatEnd(false)
    // must cope with a second call.
    ZuwendZwidatEnd(false);
}

ZuwendErgebnis ZuwendLauf::ausfuehren(const ZuwendAuswahl& a, const std::function<void(const QString&)>& fortschritt,
                                      const bool* abbruch)
{
    using Ende = ZuwendErgebnis::Ende;
    ZuwendErgebnis e;
    QList<int> mids;
    if (!mitgliederLesen(a, &mids)) {
        e.ende = Ende::NichtGelesen;
    } else if (!mids.isEmpty() && !ZuwendZwidatStart()) {
        // Without the table of print dates no page could be recorded.
        e.ende = Ende::Druckfehler;
        // Skips the loop below, but not the closing steps after it.
        mids.clear();
    }

    ZuwendLeser leser;
    ZuwendBelege belege;
    bool erster = true;
    bool druckfehler = false;
    int zaehler = 0;
    // From the printer's choice to the end of the run.
    std::optional<WarteCursor> warten;
    for (int m : mids) {
        if (abbruch && *abbruch) {
            e.ende = Ende::Abgebrochen;
            break;
        }
        const int n = PrepareZuwend(m, a.auswahl, a.von, a.bis, a.druckVon, a.druckBis, a.alleMitglieder(), &belege,
                                    &leser);
        if (n < 0) {
            e.ende = Ende::NichtGelesen;
            break;
        }
        // Until the first receipt is found, members without one are passed over, so the printer is
        // asked for only when needed: with 0, 0 and 2 receipts the question comes at the third
        // member.
        if (erster) {
            if (n == 0)
                continue;
            if (druck->waehlen && !druck->waehlen(&druck->printer)) {
                e.ende = Ende::KeinDrucker;
                break;
            }
            // Set only after the choice, so the printer dialog has the normal cursor; it ends when
            // this method returns, before the caller asks its question.
            warten.emplace();
        }
        for (int i = 0; i < n && !druckfehler; ++i) {
            if (DruckZuwend(&druck->printer, &druck->painter, belege, i, e.seiten == 0, &druckfehler))
                ++e.seiten;
            // Counts across members: with 4 receipts for the first and 3 for the second, progress
            // is shown once, at the second member's second receipt.
            if (++zaehler == 6) {
                if (fortschritt)
                    fortschritt(QString::number(m));
                zaehler = 0;
            }
        }
        erster = false;
        if (druckfehler) {
            e.ende = Ende::Druckfehler;
            break;
        }
    }
    // DruckBeenden() stands first in the condition so that it runs whatever the end was. Its
    // failure replaces even Abgebrochen, but not a print or read error, which stays as the first
    // cause.
    if (!DruckBeenden(&druck->painter, druck->printer.outputFileName(), &e.unvollstaendig)
        && e.ende != Ende::Druckfehler && e.ende != Ende::NichtGelesen)
        e.ende = Ende::Unvollstaendig;
    // Must follow the line above, which can still turn a recordable end into one that is not.
    if (!e.vermerkbar())
        ZuwendZwidatEnd(false);
    return e;
}

// False means that there was no table to record or that recording failed.
bool ZuwendLauf::vermerken()
{
    // Once only: the table of the run is gone after it.
    return ZwispendeAktiv && ZuwendZwidatEnd(true);
}

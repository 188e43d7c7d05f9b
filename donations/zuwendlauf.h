#ifndef VEMO_ZUWENDLAUF_H
#define VEMO_ZUWENDLAUF_H

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;

// The receipt run, without any widget: selects the members concerned,
// prepares their receipts one member at a time (donations/
// zuwendvorbereitung.h) and prints every receipt as one page
// (donations/zuwendseite.h) onto the printer it is handed. The dialog
// Zuwenddruck drives it, chooses the printer and asks at the end whether
// the print is to be recorded; only vermerken() stores the print dates in
// spende.quittung, all of them as one change or, when that fails, none.
// However many members and contributions the run meets, it holds only one
// member's receipts at a time.
//
// A member is concerned when one of its contributions in the range (every
// kind but "S") is of the selection: not yet printed, printed between the
// print dates, or either. The printer is chosen (`waehlen`) only when the
// first member with receipts is found, so a run with nothing to print
// asks for none.
//
// A run that cannot read its members or a member's rows stops there; a
// page that cannot be begun stops it too; a print job that was not
// completed whole (a PDF file cut off on a full disk) printed nothing.
// None of them can be recorded.

// What a run is to print, as the dialog chose it.
struct ZuwendAuswahl {
    int mid = -1;     // one member (1 or more), else every member
    int auswahl = 0;  // 0 not yet printed, 1 printed between druckVon and druckBis, 2 both
    QDate von;        // booking dates
    QDate bis;
    QDate druckVon;   // dates of receipts printed before
    QDate druckBis;

    // A run over all members, where the minimum total of the settings applies.
    bool alleMitglieder() const { return mid < 1; }
};

// What became of a receipt run.
struct ZuwendErgebnis {
    enum class Ende {
        Gedruckt,        // every member concerned printed (perhaps there was none)
        Abgebrochen,     // asked to stop: the members before it printed
        KeinDrucker,     // no printer was chosen: nothing printed
        NichtGelesen,    // the members or a member's rows cannot be read: stopped there
        Druckfehler,     // a page could not be begun or its print date not kept: stopped there
        Unvollstaendig,  // the print job was not printed whole
    };
    Ende ende = Ende::Gedruckt;
    int seiten = 0;          // the pages printed
    QString unvollstaendig;  // why the print job was not printed whole

    // Whether the pages printed may be recorded: there are some, and the
    // run ended without an error.
    bool vermerkbar() const;
    // The question whether to record them.
    QString frage() const;
    // What went wrong, for a run that ended in an error; empty otherwise.
    QString fehler() const;
};

class ZuwendLauf
{
public:
    // Draws onto `printer`. `waehlen` (when given) chooses it before the
    // first page; when it declines, the run ends without a page.
    explicit ZuwendLauf(QPrinter& printer, std::function<bool(QPrinter*)> waehlen = {});
    // Throws away the print dates that were not recorded.
    ~ZuwendLauf();

    ZuwendLauf(const ZuwendLauf&) = delete;
    ZuwendLauf& operator=(const ZuwendLauf&) = delete;

    // Prints the receipts `auswahl` asks for, each member's after the one
    // before. `fortschritt` is told, after every sixth receipt, the member
    // at work (a dialog shows it and serves its events there); the run
    // stops before the next member once *abbruch (when given) is true, and
    // then counts as aborted. The print job ends with the run, the wait
    // cursor it shows from the printer's choice on too.
    ZuwendErgebnis ausfuehren(const ZuwendAuswahl& auswahl,
                              const std::function<void(const QString& mid)>& fortschritt = {},
                              const bool* abbruch = nullptr);

    // Stores the print dates of the pages printed in spende.quittung: the
    // day of the print for a first print, the earlier date for a reprint,
    // also for the contributions merged into another receipt of their day.
    // All or none; false when none were stored. Only once, after a run that
    // can be recorded.
    bool vermerken();

private:
    struct Druck;
    std::unique_ptr<Druck> druck;
};

#endif

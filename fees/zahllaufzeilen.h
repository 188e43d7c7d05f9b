#ifndef VEMO_ZAHLLAUFZEILEN_H
#define VEMO_ZAHLLAUFZEILEN_H

#include <QChar>
#include <QList>
#include <QString>

#include <functional>

// The rows of the open payment run as the runs that carry it out by one
// form (the e-mails "M", ZahlMailLauf; the letters "B", ZahlBriefLauf) walk
// them; see fees/zahllauf.h for the run itself.

// A row of the run as a run carries it out.
struct LaufZeile {
    QString mid;        // as stored, for the status line and the mark
    int nummer = 0;     // the member number
    QString art;
    QString baustein;   // the text module of the run's form
    long long cent = 0;
    int jahr = 0;       // the fee year it collects
};

// What the treasurer asks a run to carry out: the rows of which kinds (by
// index of ZahlArtenOhneD(); all of them unless told otherwise), and
// whether rows done already are carried out again.
struct LaufAuswahl {
    bool arten[8] = {true, true, true, true, true, true, true, true};
    bool neu = false;
};

// Walks the run's rows of `form` in member order up to the last, or until
// `zeile` returns false, or until *abbruch (when given) is true before a
// row. The rows are read whole before the first is handed on, so that no
// read of the database is open while a row is carried out and marked.
// Every row's kind counts as met; blocked rows, done rows unless
// `auswahl` asks for them again, rows of a kind not chosen and rows of no
// kind but the eight are passed over; `zeile` gets each other row. Returns
// the progress positions of the form for the kinds met; *gelesen (when
// given) tells whether the rows could be read.
QList<int> LaufZeilenGehen(QChar form, const LaufAuswahl& auswahl, const bool* abbruch,
                           const std::function<bool(const LaufZeile&)>& zeile, bool* gelesen = nullptr);

#endif

#ifndef VEMO_ZAHLLAUFZEILEN_H
#define VEMO_ZAHLLAUFZEILEN_H

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QSqlQuery;

// The rows of the open payment run as the runs that carry it out by one
// form (the e-mails "M", ZahlMailLauf; the letters "B", ZahlBriefLauf) read
// and check them; see fees/zahllauf.h for the run itself.

// A row of the run as a run carries it out.
struct LaufZeile {
    QString mid;        // as stored, for the status line and the mark
    int nummer = 0;     // the member number
    QString art;
    QChar form;         // "M" or "B"
    QString baustein;   // the text module of the run's form
    long long cent = 0;
    int jahr = 0;       // the fee year it collects
    int jahrWert = 0;   // zahllauf.jahr as stored (0: none kept)
    QString done;       // zahllauf.done as stored ("" for none)
};

// What the treasurer asks a run to carry out: the rows of which kinds (by
// index of ZahlArtenOhneD(); all of them unless told otherwise), and
// whether rows done already are carried out again.
struct LaufAuswahl {
    bool arten[8] = {true, true, true, true, true, true, true, true};
    bool neu = false;
};

// What a run of one form read of the open payment run.
struct LaufZeilen {
    QList<LaufZeile> zeilen;  // the rows to carry out, in member order
    QList<int> positionen;    // the progress positions of the form for the kinds met
    QByteArray kennung;       // the run they belong to (ZahlLaufKennung())
};

// Reads the run's rows of `form` whole, and the run they belong to, at one
// moment, so that no read of the database is open while a row is carried
// out and marked. Every row's kind counts as met; blocked rows, done rows
// unless `auswahl` asks for them again, rows of a kind not chosen and rows
// of no kind but the eight are not carried out. False when the rows cannot
// be read.
bool LaufZeilenLesen(QChar form, const LaufAuswahl& auswahl, LaufZeilen* gelesen);

// The check that a row of zahllauf is still the one a run read: the same
// member, kind, form, text module of the form, amount and fee year, which
// a run made anew for another year does not have. The condition for a
// WHERE clause, and its values bound by position on q, in this order.
QString LaufZeileBedingung(QChar form);
void LaufZeileBinden(QSqlQuery& q, const LaufZeile& zeile);

// Of the rows `zeilen` a run carried out, the members whose row the
// database does not hold with the mark `done` now (and otherwise as the
// run read it): on the default connection, or, with `datei`, in that file
// read on a connection of its own (the file now under the name of one
// replaced meanwhile). All of them when the rows cannot be read, or there
// is no such file; from a row that cannot be read on, every later one.
QStringList LaufZeilenOhne(const QList<LaufZeile>& zeilen, const QString& done, const QString& datei = QString());

#endif

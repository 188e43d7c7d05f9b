#ifndef VEMO_ZAHLLAUF_H
#define VEMO_ZAHLLAUF_H

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "core/utilsql.h"

// The payment run: the work list of one collection of membership fees, and
// what every step of the collection knows about it. Callers that change
// several things at once wrap these calls in their own SqlTransaktion; a
// routine that reads and then writes holds both in one, a part of the
// caller's when one is open.
//
// A run is the rows of table zahllauf, one per member due (key mid), and
// its progress string, the setting "Status/Zahlungen". At most one run is
// open; no row for Status/Zahlungen means that none is. The run dialog
// creates both, the run editor changes single rows, the e-mail run, the
// letter run and the DTAUS dialog carry the rows out, and the closing
// books them and removes both. Each row names the year whose fee it
// collects (ZahlZeilenJahr()).
//
// Kinds of notice (zahllauf.art), one character each, case-sensitive:
// "R" invoice, "r" invoice to a new member, "L" announcement of a direct
// debit, "l" the same to a new member, "D" the direct debit itself, "G"
// notice after a returned debit, "1" "2" "3" the reminders. The menu, the
// run dialog and the summary list all nine in the order R r L l D G 1 2 3
// (ZahlArten()). The eight kinds other than D are sent as e-mail (form "M")
// or printed as letter (form "B"); every loop over them goes in the order
// R r L l G 1 2 3 (ZahlArtenOhneD(), index 0 to 7). A D row also has a form,
// but only the DTAUS dialog carries it out.
//
// The progress string has 17 characters, one per position: position 0
// stands for the direct debits, position 2k+1 for the e-mails and 2k+2 for
// the letters of the kind with index k of ZahlArtenOhneD(). Each position
// holds "N" (the run has no such rows), "J" (created, not yet carried out)
// or "D" (carried out). Readers take the string as it is stored: a position
// at or beyond its end, or holding any other character, counts as nothing.
// A stage that completes a position sets it to "D" and never back, and only
// for the run it carried out: another program may close the run and make
// a new one meanwhile (ZahlLaufKennung()).

// One kind of notice with everything the steps of a run know about it.
struct ZahlArt {
    QChar art;          // zahllauf.art
    QString dialog;     // check box of the run dialog: "Vorkasse"
    QString menu;       // entry of the menu "&Bearbeiten" and check box of
                        // the e-mail and letter runs: "&Vorkasse"
    QString titel;      // caption of the run editor: "Vorauskasse"
    QString summe;      // row of the run's summary: "Rechnungen"
    QChar statusNeu;    // mitglied.zahlstatus after the run is closed
    QString textMail;   // setting naming the e-mail's text module
    QString textBrief;  // setting naming the letter's text module; both
                        // empty for D
    int posMail;        // positions in the progress string; 0 and 0 for D
    int posBrief;

    // The position that a row of this kind in this form counts for.
    int position(QChar form) const { return form == QLatin1Char('M') ? posMail : posBrief; }
};

// All nine kinds: R r L l D G 1 2 3.
const QList<ZahlArt>& ZahlArten();
// The eight kinds other than D: R r L l G 1 2 3.
const QList<ZahlArt>& ZahlArtenOhneD();
// The kind with this letter; nullptr when it is none of the nine.
const ZahlArt* ZahlArtVon(QChar art);

// The setting that names the account of the direct debits; a D row carries
// it in bausteinm.
inline const QString ZahlKontoDtausKey = QStringLiteral("Zahlungen/KontoDtaus");

// Number of positions of the progress string, and the position of the
// direct debits.
inline constexpr int ZahlStatusLaenge = 17;
inline constexpr int ZahlPosDtaus = 0;

// Reads the progress string into *status: Gefunden with its value, Keine
// when no run is open, Fehler when the read failed (a failed read is not
// "no run"); *status is empty unless a row was found.
SqlZeile ZahlStatusLesen(QString* status);

// Whether a position is set ("J" or "D") or open ("J").
bool ZahlPosGesetzt(const QString& status, int pos);
bool ZahlPosOffen(const QString& status, int pos);

// The update rule of a stage that completed position pos: "D" at pos when
// the string is longer than pos, else the string unchanged.
QString ZahlPosErledigt(QString status, int pos);
// The DTAUS dialog's rule for position 0: "D" followed by the string from
// its second character on, whatever its length.
QString ZahlPosDtausErledigt(const QString& status);

// Marks positions of the stored string done by the update rule and writes
// it back (also when nothing changed). Without a stored string nothing is
// written. False when the read or the write fails; the stored string is
// then unchanged.
bool ZahlStatusErledigt(const QList<int>& positionen);
// The same for position 0 by the DTAUS dialog's rule.
bool ZahlStatusDtausErledigt();

// What tells one run from another: the sign its creation gave it
// (ZahlLaufZeichnen()), and its rows' members with the kind and the fee
// year of each. A run made anew has another one, also when it holds the
// same members, kinds and years; so has a run whose rows another program
// changed to other members, kinds or years, sign or not (an older copy of
// the program gave none). What the run editor and the steps change in a
// row (form, amount, blocked, done, debit date) leaves it as it is. False
// when the rows or the sign cannot be read.
bool ZahlLaufKennung(QByteArray* kennung);
// Whether the open run is still the one of `kennung`.
enum class ZahlLaufStand { Gleich, Geaendert, Fehler };
ZahlLaufStand ZahlLaufPruefen(const QByteArray& kennung);

// Where the sign of the open run is kept.
inline const QString ZahlLaufZeichenKey = QStringLiteral("Status/ZahlungenLauf");
// Gives the run being made a sign of its own, drawn at random. Creating a
// run calls it with its progress string; closing the run removes it
// (ZahllaufLoeschen()). False when it cannot be written.
bool ZahlLaufZeichnen();

// ZahlLaufPruefen() for a step that checks its run before each row it
// carries out: the rows are read again only when another program has
// committed a change to the database since the run was last found the
// same (SQLite's data_version), so that a run of many rows is not read
// whole for each of them while nobody else writes.
class ZahlLaufWache
{
public:
    ZahlLaufWache() = default;
    explicit ZahlLaufWache(const QByteArray& kennung) : kennung(kennung) {}
    ZahlLaufStand pruefen();

private:
    QByteArray kennung;
    qint64 stand = -1;  // the data_version at which the run was last the same
};

// The fee year: the year whose fee a member owes first, the year of the
// first day not paid for. That is the day after the paid-until date, or the
// entry date when it lies later; a date on or before 1900-01-01 (the stored
// "no date") or an unreadable one counts as none, and without either the
// run's year is owed. A run made in `laufJahr` collects no later year.
int ZahlBeitragsjahr(const QDate& bezahlt, const QDate& eintritt, int laufJahr);

// The fee year a row of the open run collects: the one the run fixed for it
// when it was made (zahllauf.jahr), so that its notice, its debit and its
// closing name the same year whatever happens to the member meanwhile. A
// row without one (made by an older copy of the program) collects the
// member's fee year as of `heute`.
int ZahlZeilenJahr(const QVariant& gespeichert, int mid, const QDate& heute);

// Writes a new progress string in place of any stored one. False when a
// statement fails.
bool ZahlStatusSchreiben(const QString& status);

// Where an older copy of the program kept a year for the whole run. Nothing
// reads it any more: each row carries its own. Creating and closing a run
// remove it, so that no such row outlives the run it was made for.
inline const QString ZahlJahrKey = QStringLiteral("Status/ZahlungenJahr");

// Removes the run: its progress string, its sign, a run's year an older
// copy kept (ZahlJahrKey), then every row of zahllauf. False at the first
// statement that fails.
bool ZahllaufLoeschen();

#endif

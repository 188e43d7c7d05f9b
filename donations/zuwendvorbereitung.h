#ifndef VEMO_ZUWENDVORBEREITUNG_H
#define VEMO_ZUWENDVORBEREITUNG_H

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

// The receipts of one member, prepared for their pages: PrepareZuwend
// collects every receipt-worthy contribution (every kind but "S") of the
// member in the range of booking dates from spende, however many, takes
// each amount from the booking's first line in kgkto, nets refunds against
// contributions booked not later than the refund, merges contributions of
// one day into one receipt and loads the member's address lines. A booking
// netted to nothing is marked at once with the receipt date 2200-12-31
// (never a receipt), unless it carries the date of a receipt already
// issued. A run over many members prepares one member at a time: only that
// member's contributions are held.
//
// The print dates of a run are collected in the temporary table zwispende
// (one row per booking a page covers, written by the page, DruckZuwend in
// donations/zuwendseite.h) and reach spende.quittung only when the run is
// confirmed (ZuwendZwidatEnd(true)), all of them as one change or none.
//
// spende.quittung: a date before 2000-01-01 (or none) means not yet
// printed, a later date the day the receipt was printed, 2200-12-31 never
// a receipt.

// One receipt of the member being prepared.
struct ZuwendEintrag {
    QDate jdatum;       // booking date
    int jlfd = 0;       // running number of the booking within its date
    long long cent = 0; // amount; 0: no page of its own (merged or netted)
    QString art;        // kind of contribution
    QDate drudat;       // print date: today, or the earlier date of a reprint
    bool quittiert = false; // a receipt was issued for it (a date from 2000 on)

    // A waiver of the reimbursement of expenses: a class of its own on the
    // page and when a day's contributions are merged.
    bool aufwand() const { return art == QLatin1String("A"); }
};

// The receipts of one member in the order of their bookings, with the
// address lines their pages bear.
struct ZuwendBelege {
    int mid = 0;
    QString adr1;  // name line
    QString adr2;  // street line
    QString adr3;  // postcode and place
    QList<ZuwendEintrag> tab;
};

// zwispende exists for the current run.
extern bool ZwispendeAktiv;

// Prepares zwispende for a run: created when missing, emptied always, so
// that no row of an earlier run survives into this one. False when that
// fails: the run then records nothing.
bool ZuwendZwidatStart();
// Ends the use of zwispende; with `write` its print dates are stored in
// spende.quittung first, all or none. Drops the table. False when the dates
// were to be stored and are not.
bool ZuwendZwidatEnd(bool write);

// The read of the preparation (the member's contributions with the first
// line of each booking and the member's address), prepared once: a run over
// many members hands one reader to every preparation; the day the reader
// was made is the print date of its receipts. Destroy it before the
// connection is closed.
class ZuwendLeser
{
public:
    ZuwendLeser();
    ~ZuwendLeser();
    ZuwendLeser(const ZuwendLeser&) = delete;
    ZuwendLeser& operator=(const ZuwendLeser&) = delete;

    struct Abfragen;
    Abfragen& abfragen() { return *d; }

private:
    std::unique_ptr<Abfragen> d;
};

// Fills *belege with the receipts of member `mid` and returns their number,
// or -1 when the member's rows cannot be read. auswahl: 0 only bookings not
// yet printed, 1 only bookings printed between druckVon and druckBis, 2
// both. von/bis bound the booking date. In a run over all members
// (alleMitglieder) a member whose receipts total less than the minimum of
// the settings gets none. A member whose postcode is "ZZZZZ" gets none.
// Without a reader it reads with one of its own.
int PrepareZuwend(int mid, int auswahl, QDate von, QDate bis, QDate druckVon, QDate druckBis,
                  bool alleMitglieder, ZuwendBelege* belege, ZuwendLeser* leser = nullptr);

#endif

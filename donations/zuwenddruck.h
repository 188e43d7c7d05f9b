#ifndef VEMO_ZUWENDDRUCK_H
#define VEMO_ZUWENDDRUCK_H

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class QCloseEvent;
class QComboBox;
class QDateEdit;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QVBoxLayout;

// Donation receipts, one page per receipt, printed member by member.
//
// Preparation: PrepareZuwend collects one member's receipt-worthy
// contributions (every kind but "S") from spende into the receipt table
// ZuwendTab, takes each amount from the booking's first line in kgkto, nets
// refunds against contributions booked not later than the refund, merges
// contributions of one day into one receipt and loads the member's address
// lines. A booking netted to nothing is marked at once with the receipt date
// 2200-12-31 (never a receipt), unless it carries the date of a receipt
// already issued. There is one receipt table in the program; each
// preparation overwrites it.
//
// Page: DruckZuwend prints one entry of the table as one page and records
// the booking with its print date in the temporary table zwispende. The
// donor's address lines stay inside the address window and the donor box,
// descenders included, whatever the metrics of the print font.
//
// Run: the dialog Zuwenddruck selects the members, prepares and prints them
// and asks at the end whether the print is to be recorded; only then do the
// print dates reach spende.quittung (ZuwendZwidatEnd(true)), all of them as
// one change or, with a message, none. A print job that was not completed
// whole (a PDF file cut off on a full disk), or a run that could not read a
// member's rows, asks nothing and records nothing; the message says why.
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
};

inline constexpr int ZuwendMax = 100;
extern ZuwendEintrag ZuwendTab[ZuwendMax];
extern int ZuwendAnzahl;
extern int ZuwendMid;
extern QString ZuwendAdr1;  // name line
extern QString ZuwendAdr2;  // street line
extern QString ZuwendAdr3;  // postcode and place
extern bool ZwispendeAktiv; // zwispende exists for the current run

// Prepares zwispende for a run: created when missing, emptied always, so
// that no row of an earlier run survives into this one.
void ZuwendZwidatStart();
// Ends the use of zwispende; with `write` its print dates are stored in
// spende.quittung first, all or none. Drops the table. False when the dates
// were to be stored and are not.
bool ZuwendZwidatEnd(bool write);

// The reads of the preparation (a member's address, the member's
// contributions with the first line of each booking), prepared once: a run
// over many members hands one reader to every preparation.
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

// Fills the receipt table for member `mid` and returns the number of its
// entries (0..100), or -1 when the member's rows cannot be read. auswahl: 0
// only bookings not yet printed, 1 only bookings printed between druckVon
// and druckBis, 2 both. von/bis bound the booking date. In a run over all
// members (alleMitglieder) a member whose receipts total less than the
// minimum of the settings gets none. A member whose postcode is "ZZZZZ"
// gets none. Without a reader it reads with one of its own.
int PrepareZuwend(int mid, int auswahl, QDate von, QDate bis, QDate druckVon, QDate druckBis,
                  bool alleMitglieder, ZuwendLeser* leser = nullptr);

// Prints entry `index` of the receipt table as one page: with `first` it
// begins `painter` on `printer`, otherwise it starts a new page. Returns
// whether a page was printed; an entry of amount 0 gets its zwispende row
// but no page. When the painter cannot begin or the new page fails,
// nothing is drawn, *druckFehler is set and false is returned.
bool DruckZuwend(QPrinter* printer, QPainter* painter, int index, bool first, bool* druckFehler = nullptr);

// The dialog that prints the receipts of one member (mid of 1 or more) or
// of all members, chooses the printer once per run and asks at the end
// whether the print dates are to be stored. While a run is going, Abbruch,
// Escape and closing the window only ask it to stop before the next
// member. Every run ends the dialog.
class Zuwenddruck : public QDialog
{
    Q_OBJECT

public:
    Zuwenddruck(int mid, QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private slots:
    void pDrucken();
    void pDoppelChg();

private:
    void pForm(QVBoxLayout* haupt);
    void pKnoepfe(QVBoxLayout* haupt);
    void pSetLauf(bool laufend);
    QString pBedingung(int auswahl) const;
    bool pMitglieder(int auswahl, QList<int>* mids) const;
    void pAbschluss(int seiten, bool abgebrochen);

    int mid;
    QComboBox* auswahl;
    QDateEdit* datumVon;
    QDateEdit* datumBis;
    QDateEdit* druckVon;
    QDateEdit* druckBis;
    QPushButton* drucken;
    QPushButton* abbruch;
    QLabel* status;
    bool laeuft = false;
    bool abbrechen = false;
};

#endif

#ifndef VEMO_ZAHLERST_H
#define VEMO_ZAHLERST_H

#include <QDate>
#include <QDialog>
#include <QIntValidator>
#include <QMap>
#include <QString>

#include <functional>

#include "fees/zahllauf.h"

class Fortschritt;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class WKonto;

// Creating a payment run (see fees/zahllauf.h for the run itself).
//
// The run parameters are the 21 settings "Zahlungen/...": four waiting
// intervals in days, the names of the e-mail and letter text modules of the
// eight kinds other than D, and the account of the direct debits. The
// dialog ZahlungErst loads them, lets the treasurer change them and tick
// the kinds wanted, saves them and creates the run with ZahlLaufErstellen.
//
// Creating a run discards the previous one and selects every regular
// member (number below 1000000) who has not left and has not paid up to 31
// December of the current year. Each member's payment status and method
// decide the kind of notice:
//   status "N": "l" for a direct-debit payer ("L"), else "r";
//   status "R": "D" for a direct-debit payer, after the interval
//     Rechnung->Lastschrift, else the first reminder "1" after
//     Rechnung->1.Mahnung;
//   status "1": "2" after 1.Mahnung->2.Mahnung; "2": "3" after
//     2.Mahnung->3.Mahnung;
//   status blank or empty: "L" for a direct-debit payer, "G" after a
//     returned debit (method "G"), else "R";
//   any other status: no notice.
// The days from the status date to today must reach the interval (kinds
// without one still exclude a status date in the future; an unreadable
// status date lies far in the past). A kind other than D is made only when
// it is ticked with at least one module name, and for a member without an
// e-mail address only when its letter module is named; D needs its tick
// only. A row is sent as e-mail ("M") when the member has an address and
// the kind's e-mail module (for D: the debit account) is named, else as
// letter ("B"). Each row collects the member's fee year (ZahlBeitragsjahr():
// the year of the first day not paid for, never after the year of the run),
// and the amount is the yearly fee (0 counts as 36.00 EUR) times the months
// from the latest of 1 January of that year, the paid-until date and the
// entry date to the year's end, inclusive, over 12, cut toward zero.

// The run parameters as the dialog's fields give them.
struct ZahlParameter {
    // Days Rechnung->Lastschrift, Rechnung->1.Mahnung,
    // 1.Mahnung->2.Mahnung and 2.Mahnung->3.Mahnung.
    int tage[4] = {7, 7, 7, 7};
    // Per kind of ZahlArten(): the e-mail and the letter module (for D the
    // debit account and nothing) and whether e-mails and letters of the kind
    // are wanted (for D both say whether the direct debits are).
    QString textMail[9];
    QString textBrief[9];
    bool mail[9] = {};
    bool brief[9] = {};
};

// What a creation found: rows per position of the progress string, and
// rows and the sum of their amounts per kind of ZahlArten() and fee year.
struct ZahlErgebnis {
    struct Posten {
        int anzahl = 0;
        long long summe = 0;  // a sum beyond the range stays at its end
    };
    int zaehler[ZahlStatusLaenge] = {};
    // Per kind of ZahlArten(): its rows by fee year.
    QMap<int, Posten> posten[9];

    // Counts a row of kind index `art`, fee year `jahr` and amount `cent`
    // at its position `pos` of the progress string.
    void zaehle(int art, int pos, int jahr, long long cent);
    bool gefunden() const;
    // The progress string of the run: "J" where rows were made, else "N".
    QString status() const;
    // The closing message: a table of the kinds with rows, their counts and
    // sums, each in a column of its own, padded so that no two run
    // together. A run whose rows collect more than one fee year (arrears
    // beside the current year) has a line per kind and fee year, each
    // naming its year after the kind; a run of one fee year does not name
    // it.
    QString zusammenfassung() const;
};

// What of the open run is carried out already: its rows done ("J") by
// e-mail and by letter (kinds other than D), and its direct debits taken
// into a DTAUS file with "&Ok", with their sum.
struct ZahlLaufDurchgefuehrt {
    int mails = 0;
    int briefe = 0;
    int lastschriften = 0;
    long long summe = 0;
};
// False when the run's rows cannot be read.
bool ZahlLaufDurchgefuehrtLesen(ZahlLaufDurchgefuehrt* d);

// The question the payment menu asks before an open run is made anew: the
// warning that its data go, what of it is carried out already (notices
// sent, letters printed, direct debits with their sum in a DTAUS file), or
// that this cannot be read, and whether to make the run anew. A run of
// which nothing is carried out is asked about in the warning and the
// question alone.
QString ZahlLaufNeuFrage();

// Creates the run for `heute` in one transaction: the previous run goes,
// the new rows come, each with its fee year, and the progress string and
// the run's sign (ZahlLaufZeichnen()) are written when any row was made.
// `fortschritt` is told the number of the member being decided: of the
// first, and then of one every 50 ms, so that a dialog can show it and
// serve its events without slowing the run.
// False, with the previous run still in place, when any statement fails.
bool ZahlLaufErstellen(const ZahlParameter& p, const QDate& heute, ZahlErgebnis* ergebnis,
                       const std::function<void(const QString& mid)>& fortschritt = {});

// The dialog "Erstellung Zahlungsdaten". "&Ok" saves the parameters,
// creates the run, shows what was made and closes; while the run is being
// made the dialog cannot be left. When saving or creating fails it says so
// and stays open with nothing changed by that step. When its settings
// cannot be read, it does not open (and so saves nothing over them) and
// says so. The standard dialog
// keys hold: Return presses "&Ok" (or the button with the focus), except in
// the account field holding a search text, where it opens the lookup.
class ZahlungErst : public QDialog
{
    Q_OBJECT

public:
    explicit ZahlungErst(QWidget* parent = nullptr);

public slots:
    void reject() override;
    int exec() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

protected slots:
    void pLauf();

private:
    void pFelder();
    bool pReadParam();
    bool pSaveParam();
    void baueFelder();
    void baueRaster();
    void baueKnoepfe();
    void verbinde();
    // A kind's box ticked or not: its two module fields open or locked.
    void pState(int art, int state);
    void setLauf(bool an);
    // The closing message of a run, and the one of a step that failed.
    void melde(const QString& text);
    void fehler();
    // The 21 settings in the order in which they are loaded and saved.
    QList<QPair<QString, QLineEdit*>> einstellungen() const;

    QIntValidator tageValidator;
    QLineEdit* tage[4] = {};
    // Per kind of ZahlArten(): its check box and its two module fields (none
    // for D, which has the account field instead).
    QCheckBox* box[9] = {};
    QLineEdit* textMail[9] = {};
    QLineEdit* textBrief[9] = {};
    WKonto* konto = nullptr;
    QLabel* kontoText = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* abbruch = nullptr;
    Fortschritt* fortschritt = nullptr;
    bool gelesen = false;  // the settings
    bool laeuft = false;
    // The Return under way was typed in the account field on a search text.
    bool kontoSucht = false;

    ZahlParameter parameter;
};

#endif

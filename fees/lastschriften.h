#ifndef VEMO_LASTSCHRIFTEN_H
#define VEMO_LASTSCHRIFTEN_H

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

// The direct debits of the open payment run (the rows of zahllauf of kind
// "D", see fees/zahllauf.h) on their way into a file for the bank: prepared
// and checked, read back for the file and its lists, and closed once the
// file was written. Which file they go into is none of this class's
// business: the file's format tells the preparation what it demands of a
// debit (LastschriftRegeln) and reads the good debits back through
// guteZeilen(); fees/dtausformat.h is the one such format.
//
// The debits pass through the temporary table zwidtaus on the default
// connection: the preparation checks each debit against the member's bank
// data and the bank-code table and writes one row per debit, a good row
// (ff " ") or an error row (ff "F", with the error text in konto). The
// good rows are read in the order of bank code, account and member number.
// A good row always has an 8-digit bank code, an account of at least two
// digits and a positive amount, each as the format's rules let it pass.

// A good debit as a file takes it.
struct Lastschrift {
    int mid = 0;
    QString inhaber;  // in the file's character set
    long long blz = 0;
    long long konto = 0;
    long long cent = 0;
    int jahr = 0;  // the fee year the debit collects, of its row of the run as prepared
};

// What the file the debits go into demands of each of them. The rules are
// applied to every debit inside the preparation's one statement.
struct LastschriftRegeln {
    // A holder's or bank's name in the file's character set.
    QString (*text)(const QString&) = nullptr;
    // What a holder as the member gave it does not meet, as the error row
    // names it, empty when nothing; asked only of a holder that has fewer
    // than two signs but blanks in the character set, or no letter A to Z
    // among them.
    QString (*inhaberFehler)(const QString&) = nullptr;
    // The digits of a bank code or an account number, in order.
    QString (*ziffern)(const QString&) = nullptr;
    // What an account number as the member gave it does not meet, as the
    // error row names it; empty when the file can carry it.
    QString (*kontoFehler)(const QString&) = nullptr;
    // The first amount in cents too large for the file.
    long long centGrenze = 0;
};

// What a preparation made: good rows with the sum of their amounts, and
// error rows.
struct LastschriftZahlen {
    int gut = 0;
    int fehler = 0;
    long long cent = 0;
};

// What closing the written debits came to.
enum class LastschriftAbschluss {
    Vermerkt,    // done, with the progress string
    NichtOffen,  // the file's debits are no longer open debits of the run
    Fehler       // a statement failed
};

class Lastschriften
{
public:
    explicit Lastschriften(const LastschriftRegeln& regeln);

    // Prepares zwidtaus from the open run: creates the table when it does
    // not exist and empties it, then takes every kind-D row of zahllauf that
    // is not blocked and not done (or done as well with `neu`). A member
    // without an address is left out; any other debit gives a good row or an
    // error row: "Keine Bankverbindung eingetragen", "Bankleitzahl zu kurz",
    // "Kontonummer fehlt", what the rules find wrong with the account
    // number, what they find wrong with the holder ("Kontoinhaber fehlt",
    // "Kontoinhaber nicht darstellbar"), "Bankleitzahl existiert nicht", "Betrag
    // nicht positiv", "Betrag zu hoch" (from the rules' limit on) (a later
    // one replaces an earlier one). Holder and bank are kept in the file's
    // character set, bank code and account as their digits. It writes only
    // its temporary table and takes no lock that would keep another program
    // from writing. False, with nothing counted and no row of this
    // preparation in the table, when the table cannot be prepared or the
    // rows cannot be stored.
    bool vorbereiten(bool neu);
    // What the last preparation made; nothing before the first one and
    // after one that failed.
    const LastschriftZahlen& zahlen() const { return gezaehlt; }

    // Hands every good row to `je` in the file's order (bank code, account,
    // member number), each with the fee year its row of the run had when
    // it was prepared (the file names the year the run collects, whatever
    // another program does to the run meanwhile); stops
    // early when `je` returns false. False when the rows cannot be read.
    bool guteZeilen(const std::function<bool(const Lastschrift&)>& je) const;
    // Hands every error row (member number, error text) to `je` by member
    // number; stops early when `je` returns false. False when the rows
    // cannot be read.
    bool fehlerZeilen(const std::function<bool(int mid, const QString& text)>& je) const;

    // Closes the written debits in one transaction: every good row gets
    // done "J" in zahllauf, with the debit date in bausteinb when `datum` is
    // valid and after 1900; the direct debits of Status/Zahlungen become
    // "D". Only while the run is still the one prepared from (ZahlLaufKennung())
    // and every debit is still the open debit it was prepared from: its
    // row of zahllauf of kind D, not blocked, of the same amount and fee
    // year and not yet done (done as well when the last preparation took
    // done ones). When another program has closed the run (and maybe made
    // it anew for another year), carried its debits out or changed one of
    // them meanwhile, nothing is changed (NichtOffen), and the file must
    // not be handed to the bank. Nothing is changed either when a statement
    // fails (Fehler).
    LastschriftAbschluss abschliessen(const QDate& datum);

    // Drops zwidtaus; true when it is gone.
    static bool entfernen();
    // Whether the run has an account for its debits (Zahlungen/KontoDtaus
    // of more than one character) into *datum: only then do the debits
    // carry a debit date. False when the setting cannot be read.
    static bool mitDatum(bool* datum);

private:
    bool fuellen(LastschriftZahlen* zahlen, QByteArray* kennung) const;
    static bool tabelleAnlegen();

    LastschriftRegeln regeln;
    bool mitErledigten = false;  // of the last preparation
    LastschriftZahlen gezaehlt;
    QByteArray lauf;  // the run the last preparation read
};

#endif

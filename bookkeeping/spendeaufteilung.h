#ifndef VEMO_SPENDEAUFTEILUNG_H
#define VEMO_SPENDEAUFTEILUNG_H

#include <QDate>
#include <QString>
#include <QVariantList>

#include <memory>

#include "core/utilsql.h"

// The contribution record of one booking as plain fields ready for SQL:
// the member or donor, the kind ("Z", "G", "A", "S", "M", "T"), the
// structure unit, the receipt date, the shares of the six levels in
// hundredths of a percent (international, federal, state, district, county,
// local), the kind's accounts and cost centres, the member's paid-until
// dates, the booking amount and the bank fee.
struct SpendeSatz {
    int mid = 0;
    QString key;  // the member's address key
    QString midText;
    QString gliederung;
    QString quittung;
    QString art;
    long long proz[6] = {};
    QString prozText[6];
    QDate bezahltAlt;
    QDate bezahltNeu;
    bool midBuchung = false;
    // kontokasse, kontobank, kontoanonkasse, kontoanonbank, kontojurkasse,
    // kontojurbank, then the cost centres kostkasse ... kostjurbank.
    QString parameter[12];
    long long betrag = 0;
    long long bankGebuehr = 0;  // in cents
};

// The split of one amount as it is booked: the main booking (the whole
// amount on the main account, with the booking text and its cost centre)
// and the levels' six rows, each booked from the main account to the row's
// account; a row of amount 0 books nothing, and unused rows are empty.
struct Aufteilung {
    struct Zeile {
        long long cent = 0;
        QString konto;
        QString kost;  // the cost centre
    };
    QString text;        // the booking text
    long long cent = 0;  // the main booking's amount: the amount split
    QString hauptKonto;  // empty when the kind names no account
    QString kost;        // the main booking's cost centre
    Zeile zeilen[6];

    // Row i; an empty row for any i beyond the six.
    Zeile zeile(int i) const { return i >= 0 && i < 6 ? zeilen[i] : Zeile(); }
};

// What follows from a contribution record without any form: the split of
// its amount over the levels and its storage.
//
// The split books the amount to the main account (the kind's account for a
// named, an anonymous or a legal donor, cash or bank; the member's own
// account where the kind books per member) and hands the levels their
// shares: a membership fee only for the months of its year in which the
// person was a member, each share walking up the chain of units to the
// first level that exists (a unit founded after the fee's months passes
// them upwards), rounded to the cent; a share on the main account itself is
// no booking, the bank fee gets a row of its own, and the rounding rest
// goes to the first row.
//
// The storage writes the record under its booking, or removes it when no
// member or donor is given; a membership fee moves the member's paid-until
// date and payment state with it, both as one change.
//
// The dialog Spende keeps the record of its form here: it sets satz() from
// what the form shows before it splits or stores. The closing of a payment
// run sets each fee by setBeitrag() within a series instead.
class SpendeAufteilung
{
public:
    SpendeAufteilung();
    ~SpendeAufteilung();

    SpendeSatz& satz() { return s; }
    const SpendeSatz& satz() const { return s; }
    // After the record has changed, the split is computed anew on the next
    // call of aufteilung().
    void neuBerechnen() { berechnet = false; }
    bool istBerechnet() const { return berechnet; }

    // Loads the defaults of the record's kind: its shares (a rest up to
    // 100 % goes to the level above the own unit), its accounts and cost
    // centres and whether it books per member.
    void artParameter();

    // The stored record of a booking, as read back.
    struct Gespeichert {
        QString mid;
        QString art;
        QString gliederung;
        QDate quittung;
        long long proz[6] = {};
    };
    SqlZeile lies(QDate jdatum, int jlfd, Gespeichert* g) const;
    // Stores the record under the booking, or removes it when no member or
    // donor is given; a membership fee moves the member's paid-until date
    // and payment state. Outside a series it holds both in a transaction of
    // its own. False when a statement failed.
    bool write(QDate jdatum, int jlfd);

    // For a caller that stores the records of many bookings inside one
    // transaction it holds (the closing of a payment run): between
    // beginSerie() and endeSerie() the units and the kinds' defaults are read
    // once (they cannot change while that transaction runs) and the
    // statements are prepared once. endeSerie() leaves an empty record.
    void beginSerie();
    void endeSerie();
    // Within a series: the record exactly as the form of the dialog makes it
    // when emptied and preset by Spende::setParam(). aufteilung() and write()
    // then use this record; write() stores it without a savepoint of its
    // own, the caller's transaction holds it. False outside a series or when
    // the member could not be read.
    // With `beitragsJahr` a membership fee pays that year, whatever dates it
    // moves: its booking text, cost centre and months are of that year, and
    // the member's paid-until date moves up to paidUntil but never back.
    bool setBeitrag(int mid, char kind, QDate paidUntil, int beitragsJahr = 0);

    // The split of the amount, for a cash or a bank booking; "%Jahr%" and
    // "%MID%" in its texts are filled. The split is recomputed first when
    // the record has changed; otherwise `cash` and `amount` only serve the
    // texts and the main booking.
    Aufteilung aufteilung(bool cash, long long amount);

    // The paid-until date a membership fee proposes from the stored one `p`:
    // a payment pays to the end of the year after a December date, else to
    // the end of p's own year; a refund (a negative amount) takes a year back.
    static QDate bezahltBisVorschlag(const QDate& p, long long betrag);
    // The kind's code and its place in the list of kinds; an unknown code is
    // "Z", the first.
    static int artIndex(const QString& code);
    static QString artCode(int index);
    // The dates a date field of the form takes.
    static const QDate ersterTag;
    static const QDate letzterTag;

private:
    // The working values of one split, handed from step to step.
    struct Rechnung {
        long long gebuehr = 0;
        long long brutto = 0;
        QString selbst;
        bool selbstBekannt = false;
        int ebeneEigen = 0;
        int ebeneEinheit = 0;
        int beitragsJahr = 0;
        long long monat[12][6] = {};  // per month and level column, in hundredths of a percent
        int erster = 0;               // the months the fee covers
        int letzter = 11;
        QString einheitKonto[6];      // the unit's account per level column
    };
    enum class Spender { Benannt, Anonym, Juristisch };
    struct Serie;
    // A unit's row as the split reads it.
    struct Einheit {
        QDate gegruendet;
        int ebene = 0;
        QString teilvon;
        QString bukto;
        QString namekurz;
    };
    // The unit `namekurz`, and the top unit (level 0); false when there is
    // none. Within a series each is read once.
    bool pEinheit(const QString& namekurz, Einheit* e);
    bool pOberste(Einheit* e);
    // Within a series the record's member as setBeitrag() set it.
    void pSatz();
    QString pVariablen(long long amount, QString text);
    // The year a member's fee of this amount pays.
    int pBeitragsJahr(long long amount) const;
    // The split of the amount into the rows, in its steps.
    void pAufteilen(bool cash, long long amount, long long gebuehr);
    void pEbenen(Rechnung& r);
    Spender pBuchungstext(int ebeneEinheit);
    void pKonten(bool cash, Spender spender);
    void pMonatstabelle(Rechnung& r);
    void pBeitragsmonate(Rechnung& r, long long amount);
    // False when the own unit has no row: then every row stays empty.
    bool pKette(Rechnung& r);
    void pAnteile(Rechnung& r);
    void pZeilenLeeren(int ab);
    // The two writes of write(): the record's row, and for a membership
    // fee the member's paid-until date and payment state; false when a
    // statement fails.
    bool pSchreibeSatz(const QString& datum, const QString& lfd);
    bool pSchreibeBeitrag();
    void pLeeren();

    SpendeSatz s;
    int ebeneSelbst = 0;
    bool berechnet = false;

    // The split
    long long anteil[6] = {};
    QString anteilKonto[6];
    QString anteilKost[6];
    QString kost;
    QString konto;
    QString hauptKonto;
    QString buText;

    std::unique_ptr<Serie> serie;
    // The record was set by setBeitrag().
    bool ausSerie = false;
    int serieMid = 0;
    int serieJahr = 0;  // the fee year given to setBeitrag(), or 0
    // What setBeitrag() read of the member: its address row (name1, name2,
    // plz, ort) and its member row (gliederung, bezahlt, sex, eintritt,
    // austritt, zahlart, zahlstatus); empty when there is none.
    QVariantList serieAdresse;
    QVariantList serieMitglied;
};

#endif

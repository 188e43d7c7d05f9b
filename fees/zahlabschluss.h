#ifndef VEMO_ZAHLABSCHLUSS_H
#define VEMO_ZAHLABSCHLUSS_H

#include <QDate>
#include <QStringList>

#include <functional>

#include "core/mitgliedspeicher.h"
#include "core/utilbuch.h"

class SpendeAufteilung;
class SqlTransaktion;

// Closes the payment run: every carried-out direct debit with an account
// and a debit date is booked as a membership fee on its debit date, from
// the debit account to the fee's main account and on to the levels'
// accounts as the contribution record splits it, with the contribution
// record under the main booking's key; every member of a carried-out row
// gets the new payment status the run foresaw, a member whose debit was
// booked no payment status at all, both dated today; then the run and its
// progress string are removed.
//
// A debit pays the fee year of its row (ZahlZeilenJahr()), the year its
// announcement and the DTAUS file named: the booking text and cost centre
// name that year, and the member is paid up to its 31 December. A
// paid-until date that lies later already stays where it is: the closing
// never moves one back.
//
// All of it is stored in one transaction: when any statement or the COMMIT
// fails, when SQLite ends the transaction by itself (a full disk, a trigger
// that rolls back) or another program holds the database, nothing is
// stored and the run stays as it was, to be closed again, so that no debit
// is ever booked twice; so also when a statement meets a fault of the
// machine (a full disk, a lock) while SQLite keeps the transaction. A debit
// that cannot be booked for a fault of its own (no running number left on
// its date, no main account, a refused insert) books nothing at all, and so does a debit without account
// or readable debit date; each is listed in fehlgeschlagen() with what
// failed, for booking by hand, and the closing goes on with the next row.
class ZahlungAbschluss
{
public:
    // `spende` is the contribution record that splits and stores each fee.
    ZahlungAbschluss(SpendeAufteilung& spende, const QDate& heute);

    // False when nothing was stored.
    bool ausfuehren();
    // Is told the number of each member whose row is being closed.
    void setFortschritt(const std::function<void(const QString& mid)>& melder) { fortschritt = melder; }
    // "MID n: amount EUR, what failed" of every carried-out debit that was
    // not booked.
    QStringList fehlgeschlagen() const { return fehler; }
    // The warning that lists them; empty when every debit was booked.
    QString warnung() const;
    // The message of a closing that stored nothing.
    static QString fehlerText();

private:
    struct Zeile {
        int mid;
        QString statusneu;
        QString art;
        QString konto;
        QString datumText;
        QDate datum;
        long long cent;
        int jahr;  // the fee year
    };

    // One attempt at the whole closing; `einzeln`: each row under a
    // savepoint of its own. False when nothing was stored.
    bool versuche(bool einzeln);
    bool leseZeilen(QList<Zeile>* zeilen) const;
    bool schliesseAb(const Zeile& z, const SqlTransaktion& aussen);
    // Why a carried-out debit is not to be booked; empty when it is.
    static QString ohneBuchung(const Zeile& z);
    // Books one debit; false, with *grund telling what failed, when a
    // booking or its record failed (then its own savepoint, if it has one,
    // undoes whatever it wrote).
    bool bucheLastschrift(const Zeile& z, QString* grund);
    // Its bookings and its record, without the savepoint.
    bool bucheBeitrag(const Zeile& z, QString* grund);
    void nenne(const Zeile& z, const QString& grund);

    SpendeAufteilung& spende;
    const QDate heute;
    UtilBuchung buchung;
    bool zeilenEinzeln = false;
    // The attempt failed at one row while its transaction stayed sound.
    bool wiederholbar = false;
    // The debit that failed last met a fault of the machine.
    bool stoerung = false;
    MitgliedSpeicher mitglieder;
    QStringList fehler;
    std::function<void(const QString&)> fortschritt;
};

#endif

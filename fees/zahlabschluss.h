#ifndef VEMO_ZAHLABSCHLUSS_H
#define VEMO_ZAHLABSCHLUSS_H

#include <QDate>
#include <QSqlQuery>
#include <QStringList>

#include "core/utilbuch.h"

class Spende;

// Closes the payment run: every member of a carried-out row gets the new
// payment status the run foresaw (dated today); every carried-out direct
// debit with an account and a debit date is booked as a membership fee on
// its debit date, from the debit account to the fee's main account and on
// to the levels' accounts as the contribution record splits it, with the
// contribution record under the main booking's key (which moves the member's
// paid-until date to 31 December of the closing year); then the run and its
// progress string are removed.
//
// All of it is stored in one transaction: when any statement or the COMMIT
// fails, nothing is stored and the run stays, to be closed again, so that no
// debit is ever booked twice. A row whose main booking cannot be made (no
// running number left on its date, a refused insert) books nothing at all:
// its member is listed in fehlgeschlagen() for booking by hand, and the
// closing goes on with the next row.
class ZahlungAbschluss
{
public:
    // `spende` is the invisible contribution record that splits and stores
    // each fee.
    ZahlungAbschluss(Spende& spende, const QDate& heute);

    // False when nothing was stored.
    bool ausfuehren();
    // "MID n: amount EUR" of every debit whose booking failed.
    QStringList fehlgeschlagen() const { return fehler; }

private:
    struct Zeile {
        int mid;
        QString statusneu;
        QString art;
        QString konto;
        QDate datum;
        long long cent;
    };

    // One attempt at the whole closing; `einzeln`: each row under a
    // savepoint of its own. False when nothing was stored.
    bool versuche(bool einzeln);
    bool leseZeilen(QList<Zeile>* zeilen) const;
    bool schliesseAb(const Zeile& z);
    // Books one debit; false when a booking or its record failed (then its
    // own savepoint, if it has one, undoes whatever it wrote).
    bool bucheLastschrift(const Zeile& z);

    Spende& spende;
    const QDate heute;
    UtilBuchung buchung;
    bool zeilenEinzeln = false;
    QSqlQuery status;
    QStringList fehler;
};

#endif

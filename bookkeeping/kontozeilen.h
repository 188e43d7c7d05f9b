#ifndef VEMO_KONTOZEILEN_H
#define VEMO_KONTOZEILEN_H

#include <QDate>
#include <QString>

#include "core/sqlleser.h"

// The booking lines of one account as the account sheet and the account
// statement read them: from the start of the fiscal year of the period's
// first day up to its last day, in date order, each with its booking header.
// Lines without a header, and with a cost-centre filter the lines of other
// cost centres, are passed over; they count in no balance.
class KontoZeilen
{
public:
    // `filter` is empty or an upper-case cost centre.
    KontoZeilen(const QString& konto, QDate von, QDate bis, const QString& filter);

    // Reads the lines from the first; false when they cannot be read.
    bool start();
    // Moves to the next line; false after the last, and when a line cannot
    // be read.
    bool next();
    // SQLite's reason when start() failed or a line could not be read
    // ("Die Datenbank ist von einem anderen Programm gesperrt"): the lines
    // read are then not all; empty otherwise.
    QString fehlerText() const { return zeilen.fehlerText(); }

    // The current line and its booking.
    QString datum;  // yyyy-MM-dd
    int lfd = 0;
    long long cent = 0;
    QString kost;
    QString butext;
    QString beschluss;
    QString beleg;
    bool abgrenzung = false;  // an accrual booking

    // Lines before the period are counted, not shown.
    bool vorZeitraum() const { return datum < vonText; }
    // Counts in the opening balance: dated before the period, or an accrual
    // booking dated on its first day.
    bool imAnfangssaldo() const { return vorZeitraum() || (datum == vonText && abgrenzung); }
    // Counts in the running and the end balance: every booking but an
    // accrual booking after the first day of the fiscal year.
    bool imSaldo() const { return !abgrenzung || datum == gjVon; }
    // The account of the booking's other line (of several, the first in line
    // order); empty when there is none.
    QString gegenkonto() const { return gegen; }

private:
    const QString konto;
    const QString bisText;
    const QString filter;
    const QString vonText;
    const QString gjVon;
    SqlLeser zeilen;
    QString gegen;
};

#endif

#ifndef VEMO_TEST_BUCHUNGEN_H
#define VEMO_TEST_BUCHUNGEN_H

#include <QDate>
#include <QString>

#include "tests/support/testdb.h"

// One booking as the posting routine stores it: its header and its two
// lines, the account with the amount and the counter-account with the
// negated amount.
struct Buchung {
    QString datum;
    int lfd = 1;
    QString konto;
    QString gegen;
    long long cent = 0;
    QString kost;
    QString text;
    QString art;
    QString beschluss;
    QString beleg;
};

inline void buche(TestDb& db, const Buchung& b)
{
    db.exec(QString("INSERT INTO journdat (datum,lfd,kost,beleg,butext,art,beschluss) "
                    "VALUES ('%1',%2,'%3','%4','%5','%6','%7')")
                .arg(b.datum)
                .arg(b.lfd)
                .arg(b.kost, b.beleg, b.text, b.art, b.beschluss));
    db.exec(QString("INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('%1',%2,1,'%3',%4),"
                    "('%1',%2,2,'%5',%6)")
                .arg(b.datum)
                .arg(b.lfd)
                .arg(b.konto)
                .arg(b.cent)
                .arg(b.gegen)
                .arg(-b.cent));
}

// The period the fixtures below are read in.
inline const QDate maerz(2025, 3, 1);
inline const QDate juni(2025, 6, 30);

// Bookings on account 1200 around the period 1 March to 30 June 2025 (the
// fiscal year starts on 1 January 2025):
//   2024-12-15  100.00  earlier fiscal year: counts nowhere
//   2025-01-01  500.00  accrual on the fiscal-year start: opening and running
//   2025-02-10   20.00  before the period: opening and running
//   2025-02-20    7.00  accrual before the period: opening only
//   2025-03-01    3.00  accrual on the first day: opening, listed, not running
//   2025-03-05  -12.50  listed, with a resolution
//   2025-04-01   40.00  cost centre "zwBar" (lower case as stored)
//   2025-07-01    9.99  after the period
// Opening balance 530.00, end balance 547.50.
inline void bucheSalden(TestDb& db)
{
    buche(db, {"2025-04-01", 1, "1200", "2000", 4000, "zwBar", "Spende Sommerfest", "", "", "B-17"});
    buche(db, {"2024-12-15", 1, "1200", "2000", 10000, "", "Vorjahr", "", "", ""});
    buche(db, {"2025-01-01", 1, "1200", "1900", 50000, "", "Vortrag", "A", "", ""});
    buche(db, {"2025-02-10", 3, "1200", "2000", 2000, "", "Beitrag Februar", "", "", ""});
    buche(db, {"2025-02-20", 1, "1200", "1950", 700, "", "Abgrenzung Februar", "A", "", ""});
    buche(db, {"2025-03-01", 2, "1200", "1950", 300, "", "Abgrenzung März", "A", "", ""});
    buche(db, {"2025-03-05", 1, "3000", "1200", 1250, "OV-NORD", "Saalmiete", "", "V 3/2025", ""});
    buche(db, {"2025-07-01", 1, "1200", "2000", 999, "", "Juli", "", "", ""});
}

#endif

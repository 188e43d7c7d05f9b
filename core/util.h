#ifndef VEMO_UTIL_H
#define VEMO_UTIL_H

#include <QDate>
#include <QString>

// Settings cache over table parameter. Every accessor loads the cache on
// first use; the settings dialog forces a reload after it has saved.
void UtilInit(bool force);
// Forgets every cached value, as at program start.
void UtilClear();
QString UtilSelbst();
int UtilSelbstEbene();
int UtilBeitragAb();
QString UtilBankGebKonto();
long long UtilSpendeMin();
QString UtilSpendeAdr(int n);
// The accrual accounts, read by the posting routine.
QString UtilAbgrAktiv();
QString UtilAbgrPassiv();

// Account numbers of members, structure units and suppliers.
QString UtilMIDKonto(int mid);
QString UtilGlKonto(QString unitAccount);
QString UtilLsKonto(QString supplier);
// Caption of any account number for display; empty when none is found.
QString UtilKtoText(QString account);

// The fiscal year is the calendar year.
QDate UtilGJVon();
QDate UtilGJVonDatum(QDate d);
// Asks before a record is deleted; true when the user confirms.
bool UtilQDelete();
// The search key of a name: the one normalised form in which names are
// stored in adresse.suchname and compared by the lookups.
QString SuchName(const QString& a, const QString& b);

#endif

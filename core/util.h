#ifndef VEMO_UTIL_H
#define VEMO_UTIL_H

#include <QDate>
#include <QString>
#include <QStringList>

// 1 once the database is open, 0 before; set by the start-up. The account
// field shows captions only when it is set.
extern int flag_db;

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
// The structure unit `einheit` and every unit below it (by verband.teilvon),
// level by level, each once; a cycle in the parent links ends the walk. `ok`
// becomes false when the query fails (units below may then be missing).
QStringList UtilGliederungUnter(const QString& einheit, bool* ok);
// The search key of a name: the one normalised form in which names are
// stored in adresse.suchname and compared by the lookups.
QString SuchName(const QString& a, const QString& b);
// Whether a search text is searched by its search key. The key holds
// letters of ISO 8859-1 alone, so a text with others (Cyrillic, Greek,
// Chinese) would have a key that finds every name: such a text is compared
// as written instead, in the form SuchText() gives both sides.
bool SuchNameTraegt(const QString& text);
// A name or a search text as the lookups compare it written: composed and
// upper-cased.
QString SuchText(const QString& text);

// Writes one booking: its journdat row and its two kgkto lines (the account
// with the amount, the counter-account with the negated amount), in one
// transaction. A running number below 1 books a new booking under the next
// number of its date; a number of 1 or more rewrites that booking, keeping
// extlfd and erfasst. Returns the booking's number, or -1 when nothing was
// written. Texts are simplified, accounts upper-cased as well; an apostrophe
// is stored as a backtick. Must not run inside a transaction opened other
// than by SqlTransaktion. Many bookings in one transaction: UtilBuchung
// (core/utilbuch.h).
int UtilBuch(QDate datum, int lfd, QString kost, QString beleg, QString butext, long long cent, QString konto,
             QString gegenkonto, QString beschluss, QString art);

// An amount of cents in German words, as on a donation receipt: one run of
// words without blanks, capitalised ("Einhundertdreiundzwanzigkommavierfünf").
QString UtilZahlwort(long long cents);
// The words of n (0 to 999) followed by the group word `word` (empty,
// "tausend", "million" or "millionen").
QString UtilZahlwortZiffer(QString word, int n);

#endif

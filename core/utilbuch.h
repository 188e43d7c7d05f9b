#ifndef VEMO_UTILBUCH_H
#define VEMO_UTILBUCH_H

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>

// The posting routine for a caller that books many bookings inside one
// transaction it holds itself (a closing, an import): each booking is
// written and checked exactly as UtilBuch writes and checks it (its journdat
// row and its two kgkto lines, running numbers 1..9999 per date, nothing
// ever under -1, texts simplified, accounts upper-cased), but by statements
// prepared once for the whole session, and without a savepoint of its own.
//
// So a booking that fails (-1) may have written part of itself: the caller
// undoes its transaction or savepoint, and then calls vergessen(). The next
// running number of a date is kept once the session has booked on that
// date, because the caller's transaction holds the write lock from then on;
// a session therefore lives within one transaction of its caller.
class UtilBuchung
{
public:
    UtilBuchung() = default;
    UtilBuchung(const UtilBuchung&) = delete;
    UtilBuchung& operator=(const UtilBuchung&) = delete;

    // As UtilBuch: a running number below 1 books a new booking, one of 1
    // or more rewrites that booking. The booking's number, or -1.
    int buche(QDate datum, int lfd, QString kost, QString beleg, QString butext, long long cent, QString konto,
              QString gegenkonto, QString beschluss, QString art);
    // Forgets the running numbers kept: after the caller has rolled back
    // something this session wrote.
    void vergessen();

private:
    static bool bereit(QSqlQuery& q, const char* sql);
    void binde(QSqlQuery& q, const QStringList& werte);
    int neueNummer(const QString& datum, const QStringList& kopf);
    bool umschreiben(const QString& datum, const QString& nr, QString* art, const QStringList& kopf);
    bool zeilen(const QString& datum, const QString& nr, const QString& konto1, const QString& konto2,
                long long cent);

    QSqlQuery letzte;
    QSqlQuery vorhanden;
    QSqlQuery neu;
    QSqlQuery aendern;
    QSqlQuery weg;
    QSqlQuery zeile;
    // The next running number per date, once booked on that date.
    QHash<QString, int> naechste;
    // The values bound to each statement.
    QHash<const QSqlQuery*, QStringList> gebunden;
};

#endif

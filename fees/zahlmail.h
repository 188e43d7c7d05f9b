#ifndef VEMO_ZAHLMAIL_H
#define VEMO_ZAHLMAIL_H

#include <QStringList>

#include "fees/zahllaufdialog.h"

class Smtp;

// "Zahlungen - Emails": sends the e-mail notices of the open payment run,
// one mail for each row of zahllauf with form "M", built from the row's
// text module for the member's address, through one SMTP client.
//
// The treasurer ticks the kinds to send (all at start) and may ask for rows
// already sent to be sent again. A sent row gets done "J" at once, so an
// aborted or partly failed run can simply be repeated. Blocked rows, rows
// already done (unless resending) and rows of unticked kinds are passed
// over. A row counts as failed when its text module or its member's
// address is missing, or when the mail cannot go or the server does not
// take it; the closing message names each failed member with the reason
// (the first 20 of them). Only a
// run that ends without abort and without a failure marks the e-mail
// positions of the kinds it met (every kind with a form-"M" row, passed
// over or not) as carried out in Status/Zahlungen.
//
// A notice counts as sent only when its mark is stored. The mark is written
// before the mail goes out, holding the database's write lock until the
// server has taken the mail, and then committed: when it cannot be written
// (another program holds the database, a full disk) the run stops before
// that mail; when the commit fails after the mail went out, the run stops
// and names the member whose notice was sent but not marked, so that it is
// not sent twice.
//
// While the run sends, the cancel button, Escape and the window's close
// button only ask it to stop after the current mail. Every run ends with
// one message and closes the dialog.
class ZahlungMail : public ZahlLaufDialog
{
    Q_OBJECT

public:
    explicit ZahlungMail(QWidget* parent = nullptr);

private:
    // What became of one row's notice.
    enum class Versand {
        Gesendet,          // sent and marked
        Fehlgeschlagen,    // not sent; the run goes on
        NichtVermerkbar,   // the mark cannot be written: not sent, the run stops
        NichtVermerkt,     // sent, but the mark cannot be stored: the run stops
    };

    void pLauf() override;
    Versand pSenden(const LaufZeile& zeile, Smtp& smtp);
    void pHalt(Versand grund, const QString& mid);
    // `fehler`: "MID n: why" of every notice that failed.
    void pErgebnis(const QStringList& fehler, const QList<int>& positionen);
};

#endif

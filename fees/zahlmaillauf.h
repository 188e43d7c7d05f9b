#ifndef VEMO_ZAHLMAILLAUF_H
#define VEMO_ZAHLMAILLAUF_H

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "fees/platzhalter.h"
#include "fees/smtp.h"
#include "fees/zahllaufzeilen.h"

// The e-mail run: sends the e-mail notices of the open payment run, one
// mail for each row of zahllauf with form "M" that the choice asks for,
// built from the row's text module for the member's address, through one
// SMTP client, without any widget. The dialog ZahlungMail drives it.
//
// Blocked rows, rows already done (unless asked for again) and rows of
// kinds not chosen are passed over. A notice fails when its text module or
// its member's address is missing, when its row is no longer as the run
// read it (another program sent, blocked or changed it, or closed the run
// meanwhile), or when the mail cannot go or the server does not take it;
// the run goes on with the next row. Only a run
// that ends without abort and without a failure marks the e-mail positions
// of the kinds it met (every kind with a form-"M" row, passed over or not)
// as carried out in Status/Zahlungen.
//
// A notice counts as sent only when its mark is stored. The mark is written
// before the mail goes out, holding the database's write lock until the
// server has taken the mail, and then committed: when it cannot be written
// (another program holds the database, a full disk) the run stops before
// that mail; when the commit fails after the mail went out, the run stops
// and names the member whose notice was sent but not marked, so that it is
// not sent twice. A sent row thus has done "J" at once, and an aborted or
// partly failed run can simply be repeated.

// What became of a mail run.
struct ZahlMailErgebnis {
    enum class Ende {
        Fertig,                 // every notice chosen sent, the positions marked
        Fehlgeschlagen,         // notices failed (fehler); nothing marked carried out
        Abgebrochen,            // asked to stop; nothing marked carried out
        NichtGelesen,           // the run's rows cannot be read
        NichtVermerkbar,        // stopped before the mail to `halt`: its mark cannot be written
        NichtVermerkt,          // stopped after the mail to `halt`: sent, its mark not stored
        StandNichtGespeichert,  // every notice sent, the positions not stored
    };
    Ende ende = Ende::Fertig;
    QStringList gesendet;  // the members whose notices were sent and marked
    QStringList fehler;    // "MID n: why" of every notice that failed
    QString halt;          // the member the run stopped at

    // Whether the run ended in an error the treasurer must see as such
    // (the mails themselves may have gone): a stop for a mark, rows that
    // cannot be read, a progress string not stored.
    bool istFehler() const;
    // The run's closing message; failed notices are named, the first 20.
    QString meldung() const;
};

class ZahlMailLauf
{
public:
    // The client reaches the server and sends as the settings say.
    explicit ZahlMailLauf(const MailEinstellungen& einstellungen);

    // Sends the notices `auswahl` asks for. `fortschritt` is told the
    // member whose notice goes out now, before it is sent (a dialog shows
    // it and serves its events there); the run stops before the next row
    // once *abbruch (when given) is true, and then counts as aborted.
    ZahlMailErgebnis ausfuehren(const LaufAuswahl& auswahl,
                                const std::function<void(const QString& mid)>& fortschritt = {},
                                const bool* abbruch = nullptr);

private:
    // What became of one row's notice.
    enum class Versand {
        Gesendet,          // sent and marked
        Fehlgeschlagen,    // not sent; the run goes on
        NichtVermerkbar,   // the mark cannot be written: not sent, the run stops
        NichtVermerkt,     // sent, but the mark cannot be stored: the run stops
    };

    Versand senden(const LaufZeile& zeile, bool neu, const std::function<void(const QString&)>& fortschritt,
                   QString* grund);

    Smtp smtp;
    const SmtpNachricht absender;
};

#endif

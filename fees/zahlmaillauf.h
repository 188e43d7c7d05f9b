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
// read it (another program sent, blocked or changed it), or when the mail
// cannot go or the server does not take it; the run goes on with the next
// row. Once the server has let a notice's dialogue run out of time (it
// took the connection and does not answer, or the connection is not made
// within its limit), the run stops there and names
// the members it did not try, so that no further notice waits as long at
// the same server. When another program has closed the run meanwhile, or
// made it anew (for another year, or for the same one), the run stops at
// once and marks nothing of the new one: each row is claimed only while
// the run is still the one read (ZahlLaufKennung()). Only a run that ends
// without abort and without a failure marks the e-mail positions of the
// kinds it met (every kind with a form-"M" row, passed over or not) as
// carried out in Status/Zahlungen, and only while the run is still the
// one it read.
//
// Each notice goes in three commits of its own, so that no write lock is
// held while the server is waited for and no notice goes twice:
//   1. its row is claimed for this run (done "V" and the run's sign)
//      before the mail is begun; a row another run has claimed, or changed
//      since it was read, is not sent;
//   2. just before the final dot, which makes the server take the mail,
//      the row is marked as on its way (done "U" and the sign);
//   3. as soon as the server's final reply takes it, the row is done "J".
// A mail that does not go gives the row back as it was. Each run holds a
// sign of its own in the system (an abstract local socket named after it)
// while it goes, so a later run tells a row that a run still going has
// claimed from one that a run left behind when its program ended: a row
// claimed but never on its way was not sent, and goes again; a row on its
// way whose outcome is unknown (the program ended between the final dot
// and the mark, or no reply came to the dot) is named to the treasurer,
// and goes again only when the treasurer says so (setRueckfrage()).
//
// A notice counts as sent once the server took it; the run knows every
// notice that went in it. No notice goes whose claim or mark before the
// dot cannot be written (another program holds the database for longer
// than the driver waits, a full disk): the run stops there and names the
// member, and, where another program held the database, the notices that
// went in the run, which a restore that program is making would leave
// unmarked (so does a run whose progress string another program's lock
// keeps out). When the mark after the server's reply cannot be written because
// another program holds the database, the run waits for it, saying so,
// until the mark is written, the file is found replaced, or the treasurer
// stops the run; any other failure of that mark stops the run. A row whose
// mail did not go and that cannot be given back stops the run as well,
// naming that member.
//
// The server's reply to the final dot may come minutes late, and another
// program may change the database at any time. When the run stops because
// another program put another file in the database's place (a restore),
// moved or deleted it, or closed the run, made it anew or changed a row on
// its way, its message names every member whose notice went in this run
// and is not marked done in the database now: in the file now under the
// database's name (read on a connection of its own) when it was replaced.
// A notice whose outcome is unknown is promised a question of the next run
// only while the database still keeps its row on its way; else the message
// says that no question will come. A run asked to stop, or stopped at a
// silent server, while another program closed the run or made it anew
// ends as stopped for that, and names them as well.
// A file replaced at any moment of the run is found at its end at the
// latest: the run then ends as DateiErsetzt whatever else it met. No
// write of the run ends the program meanwhile (SqlErsetzteDateiAufschieben,
// core/utilsql.h); the caller ends it after the message, as for any write
// to a replaced file (SqlDateiUnveraendert()). No message promises a
// question of the next run that the file in place will not ask.
//
// A request to stop takes effect at the next point where nothing is in
// flight: at once while a mail is begun (before its final dot), else once
// the server has answered the dot. What the run waits for, it tells as its
// progress.

// What became of a mail run.
struct ZahlMailErgebnis {
    enum class Ende {
        Fertig,                 // every notice chosen sent, the positions marked
        Fehlgeschlagen,         // notices failed (fehler); nothing marked carried out
        Abgebrochen,            // asked to stop; nothing marked carried out
        NichtGelesen,           // the run's rows cannot be read
        NichtVermerkbar,        // stopped before the mail to `halt`: its mark cannot be written
        NichtVermerkt,          // stopped after the mail to `halt`: sent, its mark not stored, the row on its way
        VermerkWartet,          // asked to stop while the mark of the mail to `halt` waited for another
                                // program's lock: sent, the row on its way
        ZeileGeaendert,         // stopped after the mail to `halt`: sent, its row changed meanwhile, marked nowhere
        DateiErsetzt,           // the database file replaced, moved or deleted meanwhile: stopped
        StandNichtGespeichert,  // every notice sent, the positions not stored
        LaufGeaendert,          // another program closed or remade the run: stopped, nothing of it marked
        ServerAntwortetNicht,   // the server let the notice of `halt` run out of time: stopped (offen)
        OhneZeichen,            // the run cannot show other programs that it goes: nothing sent
    };
    Ende ende = Ende::Fertig;
    QStringList gesendet;    // every member whose notice the server took in this run
    QStringList fehler;      // "MID n: why" of every notice that failed
    QString halt;            // the member the run stopped at
    // Of `gesendet`, the members not marked done in the database now, when
    // the run stopped for a file replaced, a run changed or a mark not
    // stored.
    QStringList unvermerkt;
    // The members whose notice the server may have taken (no reply came to
    // its end) and whose row the database no longer keeps on its way, so
    // that the next run will not ask about them.
    QStringList ungewiss;
    QStringList offen;       // the members not tried when the server did not answer
    // Why the database refused the write the run stopped at (NichtVermerkbar,
    // NichtVermerkt, StandNichtGespeichert), in German words; empty where
    // that is not known.
    QString grund;
    // Whether that write met another program's lock: at NichtVermerkbar and
    // StandNichtGespeichert the message then names the notices that went in
    // the run, which a restore that program makes would leave unmarked.
    bool gehalten = false;

    // Whether the run ended in an error the treasurer must see as such
    // (the mails themselves may have gone): a stop for a mark, rows that
    // cannot be read, a progress string not stored, a run changed, a file
    // replaced.
    bool istFehler() const;
    // Whether notices failed, or the server did not answer: a warning that
    // names where the mail settings are.
    bool istWarnung() const { return ende == Ende::Fehlgeschlagen || ende == Ende::ServerAntwortetNicht; }
    // The run's closing message: how many notices went and how many did
    // not, the failed ones named, the first 20 of each list.
    QString meldung() const;
};

// What a message names of a list of members or notices: the first 20 of
// `alle`, then "und N weitere" for the rest.
QStringList ZahlMailGenannt(const QStringList& alle);

class ZahlMailLauf
{
public:
    // The client reaches the server and sends as the settings say.
    explicit ZahlMailLauf(const MailEinstellungen& einstellungen);

    // Asked before the first mail, with the member numbers, whether the
    // notices whose outcome is unknown go again; without it they do not.
    void setRueckfrage(const std::function<bool(const QStringList& mids)>& frage) { rueckfrage = frage; }

    // Sends the notices `auswahl` asks for. `fortschritt` is told the
    // member whose notice goes out now, before it is sent, and what the run
    // waits for while the server is slow (a dialog shows it and serves its
    // events there); the run stops at the next point where nothing is in
    // flight once *abbruch (when given) is true, and then counts as aborted.
    ZahlMailErgebnis ausfuehren(const LaufAuswahl& auswahl,
                                const std::function<void(const QString& text)>& fortschritt = {},
                                const bool* abbruch = nullptr);

private:
    struct Lauf;

    // The notices of the rows read, one after the other, until the last or
    // a stop; e->ende Fertig when every row was carried out.
    void zeilenSenden(Lauf& lauf, ZahlMailErgebnis* e);
    // What became of one row's notice: Fertig when it was sent and marked,
    // Fehlgeschlagen when it was not sent or its outcome is unknown (the
    // run goes on, *grund says why), Abgebrochen when the run was asked to
    // stop before it went; any other end stops the run there.
    ZahlMailErgebnis::Ende senden(const LaufZeile& zeile, Lauf& lauf, QString* grund);
    static ZahlMailErgebnis::Ende beanspruchen(const LaufZeile& zeile, Lauf& lauf, QString* grund);
    ZahlMailErgebnis::Ende uebergeben(const LaufZeile& zeile, const SmtpNachricht& n, Lauf& lauf,
                                      QString* grund);
    static ZahlMailErgebnis::Ende vermerkt(const LaufZeile& zeile, int erledigt, bool gesperrt, Lauf& lauf);
    // After the last row or a stop: the positions of the run read, while
    // it is the open one and no notice failed; a run with failed notices,
    // asked to stop or stopped at a silent server ends as LaufGeaendert
    // when another program closed or remade it meanwhile.
    static ZahlMailErgebnis::Ende laufEnde(Lauf& lauf, const ZahlMailErgebnis& e);
    // What every end tells of the notices that went.
    static void nachDemLauf(const Lauf& lauf, ZahlMailErgebnis* e);
    void fragen(Lauf& lauf) const;

    Smtp smtp;
    const SmtpNachricht absender;
    std::function<bool(const QStringList&)> rueckfrage;
};

#endif

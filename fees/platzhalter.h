#ifndef VEMO_PLATZHALTER_H
#define VEMO_PLATZHALTER_H

#include <QChar>
#include <QHash>
#include <QString>

#include "fees/smtp.h"
#include "fees/smtpnachricht.h"

// What the notices of a payment run read from the database: the
// placeholders of text modules and their values, the e-mail notice of a
// member, and the mail settings that whoever builds an SMTP client reads.
//
// The placeholders are the one definition for every notice: e-mails and
// printed letters fill the same twelve placeholders with the same values in
// the same order.
//
// "%vname%" first name (adresse.name2), "%nname%" surname or whole name
// (name1), "%mid%" the member number, "%strasse%", "%plz%", "%ort%",
// "%land%" the address, "%jahr%" the year, "%betrag%" the amount in euros
// with two decimals in the program's locale (VemoLocale), "%kontonr%" "XXXXX"
// and the last four characters of the bank account number, "%kontoblz%"
// and "%kontobank%" the bank code and the bank's name. Without a bank row
// the three bank values are empty. Placeholders are matched
// case-sensitively, every occurrence is replaced, and a value put in by an
// earlier placeholder is searched by the later ones; any other text between
// percent signs stays as it is.

// The values of one notice.
struct Platzhalter {
    // From the address row.
    QString vname;
    QString nname;
    QString strasse;
    QString plz;
    QString ort;
    QString land;
    QString mail;  // not a placeholder: the recipient of an e-mail
    // From the bank row; empty without one.
    QString kontonr;
    QString kontoblz;
    QString kontobank;
    // From the caller.
    int mid = 0;
    int jahr = 0;
    long long cent = 0;
};

// Reads the bank row and then the address row of (art, key) into `werte`
// (the bank values masked as "%kontonr%" shows them). False when there is
// no address row or a row cannot be read: the address values are then
// left as they were. A missing bank row is no failure.
bool PlatzhalterLesen(const QString& art, const QString& key, Platzhalter* werte);

// The same for every member with a row of the payment run in `form` ("M",
// "B") at once, by member number (a member without address row is not
// there): for runs that look up thousands of members. False when the rows
// cannot be read.
bool PlatzhalterLesenFuerLauf(QChar form, QHash<int, Platzhalter>* werte);

// The account number as a notice shows it: "XXXXX" and its last four
// characters (all of it when shorter).
QString PlatzhalterKontoNr(const QString& nummer);

// The values with every CR and LF inside them as a blank, for a text whose
// lines a value must not break (an e-mail: a bare CR or LF there would
// reach the server). The recipient is left as it is.
Platzhalter PlatzhalterEinzeilig(Platzhalter werte);

// `text` with every placeholder replaced by its value.
QString PlatzhalterFuellen(QString text, const Platzhalter& werte);

// The e-mail notice of member `mid`: subject and body of the text module
// `modul` with the placeholders filled for the address and bank row of
// (art, key), the year `jahr` and the amount `cent`, to the mail address
// of the address row (empty when it has none). The sender of `nachricht`
// stays. A CR or LF inside a value becomes a blank. False, with *fehler
// saying which ("Textbaustein ... nicht gefunden", "keine Anschrift"), when
// the text module or the address is missing or cannot be read;
// *nachricht is then unchanged.
bool PlatzhalterMail(const QString& modul, const QString& art, const QString& key, int mid, int jahr,
                     long long cent, SmtpNachricht* nachricht, QString* fehler);

// The mail settings of the table parameter (Mail/...), read at once: the
// server's and the sender's. A run reads them when it starts; when they
// cannot be read (another program holds the database, say), it stops
// there and says so.
struct MailEinstellungen {
    // Mail/Host; Mail/Port (25 without a row, 0 when it is no number);
    // Mail/User (empty: no authentication) and Mail/Passwd.
    SmtpZugang zugang;
    QString abs;   // Mail/Abs, the sender's address
    QString name;  // Mail/Name, the sender's display name

    // An empty message from this sender.
    SmtpNachricht absender() const;
};
// Reads them into *e; false when they cannot be read (*e then holds the
// defaults).
bool MailEinstellungenLesen(MailEinstellungen* e);

#endif

#ifndef VEMO_SMTPNACHRICHT_H
#define VEMO_SMTPNACHRICHT_H

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <ctime>

// One e-mail as it goes to the SMTP server after DATA (without the final
// ".\r\n"): its headers and its body. Each text goes in ISO 8859-1 where
// that holds it once it is composed (core/zeichensatz.h), else in UTF-8,
// so that a member's name reaches the member as written: the body, the
// display name and the subject each on their own, and a message ISO 8859-1
// holds whole is written as it always was. Nothing here touches a socket,
// the database or the settings: the sender is what whoever builds the
// message read from the settings (Mail/Abs, Mail/Name), subject, body and
// recipient are a text module filled for a member (fees/platzhalter.h),
// and the protocol client (fees/smtp.h) sends the bytes.
//
// The headers, in this order: MIME-Version; a Message-ID of the moment,
// the member number and the sender's domain; From (the display name as
// it is, quoted or encoded as it needs: vonKopf()); To; Date (English
// names, the zone's offset); X-Mailer; Subject, only when there is one;
// the plain-text content type with its transfer encoding (inhaltsKopf()).
// Header lines are folded at blanks to 72 characters, and a value holding
// a byte below 0x20 or above 0x7A, or text a reader would take for an
// encoded word, is written in encoded words: Q-encoded in ISO 8859-1 where
// that holds the value, else in UTF-8, Q-encoded or in base64, whichever
// is shorter (a character's bytes never split between two words). The
// addresses in From and To are written as the server gets them
// (SmtpAdresseDraht()).
//
// The body is wrapped at 76 characters, at the last blank, with the blanks
// at a line's end dropped. A body ISO 8859-1 holds goes as it is, 8 bit,
// with a line beginning with "." stuffed with a second one; any other goes
// in UTF-8, quoted-printable, its encoded lines within 76 characters. No
// bare CR or LF reaches the server: a CR that does not end a line, and a
// NUL, become blanks. No line passes the 998 octets a server must take: in
// 8 bit a word longer than that is cut there; in quoted-printable a word
// of any length stays whole, its encoded lines soft-broken.
struct SmtpNachricht {
    QString mailFrom;      // the sender's address
    QString mailFromName;  // the sender's display name; empty: From holds the address alone
    QString mailTo;        // the recipient
    QString mailSubject;   // empty: no Subject header
    QString mailText;      // the body, lines separated by LF
    int memberId = 0;      // the member number, in the Message-ID

    // The message for the moment `jetzt` (local time) at a zone
    // `zoneMinuten` east of UTC.
    QByteArray daten(const QDateTime& jetzt, int zoneMinuten) const;
    // The message for this moment, in the machine's zone.
    QByteArray datenJetzt() const;

    // One header line, folded at blanks to 72 characters (a word longer
    // than that stays whole on its line, up to 998) and, when its value
    // (from `prefix` up to `ende`, 0 for the end of the line) holds a byte
    // below 0x20 or above 0x7A or could be read as an encoded word ("=?"),
    // written in encoded words (Q in ISO 8859-1 where that holds the value,
    // else UTF-8 in Q or base64); bytes behind the value (an address)
    // follow on a line of their own.
    static QByteArray pWrHeader(const QString& zeile, int prefix, int ende);
    // The From header of the display name `name` (none when empty) and the
    // address as it goes to the server: the name as it is where a phrase
    // may hold it (RFC 5322, 3.2.5), as one quoted string where it holds
    // other signs (",", ":", ";", "@", "<", ...), in one encoded word where
    // it holds letters beyond ASCII (ISO 8859-1 where that holds the name,
    // else UTF-8) or could be read as an encoded word.
    // A name too long for one such word on the first line goes word by
    // word, each word of it as it needs.
    static QByteArray vonKopf(const QString& name, const QByteArray& adresse);
    // The Content-Type and Content-Transfer-Encoding headers of the body
    // `text`: ISO 8859-1 in 8 bit where that holds it, else UTF-8 in
    // quoted-printable.
    static QByteArray inhaltsKopf(const QString& text);
    // The body, wrapped, each line ended by CR LF; in ISO 8859-1 and
    // dot-stuffed, or in UTF-8 and quoted-printable, as inhaltsKopf() says.
    static QByteArray rumpf(const QString& text);
    // The Date header's value at `jetzt` and `zoneMinuten`.
    static QByteArray datum(const QDateTime& jetzt, int zoneMinuten);
    // The local offset from UTC in whole minutes at the calendar time t.
    static int zone(std::time_t t);
};

// An address as it goes to the server, in the envelope and in the headers:
// its local part as UTF-8 (plain ASCII for every usual address), its domain
// in IDNA form ("xn--..."). False when the domain has none.
bool SmtpAdresseDraht(const QString& adresse, QByteArray* draht);

#endif

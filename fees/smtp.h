#ifndef VEMO_SMTP_H
#define VEMO_SMTP_H

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <ctime>

// Sends one plain-text e-mail at a time to the association's SMTP server
// over plain TCP (no TLS), with AUTH PLAIN when a user name is configured.
//
// The server settings (Mail/Host, Mail/Port, Mail/Abs, Mail/Name,
// Mail/User, Mail/Passwd) are read once, by the constructor; the password
// only ever leaves the object inside the AUTH line. For each mail the
// caller sets the texts with setText() (a text module filled for a
// member's address) and, for a test mail, setTo(); sendMail() then runs
// the whole dialogue and returns whether the server took the mail. One
// object may send many mails one after the other; each starts afresh.
//
// sendMail() does not return to the caller's event loop while it waits,
// but processes the application's events itself, so a run dialog's cancel
// button still reaches its slot during a mail. The wait returns as soon as
// an event arrives, and at the latest after 100 ms.
//
// A dialogue fails when the server cannot be reached, refuses a command,
// closes the connection before QUIT, sends 4096 bytes without a reply line,
// or does not complete a reply within the time limit (60 s from the moment
// the reply is awaited, however the bytes trickle in; also the bound of the
// connection attempt); fehler() then says why, with the server's reply
// where it refused. A recipient or sender address holding a control
// character, "<" or ">", longer than 254 octets or with a domain that has
// no IDNA form is refused before anything is sent.
//
// Addresses go to the server as plain ASCII: a domain with other letters
// in its IDNA form ("xn--..."). A local part (before the "@") with letters
// beyond ASCII can only go as UTF-8 to a server that offers SMTPUTF8: the
// client then greets with EHLO whatever the settings, and sends MAIL with
// SMTPUTF8 when the server offers it; otherwise it ends the dialogue
// without sending anything, failed, rather than let the server take a
// mangled address for another mailbox.
//
// The message (headers, folded at blanks and where needed Q-encoded, and
// the body wrapped at 76 characters with dot-stuffing) is composed as ISO
// 8859-1 bytes by nachricht(); a character ISO 8859-1 lacks becomes "?".
// No bare CR or LF reaches the server: a CR or LF inside a placeholder's
// value, and a CR in the body that does not end a line, become blanks, and
// so does a NUL. No line passes the 998 octets a server must take: a word
// longer than that is cut there.
class Smtp : public QObject
{
    Q_OBJECT

public:
    Smtp();
    ~Smtp() override;

    // Loads the text module `modul` and the address (art, key), fills the
    // placeholders of subject and body and takes the address's mail as the
    // recipient. False, with fehler() saying which, when the text module or
    // the address is missing.
    bool setText(const QString& modul, const QString& art, const QString& key, int mid,
                 int jahr, long long cent);
    void setTo(const QString& to);
    bool sendMail();
    // Why the last setText() or sendMail() failed; empty after success.
    QString fehler() const { return fehlerText; }

    // The reply time-out in ms (60000); tests shorten it.
    void setZeitLimit(int ms);

    // The message as it goes to the server after DATA (without the final
    // ".\r\n"), for the moment `jetzt` (local time) at a zone `zoneMinuten`
    // east of UTC.
    QByteArray nachricht(const QDateTime& jetzt, int zoneMinuten) const;
    // One header line, folded at blanks to 72 characters (a word longer
    // than that stays whole on its line, up to 998) and, when its value (from
    // `prefix` up to `ende`, 0 for the end of the line) holds a byte below
    // 0x20 or above 0x7A, written in Q-encoded words.
    static QByteArray pWrHeader(const QString& zeile, int prefix, int ende);
    // The body, wrapped and dot-stuffed, each line ended by CR LF.
    static QByteArray rumpf(QString text);
    // The Date header's value at `jetzt` and `zoneMinuten`.
    static QByteArray datum(const QDateTime& jetzt, int zoneMinuten);
    // The local offset from UTC in whole minutes at the calendar time t.
    static int zone(std::time_t t);
    // An address as it goes to the server: its local part as UTF-8 (plain
    // ASCII for every usual address), its domain in IDNA form. False when
    // the domain has none.
    static bool adresseDraht(const QString& adresse, QByteArray* draht);

private slots:
    void pConnected();
    void pDisconnected();
    void pError();
    void pData();
    void pTimeOut();

private:
    void pLesen();
    void pSchritt(int code, const QByteArray& antwort);
    // The reply refused what the client sent: the dialogue ends with QUIT,
    // failed, naming `was` and the reply.
    void pAbgelehnt(const QString& was, const QByteArray& antwort);
    // After EHLO: whether the addresses can go, and the next command.
    void pNachEhlo(const QByteArray& antwort);
    void pScheitern(const QString& grund);
    void pEnde(const QString& grund);
    // Checks both addresses and takes their forms for the server; false,
    // with the reason, when one cannot be sent.
    bool pAdressen();
    QByteArray pMailFrom() const;
    void pSenden(const QByteArray& bytes);
    void pMailText();
    void pWarten();
    void pTrennen();
    QString pDomain() const;
    static bool pAdresseSicher(const QString& adresse);
    void pEinstellungen();

    QString mailSubject;
    QString mailText;
    QString mailTo;
    QString mailFrom;
    QString mailFromName;
    QString authToken;
    QString smtpHost;
    int smtpPort = 25;
    int memberId = 0;
    QTcpSocket socket;
    QTimer timer;
    QTimer wecker;
    int state = 0;
    char replyBuffer[4096];
    int replyFill = 0;
    bool failed = false;
    QString fehlerText;
    // The addresses as they go to the server, and whether one of them needs
    // SMTPUTF8.
    QByteArray an;
    QByteArray von;
    bool utf8 = false;
};

#endif

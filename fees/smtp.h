#ifndef VEMO_SMTP_H
#define VEMO_SMTP_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

// The SMTP client: sends one e-mail at a time, the bytes of a message
// made beforehand (fees/smtpnachricht.h), to the association's SMTP server
// over plain TCP (no TLS), with AUTH PLAIN when a user name is given. It
// touches no database and no settings: whoever builds it reads the
// server's settings and hands them over (SmtpZugang); the password only
// ever leaves the object inside the AUTH line. One object may send many
// mails one after the other; each starts afresh.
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

// How the client reaches the server: the settings Mail/Host, Mail/Port,
// Mail/User and Mail/Passwd as its builder read them.
struct SmtpZugang {
    QString host;
    int port = 25;
    QString user;    // empty: no authentication, HELO
    QString passwd;
};

class Smtp : public QObject
{
    Q_OBJECT

public:
    explicit Smtp(const SmtpZugang& zugang);
    ~Smtp() override;

    // Sends `nachricht`, the bytes that go after DATA without the final
    // ".\r\n", from `von` to `an`; true when the server took the mail.
    bool sendMail(const QString& von, const QString& an, const QByteArray& nachricht);
    // Why the last sendMail() failed; empty after success.
    QString fehler() const { return fehlerText; }

    // The reply time-out in ms (60000); tests shorten it.
    void setZeitLimit(int ms);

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
    void pWarten();
    void pTrennen();
    QString pDomain() const;
    static bool pAdresseSicher(const QString& adresse);

    // The mail being sent.
    QString mailTo;
    QString mailFrom;
    QByteArray mailDaten;
    QString authToken;
    QString smtpHost;
    int smtpPort = 25;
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

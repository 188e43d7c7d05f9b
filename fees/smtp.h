#ifndef VEMO_SMTP_H
#define VEMO_SMTP_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// The SMTP client: sends one e-mail at a time, the bytes of a message
// made beforehand (fees/smtpnachricht.h), to the association's SMTP server
// over plain TCP (no TLS), with AUTH PLAIN when a user name is given. It
// touches no database and no settings: whoever builds it reads the
// server's settings and hands them over (SmtpZugang); the password only
// ever leaves the object inside the AUTH line. One object may send many
// mails one after the other; each starts afresh.
//
// User name and password go into AUTH PLAIN in UTF-8, as SASL PLAIN (RFC
// 4616) has it, so that ASCII credentials are the same bytes as ever. Where
// they hold letters beyond ASCII that ISO 8859-1 has as well, a server that
// refuses them is asked once more with them in ISO 8859-1, as older servers
// read them; once that was taken, the object's later mails log in that way
// at once.
//
// sendMail() does not return to the caller's event loop while it waits,
// but processes the application's events itself, so a run dialog's cancel
// button still reaches its slot during a mail. The wait returns as soon as
// an event arrives, and at the latest after 100 ms.
//
// The client waits for each reply as long as RFC 5321 (4.5.3.2) gives the
// server (SmtpFristen), counted from the moment the reply is awaited
// however its bytes trickle in. A dialogue fails when the server cannot be
// reached, refuses a command, closes the connection before QUIT, sends
// 4096 bytes without a reply line, or does not complete a reply in time;
// fehler() then says why, with the server's reply where it refused. A
// recipient or sender address holding a control character, "<" or ">",
// longer than 254 octets or with a domain that has no IDNA form is refused
// before anything is sent.
//
// What became of the mail (ausgang()) is known for certain except after
// the final dot: once the message is complete, only the server's reply
// tells whether it took the mail; a dialogue that ends there without a
// reply (no reply in time, the connection closed) leaves it unknown.
// SmtpSchritte lets the caller act at the two moments that decide it: just
// before the final dot and as soon as the server's final "250" arrives,
// before QUIT. A caller may also ask the client to stop: it does so at
// once, breaking the dialogue off, as long as the final dot has not been
// sent (a server takes no mail without it); after the dot it waits for the
// reply.
//
// Addresses go to the server as plain ASCII: a domain with other letters
// in its IDNA form ("xn--..."). A local part (before the "@") with letters
// beyond ASCII can only go as UTF-8 to a server that offers SMTPUTF8: the
// client then greets with EHLO whatever the settings, and sends MAIL with
// SMTPUTF8 when the server offers it; otherwise it ends the dialogue
// without sending anything, failed, rather than let the server take a
// mangled address for another mailbox.

// How long the client waits, in milliseconds: for each reply as long as
// RFC 5321 (4.5.3.2) gives the server, and for the connection and the end.
// The one place of these limits; tests shorten them.
struct SmtpFristen {
    int verbinden = 60000;  // the connection attempt
    int gruss = 300000;     // the greeting: 5 minutes
    int befehl = 300000;    // the replies to EHLO/HELO, AUTH, MAIL and RCPT: 5 minutes
    int daten = 120000;     // the reply to DATA: 2 minutes
    int block = 180000;     // each block of the message on its way out: 3 minutes
    int ende = 600000;      // the reply to the final dot: 10 minutes
    int quit = 10000;       // after QUIT: the reply or the close, once the mail's outcome is known
};

// How the client reaches the server: the settings Mail/Host, Mail/Port,
// Mail/User and Mail/Passwd as its builder read them, and how long it
// waits.
struct SmtpZugang {
    QString host;
    int port = 25;
    QString user;    // empty: no authentication, HELO
    QString passwd;
    SmtpFristen fristen;
};

// What became of the last mail.
enum class SmtpAusgang {
    Gesendet,       // the server took it
    NichtGesendet,  // it did not go: failed or refused before or at its end
    Ungewiss,       // complete, but no reply came: the server may have taken it
    Abgebrochen,    // the caller asked to stop before its end: it did not go
};

// What the caller does and learns while one mail is on its way.
struct SmtpSchritte {
    // Just before the final dot: false breaks the dialogue off, and the
    // mail does not go.
    std::function<bool()> vorDemPunkt;
    // The server took the mail (its final reply), before QUIT.
    std::function<void()> angenommen;
    // Asked while the client waits: true asks it to stop.
    std::function<bool()> abbrechen;
    // Told while the client waits for the server longer than a second, and
    // at once when asked to stop after the final dot: what it waits for.
    std::function<void(const QString& worauf)> wartet;
};

class Smtp : public QObject
{
    Q_OBJECT

public:
    explicit Smtp(const SmtpZugang& zugang);
    ~Smtp() override;

    // Sends `nachricht`, the bytes that go after DATA without the final
    // ".\r\n", from `von` to `an`; true when the server took the mail.
    bool sendMail(const QString& von, const QString& an, const QByteArray& nachricht,
                  const SmtpSchritte& schritte = {});
    // What became of the last mail, and why it did not go (empty after
    // success).
    SmtpAusgang ausgang() const { return ergebnis; }
    QString fehler() const { return fehlerText; }
    // Whether the last mail's dialogue ended because the server let a limit
    // of SmtpFristen pass without the reply awaited (or the connection was
    // not made in time).
    bool zeitAbgelaufen() const { return abgelaufen; }

private slots:
    void pConnected();
    void pDisconnected();
    void pError();
    void pData();
    void pTimeOut();
    void pGeschrieben();

private:
    void pLesen();
    void pSchritt(int code, const QByteArray& antwort);
    void pNachricht();
    // The reply refused what the client sent: the dialogue ends with QUIT,
    // failed, naming `was` and the reply.
    void pAbgelehnt(const QString& was, const QByteArray& antwort);
    // After EHLO: whether the addresses can go, and the next command.
    void pNachEhlo(const QByteArray& antwort);
    // The reply to HELO or to AUTH: MAIL, or the login once more in ISO
    // 8859-1.
    void pNachAnmeldung(int code, const QByteArray& antwort);
    void pScheitern(const QString& grund);
    void pEnde(const QString& grund);
    void pAbbrechen(const QString& grund, SmtpAusgang ausgang);
    // Checks both addresses and takes their forms for the server; false,
    // with the reason, when one cannot be sent.
    bool pAdressen();
    QByteArray pMailFrom() const;
    // Sends a command and awaits its reply for `frist` ms.
    void pBefehl(const QByteArray& befehl, int naechster, int frist);
    void pWarten();
    // Processes the events that arrive within the next 100 ms.
    void pEreignisse();
    void pWarteHinweis();
    void pTrennen();
    QString pDomain() const;
    static bool pAdresseSicher(const QString& adresse);

    // The mail being sent.
    QString mailTo;
    QString mailFrom;
    QByteArray mailDaten;
    SmtpSchritte schritte;
    QString authToken;
    // The login in ISO 8859-1, to try once after a refusal; empty when it
    // would be the same bytes, when it cannot be had, or once it was taken.
    QString authLatin1;
    bool latin1Versucht = false;  // in this dialogue
    QString smtpHost;
    int smtpPort = 25;
    SmtpFristen fristen;
    QTcpSocket socket;
    QTimer timer;
    QTimer wecker;
    QElapsedTimer seitBefehl;  // since the reply awaited now was asked for
    int state = 0;
    char replyBuffer[4096];
    int replyFill = 0;
    SmtpAusgang ergebnis = SmtpAusgang::NichtGesendet;
    QString fehlerText;
    bool abgelaufen = false;
    // The addresses as they go to the server, and whether one of them needs
    // SMTPUTF8.
    QByteArray an;
    QByteArray von;
    bool utf8 = false;
};

#endif

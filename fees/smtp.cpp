#include "fees/smtp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "fees/smtpnachricht.h"

namespace {

// Dialogue states: which reply the client waits for.
enum {
    Verbinden = 0,
    Gruss = 1,
    Ehlo = 2,
    Absender = 3,
    Empfaenger = 4,
    Daten = 5,
    Nachricht = 6,
    Ende = 7,
    Vorbei = 90,
    Quit = 91,
    Fertig = 99
};

const int zeitLimitStandard = 60000;
const int warteHoechstens = 100;
// The longest address a server must take (RFC 5321: a path of 256 octets
// with its angle brackets).
const int adresseHoechstens = 254;
// The most of a server's reply a message repeats.
const int antwortHoechstens = 300;
const char* const unlesbar = "Die Antwort des Servers ist nicht lesbar";

// The code of the first complete reply line in buf: three digits and a
// fourth character other than "-" before its LF. -1 while there is none;
// *ende is set behind that line's LF.
int antwortCode(const char* buf, int n, int* ende)
{
    int anfang = 0;
    for (int i = 0; i < n; ++i) {
        if (buf[i] != '\n')
            continue;
        const char* z = buf + anfang;
        if (i - anfang >= 4 && isdigit(uchar(z[0])) && isdigit(uchar(z[1])) && isdigit(uchar(z[2]))
            && z[3] != '-') {
            *ende = i + 1;
            return (z[0] - '0') * 100 + (z[1] - '0') * 10 + (z[2] - '0');
        }
        anfang = i + 1;
    }
    return -1;
}

// A reply as a message shows it: its code, then the texts of its lines
// joined by blanks.
QString antwortText(const QByteArray& antwort)
{
    QStringList texte;
    for (const QByteArray& zeile : antwort.split('\n')) {
        const QString text = QString::fromUtf8(zeile.mid(4)).trimmed();
        if (!text.isEmpty())
            texte << text;
    }
    return (QString::fromUtf8(antwort.left(3)) + " " + texte.join(' ')).trimmed().left(antwortHoechstens);
}

// Whether the reply to EHLO offers the extension `name`: a line whose first
// word after the code it is.
bool bietet(const QByteArray& antwort, const QByteArray& name)
{
    for (const QByteArray& zeile : antwort.split('\n')) {
        const QByteArray wort = zeile.mid(4).trimmed().split(' ').value(0);
        if (wort.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool istAscii(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

}  // namespace

Smtp::Smtp(const SmtpZugang& zugang)
    : smtpHost(zugang.host)
    , smtpPort(zugang.port)
{
    if (!zugang.user.isEmpty()) {
        QByteArray plain(1, '\0');
        plain += zugang.user.toLatin1();
        plain += '\0';
        plain += zugang.passwd.toLatin1();
        authToken = QString::fromLatin1(plain.toBase64());
    }
    state = Verbinden;
    replyFill = 0;
    timer.setInterval(zeitLimitStandard);
    timer.stop();
    wecker.setSingleShot(true);
    wecker.setInterval(warteHoechstens);
    connect(&socket, &QTcpSocket::connected, this, &Smtp::pConnected);
    connect(&socket, &QTcpSocket::disconnected, this, &Smtp::pDisconnected);
    connect(&socket, &QTcpSocket::errorOccurred, this, &Smtp::pError);
    connect(&socket, &QTcpSocket::readyRead, this, &Smtp::pData);
    connect(&timer, &QTimer::timeout, this, &Smtp::pTimeOut);
}

Smtp::~Smtp()
{
    socket.disconnect(this);
    socket.abort();
}

void Smtp::setZeitLimit(int ms)
{
    timer.setInterval(ms);
}

bool Smtp::pAdresseSicher(const QString& adresse)
{
    for (const QChar c : adresse) {
        if (c.category() == QChar::Other_Control || c == '<' || c == '>')
            return false;
    }
    return true;
}

bool Smtp::sendMail(const QString& von, const QString& an, const QByteArray& nachricht)
{
    mailFrom = von;
    mailTo = an;
    mailDaten = nachricht;
    state = Verbinden;
    replyFill = 0;
    failed = false;
    fehlerText.clear();
    if (!pAdressen()) {
        state = Fertig;
        failed = true;
        return false;
    }
    // A time-out left from the previous mail must not end this one; the
    // running timer also bounds the connection attempt.
    timer.start();
    socket.connectToHost(smtpHost, quint16(smtpPort), QIODevice::ReadWrite);
    while (state < Fertig)
        pWarten();
    pTrennen();
    return !failed;
}

// Processes the events that arrive within the next 100 ms; returns as
// soon as at least one was handled.
void Smtp::pWarten()
{
    wecker.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wecker.stop();
}

void Smtp::pTrennen()
{
    if (socket.state() == QAbstractSocket::UnconnectedState)
        return;
    socket.disconnectFromHost();
    QDeadlineTimer frist(timer.interval());
    while (socket.state() != QAbstractSocket::UnconnectedState && !frist.hasExpired())
        pWarten();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
}

void Smtp::pConnected()
{
    // One command per reply: nothing to gain from holding small writes back.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    state = Gruss;
    timer.start();
}

void Smtp::pDisconnected()
{
    pEnde("Der Server hat die Verbindung beendet");
}

void Smtp::pError()
{
    // After QUIT the close or the time-out ends the dialogue.
    if (socket.error() == QAbstractSocket::RemoteHostClosedError)
        pScheitern("Der Server hat die Verbindung beendet");
    else if (state == Verbinden)
        pScheitern("Keine Verbindung zum Server: " + socket.errorString());
    else
        pScheitern("Die Verbindung zum Server ist abgebrochen: " + socket.errorString());
}

void Smtp::pTimeOut()
{
    // After QUIT a server that keeps the connection open is left alone.
    pEnde(state == Verbinden ? "Keine Verbindung zum Server" : "Der Server antwortet nicht");
}

// The dialogue ends here: failed unless QUIT was already sent.
void Smtp::pEnde(const QString& grund)
{
    if (state < Vorbei) {
        failed = true;
        if (fehlerText.isEmpty())
            fehlerText = grund;
    }
    state = Fertig;
}

// A failure before QUIT ends the dialogue; after QUIT it changes nothing.
void Smtp::pScheitern(const QString& grund)
{
    if (state < Vorbei) {
        state = Fertig;
        failed = true;
        if (fehlerText.isEmpty())
            fehlerText = grund;
    }
}

void Smtp::pData()
{
    if (state == Fertig) {
        socket.readAll();
        return;
    }
    pLesen();
}

void Smtp::pLesen()
{
    if (replyFill >= int(sizeof(replyBuffer))) {
        pScheitern(unlesbar);
        return;
    }
    const qint64 n = socket.read(replyBuffer + replyFill, sizeof(replyBuffer) - replyFill);
    if (n < 0) {
        pScheitern(unlesbar);
        return;
    }
    replyFill += int(n);
    int ende = 0;
    const int code = antwortCode(replyBuffer, replyFill, &ende);
    if (code < 0 && replyFill >= int(sizeof(replyBuffer))) {
        // A full buffer can never hold a reply: no need to wait for more.
        pScheitern(unlesbar);
        return;
    }
    if (code < 0)
        return;  // the reply's deadline runs on: a trickle does not extend it
    pSchritt(code, QByteArray(replyBuffer, ende));
    replyFill = 0;
    if (state == Vorbei) {
        pSenden("QUIT\r\n");
        state = Quit;
    }
    // The next reply is awaited from now on.
    timer.start();
}

void Smtp::pSchritt(int code, const QByteArray& antwort)
{
    auto weiter = [&](int erwartet, const QByteArray& befehl, int naechster, const QString& was) {
        if (code != erwartet) {
            pAbgelehnt(was, antwort);
            return;
        }
        pSenden(befehl);
        state = naechster;
    };
    const QByteArray domain = pDomain().toLatin1();
    switch (state) {
    case Gruss:
        // Only EHLO learns whether the server takes UTF-8 addresses.
        if (authToken.isEmpty() && !utf8)
            weiter(220, "HELO " + domain + "\r\n", Absender, "die Verbindung");
        else
            weiter(220, "EHLO " + domain + "\r\n", Ehlo, "die Verbindung");
        break;
    case Ehlo:
        if (code == 250)
            pNachEhlo(antwort);
        else
            pAbgelehnt("die Begrüßung", antwort);
        break;
    case Absender:
        weiter(code == 235 ? 235 : 250, pMailFrom(), Empfaenger,
               authToken.isEmpty() ? "die Begrüßung" : "die Anmeldung");
        break;
    case Empfaenger:
        weiter(250, "RCPT To:<" + an + ">\r\n", Daten, "den Absender");
        break;
    case Daten:
        weiter(250, "DATA\r\n", Nachricht, "den Empfänger");
        break;
    case Nachricht:
        if (code == 354) {
            pSenden(mailDaten);
            pSenden(".\r\n");
            state = Ende;
        } else {
            pAbgelehnt("die Email", antwort);
        }
        break;
    case Ende:
        if (code == 250)
            state = Vorbei;
        else
            pAbgelehnt("die Email", antwort);
        break;
    default:  // connecting, after QUIT, finished: the reply changes nothing
        break;
    }
}

void Smtp::pAbgelehnt(const QString& was, const QByteArray& antwort)
{
    failed = true;
    state = Vorbei;
    if (fehlerText.isEmpty())
        fehlerText = "Der Server lehnt " + was + " ab: " + antwortText(antwort);
}

void Smtp::pNachEhlo(const QByteArray& antwort)
{
    if (utf8 && !bietet(antwort, "SMTPUTF8")) {
        failed = true;
        state = Vorbei;
        const QString adresse = istAscii(an) ? mailFrom : mailTo;
        fehlerText = "Die Adresse " + adresse
            + " hat Zeichen außerhalb von ASCII, und der Server nimmt keine solche Adresse an (kein SMTPUTF8)";
        return;
    }
    if (authToken.isEmpty()) {
        pSenden(pMailFrom());
        state = Empfaenger;
    } else {
        pSenden("AUTH PLAIN " + authToken.toLatin1() + "\r\n");
        state = Absender;
    }
}

QByteArray Smtp::pMailFrom() const
{
    return "MAIL From:<" + von + ">" + (utf8 ? " SMTPUTF8" : "") + "\r\n";
}

bool Smtp::pAdressen()
{
    for (const QString* adresse : {&mailTo, &mailFrom}) {
        // An address that could add commands or headers is not repeated.
        if (!pAdresseSicher(*adresse)) {
            fehlerText = "Die Adresse ist ungültig";
            return false;
        }
        QByteArray& draht = adresse == &mailTo ? an : von;
        if (!SmtpAdresseDraht(*adresse, &draht) || draht.size() > adresseHoechstens) {
            fehlerText = "Die Adresse " + *adresse + " ist ungültig";
            return false;
        }
    }
    utf8 = !istAscii(an) || !istAscii(von);
    return true;
}

QString Smtp::pDomain() const
{
    const int at = von.indexOf('@');
    return at > 0 ? QString::fromLatin1(von.mid(at + 1)) : QString();
}

void Smtp::pSenden(const QByteArray& bytes)
{
    socket.write(bytes);
}

#include "fees/smtp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QVariant>

#include "core/utilsql.h"
#include "fees/platzhalter.h"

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

// The code of the first complete reply line in buf: three digits and a
// fourth character other than "-" before its LF. -1 while there is none.
int antwortCode(const char* buf, int n)
{
    int anfang = 0;
    for (int i = 0; i < n; ++i) {
        if (buf[i] != '\n')
            continue;
        const char* z = buf + anfang;
        if (i - anfang >= 4 && isdigit(uchar(z[0])) && isdigit(uchar(z[1])) && isdigit(uchar(z[2]))
            && z[3] != '-')
            return (z[0] - '0') * 100 + (z[1] - '0') * 10 + (z[2] - '0');
        anfang = i + 1;
    }
    return -1;
}

}  // namespace

Smtp::Smtp()
{
    pEinstellungen();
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

void Smtp::pEinstellungen()
{
    QString user;
    QString passwd;
    QSqlQuery q;
    q.exec("SELECT key,wert FROM parameter WHERE key>='Mail/' AND key<'Mail0'");
    while (q.next()) {
        const QString key = q.value(0).toString();
        const QString wert = q.value(1).toString();
        if (key == "Mail/Host")
            smtpHost = wert;
        else if (key == "Mail/Port")
            smtpPort = wert.toInt();
        else if (key == "Mail/Abs")
            mailFrom = wert;
        else if (key == "Mail/Name")
            mailFromName = wert;
        else if (key == "Mail/User")
            user = wert;
        else if (key == "Mail/Passwd")
            passwd = wert;
    }
    if (!user.isEmpty()) {
        QByteArray plain(1, '\0');
        plain += user.toLatin1();
        plain += '\0';
        plain += passwd.toLatin1();
        authToken = QString::fromLatin1(plain.toBase64());
    }
}

void Smtp::setZeitLimit(int ms)
{
    timer.setInterval(ms);
}

bool Smtp::setText(const QString& modul, const QString& art, const QString& key, int mid,
                   int jahr, long long cent)
{
    memberId = mid;
    QSqlQuery q;
    if (SqlErsteZeile(q, "SELECT subject,inhalt FROM textbaustein WHERE bez='" + modul + "'") != SqlZeile::Gefunden)
        return false;
    mailSubject = q.value(0).toString();
    mailText = q.value(1).toString();

    Platzhalter werte;
    werte.mid = mid;
    werte.jahr = jahr;
    werte.cent = cent;
    if (!PlatzhalterLesen(art, key, &werte))
        return false;
    mailTo = werte.mail;
    werte = PlatzhalterEinzeilig(werte);
    mailSubject = PlatzhalterFuellen(mailSubject, werte);
    mailText = PlatzhalterFuellen(mailText, werte);
    return true;
}

void Smtp::setTo(const QString& to)
{
    mailTo = to;
}

bool Smtp::pAdresseSicher(const QString& adresse) const
{
    for (const QChar c : adresse) {
        if (c.category() == QChar::Other_Control || c == '<' || c == '>')
            return false;
    }
    return true;
}

bool Smtp::sendMail()
{
    state = Verbinden;
    replyFill = 0;
    failed = false;
    if (!pAdresseSicher(mailTo) || !pAdresseSicher(mailFrom)) {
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
    pEnde();
}

void Smtp::pError()
{
    // After QUIT the close or the time-out ends the dialogue.
    pScheitern();
}

void Smtp::pTimeOut()
{
    // After QUIT a server that keeps the connection open is left alone.
    pEnde();
}

// The dialogue ends here: failed unless QUIT was already sent.
void Smtp::pEnde()
{
    if (state < Vorbei)
        failed = true;
    state = Fertig;
}

// A failure before QUIT ends the dialogue; after QUIT it changes nothing.
void Smtp::pScheitern()
{
    if (state < Vorbei) {
        state = Fertig;
        failed = true;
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
        pScheitern();
        return;
    }
    const qint64 n = socket.read(replyBuffer + replyFill, sizeof(replyBuffer) - replyFill);
    if (n < 0) {
        pScheitern();
        return;
    }
    replyFill += int(n);
    const int code = antwortCode(replyBuffer, replyFill);
    if (code < 0 && replyFill >= int(sizeof(replyBuffer))) {
        // A full buffer can never hold a reply: no need to wait for more.
        pScheitern();
        return;
    }
    if (code < 0)
        return;  // the reply's deadline runs on: a trickle does not extend it
    pSchritt(code);
    replyFill = 0;
    if (state == Vorbei) {
        pSenden("QUIT\r\n");
        state = Quit;
    }
    // The next reply is awaited from now on.
    timer.start();
}

void Smtp::pSchritt(int code)
{
    auto weiter = [this, code](int erwartet, const QByteArray& befehl, int naechster) {
        if (code != erwartet) {
            failed = true;
            state = Vorbei;
            return;
        }
        pSenden(befehl);
        state = naechster;
    };
    switch (state) {
    case Gruss:
        if (authToken.isEmpty())
            weiter(220, "HELO " + pDomain().toLatin1() + "\r\n", Absender);
        else
            weiter(220, "EHLO " + pDomain().toLatin1() + "\r\n", Ehlo);
        break;
    case Ehlo:
        weiter(250, "AUTH PLAIN " + authToken.toLatin1() + "\r\n", Absender);
        break;
    case Absender:
        weiter(code == 235 ? 235 : 250, "MAIL From:<" + mailFrom.toLatin1() + ">\r\n", Empfaenger);
        break;
    case Empfaenger:
        weiter(250, "RCPT To:<" + mailTo.toLatin1() + ">\r\n", Daten);
        break;
    case Daten:
        weiter(250, "DATA\r\n", Nachricht);
        break;
    case Nachricht:
        if (code == 354) {
            pMailText();
            pSenden(".\r\n");
            state = Ende;
        } else {
            failed = true;
            state = Vorbei;
        }
        break;
    case Ende:
        if (code != 250)
            failed = true;
        state = Vorbei;
        break;
    default:  // connecting, after QUIT, finished: the reply changes nothing
        break;
    }
}

QString Smtp::pDomain() const
{
    const int at = mailFrom.indexOf('@');
    return at > 0 ? mailFrom.mid(at + 1) : QString();
}

void Smtp::pSenden(const QByteArray& bytes)
{
    socket.write(bytes);
}

void Smtp::pMailText()
{
    pSenden(nachricht(QDateTime::currentDateTime(), zone(std::time(nullptr))));
}

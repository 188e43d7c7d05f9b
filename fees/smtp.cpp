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

const int warteHoechstens = 100;
// How long the client waits for a reply before it says that it waits.
const int warteHinweisAb = 1000;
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

// The AUTH PLAIN token of user and password in the bytes `kodieren` makes
// of them (RFC 4616, the authorisation identity empty).
template <typename Kodierung>
QString anmeldung(const QString& user, const QString& passwd, Kodierung kodieren)
{
    QByteArray plain(1, '\0');
    plain += kodieren(user);
    plain += '\0';
    plain += kodieren(passwd);
    return QString::fromLatin1(plain.toBase64());
}

bool inLatin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

}  // namespace

Smtp::Smtp(const SmtpZugang& zugang)
    : smtpHost(zugang.host)
    , smtpPort(zugang.port)
    , fristen(zugang.fristen)
{
    if (!zugang.user.isEmpty()) {
        authToken = anmeldung(zugang.user, zugang.passwd, [](const QString& t) { return t.toUtf8(); });
        if (inLatin1(zugang.user + zugang.passwd)) {
            authLatin1 = anmeldung(zugang.user, zugang.passwd, [](const QString& t) { return t.toLatin1(); });
            if (authLatin1 == authToken)
                authLatin1.clear();
        }
    }
    state = Verbinden;
    replyFill = 0;
    timer.setSingleShot(true);
    wecker.setSingleShot(true);
    wecker.setInterval(warteHoechstens);
    connect(&socket, &QTcpSocket::connected, this, &Smtp::pConnected);
    connect(&socket, &QTcpSocket::disconnected, this, &Smtp::pDisconnected);
    connect(&socket, &QTcpSocket::errorOccurred, this, &Smtp::pError);
    connect(&socket, &QTcpSocket::readyRead, this, &Smtp::pData);
    connect(&socket, &QTcpSocket::bytesWritten, this, &Smtp::pGeschrieben);
    connect(&timer, &QTimer::timeout, this, &Smtp::pTimeOut);
}

Smtp::~Smtp()
{
    socket.disconnect(this);
    socket.abort();
}

bool Smtp::pAdresseSicher(const QString& adresse)
{
    for (const QChar c : adresse) {
        if (c.category() == QChar::Other_Control || c == '<' || c == '>')
            return false;
    }
    return true;
}

bool Smtp::sendMail(const QString& von, const QString& an, const QByteArray& nachricht,
                    const SmtpSchritte& schritte)
{
    mailFrom = von;
    mailTo = an;
    mailDaten = nachricht;
    this->schritte = schritte;
    state = Verbinden;
    replyFill = 0;
    ergebnis = SmtpAusgang::NichtGesendet;
    fehlerText.clear();
    abgelaufen = false;
    latin1Versucht = false;
    if (!pAdressen()) {
        state = Fertig;
        return false;
    }
    // The connection attempt has a limit of its own, started afresh: an
    // expiry left from the previous mail does not end this one.
    timer.start(fristen.verbinden);
    seitBefehl.start();
    socket.connectToHost(smtpHost, quint16(smtpPort), QIODevice::ReadWrite);
    while (state < Fertig)
        pWarten();
    timer.stop();
    pTrennen();
    this->schritte = SmtpSchritte();
    return ergebnis == SmtpAusgang::Gesendet;
}

// Processes the events that arrive within the next 100 ms; then looks
// whether the caller asks to stop and tells it what the client waits for.
void Smtp::pWarten()
{
    pEreignisse();
    if (state >= Fertig)
        return;
    if (schritte.abbrechen && schritte.abbrechen()) {
        if (state < Ende) {
            // Nothing is in flight before the final dot: no server takes a
            // mail without it.
            pAbbrechen("Abgebrochen", SmtpAusgang::Abgebrochen);
            return;
        }
        if (state >= Vorbei) {
            // The mail's outcome is known: QUIT need not be waited for.
            state = Fertig;
            return;
        }
        if (schritte.wartet)
            schritte.wartet("Abbruch nach dieser Email, wartet auf ihre Annahme");
        return;
    }
    pWarteHinweis();
}

void Smtp::pEreignisse()
{
    wecker.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wecker.stop();
}

void Smtp::pWarteHinweis()
{
    if (!schritte.wartet || state >= Vorbei || seitBefehl.elapsed() < warteHinweisAb)
        return;
    if (state == Verbinden)
        schritte.wartet("wartet auf die Verbindung zum Server");
    else if (state == Ende)
        schritte.wartet("wartet auf die Annahme der Email");
    else
        schritte.wartet("wartet auf den Server");
}

void Smtp::pTrennen()
{
    if (socket.state() == QAbstractSocket::UnconnectedState)
        return;
    socket.disconnectFromHost();
    QDeadlineTimer frist(fristen.quit);
    while (socket.state() != QAbstractSocket::UnconnectedState && !frist.hasExpired()
           && !(schritte.abbrechen && schritte.abbrechen()))
        pEreignisse();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
}

void Smtp::pConnected()
{
    // One command per reply: nothing to gain from holding small writes back.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    state = Gruss;
    timer.start(fristen.gruss);
    seitBefehl.restart();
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
    abgelaufen = state < Vorbei;
    pEnde(state == Verbinden ? "Keine Verbindung zum Server" : "Der Server antwortet nicht");
}

// The message leaves in blocks as the network takes it: each has its
// limit, and the reply to the final dot is awaited once all of it is out.
void Smtp::pGeschrieben()
{
    if (state != Ende)
        return;
    if (socket.bytesToWrite() > 0) {
        timer.start(fristen.block);
        return;
    }
    timer.start(fristen.ende);
    seitBefehl.restart();
}

// The dialogue ends here: failed unless QUIT was already sent.
void Smtp::pEnde(const QString& grund)
{
    pScheitern(grund);
    state = Fertig;
}

// A failure before QUIT ends the dialogue; after QUIT it changes nothing.
// After the final dot the server may have taken the mail all the same.
void Smtp::pScheitern(const QString& grund)
{
    if (state >= Vorbei)
        return;
    if (state == Ende)
        ergebnis = SmtpAusgang::Ungewiss;
    state = Fertig;
    if (fehlerText.isEmpty())
        fehlerText = grund;
}

// Breaks the dialogue off before the final dot: the mail does not go.
void Smtp::pAbbrechen(const QString& grund, SmtpAusgang ausgang)
{
    state = Fertig;
    ergebnis = ausgang;
    if (fehlerText.isEmpty())
        fehlerText = grund;
    socket.abort();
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
    replyFill = 0;
    pSchritt(code, QByteArray(replyBuffer, ende));
    if (state == Vorbei)
        pBefehl("QUIT\r\n", Quit, fristen.quit);
}

void Smtp::pBefehl(const QByteArray& befehl, int naechster, int frist)
{
    socket.write(befehl);
    state = naechster;
    timer.start(frist);
    seitBefehl.restart();
}

void Smtp::pSchritt(int code, const QByteArray& antwort)
{
    auto weiter = [&](int erwartet, const QByteArray& befehl, int naechster, int frist, const QString& was) {
        if (code == erwartet)
            pBefehl(befehl, naechster, frist);
        else
            pAbgelehnt(was, antwort);
    };
    const QByteArray domain = pDomain().toLatin1();
    switch (state) {
    case Gruss:
        // Only EHLO learns whether the server takes UTF-8 addresses.
        if (authToken.isEmpty() && !utf8)
            weiter(220, "HELO " + domain + "\r\n", Absender, fristen.befehl, "die Verbindung");
        else
            weiter(220, "EHLO " + domain + "\r\n", Ehlo, fristen.befehl, "die Verbindung");
        break;
    case Ehlo:
        if (code == 250)
            pNachEhlo(antwort);
        else
            pAbgelehnt("die Begrüßung", antwort);
        break;
    case Absender:
        pNachAnmeldung(code, antwort);
        break;
    case Empfaenger:
        weiter(250, "RCPT To:<" + an + ">\r\n", Daten, fristen.befehl, "den Absender");
        break;
    case Daten:
        weiter(250, "DATA\r\n", Nachricht, fristen.daten, "den Empfänger");
        break;
    case Nachricht:
        if (code == 354)
            pNachricht();
        else
            pAbgelehnt("die Email", antwort);
        break;
    case Ende:
        if (code == 250) {
            ergebnis = SmtpAusgang::Gesendet;
            state = Vorbei;
            if (schritte.angenommen)
                schritte.angenommen();
        } else {
            pAbgelehnt("die Email", antwort);
        }
        break;
    default:  // connecting, after QUIT, finished: the reply changes nothing
        break;
    }
}

// The server waits for the message: the caller has the last word before
// the final dot, which makes the server take it.
void Smtp::pNachricht()
{
    if (schritte.vorDemPunkt && !schritte.vorDemPunkt()) {
        pAbbrechen("Die Email wurde vor ihrem Ende angehalten", SmtpAusgang::NichtGesendet);
        return;
    }
    socket.write(mailDaten);
    pBefehl(".\r\n", Ende, fristen.block);
}

void Smtp::pAbgelehnt(const QString& was, const QByteArray& antwort)
{
    state = Vorbei;
    if (fehlerText.isEmpty())
        fehlerText = "Der Server lehnt " + was + " ab: " + antwortText(antwort);
}

void Smtp::pNachEhlo(const QByteArray& antwort)
{
    if (utf8 && !bietet(antwort, "SMTPUTF8")) {
        state = Vorbei;
        const QString adresse = istAscii(an) ? mailFrom : mailTo;
        fehlerText = "Die Adresse " + adresse
            + " hat Zeichen außerhalb von ASCII, und der Server nimmt keine solche Adresse an (kein SMTPUTF8)";
        return;
    }
    if (authToken.isEmpty())
        pBefehl(pMailFrom(), Empfaenger, fristen.befehl);
    else
        pBefehl("AUTH PLAIN " + authToken.toLatin1() + "\r\n", Absender, fristen.befehl);
}

void Smtp::pNachAnmeldung(int code, const QByteArray& antwort)
{
    if (code == 250 || code == 235) {
        // A login taken in ISO 8859-1 is the one of every later mail.
        if (latin1Versucht) {
            authToken = authLatin1;
            authLatin1.clear();
        }
        pBefehl(pMailFrom(), Empfaenger, fristen.befehl);
        return;
    }
    if (!authLatin1.isEmpty() && !latin1Versucht && code / 100 == 5) {
        latin1Versucht = true;
        pBefehl("AUTH PLAIN " + authLatin1.toLatin1() + "\r\n", Absender, fristen.befehl);
        return;
    }
    pAbgelehnt(authToken.isEmpty() ? "die Begrüßung" : "die Anmeldung", antwort);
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

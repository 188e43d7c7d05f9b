#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "fees/platzhalter.h"
#include "fees/smtp.h"
#include "fees/smtpnachricht.h"
#include "tests/support/smtppeer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// A peer that answers from a script: the greeting on connection, then one
// entry of `antworten` per command the client sends (the message after
// DATA counts as one). In an entry, "~" splits it into pieces sent 30 ms
// apart, "!" closes the connection instead of answering, and "@n:" in front
// sends it n ms late. After QUIT the connection is closed unless `bleibt`.
// What the client sent is kept, the message replaced by "<nachricht>".
class Skript : public QObject
{
public:
    Skript(const QByteArray& gruss, const QByteArrayList& antworten, bool bleibt)
        : gruss(gruss)
        , antworten(antworten)
        , bleibt(bleibt)
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            peer = server.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, this, &Skript::lesen);
            senden(this->gruss);
        });
    }

    int port() const { return server.serverPort(); }
    QByteArray gesendet;

private:
    static QByteArray ohneVerzug(const QByteArray& antwort)
    {
        return antwort.startsWith('@') ? antwort.mid(antwort.indexOf(':') + 1) : antwort;
    }

    void senden(const QByteArray& antwort)
    {
        if (antwort.startsWith('@')) {
            const int ms = antwort.mid(1, antwort.indexOf(':') - 1).toInt();
            QPointer<QTcpSocket> p(peer);
            QTimer::singleShot(ms, this, [this, p, rest = ohneVerzug(antwort)] {
                if (p)
                    senden(rest);
            });
            return;
        }
        if (antwort == "!") {
            peer->close();
            return;
        }
        const QByteArrayList teile = antwort.split('~');
        for (int i = 0; i < teile.size(); ++i) {
            QPointer<QTcpSocket> p(peer);
            QTimer::singleShot(30 * i, this, [p, t = teile[i]] {
                if (p && p->state() == QAbstractSocket::ConnectedState) {
                    p->write(t);
                    p->flush();
                }
            });
        }
    }

    void lesen()
    {
        puffer += peer->readAll();
        for (;;) {
            QByteArray befehl;
            if (imDaten) {
                const int ende = puffer.indexOf("\r\n.\r\n");
                if (ende < 0)
                    return;
                puffer.remove(0, ende + 5);
                gesendet += "<nachricht>";
                imDaten = false;
            } else {
                const int ende = puffer.indexOf('\n');
                if (ende < 0)
                    return;
                befehl = puffer.left(ende + 1);
                puffer.remove(0, ende + 1);
                gesendet += befehl;
            }
            const QByteArray antwort = antworten.isEmpty() ? QByteArray() : antworten.takeFirst();
            imDaten = befehl.startsWith("DATA") && ohneVerzug(antwort).startsWith("354");
            senden(antwort);
            if (befehl.startsWith("QUIT") && !bleibt) {
                QPointer<QTcpSocket> p(peer);
                QTimer::singleShot(50, this, [p] {
                    if (p)
                        p->close();
                });
            }
        }
    }

    QTcpServer server;
    QTcpSocket* peer = nullptr;
    QByteArray gruss;
    QByteArrayList antworten;
    QByteArray puffer;
    bool bleibt;
    bool imDaten = false;
};

// A listening port whose queue is full: a connection attempt to it stays
// pending, as one to a host that does not answer.
class StummerHoerer
{
public:
    StummerHoerer()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t laenge = sizeof(a);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(fd, 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &laenge);
        nummer = ntohs(a.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof(a));
            fuellung.push_back(c);
        }
    }
    ~StummerHoerer()
    {
        for (int c : fuellung)
            ::close(c);
        ::close(fd);
    }
    int port() const { return nummer; }

private:
    int fd = -1;
    int nummer = 0;
    std::vector<int> fuellung;
};

// The mail settings as stored, with the client's limits `fristen`.
MailEinstellungen gelesen(const SmtpFristen& fristen)
{
    MailEinstellungen e;
    if (!MailEinstellungenLesen(&e))
        QTest::qFail("the mail settings cannot be read", __FILE__, __LINE__);
    e.zugang.fristen = fristen;
    return e;
}

// The notice to member 42 as the runs send it: the client and the sender
// as the settings say, the text module RECH filled for the member.
struct Notiz {
    explicit Notiz(const SmtpFristen& fristen = SmtpFristen())
        : einstellungen(gelesen(fristen))
        , smtp(einstellungen.zugang)
        , nachricht(einstellungen.absender())
    {
    }
    bool fuellen(int jahr = 2026, long long cent = 3600)
    {
        QString fehler;
        return PlatzhalterMail("RECH", "M", "00000042", 42, jahr, cent, &nachricht, &fehler);
    }
    bool senden(const SmtpSchritte& schritte = {})
    {
        return smtp.sendMail(nachricht.mailFrom, nachricht.mailTo, nachricht.datenJetzt(), schritte);
    }

    MailEinstellungen einstellungen;
    Smtp smtp;
    SmtpNachricht nachricht;
};

const QByteArray ablauf = "HELO kv.example\r\nMAIL From:<kasse@kv.example>\r\n"
                          "RCPT To:<anna@example.org>\r\nDATA\r\n<nachricht>QUIT\r\n";
const QByteArrayList gut = {"250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 ok\r\n",
                            "221 bye\r\n"};

}  // namespace

// The SMTP dialogue: against a real server on loopback, and against a
// scripted peer for the faults no real server makes.
class TestSmtpDialog : public QObject
{
    Q_OBJECT

private:
    TestDb* db = nullptr;

    void einstellungen(int port, const QString& abs = "kasse@kv.example",
                       const QString& user = QString(), const QString& passwd = QString())
    {
        db->setParam("Mail/Host", "127.0.0.1");
        db->setParam("Mail/Port", QString::number(port));
        db->setParam("Mail/Abs", abs);
        db->setParam("Mail/Name", "Kreisverband Lindenau");
        if (!user.isNull()) {
            db->setParam("Mail/User", user);
            db->setParam("Mail/Passwd", passwd);
        }
    }

    // The message bytes the client must have sent, rebuilt from the time
    // in its Message-ID.
    static QByteArray erwarteteNachricht(const SmtpNachricht& n, const QByteArray& gesendet)
    {
        const int id = gesendet.indexOf("Message-ID: <");
        const QDateTime zeit = QDateTime::fromString(
            QString::fromLatin1(gesendet.mid(id + 13, 17)), "yyyyMMddhhmmsszzz");
        return n.daten(zeit, SmtpNachricht::zone(std::time(nullptr)));
    }

private slots:
    void init()
    {
        db = new TestDb;
        db->exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('RECH','Beitrag für %jahr%',"
                 "'Hallo %vname%,\n.\nbitte zahle %betrag% EUR.\n')");
        db->exec("INSERT INTO adresse (art,key,name1,name2,mail) VALUES "
                 "('M','00000042','Müller','Anna','anna@example.org')");
    }
    void cleanup() { delete db; }

    // HELO without a user, EHLO with AUTH PLAIN with one: the whole byte
    // stream the server received, and the message it kept.
    void echterServer_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("passwd");
        QTest::addColumn<QString>("serverPasswd");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("anfang");

        QTest::newRow("HELO without user")
            << QString() << QString() << QString() << true << QByteArray("HELO kv.example\r\n");
        const QByteArray token = QByteArray("\0kasse\0geheim", 13).toBase64();
        QTest::newRow("AUTH PLAIN")
            << "kasse" << "geheim" << "geheim" << true
            << QByteArray("EHLO kv.example\r\nAUTH PLAIN " + token + "\r\n");
        const QByteArray utf8 = QByteArray("\0kasse\0s\xc3\xbc\xc3\x9f", 12).toBase64();
        QTest::newRow("password in UTF-8")
            << "kasse" << "süß" << "süß" << true
            << QByteArray("EHLO kv.example\r\nAUTH PLAIN " + utf8 + "\r\n");
        const QByteArray falsch = QByteArray("\0kasse\0falsch", 13).toBase64();
        QTest::newRow("wrong password")
            << "kasse" << "falsch" << "geheim" << false
            << QByteArray("EHLO kv.example\r\nAUTH PLAIN " + falsch + "\r\nQUIT\r\n");
    }
    void echterServer()
    {
        QFETCH(QString, user);
        QFETCH(QString, passwd);
        QFETCH(QString, serverPasswd);
        QFETCH(bool, ok);
        QFETCH(QByteArray, anfang);

        SmtpPeer peer(user, serverPasswd);
        QVERIFY(peer.isValid());
        einstellungen(peer.port(), "kasse@kv.example", user, passwd);
        Notiz notiz;
        QVERIFY(notiz.fuellen());
        QCOMPARE(notiz.senden(), ok);

        const QByteArray gesendet = peer.gesendet(1);
        const QByteArray antworten = peer.empfangen(1);
        QVERIFY2(gesendet.startsWith(anfang), gesendet.constData());
        if (!ok) {
            QCOMPARE(gesendet, anfang);
            QVERIFY2(antworten.contains("\r\n535 "), antworten.constData());
            QCOMPARE(peer.mails(), 0);
            return;
        }
        const QByteArray nachricht = erwarteteNachricht(notiz.nachricht, gesendet);
        QCOMPARE(gesendet, anfang + "MAIL From:<kasse@kv.example>\r\nRCPT To:<anna@example.org>\r\n"
                               "DATA\r\n" + nachricht + ".\r\nQUIT\r\n");
        QVERIFY(nachricht.contains("\r\n..\r\n"));
        QVERIFY(antworten.startsWith("220 "));
        QVERIFY(antworten.contains("\r\n221 "));
        QCOMPARE(peer.mails(), 1);
        QCOMPARE(peer.umschlag(1), QByteArray("kasse@kv.example\nanna@example.org\n"));
        QByteArray entstopft = nachricht;
        entstopft.replace("\r\n..\r\n", "\r\n.\r\n");
        QCOMPARE(peer.mail(1), entstopft);
        // The password leaves only inside the AUTH token.
        if (!passwd.isEmpty())
            QVERIFY(!gesendet.contains(passwd.toLatin1()));
    }

    void anmeldung_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("passwd");
        QTest::addColumn<QString>("serverPasswd");
        QTest::addColumn<bool>("latin1Server");  // an older server, reading ISO 8859-1
        QTest::addColumn<QByteArrayList>("erste");  // the AUTH lines of the first mail's dialogue
        QTest::addColumn<QByteArrayList>("zweite");  // of the second mail's
        const auto token = [](const QByteArray& user, const QByteArray& passwd) {
            return "AUTH PLAIN " + (QByteArray(1, '\0') + user + '\0' + passwd).toBase64();
        };
        const QByteArray gruesse = "Gr\xc3\xbc\xc3\x9f" "e2026";
        QTest::newRow("umlauts in UTF-8")
            << "kassenprüfer" << "Grüße2026" << "Grüße2026" << false
            << QByteArrayList{token("kassenpr\xc3\xbc" "fer", gruesse)}
            << QByteArrayList{token("kassenpr\xc3\xbc" "fer", gruesse)};
        QTest::newRow("a euro sign")
            << "kasse" << "Beitrag€" << "Beitrag€" << false << QByteArrayList{token("kasse", "Beitrag\xe2\x82\xac")}
            << QByteArrayList{token("kasse", "Beitrag\xe2\x82\xac")};
        QTest::newRow("an older server: once more in ISO 8859-1, then at once")
            << "kassenprüfer" << "Grüße2026" << "Grüße2026" << true
            << QByteArrayList{token("kassenpr\xc3\xbc" "fer", gruesse),
                              token("kassenpr\xfc" "fer", "Gr\xfc\xdf" "e2026")}
            << QByteArrayList{token("kassenpr\xfc" "fer", "Gr\xfc\xdf" "e2026")};
        QTest::newRow("ASCII: the same bytes, no second try")
            << "kasse" << "geheim" << "anders" << true << QByteArrayList{token("kasse", "geheim")}
            << QByteArrayList{token("kasse", "geheim")};
        QTest::newRow("wrong password beyond ASCII: both refused")
            << "kasse" << "süß" << "sus" << false
            << QByteArrayList{token("kasse", "s\xc3\xbc\xc3\x9f"), token("kasse", "s\xfc\xdf")}
            << QByteArrayList{token("kasse", "s\xc3\xbc\xc3\x9f"), token("kasse", "s\xfc\xdf")};
    }
    // User and password reach the server as typed: in UTF-8, which a
    // server reading SASL PLAIN as RFC 4616 has it takes, and a "€" with
    // them. An older server that reads them as ISO 8859-1 is asked once
    // more in that form, and the client's next mail logs in so at once; a
    // login of ASCII alone is asked for once.
    void anmeldung()
    {
        QFETCH(QString, user);
        QFETCH(QString, passwd);
        QFETCH(QString, serverPasswd);
        QFETCH(bool, latin1Server);
        QFETCH(QByteArrayList, erste);
        QFETCH(QByteArrayList, zweite);
        SmtpPeer::Verhalten verhalten;
        verhalten.anmeldungLatin1 = latin1Server;
        SmtpPeer peer(verhalten, user, serverPasswd);
        QVERIFY(peer.isValid());
        SmtpZugang zugang;
        zugang.host = "127.0.0.1";
        zugang.port = peer.port();
        zugang.user = user;
        zugang.passwd = passwd;
        Smtp smtp(zugang);
        const bool ok = passwd == serverPasswd;
        const QByteArray nachricht = "Subject: Test\r\n\r\nHallo\r\n";
        for (int n = 1; n <= 2; ++n) {
            QCOMPARE(smtp.sendMail("kasse@kv.example", "anna@example.org", nachricht), ok);
            QByteArrayList auth;
            for (const QByteArray& zeile : peer.gesendet(n).split('\n'))
                if (zeile.startsWith("AUTH "))
                    auth << zeile.trimmed();
            QCOMPARE(auth, n == 1 ? erste : zweite);
        }
        QCOMPARE(peer.mails(), ok ? 2 : 0);
        if (!ok)
            QVERIFY2(smtp.fehler().startsWith("Der Server lehnt die Anmeldung ab: 535"), qPrintable(smtp.fehler()));
    }

    // The client speaks with the server, the login and the bytes it is
    // handed, and with nothing else: the settings table, here naming another
    // server, another sender and no login, is not read.
    void zugangGegeben()
    {
        SmtpPeer peer("kasse", "geheim");
        QVERIFY(peer.isValid());
        einstellungen(1, "falsch@anderswo.example");
        SmtpZugang zugang;
        zugang.host = "127.0.0.1";
        zugang.port = peer.port();
        zugang.user = "kasse";
        zugang.passwd = "geheim";
        Smtp smtp(zugang);
        const QByteArray nachricht = "Subject: Test\r\n\r\nHallo\r\n..\r\n";
        QVERIFY(smtp.sendMail("kasse@kv.example", "anna@example.org", nachricht));
        QCOMPARE(smtp.fehler(), QString());
        const QByteArray token = QByteArray("\0kasse\0geheim", 13).toBase64();
        QCOMPARE(peer.gesendet(1), "EHLO kv.example\r\nAUTH PLAIN " + token
                                       + "\r\nMAIL From:<kasse@kv.example>\r\nRCPT To:<anna@example.org>\r\n"
                                         "DATA\r\n" + nachricht + ".\r\nQUIT\r\n");
        QCOMPARE(peer.umschlag(1), QByteArray("kasse@kv.example\nanna@example.org\n"));
        QCOMPARE(peer.mail(1), QByteArray("Subject: Test\r\n\r\nHallo\r\n.\r\n"));
    }

    // One object, two mails: each a dialogue of its own from the start, and
    // the test recipient of setTo() used.
    void zweiMails()
    {
        SmtpPeer peer("kasse", "geheim");
        QVERIFY(peer.isValid());
        einstellungen(peer.port(), "kasse@kv.example", "kasse", "geheim");
        Notiz notiz;
        QVERIFY(notiz.fuellen());
        QVERIFY(notiz.senden());
        QVERIFY(notiz.fuellen(2027, 100));
        notiz.nachricht.mailTo = "pruefer@example.net";
        QVERIFY(notiz.senden());
        QCOMPARE(peer.mails(), 2);
        QVERIFY(peer.gesendet(2).startsWith(peer.gesendet(1).left(40)));
        QVERIFY(peer.gesendet(2).contains("RCPT To:<pruefer@example.net>\r\n"));
        QVERIFY(peer.mail(2).contains("Subject: =?iso-8859-1?Q?Beitrag=20f=FCr=202027?=\r\n"));
        QVERIFY(peer.mail(2).contains("bitte zahle 1,00 EUR.\r\n"));
    }

    // A server or the network may split a multi-line reply across TCP
    // segments: the client waits for the reply's last line before it sends
    // the next command.
    void zeilenweiseAntworten()
    {
        SmtpPeer peer("kasse", "geheim", SmtpPeer::Zeilenweise);
        QVERIFY(peer.isValid());
        einstellungen(peer.port(), "kasse@kv.example", "kasse", "geheim");
        // A client that answers too early leaves the server inside DATA
        // after QUIT; no need to wait a minute for that.
        Notiz notiz(SmtpFristenAlle(5000));
        QVERIFY(notiz.fuellen());
        QVERIFY(notiz.senden());

        const QByteArray gesendet = peer.gesendet(1);
        const QByteArray token = QByteArray("\0kasse\0geheim", 13).toBase64();
        QCOMPARE(gesendet, "EHLO kv.example\r\nAUTH PLAIN " + token
                               + "\r\nMAIL From:<kasse@kv.example>\r\nRCPT To:<anna@example.org>\r\n"
                                 "DATA\r\n" + erwarteteNachricht(notiz.nachricht, gesendet) + ".\r\nQUIT\r\n");
        // The reply to EHLO had lines to split.
        QVERIFY(peer.empfangen(1).contains("\r\n250-"));
        QCOMPARE(peer.mails(), 1);
    }

    void skript_data()
    {
        QTest::addColumn<QString>("abs");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("gruss");
        QTest::addColumn<QByteArrayList>("antworten");
        QTest::addColumn<bool>("bleibt");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("gesendet");
        QTest::addColumn<QString>("grund");  // why it failed, as fehler() tells it

        const QString abs = "kasse@kv.example";
        QTest::newRow("plain") << abs << QString() << QByteArray("220 hi\r\n") << gut << false << true
                               << ablauf << QString();
        QTest::newRow("replies in pieces")
            << abs << QString() << QByteArray("2~2~0 hi\r\n")
            << QByteArrayList{"25~0 ok\r~\n", "250 ok\r\n", "2~50 ok\r\n", "354~ go\r\n", "250 o~k\r\n",
                              "221 bye\r\n"}
            << false << true << ablauf << QString();
        QTest::newRow("multi-line replies")
            << abs << "kasse" << QByteArray("220-hi\r\n220-there\r\n220 ok\r\n")
            << QByteArrayList{"250-kv.example\r\n250-AUTH PLAIN~\r\n250 8BITMIME\r\n", "235 ok\r\n",
                              "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 ok\r\n", "221 bye\r\n"}
            << false << true
            << QByteArray("EHLO kv.example\r\nAUTH PLAIN AGthc3NlAA==\r\nMAIL From:<kasse@kv.example>\r\n"
                          "RCPT To:<anna@example.org>\r\nDATA\r\n<nachricht>QUIT\r\n")
            << QString();
        QTest::newRow("250 CR LF is a reply")
            << abs << QString() << QByteArray("220\r\n")
            << QByteArrayList{"250\r\n", "250\r\n", "250\r\n", "354\r\n", "250\r\n", "221\r\n"}
            << false << true << ablauf << QString();
        QTest::newRow("250 LF is none")
            << abs << QString() << QByteArray("220 hi\r\n") << QByteArrayList{"250\n"} << false
            << false << QByteArray("HELO kv.example\r\n") << "Der Server antwortet nicht";
        QTest::newRow("bytes after the reply discarded")
            << abs << QString() << QByteArray("220 hi\r\n250 extra\r\n")
            << QByteArrayList{"550 no\r\n", "221 bye\r\n"} << false << false
            << QByteArray("HELO kv.example\r\nQUIT\r\n") << "Der Server lehnt die Begrüßung ab: 550 no";
        QTest::newRow("greeting 554") << abs << QString() << QByteArray("554 go away\r\n")
                                      << QByteArrayList{"221 bye\r\n"} << false << false
                                      << QByteArray("QUIT\r\n") << "Der Server lehnt die Verbindung ab: 554 go away";
        QTest::newRow("greeting 554, stays") << abs << QString() << QByteArray("554 go away\r\n")
                                             << QByteArrayList{"221 bye\r\n"} << true << false
                                             << QByteArray("QUIT\r\n")
                                             << "Der Server lehnt die Verbindung ab: 554 go away";
        QTest::newRow("EHLO refused") << abs << "kasse" << QByteArray("220 hi\r\n")
                                      << QByteArrayList{"502 no\r\n", "221 bye\r\n"} << false << false
                                      << QByteArray("EHLO kv.example\r\nQUIT\r\n")
                                      << "Der Server lehnt die Begrüßung ab: 502 no";
        QTest::newRow("login refused")
            << abs << "kasse" << QByteArray("220 hi\r\n")
            << QByteArrayList{"250 ok\r\n", "535 5.7.8 Authentication credentials invalid\r\n", "221 bye\r\n"}
            << false << false << QByteArray("EHLO kv.example\r\nAUTH PLAIN AGthc3NlAA==\r\nQUIT\r\n")
            << "Der Server lehnt die Anmeldung ab: 535 5.7.8 Authentication credentials invalid";
        QTest::newRow("sender refused")
            << abs << QString() << QByteArray("220 hi\r\n")
            << QByteArrayList{"250 ok\r\n", "553 no\r\n", "221 bye\r\n"} << false << false
            << QByteArray("HELO kv.example\r\nMAIL From:<kasse@kv.example>\r\nQUIT\r\n")
            << "Der Server lehnt den Absender ab: 553 no";
        QTest::newRow("recipient refused over several lines")
            << abs << QString() << QByteArray("220 hi\r\n")
            << QByteArrayList{"250 ok\r\n", "250 ok\r\n",
                              "550-5.1.1 The account does not exist.\r\n550 5.1.1 Please check it.\r\n",
                              "221 bye\r\n"}
            << false << false
            << QByteArray("HELO kv.example\r\nMAIL From:<kasse@kv.example>\r\nRCPT To:<anna@example.org>\r\n"
                          "QUIT\r\n")
            << "Der Server lehnt den Empfänger ab: 550 5.1.1 The account does not exist. 5.1.1 Please check it.";
        QTest::newRow("DATA refused")
            << abs << QString() << QByteArray("220 hi\r\n")
            << QByteArrayList{"250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "503 no\r\n", "221 bye\r\n"}
            << false << false
            << QByteArray("HELO kv.example\r\nMAIL From:<kasse@kv.example>\r\nRCPT To:<anna@example.org>\r\n"
                          "DATA\r\nQUIT\r\n")
            << "Der Server lehnt die Email ab: 503 no";
        QTest::newRow("message refused")
            << abs << QString() << QByteArray("220 hi\r\n")
            << QByteArrayList{"250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "554 spam\r\n",
                              "221 bye\r\n"}
            << false << false << ablauf << "Der Server lehnt die Email ab: 554 spam";
        QTest::newRow("stays after QUIT") << abs << QString() << QByteArray("220 hi\r\n") << gut << true
                                          << true << ablauf << QString();
        QTest::newRow("reply to QUIT does not count")
            << abs << QString() << QByteArray("220 hi\r\n")
            << QByteArrayList{"250 ok\r\n", "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 ok\r\n",
                              "500 what\r\n"}
            << false << true << ablauf << QString();
        QTest::newRow("closed before QUIT")
            << abs << QString() << QByteArray("220 hi\r\n")
            << QByteArrayList{"250 ok\r\n", "!"} << false << false
            << QByteArray("HELO kv.example\r\nMAIL From:<kasse@kv.example>\r\n")
            << "Der Server hat die Verbindung beendet";
        QTest::newRow("4096 bytes without a line")
            << abs << QString() << QByteArray(4096, 'x') << QByteArrayList{} << false << false
            << QByteArray() << "Die Antwort des Servers ist nicht lesbar";
        QTest::newRow("silence") << abs << QString() << QByteArray() << QByteArrayList{} << false
                                 << false << QByteArray() << "Der Server antwortet nicht";
        QTest::newRow("sender without at sign")
            << "kasse" << QString() << QByteArray("220 hi\r\n")
            << QByteArrayList{"501 domain\r\n", "221 bye\r\n"} << false << false
            << QByteArray("HELO \r\nQUIT\r\n") << "Der Server lehnt die Begrüßung ab: 501 domain";
    }
    void skript()
    {
        QFETCH(QString, abs);
        QFETCH(QString, user);
        QFETCH(QByteArray, gruss);
        QFETCH(QByteArrayList, antworten);
        QFETCH(bool, bleibt);
        QFETCH(bool, ok);
        QFETCH(QByteArray, gesendet);
        QFETCH(QString, grund);

        Skript peer(gruss, antworten, bleibt);
        einstellungen(peer.port(), abs, user, QString());
        Notiz notiz(SmtpFristenAlle(600));
        QVERIFY(notiz.fuellen());
        QCOMPARE(notiz.senden(), ok);
        QCOMPARE(notiz.smtp.fehler(), grund);
        QTRY_COMPARE(peer.gesendet, gesendet);
    }

    // The client waits for each reply as long as RFC 5321 gives the server:
    // five minutes for the greeting and the commands, two for DATA, ten
    // for the final dot. The limits here are those divided by 150 (two
    // seconds for five minutes): a reply in time goes on, one too late
    // fails; after the final dot the mail's outcome is then unknown.
    void fristen_data()
    {
        QTest::addColumn<int>("welche");  // the reply delayed: -1 the greeting, else the entry of gut
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("ausgang");
        const int gesendet = int(SmtpAusgang::Gesendet);
        const int nicht = int(SmtpAusgang::NichtGesendet);
        QTest::newRow("greeting in time") << -1 << 1200 << gesendet;
        QTest::newRow("greeting too late") << -1 << 3000 << nicht;
        QTest::newRow("MAIL in time") << 1 << 1200 << gesendet;
        QTest::newRow("MAIL too late") << 1 << 3000 << nicht;
        QTest::newRow("RCPT in time") << 2 << 1200 << gesendet;
        QTest::newRow("RCPT too late") << 2 << 3000 << nicht;
        QTest::newRow("DATA in time") << 3 << 400 << gesendet;
        QTest::newRow("DATA too late") << 3 << 1400 << nicht;
        QTest::newRow("final reply after the commands' limit") << 4 << 3000 << gesendet;
        QTest::newRow("final reply too late") << 4 << 5500 << int(SmtpAusgang::Ungewiss);
    }
    void fristen()
    {
        QFETCH(int, welche);
        QFETCH(int, ms);
        QFETCH(int, ausgang);
        const QByteArray verzug = "@" + QByteArray::number(ms) + ":";
        QByteArrayList antworten = gut;
        if (welche >= 0)
            antworten[welche].prepend(verzug);
        Skript peer(welche < 0 ? verzug + "220 hi\r\n" : QByteArray("220 hi\r\n"), antworten, false);
        einstellungen(peer.port());
        Notiz notiz(SmtpFristenGeteilt(150));
        QVERIFY(notiz.fuellen());
        QCOMPARE(notiz.senden(), ausgang == int(SmtpAusgang::Gesendet));
        QCOMPARE(int(notiz.smtp.ausgang()), ausgang);
        if (ausgang != int(SmtpAusgang::Gesendet))
            QCOMPARE(notiz.smtp.fehler(), QString("Der Server antwortet nicht"));
    }

    // The caller's last word before the final dot, and its news of the
    // server's final reply before QUIT: a mail held back never reaches the
    // server; one refused or unanswered is not taken for sent.
    void schritte_data()
    {
        QTest::addColumn<QByteArray>("ende");  // the reply to the message
        QTest::addColumn<bool>("weiter");      // what the caller says before the dot
        QTest::addColumn<int>("ausgang");
        QTest::addColumn<QString>("grund");
        QTest::newRow("taken") << QByteArray("250 ok\r\n") << true << int(SmtpAusgang::Gesendet) << QString();
        QTest::newRow("held back before the dot")
            << QByteArray("250 ok\r\n") << false << int(SmtpAusgang::NichtGesendet)
            << "Die Email wurde vor ihrem Ende angehalten";
        QTest::newRow("refused at the end")
            << QByteArray("554 no\r\n") << true << int(SmtpAusgang::NichtGesendet)
            << "Der Server lehnt die Email ab: 554 no";
        QTest::newRow("closed after the message")
            << QByteArray("!") << true << int(SmtpAusgang::Ungewiss) << "Der Server hat die Verbindung beendet";
        QTest::newRow("no reply to the message")
            << QByteArray() << true << int(SmtpAusgang::Ungewiss) << "Der Server antwortet nicht";
    }
    void schritte()
    {
        QFETCH(QByteArray, ende);
        QFETCH(bool, weiter);
        QFETCH(int, ausgang);
        QFETCH(QString, grund);
        QByteArrayList antworten = gut;
        antworten[4] = ende;
        Skript peer("220 hi\r\n", antworten, false);
        einstellungen(peer.port());
        Notiz notiz(SmtpFristenAlle(1000));
        QVERIFY(notiz.fuellen());
        QStringList ablauf;
        SmtpSchritte s;
        s.vorDemPunkt = [&] {
            // The server has DATA and nothing of the message yet.
            ablauf << "Punkt";
            if (!peer.gesendet.endsWith("DATA\r\n") || peer.gesendet.contains("<nachricht>"))
                ablauf << "zu spät: " + QString::fromLatin1(peer.gesendet);
            return weiter;
        };
        s.angenommen = [&] {
            // The message is there, QUIT not yet.
            ablauf << "angenommen";
            if (!peer.gesendet.endsWith("<nachricht>"))
                ablauf << "nicht vor QUIT: " + QString::fromLatin1(peer.gesendet);
        };
        QCOMPARE(notiz.senden(s), ausgang == int(SmtpAusgang::Gesendet));
        QCOMPARE(int(notiz.smtp.ausgang()), ausgang);
        QCOMPARE(notiz.smtp.fehler(), grund);
        const QStringList erwartet = ausgang == int(SmtpAusgang::Gesendet) ? QStringList({"Punkt", "angenommen"})
                                                                            : QStringList({"Punkt"});
        QCOMPARE(ablauf, erwartet);
        QTest::qWait(100);
        QCOMPARE(peer.gesendet.contains("<nachricht>"), weiter);
    }

    // Asked to stop, the client breaks the dialogue off at once (within a
    // second) while the final dot has not gone, and the mail does not go;
    // after the dot it waits for the reply and says so. While a reply is
    // slow it says what it waits for.
    void warten_data()
    {
        QTest::addColumn<int>("welche");  // the entry of gut answered 1.5 s late
        QTest::addColumn<bool>("abbrechen");
        QTest::addColumn<int>("ausgang");
        QTest::addColumn<QString>("gesagt");  // what it told last that it waits for
        QTest::newRow("slow RCPT") << 2 << false << int(SmtpAusgang::Gesendet) << "wartet auf den Server";
        QTest::newRow("slow final reply")
            << 4 << false << int(SmtpAusgang::Gesendet) << "wartet auf die Annahme der Email";
        QTest::newRow("stop while RCPT is slow") << 2 << true << int(SmtpAusgang::Abgebrochen) << QString();
        QTest::newRow("stop while DATA is slow") << 3 << true << int(SmtpAusgang::Abgebrochen) << QString();
        QTest::newRow("stop while the final reply is slow")
            << 4 << true << int(SmtpAusgang::Gesendet) << "Abbruch nach dieser Email, wartet auf ihre Annahme";
    }
    void warten()
    {
        QFETCH(int, welche);
        QFETCH(bool, abbrechen);
        QFETCH(int, ausgang);
        QFETCH(QString, gesagt);
        QByteArrayList antworten = gut;
        antworten[welche].prepend("@1500:");
        Skript peer("220 hi\r\n", antworten, false);
        einstellungen(peer.port());
        Notiz notiz;
        QVERIFY(notiz.fuellen());
        QElapsedTimer uhr;
        QStringList gewartet;
        SmtpSchritte s;
        s.abbrechen = [&] { return abbrechen && uhr.elapsed() >= 300; };
        s.wartet = [&](const QString& worauf) { gewartet << worauf; };
        uhr.start();
        notiz.senden(s);
        QCOMPARE(int(notiz.smtp.ausgang()), ausgang);
        QCOMPARE(gewartet.value(gewartet.size() - 1), gesagt);
        if (ausgang == int(SmtpAusgang::Abgebrochen)) {
            QVERIFY2(uhr.elapsed() < 1300, qPrintable(QString::number(uhr.elapsed())));
            QCOMPARE(notiz.smtp.fehler(), QString("Abgebrochen"));
            QTest::qWait(1700);
            QVERIFY(!peer.gesendet.contains("<nachricht>"));
        }
    }

    // Addresses go to a real server as plain ASCII, a domain in its IDNA
    // form; a local part beyond ASCII only as UTF-8 to a server that offers
    // SMTPUTF8, else the mail fails before any address was sent. An address
    // no server could take fails before any connection.
    void adressen_data()
    {
        QTest::addColumn<bool>("smtputf8");
        QTest::addColumn<QString>("an");
        QTest::addColumn<QString>("abs");
        QTest::addColumn<QByteArray>("gesendet");  // up to DATA, or the whole dialogue of a failure
        QTest::addColumn<QString>("grund");
        const QString abs = "kasse@kv.example";
        const QString kein = " hat Zeichen außerhalb von ASCII, und der Server nimmt keine solche Adresse an "
                             "(kein SMTPUTF8)";
        QTest::newRow("local part beyond ASCII, no SMTPUTF8")
            << false << "иван@example.ru" << abs << QByteArray("EHLO kv.example\r\nQUIT\r\n")
            << "Die Adresse иван@example.ru" + kein;
        QTest::newRow("local part beyond ASCII, SMTPUTF8")
            << true << "иван@example.ru" << abs
            << QByteArray("EHLO kv.example\r\nMAIL From:<kasse@kv.example> SMTPUTF8\r\nRCPT To:<"
                          + QString("иван@example.ru").toUtf8() + ">\r\nDATA\r\n")
            << QString();
        QTest::newRow("umlaut in the local part, no SMTPUTF8")
            << false << "jürgen@example.de" << abs << QByteArray("EHLO kv.example\r\nQUIT\r\n")
            << "Die Adresse jürgen@example.de" + kein;
        QTest::newRow("sender beyond ASCII, no SMTPUTF8")
            << false << "anna@example.org" << "kässe@kv.example" << QByteArray("EHLO kv.example\r\nQUIT\r\n")
            << "Die Adresse kässe@kv.example" + kein;
        QTest::newRow("domain with umlaut")
            << false << "anna@exämple.de" << abs
            << QByteArray("HELO kv.example\r\nMAIL From:<kasse@kv.example>\r\n"
                          "RCPT To:<anna@xn--exmple-cua.de>\r\nDATA\r\n")
            << QString();
        QTest::newRow("sender's domain with umlaut")
            << false << "anna@example.org" << "kasse@kv-lindenäu.example"
            << QByteArray("HELO xn--kv-lindenu-y5a.example\r\nMAIL From:<kasse@xn--kv-lindenu-y5a.example>\r\n"
                          "RCPT To:<anna@example.org>\r\nDATA\r\n")
            << QString();
        QTest::newRow("domain without IDNA form")
            << true << "anna@ä..de" << abs << QByteArray() << "Die Adresse anna@ä..de ist ungültig";
        const QString lang = QString(250, 'a') + "@example.org";
        QTest::newRow("address too long") << true << lang << abs << QByteArray()
                                          << "Die Adresse " + lang + " ist ungültig";
    }
    void adressen()
    {
        QFETCH(bool, smtputf8);
        QFETCH(QString, an);
        QFETCH(QString, abs);
        QFETCH(QByteArray, gesendet);
        QFETCH(QString, grund);
        SmtpPeer peer(QString(), QString(), SmtpPeer::Mitschnitt, smtputf8);
        QVERIFY(peer.isValid());
        einstellungen(peer.port(), abs);
        Notiz notiz;
        QVERIFY(notiz.fuellen());
        notiz.nachricht.mailTo = an;
        QCOMPARE(notiz.senden(), grund.isEmpty());
        QCOMPARE(notiz.smtp.fehler(), grund);
        if (gesendet.isEmpty()) {
            QTest::qWait(200);
            QCOMPARE(peer.verbindungen(), 0);
            return;
        }
        QVERIFY2(peer.gesendet(1).startsWith(gesendet), peer.gesendet(1).constData());
        if (!grund.isEmpty()) {
            QCOMPARE(peer.gesendet(1), gesendet);
            QCOMPARE(peer.mails(), 0);
            return;
        }
        QCOMPARE(peer.mails(), 1);
        QByteArray draht;
        QVERIFY(SmtpAdresseDraht(an, &draht));
        QVERIFY(peer.mail(1).contains("\r\nTo: " + draht + "\r\n"));
        QCOMPARE(peer.umschlag(1).split('\n').value(1), draht);
    }

    // A recipient or sender that could add commands or headers is refused
    // before any connection is made: sendMail returns at once, and no
    // connection has reached the server, neither accepted nor waiting in
    // its listen backlog.
    void einschleusen_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("abs");
        const QString abs = "kasse@kv.example";
        QTest::newRow("CR LF in recipient") << "a@example.org\r\nRCPT To:<b@example.org>" << abs;
        QTest::newRow("LF in recipient") << "a@example.org\nBcc: b@example.org" << abs;
        QTest::newRow("CR in recipient") << "a@example.org\r" << abs;
        QTest::newRow("tab in recipient") << "a\t@example.org" << abs;
        QTest::newRow("DEL in recipient") << QString("a@example.org") + QChar(0x7f) << abs;
        QTest::newRow("angle in recipient") << "a@example.org> NOTIFY=NEVER" << abs;
        QTest::newRow("open angle in recipient") << "<a@example.org" << abs;
        QTest::newRow("LF in sender") << "a@example.org" << "kasse@kv.example\nRSET";
        QTest::newRow("angle in sender") << "a@example.org" << "kasse@kv.example>";
    }
    void einschleusen()
    {
        QFETCH(QString, to);
        QFETCH(QString, abs);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        einstellungen(server.serverPort(), abs);
        Notiz notiz(SmtpFristenAlle(3000));
        QVERIFY(notiz.fuellen());
        notiz.nachricht.mailTo = to;
        QElapsedTimer uhr;
        uhr.start();
        QVERIFY(!notiz.senden());
        QVERIFY2(uhr.elapsed() < 1000, qPrintable(QString::number(uhr.elapsed())));
        QCOMPARE(notiz.smtp.fehler(), QString("Die Adresse ist ungültig"));
        // A connection accepted inside sendMail's own event loop waits in
        // the server's queue; one still in the listen backlog is taken now.
        QVERIFY(!server.waitForNewConnection(100));
        QVERIFY(!server.hasPendingConnections());
    }

    // The connection attempt ends with the time limit, and each mail starts
    // with a time limit of its own: an expiry left from the mail before
    // does not end the next one early.
    void verbindungsversuch()
    {
        StummerHoerer hoerer;
        einstellungen(hoerer.port());
        Notiz notiz(SmtpFristenAlle(1000));
        QVERIFY(notiz.fuellen());
        QElapsedTimer uhr;
        uhr.start();
        QVERIFY(!notiz.senden());
        QVERIFY2(uhr.elapsed() < 5000, qPrintable(QString::number(uhr.elapsed())));
        QCOMPARE(notiz.smtp.fehler(), QString("Keine Verbindung zum Server"));
        QTest::qWait(700);
        uhr.restart();
        QVERIFY(!notiz.senden());
        QVERIFY2(uhr.elapsed() >= 900, qPrintable(QString::number(uhr.elapsed())));
    }
};

VEMO_TEST_MAIN(TestSmtpDialog)
#include "tst_smtpdialog.moc"

#ifndef VEMO_SMTPPEER_H
#define VEMO_SMTPPEER_H

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include "fees/smtp.h"
#include "tests/support/programmlauf.h"

// The SMTP client's limits for tests: each of them `ms`, or all of them
// divided by `teiler`, in the proportions RFC 5321 gives them, so that a
// slow server takes seconds where a real one takes minutes.
inline SmtpFristen SmtpFristenAlle(int ms)
{
    SmtpFristen f;
    for (int* frist : {&f.verbinden, &f.gruss, &f.befehl, &f.daten, &f.block, &f.ende, &f.quit})
        *frist = ms;
    return f;
}
inline SmtpFristen SmtpFristenGeteilt(int teiler)
{
    SmtpFristen f;
    for (int* frist : {&f.verbinden, &f.gruss, &f.befehl, &f.daten, &f.block, &f.ende, &f.quit})
        *frist /= teiler;
    return f;
}

// A real SMTP server on 127.0.0.1 at a free port (aiosmtpd, run by the
// Debian python with tests/support/smtppeer.py), with AUTH PLAIN when a
// user is given (user and password compared as UTF-8 bytes, or as an older
// server's ISO 8859-1) and SMTPUTF8 when asked for. It refuses message lines
// longer than RFC 5321 allows (998 octets before CR LF), and without
// SMTPUTF8 any command with a byte beyond ASCII. It keeps the raw bytes of
// every connection in both directions and of every message it accepted.
// It may be slow (a late reply to RCPT, a late final reply after the
// message is stored, or one that waits for the test's sign), close the
// connection instead of the final reply, refuse every message at its
// final dot, or take connections and never answer.
// Lives as long as the object. Header-only, so that benchmarks can use it
// as well.
class SmtpPeer
{
public:
    // How the client reaches the server. Mitschnitt: through the recorder.
    // Direkt: without it, for benchmarks that measure the server alone
    // (nothing then for gesendet() and empfangen()). Zeilenweise: through
    // the recorder, which passes each reply line on in a write of its own
    // and pauses 50 ms after each line of a multi-line reply but the last,
    // so that its lines reach the client in separate reads.
    enum Weg { Mitschnitt, Direkt, Zeilenweise };

    // How the server behaves beyond the protocol.
    struct Verhalten {
        double verzoegern = 0;      // seconds between storing a message and its final "250"
        double verzoegernRcpt = 0;  // seconds before the reply to RCPT
        bool schliessen = false;    // close instead of the final reply, the message stored
        bool ablehnen = false;      // refuse each message at its final dot, storing nothing
        bool aufZeichen = false;    // the final "250" only after antworten(), the message stored
        bool anmeldungLatin1 = false;  // reads user and password as ISO 8859-1 bytes, not UTF-8
        bool stumm = false;         // takes each connection and never answers
    };

    explicit SmtpPeer(const QString& user = QString(), const QString& password = QString(),
                      Weg weg = Mitschnitt, bool smtputf8 = false)
        : SmtpPeer(Verhalten(), user, password, weg, smtputf8)
    {
    }

    explicit SmtpPeer(const Verhalten& verhalten, const QString& user = QString(),
                      const QString& password = QString(), Weg weg = Mitschnitt, bool smtputf8 = false)
    {
        QStringList args{QStringLiteral(VEMO_SOURCE_DIR "/tests/support/smtppeer.py"), ordner.path()};
        if (!user.isNull())
            args << "--user" << user << "--password" << password;
        if (smtputf8)
            args << "--smtputf8";
        if (weg == Direkt)
            args << "--direkt";
        else if (weg == Zeilenweise)
            args << "--zeilenweise";
        if (verhalten.verzoegern > 0)
            args << "--verzoegern" << QString::number(verhalten.verzoegern);
        if (verhalten.verzoegernRcpt > 0)
            args << "--verzoegern-rcpt" << QString::number(verhalten.verzoegernRcpt);
        if (verhalten.schliessen)
            args << "--schliessen";
        if (verhalten.ablehnen)
            args << "--ablehnen";
        if (verhalten.aufZeichen)
            args << "--auf-zeichen";
        if (verhalten.anmeldungLatin1)
            args << "--anmeldung-latin1";
        if (verhalten.stumm)
            args << "--stumm";
        prozess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        prozess.start("/usr/bin/python3", args);
        // Python starts slowly on a loaded machine; the limit only keeps a
        // server that never comes up from holding the test.
        QDeadlineTimer frist(ProgrammFristMs);
        while (!prozess.canReadLine() && !frist.hasExpired()
               && prozess.state() != QProcess::NotRunning)
            prozess.waitForReadyRead(200);
        const QByteArray zeile = prozess.readLine().trimmed();
        if (zeile.startsWith("PORT "))
            serverPort = zeile.mid(5).toInt();
    }

    ~SmtpPeer()
    {
        // It ends as soon as its input does, also in the midst of a late
        // reply.
        prozess.closeWriteChannel();
        if (!prozess.waitForFinished(ProgrammFristMs)) {
            prozess.kill();
            prozess.waitForFinished(ProgrammFristMs);
        }
    }

    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    bool isValid() const { return serverPort > 0; }
    int port() const { return serverPort; }

    // What the client sent on connection n (from 1), and what the server
    // answered; waits for the connection to end (a connection that never
    // ends is given up after ProgrammFristMs).
    QByteArray gesendet(int n) { return datei(QString("conn-%1.c2s").arg(n)); }
    QByteArray empfangen(int n) { return datei(QString("conn-%1.s2c").arg(n)); }
    // The bytes of the m-th message accepted (from 1), as the server
    // received them after dot-unstuffing, and its envelope: the sender and
    // the recipients, one a line.
    QByteArray mail(int m) { return datei(QString("mail-%1.eml").arg(m)); }
    QByteArray umschlag(int m) { return datei(QString("mail-%1.env").arg(m)); }
    // The sign for a server with aufZeichen: the final replies it keeps
    // back, now and later, go out; with `m`, the one to the m-th message
    // (from 1) alone.
    void antworten(int m = 0)
    {
        QFile zeichen(ordner.filePath(m > 0 ? QString("weiter-%1").arg(m) : QString("weiter")));
        zeichen.open(QIODevice::WriteOnly);
    }
    // The number of messages accepted so far.
    int mails() const
    {
        return QDir(ordner.path()).entryList({"mail-*.eml"}, QDir::Files).size();
    }
    // The number of connections ended so far.
    int verbindungen() const
    {
        return QDir(ordner.path()).entryList({"conn-*.c2s"}, QDir::Files).size();
    }

private:
    QByteArray datei(const QString& name)
    {
        const QString pfad = ordner.filePath(name);
        QDeadlineTimer frist(ProgrammFristMs);
        while (!QFile::exists(pfad) && !frist.hasExpired())
            QThread::msleep(10);
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing " + name.toLatin1() + ">";
        return f.readAll();
    }

    QTemporaryDir ordner;
    QProcess prozess;
    int serverPort = 0;
};

#endif

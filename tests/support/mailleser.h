#ifndef VEMO_MAILLESER_H
#define VEMO_MAILLESER_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What a reader outside the program makes of a mail: Python's e-mail
// package (BytesParser with policy=email.policy.default, run by the Debian
// python), fed the message's bytes as the server took them.
struct MailGelesen {
    QString fehler;        // Python's complaint when it could not read the mail; empty when it could
    int absender = 0;      // the mailboxes of From
    QString name;          // the first one's display name, decoded
    QString adresse;       // its address
    // The whole From header as RFC 2047 reads it (Python's email.header),
    // white space simplified. Python's newer reader above keeps the white
    // space between two encoded words of a display name, which RFC 2047
    // drops: a name long enough to need several words reads right only here.
    QString von;
    QString betreff;       // Subject, decoded; empty without one
    QString zeichensatz;   // the charset of the body
    QString kodierung;     // its Content-Transfer-Encoding
    QString text;          // the body decoded, its lines ended by LF
    QStringList maengel;   // the defects found in the message, From and Subject
};
MailGelesen MailLesen(const QByteArray& nachricht);

// The encoded words (RFC 2047) of a header block that do not hold whole
// characters of their charset: an empty list when each decodes on its own.
// Readers that join neighbouring words hide such a split; others show it.
QStringList MailGeteilteWoerter(const QByteArray& kopf);

#endif

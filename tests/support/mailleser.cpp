/*
 * Reads a mail back independently of the code that wrote it. MailLesen() pipes the raw bytes to a
 * Python script and copies the JSON it prints into a MailGelesen; MailGeteilteWoerter() decodes
 * each encoded word of a header by itself. The JSON keys in the script and those read in C++ must
 * stay in step, since an absent key silently gives 0 or an empty string.
 */
#include "tests/support/mailleser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include "tests/support/programmlauf.h"

MailGelesen MailLesen(const QByteArray& nachricht)
{
    // The message is parsed twice: with the default policy for addresses, body and defects, and
    // with the older parser for the raw From header, whose line folds are removed before decoding.
    // Doubled backslashes reach Python as single ones.
    static const char* const leser =
        "import sys, json, email\n"
        "from email.header import decode_header, make_header\n"
        "from email import policy\n"
        "from email.parser import BytesParser\n"
        "daten = sys.stdin.buffer.read()\n"
        "m = BytesParser(policy=policy.default).parsebytes(daten)\n"
        "f, s = m['From'], m['Subject']\n"
        "roh = email.message_from_bytes(daten)['From']\n"
        "streng = str(make_header(decode_header(roh.replace('\\r\\n', '')))) if roh is not None else ''\n"
        "a = f.addresses if f is not None else ()\n"
        "d = list(m.defects) + list(f.defects if f is not None else []) + list(s.defects if s is not None else [])\n"
        "print(json.dumps({'absender': len(a), 'name': a[0].display_name if a else '',\n"
        "  'adresse': a[0].addr_spec if a else '', 'von': streng, 'betreff': str(s) if s is not None else '',\n"
        "  'zeichensatz': m.get_content_charset() or '', 'kodierung': str(m.get('Content-Transfer-Encoding', '')),\n"
        "  'text': m.get_content().replace('\\r\\n', '\\n'), 'maengel': [type(x).__name__ for x in d]}))\n";
    MailGelesen g;
    const ProgrammLauf p = ProgrammBefragen("/usr/bin/python3", {"-c", leser}, nachricht);
    // If the process ran, its error output explains the failure; otherwise `warum` does. The other
    // fields keep their defaults.
    if (!p.ok()) {
        g.fehler = p.gelaufen ? "python: " + QString::fromUtf8(p.fehlerAusgabe) : p.warum;
        return g;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.ausgabe).object();
    g.absender = o.value("absender").toInt();
    g.name = o.value("name").toString();
    g.adresse = o.value("adresse").toString();
    g.von = o.value("von").toString().simplified();
    g.betreff = o.value("betreff").toString();
    g.zeichensatz = o.value("zeichensatz").toString();
    g.kodierung = o.value("kodierung").toString();
    g.text = o.value("text").toString();
    for (const QJsonValue& m : o.value("maengel").toArray())
        g.maengel << m.toString();
    return g;
}

QStringList MailGeteilteWoerter(const QByteArray& kopf)
{
    // Captures the charset, the encoding letter and the encoded text.
    static const QRegularExpression wort("=\\?([^?]+)\\?([QqBb])\\?([^?]*)\\?=");
    QStringList geteilt;
    auto treffer = wort.globalMatch(QString::fromLatin1(kopf));
    while (treffer.hasNext()) {
        const QRegularExpressionMatch m = treffer.next();
        QByteArray bytes;
        const QByteArray q = m.captured(3).toLatin1();
        const bool base64 = m.captured(2).toUpper() == "B";
        if (base64)
            bytes = QByteArray::fromBase64(q);
        for (int i = 0; !base64 && i < q.size(); ++i) {
            // In Q encoding "=C3=A4_b" becomes the bytes C3 A4 20 62. An "=" with fewer than two
            // characters after it is kept literally.
            if (q[i] == '=' && i + 2 < q.size()) {
                bytes += char(q.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else {
                bytes += q[i] == '_' ? ' ' : q[i];
            }
        }
        // Each word on its own: a character cut at a word's end is an error.
        QStringDecoder decoder(m.captured(1).toLatin1().constData(), QStringConverter::Flag::Stateless);
        const QString text = decoder.isValid() ? decoder.decode(bytes) : QString();
        // "=?UTF-8?Q?=C3?=" is listed because it holds half a character; with "=C3=A4" it is not.
        // A word in a charset the decoder does not know is listed too.
        if (!decoder.isValid() || decoder.hasError() || text.contains(QChar::ReplacementCharacter))
            geteilt << m.captured(0);
    }
    return geteilt;
}

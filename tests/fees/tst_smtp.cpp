/*
 * Checks a notice on its way to the mail server: the header lines with their folding and encoding,
 * the wrapped and dot-stuffed body, the date with its zone, the addresses in wire form and the
 * reply deadline of the connection. Most tests compare exact bytes from SmtpNachricht; others hand
 * the finished message to MailLesen and compare what a reader gets back. fuelle() builds a message
 * from settings, text module and member row in the database, nachrichtVon() from plain values.
 * Each data row starts with a fresh database, so a test first stores the settings and rows it
 * needs.
 */
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <ctime>

#include "core/zeichensatz.h"
#include "fees/platzhalter.h"
#include "fees/smtp.h"
#include "fees/smtpnachricht.h"
#include "tests/support/mailleser.h"
#include "tests/support/smtppeer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

// The bytes of a notice as they go to the server after DATA: headers,
// folded and encoded where needed, and the wrapped body.
class TestSmtp : public QObject
{
    Q_OBJECT

private:
    TestDb* db = nullptr;

    // Every line of a header block ends with CR LF and holds at most 72
    // characters (`hoechstens`).
    static bool zeilenKurz(const QByteArray& kopf, int hoechstens = 72)
    {
        // The block must end in CR LF before chopped(2) may cut it off; without the cut, split
        // would give an empty piece at the end. The last line thereby loses its CR too, which is
        // why the loop takes a CR off only where there is one. A CR still left after that stands
        // inside a line and fails the check.
        if (!kopf.endsWith("\r\n"))
            return false;
        const QList<QByteArray> zeilen = kopf.chopped(2).split('\n');
        for (const QByteArray& z : zeilen) {
            const QByteArray ohneCr = z.endsWith('\r') ? z.chopped(1) : z;
            if (ohneCr.size() > hoechstens || ohneCr.contains('\r'))
                return false;
        }
        return true;
    }

    // An independent reading of encoded words: the value of a header
    // written by pWrHeader in encoded form, its words all of the form
    // `anfang` ("=?iso-8859-1?Q?", "=?utf-8?Q?" or "=?utf-8?B?").
    static QString qWert(const QByteArray& kopf, const QByteArray& anfang)
    {
        // Collects raw bytes over all the words and decodes them once at the end, so the folding
        // between two words drops out. The price is that a character split over two words would
        // still read correctly here; callers test for that separately with MailGeteilteWoerter.
        QByteArray wert;
        int pos = 0;
        while ((pos = kopf.indexOf(anfang, pos)) >= 0) {
            pos += anfang.size();
            // The search starts behind the prefix. Begun earlier, it would take the prefix's own
            // closing question mark and the equals sign of a first =E4 for the end of the word.
            const int ende = kopf.indexOf("?=", pos);
            if (anfang.endsWith("?B?")) {
                wert += QByteArray::fromBase64(kopf.mid(pos, ende - pos));
                pos = ende + 2;
                continue;
            }
            for (int i = pos; i < ende; ++i) {
                // An encoded byte is an equals sign and two hex digits: =FC adds the byte 0xFC.
                // The index skips the two digits here, and the loop's own step moves past the
                // equals sign.
                if (kopf[i] == '=') {
                    wert += char(kopf.mid(i + 1, 2).toInt(nullptr, 16));
                    i += 2;
                } else {
                    wert += kopf[i];
                }
            }
            pos = ende + 2;
        }
        return anfang.contains("utf-8") ? QString::fromUtf8(wert) : QString::fromLatin1(wert);
    }

    // The notice of member `mid` from the text module `modul`, as the runs
    // fill it, from the sender the settings name.
    static bool fuelle(const QString& modul, const QString& key, int mid, int jahr, long long cent,
                       SmtpNachricht* n, QString* fehler = nullptr)
    {
        // When the settings cannot be read, the function returns before it touches *n or *fehler.
        // After that *n is replaced as a whole, so a recipient or text from an earlier call does
        // not carry over into the next notice.
        MailEinstellungen e;
        if (!MailEinstellungenLesen(&e))
            return false;
        *n = e.absender();
        // Taken into a local first, so callers may leave fehler null. It is copied on success as
        // well, which clears the text of an earlier failure.
        QString grund;
        const bool ok = PlatzhalterMail(modul, "M", key, mid, jahr, cent, n, &grund);
        if (fehler)
            *fehler = grund;
        return ok;
    }

    // The message of sender `name` <kasse@kv.example> to anna@example.org
    // at a fixed moment.
    static QByteArray nachrichtVon(const QString& name, const QString& betreff, const QString& text = QString())
    {
        // Needs neither settings nor rows: the fields are set by hand, and the moment and the zone
        // of 0 minutes are fixed, so equal arguments give a message that can be compared byte by
        // byte.
        SmtpNachricht n;
        n.mailFrom = "kasse@kv.example";
        n.mailFromName = name;
        n.mailTo = "anna@example.org";
        n.mailSubject = betreff;
        n.mailText = text;
        return n.daten(QDateTime(QDate(2026, 5, 3), QTime(9, 5, 7)), 0);
    }

    // Stores the sender, the module RECH and member 42. The module's third line is a lone dot, so
    // each notice built from it also exercises the stuffing, and the account number is stored
    // unmasked, to be masked when filled in.
    void notice()
    {
        db->setParam("Mail/Abs", "kasse@kv-lindenau.example");
        db->setParam("Mail/Name", "Kreisverband Lindenau");
        db->exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('RECH','Beitrag %jahr%',"
                 "'Hallo %vname% %nname%,\nbitte zahle %betrag% EUR.\n.\nKonto %kontonr%')");
        db->exec("INSERT INTO adresse (art,key,name1,name2,mail) VALUES "
                 "('M','00000042','Müller','Anna','anna@example.org');\n"
                 "INSERT INTO bankverbindung (art,key,nummer) VALUES ('M','00000042','0123456789')");
    }

private slots:
    void init() { db = new TestDb; }
    void cleanup() { delete db; }

    // `prefix` is the length of the header name with its colon and blank, 9 for Subject and 6 for
    // From, and is never encoded. `ende` is the offset where the encodable part stops, so that the
    // address behind a sender's name stays readable; 0 means the whole rest of the line.
    void kopfzeile_data()
    {
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<int>("ende");
        QTest::addColumn<QByteArray>("erwartet");

        QTest::newRow("umlaut subject")
            << "Subject: Beitrag für Mai" << 9 << 0
            << QByteArray("Subject: =?iso-8859-1?Q?Beitrag=20f=FCr=20Mai?=\r\n");
        // Plain ASCII stays as typed, parentheses included. The next two rows show that a brace or
        // a tab is enough to have the whole value encoded, its blanks as =20.
        QTest::newRow("ascii subject") << "Subject: Beitrag 2026 (Mai)" << 9 << 0
                                       << QByteArray("Subject: Beitrag 2026 (Mai)\r\n");
        QTest::newRow("brace is encoded")
            << "Subject: a{b} c" << 9 << 0
            << QByteArray("Subject: =?iso-8859-1?Q?a=7Bb=7D=20c?=\r\n");
        QTest::newRow("tab is encoded") << "Subject: a\tb" << 9 << 0
                                        << QByteArray("Subject: =?iso-8859-1?Q?a=09b?=\r\n");
        // Splits just before the limit: header name 9, word opening 15, the encoded characters up
        // to =3F 44 and the closing 2 make 70. The next triple =2E would make 73, over 72, and a
        // triple may not be cut, so a second word begins on a folded line.
        QTest::newRow("specials are encoded")
            << "Subject: ä(x)<y>@,;:\"/[]?.=_z" << 9 << 0
            << QByteArray("Subject: =?iso-8859-1?Q?=E4=28x=29=3Cy=3E=40=2C=3B=3A=22=2F=5B=5D=3F?="
                          "\r\n        =?iso-8859-1?Q?=2E=3D=5Fz?=\r\n");
        // What ISO 8859-1 cannot hold goes in UTF-8, as written: in base64
        // or Q-encoded, whichever is shorter.
        QTest::newRow("euro sign in utf-8")
            << "Subject: 5 €" << 9 << 0 << QByteArray("Subject: =?utf-8?B?NSDigqw=?=\r\n");
        // The value has 21 bytes in UTF-8, which base64 writes in 28 characters. Q encoding would
        // need 41, as each of the four letters beyond ASCII costs six and each blank three, so
        // base64 is chosen.
        QTest::newRow("s cedilla subject in utf-8")
            << "Subject: Beitrag für Şükrü" << 9 << 0
            << QByteArray("Subject: =?utf-8?B?QmVpdHJhZyBmw7xyIMWew7xrcsO8?=\r\n");
        // The opposite choice: 34 characters with a single letter beyond ASCII take 39 in Q
        // encoding, but 35 bytes take 48 in base64.
        QTest::newRow("mostly ascii letters, Q-encoded")
            << "Subject: Mitgliedsbeitrag-Erinnerung-Łukasz" << 9 << 0
            << QByteArray("Subject: =?utf-8?Q?Mitgliedsbeitrag-Erinnerung-=C5=81ukasz?=\r\n");
        // The name has 13 characters, so `ende` is 6 + 13 and the rest begins with the blank
        // before the address. That blank is kept behind the eight of the fold, which gives nine.
        QTest::newRow("l stroke sender in utf-8")
            << "From: Łukasz Wróbel <kasse@kv.example>" << 6 << 6 + 13
            << QByteArray("From: =?utf-8?B?xYF1a2FzeiBXcsOzYmVs?=\r\n         <kasse@kv.example>\r\n");
        // The address moves to its own line although it would fit: the encoded name ends at 40
        // characters and the address with its blank has 19. An unencoded name, as in the next row,
        // is folded only for lack of room.
        QTest::newRow("umlaut sender")
            << "From: Jürgen Weiß <kasse@kv.example>" << 6 << 6 + 11
            << QByteArray("From: =?iso-8859-1?Q?J=FCrgen=20Wei=DF?=\r\n         <kasse@kv.example>\r\n");
        QTest::newRow("ascii sender folded whole")
            << "From: Kreisverband Lindenau <kasse@kv.example>" << 6 << 6 + 21
            << QByteArray("From: Kreisverband Lindenau <kasse@kv.example>\r\n");
        // The rest behind `ende` has 503 characters here: a blank, two brackets and 500 letters.
        // It is dropped as a whole, and the folded line that would have held it remains with its
        // eight blanks.
        QTest::newRow("tail above 500 left out")
            << "From: Jürgen <" + QString(500, 'a') + ">" << 6 << 12
            << QByteArray("From: =?iso-8859-1?Q?J=FCrgen?=\r\n        \r\n");

        const QString hundert = "Ihr Mitgliedsbeitrag fuer das Jahr 2026 ist faellig geworden, "
                                "bitte ueberweisen Sie ihn bis Ende Mai";
        // The next row and its expected fold rest on this length, so an edit of the sentence fails
        // here first. The first line ends at 70 characters; the word bitte with its blank would
        // bring it to 76.
        QCOMPARE(hundert.size(), 100);
        QTest::newRow("100 characters folded before a blank")
            << "Subject: " + hundert << 9 << 0
            << QByteArray("Subject: Ihr Mitgliedsbeitrag fuer das Jahr 2026 ist faellig geworden,\r\n"
                          "        bitte ueberweisen Sie ihn bis Ende Mai\r\n");
        // With no blank to fold at, the line grows to 109 characters. No fold is made right after
        // the header name, which would leave a first line without a value.
        QTest::newRow("a word longer than the room stays whole")
            << "Subject: " + QString(100, 'x') << 9 << 0
            << QByteArray("Subject: " + QByteArray(100, 'x') + "\r\n");
        QTest::newRow("short piece folded at its blank")
            << "Subject: abc " + QString(100, 'y') << 9 << 0
            << QByteArray("Subject: abc\r\n        " + QByteArray(100, 'y') + "\r\n");
        // Name and header take 31 characters, the address with its blank 50 more, together 81. The
        // fold falls at the last blank that fits, which keeps the address in one piece.
        QTest::newRow("sender folded before the address")
            << "From: Velmarogruppe KV Lindenau <schatzmeister@kv-lindenau.velmarogruppe.example>" << 6 << 6 + 25
            << QByteArray("From: Velmarogruppe KV Lindenau\r\n"
                          "        <schatzmeister@kv-lindenau.velmarogruppe.example>\r\n");
        // The hard limit of 998 counts the header name: 9 + 989 fill the first line, and the other
        // 211 letters follow on a folded one.
        QTest::newRow("a word past 998 is cut there")
            << "Subject: " + QString(1200, 'w') << 9 << 0
            << QByteArray("Subject: " + QByteArray(989, 'w') + "\r\n        " + QByteArray(211, 'w') + "\r\n");
        // 9 + 63 is exactly 72. The line is full but there is nothing left to write, so no fold
        // with an empty rest may follow.
        QTest::newRow("exactly 72 ends without empty line")
            << "Subject: " + QString(63, 'z') << 9 << 0
            << QByteArray("Subject: " + QByteArray(63, 'z') + "\r\n");
    }
    void kopfzeile()
    {
        QFETCH(QString, zeile);
        QFETCH(int, prefix);
        QFETCH(int, ende);
        QFETCH(QByteArray, erwartet);
        const QByteArray kopf = SmtpNachricht::pWrHeader(zeile, prefix, ende);
        QCOMPARE(kopf, erwartet);
        // A line passes 72 characters only with a word that has no room.
        QVERIFY(zeilenKurz(kopf, 998));
        // Splitting at LF leaves the CR on each piece, so 73 here means 72 characters. A longer
        // line passes only if it holds a single word: the fold's blanks go with trimmed(), and on
        // the first line, which does not begin with a blank, the header name is skipped through
        // `prefix`.
        for (const QByteArray& z : kopf.split('\n')) {
            if (z.size() > 73)
                QVERIFY2(!z.trimmed().mid(z.startsWith(' ') ? 0 : prefix).contains(' '), z.constData());
        }
    }

    // A long encoded value: split into words, no line longer than 72, no
    // encoded byte or character split, and its value read back whole; in
    // ISO 8859-1 where that holds it, else in UTF-8.
    void langKodiert_data()
    {
        QTest::addColumn<QString>("wert");
        QTest::addColumn<QByteArray>("anfang");
        const QByteArray latin1 = "=?iso-8859-1?Q?";
        const QByteArray utf8 = "=?utf-8?Q?";
        QTest::newRow("umlauts") << QString("Mahnung für Müller, Jürgen: Überweisung fällig ").repeated(4) << latin1;
        // Each letter costs three characters. A first line has room for 46 of them and a folded
        // one for 47, so either holds at most 15 letters and the value needs at least ten words.
        QTest::newRow("all encoded") << QString(150, QChar(0xE4)) << latin1;
        QTest::newRow("one umlaut among letters") << QString(100, 'a') + "ö" + QString(100, 'b') << latin1;
        const QByteArray base64 = "=?utf-8?B?";
        QTest::newRow("polish and turkish") << QString("Mahnung für Łukasz Şükrü Wróbel ").repeated(4) << base64;
        QTest::newRow("cyrillic") << QString("Взнос за 2026 год, Иван Петров ").repeated(4) << base64;
        // Each sign is a surrogate pair in the QString and four bytes in UTF-8, so a cut counted
        // in QChars or in bytes could fall inside a character.
        QTest::newRow("four bytes each") << QString("😀").repeated(60) << base64;
        QTest::newRow("mostly ascii letters") << QString("Mitgliedsbeitrag-Erinnerung-Łukasz-").repeated(4) << utf8;
        // The character beyond ISO 8859-1 among letters falls at each
        // place of a word's end in turn.
        for (int i = 40; i < 44; ++i)
            QTest::newRow(qPrintable(QString("s cedilla after %1 letters").arg(i)))
                << QString(i, 'a') + "Ş" + QString(100, 'b') << utf8;
    }
    void langKodiert()
    {
        QFETCH(QString, wert);
        QFETCH(QByteArray, anfang);
        const QByteArray kopf = SmtpNachricht::pWrHeader("Subject: " + wert, 9, 0);
        QVERIFY(zeilenKurz(kopf));
        QVERIFY(kopf.startsWith("Subject: " + anfang));
        // Without this a row short enough for one word would pass and prove nothing about
        // splitting.
        QVERIFY(kopf.count(anfang) > 1);
        QCOMPARE(qWert(kopf, anfang), wert);
        // Not covered by the comparison above: qWert joins the bytes of all words before decoding,
        // so a letter whose two bytes lie in different words would still come out right there.
        // Readers that decode word by word would show it broken.
        QVERIFY2(MailGeteilteWoerter(kopf).isEmpty(), qPrintable(MailGeteilteWoerter(kopf).join(" ")));
        // Leaves out the first line, which starts with the header name, and the empty piece behind
        // the last LF. Each line between must open a word of its own.
        for (const QByteArray& z : kopf.split('\n').mid(1, kopf.count('\n') - 1))
            QVERIFY2(z.startsWith("        " + anfang), z.constData());
        for (const char c : kopf)
            QVERIFY(uchar(c) < 0x80);
    }

    void rumpf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("erwartet");

        const QString zeile76 = QString(75, 'a') + "b";
        // Exactly 76 characters followed by LF: the full line must not be wrapped first and then
        // ended again, which would put an empty line between the two.
        QTest::newRow("76 and LF: one line") << zeile76 + "\nx" << QByteArray(zeile76.toLatin1() + "\r\nx\r\n");
        const QString achtzig = QString("wort ").repeated(16);  // 80 characters
        // The text has 80 characters. The last blank within the first 76 follows the 15th word, so
        // the line ends there with 74 characters and the blank itself is not sent.
        QTest::newRow("80 break at last blank")
            << achtzig.trimmed() + "x"
            << QByteArray(QString("wort ").repeated(15).trimmed().toLatin1() + "\r\nwortx\r\n");
        // 20 characters of prefix and 80 letters pass 76, but a break inside would make the link
        // useless. The lines therefore break at the blanks before and after it.
        const QString url = "https://example.org/" + QString(80, 'u');
        QTest::newRow("url of 100 stays") << "Siehe " + url + " bitte"
                                          << QByteArray("Siehe\r\n" + url.toLatin1() + "\r\nbitte\r\n");
        QTest::newRow("url alone") << url << QByteArray(url.toLatin1() + "\r\n");
        QTest::newRow("two LF give an empty line") << "a\n\nb" << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("blanks before LF dropped") << "a   \nb  " << QByteArray("a\r\nb\r\n");
        // SMTP ends the data at a line holding a single dot, and the server removes one dot from
        // the start of other lines that begin with one. Doubling is needed there only; the dot in
        // c. stands at the end and stays single.
        QTest::newRow("dot line stuffed") << "a\n.\n.b\nc." << QByteArray("a\r\n..\r\n..b\r\nc.\r\n");
        // Blanks after a typed LF are indentation and belong to the text. Those after a break made
        // by wrapping are only the gap between two words and are dropped, as the next row shows.
        QTest::newRow("leading blanks after LF kept")
            << "a\n   eingerueckt" << QByteArray("a\r\n   eingerueckt\r\n");
        QTest::newRow("leading blanks after break dropped")
            << QString(76, 'a') + "    b" << QByteArray(QByteArray(76, 'a') + "\r\nb\r\n");
        // The 77th character is a blank, so the line is wrapped there. The LF right after it is
        // taken as the same line end; counted again, it would add an empty line that was not
        // typed.
        QTest::newRow("break at blank swallows one LF")
            << QString(76, 'a') + " \nb" << QByteArray(QByteArray(76, 'a') + "\r\nb\r\n");
        QTest::newRow("CR LF ends do not send bare CR")
            << "Hallo\r\n\r\nGruss\r\n" << QByteArray("Hallo\r\n\r\nGruss\r\n");
        QTest::newRow("blank before CR LF dropped") << "a \r\nb\r\r\n" << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone CR as a blank") << "a\rb" << QByteArray("a b\r\n");
        // As a blank, the CR keeps the dot in the middle of a line. Passed on bare, it could be
        // read as a line end, leaving a line with a lone dot, and what follows would be taken as
        // an SMTP command instead of text.
        QTest::newRow("CR before a dot line cannot end the data")
            << "X\r.\r\nMAIL FROM:<x@example.org>" << QByteArray("X .\r\nMAIL FROM:<x@example.org>\r\n");
        // The expected literal is in two pieces because a hex escape in C++ runs on over every hex
        // digit: joined, the e of Grüße would be read as part of \xdf.
        QTest::newRow("umlaut as one byte") << "Grüße" << QByteArray("Gr\xfc\xdf" "e\r\n");
        // Composing comes before the choice of character set: e with U+0301 becomes the one letter
        // é, which ISO 8859-1 has as E9. Unchanged, the accent alone would force the text into
        // UTF-8.
        QTest::newRow("combining accent composed") << "Rene\u0301e und A\u0308rger"
                                                   << QByteArray("Ren\xe9" "e und \xc4rger\r\n");
        // A text ISO 8859-1 cannot hold, composed, goes in UTF-8,
        // quoted-printable.
        QTest::newRow("what iso 8859-1 lacks after composing")
            << "Łukasz q\u0301 😀!" << QByteArray("=C5=81ukasz q=CC=81 =F0=9F=98=80!\r\n");
        QTest::newRow("utf-8: equals sign encoded") << "Ł = L" << QByteArray("=C5=81 =3D L\r\n");
        // Written as =2E, a dot at the start of a line can neither end the data nor lose a dot at
        // the server, so the text needs no stuffing. The dot at the end of c. needs no encoding.
        QTest::newRow("utf-8: dot lines encoded, not stuffed")
            << "Ł\n.\n.b\nc." << QByteArray("=C5=81\r\n=2E\r\n=2Eb\r\nc.\r\n");
        // Quoted-printable does not allow a bare tab or blank at the end of a line, since mail
        // servers may strip it. A tab there is kept as =09, blanks are dropped as in the other
        // form, and a tab at the start may stay bare.
        QTest::newRow("utf-8: tab at the end encoded, blanks dropped")
            << "Ł\t\nŁ  \n\tŁ" << QByteArray("=C5=81=09\r\n=C5=81\r\n\t=C5=81\r\n");
        QTest::newRow("utf-8: CR and NUL as blanks")
            << QString("Ł\rx") + QChar(0) + "y\r\nz" << QByteArray("=C5=81 x y\r\nz\r\n");
        // 70 letters and the six characters of =C5=81 make 76, which is allowed because a real
        // line end follows. Had the line to go on, the equals sign of the soft break would need a
        // place as well.
        QTest::newRow("utf-8: 76 encoded characters fit")
            << QString(70, 'a') + "Ł" << QByteArray(QByteArray(70, 'a') + "=C5=81\r\n");
        // 74 + 6 would be 80. The letter's two triples stay together and move to the next line;
        // the first line ends at 75 with its soft break, which a reader removes.
        QTest::newRow("utf-8: a soft break before a character that does not fit")
            << QString(74, 'a') + "Ł" << QByteArray(QByteArray(74, 'a') + "=\r\n=C5=81\r\n");
        // Wrapping counts typed characters and the soft breaks count encoded ones. 76 letters are
        // a single line for the wrap but 456 characters encoded: 12 letters fill 72 characters and
        // a 13th would give 78, so six lines of 12 and one of 4 result.
        QTest::newRow("utf-8: a line of 76 encoded letters in soft-broken lines")
            << QString(76, QChar(u'ł'))
            << QByteArray(QByteArray("=C5=82").repeated(12).append("=\r\n").repeated(6)
                          + QByteArray("=C5=82").repeated(4) + "\r\n");
        // Encoded, the text before the dot has 75 characters, and .b would bring it to 77. The
        // soft break falls before the dot, which then begins a line as sent, though not as typed,
        // and so must be encoded too.
        QTest::newRow("utf-8: a dot after a soft break encoded")
            << "Ł" + QString(69, 'a') + ".b" << QByteArray("=C5=81" + QByteArray(69, 'a') + "=\r\n=2Eb\r\n");
        QTest::newRow("empty text") << "" << QByteArray();
        QTest::newRow("final LF adds no line") << "a\n" << QByteArray("a\r\n");
        // No line passes the 998 octets a server must take.
        QTest::newRow("a word of 998 stays whole")
            << "a " + QString(998, 'w') + " b" << QByteArray("a\r\n" + QByteArray(998, 'w') + "\r\nb\r\n");
        // The word loses no letter: 998 go on the first line and 202 on the next. The blanks
        // around it are still the preferred places to break, so it starts and ends on lines of its
        // own.
        QTest::newRow("a word past 998 is cut there")
            << "a " + QString(1200, 'w') + " b"
            << QByteArray("a\r\n" + QByteArray(998, 'w') + "\r\n" + QByteArray(202, 'w') + "\r\nb\r\n");
        QTest::newRow("a word of 2000 in three lines")
            << QString(2000, 'w')
            << QByteArray(QByteArray(998, 'w') + "\r\n" + QByteArray(998, 'w') + "\r\n" + QByteArray(4, 'w')
                          + "\r\n");
        // Both dots count towards the 998, so 996 letters follow them and 204 remain. Counted
        // before stuffing, the line would come out one octet too long.
        QTest::newRow("the stuffed dot counts")
            << "." + QString(1200, 'v')
            << QByteArray(".." + QByteArray(996, 'v') + "\r\n" + QByteArray(204, 'v') + "\r\n");
        // Quoted-printable needs no cut: a long word goes on in soft-broken
        // encoded lines.
        QTest::newRow("utf-8: a word past 998 stays whole")
            << "Ł " + QString(1200, 'w')
            << QByteArray("=C5=81\r\n" + QByteArray(QByteArray(75, 'w') + "=\r\n").repeated(15) + QByteArray(75, 'w')
                          + "\r\n");
        // QChar(0) is added separately because a string literal would end at a NUL. Inside a line
        // it becomes a blank, and at a line's end it is dropped like one.
        QTest::newRow("NUL as a blank") << QString("a") + QChar(0) + "b" << QByteArray("a b\r\n");
        QTest::newRow("NUL at a line's end dropped") << QString("a") + QChar(0) + "\nb" << QByteArray("a\r\nb\r\n");
    }
    void rumpf()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, erwartet);
        QCOMPARE(SmtpNachricht::rumpf(text), erwartet);
    }

    // A TZ value counts the hours to be added to local time to reach UTC, so the sign is the
    // reverse of the mail's: <+02>-2 lies east and gives 120 minutes. 3:30 west is -(3 * 60 + 30)
    // = -210.
    void zone_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<int>("minuten");
        QTest::addColumn<QByteArray>("endung");
        QTest::newRow("UTC") << QByteArray("UTC0") << 0 << QByteArray(" +0000");
        QTest::newRow("two hours east") << QByteArray("<+02>-2") << 120 << QByteArray(" +0200");
        QTest::newRow("3:30 west") << QByteArray("<-0330>3:30") << -210 << QByteArray(" -0330");
    }
    void zone()
    {
        QFETCH(QByteArray, tz);
        QFETCH(int, minuten);
        QFETCH(QByteArray, endung);
        // The old zone is put back before the first comparison, because a failing QCOMPARE leaves
        // the function and later tests would run in the wrong zone. A null value means TZ was not
        // set, which differs from an empty one. Each change needs tzset() before the C library is
        // sure to use it.
        const QByteArray vorher = qgetenv("TZ");
        qputenv("TZ", tz);
        tzset();
        const int z = SmtpNachricht::zone(std::time(nullptr));
        if (vorher.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", vorher);
        tzset();
        QCOMPARE(z, minuten);
        // The zone is only appended: the clock time stays 09:05:07 for each offset, so the caller
        // must pass local time together with the zone that belongs to it.
        const QByteArray d = SmtpNachricht::datum(QDateTime(QDate(2026, 5, 3), QTime(9, 5, 7)), z);
        QCOMPARE(d, "Sun, 03 May 2026 09:05:07" + endung);
    }

    // The English names whatever the locale, Monday first.
    void datumNamen()
    {
        QCOMPARE(SmtpNachricht::datum(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)), 60),
                 QByteArray("Mon, 14 Dec 2026 23:59:59 +0100"));
        QCOMPARE(SmtpNachricht::datum(QDateTime(QDate(2027, 1, 2), QTime(0, 0, 0)), 0),
                 QByteArray("Sat, 02 Jan 2027 00:00:00 +0000"));
    }

    // A whole notice, from the text module to the bytes.
    void nachricht()
    {
        notice();
        SmtpNachricht n;
        // 123456 cents give 1.234,56 in the body. The year reaches the subject, and the member
        // number reaches the Message-ID, padded to six digits.
        QVERIFY(fuelle("RECH", "00000042", 42, 2026, 123456, &n));
        // The 42 milliseconds matter: the Message-ID ends its time with three digits for them,
        // 090507042. The Date header below shows whole seconds.
        const QDateTime jetzt(QDate(2026, 5, 3), QTime(9, 5, 7, 42));
        QCOMPARE(n.daten(jetzt, 120),
                 QByteArray("MIME-Version: 1.0\r\n"
                            "Message-ID: <20260503090507042.vg-mailer.000042@kv-lindenau.example>\r\n"
                            "From: Kreisverband Lindenau <kasse@kv-lindenau.example>\r\n"
                            "To: anna@example.org\r\n"
                            "Date: Sun, 03 May 2026 09:05:07 +0200\r\n"
                            "X-Mailer:  Velmarogruppe Rechnungsmailer\r\n"
                            "Subject: Beitrag 2026\r\n"
                            "Content-Type: text/plain;\r\n        charset=iso-8859-1\r\n"
                            "Content-Transfer-Encoding: 8bit\r\n\r\n"
                            "Hallo Anna M\xfcller,\r\n"
                            "bitte zahle 1.234,56 EUR.\r\n"
                            "..\r\n"
                            "Konto XXXXX6789\r\n"));

        // The recipient is read when daten() runs, so a message already filled can be sent to a
        // different address by changing this field alone.
        n.mailTo = "test@example.net";
        QVERIFY(n.daten(jetzt, 120).contains("\r\nTo: test@example.net\r\n"));

        // Umlauts in the sender, the subject and the body: every byte as it
        // has always been, ISO 8859-1.
        db->setParam("Mail/Name", "Jürgen Weiß");
        db->exec("UPDATE textbaustein SET subject='Beitrag für %vname%', inhalt='Grüße an %nname%'");
        // Filled anew, since the sender's name was copied from the settings into n by the first
        // call. This also brings back the member's own address in place of the one set above.
        QVERIFY(fuelle("RECH", "00000042", 42, 2026, 123456, &n));
        QCOMPARE(n.daten(jetzt, 120),
                 QByteArray("MIME-Version: 1.0\r\n"
                            "Message-ID: <20260503090507042.vg-mailer.000042@kv-lindenau.example>\r\n"
                            "From: =?iso-8859-1?Q?J=FCrgen=20Wei=DF?=\r\n"
                            "         <kasse@kv-lindenau.example>\r\n"
                            "To: anna@example.org\r\n"
                            "Date: Sun, 03 May 2026 09:05:07 +0200\r\n"
                            "X-Mailer:  Velmarogruppe Rechnungsmailer\r\n"
                            "Subject: =?iso-8859-1?Q?Beitrag=20f=FCr=20Anna?=\r\n"
                            "Content-Type: text/plain;\r\n        charset=iso-8859-1\r\n"
                            "Content-Transfer-Encoding: 8bit\r\n\r\n"
                            "Gr\xfc\xdf" "e an M\xfcller\r\n"));
    }

    // The sender's settings shape From and Message-ID; no subject, no header.
    void absender_data()
    {
        // `kopf` is a stretch of consecutive lines to be found in the message, so it fixes their
        // order as well as their content. In the row without a subject it runs from X-Mailer
        // straight to Content-Type, which leaves no place for a Subject line.
        QTest::addColumn<QString>("abs");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QByteArray>("kopf");

        QTest::newRow("no name: bare address")
            << "kasse@kv.example" << "" << "Beitrag"
            << QByteArray("Message-ID: <20260503090507000.vg-mailer.001234@kv.example>\r\n"
                          "From: kasse@kv.example\r\nTo: anna@example.org\r\n"
                          "Date: Sun, 03 May 2026 09:05:07 +0000\r\n"
                          "X-Mailer:  Velmarogruppe Rechnungsmailer\r\nSubject: Beitrag\r\n");
        QTest::newRow("umlaut name encoded, address below")
            << "kasse@kv.example" << "Schatzmeisterin Jürgens" << ""
            << QByteArray("Message-ID: <20260503090507000.vg-mailer.001234@kv.example>\r\n"
                          "From: =?iso-8859-1?Q?Schatzmeisterin=20J=FCrgens?=\r\n"
                          "         <kasse@kv.example>\r\nTo: anna@example.org\r\n"
                          "Date: Sun, 03 May 2026 09:05:07 +0000\r\n"
                          "X-Mailer:  Velmarogruppe Rechnungsmailer\r\nContent-Type");
        // A letter stored with a combining accent is the letter of ISO 8859-1.
        QTest::newRow("combining accents composed")
            << "kasse@kv.example" << "Rene\u0301e Roth" << "Beitrag fu\u0308r Rene\u0301e"
            << QByteArray("From: =?iso-8859-1?Q?Ren=E9e=20Roth?=\r\n         <kasse@kv.example>\r\n"
                          "To: anna@example.org\r\n"
                          "Date: Sun, 03 May 2026 09:05:07 +0000\r\n"
                          "X-Mailer:  Velmarogruppe Rechnungsmailer\r\n"
                          "Subject: =?iso-8859-1?Q?Beitrag=20f=FCr=20Ren=E9e?=\r\n");
        // The domain of the id is what follows the at sign. Without one, or with nothing before it
        // as in the next row, the id ends after the member number, while From still carries the
        // setting as typed.
        QTest::newRow("no at sign: no domain in the id")
            << "kasse" << "" << "x"
            << QByteArray("Message-ID: <20260503090507000.vg-mailer.001234>\r\nFrom: kasse\r\n");
        QTest::newRow("at sign first: no domain in the id")
            << "@kv.example" << "" << "x"
            << QByteArray("Message-ID: <20260503090507000.vg-mailer.001234>\r\nFrom: @kv.example\r\n");
    }
    void absender()
    {
        QFETCH(QString, abs);
        QFETCH(QString, name);
        QFETCH(QString, subject);
        QFETCH(QByteArray, kopf);
        db->setParam("Mail/Abs", abs);
        db->setParam("Mail/Name", name);
        db->exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('T','" + subject + "','x');\n"
                 "INSERT INTO adresse (art,key,mail) VALUES ('M','00001234','anna@example.org')");
        SmtpNachricht nachricht;
        QVERIFY(fuelle("T", "00001234", 1234, 2026, 0, &nachricht));
        const QByteArray n = nachricht.daten(QDateTime(QDate(2026, 5, 3), QTime(9, 5, 7)), 0);
        QVERIFY2(n.contains(kopf), n.constData());
    }

    // Addresses as they go to the server: the domain in IDNA form, the
    // local part as UTF-8.
    void adresseDraht_data()
    {
        // `draht` is compared only where `ok` is true, so after a failure the rows fix nothing
        // about the output.
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("draht");
        QTest::newRow("plain") << "anna@example.org" << true << QByteArray("anna@example.org");
        // An ASCII domain passes through as typed. Capitals are not lowered, although domain names
        // do not distinguish them.
        QTest::newRow("capitals kept") << "Anna@Example.ORG" << true << QByteArray("Anna@Example.ORG");
        // The two halves are treated separately: the domain becomes ASCII under xn--, while in the
        // row below a local part beyond ASCII stays UTF-8, since IDNA is defined for domain names
        // only.
        QTest::newRow("umlaut domain") << "anna@exämple.de" << true << QByteArray("anna@xn--exmple-cua.de");
        QTest::newRow("umlaut local part") << "jürgen@example.de" << true << QByteArray("j\xc3\xbcrgen@example.de");
        QTest::newRow("both") << "jürgen@münchen.de" << true << QByteArray("j\xc3\xbcrgen@xn--mnchen-3ya.de");
        QTest::newRow("cyrillic") << "иван@example.ru" << true << QString("иван@example.ru").toUtf8();
        QTest::newRow("no at sign") << "kasse" << true << QByteArray("kasse");
        QTest::newRow("empty") << "" << true << QByteArray();
        // The two dots enclose an empty label, which no domain name may have, so the conversion
        // fails. The ä matters as well: it makes the conversion necessary.
        QTest::newRow("domain without IDNA form") << "anna@ä..de" << false << QByteArray();
    }
    void adresseDraht()
    {
        QFETCH(QString, adresse);
        QFETCH(bool, ok);
        QFETCH(QByteArray, draht);
        QByteArray d;
        QCOMPARE(SmtpAdresseDraht(adresse, &d), ok);
        if (ok)
            QCOMPARE(d, draht);
    }

    // The headers carry the addresses as the server gets them.
    void adressenImKopf()
    {
        notice();
        // Settings and member row hold the readable form, and the conversion shows in the finished
        // message. The Message-ID takes the converted domain too; otherwise a letter beyond ASCII
        // would stand bare in a header.
        db->setParam("Mail/Abs", "kasse@kv-lindenäu.example");
        db->exec("UPDATE adresse SET mail='anna@exämple.de'");
        SmtpNachricht nachricht;
        QVERIFY(fuelle("RECH", "00000042", 42, 2026, 3600, &nachricht));
        const QByteArray n = nachricht.daten(QDateTime(QDate(2026, 5, 3), QTime(9, 5, 7)), 0);
        QVERIFY2(n.contains(".vg-mailer.000042@xn--kv-lindenu-y5a.example>\r\n"), n.constData());
        QVERIFY2(n.contains("\r\nFrom: Kreisverband Lindenau <kasse@xn--kv-lindenu-y5a.example>\r\n"),
                 n.constData());
        QVERIFY2(n.contains("\r\nTo: anna@xn--exmple-cua.de\r\n"), n.constData());
    }

    // Line breaks inside a member's data never reach the server as such: in
    // the body and the subject they are blanks.
    void zeilenbruchImWert()
    {
        notice();
        // Each CR and each LF becomes one blank, so the CR LF after the dot gives two. In the body
        // two blanks follow QUIT, one for the value's LF and one from the module's own text. The
        // line breaks typed in the module itself still end lines.
        db->exec("UPDATE adresse SET name2='Anna\r.\r\nQUIT\n' WHERE key='00000042'");
        db->exec("UPDATE textbaustein SET subject='Beitrag %vname%'");
        SmtpNachricht nachricht;
        QVERIFY(fuelle("RECH", "00000042", 42, 2026, 3600, &nachricht));
        const QByteArray n = nachricht.daten(QDateTime(QDate(2026, 5, 3), QTime(9, 5, 7)), 0);
        QVERIFY2(n.contains("\r\nHallo Anna .  QUIT  M\xfcller,\r\n"), n.constData());
        QVERIFY2(n.contains("\r\nSubject: Beitrag Anna .  QUIT \r\n"), n.constData());
        // Looks at both directions over the whole message, headers and body: a CR must be followed
        // by LF and an LF preceded by CR. The bounds come first, so a CR as the last byte or an LF
        // as the first fails and is not read past.
        for (int i = 0; i < n.size(); ++i) {
            if (n[i] == '\r')
                QVERIFY2(i + 1 < n.size() && n[i + 1] == '\n', qPrintable(QString::number(i)));
            if (n[i] == '\n')
                QVERIFY2(i > 0 && n[i - 1] == '\r', qPrintable(QString::number(i)));
        }
    }

    // A server that sends its reply one byte at a time without ending it
    // gets the reply's deadline from the moment the reply is awaited, not a
    // new one per byte.
    void tropfenderServer()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QTcpSocket* gegenueber = nullptr;
        int gesendet = 0;
        // -1 stands for a connection not yet closed. On closing, the lambda below stores how many
        // bytes had gone out by then, which is the measure of how long the client waited.
        int beimSchliessen = -1;
        QTimer tropfen;
        tropfen.setInterval(25);
        connect(&server, &QTcpServer::newConnection, this, [&] {
            gegenueber = server.nextPendingConnection();
            connect(gegenueber, &QTcpSocket::disconnected, this, [&] { beimSchliessen = gesendet; });
            tropfen.start();
        });
        connect(&tropfen, &QTimer::timeout, this, [&] {
            if (gesendet < 400 && gegenueber && gegenueber->state() == QAbstractSocket::ConnectedState) {
                // The first four bytes spell "220 ", a greeting that looks good so far; then x
                // follows without end. As no CR LF is sent, the reply is never complete, and the
                // steady bytes keep a limit on silence alone from ending the wait. At 25 ms each,
                // 400 bytes take ten seconds.
                gegenueber->write(gesendet < 4 ? QByteArray(1, "220 "[gesendet]) : QByteArray("x"));
                ++gesendet;
            }
        });
        db->setParam("Mail/Host", "127.0.0.1");
        db->setParam("Mail/Port", QString::number(server.serverPort()));
        db->setParam("Mail/Abs", "kasse@kv.example");
        MailEinstellungen e;
        QVERIFY(MailEinstellungenLesen(&e));
        // Sets the deadlines to 500 ms, so the test is short and the count is predictable: 500 /
        // 25 = 20 bytes.
        e.zugang.fristen = SmtpFristenAlle(500);
        Smtp smtp(e.zugang);
        QVERIFY(!smtp.sendMail(e.abs, "anna@example.org", QByteArray()));
        // Server, timer and test share one thread, so the server's side may learn of the closing
        // only when events are handled again after sendMail has returned. The macro handles them
        // while it waits.
        QTRY_VERIFY(beimSchliessen >= 0);
        // About 20 bytes fit into the deadline; a deadline per byte would
        // have waited for all 400.
        QVERIFY2(beimSchliessen < 200, qPrintable(QString::number(beimSchliessen)));
    }

    // A display name of any signs reaches a strict reader as one mailbox
    // with that name: as it is where a phrase may hold it, quoted where it
    // holds specials, encoded where it holds letters beyond ASCII or reads
    // like an encoded word, and where its quoted string would not fit the
    // first line. `kopf` is the From header where its form matters.
    void anzeigename_data()
    {
        // An empty `kopf` leaves the exact form open; such a row checks only that the name reads
        // back and the lines stay short.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("kopf");
        const QByteArray an = " <kasse@kv.example>\r\n";
        QTest::newRow("plain words") << "Kreisverband Lindenau" << QByteArray("From: Kreisverband Lindenau" + an);
        QTest::newRow("comma") << "Kasse, KV Nord" << QByteArray("From: \"Kasse, KV Nord\"" + an);
        QTest::newRow("colon") << "Kasse: Nord" << QByteArray("From: \"Kasse: Nord\"" + an);
        QTest::newRow("semicolon") << "Kasse; Nord" << QByteArray("From: \"Kasse; Nord\"" + an);
        // Inside a quoted string a double quote needs a backslash before it, or the string would
        // end there. The doubled backslashes are those of the C++ literal; one of each pair is
        // sent.
        QTest::newRow("double quotes") << "Sagt \"Hallo\"" << QByteArray("From: \"Sagt \\\"Hallo\\\"\"" + an);
        QTest::newRow("at sign") << "kasse@kv Nord" << QByteArray("From: \"kasse@kv Nord\"" + an);
        QTest::newRow("angle brackets") << "<Kasse> Nord" << QByteArray("From: \"<Kasse> Nord\"" + an);
        QTest::newRow("backslash and parentheses") << "Kasse\\Nord (KV)" << QByteArray();
        QTest::newRow("full stops") << "Dr. Anna Schmidt e.V." << QByteArray();
        // Quoted although it holds no special sign: between bare words a reader may take any run
        // of blanks as one, and the second would be lost.
        QTest::newRow("two blanks kept") << "Kasse  Nord" << QByteArray("From: \"Kasse  Nord\"" + an);
        // Once a name is encoded, quotes are not used: an encoded word inside a quoted string is
        // not decoded. The comma is hidden as =2C instead, so it cannot separate two addresses.
        QTest::newRow("umlaut and comma")
            << "Müller, Jürgen" << QByteArray("From: =?iso-8859-1?Q?M=FCller=2C=20J=FCrgen?=\r\n        " + an);
        // All of it is ASCII, yet sent bare it would be shown as Kasse. Encoding the equals and
        // question marks brings back the text as typed.
        QTest::newRow("reads like an encoded word")
            << "=?utf-8?q?Kasse?="
            << QByteArray("From: =?iso-8859-1?Q?=3D=3Futf-8=3Fq=3FKasse=3F=3D?=\r\n        " + an);
        // The name has 69 characters; with quotes and header name it would fill 77. So only the
        // word with the comma is quoted, and the rest stays free to fold at its blanks: the first
        // line ends at 60, and the last word with its blank would make it 77.
        QTest::newRow("long with a comma")
            << "Kreisverband Lindenau-Nord, Schatzmeisterin und ihre Stellvertreterin"
            << QByteArray("From: Kreisverband \"Lindenau-Nord,\" Schatzmeisterin und ihre\r\n"
                          "        Stellvertreterin <kasse@kv.example>\r\n");
        // Only words that need it are encoded. They stand between plain words, where a reader
        // keeps the blank; between two encoded words it would be dropped.
        QTest::newRow("long with umlauts and a comma")
            << "Kreisverband Lindenau-Süd, Schatzmeisterin Jürgens und ihr Stellvertreter Weiß"
            << QByteArray("From: Kreisverband =?iso-8859-1?Q?Lindenau-S=FCd=2C?= Schatzmeisterin\r\n"
                          "        =?iso-8859-1?Q?J=FCrgens?= und ihr Stellvertreter\r\n"
                          "        =?iso-8859-1?Q?Wei=DF?= <kasse@kv.example>\r\n");
        QTest::newRow("long, two blanks in a row")
            << "Kreisverband Lindenau-Nord  Schatzmeisterin Anna Schmidt und Vertreter" << QByteArray();
        QTest::newRow("all the specials") << ",:;\"@<>.[]()\\" << QByteArray();
        // Letters beyond ISO 8859-1 in UTF-8, as written.
        QTest::newRow("l stroke")
            << "Łukasz Wróbel" << QByteArray("From: =?utf-8?B?xYF1a2FzeiBXcsOzYmVs?=\r\n        " + an);
        QTest::newRow("s cedilla and a comma") << "Şükrü Çelik, Kasse" << QByteArray();
        QTest::newRow("cyrillic") << "Иван Петров" << QByteArray();
        // S with its cedilla composes to Ş, which ISO 8859-1 lacks, so the name still goes in
        // UTF-8. The reader gets the composed letters, which is why the test compares with
        // ZeichenZusammengesetzt(name).
        QTest::newRow("marks that compose beyond iso 8859-1") << "S\u0327u\u0308kru\u0308 C\u0327elik" << QByteArray();
        QTest::newRow("outside the basic plane") << "Kasse 😀" << QByteArray();
        QTest::newRow("long cyrillic with a comma")
            << "Иван Петрович Сидоров-Кузнецов, казначей районного отделения Линденау" << QByteArray();
        QTest::newRow("long, latin and beyond")
            << "Kreisverband Lindenau-Süd, Skarbnik Łukasz Wróbel und Schatzmeisterin Şükrü Çelik" << QByteArray();
    }
    void anzeigename()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, kopf);
        const QByteArray daten = nachrichtVon(name, "Beitrag");
        // Built a second time on its own, so that length and form can be checked without the other
        // headers. The CR LF put before it in the search makes sure it begins a line of the
        // message.
        const QByteArray von = SmtpNachricht::vonKopf(name, "kasse@kv.example");
        QVERIFY2(daten.contains("\r\n" + von), daten.constData());
        QVERIFY(zeilenKurz(von));
        if (!kopf.isEmpty())
            QCOMPARE(von, kopf);
        const MailGelesen gelesen = MailLesen(daten);
        QVERIFY2(gelesen.fehler.isEmpty(), qPrintable(gelesen.fehler));
        // One mailbox exactly: a comma left bare would make a reader see two senders.
        QCOMPARE(gelesen.absender, 1);
        // A name that needs several encoded words side by side reads right
        // as RFC 2047 says; Python's newer reader keeps the blank between
        // them.
        static const QRegularExpression nebeneinander("\\?=\\s+=\\?");
        // Looks for the end of one encoded word, white space or a fold, and the start of the next.
        // In that case the full From text is compared, otherwise the name alone.
        if (QString::fromLatin1(von).contains(nebeneinander))
            QCOMPARE(gelesen.von, ZeichenZusammengesetzt(name) + " <kasse@kv.example>");
        else
            QCOMPARE(gelesen.name, ZeichenZusammengesetzt(name));
        QCOMPARE(gelesen.adresse, QString("kasse@kv.example"));
        QCOMPARE(gelesen.maengel, QStringList());
        QVERIFY2(MailGeteilteWoerter(von).isEmpty(), qPrintable(MailGeteilteWoerter(von).join(" ")));
    }

    // A subject reads back as typed: encoded where a reader could take its
    // text for an encoded word, and in UTF-8 where it holds what ISO 8859-1
    // lacks.
    void betreffWieKodiert_data()
    {
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<bool>("kodiert");
        QTest::newRow("plain") << "Beitrag 2026" << false;
        QTest::newRow("an encoded word") << "=?utf-8?q?Mahnung?=" << true;
        QTest::newRow("one inside the text") << "Beitrag =?iso-8859-1?Q?f=FCr?= 2026" << true;
        // Holds the same signs as an encoded word but not its pattern, so it stays readable.
        QTest::newRow("equals and question marks apart") << "Ist 1+1=2? Ja." << false;
        QTest::newRow("s cedilla") << "Beitrag für Şükrü" << true;
        QTest::newRow("euro sign") << "Beitrag 36 €" << true;
        QTest::newRow("long cyrillic") << QString("Взнос за 2026 год, Иван Петров. ").repeated(3).trimmed() << true;
    }
    void betreffWieKodiert()
    {
        QFETCH(QString, betreff);
        QFETCH(bool, kodiert);
        const QByteArray daten = nachrichtVon(QString(), betreff);
        // A subject that must be encoded may not appear raw, and one that need not be must appear
        // unchanged. For text beyond ISO 8859-1 toLatin1() puts in question marks, so there the
        // reading below carries the proof.
        QCOMPARE(daten.contains("\r\nSubject: " + betreff.toLatin1() + "\r\n"), !kodiert);
        const MailGelesen gelesen = MailLesen(daten);
        QVERIFY2(gelesen.fehler.isEmpty(), qPrintable(gelesen.fehler));
        QCOMPARE(gelesen.betreff, betreff);
        QCOMPARE(gelesen.maengel, QStringList());
        QVERIFY2(MailGeteilteWoerter(daten).isEmpty(), qPrintable(MailGeteilteWoerter(daten).join(" ")));
    }

    // A notice whose name, subject or body ISO 8859-1 cannot hold reaches
    // the member as written: each such part in UTF-8 (the body
    // quoted-printable, its lines within 76 characters, all of it 7 bit),
    // each other part in ISO 8859-1 as before. `gelesen` is the body as a
    // reader decodes it.
    void jenseitsLatin1_data()
    {
        // `gelesen` differs from `text` where sending changes it: a line end is added after the
        // last line, long lines are wrapped at blanks, and combining marks are composed.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gelesen");
        QTest::addColumn<QString>("zeichensatz");  // of the body

        QTest::newRow("iso 8859-1 holds it all") << "Jürgen Weiß" << "Beitrag für Mai" << "Grüße, Jürgen\n.\nEnde"
                                                 << "Grüße, Jürgen\n.\nEnde\n" << "iso-8859-1";
        QTest::newRow("polish and turkish")
            << "Łukasz Wróbel" << "Beitrag für Şükrü" << "Liebe(r) Łukasz Şükrü,\nbitte zahle 36,00 EUR.\n.\nGruß"
            << "Liebe(r) Łukasz Şükrü,\nbitte zahle 36,00 EUR.\n.\nGruß\n" << "utf-8";
        QTest::newRow("cyrillic") << "Иван Петров" << "Взнос за 2026 год" << "Здравствуйте, Иван Петров!"
                                  << "Здравствуйте, Иван Петров!\n" << "utf-8";
        QTest::newRow("marks that compose beyond iso 8859-1")
            << "S\u0327u\u0308kru\u0308" << "Beitrag fu\u0308r S\u0327u\u0308kru\u0308" << "Liebe(r) S\u0327u\u0308kru\u0308"
            << "Liebe(r) Şükrü\n" << "utf-8";
        // Each part picks its character set for itself: the name goes in UTF-8 while subject and
        // body keep ISO 8859-1. The next row has it the other way round.
        QTest::newRow("only the name beyond iso 8859-1")
            << "Łukasz Wróbel" << "Beitrag für Mai" << "Hallo Jürgen" << "Hallo Jürgen\n" << "iso-8859-1";
        QTest::newRow("only the body beyond iso 8859-1")
            << "Kasse" << "Beitrag" << "Hallo Łukasz" << "Hallo Łukasz\n" << "utf-8";
        // Wrapped at blanks as any body is; a word of any length, in 998
        // characters and in 2,400 bytes, comes as it was typed: its encoded
        // lines are soft-broken, no line break is added.
        const QString lodz = QString("Łódź ").repeated(15).trimmed();
        // 600 signs are 1200 QChars and 2400 bytes, each sign twelve characters once encoded. The
        // word passes the 998 limit by either count and still may not be broken.
        const QString lachen = QString("😀").repeated(600);
        // The line of two `lodz` has 149 characters and must wrap. The first has 74, and one more
        // word would make 79, so the break falls exactly between them.
        QTest::newRow("long lines and words")
            << "Łukasz Wróbel-Kowalczyk, Skarbnik Koła Powiatowego Lindenau und Vertreterin Şükrü Çelik"
            << QString("Şükrü ").repeated(15).trimmed() << lodz + " " + lodz + "\nx" + lachen
            << lodz + "\n" + lodz + "\nx" + lachen + "\n" << "utf-8";
        // The letter at the start decides for the word after it: in ISO 8859-1 the 1200 letters
        // would be cut at 998, in quoted-printable soft breaks carry them whole.
        QTest::newRow("a long word beside a letter beyond iso 8859-1")
            << "Kasse" << "Beitrag" << "Ł " + QString(1200, 'w') << "Ł\n" + QString(1200, 'w') + "\n" << "utf-8";
    }
    void jenseitsLatin1()
    {
        QFETCH(QString, name);
        QFETCH(QString, betreff);
        QFETCH(QString, text);
        QFETCH(QString, gelesen);
        QFETCH(QString, zeichensatz);
        const QByteArray daten = nachrichtVon(name, betreff, text);
        // Read as the server passes it on: a stuffed dot taken off.
        const MailGelesen g = MailLesen(QByteArray(daten).replace("\r\n..", "\r\n."));
        QVERIFY2(g.fehler.isEmpty(), qPrintable(g.fehler));
        QCOMPARE(g.absender, 1);
        QCOMPARE(g.name, ZeichenZusammengesetzt(name));
        QCOMPARE(g.betreff, ZeichenZusammengesetzt(betreff));
        QCOMPARE(g.text, gelesen);
        QCOMPARE(g.zeichensatz, zeichensatz);
        // UTF-8 bodies are sent in 7 bit form. ISO 8859-1 bodies keep their bytes above 7F, hence
        // 8bit, and hence the checks of the body at the end apply to UTF-8 alone.
        QCOMPARE(g.kodierung, QString(zeichensatz == "utf-8" ? "quoted-printable" : "8bit"));
        QCOMPARE(g.maengel, QStringList());

        // The first empty line ends the headers. The cut at trenn + 2 keeps the last header's CR
        // LF, which zeilenKurz requires; the body begins at trenn + 4, behind the empty line.
        const int trenn = daten.indexOf("\r\n\r\n");
        const QByteArray kopf = daten.left(trenn + 2);
        QVERIFY2(zeilenKurz(kopf), kopf.constData());
        QVERIFY2(MailGeteilteWoerter(kopf).isEmpty(), qPrintable(MailGeteilteWoerter(kopf).join(" ")));
        for (const char c : kopf)
            QVERIFY(uchar(c) < 0x80);
        if (zeichensatz == "utf-8") {
            const QByteArray rumpf = daten.mid(trenn + 4);
            // 76 is the line limit of quoted-printable, with the equals sign of a soft break
            // counted in.
            QVERIFY2(zeilenKurz(rumpf, 76), rumpf.constData());
            for (const char c : rumpf)
                QVERIFY(uchar(c) < 0x80);
        }
    }

    // What setText finds decides whether a mail can be sent at all.
    void setTextFehlt()
    {
        notice();
        db->exec("INSERT INTO adresse (art,key,name1) VALUES ('M','00000007','Ohne Mail')");
        SmtpNachricht n;
        QString fehler;
        // Member 42 exists, so this failure can come only from the module; the next call has a
        // valid module and a member without an address row. The texts differ, so a caller can tell
        // which of the two is absent.
        QVERIFY(!fuelle("GIBTESNICHT", "00000042", 42, 2026, 0, &n, &fehler));
        QCOMPARE(fehler, QString("Textbaustein GIBTESNICHT nicht gefunden"));
        QVERIFY(!fuelle("RECH", "00000099", 99, 2026, 0, &n, &fehler));
        QCOMPARE(fehler, QString("keine Anschrift"));
        // No mail address: still true, and an empty recipient.
        QVERIFY(fuelle("RECH", "00000007", 7, 2026, 0, &n, &fehler));
        // Empty after two failures with the same variable, so success clears the text. Member 7
        // has no bank row either, and that does not stop the filling.
        QCOMPARE(fehler, QString());
        QVERIFY(n.daten(QDateTime::currentDateTime(), 0).contains("\r\nTo: \r\n"));
    }
};

VEMO_TEST_MAIN(TestSmtp)
#include "tst_smtp.moc"

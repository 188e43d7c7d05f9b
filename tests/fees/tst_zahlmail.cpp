#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

#include <unistd.h>

#include "app/vemomain.h"
#include "core/adressspeicher.h"
#include "core/utilsql.h"
#include "fees/zahlmail.h"
#include "fees/zahlmaillauf.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/laufdialog.h"
#include "tests/support/mailleser.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/smtppeer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/zweitesprogramm.h"

namespace {

const QString titel = "Zahlungen Email";
// The last line of a run's message when notices failed.
const QString hinweis = "\nDen Mailserver und den Absender stellt Dienstprogramme → Setup → Mail/Brief ein.";

// The message of a run that stopped because the mark of member `mid`
// could not be written, before its mail went out, by the fault `fall`
// (TestDb::grund()).
QString nichtVermerkbar(int mid, const QString& fall)
{
    return QString("Die Email an Mitglied %1 wurde nicht gesendet, weil sie nicht als gesendet vermerkt "
                   "werden kann. Der Lauf wurde abgebrochen.\n%2").arg(mid).arg(TestDb::grund(fall));
}

// What the message of a run stopped by another program's lock adds: the
// notices `mids` that went in it.
QString gehalten(const QString& mids)
{
    return "\nErsetzt das andere Programm die Datei (etwa durch eine Datenwiederherstellung), sind die in diesem "
           "Lauf gesendeten Emails darin nicht als gesendet vermerkt: " + mids;
}

}  // namespace

// The e-mail run over the rows of a payment run, against a real SMTP
// server on loopback: the engine alone, and driven by its dialog.
class TestZahlMail : public QObject
{
    Q_OBJECT

private:
    TestDb* db = nullptr;
    SmtpPeer* peer = nullptr;

    // A member with an address and an e-mail address (none for an empty
    // one), and a row of the run.
    void zeile(int mid, const QString& art, const QString& form = "M", const QString& done = "N",
               const QString& sperren = "N", const QString& baustein = "T",
               const QString& mail = QString())
    {
        const QString key = MitgliedKey(mid);
        const QString an = mail.isNull() ? QString("m%1@example.org").arg(mid) : mail;
        db->exec(QString("INSERT INTO adresse (art,key,name1,name2,mail) VALUES "
                         "('M','%1','Name%2','Vorname','%3')").arg(key).arg(mid).arg(an));
        laufZeile(*db, mid, art, form, done, sperren, "bausteinm", baustein);
    }

    // The e-mail run without its dialog, as "&OK" starts it: the settings
    // read (with the client's limits `fristen`), the kinds and done rows
    // chosen as `auswahl` says; notices whose outcome is unknown go again
    // when `nochmal` says so, which is asked at most once.
    static ZahlMailErgebnis lauf(const LaufAuswahl& auswahl = {},
                                 const std::function<void(const QString&)>& fortschritt = {},
                                 const bool* abbruch = nullptr, const SmtpFristen& fristen = SmtpFristen(),
                                 const std::function<bool(const QStringList&)>& nochmal = {})
    {
        MailEinstellungen e;
        if (!MailEinstellungenLesen(&e))
            QTest::qFail("the mail settings cannot be read", __FILE__, __LINE__);
        e.zugang.fristen = fristen;
        ZahlMailLauf l(e);
        if (nochmal)
            l.setRueckfrage(nochmal);
        return l.ausfuehren(auswahl, fortschritt, abbruch);
    }


    // What the run tells while the server holds its reply to the notice of
    // `mid`.
    static QString annahme(int mid) { return QString("%1: wartet auf die Annahme der Email").arg(mid); }

    // A member the payment run collects a fee from by e-mail, with its
    // notice's text module stored for the run's creation; the run itself
    // is made by the program ("erstellen" of the second program).
    void mitglied(int mid, const QString& mail = QString())
    {
        db->exec(QString("INSERT INTO mitglied (mid) VALUES (%1)").arg(mid));
        db->exec(QString("INSERT INTO adresse (art,key,name1,name2,mail) VALUES ('M','%1','Name%2','Vorname','%3')")
                     .arg(MitgliedKey(mid))
                     .arg(mid)
                     .arg(mail.isNull() ? QString("m%1@example.org").arg(mid) : mail));
        db->setParam("Zahlungen/TextRechM", "T");
    }

    // The recipients of the mails the server took, in order.
    QStringList empfaenger()
    {
        QStringList an;
        for (int m = 1; m <= peer->mails(); ++m)
            an << QString::fromLatin1(peer->umschlag(m)).split('\n').value(1);
        return an;
    }

private slots:
    void init()
    {
        db = new TestDb;
        peer = new SmtpPeer;
        QVERIFY(peer->isValid());
        db->setParam("Mail/Host", "127.0.0.1");
        db->setParam("Mail/Port", QString::number(peer->port()));
        db->setParam("Mail/Abs", "kasse@kv.example");
        db->exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES "
                 "('T','Beitrag %jahr%','Hallo %vname% %nname%, bitte %betrag% EUR.')");
    }
    void cleanup()
    {
        SqlBeiErsetzterDatei({});
        VemoEndeErsetzen({});
        delete peer;
        delete db;
    }

    // "%jahr%" is the fee year each row collects, also when the notices go
    // out in the next year.
    void jahrDerZeile()
    {
        zeile(1, "R");
        zeile(2, "R");
        db->exec("UPDATE zahllauf SET jahr=2025 WHERE mid=1;\nUPDATE zahllauf SET jahr=2026 WHERE mid=2");
        db->setParam("Status/Zahlungen", "JJJJJJJJJJJJJJJJJ");
        QCOMPARE(lauf().meldung(), QString("Fertig: 2 Emails gesendet"));
        QVERIFY(peer->mail(1).contains("Subject: Beitrag 2025\r\n"));
        QVERIFY(peer->mail(2).contains("Subject: Beitrag 2026\r\n"));
    }

    // A row made by an older copy of the program keeps no year: it owes the
    // member's fee year. A year that copy kept for the whole run, and left
    // behind when it closed an earlier run, is not taken.
    void zeileOhneJahr()
    {
        zeile(1, "R");
        db->exec("INSERT INTO mitglied (mid,eintritt,bezahlt) VALUES (1,'2010-01-01','2023-12-31')");
        db->setParam("Status/Zahlungen", "JJJJJJJJJJJJJJJJJ");
        db->setParam("Status/ZahlungenJahr", "2020");
        QCOMPARE(lauf().meldung(), QString("Fertig: 1 Email gesendet"));
        QVERIFY2(peer->mail(1).contains("Subject: Beitrag 2024\r\n"), peer->mail(1).constData());
    }

    // What is sent, what is passed over, which positions become "D".
    void ablauf()
    {
        zeile(1, "R");
        zeile(2, "R", "M", "N", "J");   // blocked
        zeile(3, "L", "M", "J");        // done already
        zeile(4, "1");
        zeile(5, "G", "B");             // a letter
        zeile(6, "D");                  // never mailed here
        zeile(7, "3");                  // its kind unticked below
        zeile(8, "x");                  // no kind at all
        db->setParam("Status/Zahlungen", "JJJJJJJJJJJJJJJJJ");
        ZahlungMail d;
        laufe(d, titel, "Fertig: 2 Emails gesendet", [](LaufMaske& l) { l.box("&3. Mahnung")->setChecked(false); });

        QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m4@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2N 3J 4J 5N 6N 7N 8N"));
        QCOMPARE(laufStatus(*db), QString("JDJJJDJJJJJDJJJDJ"));
        const QByteArray mail = peer->mail(1);
        QVERIFY(mail.contains("Subject: Beitrag " + QByteArray::number(QDate::currentDate().year())));
        QVERIFY(mail.contains("Hallo Vorname Name1, bitte 10,01 EUR."));
        QVERIFY(mail.contains(".vg-mailer.000001@kv.example>"));
    }

    // Rows that cannot be sent are named with the reason; the others are
    // sent and marked, and the progress string stays as it was.
    void fehler()
    {
        for (int mid = 1; mid <= 10; ++mid) {
            if (mid == 3)
                db->exec("INSERT INTO zahllauf (mid,art,form,bausteinm) VALUES (3,'R','M','T')");
            else
                zeile(mid, "R", "M", "N", "N", mid == 5 ? "FEHLT" : "T",
                      mid == 7 ? "m7@example.org>\r\nRCPT To:<x@example.org" : QString());
        }
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        QCOMPARE(lauf().meldung(), "7 Emails gesendet, 3 Emails nicht gesendet:\nMID 3: keine Anschrift\n"
                                   "MID 5: Textbaustein FEHLT nicht gefunden\nMID 7: Die Adresse ist ungültig"
                                       + hinweis);
        QCOMPARE(peer->mails(), 7);
        QCOMPARE(laufErledigt(*db), QString("1J 2J 3N 4J 5N 6J 7N 8J 9J 10J"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));
        QVERIFY(!empfaenger().contains("x@example.org"));
    }

    // The run's result names whom it sent to and who failed why; the member
    // at work is told before each mail goes out, not for a notice that
    // failed before it.
    void ergebnis()
    {
        zeile(1, "R");
        db->exec("INSERT INTO zahllauf (mid,art,form,bausteinm) VALUES (2,'R','M','T')");
        zeile(3, "L");
        zeile(4, "R", "M", "N", "J");
        QStringList gezeigt;
        const ZahlMailErgebnis e = lauf({}, [&gezeigt](const QString& mid) { gezeigt << mid; });
        QCOMPARE(e.ende, ZahlMailErgebnis::Ende::Fehlgeschlagen);
        QVERIFY(!e.istFehler());
        QCOMPARE(e.gesendet, QStringList({"1", "3"}));
        QCOMPARE(e.fehler, QStringList({"MID 2: keine Anschrift"}));
        QCOMPARE(gezeigt, QStringList({"1", "3"}));
        QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m3@example.org"}));
    }

    // A fresh server that behaves as `verhalten` says.
    void neuerServer(const SmtpPeer::Verhalten& verhalten)
    {
        delete peer;
        peer = new SmtpPeer(verhalten);
        QVERIFY(peer->isValid());
        db->setParam("Mail/Port", QString::number(peer->port()));
    }

    // Without a dialog the caller's flag stops the run where nothing is in
    // flight: before a mail's final dot its mail does not go and its row is
    // given back; after it, the mail is taken and marked first. Nothing is
    // marked carried out.
    void abbruchFlag_data()
    {
        QTest::addColumn<QString>("wann");  // "" before the run, else what the run tells at that moment
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("erledigt");
        QTest::newRow("before the run") << QString() << "Der Lauf wurde abgebrochen. 0 Emails gesendet"
                                        << "1N 2N 3N";
        QTest::newRow("a mail begun") << "1" << "Der Lauf wurde abgebrochen. 0 Emails gesendet" << "1N 2N 3N";
        QTest::newRow("the server taking a mail")
            << "1: wartet auf die Annahme der Email" << "Der Lauf wurde abgebrochen. 1 Email gesendet"
            << "1J 2N 3N";
        // The positions stay open: the run did not reach its end by itself.
        QTest::newRow("the server taking the last mail")
            << "3: wartet auf die Annahme der Email" << "Der Lauf wurde abgebrochen. 3 Emails gesendet"
            << "1J 2J 3J";
    }
    void abbruchFlag()
    {
        QFETCH(QString, wann);
        QFETCH(QString, meldung);
        QFETCH(QString, erledigt);
        SmtpPeer::Verhalten langsam;
        langsam.verzoegern = 1.5;
        neuerServer(langsam);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        bool abbruch = wann.isEmpty();
        const ZahlMailErgebnis e = lauf(
            {}, [&](const QString& text) { abbruch = abbruch || text == wann; }, &abbruch);
        QCOMPARE(e.meldung(), meldung);
        QCOMPARE(peer->mails(), erledigt.count('J'));
        QCOMPARE(laufErledigt(*db), erledigt);
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));
    }

    // Of many failed notices the message names the first twenty.
    void vieleFehler()
    {
        QStringList zeilen;
        for (int mid = 1; mid <= 23; ++mid) {
            db->exec(QString("INSERT INTO zahllauf (mid,art,form,bausteinm) VALUES (%1,'R','M','T')").arg(mid));
            if (mid <= 20)
                zeilen << QString("MID %1: keine Anschrift").arg(mid);
        }
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        QCOMPARE(lauf().meldung(),
                 "0 Emails gesendet, 23 Emails nicht gesendet:\n" + zeilen.join('\n') + "\nund 3 weitere" + hinweis);
        QCOMPARE(peer->mails(), 0);
    }

    // An address beyond ASCII never reaches another mailbox: its local part
    // goes only as UTF-8 to a server that offers SMTPUTF8, otherwise the
    // notice fails and the run names the member and why. A domain goes in
    // its IDNA form.
    void adressen_data()
    {
        QTest::addColumn<bool>("smtputf8");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("erledigt");
        QTest::addColumn<QStringList>("an");
        const QString ace = "anna@xn--exmple-cua.de";
        QTest::newRow("server without SMTPUTF8")
            << false
            << "2 Emails gesendet, 2 Emails nicht gesendet:\n"
               "MID 1: Die Adresse иван@example.ru hat Zeichen außerhalb von ASCII, und der Server nimmt keine "
               "solche Adresse an (kein SMTPUTF8)\n"
               "MID 2: Die Adresse jürgen@example.de hat Zeichen außerhalb von ASCII, und der Server nimmt keine "
               "solche Adresse an (kein SMTPUTF8)"
                   + hinweis
            << "1N 2N 3J 4J" << QStringList{ace, "m4@example.org"};
        QTest::newRow("server with SMTPUTF8")
            << true << "Fertig: 4 Emails gesendet" << "1J 2J 3J 4J"
            << QStringList{"иван@example.ru", "jürgen@example.de", ace, "m4@example.org"};
    }
    void adressen()
    {
        QFETCH(bool, smtputf8);
        QFETCH(QString, meldung);
        QFETCH(QString, erledigt);
        QFETCH(QStringList, an);
        delete peer;
        peer = new SmtpPeer(QString(), QString(), SmtpPeer::Mitschnitt, smtputf8);
        QVERIFY(peer->isValid());
        db->setParam("Mail/Port", QString::number(peer->port()));
        zeile(1, "R", "M", "N", "N", "T", "иван@example.ru");
        zeile(2, "R", "M", "N", "N", "T", "jürgen@example.de");
        zeile(3, "R", "M", "N", "N", "T", "anna@exämple.de");
        zeile(4, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        QCOMPARE(lauf().meldung(), meldung);
        QCOMPARE(laufErledigt(*db), erledigt);
        QStringList empfangen;
        for (int m = 1; m <= peer->mails(); ++m)
            empfangen << QString::fromUtf8(peer->umschlag(m)).split('\n').value(1);
        QCOMPARE(empfangen, an);
        if (smtputf8) {
            QVERIFY(peer->gesendet(1).contains("MAIL From:<kasse@kv.example> SMTPUTF8\r\n"));
            QVERIFY(peer->mail(1).contains("\r\nTo: " + QString("иван@example.ru").toUtf8() + "\r\n"));
        }
        const QString ace = "anna@xn--exmple-cua.de";
        QVERIFY(peer->mail(an.indexOf(ace) + 1).contains("\r\nTo: " + ace.toLatin1() + "\r\n"));
    }

    // A word longer than a line may be (a long link in a text module) and a
    // NUL in a member's data go out so that a strict server takes the mail.
    void langeZeilen()
    {
        const QString link = "https://example.org/" + QString(1500, 'x');
        db->exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('LANG','Beitrag','Siehe " + link
                 + " bitte\n." + QString(1200, 'y') + "\nHallo %vname%')");
        zeile(1, "R", "M", "N", "N", "LANG");
        QSqlQuery name;
        name.prepare("UPDATE adresse SET name2=? WHERE key='00000001'");
        name.addBindValue(QString("Anna") + QChar(0) + "Maria");
        QVERIFY(name.exec());
        QCOMPARE(db->value("SELECT length(CAST(name2 AS BLOB)) FROM adresse WHERE key='00000001'").toInt(), 10);
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        QCOMPARE(lauf().meldung(), QString("Fertig: 1 Email gesendet"));
        QCOMPARE(laufErledigt(*db), QString("1J"));
        const QByteArray mail = peer->mail(1);
        const QByteArray rumpf = mail.mid(mail.indexOf("\r\n\r\n") + 4);
        const QList<QByteArray> zeilen = rumpf.split('\n');
        for (const QByteArray& z : zeilen)
            QVERIFY2(z.size() <= 999, qPrintable(QString::number(z.size())));
        // The words come back whole when the cut lines are joined.
        QByteArray verbunden = rumpf;
        verbunden.replace("\r\n", "");
        QVERIFY(verbunden.contains(link.toLatin1()));
        QVERIFY(verbunden.contains("." + QByteArray(1200, 'y')));
        QVERIFY(mail.contains("\r\nHallo Anna Maria\r\n"));
        QVERIFY(!mail.contains('\0'));
    }

    // A notice greets the member as her name is written, from a sender as
    // his is, with a subject that names her: read by an outside reader from
    // what the server took. What ISO 8859-1 holds goes in it as before.
    void namenWieGeschrieben_data()
    {
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("nachname");
        QTest::addColumn<QString>("absender");
        QTest::addColumn<QString>("zeichensatz");  // of the body
        QTest::newRow("polish and turkish") << "Łukasz" << "Şükrü" << "Łukasz Wróbel" << "utf-8";
        QTest::newRow("cyrillic") << "Иван" << "Петров" << "Kreisverband Lindenau" << "utf-8";
        QTest::newRow("marks that compose") << "Miche\u0300le" << "S\u0327ahin" << "Kasse" << "utf-8";
        QTest::newRow("iso 8859-1") << "Jürgen" << "Weiß" << "Jürgen Weiß" << "iso-8859-1";
    }
    void namenWieGeschrieben()
    {
        QFETCH(QString, vorname);
        QFETCH(QString, nachname);
        QFETCH(QString, absender);
        QFETCH(QString, zeichensatz);
        db->setParam("Mail/Name", absender);
        db->exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES "
                 "('N','Beitrag für %nname%','Liebe(r) %vname% %nname%,\nbitte zahle bis Ende Mai.')");
        zeile(1, "R", "M", "N", "N", "N");
        QSqlQuery q;
        QVERIFY(q.prepare("UPDATE adresse SET name2=?, name1=? WHERE key='00000001'"));
        q.addBindValue(vorname);
        q.addBindValue(nachname);
        QVERIFY(q.exec());
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        QCOMPARE(lauf().meldung(), QString("Fertig: 1 Email gesendet"));

        const MailGelesen g = MailLesen(peer->mail(1));
        QVERIFY2(g.fehler.isEmpty(), qPrintable(g.fehler));
        const QString v = vorname.normalized(QString::NormalizationForm_C);
        const QString n = nachname.normalized(QString::NormalizationForm_C);
        QCOMPARE(g.name, absender);
        QCOMPARE(g.adresse, QString("kasse@kv.example"));
        QCOMPARE(g.betreff, "Beitrag für " + n);
        QCOMPARE(g.text, "Liebe(r) " + v + " " + n + ",\nbitte zahle bis Ende Mai.\n");
        QCOMPARE(g.zeichensatz, zeichensatz);
        QCOMPARE(g.maengel, QStringList());
    }

    // A mail the server refuses names the server's reply.
    void abgelehnt()
    {
        zeile(1, "R");
        db->setParam("Mail/Abs", "kasse");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        const QString meldung = lauf().meldung();
        QVERIFY2(meldung.startsWith("0 Emails gesendet, 1 Email nicht gesendet:\n"
                                    "MID 1: Der Server lehnt die Begrüßung ab: 501 "),
                 qPrintable(meldung));
        QVERIFY(meldung.endsWith(hinweis));
        QCOMPARE(laufErledigt(*db), QString("1N"));
    }

    // A done row is sent again only when asked for, after a warning.
    void neuSenden()
    {
        zeile(1, "R", "M", "J");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        ZahlungMail d;
        laufe(d, titel, "Fertig: 2 Emails gesendet", [](LaufMaske& l) {
            l.neuMitWarnung("&Bereits erstellte Mails neu erstellen", "Zahlungen - Emails",
                            "Achtung: Wenn diese Option aktiviert ist, ist es nicht ausgeschlossen, "
                            "dass Emails doppelt versendet werden!");
        });
        QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m2@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2J"));
        QCOMPARE(laufStatus(*db), QString("NDNNNNNNNNNNNNNNN"));
    }

    // Nothing ticked: nothing sent, yet every kind met is marked; a short
    // progress string is not lengthened.
    void nichtsGewaehlt()
    {
        zeile(1, "R");
        zeile(2, "r");
        zeile(3, "L");
        zeile(4, "G");
        zeile(5, "1");
        db->setParam("Status/Zahlungen", "NJJNJNNN");
        ZahlungMail d;
        laufe(d, titel, "Fertig: 0 Emails gesendet", [](LaufMaske& l) {
            for (QCheckBox* b : l.boxen)
                b->setChecked(false);
        });
        QCOMPARE(peer->mails(), 0);
        QCOMPARE(laufErledigt(*db), QString("1N 2N 3N 4N 5N"));
        QCOMPARE(laufStatus(*db), QString("NDJDJDNN"));
    }

    // A way out asked for as the first mail is begun takes effect at once:
    // that mail does not go, its row stays open, nothing is marked "D".
    void abbruch_data() { laufAbbruchFaelle(); }
    void abbruch()
    {
        QFETCH(int, wie);
        QFETCH(int, zeilen);
        for (int mid = 1; mid <= zeilen; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        ZahlungMail d;
        d.show();
        QTimer::singleShot(0, &d, [&d, wie] { verlasse(&d, &d, Verlassen(wie)); });
        laufe(d, titel, "Der Lauf wurde abgebrochen. 0 Emails gesendet");
        QCOMPARE(peer->mails(), 0);
        QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE done<>'N'"), 0);
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));
    }

    // While the server is slow the dialog says what the run waits for, and
    // "&Abbruch" ends the run within a second when no message is on its
    // way (the mail does not go); when one is, the run waits for the
    // server's reply, says so, and marks the mail.
    void abbruchLangsam_data()
    {
        QTest::addColumn<bool>("ende");  // the final reply is slow, else the reply to RCPT
        QTest::addColumn<QString>("wartet");
        QTest::addColumn<QString>("danach");  // what the progress says after "&Abbruch"
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("erledigt");
        QTest::newRow("RCPT slow") << false << "1: wartet auf den Server" << QString()
                                   << "Der Lauf wurde abgebrochen. 0 Emails gesendet" << "1N 2N";
        QTest::newRow("final reply slow")
            << true << "1: wartet auf die Annahme der Email" << "1: Abbruch nach dieser Email, wartet auf ihre Annahme"
            << "Der Lauf wurde abgebrochen. 1 Email gesendet" << "1J 2N";
    }
    void abbruchLangsam()
    {
        QFETCH(bool, ende);
        QFETCH(QString, wartet);
        QFETCH(QString, danach);
        QFETCH(QString, meldung);
        QFETCH(QString, erledigt);
        SmtpPeer::Verhalten langsam;
        (ende ? langsam.verzoegern : langsam.verzoegernRcpt) = 3;
        neuerServer(langsam);
        zeile(1, "R");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        ZahlungMail d;
        d.show();
        auto* fortschritt = d.findChild<QLabel*>("fortschritt");
        QVERIFY(fortschritt);
        QElapsedTimer seitAbbruch;
        QStringList gezeigt;
        QTimer schauen;
        connect(&schauen, &QTimer::timeout, &d, [&] {
            if (gezeigt.value(gezeigt.size() - 1) != fortschritt->text())
                gezeigt << fortschritt->text();
            if (!seitAbbruch.isValid() && fortschritt->text() == wartet) {
                seitAbbruch.start();
                klicke(&d, "&Abbruch");
            }
        });
        schauen.start(20);
        laufe(d, titel, meldung);
        QVERIFY2(seitAbbruch.isValid(), qPrintable(gezeigt.join(" | ")));
        if (danach.isEmpty())
            QVERIFY2(seitAbbruch.elapsed() < 1500, qPrintable(QString::number(seitAbbruch.elapsed())));
        else
            QVERIFY2(gezeigt.contains(danach), qPrintable(gezeigt.join(" | ")));
        QCOMPARE(peer->mails(), erledigt.count('J'));
        QCOMPARE(laufErledigt(*db), erledigt);
    }

    // Idle, the dialog's ways out leave the run as it is.
    void verlassen_data() { verlassenFaelle(); }
    void verlassen()
    {
        QFETCH(int, wie);
        zeile(1, "R");
        ZahlungMail d;
        verlasseUntaetig(d, Verlassen(wie));
        QCOMPARE(peer->mails(), 0);
        QCOMPARE(laufErledigt(*db), QString("1N"));
    }

    // A database that may not be written (a copy from a read-only stick):
    // no notice goes out, since none could be marked, and the message says
    // why.
    void nurLesbar()
    {
        zeile(1, "R");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        db->fail(TestDb::nurLesbar());
        QCOMPARE(lauf().meldung(), nichtVermerkbar(1, TestDb::nurLesbar()));
        db->allowAgain();
        QCOMPARE(peer->mails(), 0);
        QCOMPARE(laufErledigt(*db), QString("1N 2N"));
    }

    // Another program holds the database's write lock during the run: no
    // notice goes out whose mark cannot be stored, the message names the
    // member, and a run after the lock is gone sends every notice once.
    void gesperrt()
    {
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        {
            DbSperre sperre(*db, "IMMEDIATE");
            QVERIFY(sperre.isValid());
            QCOMPARE(lauf().meldung(), nichtVermerkbar(1, QString()));
            // The mark waited for the lock as any write does: no read of
            // the run's rows was open.
            QVERIFY(sperre.waits() > 0);
        }
        QCOMPARE(peer->mails(), 0);
        QCOMPARE(laufErledigt(*db), QString("1N 2N 3N"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));

        QCOMPARE(lauf().meldung(), QString("Fertig: 3 Emails gesendet"));
        QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m2@example.org", "m3@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2J 3J"));
        QCOMPARE(laufStatus(*db), QString("NDNNNNNNNNNNNNNNN"));
    }

    void markeScheitert_data()
    {
        QTest::addColumn<QString>("fall");
        for (const QString& fall : TestDb::faults("BEFORE UPDATE ON zahllauf WHEN NEW.mid=2"))
            QTest::newRow(qPrintable(fall)) << fall;
    }
    // The claim of the second member cannot be written: the first is sent
    // and marked, the run stops before the second mail and names it; once
    // the fault is gone, a run sends the rest, none twice. Where another
    // program holds the database (a reader keeps the claim from the file),
    // the message also names the notice that went: a restore that other
    // program is making would leave it unmarked.
    void markeScheitert()
    {
        QFETCH(QString, fall);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        db->fail(fall);
        QCOMPARE(lauf().meldung(), nichtVermerkbar(2, fall) + (fall.startsWith("LESER ") ? gehalten("MID 1") : ""));
        db->allowAgain();
        QCOMPARE(empfaenger(), QStringList({"m1@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2N 3N"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));

        QCOMPARE(lauf().meldung(), QString("Fertig: 2 Emails gesendet"));
        QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m2@example.org", "m3@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2J 3J"));
    }

    void markeVorDemPunktScheitert_data()
    {
        QTest::addColumn<QString>("fall");
        for (const QString& fall : TestDb::faults("BEFORE UPDATE ON zahllauf WHEN NEW.done LIKE 'U%'"))
            QTest::newRow(qPrintable(fall)) << fall;
    }
    // The mark just before the first mail's final dot cannot be written:
    // that mail does not go, the run stops and names the member, and the
    // next run sends every notice without asking about any.
    void markeVorDemPunktScheitert()
    {
        QFETCH(QString, fall);
        zeile(1, "R");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        db->fail(fall);
        QCOMPARE(lauf().meldung(), nichtVermerkbar(1, fall));
        db->allowAgain();
        QCOMPARE(peer->mails(), 0);
        // A reader keeps every write from the file, the row's give-back as
        // well: the claim stays, left behind by a run that has ended.
        QCOMPARE(laufErledigt(*db).left(2), QString(fall.startsWith("LESER ") ? "1V" : "1N"));
        QCOMPARE(laufErledigt(*db).section(' ', 1), QString("2N"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));

        QStringList gefragt;
        const ZahlMailErgebnis e = lauf({}, {}, nullptr, SmtpFristen(), [&gefragt](const QStringList& mids) {
            gefragt << mids;
            return false;
        });
        QCOMPARE(gefragt, QStringList());
        QCOMPARE(e.meldung(), QString("Fertig: 2 Emails gesendet"));
        QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m2@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2J"));
    }

    void rueckgabeScheitert_data()
    {
        QTest::addColumn<QString>("fall");
        for (const QString& fall : TestDb::faults("BEFORE UPDATE ON zahllauf WHEN NEW.mid=1 AND NEW.done='N'"))
            QTest::newRow(qPrintable(fall)) << fall;
    }
    // The server refuses the first mail at its final dot, and its row,
    // marked as on its way, cannot be given back: the run stops there and
    // names the member whose mail did not go, instead of going on in
    // silence and leaving the next run to ask about it as a mail whose
    // outcome is unknown.
    void rueckgabeScheitert()
    {
        QFETCH(QString, fall);
        SmtpPeer::Verhalten ablehnen;
        ablehnen.ablehnen = true;
        neuerServer(ablehnen);
        zeile(1, "R");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        db->fail(fall);
        QCOMPARE(lauf().meldung(), nichtVermerkbar(1, fall));
        db->allowAgain();
        QCOMPARE(peer->mails(), 0);
        QVERIFY2(laufErledigt(*db).startsWith("1U"), qPrintable(laufErledigt(*db)));
        QCOMPARE(laufErledigt(*db).section(' ', 1), QString("2N"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));

        // Told that it did not go, the treasurer answers yes.
        neuerServer(SmtpPeer::Verhalten());
        QStringList gefragt;
        const ZahlMailErgebnis e = lauf({}, {}, nullptr, SmtpFristen(), [&gefragt](const QStringList& mids) {
            gefragt << mids;
            return true;
        });
        QCOMPARE(gefragt, QStringList{"1"});
        QCOMPARE(e.meldung(), QString("Fertig: 2 Emails gesendet"));
        QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m2@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2J"));
    }

    void standScheitert_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("gehaltenVon");  // what the message adds
        QTest::newRow("rolled back") << "ROLLBACK BEFORE UPDATE ON parameter" << QString();
        // Another program holds the database: a restore it makes would
        // leave the notices unmarked.
        QTest::newRow("kept from the file by a reader")
            << "LESER BEFORE UPDATE ON parameter" << gehalten("MID 1, MID 2");
    }
    // Every notice is sent and marked, but the progress string cannot be
    // stored: the run says so instead of "Fertig".
    void standScheitert()
    {
        QFETCH(QString, fall);
        QFETCH(QString, gehaltenVon);
        zeile(1, "R");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        db->fail(fall);
        QCOMPARE(lauf().meldung(),
                 "Die Emails sind gesendet, der Stand des Zahllaufs kann aber nicht gespeichert werden.\n"
                     + TestDb::grund(fall) + gehaltenVon);
        db->allowAgain();
        QCOMPARE(peer->mails(), 2);
        QCOMPARE(laufErledigt(*db), QString("1J 2J"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));
    }

    void gesendetNichtVermerkt_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("wartend");  // what the run does while it waits for the lock
        const QString wann = "BEFORE UPDATE ON zahllauf WHEN NEW.mid=1 AND NEW.done='J'";
        const QStringList faelle = TestDb::faults(wann);
        QTest::newRow("statement fails") << faelle.at(0) << QString();
        QTest::newRow("rollback") << faelle.at(1) << QString();
        QTest::newRow("disk full") << faelle.at(2) << QString();
        QTest::newRow("a reader, the run stopped while it waits") << faelle.at(3) << "abbrechen";
        QTest::newRow("a reader that goes while the run waits") << faelle.at(3) << "freigeben";
    }
    // The server has taken the first mail, but its mark cannot be committed:
    // the run stops before the next mail and names the member whose notice
    // was sent but not marked. The next run asks about that notice before
    // it sends anything, and sends it again only when told to. While
    // another program holds the database (a reader that keeps the write
    // from the file), the run waits for it and says so: a lock that goes
    // lets the mark through and the run go on; stopped while it waits, the
    // run names the notices it sent and promises no question of a file that
    // another program may put in place meanwhile.
    void gesendetNichtVermerkt()
    {
        QFETCH(QString, fall);
        QFETCH(QString, wartend);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        db->fail(fall);
        bool abbruch = false;
        bool gewartet = false;
        const QString wartet = "1: wartet auf die Datenbank, die ein anderes Programm hält, um die Email als "
                               "gesendet zu vermerken";
        const ZahlMailErgebnis erster = lauf(
            {},
            [&](const QString& text) {
                if (text != wartet || gewartet)
                    return;
                gewartet = true;
                if (wartend == "abbrechen")
                    abbruch = true;
                else
                    db->allowAgain();
            },
            &abbruch);
        db->allowAgain();
        QCOMPARE(gewartet, !wartend.isEmpty());
        if (wartend == "freigeben") {
            QCOMPARE(erster.meldung(), QString("Fertig: 3 Emails gesendet"));
            QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m2@example.org", "m3@example.org"}));
            QCOMPARE(laufErledigt(*db), QString("1J 2J 3J"));
            return;
        }
        if (wartend.isEmpty())
            QCOMPARE(erster.meldung(),
                     QString("Die Email an Mitglied 1 wurde gesendet, konnte aber nicht als gesendet vermerkt werden. "
                             "Der nächste Lauf fragt, ob sie noch einmal gesendet werden soll: bitte nicht. Der "
                             "Lauf wurde abgebrochen.\n"
                             + TestDb::grund(fall)));
        else
            QCOMPARE(erster.meldung(),
                     QString("Die Email an Mitglied 1 wurde gesendet, konnte aber nicht als gesendet vermerkt "
                             "werden: ein anderes Programm hält die Datenbank. Der Lauf wurde abgebrochen.\nBleibt "
                             "die Datei, wie sie ist, fragt der nächste Lauf, ob die Email noch einmal gesendet "
                             "werden soll: bitte nicht. Ersetzt das andere Programm sie (etwa durch eine "
                             "Datenwiederherstellung), fragt er nicht; in diesem Lauf gesendet wurden die Emails "
                             "an: MID 1"));
        QCOMPARE(empfaenger(), QStringList({"m1@example.org"}));
        QVERIFY2(laufErledigt(*db).startsWith("1U"), qPrintable(laufErledigt(*db)));
        QCOMPARE(laufErledigt(*db).section(' ', 1), QString("2N 3N"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));

        QStringList gefragt;
        const ZahlMailErgebnis e = lauf({}, {}, nullptr, SmtpFristen(), [&gefragt](const QStringList& mids) {
            gefragt << mids;
            return false;
        });
        QCOMPARE(gefragt, QStringList{"1"});
        QCOMPARE(e.meldung(), "2 Emails gesendet, 1 Email nicht gesendet:\nMID 1: Ob der Server die Email "
                              "angenommen hat, ist nicht bekannt (das Programm wurde beim Senden beendet); sie "
                              "wurde nicht noch einmal gesendet"
                                  + hinweis);
        QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m2@example.org", "m3@example.org"}));
        QVERIFY(laufErledigt(*db).startsWith("1U"));
    }

    void zeileGeaendert_data()
    {
        QTest::addColumn<bool>("neu");
        QTest::addColumn<QString>("anderes");
        QTest::addColumn<QStringList>("an");
        QTest::addColumn<int>("ende");
        const QStringList alle{"m1@example.org", "m2@example.org", "m3@example.org"};
        const QStringList ohne2{"m1@example.org", "m3@example.org"};
        const int fertig = int(ZahlMailErgebnis::Ende::Fertig);
        const int fehler = int(ZahlMailErgebnis::Ende::Fehlgeschlagen);
        const int geaendert = int(ZahlMailErgebnis::Ende::LaufGeaendert);
        QTest::newRow("nothing changed") << false << QString() << alle << fertig;
        QTest::newRow("sent by another program")
            << false << "UPDATE zahllauf SET done='J' WHERE mid=2" << ohne2 << fehler;
        QTest::newRow("being sent by another program")
            << false << "UPDATE zahllauf SET done='V0123456789abcdef' WHERE mid=2" << ohne2 << fehler;
        QTest::newRow("blocked") << false << "UPDATE zahllauf SET sperren='J' WHERE mid=2" << ohne2 << fehler;
        QTest::newRow("now a letter") << false << "UPDATE zahllauf SET form='B' WHERE mid=2" << ohne2 << fehler;
        QTest::newRow("another text module")
            << false << "UPDATE zahllauf SET bausteinm='U' WHERE mid=2" << ohne2 << fehler;
        QTest::newRow("another amount") << false << "UPDATE zahllauf SET cent=9999 WHERE mid=2" << ohne2 << fehler;
        QTest::newRow("run closed")
            << false << "DELETE FROM zahllauf WHERE mid>1;\nDELETE FROM parameter WHERE key='Status/Zahlungen'"
            << QStringList{"m1@example.org"} << geaendert;
        QTest::newRow("run closed and a new one made")
            << false << "DELETE FROM zahllauf WHERE mid>1;\nINSERT INTO zahllauf (mid,art,form,bausteinm,cent) "
                        "VALUES (2,'1','M','T',1002)"
            << QStringList{"m1@example.org"} << geaendert;
        QTest::newRow("the same rows made for the next year")
            << false << "UPDATE zahllauf SET jahr=2027,done='N' WHERE mid>1" << QStringList{"m1@example.org"}
            << geaendert;
        QTest::newRow("done ones asked for again, sent meanwhile")
            << true << "UPDATE zahllauf SET done='J' WHERE mid=2" << ohne2 << fehler;
    }
    // Another program changes the run's rows while the notices go out (the
    // change lands as the first mail is begun, as if it came between two
    // mails): a row is claimed and sent only while it is still the open
    // e-mail row the run read, for the same fee year, else its notice fails
    // and the run names it, so that no notice goes twice, none for a row
    // blocked or made a letter meanwhile. When the run is no longer the one
    // read (closed, or made anew for another year) the run stops there and
    // marks nothing of the new one.
    void zeileGeaendert()
    {
        QFETCH(bool, neu);
        QFETCH(QString, anderes);
        QFETCH(QStringList, an);
        QFETCH(int, ende);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->exec("UPDATE zahllauf SET jahr=2026");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        LaufAuswahl auswahl;
        auswahl.neu = neu;
        // The rows another program changed: the second, or the new run's.
        const QString geaenderte = QString("SELECT * FROM zahllauf WHERE mid%1")
                                       .arg(ende == int(ZahlMailErgebnis::Ende::LaufGeaendert) ? ">1" : "=2");
        QString vorher;
        const ZahlMailErgebnis e = lauf(auswahl, [&](const QString& mid) {
            if (mid == "1" && !anderes.isEmpty()) {
                QVERIFY(anderesProgramm(*db, anderes));
                vorher = db->rows(geaenderte);
            }
        });
        QCOMPARE(empfaenger(), an);
        QCOMPARE(int(e.ende), ende);
        if (e.ende == ZahlMailErgebnis::Ende::Fertig)
            return;
        QCOMPARE(e.gesendet.size(), an.size());
        QVERIFY(!laufStatus(*db).contains('D'));
        // Nothing of a row changed meanwhile is marked.
        QCOMPARE(db->rows(geaenderte), vorher);
        if (e.ende == ZahlMailErgebnis::Ende::Fehlgeschlagen) {
            QCOMPARE(e.fehler.value(0), QString("MID 2: Die Zeile des Zahllaufs wurde inzwischen geändert"));
            return;
        }
        QVERIFY2(e.meldung().startsWith("Ein anderes Programm hat den Zahllauf inzwischen abgeschlossen oder neu "
                                        "erstellt."),
                 qPrintable(e.meldung()));
    }

    // Another program closes the run and makes the next year's run with
    // the same members and amounts while this run sends: the run stops,
    // sends no notice of the old year to a row of the new one, and marks
    // nothing of the new run, neither a row nor its progress string.
    void laufNeuErstellt_data()
    {
        QTest::addColumn<QString>("wann");
        QTest::addColumn<int>("gesendet");
        QTest::newRow("as the first mail is begun") << "1" << 0;
        QTest::newRow("as the second mail is begun") << "2" << 1;
    }
    void laufNeuErstellt()
    {
        QFETCH(QString, wann);
        QFETCH(int, gesendet);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "L");
        db->exec("UPDATE zahllauf SET jahr=2026");
        db->setParam("Status/Zahlungen", "NNNNNJNNNNNNNNNNN");
        const QString neu = "DELETE FROM zahllauf;DELETE FROM parameter WHERE key='Status/Zahlungen';"
                            "INSERT INTO zahllauf (mid,art,form,bausteinm,cent,done,jahr) VALUES "
                            "(1,'L','M','T',1001,'N',2027),(2,'L','M','T',1002,'N',2027),"
                            "(3,'L','M','T',1003,'N',2027);"
                            "INSERT INTO parameter (key,wert) VALUES ('Status/Zahlungen','NNNNNJNNNNNNNNNNN')";
        QString vorher;
        const ZahlMailErgebnis e = lauf({}, [&](const QString& mid) {
            if (mid == wann) {
                QVERIFY(anderesProgramm(*db, neu));
                vorher = db->snapshot();
            }
        });
        QCOMPARE(e.ende, ZahlMailErgebnis::Ende::LaufGeaendert);
        QCOMPARE(e.gesendet.size(), gesendet);
        QCOMPARE(peer->mails(), gesendet);
        for (int m = 1; m <= peer->mails(); ++m)
            QVERIFY(peer->mail(m).contains("Subject: Beitrag 2026\r\n"));
        QCOMPARE(db->snapshot(), vorher);
        QCOMPARE(laufErledigt(*db), QString("1N 2N 3N"));
        // The notice sent before is not marked in the run made anew.
        QCOMPARE(e.meldung(), QString("Ein anderes Programm hat den Zahllauf inzwischen abgeschlossen oder neu "
                                      "erstellt. Der Lauf wurde angehalten, im neuen Zahllauf wurde nichts "
                                      "vermerkt.\n%1 gesendet")
                                      .arg(gesendet == 1 ? "1 Email" : "0 Emails")
                                  + (gesendet == 1 ? "\nIn diesem Lauf gesendet, in der Datenbank jetzt aber nicht "
                                                     "als gesendet vermerkt: MID 1"
                                                   : ""));
    }

    // Another program closes the run, or makes it anew, while the server
    // keeps its reply to the first mail's final dot. The mail went and
    // counts as sent; the run stops at once, tries no later notice, and
    // says what the other program did and whose notice went unmarked; it
    // promises no question the next run will not ask: the row is no longer
    // on its way. Nothing of the run as the other program left it is
    // marked.
    void laufBeiAnnahmeGeaendert_data()
    {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<QString>("anderes");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("letzterBaustein");  // the text module of the last row
        const QString geschlossen = "DELETE FROM zahllauf;DELETE FROM parameter WHERE key='Status/Zahlungen'";
        const QString geaendert = "Ein anderes Programm hat den Zahllauf inzwischen abgeschlossen oder neu "
                                  "erstellt. Der Lauf wurde angehalten, im neuen Zahllauf wurde nichts "
                                  "vermerkt.\n1 Email gesendet\nIn diesem Lauf gesendet, in der Datenbank jetzt "
                                  "aber nicht als gesendet vermerkt: MID 1";
        QTest::newRow("run closed") << 3 << geschlossen << geaendert << "T";
        QTest::newRow("run closed at its last mail") << 1 << geschlossen << geaendert << "T";
        QTest::newRow("run closed, the notice after it not tried") << 2 << geschlossen << geaendert << "FEHLT";
        QTest::newRow("run made anew for the next year")
            << 3 << "UPDATE zahllauf SET jahr=2027,done='N'" << geaendert << "T";
        // The same members, kinds and year: only the row tells it.
        QTest::newRow("the same run made anew")
            << 3
            << "DELETE FROM zahllauf;INSERT INTO zahllauf (mid,sperren,art,form,bausteinm,cent,done,jahr) VALUES "
               "(1,'N','R','M','T',1001,'N',2026),(2,'N','R','M','T',1002,'N',2026),"
               "(3,'N','R','M','T',1003,'N',2026)"
            << "Die Email an Mitglied 1 wurde gesendet, konnte aber nicht als gesendet vermerkt werden: ein "
               "anderes Programm hat den Zahllauf inzwischen neu erstellt oder ihre Zeile darin geändert. Der Lauf "
               "wurde abgebrochen."
            << "T";
    }
    void laufBeiAnnahmeGeaendert()
    {
        QFETCH(int, zeilen);
        QFETCH(QString, anderes);
        QFETCH(QString, meldung);
        QFETCH(QString, letzterBaustein);
        SmtpPeer::Verhalten langsam;
        langsam.verzoegern = 1.5;
        neuerServer(langsam);
        for (int mid = 1; mid <= zeilen; ++mid)
            zeile(mid, "R", "M", "N", "N", mid == zeilen ? letzterBaustein : "T");
        db->exec("UPDATE zahllauf SET jahr=2026");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        QString danach;
        const ZahlMailErgebnis e = lauf({}, [&](const QString& text) {
            if (danach.isNull() && text == "1: wartet auf die Annahme der Email") {
                QVERIFY(anderesProgramm(*db, anderes));
                danach = db->snapshot();
            }
        });
        QVERIFY(!danach.isNull());
        QCOMPARE(e.meldung(), meldung);
        QCOMPARE(peer->mails(), 1);
        QCOMPARE(db->snapshot(), danach);
    }

    void ersetztImLauf_data()
    {
        QTest::addColumn<QString>("sichern");          // what the run tells as the backup is made; "": before it
        QTest::addColumn<QString>("wiederherstellen");  // what it tells as the other program restores it
        QTest::addColumn<int>("mails");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<QString>("danach");  // the rows' marks in the file restored
        QTest::addColumn<bool>("schliesst");  // the server closes instead of its final reply
        const QString ersetzt = "die Datei der Datenbank wurde inzwischen ersetzt (etwa durch eine "
                                "Datenwiederherstellung in einem anderen Programm), verschoben oder gelöscht. Der "
                                "Lauf wurde abgebrochen.";
        const QString ohne = "\nIn diesem Lauf gesendet, in der Datenbank jetzt aber nicht als gesendet vermerkt: ";
        QTest::newRow("before the first notice")
            << QString() << "1" << 0 << "Die Datei der Datenbank wurde inzwischen ersetzt (etwa durch eine "
                                       "Datenwiederherstellung in einem anderen Programm), verschoben oder gelöscht. "
                                       "Der Lauf wurde abgebrochen.\nIn diesem Lauf wurde keine Email gesendet."
            << "1N 2N 3N" << false;
        QTest::newRow("between two notices")
            << QString() << "2" << 1
            << "Die Datei der Datenbank wurde inzwischen ersetzt (etwa durch eine Datenwiederherstellung in einem "
               "anderen Programm), verschoben oder gelöscht. Der Lauf wurde abgebrochen." + ohne + "MID 1"
            << "1N 2N 3N" << false;
        QTest::newRow("while the server holds a reply")
            << QString() << annahme(2) << 2
            << "Die Email an Mitglied 2 wurde gesendet, konnte aber nicht als gesendet vermerkt werden: " + ersetzt
                   + ohne + "MID 1, MID 2"
            << "1N 2N 3N" << false;
        // The backup knows the first notice as sent: it is not named.
        QTest::newRow("a backup made amid the run")
            << "2" << annahme(3) << 3
            << "Die Email an Mitglied 3 wurde gesendet, konnte aber nicht als gesendet vermerkt werden: " + ersetzt
                   + ohne + "MID 2, MID 3"
            << "1J 2V 3N" << false;
        // The file in place does not keep the first notice on its way: the
        // next run will not ask about it.
        QTest::newRow("after a notice whose outcome is unknown")
            << QString() << "2" << 1
            << "Die Datei der Datenbank wurde inzwischen ersetzt (etwa durch eine Datenwiederherstellung in einem "
               "anderen Programm), verschoben oder gelöscht. Der Lauf wurde abgebrochen.\nOb der Server diese Emails "
               "angenommen hat, ist nicht bekannt, und der nächste Lauf fragt nicht danach: MID 1"
            << "1N 2N 3N" << true;
    }
    // Another program restores a backup before, between or during the
    // notices of a run: the run stops, the program does not end before the
    // run has told it, and the message names every member whose notice
    // went in this run and is not marked in the file now in place, not only
    // the one in flight; no later notice goes.
    void ersetztImLauf()
    {
        QFETCH(QString, sichern);
        QFETCH(QString, wiederherstellen);
        QFETCH(int, mails);
        QFETCH(QString, meldung);
        QFETCH(QString, danach);
        QFETCH(bool, schliesst);
        SmtpPeer::Verhalten verhalten;
        (schliesst ? verhalten.schliessen : verhalten.aufZeichen) = true;
        neuerServer(verhalten);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        const QString sicherung = db->filePath("vorher.sav");
        if (sichern.isEmpty())
            QVERIFY(QFile::copy(db->path(), sicherung));
        QCOMPARE(VemoOeffnen(db->path()), QString());
        QList<int> enden;
        VemoEndeErsetzen([&enden](int code) { enden << code; });
        ZweitesProgramm anderes(db->path());
        QVERIFY(anderes.isValid());

        QStringList gezeigt;
        const ZahlMailErgebnis e = lauf({}, [&](const QString& text) {
            gezeigt << text;
            if (text == sichern)
                QVERIFY(QFile::copy(db->path(), sicherung));
            if (text == wiederherstellen)
                QCOMPARE(anderes.befehl("wiederherstellen " + sicherung), QStringList{"wiederhergestellt"});
            if (text.endsWith(": wartet auf die Annahme der Email"))
                peer->antworten(text.section(':', 0, 0).toInt());
        });
        QCOMPARE(e.ende, ZahlMailErgebnis::Ende::DateiErsetzt);
        QCOMPARE(e.meldung(), meldung);
        QCOMPARE(peer->mails(), mails);
        QCOMPARE(enden, QList<int>());
        // No notice after the one at work as the file was replaced was begun.
        const int zuletzt = wiederherstellen.section(':', 0, 0).toInt();
        QVERIFY2(!gezeigt.contains(QString::number(zuletzt + 1)), qPrintable(gezeigt.join(" | ")));
        db->reopen();
        // A row claimed as the backup was made keeps its claim, without the
        // run's sign here.
        QCOMPARE(laufErledigt(*db).remove(QRegularExpression("(?<=V)[0-9a-f]+")), danach);
    }

    void ersetztNachLangerSperre_data()
    {
        QTest::addColumn<QString>("wann");  // what the run tells as the restore takes the lock
        QTest::addColumn<int>("mails");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("while the server holds the second reply")
            << annahme(2) << 2
            << "Die Email an Mitglied 2 wurde gesendet, konnte aber nicht als gesendet vermerkt werden: die Datei der "
               "Datenbank wurde inzwischen ersetzt (etwa durch eine Datenwiederherstellung in einem anderen "
               "Programm), verschoben oder gelöscht. Der Lauf wurde abgebrochen.\nIn diesem Lauf gesendet, in der "
               "Datenbank jetzt aber nicht als gesendet vermerkt: MID 1, MID 2";
        // The run stops before the file is in place: it cannot know what
        // the restore will leave.
        QTest::newRow("as the second notice is begun")
            << "2" << 1 << nichtVermerkbar(2, QString()) + gehalten("MID 1");
    }
    // Another program restores a backup whose copy takes longer than the
    // run waits for a lock. While the server keeps its reply to the second
    // notice, the mark of that notice finds the database held and waits,
    // saying so, until the file is in place, and then names both notices
    // that went, instead of promising a question the file in place will
    // not ask. As the second notice is begun, that notice does not go, and
    // the run names the notice that went before it.
    void ersetztNachLangerSperre()
    {
        QFETCH(QString, wann);
        QFETCH(int, mails);
        QFETCH(QString, meldung);
        SmtpPeer::Verhalten haelt;
        haelt.aufZeichen = true;
        neuerServer(haelt);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        const QString sicherung = db->filePath("vorher.sav");
        QVERIFY(QFile::copy(db->path(), sicherung));
        QCOMPARE(VemoOeffnen(db->path()), QString());
        QList<int> enden;
        VemoEndeErsetzen([&enden](int code) { enden << code; });

        // The restore as it goes: the file held against any use, the copy
        // put in its place, the lock let go.
        std::unique_ptr<DbSperre> sperre;
        bool ersetzt = false;
        const auto einspielen = [&] {
            ersetzt = true;
            const QString kopie = db->filePath("kopie.db");
            QVERIFY(QFile::copy(sicherung, kopie));
            QCOMPARE(::rename(QFile::encodeName(kopie).constData(), QFile::encodeName(db->path()).constData()), 0);
            sperre.reset();
        };
        const ZahlMailErgebnis e = lauf({}, [&](const QString& text) {
            if (text == wann && !sperre) {
                sperre = std::make_unique<DbSperre>(*db, "EXCLUSIVE");
                QVERIFY(sperre->isValid());
            }
            if (text.endsWith(": wartet auf die Annahme der Email"))
                peer->antworten(text.section(':', 0, 0).toInt());
            if (text.startsWith("2: wartet auf die Datenbank") && !ersetzt)
                einspielen();
        });
        if (!ersetzt)
            einspielen();
        QCOMPARE(e.ende, mails == 2 ? ZahlMailErgebnis::Ende::DateiErsetzt : ZahlMailErgebnis::Ende::NichtVermerkbar);
        QCOMPARE(e.meldung(), meldung);
        QVERIFY(!e.meldung().contains("fragt"));
        QCOMPARE(peer->mails(), mails);
        QCOMPARE(enden, QList<int>());
        db->reopen();
        QCOMPARE(laufErledigt(*db), QString("1N 2N 3N"));
    }

    void laufVonAnderemProgramm_data()
    {
        QTest::addColumn<QString>("wann");    // what the run tells as the other program acts
        QTest::addColumn<QString>("befehl");  // of the second program
        QTest::addColumn<int>("mails");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<bool>("schliesst");  // the server closes instead of its final reply
        QTest::addColumn<bool>("abbrechen");  // the treasurer stops the run as the other program acts
        QTest::addColumn<bool>("stumm");      // the server lets the second reply's limit pass
        const QString anfang = "Ein anderes Programm hat den Zahllauf inzwischen abgeschlossen oder neu erstellt. "
                               "Der Lauf wurde angehalten, im neuen Zahllauf wurde nichts vermerkt.\n";
        const QString ohne = "\nIn diesem Lauf gesendet, in der Datenbank jetzt aber nicht als gesendet vermerkt: ";
        QTest::newRow("made anew, the same year, while the server holds a reply")
            << annahme(2) << "erstellen" << 2 << anfang + "2 Emails gesendet" + ohne + "MID 1, MID 2" << false
            << false << false;
        QTest::newRow("closed while the server holds a reply")
            << annahme(2) << "abschliessen" << 2 << anfang + "2 Emails gesendet" + ohne + "MID 1, MID 2" << false
            << false << false;
        QTest::newRow("made anew as a notice is begun")
            << "2" << "erstellen" << 1 << anfang + "1 Email gesendet" + ohne + "MID 1" << false << false << false;
        // A stop, whoever asks for it, still tells what the other program did.
        QTest::newRow("made anew, then stopped by the treasurer")
            << "2" << "erstellen" << 1 << anfang + "1 Email gesendet" + ohne + "MID 1" << false << true << false;
        QTest::newRow("made anew while the server lets its limit pass")
            << annahme(2) << "erstellen" << 2
            << anfang + "1 Email gesendet, 1 Email nicht gesendet:\nMID 2: Der Server antwortet nicht; ob der Server "
                        "die Email angenommen hat, ist nicht bekannt, und der nächste Lauf fragt nicht danach"
                   + ohne + "MID 1"
            << false << false << true;
        // The second notice fails without a mark that would see the change:
        // the claim of the third sees it.
        QTest::newRow("made anew before a row is claimed")
            << "2" << "erstellen" << 1
            << anfang + "1 Email gesendet, 1 Email nicht gesendet:\nMID 2: Die Adresse jürgen@example.de hat "
                        "Zeichen außerhalb von ASCII, und der Server nimmt keine solche Adresse an (kein SMTPUTF8)"
                   + ohne + "MID 1"
            << false << false << false;
        // The run made anew holds the first notice's row open: the next
        // run will not ask about it.
        QTest::newRow("made anew after a notice whose outcome is unknown")
            << "2" << "erstellen" << 1
            << anfang + "0 Emails gesendet, 1 Email nicht gesendet:\nMID 1: Der Server hat die Verbindung beendet; "
                        "ob der Server die Email angenommen hat, ist nicht bekannt, und der nächste Lauf fragt nicht "
                        "danach"
            << true << false << false;
    }
    // The program's own run made anew (with the same members, kinds and
    // year) or closed by a second program while the notices go: the run
    // stops at once, sends no notice to a row of the new run and marks
    // nothing in it, and names every member whose notice went in it and is
    // not marked now.
    void laufVonAnderemProgramm()
    {
        QFETCH(QString, wann);
        QFETCH(QString, befehl);
        QFETCH(int, mails);
        QFETCH(QString, meldung);
        QFETCH(bool, schliesst);
        QFETCH(bool, abbrechen);
        QFETCH(bool, stumm);
        SmtpPeer::Verhalten verhalten;
        (schliesst ? verhalten.schliessen : verhalten.aufZeichen) = true;
        neuerServer(verhalten);
        // Long enough for the run to tell what it waits for first.
        SmtpFristen fristen;
        if (stumm)
            fristen.ende = 3000;
        mitglied(1);
        mitglied(2, QTest::currentDataTag() == QString("made anew before a row is claimed") ? "jürgen@example.de"
                                                                                            : QString());
        mitglied(3);
        ZweitesProgramm anderes(db->path());
        QVERIFY(anderes.isValid());
        QCOMPARE(anderes.befehl("erstellen"), QStringList{"erstellt 3"});

        QStringList gezeigt;
        QString vorher;
        bool abbruch = false;
        const auto handeln = [&](const QString& text) {
            gezeigt << text;
            if (text == wann && vorher.isEmpty()) {
                QCOMPARE(anderes.befehl(befehl), QStringList{befehl == "erstellen" ? "erstellt 3" : "abgeschlossen"});
                vorher = db->snapshot();
                abbruch = abbrechen;
            }
            const int mid = text.section(':', 0, 0).toInt();
            if (text.endsWith(": wartet auf die Annahme der Email") && !(stumm && mid == 2))
                peer->antworten(mid);
        };
        const ZahlMailErgebnis e = lauf({}, handeln, &abbruch, fristen);
        QVERIFY(!vorher.isEmpty());
        QCOMPARE(e.ende, ZahlMailErgebnis::Ende::LaufGeaendert);
        QCOMPARE(e.meldung(), meldung);
        QCOMPARE(peer->mails(), mails);
        QVERIFY2(!gezeigt.contains("3"), qPrintable(gezeigt.join(" | ")));
        // Nothing of the run the other program left.
        QCOMPARE(db->snapshot(), vorher);
    }

    void serverAntwortetNicht_data()
    {
        QTest::addColumn<bool>("stumm");  // no greeting, else no reply to the final dot
        QTest::addColumn<int>("mails");
        QTest::addColumn<QString>("grund");
        QTest::addColumn<QString>("erledigt");
        QTest::newRow("no greeting") << true << 0 << "Der Server antwortet nicht" << "1N 2N 3N";
        QTest::newRow("no reply to the final dot")
            << false << 1
            << "Der Server antwortet nicht; ob der Server die Email angenommen hat, ist nicht bekannt. Der nächste "
               "Lauf fragt, ob sie noch einmal gesendet wird"
            << "1U";
    }
    // A server that takes the connection and never answers lets the first
    // notice's dialogue run out of time (the limit at stake set short, the
    // others as ever): the run stops there instead of waiting as long for
    // every further member, names the members not sent, and marks nothing
    // carried out.
    void serverAntwortetNicht()
    {
        QFETCH(bool, stumm);
        QFETCH(int, mails);
        QFETCH(QString, grund);
        QFETCH(QString, erledigt);
        SmtpPeer::Verhalten verhalten;
        (stumm ? verhalten.stumm : verhalten.aufZeichen) = true;
        neuerServer(verhalten);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        SmtpFristen fristen;
        (stumm ? fristen.gruss : fristen.ende) = 300;
        QStringList begonnen;
        const ZahlMailErgebnis e = lauf(
            {},
            [&begonnen](const QString& text) {
                if (!text.contains(':'))
                    begonnen << text;
            },
            nullptr, fristen);
        QCOMPARE(e.ende, ZahlMailErgebnis::Ende::ServerAntwortetNicht);
        QVERIFY(e.istWarnung());
        QCOMPARE(begonnen, QStringList{"1"});
        QCOMPARE(e.meldung(), "Der Mailserver hat nicht rechtzeitig geantwortet. Der Lauf wurde angehalten, damit "
                              "nicht jede weitere Email ebenso lange auf ihn wartet.\n0 Emails gesendet, 1 Email "
                              "nicht gesendet:\nMID 1: " + grund + "\nNicht mehr versucht: MID 2, MID 3" + hinweis);
        QCOMPARE(peer->mails(), mails);
        QVERIFY2(laufErledigt(*db).startsWith(erledigt), qPrintable(laufErledigt(*db)));
        QVERIFY(laufErledigt(*db).endsWith("2N 3N"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));
    }

    void dateiErsetzt_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("the run alone") << false;
        QTest::newRow("through the dialog") << true;
    }
    // Another program restores a backup while the server keeps its reply
    // to the first mail's final dot. The server takes the mail; its mark
    // goes into neither file, and the run stops and names the member, whom
    // the restored file does not know as sent. Then, and only then, the
    // dialog has the program end as for any write to a replaced file.
    void dateiErsetzt()
    {
        QFETCH(bool, dialog);
        SmtpPeer::Verhalten langsam;
        langsam.verzoegern = 3;
        neuerServer(langsam);
        zeile(1, "R");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        const QString sicherung = db->filePath("vorher.sav");
        QVERIFY(QFile::copy(db->path(), sicherung));
        // The file the run works on, still to be read once replaced.
        const QString alt = db->filePath("alt.db");
        QCOMPARE(::link(QFile::encodeName(db->path()).constData(), QFile::encodeName(alt).constData()), 0);
        QCOMPARE(VemoOeffnen(db->path()), QString());
        QList<int> enden;
        VemoEndeErsetzen([&enden](int code) { enden << code; });
        ZweitesProgramm anderes(db->path());
        QVERIFY(anderes.isValid());

        // Both files as the restore left them.
        bool versucht = false;
        QByteArray altStand;
        QByteArray neuStand;
        const auto wiederherstellen = [&](const QString& text) {
            if (versucht || text != "1: wartet auf die Annahme der Email")
                return;
            versucht = true;
            QCOMPARE(anderes.befehl("wiederherstellen " + sicherung), QStringList{"wiederhergestellt"});
            altStand = dateiInhalt(alt);
            neuStand = dateiInhalt(db->path());
        };
        const QString meldung = "Die Email an Mitglied 1 wurde gesendet, konnte aber nicht als gesendet vermerkt "
                                "werden: die Datei der Datenbank wurde inzwischen ersetzt (etwa durch eine "
                                "Datenwiederherstellung in einem anderen Programm), verschoben oder gelöscht. Der "
                                "Lauf wurde abgebrochen.";
        ModalAnswerer a;
        if (dialog) {
            a.messageBox(titel, meldung);
            // The program's own box for a replaced file.
            a.dialog<QMessageBox>([this](QMessageBox* box) {
                const QString caption = box->windowTitle();
                const QString text = box->text();
                box->button(QMessageBox::Ok)->click();
                QCOMPARE(caption, QString("Vemo"));
                QVERIFY2(text.startsWith("Die Datenbank " + db->path())
                             && text.endsWith("Vemo wird beendet: bitte neu starten."),
                         qPrintable(text));
            });
            ZahlungMail d;
            d.show();
            auto* fortschritt = d.findChild<QLabel*>("fortschritt");
            QVERIFY(fortschritt);
            QTimer schauen;
            connect(&schauen, &QTimer::timeout, &d, [&] { wiederherstellen(fortschritt->text()); });
            schauen.start(20);
            knopf(&d, "&OK")->click();
        } else {
            const ZahlMailErgebnis e = lauf({}, wiederherstellen);
            QCOMPARE(e.ende, ZahlMailErgebnis::Ende::DateiErsetzt);
            QCOMPARE(e.halt, QString("1"));
            QCOMPARE(e.meldung(), meldung);
        }
        VERIFY_ANSWERED(a);
        QVERIFY(!altStand.isEmpty());
        QCOMPARE(enden, dialog ? QList<int>{1} : QList<int>());
        QCOMPARE(peer->mails(), 1);
        QCOMPARE(dateiInhalt(alt), altStand);
        QCOMPARE(dateiInhalt(db->path()), neuStand);
        db->reopen();
        QCOMPARE(laufErledigt(*db), QString("1N 2N"));
    }

    // A server that answers the final dot long after the client's old
    // limit of a minute (the limits here are RFC 5321's divided by 150, so
    // 1.5 s stand for almost four minutes): the mail is sent and marked
    // once, the run says what it waits for, and another program writes to
    // the database meanwhile without waiting for this run.
    void langsamerServer()
    {
        SmtpPeer::Verhalten langsam;
        langsam.verzoegern = 1.5;
        neuerServer(langsam);
        zeile(1, "R");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        QStringList gezeigt;
        qint64 schreiben = -1;
        bool geschrieben = false;
        const ZahlMailErgebnis e = lauf(
            {},
            [&](const QString& text) {
                gezeigt << text;
                if (schreiben < 0 && text == "1: wartet auf die Annahme der Email") {
                    QElapsedTimer uhr;
                    uhr.start();
                    geschrieben = anderesProgramm(*db, "UPDATE adresse SET ort='Lindenau' WHERE key='00000002'");
                    schreiben = uhr.elapsed();
                }
            },
            nullptr, SmtpFristenGeteilt(150));
        QCOMPARE(e.meldung(), QString("Fertig: 2 Emails gesendet"));
        QVERIFY2(geschrieben, qPrintable(gezeigt.join(" | ")));
        // Not the five seconds another program waits for a lock.
        QVERIFY2(schreiben < 1000, qPrintable(QString::number(schreiben)));
        QVERIFY(gezeigt.contains("2: wartet auf die Annahme der Email"));
        QCOMPARE(laufErledigt(*db), QString("1J 2J"));
        QCOMPARE(lauf({}, {}, nullptr, SmtpFristenGeteilt(150)).meldung(), QString("Fertig: 0 Emails gesendet"));
        QCOMPARE(peer->mails(), 2);
    }

    // The server closes the connection instead of its final reply, the
    // mail stored: its outcome is unknown. The run names it; the next run
    // asks, and sends it again only on yes.
    void ausgangUngewiss()
    {
        SmtpPeer::Verhalten schliesst;
        schliesst.schliessen = true;
        neuerServer(schliesst);
        zeile(1, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        QCOMPARE(lauf().meldung(), "0 Emails gesendet, 1 Email nicht gesendet:\nMID 1: Der Server hat die Verbindung "
                                   "beendet; ob der Server die Email angenommen hat, ist nicht bekannt. Der nächste "
                                   "Lauf fragt, ob sie noch einmal gesendet wird"
                                       + hinweis);
        QCOMPARE(peer->mails(), 1);
        QVERIFY(laufErledigt(*db).startsWith("1U"));

        neuerServer(SmtpPeer::Verhalten());
        ZahlungMail d;
        ModalAnswerer a;
        a.messageBox(titel,
                     "Bei diesen Emails ist nicht bekannt, ob der Server sie angenommen hat (das Programm wurde "
                     "beendet oder die Verbindung brach ab, nachdem sie gesendet waren): MID 1.\n"
                     "Noch einmal senden? Dann kommen sie vielleicht doppelt an.",
                     QMessageBox::Yes);
        a.messageBox(titel, "Fertig: 1 Email gesendet");
        knopf(&d, "&OK")->click();
        VERIFY_ANSWERED(a);
        QCOMPARE(empfaenger(), QStringList{"m1@example.org"});
        QCOMPARE(laufErledigt(*db), QString("1J"));
        QCOMPARE(laufStatus(*db), QString("NDNNNNNNNNNNNNNNN"));
    }

    // Failed notices end the dialog's run with a warning that names the
    // failures and where the mail settings are.
    void warnung()
    {
        zeile(1, "R");
        db->exec("INSERT INTO zahllauf (mid,art,form,bausteinm) VALUES (2,'R','M','T')");
        ZahlungMail d;
        ModalAnswerer a;
        a.dialog<QMessageBox>([](QMessageBox* box) {
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QCOMPARE(box->windowTitle(), titel);
            QCOMPARE(box->text(), "1 Email gesendet, 1 Email nicht gesendet:\nMID 2: keine Anschrift" + hinweis);
            box->button(QMessageBox::Ok)->click();
        });
        knopf(&d, "&OK")->click();
        VERIFY_ANSWERED(a);
    }

    // Another program running the e-mail run of the same payment run:
    // started as its own process, it is killed (kill -9) while a mail is on
    // its way. A notice whose mail had not reached its final dot was not
    // sent, and the next run sends it without asking; one whose final dot
    // went (with or without the server's reply before the kill) is named,
    // and sent again only when the treasurer says so.
    void abgestuerzt_data()
    {
        QTest::addColumn<int>("wann");  // 0 before the dot, 1 after it, 2 after the server's reply
        QTest::addColumn<QChar>("marke");
        QTest::newRow("waiting for RCPT") << 0 << QChar('V');
        QTest::newRow("waiting for the final reply") << 1 << QChar('U');
        QTest::newRow("the final reply come, the mark waiting") << 2 << QChar('U');
    }
    void abgestuerzt()
    {
        QFETCH(int, wann);
        QFETCH(QChar, marke);
        // A reply the server keeps back comes after the crash, however slow
        // the machine: the one to RCPT and the final one never do while the
        // test lasts, the final one after the lock only on the test's sign.
        SmtpPeer::Verhalten langsam;
        if (wann == 0)
            langsam.verzoegernRcpt = ProgrammFristMs / 1000;
        else if (wann == 1)
            langsam.verzoegern = ProgrammFristMs / 1000;
        else
            langsam.aufZeichen = true;
        neuerServer(langsam);
        zeile(1, "R");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");

        QProcess anderes;
        anderes.start(ZAHLMAILPROZESS, {db->path()});
        QVERIFY(anderes.waitForStarted(ProgrammFristMs));
        std::unique_ptr<DbSperre> sperre;
        if (wann == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(db->value("SELECT done FROM zahllauf WHERE mid=1").toString().startsWith('V'),
                                     ProgrammFristMs);
            QTest::qWait(500);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(peer->mails(), 1, ProgrammFristMs);
            if (wann == 2) {
                // The reply comes once this lock is held; the mark then
                // waits for it, far less than the driver's time-out.
                sperre = std::make_unique<DbSperre>(*db, "IMMEDIATE");
                QVERIFY(sperre->isValid());
                peer->antworten();
                QTest::qWait(500);
            } else {
                QTest::qWait(300);
            }
        }
        anderes.kill();
        QVERIFY(anderes.waitForFinished(ProgrammFristMs));
        QCOMPARE(anderes.exitStatus(), QProcess::CrashExit);
        sperre.reset();
        const QString done = db->value("SELECT done FROM zahllauf WHERE mid=1").toString();
        QCOMPARE(done.left(1), QString(marke));
        const int vorher = peer->mails();

        neuerServer(SmtpPeer::Verhalten());
        QStringList gefragt;
        const auto nein = [&gefragt](const QStringList& mids) {
            gefragt << mids;
            return false;
        };
        ZahlMailErgebnis e = lauf({}, {}, nullptr, SmtpFristen(), nein);
        if (wann == 0) {
            QCOMPARE(vorher, 0);
            QCOMPARE(gefragt, QStringList());
            QCOMPARE(e.meldung(), QString("Fertig: 2 Emails gesendet"));
            QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m2@example.org"}));
            QCOMPARE(laufErledigt(*db), QString("1J 2J"));
            return;
        }
        QCOMPARE(vorher, 1);
        QCOMPARE(gefragt, QStringList{"1"});
        QCOMPARE(e.gesendet, QStringList{"2"});
        QCOMPARE(empfaenger(), QStringList({"m2@example.org"}));
        QCOMPARE(db->value("SELECT done FROM zahllauf WHERE mid=1").toString(), done);

        e = lauf({}, {}, nullptr, SmtpFristen(), [](const QStringList&) { return true; });
        QCOMPARE(e.meldung(), QString("Fertig: 1 Email gesendet"));
        QCOMPARE(empfaenger(), QStringList({"m2@example.org", "m1@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2J"));
    }

    // Two programs run the e-mail run of one payment run at once, against
    // a server that takes a moment per mail: each row is claimed by one of
    // them, and nobody gets a notice twice.
    void zweiZugleich()
    {
        SmtpPeer::Verhalten langsam;
        langsam.verzoegern = 0.2;
        neuerServer(langsam);
        const int zeilen = 8;
        for (int mid = 1; mid <= zeilen; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        QProcess anderes;
        anderes.start(ZAHLMAILPROZESS, {db->path()});
        QVERIFY(anderes.waitForStarted(ProgrammFristMs));
        QTRY_VERIFY_WITH_TIMEOUT(db->count("SELECT mid FROM zahllauf WHERE done<>'N'") > 0, ProgrammFristMs);
        const ZahlMailErgebnis e = lauf();
        // This run serves the application's events: it may have seen the
        // other one end.
        if (anderes.state() != QProcess::NotRunning)
            QVERIFY(anderes.waitForFinished(ProgrammFristMs));
        QCOMPARE(anderes.exitStatus(), QProcess::NormalExit);
        QCOMPARE(anderes.exitCode(), 0);
        QStringList an = empfaenger();
        QCOMPARE(an.size(), zeilen);
        an.removeDuplicates();
        QCOMPARE(an.size(), zeilen);
        QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE done='J'"), zeilen);
        QVERIFY2(e.gesendet.size() < zeilen, qPrintable(e.meldung()));
    }

    // Mail settings that cannot be read (another program holds the
    // database) stop the run before anything is sent, and say so; the
    // dialog stays open for another try.
    void einstellungenNichtLesbar()
    {
        zeile(1, "R");
        ZahlungMail d;
        d.show();
        ModalAnswerer a;
        a.messageBox(titel, "Die Einstellungen des Mailservers können nicht gelesen werden. Es wurde nichts "
                            "gesendet.");
        {
            DbSperre sperre(*db, "EXCLUSIVE");
            QVERIFY(sperre.isValid());
            knopf(&d, "&OK")->click();
        }
        VERIFY_ANSWERED(a);
        QCOMPARE(peer->mails(), 0);
        QVERIFY(d.isVisible());
        QVERIFY(LaufMaske(d).bereit("&Bereits erstellte Mails neu erstellen"));
        QCOMPARE(laufErledigt(*db), QString("1N"));
    }

    // The payment menu runs the dialog and then follows the new state.
    void menu()
    {
        zeile(1, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        VemoMain w;
        QAction* emails =
            laufUeberMenue<ZahlungMail>(&w, "&Emails", "Zahlungen - Emails", titel, "Fertig: 1 Email gesendet");
        QVERIFY(emails);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(peer->mails(), 1);
        QCOMPARE(emails->text(), QString("&Emails (ok)"));
    }
};

VEMO_TEST_MAIN(TestZahlMail)
#include "tst_zahlmail.moc"

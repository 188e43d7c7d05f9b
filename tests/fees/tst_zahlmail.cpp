#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include "app/vemomain.h"
#include "core/adressspeicher.h"
#include "fees/zahlmail.h"
#include "fees/zahlmaillauf.h"
#include "tests/support/bedienung.h"
#include "tests/support/laufdialog.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/smtppeer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

const QString titel = "Zahlungen Email";

// The message of a run that stopped because the mark of member `mid`
// could not be written, before its mail went out.
QString nichtVermerkbar(int mid)
{
    return QString("Die Email an Mitglied %1 wurde nicht gesendet, weil sie nicht als gesendet vermerkt "
                   "werden kann (die Datenbank ist gesperrt oder kann nicht geschrieben werden). Der Lauf "
                   "wurde abgebrochen.").arg(mid);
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
    // read, the kinds and done rows chosen as `auswahl` says.
    static ZahlMailErgebnis lauf(const LaufAuswahl& auswahl = {},
                                 const std::function<void(const QString&)>& fortschritt = {},
                                 const bool* abbruch = nullptr)
    {
        ZahlMailLauf l(MailEinstellungenLesen());
        return l.ausfuehren(auswahl, fortschritt, abbruch);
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
        QCOMPARE(lauf().meldung(), QString("Fertig"));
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
        QCOMPARE(lauf().meldung(), QString("Fertig"));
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
        laufe(d, titel, "Fertig", [](LaufMaske& l) { l.box("&3. Mahnung")->setChecked(false); });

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
        QCOMPARE(lauf().meldung(), QString("3 Emails konnten nicht gesendet werden:\nMID 3: keine Anschrift\n"
                                           "MID 5: Textbaustein FEHLT nicht gefunden\nMID 7: Die Adresse ist ungültig"));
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

    // Without a dialog the caller's flag stops the run before its next row:
    // set while the first mail is at work, that mail goes and is marked; set
    // before the run, nothing goes. Nothing is marked carried out.
    void abbruchFlag()
    {
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        bool abbruch = true;
        ZahlMailErgebnis e = lauf({}, {}, &abbruch);
        QCOMPARE(e.meldung(), QString("Der Lauf wurde abgebrochen"));
        QCOMPARE(peer->mails(), 0);

        abbruch = false;
        e = lauf({}, [&abbruch](const QString&) { abbruch = true; }, &abbruch);
        QCOMPARE(e.meldung(), QString("Der Lauf wurde abgebrochen"));
        QCOMPARE(e.gesendet, QStringList({"1"}));
        QCOMPARE(empfaenger(), QStringList({"m1@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2N 3N"));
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
        QCOMPARE(lauf().meldung(), "23 Emails konnten nicht gesendet werden:\n" + zeilen.join('\n') + "\nund 3 weitere");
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
            << "2 Emails konnten nicht gesendet werden:\n"
               "MID 1: Die Adresse иван@example.ru hat Zeichen außerhalb von ASCII, und der Server nimmt keine "
               "solche Adresse an (kein SMTPUTF8)\n"
               "MID 2: Die Adresse jürgen@example.de hat Zeichen außerhalb von ASCII, und der Server nimmt keine "
               "solche Adresse an (kein SMTPUTF8)"
            << "1N 2N 3J 4J" << QStringList{ace, "m4@example.org"};
        QTest::newRow("server with SMTPUTF8")
            << true << "Fertig" << "1J 2J 3J 4J"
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
        QCOMPARE(lauf().meldung(), QString("Fertig"));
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

    // A mail the server refuses names the server's reply.
    void abgelehnt()
    {
        zeile(1, "R");
        db->setParam("Mail/Abs", "kasse");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        const QString meldung = lauf().meldung();
        QVERIFY2(meldung.startsWith("1 Emails konnten nicht gesendet werden:\n"
                                    "MID 1: Der Server lehnt die Begrüßung ab: 501 "),
                 qPrintable(meldung));
        QCOMPARE(laufErledigt(*db), QString("1N"));
    }

    // A done row is sent again only when asked for, after a warning.
    void neuSenden()
    {
        zeile(1, "R", "M", "J");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        ZahlungMail d;
        laufe(d, titel, "Fertig", [](LaufMaske& l) {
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
        laufe(d, titel, "Fertig", [](LaufMaske& l) {
            for (QCheckBox* b : l.boxen)
                b->setChecked(false);
        });
        QCOMPARE(peer->mails(), 0);
        QCOMPARE(laufErledigt(*db), QString("1N 2N 3N 4N 5N"));
        QCOMPARE(laufStatus(*db), QString("NDJDJDNN"));
    }

    // An abort asked for during a mail takes effect after it: that mail
    // is sent and marked, nothing is marked "D".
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
        laufe(d, titel, "Der Lauf wurde abgebrochen");
        QCOMPARE(peer->mails(), 1);
        QCOMPARE(db->value("SELECT done FROM zahllauf WHERE mid=1").toString(), QString("J"));
        QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE done='J'"), 1);
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));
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
            QCOMPARE(lauf().meldung(), nichtVermerkbar(1));
            // The mark waited for the lock as any write does: no read of
            // the run's rows was open.
            QVERIFY(sperre.waits() > 0);
        }
        QCOMPARE(peer->mails(), 0);
        QCOMPARE(laufErledigt(*db), QString("1N 2N 3N"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));

        QCOMPARE(lauf().meldung(), QString("Fertig"));
        QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m2@example.org", "m3@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2J 3J"));
        QCOMPARE(laufStatus(*db), QString("NDNNNNNNNNNNNNNNN"));
    }

    void markeScheitert_data()
    {
        QTest::addColumn<QString>("fall");
        // A mark written but kept from the file by a reader: gesendetNichtVermerkt().
        for (const QString& fall : TestDb::faults("BEFORE UPDATE ON zahllauf WHEN NEW.mid=2"))
            if (!fall.startsWith("LESER "))
                QTest::newRow(qPrintable(fall)) << fall;
    }
    // The mark of the second member cannot be written: the first is sent
    // and marked, the run stops before the second mail and names it; once
    // the fault is gone, a run sends the rest, none twice.
    void markeScheitert()
    {
        QFETCH(QString, fall);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        db->fail(fall);
        QCOMPARE(lauf().meldung(), nichtVermerkbar(2));
        db->allowAgain();
        QCOMPARE(empfaenger(), QStringList({"m1@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2N 3N"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));

        QCOMPARE(lauf().meldung(), QString("Fertig"));
        QCOMPARE(empfaenger(), QStringList({"m1@example.org", "m2@example.org", "m3@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1J 2J 3J"));
    }

    // Every notice is sent and marked, but the progress string cannot be
    // stored: the run says so instead of "Fertig".
    void standScheitert()
    {
        zeile(1, "R");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        db->failOnRollback("BEFORE UPDATE ON parameter");
        QCOMPARE(lauf().meldung(),
                 QString("Die Emails sind gesendet, der Stand des Zahllaufs kann aber nicht gespeichert werden."));
        db->allowAgain();
        QCOMPARE(peer->mails(), 2);
        QCOMPARE(laufErledigt(*db), QString("1J 2J"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));
    }

    // The server has taken the first mail, but its mark cannot be committed
    // (a reader of another program keeps the write from the file): the run
    // stops before the next mail and names the member whose notice was sent
    // but not marked.
    void gesendetNichtVermerkt()
    {
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        db->readerOn("BEFORE UPDATE ON zahllauf WHEN NEW.mid=1");
        QCOMPARE(lauf().meldung(),
                 QString("Die Email an Mitglied 1 wurde gesendet, konnte aber nicht als gesendet vermerkt werden. "
                         "Bitte die Zeile im Zahllauf sperren, sonst wird sie beim nächsten Lauf noch einmal "
                         "gesendet. Der Lauf wurde abgebrochen."));
        db->allowAgain();
        QCOMPARE(empfaenger(), QStringList({"m1@example.org"}));
        QCOMPARE(laufErledigt(*db), QString("1N 2N 3N"));
        QCOMPARE(laufStatus(*db), QString("NJNNNNNNNNNNNNNNN"));
    }

    void zeileGeaendert_data()
    {
        QTest::addColumn<bool>("neu");
        QTest::addColumn<QString>("anderes");
        QTest::addColumn<QStringList>("an");
        const QStringList alle{"m1@example.org", "m2@example.org", "m3@example.org"};
        const QStringList ohne2{"m1@example.org", "m3@example.org"};
        QTest::newRow("nothing changed") << false << QString() << alle;
        QTest::newRow("sent by another program") << false << "UPDATE zahllauf SET done='J' WHERE mid=2" << ohne2;
        QTest::newRow("blocked") << false << "UPDATE zahllauf SET sperren='J' WHERE mid=2" << ohne2;
        QTest::newRow("now a letter") << false << "UPDATE zahllauf SET form='B' WHERE mid=2" << ohne2;
        QTest::newRow("another text module") << false << "UPDATE zahllauf SET bausteinm='U' WHERE mid=2" << ohne2;
        QTest::newRow("run closed")
            << false << "DELETE FROM zahllauf WHERE mid>1;\nDELETE FROM parameter WHERE key='Status/Zahlungen'"
            << QStringList{"m1@example.org"};
        QTest::newRow("run closed and a new one made")
            << false << "DELETE FROM zahllauf WHERE mid>1;\nINSERT INTO zahllauf (mid,art,form,bausteinm,cent) "
                        "VALUES (2,'1','M','T',1002)"
            << QStringList{"m1@example.org"};
        QTest::newRow("done ones asked for again") << true << "UPDATE zahllauf SET done='J' WHERE mid=2" << alle;
    }
    // Another program changes the run's rows while the notices go out (the
    // change lands with the first mark, as if it came between two mails): a
    // row is marked and sent only while it is still the open e-mail row the
    // run read, else its notice fails and the run names it, so that no
    // notice goes twice, none for a row blocked or made a letter meanwhile,
    // and none for a run another program has closed.
    void zeileGeaendert()
    {
        QFETCH(bool, neu);
        QFETCH(QString, anderes);
        QFETCH(QStringList, an);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        LaufAuswahl auswahl;
        auswahl.neu = neu;
        const ZahlMailErgebnis e = lauf(auswahl, [this, &anderes](const QString& mid) {
            if (mid == "1" && !anderes.isEmpty())
                db->exec(anderes);
        });
        QCOMPARE(empfaenger(), an);
        if (an.contains("m2@example.org")) {
            QCOMPARE(e.meldung(), QString("Fertig"));
            return;
        }
        QCOMPARE(e.ende, ZahlMailErgebnis::Ende::Fehlgeschlagen);
        QCOMPARE(e.fehler.value(0), QString("MID 2: Die Zeile des Zahllaufs wurde inzwischen geändert"));
        QCOMPARE(e.gesendet.size(), an.size());
        QVERIFY(!laufStatus(*db).contains('D'));
    }

    // The payment menu runs the dialog and then follows the new state.
    void menu()
    {
        zeile(1, "R");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        VemoMain w;
        QAction* emails = laufUeberMenue<ZahlungMail>(&w, "&Emails", "Zahlungen - Emails", titel, "Fertig");
        QVERIFY(emails);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(peer->mails(), 1);
        QCOMPARE(emails->text(), QString("&Emails (ok)"));
    }
};

VEMO_TEST_MAIN(TestZahlMail)
#include "tst_zahlmail.moc"

// A treasurer's whole collection of membership fees on the demo
// association, worked through the payment menu of the main window: the run
// created anew in place of the open one, its e-mails sent to a real SMTP
// server, its letters printed, its direct debits written to a DTAUS file and
// closed with a debit date, and the run closed into the books. The steps
// share one database and run in the order they are declared; each checks
// what the treasurer and the next step rely on, and the progress string
// "Status/Zahlungen" on the way.
//
// The demo's members are dated: a later year makes more of them due. What
// holds for any day is checked against the run's own rows; what the demo
// fixes for good (its direct-debit payers and their banks) is checked as it
// is.

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QtTest>

#include "app/vemomain.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "fees/zahlbrief.h"
#include "fees/zahldtaus.h"
#include "fees/zahlerst.h"
#include "fees/zahlmail.h"
#include "tests/fees/dtausleser.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/smtppeer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

const QString dtausTitel = "Zahlungen Dtaus-Datei";
// The debit account of the demo's runs.
const QString debitKonto = "1200";

// The position of the progress string that the notices of a kind other
// than D in a form count for, as fees/zahllauf.h lays the string out: the
// kinds R r L l G 1 2 3 in this order, each with its e-mails, then its
// letters, after the direct debits at position 0.
int position(const QString& art, const QString& form)
{
    const int k = QStringLiteral("RrLlG123").indexOf(art);
    if (art.size() != 1 || k < 0)
        return -1;
    return 2 * k + (form == "M" ? 1 : 2);
}

// The string with "D" at these positions.
QString erledigt(QString status, const QSet<int>& positionen)
{
    for (int pos : positionen)
        if (pos >= 0 && pos < status.size())
            status[pos] = 'D';
    return status;
}

// An amount as a notice shows it (below 1000 euros).
QString euro(long long cent)
{
    return QString("%1,%2").arg(cent / 100).arg(cent % 100, 2, 10, QChar('0'));
}

// The member's account of the demo's scheme: "60" and the member number
// plus 100000.
QString mitgliedKonto(int mid)
{
    return "60" + QString::number(mid + 100000);
}

// A row of the run with the member's address.
struct Zeile {
    int mid = 0;
    QString art;
    QString form;
    long long cent = 0;
    QString vname;
    QString nname;
    QString mail;
};

}  // namespace

class TstZahlweg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void erstellen();
    void emails();
    void briefe();
    void dtausDatei();
    void abschliessen();

private:
    QVariant status();
    // The run's rows of this form (any for an empty one), without the
    // direct debits unless `mitD`, by member number.
    QList<Zeile> zeilen(const QString& form, bool mitD = false);
    // The positions of the kinds other than D that the run has rows of in
    // this form.
    QSet<int> positionenIn(const QString& form);
    // The entry of the payment menu with this caption, "(ok)" or not.
    QAction* eintrag(const QString& text);
    // The payment menu's entries: within the treasurer's reach ("+") or
    // not ("-"), with their captions.
    QString menueStand();

    TestDb* db = nullptr;
    SmtpPeer* peer = nullptr;
    PdfDruck* pdf = nullptr;
    VemoMain* hauptfenster = nullptr;
    QDate heute;
    QDate lastschriftTag;
};

void TstZahlweg::initTestCase()
{
    db = new TestDb;
    QVERIFY(db->isValid());
    QString fehler;
    QVERIFY2(loadSqlFile(db->path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    // The treasurer's mail server is the test's.
    peer = new SmtpPeer;
    QVERIFY(peer->isValid());
    db->setParam("Mail/Port", QString::number(peer->port()));
    pdf = new PdfDruck(db->dir());
    heute = QDate::currentDate();
    // A debit date in this year other than today.
    lastschriftTag = heute.addDays(heute.dayOfYear() + 3 <= heute.daysInYear() ? 3 : -3);
    hauptfenster = new VemoMain;
}

void TstZahlweg::cleanupTestCase()
{
    delete hauptfenster;
    delete pdf;
    delete peer;
    delete db;
}

QVariant TstZahlweg::status()
{
    return db->value("SELECT wert FROM parameter WHERE key='Status/Zahlungen'");
}

QList<Zeile> TstZahlweg::zeilen(const QString& form, bool mitD)
{
    QSqlQuery q;
    q.prepare("SELECT z.mid,z.art,z.form,z.cent,a.name2,a.name1,a.mail FROM zahllauf z LEFT JOIN adresse a "
              "ON a.art='M' AND a.key="
              + MitgliedKeySql("z.mid") + " WHERE (? OR z.form=?) AND (? OR z.art<>'D') ORDER BY z.mid");
    q.addBindValue(form.isEmpty() ? 1 : 0);
    q.addBindValue(form);
    q.addBindValue(mitD ? 1 : 0);
    QList<Zeile> liste;
    if (!q.exec())
        return liste;
    while (q.next())
        liste << Zeile{q.value(0).toInt(),    q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toLongLong(), q.value(4).toString(), q.value(5).toString(),
                       q.value(6).toString()};
    return liste;
}

QSet<int> TstZahlweg::positionenIn(const QString& form)
{
    QSet<int> p;
    for (const Zeile& z : zeilen(form))
        p << position(z.art, form);
    return p;
}

QAction* TstZahlweg::eintrag(const QString& text)
{
    QAction* a = menuEintrag(hauptfenster, "&Zahlungen", text);
    return a ? a : menuEintrag(hauptfenster, "&Zahlungen", text + " (ok)");
}

QString TstZahlweg::menueStand()
{
    const QAction* durch = eintrag("&Durchführen");
    QStringList s;
    for (const QString& text : QStringList{"&Erstellen", "&Bearbeiten", "&Durchführen", "&Abschliessen", "&Emails",
                                           "&Briefe", "&Dtaus Datei"}) {
        const QAction* a = eintrag(text);
        if (!a || !durch) {
            s << "?" + text;
            continue;
        }
        // An entry of "&Durchführen" is reached only through it.
        const bool imUntermenue = text == "&Emails" || text == "&Briefe" || text == "&Dtaus Datei";
        const bool erreichbar = a->isEnabled() && (!imUntermenue || durch->isEnabled());
        s << (erreichbar ? "+" : "-") + a->text();
    }
    return s.join(' ');
}

// 1. The demo's run is still open; the treasurer makes a new one from the
// members' current states, replacing it after the question.
void TstZahlweg::erstellen()
{
    QVERIFY(status().isValid());
    QCOMPARE(db->value("SELECT sperren FROM zahllauf WHERE mid=8").toString(), QString("J"));
    QAction* erstellen = eintrag("&Erstellen");
    QVERIFY(erstellen && erstellen->isEnabled());

    ModalAnswerer answerer;
    answerer.messageBox("Vemo",
                        "Erstellte Zahlungen wurden noch nicht abgeschlossen. Durch ein erneutes Erstellen gehen "
                        "diese Daten verloren, Doppelzahlungen sind nicht ausgeschlossen.\nSollen die Zahlungen "
                        "neu erstellt werden?",
                        QMessageBox::Yes);
    answerer.dialog<ZahlungErst>([](ZahlungErst* d) {
        QCOMPARE(findeWidget<QLineEdit>(d, "Zahlungen/KontoDtaus")->text(), debitKonto);
        klicke(d, "&Ok");
    });
    QString zusammenfassung;
    answerer.dialog<QMessageBox>([&zusammenfassung](QMessageBox* m) {
        QCOMPARE(m->windowTitle(), QString("Zahlungen erstellen"));
        zusammenfassung = m->text();
        m->button(QMessageBox::Ok)->click();
    });
    erstellen->trigger();
    VERIFY_ANSWERED(answerer);

    // The direct-debit payers with their full yearly fee; the other notices
    // by the members' states, as e-mail where the member has an address.
    QCOMPARE(db->rows("SELECT mid,form,cent,bausteinm FROM zahllauf WHERE art='D' ORDER BY mid"),
             QString("5|M|7200|1200\n41|M|4800|1200\n42|B|3600|1200"));
    QCOMPARE(db->rows("SELECT mid||art||form FROM zahllauf WHERE mid IN (2,3,4,6,7,8,9,10) ORDER BY mid")
                 .replace('\n', ' '),
             QString("2RM 3LB 4GM 61B 72M 83B 9lM 10rB"));
    QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE sperren<>'N' OR done<>'N'"), 0);
    for (const Zeile& z : zeilen(QString()))
        QVERIFY2((z.form == "M") == !z.mail.isEmpty(), qPrintable(QString::number(z.mid)));
    QVERIFY2(zusammenfassung.startsWith("Zahlungen sind erstellt<table cellspacing=0 cellpadding=6>"), qPrintable(zusammenfassung));
    QVERIFY2(QRegularExpression("<tr><td align=right>3</td><td>Lastschriften</td><td align=right> *156,00</td></tr>")
                 .match(zusammenfassung)
                 .hasMatch(),
             qPrintable(zusammenfassung));

    // The progress string: "J" where the run has rows, else "N".
    QString erwartet(17, 'N');
    erwartet[0] = 'J';
    for (const Zeile& z : zeilen(QString()))
        erwartet[position(z.art, z.form)] = 'J';
    QCOMPARE(status().toString(), erwartet);
    QCOMPARE(menueStand(), QString("+&Erstellen +&Bearbeiten +&Durchführen +&Abschliessen +&Emails +&Briefe "
                                   "+&Dtaus Datei"));
}

// 2. The e-mails: every member of an e-mail notice gets one, to the
// address of the member's record, filled for that member.
void TstZahlweg::emails()
{
    const QList<Zeile> mails = zeilen("M");
    QVERIFY(mails.size() >= 4);
    const QString vorher = status().toString();

    ModalAnswerer answerer;
    answerer.dialog<ZahlungMail>([](ZahlungMail* d) { klicke(d, "&OK"); });
    answerer.messageBox("Zahlungen Email", QString("Fertig: %1 Emails gesendet").arg(mails.size()));
    eintrag("&Emails")->trigger();
    VERIFY_ANSWERED(answerer);

    QCOMPARE(peer->mails(), mails.size());
    for (int m = 1; m <= mails.size(); ++m) {
        const Zeile& z = mails.at(m - 1);
        QCOMPARE(QString::fromLatin1(peer->umschlag(m)).split('\n').value(1), z.mail);
        const QByteArray mail = peer->mail(m);
        QVERIFY2(mail.contains(("Liebe(r) " + z.vname + " " + z.nname + ",").toLatin1()), mail.constData());
        const QRegularExpression betrag("\\s" + QRegularExpression::escape(euro(z.cent)) + "\\s+EUR");
        QVERIFY2(betrag.match(QString::fromLatin1(mail)).hasMatch(), mail.constData());
        QVERIFY2(!mail.contains('%'), mail.constData());
    }
    QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE done='J'"), mails.size());
    QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE done='J' AND (form<>'M' OR art='D')"), 0);
    QCOMPARE(status().toString(), erledigt(vorher, positionenIn("M")));
    QCOMPARE(eintrag("&Emails")->text(), QString("&Emails (ok)"));
}

// 3. The letters: one page for each letter notice, addressed to and
// filled for its member.
void TstZahlweg::briefe()
{
    const QList<Zeile> briefe = zeilen("B");
    QVERIFY(briefe.size() >= 4);
    const QString vorher = status().toString();
    const int drucke = pdf->files().size();

    ModalAnswerer answerer;
    answerer.dialog<ZahlungBrief>([](ZahlungBrief* d) { klicke(d, "&OK"); });
    answerer.messageBox("Zahlungen Briefe", QString::number(briefe.size()) + " Seiten wurden gedruckt");
    eintrag("&Briefe")->trigger();
    VERIFY_ANSWERED(answerer);

    QCOMPARE(pdf->files().size(), drucke + 1);
    QCOMPARE(PdfDruck::pages(pdf->lastFile()), briefe.size());
    const QStringList seiten = PdfDruck::text(pdf->lastFile()).split('\f');
    for (int i = 0; i < briefe.size(); ++i) {
        const Zeile& z = briefe.at(i);
        const QString seite = seiten.value(i);
        QVERIFY2(PdfDruck::folge(seite, (z.vname + " " + z.nname).split(' ')), qPrintable(seite));
        QVERIFY2(PdfDruck::folge(seite, {euro(z.cent), "EUR"}), qPrintable(seite));
        QVERIFY2(!seite.contains('%'), qPrintable(seite));
    }
    QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE art<>'D' AND done<>'J'"), 0);
    QCOMPARE(status().toString(), erledigt(vorher, positionenIn("B")));
    QCOMPARE(eintrag("&Briefe")->text(), QString("&Briefe (ok)"));
}

// 4. The direct debits: prepared, their content list printed, the file
// written and handed to the bank's reader, then closed with a debit date.
void TstZahlweg::dtausDatei()
{
    const QString pfad = db->filePath("beitrag.dta");
    const QString vorher = status().toString();
    const int drucke = pdf->files().size();
    QString gut, fehlerhaft;

    ModalAnswerer answerer;
    answerer.dialog<ZahlungDtaus>([&](ZahlungDtaus* d) {
        findeWidget<QLineEdit>(d, "datei")->setText(pfad);
        klicke(d, "&Vorbereiten");
        const QLabel* anzahlGut = imRaster<QLabel>(d->layout(), 6, 3);
        const QLabel* anzahlFehler = imRaster<QLabel>(d->layout(), 7, 3);
        gut = anzahlGut ? anzahlGut->text() : "?";
        fehlerhaft = anzahlFehler ? anzahlFehler->text() : "?";
        klicke(d, "&Inhaltsliste");
        klicke(d, "&Datei erstellen");
        findeWidget<QDateEdit>(d, "datum")->setDate(lastschriftTag);
        klicke(d, "&Ok");
    });
    answerer.messageBox(dtausTitel, "Datei ist vorbereitet");
    answerer.messageBox(dtausTitel, "Inhaltsliste ist gedruckt");
    answerer.messageBox(dtausTitel, "Datei ist erstellt: " + pfad);
    eintrag("&Dtaus Datei")->trigger();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(gut, QString("3"));
    QCOMPARE(fehlerhaft, QString("0"));

    // The file as the bank reads it: the association's own account, then
    // the three payers in the order of bank code and account.
    const DtausLeser leser(dateiInhalt(pfad));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QCOMPARE(leser.kopf().name, QString("VELMAROGRUPPE KV LINDENAU"));
    QCOMPARE(leser.kopf().blz, QString("28050100"));
    QCOMPARE(leser.kopf().konto, QString("3001234567"));
    QCOMPARE(leser.kopf().datum, heute);
    QStringList lastschriften;
    for (const DtausLeser::Lastschrift& l : leser.lastschriften())
        lastschriften << QString("%1|%2|%3|%4|%5|%6|%7")
                             .arg(l.mid)
                             .arg(l.blz, l.konto)
                             .arg(l.cent)
                             .arg(l.inhaber, l.zweck1, l.zweck2);
    const QString zweck2 = "JAHRESBEITRAG VG " + QString::number(heute.year());
    QCOMPARE(lastschriften, QStringList({"5|28050100|1020998877|7200|GUENTHER WEISS|MITGLIEDSNR. 5|" + zweck2,
                                         "41|28050100|1060778899|4800|PETRA LORENZ|MITGLIEDSNR. 41|" + zweck2,
                                         "42|28069994|0000623451|3600|TOBIAS KAISER|MITGLIEDSNR. 42|" + zweck2}));
    QCOMPARE(leser.ende().anzahl, 3LL);
    QCOMPARE(leser.ende().centSumme, 15600LL);

    // The content list that goes with it.
    QCOMPARE(pdf->files().size(), drucke + 1);
    const QString liste = PdfDruck::text(pdf->lastFile());
    QVERIFY2(PdfDruck::folge(liste, {"Summe:", "156,00"}) && PdfDruck::folge(liste, {"Anzahl:", "3"}),
             qPrintable(liste));

    // The debits are done with their debit date; nothing of the run is
    // left to carry out.
    QCOMPARE(db->rows("SELECT mid,done,bausteinb FROM zahllauf WHERE art='D' ORDER BY mid"),
             QString("5|J|%1\n41|J|%1\n42|J|%1").arg(lastschriftTag.toString("yyyy-MM-dd")));
    QCOMPARE(status().toString(), "D" + vorher.mid(1));
    QVERIFY2(!status().toString().contains('J'), qPrintable(status().toString()));
    QCOMPARE(db->value("SELECT wert FROM parameter WHERE key='dtaus/datei'").toString(), pfad);
    QCOMPARE(menueStand(), QString("+&Erstellen +&Bearbeiten +&Durchführen +&Abschliessen +&Emails (ok) "
                                   "+&Briefe (ok) +&Dtaus Datei (ok)"));
}

// 5. The closing: the debits go into the books on their debit date, split
// over the levels, each with its contribution record; every member of the
// run moves on to the state the run foresaw; the run is gone.
void TstZahlweg::abschliessen()
{
    const QList<Zeile> lauf = zeilen(QString(), true);
    QMap<int, QString> statusNeu;
    for (const QString& z : db->rows("SELECT mid,statusneu FROM zahllauf").split('\n'))
        statusNeu[z.section('|', 0, 0).toInt()] = z.section('|', 1);
    QStringList imLauf, nichtDebitiert;
    for (const Zeile& z : lauf) {
        imLauf << QString::number(z.mid);
        if (z.art != "D")
            nichtDebitiert << QString::number(z.mid);
    }
    const QString andere = db->rows("SELECT * FROM mitglied WHERE mid NOT IN (" + imLauf.join(',') + ") ORDER BY mid");
    const QString bezahltVorher = db->rows("SELECT mid,bezahlt FROM mitglied WHERE mid IN (" + nichtDebitiert.join(',')
                                           + ") ORDER BY mid");
    db->exec("CREATE TEMPORARY TABLE alt AS SELECT datum,lfd FROM journdat");
    db->exec("CREATE TEMPORARY TABLE altspende AS SELECT jdatum,jlfd FROM spende");

    ModalAnswerer answerer;
    answerer.messageBox("Vemo", "Alle durchgeführten Zahlungen abschliessen?", QMessageBox::Yes);
    answerer.messageBox("Vemo", "Zahlungen sind abgeschlossen");
    eintrag("&Abschliessen")->trigger();
    VERIFY_ANSWERED(answerer);

    const QString tag = lastschriftTag.toString("yyyy-MM-dd");
    const QString neu = " FROM journdat j WHERE NOT EXISTS (SELECT 1 FROM alt a WHERE a.datum=j.datum AND "
                        "a.lfd=j.lfd)";
    // Every new booking is on the debit date and has two lines that sum
    // to zero.
    QVERIFY(db->count("SELECT j.datum" + neu) > 0);
    QCOMPARE(db->count("SELECT j.datum" + neu + " AND j.datum<>'" + tag + "'"), 0);
    QCOMPARE(db->count("SELECT j.lfd" + neu + " AND (SELECT count(*)||'/'||sum(cent) FROM kgkto k WHERE "
                       "k.datum=j.datum AND k.lfd=j.lfd)<>'2/0'"),
             0);
    // The contribution records, one for each debit.
    QCOMPARE(db->rows("SELECT mid,art,jdatum FROM spende s WHERE NOT EXISTS (SELECT 1 FROM altspende a WHERE "
                      "a.jdatum=s.jdatum AND a.jlfd=s.jlfd) ORDER BY mid"),
             QString("5|M|%1\n41|M|%1\n42|M|%1").arg(tag));
    const QString kost = "BEITRAG " + QString::number(heute.year());
    int buchungen = 0;
    for (const Zeile& z : lauf) {
        if (z.art != "D")
            continue;
        const QString konto = mitgliedKonto(z.mid);
        // The main booking under the contribution record's key: the debit
        // from the debit account onto the member's account.
        const QString haupt = QString("SELECT jlfd FROM spende WHERE jdatum='%1' AND mid=%2").arg(tag).arg(z.mid);
        QCOMPARE(db->rows(QString("SELECT j.kost,k.konto,k.cent FROM journdat j JOIN kgkto k ON k.datum=j.datum "
                                  "AND k.lfd=j.lfd WHERE j.datum='%1' AND j.lfd=(%2) ORDER BY k.cent DESC")
                              .arg(tag, haupt)),
                 QString("%1|%2|%3\n%1|%4|-%3").arg(kost, debitKonto).arg(z.cent).arg(konto));
        // The split bookings take the whole fee off the member's account
        // again, on to the levels' accounts.
        const QString split = QString(" FROM kgkto k WHERE k.datum='%1' AND k.lfd<>(%2) AND EXISTS (SELECT 1 FROM "
                                      "kgkto m WHERE m.datum=k.datum AND m.lfd=k.lfd AND m.konto='%3')"
                                      " AND NOT EXISTS (SELECT 1 FROM alt a WHERE a.datum=k.datum AND a.lfd=k.lfd)")
                                  .arg(tag, haupt, konto);
        const int splits = db->count("SELECT DISTINCT k.lfd" + split);
        QVERIFY2(splits >= 2, qPrintable(QString::number(z.mid)));
        QCOMPARE(db->value("SELECT sum(k.cent)" + split + " AND k.konto='" + konto + "'").toLongLong(), z.cent);
        QCOMPARE(db->count("SELECT k.lfd" + split + " AND k.konto<>'" + konto + "' AND k.cent>=0"), 0);
        buchungen += 1 + splits;
    }
    QCOMPARE(db->count("SELECT j.lfd" + neu), buchungen);

    // The members: the debited ones have paid to the year's end, the
    // others have the state of their notice, all dated today.
    const QString heuteDb = heute.toString("yyyy-MM-dd");
    const QString jahresende = QString("%1-12-31").arg(heute.year());
    for (const Zeile& z : lauf) {
        const QString erwartet = z.art == "D" ? QString(" |%1|%2").arg(heuteDb, jahresende)
                                              : QString("%1|%2|").arg(statusNeu.value(z.mid), heuteDb);
        const QString ist = db->rows(QString("SELECT zahlstatus,statusdatum,CASE WHEN '%1'='D' THEN bezahlt ELSE "
                                             "'' END FROM mitglied WHERE mid=%2")
                                         .arg(z.art)
                                         .arg(z.mid));
        QVERIFY2(ist == erwartet, qPrintable(QString("%1: %2 != %3").arg(z.mid).arg(ist, erwartet)));
    }
    QCOMPARE(db->rows("SELECT mid,bezahlt FROM mitglied WHERE mid IN (" + nichtDebitiert.join(',')
                      + ") ORDER BY mid"),
             bezahltVorher);
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid NOT IN (" + imLauf.join(',') + ") ORDER BY mid"), andere);

    // The run is gone, and the menu offers a new one only.
    QCOMPARE(db->count("SELECT mid FROM zahllauf"), 0);
    QVERIFY(!status().isValid());
    QCOMPARE(menueStand(), QString("+&Erstellen -&Bearbeiten -&Durchführen -&Abschliessen -&Emails -&Briefe "
                                   "-&Dtaus Datei"));
}

VEMO_TEST_MAIN(TstZahlweg)
#include "tst_zahlweg.moc"

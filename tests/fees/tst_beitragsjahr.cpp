// The collection of membership fees over the year's end, walked through
// the program's own routines as a treasurer works them: a run made on
// 10 December 2026 announces the direct debits, its notices go out by
// e-mail and letter, it is closed on 4 January 2027; the run of 20 January
// debits through a DTAUS file and is closed on 1 February; then the runs of
// February 2027 and of January 2028. Every debit must collect the year its
// announcement named, with the amount it named, and leave the member to be
// billed for the next year.
//
// The members, all paying by direct debit:
//   3  paid up to the year before the first run (2025-12-31);
//   9  a new member, entered 1 October 2026 (paid-until set to that day);
//   12 paid up to last year as seen from the second run (2026-12-31);
//   5  as member 3, but pays 2026 and 2027 by transfer while the debit of
//      2026 is under way.
// The steps share one database and run in the order they are declared.

#include <QSqlQuery>
#include <QtTest>

#include "bookkeeping/spendeaufteilung.h"
#include "core/util.h"
#include "fees/dtausformat.h"
#include "fees/dtausliste.h"
#include "fees/lastschriften.h"
#include "fees/zahlabschluss.h"
#include "fees/zahlbrief.h"
#include "fees/zahlerst.h"
#include "fees/zahllauf.h"
#include "fees/zahlmail.h"
#include "tests/fees/beitragsverband.h"
#include "tests/fees/dtausleser.h"
#include "tests/support/dateien.h"
#include "tests/support/laufdialog.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/smtppeer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// The members of the association of beitragsVerband, their banks, the
// text modules of the announcements and the letter's layout.
const char* const fixture = R"(
INSERT INTO parameter (key,wert) VALUES
 ('Mail/AdrL','12'),('Mail/AdrT','55'),('Mail/AdrPt','12'),('Mail/L','25'),('Mail/T','95'),('Mail/R','20'),
 ('Mail/B','20'),('Mail/Pt','12');
INSERT INTO mitglied (mid,gliederung,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus,statusdatum) VALUES
 (3,'KREIS','L',3600,'2012-09-01','2200-01-01','2025-12-31',' ','2025-03-01'),
 (5,'KREIS','L',4800,'2004-02-01','2200-01-01','2025-12-31',' ','2025-03-01'),
 (9,'KREIS','L',3600,'2026-10-01','2200-01-01','2026-10-01','N','2026-10-01'),
 (12,'KREIS','L',3600,'2011-01-01','2200-01-01','2026-12-31',' ','2026-02-12');
INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort,mail) VALUES
 ('M','00000003','Müller','Hans','Birkenweg 5','04916','Birkenhain','hans@example.org'),
 ('M','00000005','Weiß','Günther','Gartenstraße 21','04910','Lindenau','g.weiss@example.org'),
 ('M','00000009','Krüger','Lena','Am Sportplatz 9','04924','Eichberg',''),
 ('M','00000012','Schmidt','Klaus','Goethestraße 2a','04910','Lindenau','klaus@example.org');
INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank) VALUES
 ('M','00000003','Hans Müller','1000000003','28050100','Sparkasse'),
 ('M','00000005','Günther Weiß','1000000005','28050100','Sparkasse'),
 ('M','00000009','Lena Krüger','1000000009','28050100','Sparkasse'),
 ('M','00000012','Klaus Schmidt','1000000012','28050100','Sparkasse');
INSERT INTO blzdatei (land,blz,name) VALUES ('D','28050100','Sparkasse Lindenau         ');
INSERT INTO textbaustein (bez,subject,inhalt) VALUES
 ('LAST-M','Lastschrift %jahr%','Wir ziehen %betrag% EUR für %jahr% ein.'),
 ('LAST-B','Lastschrift %jahr%','Wir ziehen %betrag% EUR für %jahr% ein.'),
 ('LASTNEU-M','Willkommen %jahr%','Für %jahr% ziehen wir %betrag% EUR ein.'),
 ('LASTNEU-B','Willkommen %jahr%','Für %jahr% ziehen wir %betrag% EUR ein.')
)";

const QString debitKonto = "1200";

// A run of announcements (kinds L and l, by e-mail or letter) and direct
// debits, made on `tag` as the run dialog makes it.
bool erstelle(const QDate& tag)
{
    ZahlParameter p;
    for (int i = 0; i < ZahlArten().size(); ++i) {
        const QChar art = ZahlArten().at(i).art;
        if (art == QLatin1Char('D')) {
            p.textMail[i] = debitKonto;
            p.mail[i] = p.brief[i] = true;
        } else if (art == QLatin1Char('L') || art == QLatin1Char('l')) {
            const QString name = art == QLatin1Char('L') ? "LAST" : "LASTNEU";
            p.textMail[i] = name + "-M";
            p.textBrief[i] = name + "-B";
            p.mail[i] = p.brief[i] = true;
        }
    }
    ZahlErgebnis e;
    return ZahlLaufErstellen(p, tag, &e);
}

// Whether the m-th mail the server took announces `betrag` for `jahr`.
bool kuendigtAn(SmtpPeer& peer, int m, const QByteArray& jahr, const QByteArray& betrag)
{
    const QByteArray mail = peer.mail(m);
    return mail.contains("\r\nSubject: Lastschrift " + jahr + "\r\n")
        && mail.contains("\r\nWir ziehen " + betrag + " EUR f\xfcr " + jahr + " ein.\r\n");
}

// The e-mail run over the open run, to its end: `anzahl` notices sent.
void sendeMails(int anzahl)
{
    ZahlungMail d;
    laufe(d, "Zahlungen Email", anzahl == 1 ? QString("Fertig: 1 Email gesendet")
                                            : QString("Fertig: %1 Emails gesendet").arg(anzahl));
}

// Closes the run on `tag`; false when it stored nothing or left a debit
// unbooked.
bool schliesseAb(const QDate& tag)
{
    SpendeAufteilung spende;
    ZahlungAbschluss abschluss(spende, tag);
    return abschluss.ausfuehren() && abschluss.fehlgeschlagen().isEmpty();
}

}  // namespace

class TstBeitragsjahr : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ersterLaufKuendigtAn();
    void ersterLaufMitteilungen();
    void ersterLaufImJanuarGeschlossen();
    void zweiterLaufZiehtDasAngekuendigteJahrEin();
    void zweiterLaufDtausDatei();
    void zweiterLaufMitteilung();
    void zweiterLaufGeschlossen();
    void naechsterLaufKuendigtDasFolgejahrAn();
    void imDrittenJahrWiederFaellig();

private:
    QString lauf() { return db->rows("SELECT mid,art,form,cent FROM zahllauf ORDER BY mid"); }
    QString mitglieder() { return db->rows("SELECT mid,zahlstatus,statusdatum,bezahlt FROM mitglied ORDER BY mid"); }

    TestDb* db = nullptr;
    SmtpPeer* peer = nullptr;
    PdfDruck* pdf = nullptr;
};

void TstBeitragsjahr::initTestCase()
{
    db = new TestDb;
    QVERIFY(db->exec(beitragsVerband));
    QVERIFY(db->exec(fixture));
    peer = new SmtpPeer;
    QVERIFY(peer->isValid());
    db->setParam("Mail/Host", "127.0.0.1");
    db->setParam("Mail/Port", QString::number(peer->port()));
    db->setParam("Mail/Abs", "kasse@kv.example");
    pdf = new PdfDruck(db->dir());
    UtilInit(true);
}

void TstBeitragsjahr::cleanupTestCase()
{
    delete pdf;
    delete peer;
    delete db;
}

// 10 December 2026: members 3 and 5 owe 2026 in full, the new member 9
// the three months from October; member 12 has paid 2026.
void TstBeitragsjahr::ersterLaufKuendigtAn()
{
    QVERIFY(erstelle(QDate(2026, 12, 10)));
    QCOMPARE(lauf(), QString("3|L|M|3600\n5|L|M|4800\n9|l|B|900"));
}

void TstBeitragsjahr::ersterLaufMitteilungen()
{
    sendeMails(2);
    QCOMPARE(peer->mails(), 2);
    QVERIFY(kuendigtAn(*peer, 1, "2026", "36,00"));
    QVERIFY(kuendigtAn(*peer, 2, "2026", "48,00"));

    ZahlungBrief d;
    laufe(d, "Zahlungen Briefe", "1 Seiten wurden gedruckt");
    const QString brief = PdfDruck::text(pdf->lastFile());
    QVERIFY2(PdfDruck::folge(brief, {"Willkommen", "2026"}), qPrintable(brief));
    QVERIFY2(PdfDruck::folge(brief, {"Für", "2026", "ziehen", "wir", "9,00", "EUR", "ein."}), qPrintable(brief));
    QCOMPARE(db->count("SELECT * FROM zahllauf WHERE done='J'"), 3);
}

// Closed after the year's end: the announced members wait for their debit.
void TstBeitragsjahr::ersterLaufImJanuarGeschlossen()
{
    QVERIFY(schliesseAb(QDate(2027, 1, 4)));
    QCOMPARE(mitglieder(), QString("3|R|2027-01-04|2025-12-31\n"
                                   "5|R|2027-01-04|2025-12-31\n"
                                   "9|R|2027-01-04|2026-10-01\n"
                                   "12| |2026-02-12|2026-12-31"));
    QCOMPARE(db->count("SELECT * FROM journdat"), 0);
}

// 20 January 2027: the debits collect what was announced, 2026 and its
// amounts, not 2027; member 12 is announced 2027.
void TstBeitragsjahr::zweiterLaufZiehtDasAngekuendigteJahrEin()
{
    QVERIFY(erstelle(QDate(2027, 1, 20)));
    QCOMPARE(lauf(), QString("3|D|M|3600\n5|D|M|4800\n9|D|B|900\n12|L|M|3600"));
}

// The file and its content list name 2026 for each debit; the debits are
// closed with the debit date 25 January. (The checks come last, so that the
// steps after this one find the debits done whatever they show.)
void TstBeitragsjahr::zweiterLaufDtausDatei()
{
    Lastschriften lastschriften(DtausFormat::regeln());
    QVERIFY(lastschriften.vorbereiten(false));
    const LastschriftZahlen& v = lastschriften.zahlen();
    const DtausEigen eigen{"VELMAROGRUPPE KV LINDENAU", "3001234567", "28050100"};
    const DtausDruck liste = DtausInhaltDrucken(nullptr, eigen, lastschriften);
    const QString listenText = PdfDruck::text(pdf->lastFile());
    QString fehler;
    const QString pfad = db->filePath("lastschrift.dta");
    const bool geschrieben = DtausFormat::schreiben(pfad, eigen, QDate(2027, 1, 20), lastschriften, &fehler);
    QCOMPARE(lastschriften.abschliessen(QDate(2027, 1, 25)), LastschriftAbschluss::Vermerkt);
    Lastschriften::entfernen();

    QCOMPARE(v.gut, 3);
    QCOMPARE(v.cent, 9300LL);
    QCOMPARE(liste, DtausDruck::Gedruckt);
    for (const char* mid : {"3", "5", "9"})
        QVERIFY2(PdfDruck::folge(listenText, {"MITGLIEDSNR.", mid, "JAHRESBEITRAG", "VG", "2026"}),
                 qPrintable(listenText));
    QVERIFY2(geschrieben, qPrintable(fehler));
    const DtausLeser leser(dateiInhalt(pfad));
    QVERIFY2(leser.gueltig(), qPrintable(leser.fehler().join('\n')));
    QStringList zwecke;
    for (const DtausLeser::Lastschrift& l : leser.lastschriften())
        zwecke << QString("%1 %2 %3").arg(l.mid).arg(l.cent).arg(l.zweck2);
    QCOMPARE(zwecke, QStringList({"3 3600 JAHRESBEITRAG VG 2026", "5 4800 JAHRESBEITRAG VG 2026",
                                  "9 900 JAHRESBEITRAG VG 2026"}));
}

void TstBeitragsjahr::zweiterLaufMitteilung()
{
    sendeMails(1);
    QCOMPARE(peer->mails(), 3);
    QVERIFY(peer->umschlag(3).contains("klaus@example.org"));
    QVERIFY(kuendigtAn(*peer, 3, "2027", "36,00"));
}

// Member 5 pays 2026 and 2027 by transfer while his debit of 2026 is under
// way; then the run is closed. Each debit is booked as the fee of 2026 on
// its debit date; it pays the members up to the end of 2026, but takes
// back nothing member 5 paid beyond. Every debited member ends without a
// payment status, member 5 too.
void TstBeitragsjahr::zweiterLaufGeschlossen()
{
    QVERIFY(db->exec("UPDATE mitglied SET bezahlt='2027-12-31' WHERE mid=5"));
    QVERIFY(schliesseAb(QDate(2027, 2, 1)));
    QCOMPARE(mitglieder(), QString("3| |2027-02-01|2026-12-31\n"
                                   "5| |2027-02-01|2027-12-31\n"
                                   "9| |2027-02-01|2026-12-31\n"
                                   "12|R|2027-02-01|2026-12-31"));
    QCOMPARE(db->rows("SELECT j.datum,j.butext,j.kost,k.cent FROM journdat j JOIN kgkto k ON k.datum=j.datum "
                      "AND k.lfd=j.lfd AND k.kg=1 WHERE k.konto='" + debitKonto + "' ORDER BY j.lfd"),
             QString("2027-01-25|MID 3 Müller, Hans Mitgliedsbeitrag 2026|BEITRAG 2026|3600\n"
                     "2027-01-25|MID 5 Weiß, Günther Mitgliedsbeitrag 2026|BEITRAG 2026|4800\n"
                     "2027-01-25|MID 9 Krüger, Lena Mitgliedsbeitrag 2026|BEITRAG 2026|900"));
    QCOMPARE(db->value("SELECT count(DISTINCT kost) FROM journdat").toString(), QString("1"));
    QCOMPARE(db->value("SELECT sum(cent) FROM kgkto").toLongLong(), 0LL);
    // The new member's fee goes to the levels like any other.
    QCOMPARE(db->rows("SELECT k.konto,k.cent FROM kgkto k JOIN journdat j ON j.datum=k.datum AND j.lfd=k.lfd "
                      "WHERE j.butext LIKE 'MID 9 %' AND k.kg=2 ORDER BY k.konto"),
             QString("079|-900\n2000|-225\n50B0|-450\n50L1|-225"));
    QCOMPARE(db->rows("SELECT jdatum,mid,art FROM spende ORDER BY mid"),
             QString("2027-01-25|3|M\n2027-01-25|5|M\n2027-01-25|9|M"));
}

// 10 February 2027: members 3 and 9, paid up to 2026 now, are announced
// 2027 in full; member 12 is debited 2027; member 5 has paid 2027.
void TstBeitragsjahr::naechsterLaufKuendigtDasFolgejahrAn()
{
    QVERIFY(erstelle(QDate(2027, 2, 10)));
    QCOMPARE(lauf(), QString("3|L|M|3600\n9|L|B|3600\n12|D|M|3600"));
}

// 10 January 2028: member 5, whose debit of 2026 was booked while he had
// paid ahead, is billed again once his payment runs out.
void TstBeitragsjahr::imDrittenJahrWiederFaellig()
{
    QVERIFY(db->exec("UPDATE mitglied SET bezahlt='2027-12-31',zahlstatus=' ' WHERE mid<>5"));
    QVERIFY(erstelle(QDate(2028, 1, 10)));
    QCOMPARE(lauf(), QString("3|L|M|3600\n5|L|M|4800\n9|L|B|3600\n12|L|M|3600"));
}

VEMO_TEST_MAIN(TstBeitragsjahr)
#include "tst_beitragsjahr.moc"

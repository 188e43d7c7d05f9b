// The letter run over the rows of a payment run, printed into a PDF and
// read back: which rows get a page, what the page shows and where, and
// what the run marks as done; the engine alone, and driven by its dialog.

#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QtMath>
#include <QtTest>

#include <memory>

#include "app/vemomain.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "fees/zahlbrief.h"
#include "fees/zahlbrieflauf.h"
#include "fees/zahlerst.h"
#include "tests/support/bedienung.h"
#include "tests/support/laufdialog.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"
#include "widgets/druckwahl.h"

namespace {

const QString titel = "Zahlungen Briefe";
const QString abgebrochen = "Der Lauf wurde abgebrochen";
const QString neuText = "&Bereits erstellte Briefe neu drucken";

QString gedruckt(int seiten)
{
    return QString::number(seiten) + " Seiten wurden gedruckt";
}

// Millimetres in PDF points.
double punkte(double mm)
{
    return mm * 72 / 25.4;
}

// The words of a PDF page that read `text`.
QList<PdfDruck::Wort> woerter(const QList<PdfDruck::Wort>& alle, const QString& text, int seite = 1)
{
    QList<PdfDruck::Wort> w;
    for (const PdfDruck::Wort& x : alle)
        if (x.text == text && x.page == seite)
            w << x;
    return w;
}

// Text top and bottom margin (millimetres) and text size (points) that
// put the bottom margin where `lage` says on a line of the body, found
// from the printer's font metrics; the number of that line, 0 when none
// do. The margins go in whole millimetres, and at one size the line
// spacing of a font may lie near a multiple of them, so that the margin
// never falls where wanted: the letter's size first, then others.
int randAufZeile(double lage, int* t, int* b, int* pt)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    const QRect seite = printer.pageRect(QPrinter::DevicePixel).toRect();
    for (const int groesse : {12, 10, 11, 13, 14}) {
        *pt = groesse;
        QFont fett("Helvetica");
        fett.setWeight(QFont::Bold);
        fett.setPointSize(*pt);
        QFont normal("Helvetica");
        normal.setPointSize(*pt);
        const int hs = QFontMetrics(fett, &printer).height();
        const int ascent = QFontMetrics(normal, &printer).ascent();
        const QFontMetricsF fm(normal, &printer);
        const double soll = lage > 0 ? lage * fm.descent() : lage * fm.ascent();
        for (*t = 80; *t <= 130; ++*t)
            for (*b = 15; *b <= 40; ++*b) {
                BriefLayout l;
                l.t = *t;
                l.b = *b;
                const BriefMasse m = BriefMasseFuer(l, printer.logicalDpiX(), printer.logicalDpiY());
                const double erste = m.t + 3 * hs + ascent;
                const double unten = seite.bottom() - seite.top() - m.b + 1;
                const int i = int((unten - erste) / fm.lineSpacing() + (lage > 0 ? 0 : 1));
                const double abstand = unten - (erste + i * fm.lineSpacing());
                if (i > 2 && qAbs(abstand - soll) < 0.1 * fm.descent())
                    return i + 1;
            }
    }
    return 0;
}

}  // namespace

class TestZahlBrief : public QObject
{
    Q_OBJECT

private:
    TestDb* db = nullptr;
    PdfDruck* pdf = nullptr;

    // A member with an address (unless `adresse` is false), and a row of
    // the run.
    void zeile(int mid, const QString& art, const QString& form = "B", const QString& done = "N",
               const QString& sperren = "N", const QString& baustein = "T", bool adresse = true)
    {
        const QString key = MitgliedKey(mid);
        if (adresse)
            db->exec(QString("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES "
                             "('M','%1','Name%2','Vorname','Weg %2','049%2','Ort%2')").arg(key).arg(mid));
        laufZeile(*db, mid, art, form, done, sperren, "bausteinb", baustein);
    }

    // The letter run without its dialog onto `printer`, as "&OK" starts it:
    // the layout read, the kinds and done rows chosen as `auswahl` says.
    static ZahlBriefErgebnis laufAuf(QPrinter& printer, const LaufAuswahl& auswahl = {},
                                     const std::function<void(const QString&)>& fortschritt = {},
                                     const bool* abbruch = nullptr)
    {
        BriefLayout layout;
        if (!BriefLayoutLesen(&layout))
            QTest::qFail("the layout cannot be read", __FILE__, __LINE__);
        ZahlBriefLauf l(printer, layout);
        return l.ausfuehren(auswahl, fortschritt, abbruch);
    }

    // The same onto a printer as the dialog makes it, chosen into the next
    // file of `druck` (the test's own when none is given).
    ZahlBriefErgebnis lauf(const LaufAuswahl& auswahl = {}, PdfDruck* druck = nullptr,
                           const std::function<void(const QString&)>& fortschritt = {},
                           const bool* abbruch = nullptr)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(QPageLayout::Portrait);
        if (!(druck ? druck : pdf)->waehle(&printer))
            return {};
        return laufAuf(printer, auswahl, fortschritt, abbruch);
    }

    // The text of each page of the last print.
    QStringList seiten()
    {
        QStringList s = PdfDruck::text(pdf->lastFile()).split('\f');
        if (!s.isEmpty() && s.last().trimmed().isEmpty())
            s.removeLast();
        return s;
    }

private slots:
    void init()
    {
        db = new TestDb;
        pdf = new PdfDruck(db->dir());
        const QList<QPair<QString, QString>> layout = {{"Mail/AdrL", "12"}, {"Mail/AdrT", "55"},
                                                       {"Mail/AdrPt", "12"}, {"Mail/L", "25"},
                                                       {"Mail/T", "95"},    {"Mail/R", "20"},
                                                       {"Mail/B", "20"},    {"Mail/Pt", "12"}};
        for (const auto& p : layout)
            db->setParam(p.first, p.second);
        db->exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES "
                 "('T','Beitrag %jahr% für %mid%','Hallo %vname% %nname%, bitte %betrag% EUR.\n"
                 "Konto %kontonr% BLZ %kontoblz% bei %kontobank%.')");
    }
    void cleanup()
    {
        delete pdf;
        delete db;
    }

    // "%jahr%" is the fee year each row collects, also when the letters are
    // printed in the next year; a year an older copy of the program kept
    // for its whole run is no row's.
    void jahrDerZeile()
    {
        zeile(1, "R");
        zeile(2, "R");
        db->exec("UPDATE zahllauf SET jahr=2025 WHERE mid=1");
        // Row 2 was made by an older copy, without a year: the member's.
        db->exec("INSERT INTO mitglied (mid,eintritt,bezahlt) VALUES (2,'2024-03-01','2024-03-01')");
        db->setParam("Status/Zahlungen", "JJJJJJJJJJJJJJJJJ");
        db->setParam("Status/ZahlungenJahr", "2020");
        QCOMPARE(lauf().meldung(), gedruckt(2));
        QVERIFY(PdfDruck::folge(seiten().value(0), {"Beitrag", "2025", "für", "1"}));
        QVERIFY(PdfDruck::folge(seiten().value(1), {"Beitrag", "2024", "für", "2"}));
    }

    // Which rows get a page, what each page says, which positions become
    // "D".
    void ablauf()
    {
        zeile(1, "R");
        db->exec("INSERT INTO bankverbindung (art,key,nummer,blz,bank) VALUES "
                 "('M','00000001','1234567890','28050100','Sparkasse Lindenau')");
        zeile(2, "R", "B", "N", "J");        // blocked
        zeile(3, "L", "B", "J");             // printed already
        zeile(4, "1");
        zeile(5, "G", "M");                  // an e-mail
        zeile(6, "D");                       // never a letter
        zeile(7, "3");                       // its kind unticked below
        zeile(8, "x");                       // no kind at all
        zeile(9, "r", "B", "N", "N", "T", false);  // no address
        zeile(10, "2", "B", "N", "N", "FEHLT");    // no text module
        zeile(11, "l", "B", "N", "N", "");         // no text module named
        db->setParam("Status/Zahlungen", "JJJJJJJJJJJJJJJJJ");
        ZahlungBrief d;
        laufe(d, titel, gedruckt(2), [](LaufMaske& l) { l.box("&3. Mahnung")->setChecked(false); });

        QCOMPARE(laufErledigt(*db), QString("1J 2N 3J 4J 5N 6N 7N 8N 9N 10N 11N"));
        // Every kind met in a letter row is marked, passed over or not.
        QCOMPARE(laufStatus(*db), QString("JJDJDJDJDJJJDJDJD"));
        QCOMPARE(pdf->files().size(), 1);
        QCOMPARE(PdfDruck::pages(pdf->lastFile()), 2);
        const QStringList s = seiten();
        QCOMPARE(s.size(), 2);
        const QString jahr = QString::number(QDate::currentDate().year());
        for (const QString& t : {QString("Vorname Name1"), QString("Weg 1"), QString("0491 Ort1"),
                                 "Beitrag " + jahr + " für 1", QString("Hallo Vorname Name1, bitte 10,01 EUR."),
                                 QString("Konto XXXXX7890 BLZ 28050100 bei Sparkasse Lindenau.")})
            QVERIFY2(PdfDruck::folge(s[0], t.split(' ')), qPrintable(t));
        // Without a bank row the bank placeholders are empty.
        QVERIFY(PdfDruck::folge(s[1], {"Hallo", "Vorname", "Name4,", "bitte", "10,04", "EUR."}));
        QVERIFY(PdfDruck::folge(s[1], {"Konto", "BLZ", "bei", "."}));
        QVERIFY(!s[1].contains("%"));
    }

    // The run's result names whose letters were drawn and how many pages;
    // the member at work is told for each row with a text module, also one
    // whose member has no address.
    void ergebnis()
    {
        zeile(1, "R");
        zeile(2, "R", "B", "N", "N", "T", false);  // no address
        zeile(3, "L");
        zeile(4, "R", "B", "N", "N", "FEHLT");     // no text module
        zeile(5, "R", "B", "J");                   // printed already
        QStringList gezeigt;
        const ZahlBriefErgebnis e = lauf({}, nullptr, [&gezeigt](const QString& mid) { gezeigt << mid; });
        QCOMPARE(e.ende, ZahlBriefErgebnis::Ende::Gedruckt);
        QVERIFY(!e.istFehler());
        QCOMPARE(e.seiten, 2);
        QCOMPARE(e.gedruckt, QStringList({"1", "3"}));
        QCOMPARE(gezeigt, QStringList({"1", "2", "3"}));
        QCOMPARE(PdfDruck::pages(pdf->lastFile()), 2);
    }

    // Without a dialog the caller's flag stops the run before its next row:
    // set while the first letter is at work, that letter is printed and
    // marked; set before the run, nothing is printed. Nothing is marked
    // carried out.
    void abbruchFlag()
    {
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NNJNNNNNNNNNNNNNN");
        bool abbruch = true;
        ZahlBriefErgebnis e = lauf({}, nullptr, {}, &abbruch);
        QCOMPARE(e.meldung(), abgebrochen);
        QCOMPARE(e.seiten, 0);
        QVERIFY(!QFile::exists(pdf->lastFile()));

        abbruch = false;
        e = lauf({}, nullptr, [&abbruch](const QString&) { abbruch = true; }, &abbruch);
        QCOMPARE(e.meldung(), abgebrochen);
        QCOMPARE(e.gedruckt, QStringList({"1"}));
        QCOMPARE(PdfDruck::pages(pdf->lastFile()), 1);
        QCOMPARE(laufErledigt(*db), QString("1J 2N 3N"));
        QCOMPARE(laufStatus(*db), QString("NNJNNNNNNNNNNNNNN"));
    }

    // Without a first name the address begins with the surname; the
    // postcode line keeps its blank.
    void adresszeilen()
    {
        db->exec("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES "
                 "('M','00000001','Mustermann','','Hauptstraße 5','','Lindenau')");
        db->exec("INSERT INTO zahllauf (mid,art,form,bausteinb) VALUES (1,'R','B','T')");
        QCOMPARE(lauf().meldung(), gedruckt(1));
        const QList<PdfDruck::Wort> w = PdfDruck::words(pdf->lastFile());
        QCOMPARE(woerter(w, "Mustermann").size(), 1);  // the greeting has "Mustermann,"
        const PdfDruck::Wort name = woerter(w, "Mustermann")[0];
        QVERIFY2(qAbs(name.box.left() - punkte(12)) < 0.75, qPrintable(QString::number(name.box.left())));
        // " Lindenau": one blank in from the address field's edge.
        const PdfDruck::Wort ort = woerter(w, "Lindenau")[0];
        QVERIFY2(ort.box.left() > punkte(12) + 1 && ort.box.left() < punkte(12) + 6,
                 qPrintable(QString::number(ort.box.left())));
    }

    // Millimetres of the settings in device units of a printer.
    void masse_data()
    {
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::addColumn<QList<int>>("mm");        // AdrL AdrT L T R B
        QTest::addColumn<QList<int>>("einheiten");
        QTest::newRow("600 dpi") << 600 << 600 << QList<int>{12, 55, 25, 95, 20, 20}
                                 << QList<int>{283, 1299, 590, 2244, 472, 472};
        QTest::newRow("across 300, down 1200") << 300 << 1200 << QList<int>{12, 55, 25, 95, 20, 20}
                                               << QList<int>{141, 2598, 295, 4488, 236, 944};
        QTest::newRow("nothing set") << 1200 << 1200 << QList<int>{0, 0, 0, 0, 0, 0}
                                     << QList<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("negative, toward zero") << 600 << 600 << QList<int>{-1, -7, 1, 0, 0, 0}
                                               << QList<int>{-23, -165, 23, 0, 0, 0};
        QTest::newRow("beyond any paper") << 1200 << 1200 << QList<int>{2000000000, 0, 0, 0, 0, -2000000000}
                                          << QList<int>{2147483647, 0, 0, 0, 0, -2147483647 - 1};
    }
    void masse()
    {
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        QFETCH(QList<int>, mm);
        QFETCH(QList<int>, einheiten);
        BriefLayout l;
        l.adrL = mm[0];
        l.adrT = mm[1];
        l.l = mm[2];
        l.t = mm[3];
        l.r = mm[4];
        l.b = mm[5];
        const BriefMasse m = BriefMasseFuer(l, dpiX, dpiY);
        QCOMPARE(QList<int>({m.adrL, m.adrT, m.l, m.t, m.r, m.b}), einheiten);
    }

    // The settings, read as the run reads them: a missing row or a value
    // that is no number counts as 0.
    void layoutLesen()
    {
        db->setParam("Mail/AdrPt", "zwölf");
        db->removeParam("Mail/B");
        BriefLayout l;
        QVERIFY(BriefLayoutLesen(&l));
        QCOMPARE(QList<int>({l.adrL, l.adrT, l.adrPt, l.l, l.r, l.t, l.b, l.pt}),
                 QList<int>({12, 55, 0, 25, 20, 95, 0, 12}));
    }

    // Where the page puts address, subject and body, measured in the PDF;
    // a body longer than the field is wrapped at its right margin and cut
    // off at its bottom margin, on one page.
    void seitenbild()
    {
        db->exec("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES "
                 "('M','00000001','Mustermann','Erika','Hauptstraße 5','04910','Lindenau')");
        QString lang;
        for (int i = 0; i < 1500; ++i)
            lang += QString("wort%1 ").arg(i % 10);
        db->exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('LANG','Betreffzeile','" + lang + "')");
        db->exec("INSERT INTO zahllauf (mid,art,form,bausteinb) VALUES (1,'R','B','LANG')");
        QCOMPARE(lauf().meldung(), gedruckt(1));
        QCOMPARE(PdfDruck::pages(pdf->lastFile()), 1);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const double zuPunkt = 72.0 / printer.resolution();
        const QFontMetrics adr(QFont("Helvetica", 12), &printer);
        QFont fett("Helvetica", 12);
        fett.setBold(true);
        const QFontMetrics betreff(fett, &printer);
        const double h = adr.height() * zuPunkt;
        const double hs = betreff.height() * zuPunkt;

        const QList<PdfDruck::Wort> w = PdfDruck::words(pdf->lastFile());
        const PdfDruck::Wort erika = woerter(w, "Erika")[0];
        const PdfDruck::Wort strasse = woerter(w, "Hauptstraße")[0];
        const PdfDruck::Wort ort = woerter(w, "Lindenau")[0];
        // Address: left at 12 mm, first baseline one line below 55 mm,
        // the lines one and a half lines apart.
        QVERIFY2(qAbs(erika.box.left() - punkte(12)) < 0.75, qPrintable(QString::number(erika.box.left())));
        QCOMPARE(strasse.box.left(), erika.box.left());
        const double grundlinie = punkte(55) + h;
        QVERIFY2(erika.box.top() < grundlinie && erika.box.bottom() > grundlinie
                     && erika.box.top() > punkte(55),
                 qPrintable(QString("%1 %2 %3").arg(erika.box.top()).arg(erika.box.bottom()).arg(grundlinie)));
        QVERIFY(qAbs(strasse.box.top() - erika.box.top() - int(3 * adr.height() / 2) * zuPunkt) < 0.25);
        QVERIFY(qAbs(ort.box.top() - erika.box.top() - 2 * int(3 * adr.height() / 2) * zuPunkt) < 0.25);
        // Subject: at 25 mm, its baseline one bold line below 95 mm.
        const PdfDruck::Wort titelzeile = woerter(w, "Betreffzeile")[0];
        QVERIFY(qAbs(titelzeile.box.left() - punkte(25)) < 0.75);
        QVERIFY(titelzeile.box.top() < punkte(95) + hs && titelzeile.box.bottom() > punkte(95) + hs);
        // Body: from 25 mm to the right margin of 20 mm, beginning two bold
        // lines below the subject's baseline.
        const QImage seite(PdfDruck::pagePng(pdf->lastFile(), 1, 72));
        const double rechts = seite.width() - punkte(20);
        const double unten = seite.height() - punkte(20);
        double oben = 1e9;
        double breiteste = 0;
        for (const PdfDruck::Wort& x : w) {
            if (!x.text.startsWith("wort") || x.box.top() > unten)
                continue;
            QVERIFY2(x.box.left() > punkte(25) - 0.5 && x.box.right() < rechts + 0.5,
                     qPrintable(QString("%1 %2 %3").arg(x.text).arg(x.box.left()).arg(x.box.right())));
            oben = qMin(oben, x.box.top());
            breiteste = qMax(breiteste, x.box.right());
        }
        QVERIFY2(breiteste > rechts - 45, qPrintable(QString::number(breiteste)));
        QVERIFY2(oben > punkte(95) + 3 * hs - 0.5 && oben < punkte(95) + 3 * hs + 3, qPrintable(QString::number(oben)));
        // Nothing is drawn below the bottom margin, while the field is
        // filled up to it.
        bool darunter = false;
        bool davor = false;
        for (int y = 0; y < seite.height(); ++y)
            for (int x = 0; x < seite.width(); ++x) {
                if (qGray(seite.pixel(x, y)) > 128)
                    continue;
                if (y > unten + 1)
                    darunter = true;
                else if (y > unten - 20)
                    davor = true;
            }
        QVERIFY(!darunter);
        QVERIFY(davor);
    }

    // The bottom margin falling on the body's last line: `lage` is where
    // it lies, as a share of the line's descent below its baseline (0.5:
    // half way down the descenders) or, negative, of its ascent above it.
    // `steht` is whether that line is printed.
    void unterkante_data()
    {
        QTest::addColumn<double>("lage");
        QTest::addColumn<bool>("steht");
        QTest::newRow("through the descenders") << 0.5 << true;
        QTest::newRow("just below the baseline") << 0.2 << true;
        QTest::newRow("through the letters") << -0.5 << false;
    }
    // A line whose letters stand above the bottom margin is printed, cut
    // off there like everything that would reach below it; a line the
    // margin runs through is left out.
    void unterkante()
    {
        QFETCH(double, lage);
        QFETCH(bool, steht);
        int t = 0, b = 0, pt = 0;
        const int zeile = randAufZeile(lage, &t, &b, &pt);
        QVERIFY(zeile > 0);
        db->setParam("Mail/T", QString::number(t));
        db->setParam("Mail/B", QString::number(b));
        db->setParam("Mail/Pt", QString::number(pt));
        db->exec("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES "
                 "('M','00000001','Mustermann','Erika','Hauptstraße 5','04910','Lindenau')");
        QStringList zeilen;
        for (int i = 1; i <= 200; ++i)
            zeilen << QString("Zeile%1 gjpqy").arg(i);
        db->exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('LANG','Betreff','" + zeilen.join('\n')
                 + "')");
        db->exec("INSERT INTO zahllauf (mid,art,form,bausteinb) VALUES (1,'R','B','LANG')");
        QCOMPARE(lauf().meldung(), gedruckt(1));

        const QList<PdfDruck::Wort> w = PdfDruck::words(pdf->lastFile());
        const int letzte = steht ? zeile : zeile - 1;
        QCOMPARE(woerter(w, QString("Zeile%1").arg(letzte)).size(), 1);
        QCOMPARE(woerter(w, QString("Zeile%1").arg(letzte + 1)).size(), 0);
        // Nothing is drawn below the margin: the page there, from a pixel
        // below it on, seen finely enough that a descender reaching there
        // would show.
        const int dpi = 300;
        const QSizeF papier = QPrinter(QPrinter::HighResolution).paperRect(QPrinter::Point).size() * dpi / 72;
        const int rand = qCeil(papier.height() - punkte(b) * dpi / 72) + 1;
        const QImage bild(PdfDruck::pagePng(pdf->lastFile(), 1, dpi,
                                            QRect(0, rand, qFloor(papier.width()), qFloor(papier.height()) - rand)));
        QVERIFY(bild.height() > punkte(b) * dpi / 72 - 3);
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                if (qGray(bild.pixel(x, y)) <= 128)
                    QFAIL(qPrintable(QString("drawn at %1, %2 below the margin").arg(x).arg(y)));
    }

    // A text too wide for its place on the letter: a line of the address,
    // the subject, a word of the body longer than the text field is wide;
    // whether the page keeps all of it, the patterns of words the page must
    // show, and where (the address field or the text field) every word
    // that reads so must lie.
    // A subject too wide for the text field stands whole, its amount
    // too: set smaller, or wrapped with the body moving down below it.
    void betreff_data()
    {
        QTest::addColumn<QString>("betreff");
        QTest::addColumn<QStringList>("ganz");  // words that must stand whole
        QTest::newRow("a little too wide")
            << "Mitgliedsbeitrag %jahr% für Maximiliane Mustermann-Lüdenscheid, fällig bis 31.01.: %betrag% EUR"
            << QStringList{"Mustermann-Lüdenscheid,", "31.01.:", "1.234,00", "EUR"};
        QStringList lang;
        for (int i = 1; i <= 100; ++i)
            lang << QString("Betreff%1").arg(i);
        QTest::newRow("over several lines") << lang.join(' ') + " %betrag% EUR"
                                            << QStringList{"Betreff1", "Betreff100", "1.234,00", "EUR"};
    }
    void betreff()
    {
        QFETCH(QString, betreff);
        QFETCH(QStringList, ganz);
        db->exec("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES "
                 "('M','00000001','Mustermann','Erika','Hauptstraße 5','04910','Lindenau')");
        QSqlQuery q;
        QVERIFY(q.prepare("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('W',?,'Brieftext folgt')"));
        q.addBindValue(betreff);
        QVERIFY(q.exec());
        db->exec("INSERT INTO zahllauf (mid,art,form,bausteinb,cent) VALUES (1,'R','B','W',123400)");
        QCOMPARE(lauf().meldung(), gedruckt(1));
        const QStringList fehler = PdfDruck::ueberdeckungen(pdf->lastFile());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));
        const QList<PdfDruck::Wort> w = PdfDruck::words(pdf->lastFile());
        const QSizeF papier = QPrinter(QPrinter::HighResolution).paperRect(QPrinter::Point).size();
        const QRectF feld = QRectF(punkte(25), punkte(95), papier.width() - punkte(45), papier.height() - punkte(115))
                                .adjusted(-0.5, -0.5, 0.5, 0.5);
        double unten = 0;
        for (const QString& wort : ganz) {
            const QList<PdfDruck::Wort> x = PdfDruck::woerterWie(w, QRegularExpression::escape(wort));
            QVERIFY2(x.size() == 1, qPrintable(wort + "\n" + PdfDruck::text(pdf->lastFile())));
            QVERIFY2(feld.contains(x[0].box), qPrintable(wort));
        }
        for (const PdfDruck::Wort& x : w)
            if (x.box.top() > punkte(95) - 0.5 && !x.text.startsWith("Brieftext") && x.text != "folgt")
                unten = qMax(unten, x.box.bottom());
        // The body below the subject's last line.
        const PdfDruck::Wort text = woerter(w, "Brieftext")[0];
        QVERIFY2(text.box.top() > unten, qPrintable(QString("%1 %2").arg(text.box.top()).arg(unten)));
    }

    void spalten_data()
    {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("wert");
        QTest::addColumn<bool>("ganz");
        QTest::addColumn<QStringList>("allein");
        QTest::addColumn<QString>("platz");

        const QString lang = "Freundeskreis-Nordwestlindenau Gemeinnütziger Zusammenschluss Ehrenamtlicher "
                             "Mitglieder Ortsgruppe Oberkleinwitzhausen Schwarze Elster";
        QTest::newRow("surname") << "name1" << lang << true << lang.split(' ') << "adresse";
        QTest::newRow("street") << "strasse" << lang << true << lang.split(' ') << "adresse";
        QTest::newRow("town") << "ort" << lang << true << lang.split(' ') << "adresse";
        QStringList betreff;
        for (int i = 1; i <= 30; ++i)
            betreff << QString("Betreff%1").arg(i);
        QTest::newRow("subject") << "subject" << betreff.join(' ') << true
                                 << QStringList{"Betreff1", "Betreff\\d+"} << "textfeld";
        QTest::newRow("word of the body") << "inhalt" << "Anfang" + QString(300, 'x') + "Ende" << true
                                          << QStringList{"Anfangx+", "x+"} << "textfeld";
    }
    // The address stays whole within the address field of a window
    // envelope, subject and body within the text field; no word lies on
    // another or runs past the paper.
    void spalten()
    {
        QFETCH(QString, feld);
        QFETCH(QString, wert);
        QFETCH(bool, ganz);
        QFETCH(QStringList, allein);
        QFETCH(QString, platz);
        QMap<QString, QString> werte{{"name1", "Mustermann"}, {"strasse", "Hauptstraße 5"}, {"ort", "Lindenau"},
                                     {"subject", "Mitgliedsbeitrag"}, {"inhalt", "Brieftext"}};
        werte[feld] = wert;
        QSqlQuery q;
        QVERIFY(q.prepare("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES "
                          "('M','00000001',?,'Erika',?,'04910',?)"));
        q.addBindValue(werte["name1"]);
        q.addBindValue(werte["strasse"]);
        q.addBindValue(werte["ort"]);
        QVERIFY(q.exec());
        QVERIFY(q.prepare("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('W',?,?)"));
        q.addBindValue(werte["subject"]);
        q.addBindValue(werte["inhalt"]);
        QVERIFY(q.exec());
        db->exec("INSERT INTO zahllauf (mid,art,form,bausteinb) VALUES (1,'R','B','W')");
        QCOMPARE(lauf().meldung(), gedruckt(1));

        const QStringList fehler = PdfDruck::ueberdeckungen(pdf->lastFile());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));
        // Nothing of a text kept whole is lost, wherever its lines break.
        const QRegularExpression leer("\\s");
        const QString text = PdfDruck::text(pdf->lastFile());
        QCOMPARE(QString(text).remove(leer).contains(QString(wert).remove(leer)), ganz);
        // In points: the address field from its left edge above the text
        // field, the text field within its margins; pdftotext's boxes may
        // begin a little before a glyph's origin.
        const QSizeF papier = QPrinter(QPrinter::HighResolution).paperRect(QPrinter::Point).size();
        const QRectF bereich =
            (platz == "adresse" ? QRectF(punkte(12), 0, punkte(BriefAdressfeldMm), punkte(95))
                                : QRectF(punkte(25), punkte(95), papier.width() - punkte(45),
                                         papier.height() - punkte(115)))
                .adjusted(-0.5, -0.5, 0.5, 0.5);
        const QList<PdfDruck::Wort> w = PdfDruck::words(pdf->lastFile());
        for (const QString& muster : allein) {
            const QList<PdfDruck::Wort> gefunden = PdfDruck::woerterWie(w, muster);
            for (const PdfDruck::Wort& x : gefunden)
                QVERIFY2(bereich.contains(x.box), qPrintable(QString("%1 at %2..%3, %4..%5")
                                                                 .arg(x.text)
                                                                 .arg(x.box.left())
                                                                 .arg(x.box.right())
                                                                 .arg(x.box.top())
                                                                 .arg(x.box.bottom())));
            QVERIFY2(!gefunden.isEmpty(), qPrintable(muster + "\n" + text));
        }
    }

    // Asked to stop, the run ends after the row it is at; that row is
    // printed and marked, nothing is marked "D", even when it was the last.
    void abbruch_data() { laufAbbruchFaelle(); }
    void abbruch()
    {
        QFETCH(int, wie);
        QFETCH(int, zeilen);
        for (int mid = 1; mid <= zeilen; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NNJNNNNNNNNNNNNNN");
        ZahlungBrief d;
        d.show();
        bool waehrend = false;
        QTimer::singleShot(0, &d, [&d, &waehrend, wie] {
            LaufMaske l(d);
            waehrend = !l.box("&Vorkasse")->isEnabled() && !knopf(&d, "&OK")->isEnabled()
                       && l.box(neuText)->isEnabled()
                       && knopf(&d, "&Abbruch")->isEnabled();
            verlasse(&d, &d, Verlassen(wie));
            waehrend = waehrend && d.isVisible();
        });
        laufe(d, "Zahlungen Brief", abgebrochen);
        QVERIFY(waehrend);
        QVERIFY(!d.isVisible());
        QCOMPARE(PdfDruck::pages(pdf->lastFile()), 1);
        QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE done='J'"), 1);
        QCOMPARE(db->value("SELECT done FROM zahllauf WHERE mid=1").toString(), QString("J"));
        QCOMPARE(laufStatus(*db), QString("NNJNNNNNNNNNNNNNN"));
    }

    // Cancelling the print dialog prints and marks nothing and says
    // nothing; the dialog stays open, ready for another run.
    void druckdialogAbgebrochen()
    {
        zeile(1, "R");
        db->setParam("Status/Zahlungen", "NNJNNNNNNNNNNNNNN");
        ZahlungBrief d;
        d.show();
        LaufMaske l(d);
        pdf->cancelNext();
        {
            ModalAnswerer keiner;
            l.starte();
            VERIFY_ANSWERED(keiner);
            QVERIFY(keiner.seen().isEmpty());
        }
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), 0);
        QVERIFY(l.bereit(neuText));
        QVERIFY(pdf->files().isEmpty());
        QCOMPARE(laufErledigt(*db), QString("1N"));
        QCOMPARE(laufStatus(*db), QString("NNJNNNNNNNNNNNNNN"));
        // A second start prints.
        laufe(d, titel, gedruckt(1));
        QCOMPARE(laufErledigt(*db), QString("1J"));
        QCOMPARE(laufStatus(*db), QString("NNDNNNNNNNNNNNNNN"));
    }

    // A layout that cannot be read (another program holds the database)
    // stops the run before the print dialog, and says so; the dialog stays
    // open, ready for another run.
    void layoutNichtLesbar()
    {
        zeile(1, "R");
        ZahlungBrief d;
        d.show();
        LaufMaske l(d);
        ModalAnswerer a;
        a.messageBox(titel, "Die Einstellungen des Briefs können nicht gelesen werden. Es wurde nichts gedruckt.");
        {
            DbSperre sperre(*db, "EXCLUSIVE");
            QVERIFY(sperre.isValid());
            l.starte();
        }
        VERIFY_ANSWERED(a);
        QVERIFY(d.isVisible());
        QVERIFY(l.bereit(neuText));
        QVERIFY(pdf->files().isEmpty());
        QCOMPARE(laufErledigt(*db), QString("1N"));
    }

    // When the print job cannot be started the run stops with an error:
    // no row is marked printed and no position carried out.
    void druckfehler()
    {
        zeile(1, "R");
        zeile(2, "L");
        db->setParam("Status/Zahlungen", "NNJNNNJNNNNNNNNNN");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(db->filePath("fehlt/briefe.pdf"));
        QCOMPARE(laufAuf(printer).meldung(), QString("Fehler beim Drucken, der Druck wurde abgebrochen."));
        QCOMPARE(laufErledigt(*db), QString("1N 2N"));
        QCOMPARE(laufStatus(*db), QString("NNJNNNJNNNNNNNNNN"));
        QVERIFY(!QFile::exists(db->filePath("fehlt/briefe.pdf")));
    }

    void vollerDatentraeger_data()
    {
        QTest::addColumn<int>("briefe");
        QTest::newRow("50 letters") << 50;
        QTest::newRow("80 letters") << 80;
    }
    // The letters go into a PDF file on a disk that fills up while they are
    // printed: the file is cut off and cannot be read, so no letter counts
    // as printed. Nothing is marked, the positions stay open, and the box
    // says so; the next run prints them all.
    void vollerDatentraeger()
    {
        QFETCH(int, briefe);
        for (int mid = 1; mid <= briefe; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NNJNNNNNNNNNNNNNN");
        VolleAblage ablage;
        QVERIFY(ablage.isValid());
        PdfDruck voll(ablage.pfad());
        QVERIFY(ablage.fuellen(32 * 1024));
        const QString vorher = db->snapshot();
        const QString meldung =
            PdfDruck::abgeschnitten(voll.nextFile()) + "\nKein Brief wurde als gedruckt vermerkt.";
        QCOMPARE(lauf({}, &voll).meldung(), meldung);
        QCOMPARE(db->snapshot(), vorher);
        QCOMPARE(PdfDruck::pages(voll.lastFile()), 0);

        ablage.freigeben();
        QCOMPARE(lauf({}, &voll).meldung(), gedruckt(briefe));
        QCOMPARE(PdfDruck::pages(voll.lastFile()), briefe);
        QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE done='J'"), briefe);
        QCOMPARE(laufStatus(*db), QString("NNDNNNNNNNNNNNNNN"));
    }

    void markenScheitern_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<bool>("sperre");
        QTest::addColumn<bool>("gespeichert");
        // At a row's mark and at the progress string.
        for (const char* wo : {"BEFORE UPDATE ON zahllauf WHEN NEW.mid=2", "BEFORE UPDATE ON parameter"}) {
            for (const QString& fall : TestDb::faults(wo))
                QTest::newRow(qPrintable(fall)) << fall << false << false;
        }
        QTest::newRow("another program holds the write lock") << QString() << true << false;
        QTest::newRow("database that may not be written") << TestDb::nurLesbar() << false << false;
        QTest::newRow("no fault") << QString() << false << true;
    }
    // The marks of the printed letters and the positions of the kinds met
    // are stored all or nothing; when they cannot be, the message says that
    // the pages were printed but not marked.
    void markenScheitern()
    {
        QFETCH(QString, fall);
        QFETCH(bool, sperre);
        QFETCH(bool, gespeichert);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->setParam("Status/Zahlungen", "NNJNNNNNNNNNNNNNN");
        if (!fall.isEmpty())
            db->fail(fall);
        const QString vorher = db->snapshot();
        {
            std::unique_ptr<DbSperre> andere;
            if (sperre)
                andere = std::make_unique<DbSperre>(*db, "IMMEDIATE");
            QCOMPARE(lauf().meldung(),
                     gespeichert ? gedruckt(3)
                                 : "3 Seiten wurden gedruckt, konnten aber nicht als gedruckt vermerkt werden. "
                                   "Ein neuer Lauf druckt sie noch einmal.\n"
                                       + TestDb::grund(fall));
            if (andere)
                QVERIFY(andere->waits() > 0);
        }
        db->allowAgain();
        QCOMPARE(PdfDruck::pages(pdf->lastFile()), 3);
        if (gespeichert) {
            QCOMPARE(laufErledigt(*db), QString("1J 2J 3J"));
            QCOMPARE(laufStatus(*db), QString("NNDNNNNNNNNNNNNNN"));
        } else {
            QCOMPARE(db->snapshot(), vorher);
        }
    }

    void laufGeschlossen_data()
    {
        QTest::addColumn<QString>("anderes");
        QTest::addColumn<int>("ende");
        const int gedruckt = int(ZahlBriefErgebnis::Ende::Gedruckt);
        const int geaendert = int(ZahlBriefErgebnis::Ende::LaufGeaendert);
        QTest::newRow("a row blocked") << "UPDATE zahllauf SET sperren='J' WHERE mid=2" << gedruckt;
        QTest::newRow("a row made an e-mail")
            << "UPDATE zahllauf SET form='M' WHERE mid=2" << int(ZahlBriefErgebnis::Ende::NichtVermerkt);
        QTest::newRow("run closed")
            << "DELETE FROM zahllauf;DELETE FROM parameter WHERE key='Status/Zahlungen'" << geaendert;
        QTest::newRow("run closed and a new one made")
            << "DELETE FROM zahllauf;UPDATE parameter SET wert='JNJNNNNNNNNNNNNNN' WHERE key='Status/Zahlungen';"
               "INSERT INTO zahllauf (mid,art,form,cent,done) VALUES (2,'D','B',3600,'N');"
               "INSERT INTO zahllauf (mid,art,form,bausteinb,cent,done) VALUES (3,'R','B','T',3600,'N')"
            << geaendert;
        QTest::newRow("the next year's run made with the same rows")
            << "DELETE FROM zahllauf;UPDATE parameter SET wert='NNJNNNNNNNNNNNNNN' WHERE key='Status/Zahlungen';"
               "INSERT INTO zahllauf (mid,art,form,bausteinb,cent,done,jahr) VALUES "
               "(1,'R','B','T',1001,'N',2027),(2,'R','B','T',1002,'N',2027),(3,'R','B','T',1003,'N',2027)"
            << geaendert;
    }
    // Another program changes the run while the letters are printed: a row
    // blocked meanwhile is marked as printed all the same, but once a
    // printed row is no longer the one read, or another program has closed
    // the run (and maybe made it anew for the next year), no row and no
    // position is marked, and the message says that the pages were printed
    // unmarked.
    void laufGeschlossen()
    {
        QFETCH(QString, anderes);
        QFETCH(int, ende);
        for (int mid = 1; mid <= 3; ++mid)
            zeile(mid, "R");
        db->exec("UPDATE zahllauf SET jahr=2026");
        db->setParam("Status/Zahlungen", "NNJNNNNNNNNNNNNNN");
        QString vorher;
        const ZahlBriefErgebnis e = lauf({}, nullptr, [&](const QString& mid) {
            if (mid == "1") {
                QVERIFY(anderesProgramm(*db, anderes));
                vorher = db->snapshot();
            }
        });
        QCOMPARE(PdfDruck::pages(pdf->lastFile()), 3);
        QCOMPARE(int(e.ende), ende);
        if (e.ende == ZahlBriefErgebnis::Ende::Gedruckt) {
            QCOMPARE(e.meldung(), gedruckt(3));
            QCOMPARE(laufErledigt(*db), QString("1J 2J 3J"));
            QCOMPARE(laufStatus(*db), QString("NNDNNNNNNNNNNNNNN"));
            return;
        }
        QVERIFY(e.istFehler());
        QCOMPARE(db->snapshot(), vorher);
        if (e.ende == ZahlBriefErgebnis::Ende::LaufGeaendert)
            QCOMPARE(e.meldung(), QString("3 Seiten wurden gedruckt, aber ein anderes Programm hat den Zahllauf "
                                          "inzwischen abgeschlossen oder neu erstellt. Im neuen Zahllauf wurde "
                                          "nichts als gedruckt vermerkt."));
    }

    // A printed row is printed again only when asked for, after a warning.
    void neuDrucken()
    {
        zeile(1, "R", "B", "J");
        zeile(2, "R");
        db->setParam("Status/Zahlungen", "NNJNNNNNNNNNNNNNN");
        ZahlungBrief d;
        laufe(d, titel, gedruckt(2), [](LaufMaske& l) {
            l.neuMitWarnung(neuText, "Zahlungen - Briefe",
                            "Achtung: Wenn diese Option aktiviert ist, ist es nicht ausgeschlossen, "
                            "dass Briefe doppelt gedruckt werden!");
        });
        QCOMPARE(seiten().size(), 2);
        QVERIFY(seiten()[0].contains("Name1"));
        QCOMPARE(laufErledigt(*db), QString("1J 2J"));
        QCOMPARE(laufStatus(*db), QString("NNDNNNNNNNNNNNNNN"));
    }

    // Nothing to print: no print job, yet every kind met is marked; a
    // short progress string is not lengthened, a missing one not made.
    void nichtsZuDrucken_data()
    {
        QTest::addColumn<bool>("abgewaehlt");
        QTest::addColumn<QVariant>("vorher");
        QTest::addColumn<QVariant>("nachher");
        QTest::newRow("all kinds unticked") << true << QVariant("NJJNJNJN") << QVariant("NJDNDNDN");
        QTest::newRow("no run") << true << QVariant() << QVariant();
        QTest::newRow("no letter rows") << false << QVariant("JJNJNNNNNNNNNNNNN") << QVariant("JJNJNNNNNNNNNNNNN");
    }
    void nichtsZuDrucken()
    {
        QFETCH(bool, abgewaehlt);
        QFETCH(QVariant, vorher);
        QFETCH(QVariant, nachher);
        if (abgewaehlt) {
            zeile(1, "R");
            zeile(2, "r");
            zeile(3, "L");
            zeile(4, "G");
        } else {
            zeile(1, "R", "M");
            zeile(2, "r", "M");
        }
        if (vorher.isValid())
            db->setParam("Status/Zahlungen", vorher.toString());
        ZahlungBrief d;
        laufe(d, titel, gedruckt(0), [abgewaehlt](LaufMaske& l) {
            for (QCheckBox* b : l.boxen)
                b->setChecked(!abgewaehlt && b->isChecked());
        });
        QCOMPARE(pdf->files().size(), 1);
        QVERIFY(!QFile::exists(pdf->lastFile()));
        QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE done='J'"), 0);
        QCOMPARE(db->value("SELECT wert FROM parameter WHERE key='Status/Zahlungen'"), nachher);
    }

    // A run with nothing to mark writes nothing, so another program that is
    // reading the database meanwhile is no hindrance.
    void nichtsZuVermerkenNebenLeser()
    {
        zeile(1, "R", "M");
        db->setParam("Status/Zahlungen", "NJNNNNNNNNNNNNNNN");
        const QString vorher = db->snapshot();
        DbSperre leser(*db, "SHARED");
        QVERIFY(leser.isValid());
        QCOMPARE(lauf().meldung(), gedruckt(0));
        leser.release();
        QCOMPARE(db->snapshot(), vorher);
    }

    // Idle, the dialog's ways out leave the run as it is.
    void verlassen_data() { verlassenFaelle(); }
    void verlassen()
    {
        QFETCH(int, wie);
        zeile(1, "R");
        ZahlungBrief d;
        verlasseUntaetig(d, Verlassen(wie));
        QVERIFY(pdf->files().isEmpty());
        QCOMPARE(laufErledigt(*db), QString("1N"));
    }

    // The payment menu runs the dialog and then follows the new state.
    void menu()
    {
        zeile(1, "R");
        db->setParam("Status/Zahlungen", "NNJNNNNNNNNNNNNNN");
        VemoMain w;
        QAction* briefe = laufUeberMenue<ZahlungBrief>(&w, "&Briefe", "Zahlungen - Briefe", titel, gedruckt(1));
        QVERIFY(briefe);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(PdfDruck::pages(pdf->lastFile()), 1);
        QCOMPARE(briefe->text(), QString("&Briefe (ok)"));
    }

    // The demo association's open run has letters to print, and so has a
    // run created anew from its members.
    void demoVerein()
    {
        db->exec("DELETE FROM parameter;\nDELETE FROM textbaustein");
        QString fehler;
        QVERIFY2(loadSqlFile(db->path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
        UtilInit(true);
        QCOMPARE(lauf().meldung(), gedruckt(3));
        QCOMPARE(db->rows("SELECT mid FROM zahllauf WHERE done='J' ORDER BY mid"), QString("3\n6\n10"));
        const QStringList s = seiten();
        QCOMPARE(s.size(), 3);
        for (const QString& t : s) {
            QVERIFY(!t.contains('%'));
            QVERIFY(t.contains(QString::number(QDate::currentDate().year())));
        }

        {
            ZahlungErst erst;
            erst.show();
            ModalAnswerer erstellt;
            erstellt.dialog<QMessageBox>([](QMessageBox* m) { m->button(QMessageBox::Ok)->click(); });
            klicke(&erst, "&Ok");
            VERIFY_ANSWERED(erstellt);
        }
        const int briefe = db->count("SELECT z.mid FROM zahllauf z JOIN adresse a ON a.art='M' AND "
                                     "a.key=substr('0000000'||z.mid,-8) WHERE z.form='B' AND z.art<>'D'");
        QVERIFY2(briefe >= 2, qPrintable(QString::number(briefe)));
        QCOMPARE(lauf().meldung(), gedruckt(briefe));
        QCOMPARE(seiten().size(), briefe);
        QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE form='B' AND art<>'D' AND done='J'"), briefe);
    }
};

VEMO_TEST_MAIN(TestZahlBrief)
#include "tst_zahlbrief.moc"

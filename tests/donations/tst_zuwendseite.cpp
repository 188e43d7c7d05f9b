// One donation receipt as printed: read back from the PDF as text, as word
// boxes and as an image.

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

#include "core/druck.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "donations/zuwendseite.h"
#include "tests/donations/zuwendungen.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

const QDate spendenTag(2025, 3, 10);

// The receipts the pages print, as the last preparation left them.
ZuwendBelege belege;

// The receipts of `indices` printed into `file` as one run.
struct Lauf {
    explicit Lauf(const QString& file)
        : printer(QPrinter::HighResolution)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    }
    QList<bool> drucke(const QList<int>& indices)
    {
        QList<bool> seiten;
        for (int i : indices)
            seiten << DruckZuwend(&printer, &painter, belege, i, !painter.isActive(), &fehler);
        if (painter.isActive())
            painter.end();
        return seiten;
    }
    QPrinter printer;
    QPainter painter;
    bool fehler = false;
};

// Member 42 with one contribution of `art` and `cent`, prepared.
void einBeleg(TestDb& db, const QString& art, long long cent, int mid = 42)
{
    zuwendEinstellungen(db);
    zuwendAdresse(db, mid, "Anna", "Albrecht", "Lindenstraße 12", "04910", "Lindenau");
    zuwendung(db, mid, UtilDbDatum(spendenTag), 1, art, cent);
    QCOMPARE(PrepareZuwend(mid, 0, QDate(2025, 1, 1), QDate(2025, 12, 31), QDate(2000, 1, 1),
                           QDate::currentDate(), false, &belege),
             1);
}

QList<PdfDruck::Wort> woerterMit(const QList<PdfDruck::Wort>& alle, const QString& text)
{
    QList<PdfDruck::Wort> treffer;
    for (const PdfDruck::Wort& w : alle)
        if (w.text == text)
            treffer << w;
    return treffer;
}

// The darkest grey of a square of 2k+1 pixels around (x, y).
int dunkelste(const QImage& bild, int x, int y, int k = 2)
{
    int grau = 255;
    for (int yy = y - k; yy <= y + k; ++yy)
        for (int xx = x - k; xx <= x + k; ++xx)
            grau = qMin(grau, qGray(bild.pixel(xx, yy)));
    return grau;
}

// The centre of the dark run that crosses the line of pixels from `von` to
// `bis` (one of the coordinates fixed); -1 when there is none.
double dunklerLauf(const QImage& bild, QPoint von, QPoint bis)
{
    const bool waagerecht = von.y() == bis.y();
    int erster = -1, letzter = -1;
    for (QPoint p = von; p != bis; p += waagerecht ? QPoint(1, 0) : QPoint(0, 1)) {
        if (qGray(bild.pixel(p)) < 128) {
            const int c = waagerecht ? p.x() : p.y();
            if (erster < 0)
                erster = c;
            letzter = c;
        }
    }
    return erster < 0 ? -1 : (erster + letzter) / 2.0;
}

// Whether the pixels of row y from x0 to x1 are dark nearly throughout: a
// rule drawn across them.
bool istLinie(const QImage& bild, int y, int x0, int x1)
{
    int dunkel = 0;
    for (int x = x0; x <= x1; ++x)
        dunkel += qGray(bild.pixel(x, y)) < 160;
    return dunkel * 10 >= (x1 - x0 + 1) * 9;
}

bool hatTinte(const QImage& bild, int y, int x0, int x1)
{
    for (int x = x0; x <= x1; ++x)
        if (qGray(bild.pixel(x, y)) < 160)
            return true;
    return false;
}

// The rows of a rule that crosses the columns x0..x1 somewhere between the
// rows y0 and y1, as [first, last]; {-1, -1} when there is none.
QPair<int, int> linie(const QImage& bild, int x0, int x1, int y0, int y1)
{
    int y = y0;
    while (y <= y1 && !istLinie(bild, y, x0, x1))
        ++y;
    if (y > y1)
        return {-1, -1};
    const int erste = y;
    while (istLinie(bild, y + 1, x0, x1))
        ++y;
    return {erste, y};
}

// The bands of inked rows between the rows y0 and y1 in the columns x0..x1,
// each as [first, last]: one for each line of text that no other touches.
QList<QPair<int, int>> baender(const QImage& bild, int x0, int x1, int y0, int y1)
{
    QList<QPair<int, int>> liste;
    for (int y = y0; y <= y1; ++y) {
        if (!hatTinte(bild, y, x0, x1))
            continue;
        if (!liste.isEmpty() && liste.last().second == y - 1)
            liste.last().second = y;
        else
            liste << qMakePair(y, y);
    }
    return liste;
}

}  // namespace

class TstZuwendSeite : public QObject
{
    Q_OBJECT

private slots:
    void content();
    void alignment();
    void memberNumberLine_data();
    void memberNumberLine();
    void cross_data();
    void cross();
    void geometryAt600Dpi();
    void addressInsideItsBox_data();
    void addressInsideItsBox();
    void longTextFits();
    void textsKeepToTheirPlaces_data();
    void textsKeepToTheirPlaces();
    void pagesAndRecords();
    void printFailure();
};

void TstZuwendSeite::content()
{
    TestDb db;
    einBeleg(db, "G", 1234567);
    Lauf lauf(db.filePath("beleg.pdf"));
    QCOMPARE(lauf.drucke({0}), QList<bool>{true});
    QCOMPARE(PdfDruck::pages(db.filePath("beleg.pdf")), 1);
    const QString t = PdfDruck::text(db.filePath("beleg.pdf"));
    const auto hat = [&](const QString& zeile) {
        QVERIFY2(PdfDruck::folge(t, zeile.split(' ')), qPrintable(zeile + "\n" + t));
    };
    // Letterhead, return address and the address window.
    hat("Velmarogruppe Deutschland");
    hat("Kreisverband Lindenau");
    hat("Marktplatz 7, 04910 Lindenau");
    hat("Velmarogruppe KV Lindenau, Marktplatz 7, 04910 Lindenau");
    QCOMPARE(t.count("Anna Albrecht"), 2);
    QCOMPARE(t.count("Lindenstraße 12"), 2);
    // Window, donor box, the address lines of the letterhead and the return line.
    QCOMPARE(t.count("04910 Lindenau"), 4);
    // Title, legal basis, donor box.
    hat("Bestätigung über Geldzuwendung / Mitgliedsbeitrag");
    hat("Im Sinne des § 34g, § 10b des Einkommensteuergesetzes an politische Parteien im Sinne des "
        "Parteiengesetzes");
    hat("Name und Anschrift des Zuwendenden");
    hat("Mitgliedsnummer 42");
    // The amount in figures (the system locale's form), in words, the day.
    hat("Betrag der Zuwendung - in Ziffern - - in Buchstaben - Tag der Zuwendung:");
    hat("12.345,67 " + UtilZahlwort(1234567) + " 10.03.2025");
    hat("Es handelt sich um den Verzicht auf Erstattung von Aufwendungen Ja Nein");
    hat("Es wird bestätigt, dass diese Zuwendung ausschließlich für die satzungsgemäßen Zwecke verwendet wird.");
    // Place, print date and function above the signature line.
    hat("Lindenau, den " + UtilAnzeigeDatum(QDate::currentDate()) + ", Kreisschatzmeisterin");
    hat("Ort, Datum, Funktion");
    hat("Hinweis:");
    hat("Wer vorsätzlich oder grob fahrlässig eine unrichtige Zuwendungsbestätigung erstellt oder wer "
        "veranlasst, dass Zuwendungen nicht zu");
    hat("den in der Zuwendungsbestätigung angegebenen steuerbegünstigten Zwecken verwendet werden, haftet für "
        "die Steuer, die dem Fiskus");
    hat("durch einen etwaigen Abzug der Zuwendungen beim Zuwender entgeht (§ 34g Satz 3, § 10b Abs. 4 EStG, "
        "§ 9 Abs. 3 KStG, § 9 Nr. 5");
    hat("GewStG).");
    // From the top: letterhead, window, title, donor, amount, waiver,
    // confirmation, signature, note.
    const QStringList folge = {"Kreisverband Lindenau", "Velmarogruppe KV Lindenau", "Bestätigung",
                               "Name und Anschrift", "Mitgliedsnummer", "12.345,67", "Verzicht",
                               "Es wird bestätigt", "Ort, Datum", "Hinweis:", "GewStG"};
    for (int i = 1; i < folge.size(); ++i)
        QVERIFY2(t.indexOf(folge[i - 1]) < t.indexOf(folge[i]), qPrintable(folge[i]));
    // The print fonts are left at 10 pt.
    QCOMPARE(wFont.pointSizeF(), 10.0);
    QCOMPARE(wFontBold.pointSizeF(), 10.0);
}

void TstZuwendSeite::alignment()
{
    TestDb db;
    einBeleg(db, "G", 1234567);
    Lauf lauf(db.filePath("beleg.pdf"));
    lauf.drucke({0});
    const QList<PdfDruck::Wort> w = PdfDruck::words(db.filePath("beleg.pdf"));
    const double papier = lauf.printer.paperRect(QPrinter::Point).width();
    // Right-aligned to 7 11/16 inch: the day of the contribution and its caption.
    QCOMPARE(woerterMit(w, "10.03.2025").size(), 1);
    QVERIFY(qAbs(woerterMit(w, "10.03.2025")[0].box.right() - (7 + 11 / 16.0) * 72) < 1.5);
    QVERIFY(qAbs(woerterMit(w, "Zuwendung:")[0].box.right() - (7 + 11 / 16.0) * 72) < 1.5);
    // Centred on 4 3/8 inch: the amount in words.
    const QList<PdfDruck::Wort> wort = woerterMit(w, UtilZahlwort(1234567));
    QCOMPARE(wort.size(), 1);
    QVERIFY2(qAbs(wort[0].box.center().x() - 4.375 * 72) < 1.5, qPrintable(QString::number(wort[0].box.center().x())));
    // The letterhead ends half an inch before the paper's right edge.
    const QList<PdfDruck::Wort> kopf = woerterMit(w, "Deutschland");
    QVERIFY(!kopf.isEmpty());
    QVERIFY2(qAbs(kopf[0].box.right() - (papier - 36)) < 1.5, qPrintable(QString::number(kopf[0].box.right())));
    // The amount in figures starts at 1 1/16 inch.
    QVERIFY(qAbs(woerterMit(w, "12.345,67")[0].box.left() - (1 + 1 / 16.0) * 72) < 1.5);
}

void TstZuwendSeite::memberNumberLine_data()
{
    QTest::addColumn<int>("mid");
    QTest::addColumn<bool>("zeigt");

    QTest::newRow("1") << 1 << true;
    QTest::newRow("999999") << 999999 << true;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("provisional 1000000") << 1000000 << false;
}

void TstZuwendSeite::memberNumberLine()
{
    QFETCH(int, mid);
    QFETCH(bool, zeigt);
    TestDb db;
    einBeleg(db, "G", 5000, mid);
    Lauf lauf(db.filePath("beleg.pdf"));
    lauf.drucke({0});
    const QList<PdfDruck::Wort> w = PdfDruck::words(db.filePath("beleg.pdf"));
    QCOMPARE(!woerterMit(w, "Mitgliedsnummer").isEmpty(), zeigt);
    QCOMPARE(!woerterMit(w, QString::number(mid)).isEmpty(), zeigt);

    // In the donor box (below 4 1/2 inch) the street stands two lines
    // below the name, with or without the number between them.
    double name = -1, strasse = -1;
    for (const PdfDruck::Wort& x : w) {
        if (x.box.top() < 4.5 * 72)
            continue;
        if (x.text == "Albrecht")
            name = x.box.top();
        if (x.text == "Lindenstraße")
            strasse = x.box.top();
    }
    DruckInit();
    const QFontMetrics fm(wFont, &lauf.printer);
    const double zeile = (fm.ascent() + fm.descent()) * 72.0 / lauf.printer.resolution();
    QVERIFY2(qAbs(strasse - name - 2 * zeile) < 0.5, qPrintable(QString("%1 %2 %3").arg(name).arg(strasse).arg(zeile)));
}

void TstZuwendSeite::cross_data()
{
    QTest::addColumn<QString>("art");
    QTest::addColumn<bool>("ja");

    QTest::newRow("A") << "A" << true;
    QTest::newRow("G") << "G" << false;
    QTest::newRow("Z") << "Z" << false;
    QTest::newRow("M") << "M" << false;
    QTest::newRow("T") << "T" << false;
}

void TstZuwendSeite::cross()
{
    QFETCH(QString, art);
    QFETCH(bool, ja);
    TestDb db;
    einBeleg(db, art, 5000);
    Lauf lauf(db.filePath("beleg.pdf"));
    lauf.drucke({0});
    const QImage bild(PdfDruck::pagePng(db.filePath("beleg.pdf"), 1, 100));
    QVERIFY(!bild.isNull());
    // The centres of the two circles, 6 and 6 13/16 inch from the left,
    // 6 9/16 inch from the top; empty unless crossed.
    const int y = int(6.5625 * 100);
    QCOMPARE(dunkelste(bild, 600, y) < 128, ja);
    QCOMPARE(dunkelste(bild, 681, y) < 128, !ja);
    // The circles themselves are drawn either way: their left edges.
    QVERIFY(dunkelste(bild, int(5.875 * 100), y, 1) < 160);
    QVERIFY(dunkelste(bild, int(6.6875 * 100), y, 1) < 160);
}

void TstZuwendSeite::geometryAt600Dpi()
{
    TestDb db;
    einBeleg(db, "G", 5000);
    Lauf lauf(db.filePath("beleg.pdf"));
    lauf.printer.setResolution(600);
    lauf.printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    QCOMPARE(lauf.printer.resolution(), 600);
    QCOMPARE(lauf.printer.pageRect(QPrinter::DevicePixel).toRect().topLeft(), QPoint(150, 150));
    lauf.drucke({0});

    // The donor box's edges lie at device x 450 and y 2550, that is 150
    // pixels further on the paper; the pen (6 pixels) is centred on them.
    const QRect ausschnitt(500, 2600, 1000, 400);
    const QImage bild(PdfDruck::pagePng(db.filePath("beleg.pdf"), 1, 600, ausschnitt));
    QCOMPARE(bild.size(), ausschnitt.size());
    const auto papier = [&](QPoint p) { return p - ausschnitt.topLeft(); };
    // Left of the donor's lines, which begin 1/16 inch inside the box.
    const double links = dunklerLauf(bild, papier({500, 2900}), papier({630, 2900}));
    const double oben = dunklerLauf(bild, papier({1400, 2600}), papier({1400, 2760}));
    QVERIFY2(qAbs(links + ausschnitt.left() - 150 - 450) <= 1, qPrintable(QString::number(links)));
    QVERIFY2(qAbs(oben + ausschnitt.top() - 150 - 2550) <= 1, qPrintable(QString::number(oben)));
}

void TstZuwendSeite::addressInsideItsBox_data()
{
    // The box in sixteenths of an inch from the paper's edges, and the
    // lines of text it holds.
    QTest::addColumn<QRect>("kasten");
    QTest::addColumn<int>("zeilen");

    QTest::newRow("donor box: caption, name, number, street, place") << QRect(16, 72, 108, 17) << 5;
    QTest::newRow("address window: name, street, place") << QRect(16, 38, 60, 18) << 3;
}

// Every line of the address, descenders included, stands inside its box on
// the page as rendered: clear of the rules and of the other lines, nothing
// of it below the box.
void TstZuwendSeite::addressInsideItsBox()
{
    QFETCH(QRect, kasten);
    QFETCH(int, zeilen);
    TestDb db;
    zuwendEinstellungen(db);
    zuwendAdresse(db, 42, "Gregor", "Eichberg", "Pappelweg 9", "04109", "Leipzig");
    zuwendung(db, 42, UtilDbDatum(spendenTag), 1, "G", 5000);
    QCOMPARE(PrepareZuwend(42, 0, QDate(2025, 1, 1), QDate(2025, 12, 31), QDate(2000, 1, 1),
                           QDate::currentDate(), false, &belege),
             1);
    Lauf lauf(db.filePath("beleg.pdf"));
    lauf.drucke({0});

    const int dpi = 300;
    const auto px = [](int sechzehntel) { return sechzehntel * dpi / 16; };
    const QRect box(px(kasten.left()), px(kasten.top()), px(kasten.width()), px(kasten.height()));
    const QRect ausschnitt = box.adjusted(-dpi / 8, -dpi / 8, dpi / 8, dpi / 8);
    const QImage bild(PdfDruck::pagePng(db.filePath("beleg.pdf"), 1, dpi, ausschnitt));
    QCOMPARE(bild.size(), ausschnitt.size());
    const QRect b = box.translated(-ausschnitt.topLeft());
    // Inside the side rules.
    const int x0 = b.left() + dpi / 32;
    const int x1 = b.right() - dpi / 32;

    const QPair<int, int> oben = linie(bild, x0, x1, b.top() - dpi / 32, b.top() + dpi / 32);
    const QPair<int, int> unten = linie(bild, x0, x1, b.bottom() - dpi / 32, b.bottom() + dpi / 32);
    QVERIFY(oben.first >= 0 && unten.first >= 0);
    const QList<QPair<int, int>> text = baender(bild, x0, x1, oben.second + 1, unten.first - 1);
    QString lage;
    for (const auto& band : text)
        lage += QString(" %1-%2").arg(band.first).arg(band.second);
    lage += QString(", rules %1-%2 and %3-%4").arg(oben.first).arg(oben.second).arg(unten.first).arg(unten.second);
    QVERIFY2(text.size() == zeilen, qPrintable(lage));
    QVERIFY2(text.first().first > oben.second + 1, qPrintable(lage));
    QVERIFY2(text.last().second < unten.first - 1, qPrintable(lage));
    QVERIFY2(baender(bild, x0, x1, unten.second + 1, unten.second + dpi / 16).isEmpty(), qPrintable(lage));
}

void TstZuwendSeite::longTextFits()
{
    TestDb db;
    einBeleg(db, "G", 5000);
    // A name far longer than the window and the box are wide.
    QStringList teile;
    for (int i = 1; i <= 14; ++i)
        teile << QString("Stiftung%1").arg(i);
    belege.adr1 = teile.join(' ');
    Lauf lauf(db.filePath("beleg.pdf"));
    lauf.drucke({0});
    // Every word is printed, twice, and none beyond the printable area.
    const QString t = PdfDruck::text(db.filePath("beleg.pdf"));
    for (const QString& w : teile)
        QVERIFY2(t.count(QRegularExpression("\\b" + w + "\\b")) == 2, qPrintable(w + "\n" + t));
    const double rand = lauf.printer.pageRect(QPrinter::Point).right();
    for (const PdfDruck::Wort& w : PdfDruck::words(db.filePath("beleg.pdf")))
        QVERIFY2(w.box.right() <= rand + 0.5, qPrintable(QString("%1 %2 %3").arg(w.text).arg(w.box.right()).arg(rand)));
}

void TstZuwendSeite::textsKeepToTheirPlaces_data()
{
    // Which text is wide: a line of the address, the amount (its words),
    // the signatory's function; the wide text, how often the receipt shows
    // it and the places (in inches from the paper's edges) where each of
    // its words must lie.
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("wert");
    QTest::addColumn<int>("anzahl");
    QTest::addColumn<QList<QRectF>>("plaetze");

    const QRectF fenster(1, 2.375, 3.75, 1.125);
    const QRectF spenderKasten(1, 4.5, 6.75, 1.0625);
    const QRectF betragKasten(1, 5.6875, 6.75, 0.5);
    const QRectF unterschrift(1, 8.5, 6.75, 1);
    // Words the rest of the page does not show, so that each can be counted.
    QTest::newRow("name") << "adr1"
                          << "Förderverein Freundeskreis Ortsgruppe Nordwestlindenau Gemeinnütziger "
                             "Zusammenschluss Ehrenamtlicher Mitglieder"
                          << 2 << QList<QRectF>{fenster, spenderKasten};
    QTest::newRow("street") << "adr2"
                            << "Straße Vereinigter Gemeinden Landkreis Nordsachsen Hausnummer 117a Hinterhaus"
                            << 2 << QList<QRectF>{fenster, spenderKasten};
    QTest::newRow("place") << "adr3"
                           << "04911 Oberkleinwitzhausen Schwarze Elster Ortsteil Niederkleinwitz Unterdorf"
                           << 2 << QList<QRectF>{fenster, spenderKasten};
    QTest::newRow("amount in words") << "cent" << "177777777" << 1 << QList<QRectF>{betragKasten};
    QTest::newRow("function") << "Spende/Funkt"
                              << "Schatzmeisterin Kreisvorstand Ortsverbände Nordbezirk Stellvertretende "
                                 "Vorsitzende Finanzausschuss Rechnungsprüfung"
                              << 1 << QList<QRectF>{unterschrift};
}

// A text wider than its place is set smaller, whole, and stays there: the
// address inside the window and the donor box, the amount in words between
// the figures and the day, the function above the signature line. No word
// lies on another.
void TstZuwendSeite::textsKeepToTheirPlaces()
{
    QFETCH(QString, feld);
    QFETCH(QString, wert);
    QFETCH(int, anzahl);
    QFETCH(QList<QRectF>, plaetze);
    TestDb db;
    const long long cent = feld == "cent" ? wert.toLongLong() : 5000;
    einBeleg(db, "G", cent);
    QString text = wert;
    if (feld == "adr1")
        belege.adr1 = wert;
    else if (feld == "adr2")
        belege.adr2 = wert;
    else if (feld == "adr3")
        belege.adr3 = wert;
    else if (feld == "cent")
        text = UtilZahlwort(cent);
    else
        db.setParam(feld, wert);
    Lauf lauf(db.filePath("beleg.pdf"));
    QCOMPARE(lauf.drucke({0}), QList<bool>{true});

    const QStringList fehler = PdfDruck::ueberdeckungen(db.filePath("beleg.pdf"));
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));
    const QList<PdfDruck::Wort> w = PdfDruck::words(db.filePath("beleg.pdf"));
    for (const QString& teil : text.split(' ')) {
        const QList<PdfDruck::Wort> gefunden = woerterMit(w, teil);
        QVERIFY2(gefunden.size() == anzahl, qPrintable(QString("%1: %2").arg(teil).arg(gefunden.size())));
        for (const PdfDruck::Wort& x : gefunden) {
            const bool drin = std::any_of(plaetze.cbegin(), plaetze.cend(), [&](const QRectF& zoll) {
                const QRectF platz(zoll.topLeft() * 72, zoll.size() * 72);
                return platz.contains(x.box);
            });
            QVERIFY2(drin, qPrintable(QString("%1 at %2..%3, %4..%5").arg(teil).arg(x.box.left() / 72).arg(
                               x.box.right() / 72).arg(x.box.top() / 72).arg(x.box.bottom() / 72)));
        }
    }
    // The figures and the day of the contribution stand whole beside the words.
    QCOMPARE(woerterMit(w, UtilCentText(cent, QLocale())).size(), 1);
    QCOMPARE(woerterMit(w, UtilAnzeigeDatum(spendenTag)).size(), 1);
}

void TstZuwendSeite::pagesAndRecords()
{
    TestDb db;
    zuwendEinstellungen(db);
    ZuwendZwidatStart();
    belege = ZuwendBelege();
    belege.mid = 7;
    belege.tab = {{QDate(2025, 3, 1), 1, 5000, "G", QDate(2026, 1, 5)},
                  {QDate(2025, 3, 1), 2, 0, "Z", QDate(2026, 1, 5)},    // merged into the first
                  {QDate(2025, 3, 2), 1, 7000, "S", QDate(2026, 1, 5)}, // never a receipt
                  {QDate(2025, 3, 3), 4, 2000, "A", QDate(2024, 2, 1)},
                  {QDate(2025, 3, 4), 1, 3000, "M", QDate(2026, 1, 5)}};

    Lauf lauf(db.filePath("lauf.pdf"));
    QCOMPARE(lauf.drucke({-1, 0, 1, 2, 3, 5, 4}), QList<bool>({false, true, false, false, true, false, true}));
    QVERIFY(!lauf.fehler);
    // One page each; the first begins the painter, the others are new pages.
    QCOMPARE(PdfDruck::pages(db.filePath("lauf.pdf")), 3);
    // Every entry of the table but kind "S" records its booking, also the
    // merged one that has no page.
    QCOMPARE(db.rows("SELECT jdatum,jlfd,drudat FROM zwispende ORDER BY jdatum,jlfd"),
             QString("2025-03-01|1|2026-01-05\n2025-03-01|2|2026-01-05\n2025-03-03|4|2024-02-01\n"
                     "2025-03-04|1|2026-01-05"));
    // The reprint bears its earlier date.
    QVERIFY(PdfDruck::text(db.filePath("lauf.pdf")).contains("Lindenau, den 01.02.2024, Kreisschatzmeisterin"));
    ZuwendZwidatEnd(false);

    // Without a run's table the pages are printed and nothing is recorded.
    Lauf ohne(db.filePath("ohne.pdf"));
    QCOMPARE(ohne.drucke({0, 1}), QList<bool>({true, false}));
    QCOMPARE(PdfDruck::pages(db.filePath("ohne.pdf")), 1);
    QSqlQuery q;
    QVERIFY(!q.exec("SELECT * FROM zwispende"));
}

void TstZuwendSeite::printFailure()
{
    TestDb db;
    einBeleg(db, "G", 5000);
    // The painter cannot begin: the file cannot be written.
    Lauf lauf(db.filePath("fehlt/beleg.pdf"));
    QCOMPARE(lauf.drucke({0}), QList<bool>{false});
    QVERIFY(lauf.fehler);

    // A new page on a printer that is not printing fails.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(db.filePath("neu.pdf"));
    QPainter painter;
    bool fehler = false;
    QVERIFY(!DruckZuwend(&printer, &painter, belege, 0, false, &fehler));
    QVERIFY(fehler);
    QVERIFY(!painter.isActive());
}

VEMO_TEST_MAIN(TstZuwendSeite)
#include "tst_zuwendseite.moc"

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSqlQuery>

#include <memory>

#include "bookkeeping/ktodruck.h"
#include "core/druck.h"
#include "tests/bookkeeping/buchungen.h"
#include "tests/support/lesefehler.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/druckwahl.h"

namespace {

// A statement printed through the print frame into a PDF.
struct Auszug {
    QString file;
    int seiten = 0;
    QString fehler;
    bool gedruckt = false;  // as the frame tells
    QString text() const { return PdfDruck::text(file); }
};

Auszug drucke(PdfDruck& pdf, const QString& konto, QDate von, QDate bis, const QString& filter = {})
{
    Auszug a;
    a.gedruckt = KontoDruckRahmen(nullptr, "Test", [&](QPrinter* printer, QPainter* painter) {
        a.seiten = DruckKonto(printer, painter, konto, von, bis, filter, &a.fehler);
        return a.fehler;
    });
    a.file = pdf.lastFile();
    return a;
}

// Words separated by any white space, as pdftotext lays out a printed line.
bool zeile(const QString& text, const QStringList& woerter)
{
    QStringList teile;
    for (const QString& w : woerter)
        teile << QRegularExpression::escape(w);
    return QRegularExpression(teile.join("\\s+")).match(text).hasMatch();
}

// `n` words "<stamm>1" to "<stamm><n>", one blank between them.
QString woerter(const QString& stamm, int n)
{
    QStringList w;
    for (int i = 1; i <= n; ++i)
        w << stamm + QString::number(i);
    return w.join(' ');
}

// The statements of `konten` for a period one after the other, as the
// statement run prints them, in one print job; the pages of each.
QList<int> druckeAlle(const QStringList& konten, QDate von, QDate bis)
{
    QList<int> seiten;
    QString fehler;
    const bool gedruckt = KontoDruckRahmen(nullptr, "Test", [&](QPrinter* printer, QPainter* painter) {
        for (qsizetype i = 0; i < konten.size() && fehler.isEmpty(); ++i) {
            if (i > 0)
                printer->newPage();
            seiten << DruckKonto(printer, painter, konten[i], von, bis, QString(), &fehler);
        }
        return fehler;
    });
    if (!gedruckt)
        seiten.clear();
    return seiten;
}

QString betragText(long long cent)
{
    return QLocale::system().toString(cent / 100.0, 'f', 2);
}

// Whether `woerter` holds `folge` one after the other from `ab` on; *ab
// moves behind it.
bool findeFolge(const QStringList& woerter, const QStringList& folge, qsizetype* ab)
{
    for (qsizetype i = *ab; i + folge.size() <= woerter.size(); ++i) {
        if (woerter.mid(i, folge.size()) == folge) {
            *ab = i + folge.size();
            return true;
        }
    }
    return false;
}

QStringList wortweise(const QString& text)
{
    return text.split(' ', Qt::SkipEmptyParts);
}

// The words of a printed line whose boxes lie beside `neben` (their
// middles within its height).
QList<PdfDruck::Wort> aufZeile(const QList<PdfDruck::Wort>& woerter, const PdfDruck::Wort& neben)
{
    QList<PdfDruck::Wort> z;
    for (const PdfDruck::Wort& w : woerter)
        if (w.page == neben.page && w.box.center().y() > neben.box.top() && w.box.center().y() < neben.box.bottom())
            z << w;
    return z;
}

}  // namespace

class TstDruckKonto : public QObject
{
    Q_OBJECT

private slots:
    void kopfUndZeilen();
    void salden_data();
    void salden();
    void filter();
    void leererZeitraum();
    void mehrereSeiten();
    void langerText();
    void seitenbreite();
    void negativRot();
    void spalten_data();
    void spalten();
    void kennungen_data();
    void kennungen();
    void seitenhoherText_data();
    void seitenhoherText();
    void demoDatenbank();
    void demoSpalten();
    void demoZeilen();
    void nichtLesbar_data();
    void nichtLesbar();
    void rahmenAbbruch();
    void rahmenDruckerFehler();
};

void TstDruckKonto::kopfUndZeilen()
{
    TestDb db;
    db.exec("INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank Girokonto')");
    bucheSalden(db);
    PdfDruck pdf(db.dir());
    const Auszug a = drucke(pdf, "1200", maerz, juni);
    QCOMPARE(a.seiten, 1);
    QCOMPARE(PdfDruck::pages(a.file), 1);
    const QString t = a.text();

    // The label is measured in the normal font but drawn bold, so it may
    // touch the print time.
    QVERIFY2(zeile(t, {"Konto", "1200:", "Bank", "Girokonto", "Druckdatum"}), qPrintable(t));
    QVERIFY(t.contains(QRegularExpression("Druckdatum\\s*" + QDate::currentDate().toString("dd\\.MM\\.yyyy")
                                          + " \\d\\d:\\d\\d\\n")));
    QVERIFY(zeile(t, {"Anfangssaldo", "01.03.2025", "530,00", "EUR", "Seite:", "1/1"}));
    QVERIFY(zeile(t, {"Endsaldo", "30.06.2025", "547,50", "EUR"}));
    QVERIFY(!QRegularExpression("Endsaldo[^\\n]*OP-Name").match(t).hasMatch());
    QVERIFY(zeile(t, {"Beleg", "Betrag", "G.-Konto", "OP-Name", "Datum", "Buchungstext", "Saldo",
                      "Beschluss"}));

    // The lines of the period in date order with the running balance, which
    // starts at the fiscal-year start and leaves out accrual bookings after it.
    QVERIFY(zeile(t, {"3,00", "1950", "01.03.2025", "Abgrenzung", "März", "520,00"}));
    QVERIFY(zeile(t, {"-12,50", "3000", "OV-NORD", "05.03.2025", "Saalmiete", "507,50", "V", "3/2025"}));
    QVERIFY(zeile(t, {"B-17", "40,00", "2000", "zwBar", "01.04.2025", "Spende", "Sommerfest", "547,50"}));
    QVERIFY(t.indexOf("Abgrenzung März") < t.indexOf("Saalmiete"));
    QVERIFY(t.indexOf("Saalmiete") < t.indexOf("Sommerfest"));
    for (const char* nicht : {"Vorjahr", "Vortrag", "Beitrag Februar", "Abgrenzung Februar", "Juli"})
        QVERIFY2(!t.contains(nicht), nicht);
}

void TstDruckKonto::salden_data()
{
    QTest::addColumn<QDate>("von");
    QTest::addColumn<QDate>("bis");
    QTest::addColumn<QString>("anfang");
    QTest::addColumn<QString>("ende");

    // From the fiscal-year start only the accrual booking of that day opens;
    // it is also listed and runs into the end balance.
    QTest::newRow("fiscal year") << QDate(2025, 1, 1) << juni << "500,00" << "547,50";
    // An accrual booking before the first day opens, but never runs.
    QTest::newRow("from 21 February") << QDate(2025, 2, 21) << juni << "527,00" << "547,50";
    QTest::newRow("from 20 February") << QDate(2025, 2, 20) << juni << "527,00" << "547,50";
    QTest::newRow("period ends before lines") << maerz << QDate(2025, 3, 4) << "530,00" << "520,00";
    // An earlier fiscal year starts from its own first day.
    QTest::newRow("previous year") << QDate(2024, 12, 1) << QDate(2024, 12, 31) << "0,00" << "100,00";
}

void TstDruckKonto::salden()
{
    QFETCH(QDate, von);
    QFETCH(QDate, bis);
    QFETCH(QString, anfang);
    QFETCH(QString, ende);
    TestDb db;
    bucheSalden(db);
    PdfDruck pdf(db.dir());
    const QString t = drucke(pdf, "1200", von, bis).text();
    QVERIFY2(zeile(t, {"Anfangssaldo", von.toString("dd.MM.yyyy"), anfang, "EUR"}), qPrintable(t));
    QVERIFY2(zeile(t, {"Endsaldo", bis.toString("dd.MM.yyyy"), ende, "EUR"}), qPrintable(t));
}

void TstDruckKonto::filter()
{
    TestDb db;
    bucheSalden(db);
    buche(db, {"2025-01-01", 2, "1200", "2000", 100, "zwbar", "Kasse Januar", "", "", ""});
    buche(db, {"2025-05-02", 1, "1200", "2000", 2500, "ZWBAR ", "Leerzeichen", "", "", ""});
    PdfDruck pdf(db.dir());
    const QString t = drucke(pdf, "1200", maerz, juni, "ZWBAR").text();
    // Lines of other cost centres count in no balance; a cost centre stored in
    // lower case matches.
    QVERIFY2(zeile(t, {"Anfangssaldo", "01.03.2025", "1,00", "EUR"}), qPrintable(t));
    QVERIFY(zeile(t, {"Endsaldo", "30.06.2025", "41,00", "EUR", "OP-Name", "ZWBAR"}));
    QVERIFY(zeile(t, {"40,00", "2000", "zwBar", "01.04.2025", "Spende", "Sommerfest", "41,00"}));
    QVERIFY(!t.contains("Saalmiete"));
    QVERIFY(!t.contains("Leerzeichen"));
}

void TstDruckKonto::leererZeitraum()
{
    TestDb db;
    bucheSalden(db);
    PdfDruck pdf(db.dir());
    const Auszug a = drucke(pdf, "1200", QDate(2025, 5, 1), QDate(2025, 5, 31), "ZWBAR");
    QCOMPARE(a.seiten, 1);
    QCOMPARE(PdfDruck::pages(a.file), 1);
    const QString t = a.text();
    QVERIFY2(zeile(t, {"Anfangssaldo", "01.05.2025", "40,00", "EUR", "Seite:", "1/1"}), qPrintable(t));
    QVERIFY(zeile(t, {"Endsaldo", "31.05.2025", "40,00", "EUR"}));
    QVERIFY(t.contains("Keine Buchungen im ausgewähten Zeitraum"));
    QVERIFY(!t.contains("OP-Name"));
    QVERIFY(!t.contains("Buchungstext"));

    // An account without any line.
    const Auszug b = drucke(pdf, "9999", maerz, juni);
    QCOMPARE(b.seiten, 1);
    QVERIFY(zeile(b.text(), {"Anfangssaldo", "01.03.2025", "0,00", "EUR", "Seite:", "1/1"}));
}

void TstDruckKonto::mehrereSeiten()
{
    TestDb db;
    // Entered backwards, so the database delivers them against date order.
    long long summe = 0;
    for (int i = 70; i >= 1; --i) {
        const QDate d = QDate(2025, 3, 1).addDays(i);
        buche(db, {d.toString(Qt::ISODate), 1, "1200", "2000", 100LL * i, "", QString("Zeile%1").arg(i), "",
                   "", ""});
    }
    for (int i = 1; i <= 70; ++i)
        summe += 100LL * i;
    PdfDruck pdf(db.dir());
    const Auszug a = drucke(pdf, "1200", maerz, juni);
    // How many lines a page takes depends on the print font the machine
    // offers; 70 never fit on one.
    const int n = a.seiten;
    QVERIFY(n >= 2);
    QCOMPARE(PdfDruck::pages(a.file), n);
    const QString t = a.text();
    for (int s = 1; s <= n; ++s)
        QVERIFY(zeile(t, {"Seite:", QString("%1/%2").arg(s).arg(n)}));
    QCOMPARE(t.count("Buchungstext"), n);
    // Every line once, in date order, the last with the end balance.
    int vorher = -1;
    for (int i = 1; i <= 70; ++i) {
        const QRegularExpression re(QString("\\bZeile%1\\b").arg(i));
        QCOMPARE(t.count(re), 1);
        const int pos = t.indexOf(re);
        QVERIFY2(pos > vorher, qPrintable(QString::number(i)));
        vorher = pos;
    }
    const QString ende = QLocale::system().toString(summe / 100.0, 'f', 2);
    QVERIFY(zeile(t, {"Zeile70", ende}));
    QVERIFY(zeile(t, {"Endsaldo", "30.06.2025", ende, "EUR"}));
    // The second page begins with its own header.
    const int erste = t.indexOf(QString("1/%1").arg(n));
    const int zweite = t.indexOf(QString("2/%1").arg(n));
    const int kopf = t.indexOf("Konto 1200:", erste);
    QVERIFY(kopf > erste);
    QVERIFY(kopf < zweite);
}

void TstDruckKonto::langerText()
{
    TestDb db;
    QStringList woerter;
    for (int i = 1; i <= 60; ++i)
        woerter << QString("Wort%1").arg(i);
    buche(db, {"2025-03-10", 1, "1200", "2000", 100, "", woerter.join(' '), "", "", ""});
    buche(db, {"2025-03-11", 1, "1200", "2000", 200, "", "Danach", "", "", ""});
    PdfDruck pdf(db.dir());
    const QString t = drucke(pdf, "1200", maerz, juni).text();
    // The text wraps inside its column: all words on several lines, the next
    // booking below the last of them, and the resolution column stays clear.
    const QStringList zeilen = t.split('\n');
    int erste = -1, letzte = -1, danach = -1;
    for (int i = 0; i < zeilen.size(); ++i) {
        if (zeilen[i].contains(QRegularExpression("\\bWort1\\b")))
            erste = i;
        if (zeilen[i].contains(QRegularExpression("\\bWort60\\b")))
            letzte = i;
        if (zeilen[i].contains("Danach"))
            danach = i;
    }
    QVERIFY2(erste >= 0 && letzte > erste, qPrintable(t));
    QVERIFY(danach > letzte);
    for (const QString& w : woerter)
        QVERIFY(t.contains(QRegularExpression("\\b" + w + "\\b")));
    QVERIFY(zeile(zeilen[erste], {"1,00", "2000", "10.03.2025", "Wort1"}));
    QVERIFY(zeilen[erste].trimmed().endsWith("1,00"));
}

void TstDruckKonto::seitenbreite()
{
    TestDb db;
    QStringList woerter;
    for (int i = 1; i <= 80; ++i)
        woerter << QString("Wort%1").arg(i);
    buche(db, {"2025-03-10", 1, "1200", "2000", 100, "", woerter.join(' '), "", "V 1", ""});
    // The same statement on a portrait and a landscape page: the booking
    // text takes the width the page leaves it, the resolution stays at the
    // right edge.
    QMap<QPageLayout::Orientation, int> textZeilen;
    for (const auto lage : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        const QString file = db.filePath(QString("lage%1.pdf").arg(int(lage)));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageOrientation(lage);
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        QString fehler;
        QCOMPARE(DruckKonto(&printer, &painter, "1200", maerz, juni, QString(), &fehler), 1);
        painter.end();
        const QString t = PdfDruck::text(file);
        textZeilen[lage] = int(t.split('\n').filter(QRegularExpression("\\bWort\\d+\\b")).size());
        QVERIFY2(zeile(t, {"1,00", "2000", "10.03.2025", "Wort1"}), qPrintable(t));
        QVERIFY(zeile(t, {"1,00", "V", "1"}));
    }
    QVERIFY(textZeilen[QPageLayout::Landscape] >= 2);
    QVERIFY2(textZeilen[QPageLayout::Portrait] > textZeilen[QPageLayout::Landscape],
             qPrintable(QString("%1 / %2").arg(textZeilen[QPageLayout::Portrait])
                            .arg(textZeilen[QPageLayout::Landscape])));
}

void TstDruckKonto::negativRot()
{
    TestDb db;
    buche(db, {"2025-03-10", 1, "1200", "2000", -123456, "", "Rückbuchung", "", "", ""});
    PdfDruck pdf(db.dir());
    const Auszug a = drucke(pdf, "1200", maerz, juni);
    QVERIFY(zeile(a.text(), {"-1.234,56", "2000", "10.03.2025", "Rückbuchung", "-1.234,56"}));
    const QImage bild(PdfDruck::pagePng(a.file, 1, 100));
    QVERIFY(!bild.isNull());
    int rot = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QColor c = bild.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                ++rot;
        }
    QVERIFY(rot > 0);
    // The booking text after the red amount is black again.
    bool textRot = false;
    const int mitte = bild.width() / 2;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = mitte - 100; x < mitte; ++x) {
            const QColor c = bild.pixelColor(x, y);
            textRot = textRot || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
        }
    QVERIFY(!textRot);
}

void TstDruckKonto::spalten_data()
{
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("wert");
    // Words the print must show as words of their own: the wide text's
    // beginning and end where it is kept, its neighbours.
    QTest::addColumn<QStringList>("allein");

    const QString datum = "10\\.03\\.2025";
    QTest::newRow("cost centre") << "kost" << "GESCHÄFTSSTELLE LANDESVERBAND NORDOST"
                                 << QStringList{datum, "2000", "GESCH\\S*"};
    QTest::newRow("voucher") << "beleg" << "KASSENBELEG-2025-000000000000123456789"
                             << QStringList{"12,34", "KASSEN\\S*"};
    QTest::newRow("booking text of one word") << "butext" << "Anfang" + QString(200, 'x') + "Ende"
                                              << QStringList{"Anfangx+", "x+Ende", "12,34", "V"};
    QTest::newRow("resolution") << "beschluss" << woerter("Beschluss", 20)
                                << QStringList{"12,34", "Beschluss1"};
    QTest::newRow("account caption") << "kontotext" << woerter("Girokonto", 30)
                                     << QStringList{"Druckdatum", "Girokonto1"};
    // The amount stays whole in its column, in the header's and in the
    // running balance's.
    QTest::newRow("amount") << "cent" << "-99999999999"
                            << QStringList{"-999\\.999\\.999,99", "B-17", datum, "31\\.12\\.2025"};
    QTest::newRow("filter") << "filter" << "GESCHÄFTSSTELLE " + woerter("LANDESVERBAND", 12)
                            << QStringList{"OP-Name", "GESCHÄFTSSTELLE"};
}

// A text wider than its column stays within it: nothing of it lies on its
// neighbour or runs past the paper; amounts are kept whole, the booking
// text wraps inside a word too.
void TstDruckKonto::spalten()
{
    QFETCH(QString, feld);
    QFETCH(QString, wert);
    QFETCH(QStringList, allein);
    TestDb db;
    Buchung b{"2025-03-10", 1, "1200", "2000", 1234, "OV-NORD", woerter("Saalmiete", 12), "", "V", "B-17"};
    QString filter;
    if (feld == "kost")
        b.kost = wert;
    else if (feld == "beleg")
        b.beleg = wert;
    else if (feld == "butext")
        b.text = wert;
    else if (feld == "beschluss")
        b.beschluss = wert;
    else if (feld == "cent")
        b.cent = wert.toLongLong();
    else if (feld == "kontotext")
        db.exec("INSERT INTO kontenplan (konto,text) VALUES ('1200','" + wert + "')");
    else if (feld == "filter")
        b.kost = filter = wert;
    buche(db, b);
    PdfDruck pdf(db.dir());
    const Auszug a = drucke(pdf, "1200", maerz, QDate(2025, 12, 31), filter);
    QCOMPARE(a.seiten, 1);
    const QStringList fehler = PdfDruck::ueberdeckungen(a.file);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));
    const QList<PdfDruck::Wort> w = PdfDruck::words(a.file);
    for (const QString& muster : allein)
        QVERIFY2(!PdfDruck::woerterWie(w, muster).isEmpty(), qPrintable(muster + "\n" + a.text()));
}

void TstDruckKonto::kennungen_data()
{
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("wert");
    QTest::addColumn<bool>("umbrochen");  // too wide even at the smallest size

    // As the demo association has them, a little wider than their columns.
    QTest::newRow("voucher") << "beleg" << "RE 2026-0117" << false;
    QTest::newRow("cost centre") << "kost" << "WAHLKAMPF 2026" << false;
    QTest::newRow("resolution") << "beschluss" << "KV-Vorstand 2025/14" << false;
    QTest::newRow("counter-account of 15 digits") << "gegen" << "123456789012345" << false;
    QTest::newRow("long voucher") << "beleg" << "KASSENBELEG-2025-000000000000123456789" << true;
    QTest::newRow("long cost centre") << "kost" << "GESCHÄFTSSTELLE LANDESVERBAND NORDOST" << true;
    QTest::newRow("long resolution") << "beschluss" << woerter("Beschluss", 8) << true;
}

// Voucher, counter-account, cost centre and resolution stand whole: set
// smaller, but not below the smallest size, and where that is not enough
// wrapped within their column, the row growing so that the next one stands
// below; never cut.
void TstDruckKonto::kennungen()
{
    QFETCH(QString, feld);
    QFETCH(QString, wert);
    QFETCH(bool, umbrochen);
    TestDb db;
    Buchung b{"2025-03-10", 1, "1200", "2000", 1234, "OV-NORD", "Saalmiete", "", "V 1", "B-17"};
    if (feld == "beleg")
        b.beleg = wert;
    else if (feld == "kost")
        b.kost = wert;
    else if (feld == "beschluss")
        b.beschluss = wert;
    else
        b.gegen = wert;
    buche(db, b);
    buche(db, {"2025-03-11", 1, "1200", "2000", 100, "", "Danach", "", "", ""});
    PdfDruck pdf(db.dir());
    const Auszug a = drucke(pdf, "1200", maerz, juni);
    QCOMPARE(a.seiten, 1);
    const QStringList fehler = PdfDruck::ueberdeckungen(a.file);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));

    const QStringList roh = PdfDruck::rohWoerter(a.file);
    QVERIFY2(roh.join(QString()).contains(QString(wert).remove(' ')), qPrintable(roh.join(' ')));
    qsizetype ab = 0;
    QVERIFY(umbrochen || findeFolge(roh, wortweise(wert), &ab));

    // The words of the identifier, not smaller than the smallest size: a
    // word's box grows with its font's size.
    const QList<PdfDruck::Wort> w = PdfDruck::words(a.file);
    const QList<PdfDruck::Wort> tag = PdfDruck::woerterWie(w, "10\\.03\\.2025");
    const QList<PdfDruck::Wort> danach = PdfDruck::woerterWie(w, "11\\.03\\.2025");
    QCOMPARE(tag.size(), 1);
    QCOMPARE(danach.size(), 1);
    DruckInit();
    const double boden = DruckMindestPunkte / wFont.pointSizeF() * tag[0].box.height();
    QList<PdfDruck::Wort> teile;
    for (const PdfDruck::Wort& x : w)
        if (x.page == 1 && x.box.top() > tag[0].box.top() - tag[0].box.height() && x.box.bottom() < danach[0].box.top()
            && QString(wert).remove(' ').contains(x.text) && x.text.size() > 1)
            teile << x;
    QVERIFY(!teile.isEmpty());
    double unten = 0;
    for (const PdfDruck::Wort& x : std::as_const(teile)) {
        QVERIFY2(x.box.height() > boden * 0.98,
                 qPrintable(QString("%1: %2 < %3").arg(x.text).arg(x.box.height()).arg(boden)));
        unten = qMax(unten, x.box.bottom());
    }
    // A voucher's lines end at the column's right edge, one as the other.
    QMap<int, double> zeilenEnde;
    for (const PdfDruck::Wort& x : std::as_const(teile))
        zeilenEnde[qRound(x.box.top())] = qMax(zeilenEnde.value(qRound(x.box.top())), x.box.right());
    for (const double ende : std::as_const(zeilenEnde))
        QVERIFY(feld != "beleg" || qAbs(ende - zeilenEnde.first()) < 0.5);
    // On the row's line where it fits; else on lines of its own, all above
    // the next row.
    QCOMPARE(aufZeile(teile, tag[0]).size() == teile.size(), !umbrochen);
    QVERIFY2(danach[0].box.top() > unten - 0.5, qPrintable(QString("%1 %2").arg(danach[0].box.top()).arg(unten)));
}

void TstDruckKonto::seitenhoherText_data()
{
    QTest::addColumn<int>("davor");  // rows before it; -1: as many as leave the room of one line
    QTest::addColumn<int>("woerter");
    QTest::addColumn<QString>("beleg");
    QTest::addColumn<int>("beginnt");  // the page of its first line
    QTest::addColumn<bool>("ganz");    // the row stands whole on that page
    // As long as a text of about 3,000 characters, taller than a page.
    QTest::newRow("after a few rows") << 5 << 400 << "B-1" << 1 << false;
    QTest::newRow("over three pages and more") << 0 << 1400 << "B-1" << 1 << false;
    // The voucher, wrapped, goes on on the next page as well.
    QTest::newRow("in the last line's room, a wrapped voucher") << -1 << 400 << QString(60, 'X') << 1 << false;
    // A row of a few lines, not page-high, is not parted.
    QTest::newRow("a few lines in the last line's room") << -1 << 30 << "B-1" << 2 << true;
}

// A booking text taller than a page begins where its row begins and goes
// on over the following pages, with their headers: every word of it is
// printed, once and in order, within the pages' printable area, and the
// next row follows its last line. A row that fits a page, but not the room
// left on this one, goes whole onto the next.
void TstDruckKonto::seitenhoherText()
{
    QFETCH(int, davor);
    QFETCH(int, woerter);
    QFETCH(QString, beleg);
    QFETCH(int, beginnt);
    QFETCH(bool, ganz);
    // The printer as the print frame chooses it into a file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (davor < 0) {
        // The rows stand a line apart from five lines below the header's
        // first baseline, one centimetre and a line from the top.
        DruckInit();
        const QFontMetrics fm(wFont, &printer);
        const int L = fm.lineSpacing();
        const int oben = printer.resolution() * 100 / 254 + 6 * L;
        davor = (int(printer.pageRect(QPrinter::DevicePixel).height()) - 2 * L - oben) / L;
    }
    TestDb db;
    for (int i = 1; i <= davor; ++i)
        buche(db, {"2025-03-02", i, "1200", "2000", 100, "", QString("Davor%1").arg(i), "", "", ""});
    QStringList text;
    for (int i = 1; i <= woerter; ++i)
        text << QString("Wort%1").arg(i);
    buche(db, {"2025-03-10", 1, "1200", "2000", 4711, "", text.join(' '), "", "V 1", beleg});
    buche(db, {"2025-03-11", 1, "1200", "2000", 100, "", "Danach", "", "", ""});
    PdfDruck pdf(db.dir());
    const Auszug a = drucke(pdf, "1200", maerz, juni);
    const int n = a.seiten;
    QVERIFY(n >= 2);
    QCOMPARE(PdfDruck::pages(a.file), n);
    const QStringList fehler = PdfDruck::ueberdeckungen(a.file);
    QVERIFY2(fehler.isEmpty(), qPrintable(fehler.join('\n')));

    const QRectF flaeche = printer.pageRect(QPrinter::Point).adjusted(-0.5, -0.5, 0.5, 0.5);
    const QList<PdfDruck::Wort> w = PdfDruck::words(a.file);
    int seite = 0;
    double oben = 0;
    QMap<int, int> kopf;
    for (const PdfDruck::Wort& x : w) {
        QVERIFY2(flaeche.contains(x.box), qPrintable(x.text));
        if (x.text == "Seite:")
            ++kopf[x.page];
    }
    for (int p = 1; p <= n; ++p)
        QCOMPARE(kopf.value(p), 1);
    const QStringList roh = PdfDruck::rohWoerter(a.file);
    for (int i = 1; i <= woerter; ++i) {
        const QList<PdfDruck::Wort> wort = PdfDruck::woerterWie(w, QString("Wort%1").arg(i));
        QCOMPARE(wort.size(), 1);
        QCOMPARE(roh.count(QString("Wort%1").arg(i)), 1);
        // Line by line down the pages.
        QVERIFY2(wort[0].page > seite || (wort[0].page == seite && wort[0].box.top() >= oben - 0.5),
                 qPrintable(QString::number(i)));
        if (wort[0].page > seite || wort[0].box.top() > oben + 0.5) {
            seite = wort[0].page;
            oben = wort[0].box.top();
        }
    }
    QVERIFY(seite >= 2);
    // The row begins below the rows before it, and its voucher, amount and
    // resolution stand beside its first line; amount, date and running
    // balance there alone, not again where the row goes on.
    const PdfDruck::Wort erstes = PdfDruck::woerterWie(w, "Wort1")[0];
    QCOMPARE(erstes.page, beginnt);
    QCOMPARE(seite == erstes.page, ganz);
    for (const PdfDruck::Wort& x : PdfDruck::woerterWie(w, "Davor\\d+"))
        QVERIFY(x.page < erstes.page || x.box.bottom() < erstes.box.top() + 0.5);
    const QList<PdfDruck::Wort> zeile = aufZeile(w, erstes);
    for (const QString& muster : {QString("47,11"), QString("10\\.03\\.2025"), QString("V")})
        QVERIFY2(!PdfDruck::woerterWie(zeile, muster).isEmpty(), qPrintable(muster));
    const QString saldo = QRegularExpression::escape(betragText(100LL * davor + 4711));
    for (const QString& muster : {QString("47,11"), QString("10\\.03\\.2025"), saldo})
        for (const PdfDruck::Wort& x : PdfDruck::woerterWie(w, muster))
            QVERIFY2(x.page == erstes.page && aufZeile({x}, erstes).size() == 1,
                     qPrintable(QString("%1 on page %2").arg(x.text).arg(x.page)));
    qsizetype ab = 0;
    QVERIFY(findeFolge(roh, {QString("Wort%1").arg(woerter)}, &ab));
    QVERIFY(findeFolge(roh, {"1,00", "2000", "11.03.2025", "Danach"}, &ab));
    const PdfDruck::Wort nach = PdfDruck::woerterWie(w, "Danach")[0];
    QCOMPARE(nach.page, seite);
    QVERIFY(nach.box.top() > oben);
    // The voucher whole, its lines on the pages they fall on.
    QSet<int> belegSeiten;
    QString belegText;
    for (const PdfDruck::Wort& x : PdfDruck::woerterWie(w, "B-1|X+")) {
        belegSeiten << x.page;
        belegText += x.text;
    }
    QCOMPARE(belegText, beleg);
    QCOMPARE(belegSeiten.size(), beleg.size() > 3 ? 2 : 1);
}

void TstDruckKonto::demoDatenbank()
{
    TestDb db;
    QString error;
    QVERIFY2(loadSqlFile(db.path(), sourcePath("db/demo.sql"), &error), qPrintable(error));
    const QDate von(2026, 4, 1), bis(2026, 12, 31);
    PdfDruck pdf(db.dir());
    const Auszug a = drucke(pdf, "1200", von, bis);
    QCOMPARE(a.seiten, 1);
    const QString t = a.text();

    // The balances agree with the bookings summed independently.
    const auto summe = [&](const QString& where) {
        return QLocale::system().toString(
            db.value("SELECT TOTAL(k.cent) FROM kgkto k JOIN journdat j ON j.datum=k.datum AND j.lfd=k.lfd "
                     "WHERE k.konto='1200' AND " + where).toLongLong() / 100.0, 'f', 2);
    };
    const QString anfang = summe("k.datum>='2026-01-01' AND (k.datum<'2026-04-01' OR "
                                 "(k.datum='2026-04-01' AND j.art='A'))");
    const QString ende = summe("k.datum>='2026-01-01' AND k.datum<='2026-12-31' AND "
                               "(j.art!='A' OR k.datum='2026-01-01')");
    QVERIFY2(zeile(t, {"Konto", "1200:", "Bank", "Girokonto", "Sparkasse", "Lindenau"}), qPrintable(t));
    QVERIFY2(zeile(t, {"Anfangssaldo", "01.04.2026", anfang, "EUR"}), qPrintable(anfang));
    QVERIFY2(zeile(t, {"Endsaldo", "31.12.2026", ende, "EUR"}), qPrintable(ende));
    const int zeilen = db.count("SELECT * FROM kgkto WHERE konto='1200' AND datum>='2026-04-01' "
                                "AND datum<='2026-12-31'");
    QVERIFY(zeilen > 3);
    QCOMPARE(int(t.count(QRegularExpression("\\d\\d\\.\\d\\d\\.2026 (?!\\d\\d:)"))), zeilen + 2);
    // The last row carries the end balance.
    const QStringList z = t.trimmed().split('\n');
    QVERIFY2(z.last().trimmed().endsWith(ende), qPrintable(z.last()));
}

// The demo association's statements of its year, one after the other as
// the statement run prints them: no text lies on another, and every date
// stands as a word of its own (a cost centre running up to it would join
// it).
void TstDruckKonto::demoSpalten()
{
    TestDb db;
    QString error;
    QVERIFY2(loadSqlFile(db.path(), sourcePath("db/demo.sql"), &error), qPrintable(error));
    const QStringList konten = db.rows("SELECT DISTINCT konto FROM kgkto WHERE datum>='2026-01-01' AND "
                                       "datum<='2026-12-31' ORDER BY konto")
                                   .split('\n');
    QVERIFY(konten.size() > 5);
    PdfDruck pdf(db.dir());
    QCOMPARE(druckeAlle(konten, QDate(2026, 1, 1), QDate(2026, 12, 31)).size(), konten.size());
    const QStringList ueber = PdfDruck::ueberdeckungen(pdf.lastFile());
    QVERIFY2(ueber.isEmpty(), qPrintable(ueber.join('\n')));
    const QList<PdfDruck::Wort> w = PdfDruck::words(pdf.lastFile());
    const QRegularExpression tag("\\d\\d\\.\\d\\d\\.\\d{4}");
    int tage = 0;
    for (const PdfDruck::Wort& x : w) {
        if (!x.text.contains(tag))
            continue;
        ++tage;
        QVERIFY2(tag.match(x.text).captured(0) == x.text, qPrintable(x.text));
    }
    QVERIFY(tage > konten.size());
    // The office's cost centre, wider than the column at the print's size,
    // stands whole.
    QVERIFY(!PdfDruck::woerterWie(w, "GESCHÄFTSSTELLE").isEmpty());
}

// Every row of the demo association's statements of its year stands whole,
// as a reader takes the print in the order it was drawn: voucher, amount,
// counter-account, cost centre, date, booking text, running balance and
// resolution, each identifier whole, no word cut ("…"). Each amount is
// printed whole as often as the statements show it: in its row, as a
// running balance, and as the opening and end balance of each page.
void TstDruckKonto::demoZeilen()
{
    TestDb db;
    QString error;
    QVERIFY2(loadSqlFile(db.path(), sourcePath("db/demo.sql"), &error), qPrintable(error));
    const QDate von(2026, 1, 1), bis(2026, 12, 31);
    const QStringList konten = db.rows("SELECT DISTINCT konto FROM kgkto WHERE datum>='2026-01-01' AND "
                                       "datum<='2026-12-31' ORDER BY konto")
                                   .split('\n');
    PdfDruck pdf(db.dir());
    const QList<int> seiten = druckeAlle(konten, von, bis);
    QCOMPARE(seiten.size(), konten.size());
    const QStringList roh = PdfDruck::rohWoerter(pdf.lastFile());
    for (const QString& w : roh)
        QVERIFY2(!w.contains(QChar(0x2026)), qPrintable(w));

    // The rows as the bookings give them, read without the program: by
    // date and number, the balance running from the year's first day
    // without the accrual bookings after it.
    QMap<QString, int> betraege;
    qsizetype ab = 0;
    int zeilen = 0;
    for (qsizetype k = 0; k < konten.size(); ++k) {
        QSqlQuery q;
        QVERIFY(q.prepare("SELECT k.datum,k.cent,j.beleg,j.kost,j.butext,j.beschluss,j.art,(SELECT g.konto FROM "
                          "kgkto g WHERE g.datum=k.datum AND g.lfd=k.lfd AND g.kg<>k.kg ORDER BY g.kg LIMIT 1) "
                          "FROM kgkto k JOIN journdat j ON j.datum=k.datum AND j.lfd=k.lfd WHERE k.konto=? AND "
                          "k.datum BETWEEN '2026-01-01' AND '2026-12-31' ORDER BY k.datum,k.lfd,k.kg"));
        q.addBindValue(konten[k]);
        QVERIFY(q.exec());
        long long saldo = 0;
        long long anfang = 0;
        while (q.next()) {
            const QString datum = q.value(0).toString();
            const long long cent = q.value(1).toLongLong();
            const bool abgrenzung = q.value(6).toString() == "A";
            if (!abgrenzung || datum == "2026-01-01")
                saldo += cent;
            if (abgrenzung && datum == "2026-01-01")
                anfang += cent;
            const QStringList folge = wortweise(q.value(2).toString()) + QStringList{betragText(cent)}
                                      + wortweise(q.value(7).toString()) + wortweise(q.value(3).toString())
                                      + QStringList{QDate::fromString(datum, Qt::ISODate).toString("dd.MM.yyyy")}
                                      + wortweise(q.value(4).toString()) + QStringList{betragText(saldo)}
                                      + wortweise(q.value(5).toString());
            QVERIFY2(findeFolge(roh, folge, &ab),
                     qPrintable(konten[k] + ": " + folge.join(' ') + "\n" + roh.mid(ab, 40).join(' ')));
            ++betraege[betragText(cent)];
            ++betraege[betragText(saldo)];
            ++zeilen;
        }
        // From the year's first day the opening balance holds its accrual
        // bookings; the end balance is the last running one.
        betraege[betragText(anfang)] += seiten[k];
        betraege[betragText(saldo)] += seiten[k];
    }
    QVERIFY(zeilen > 50);

    QMap<QString, int> gedruckt;
    const QRegularExpression betrag("-?\\d{1,3}(\\.\\d{3})*,\\d\\d");
    for (const PdfDruck::Wort& w : PdfDruck::words(pdf.lastFile()))
        if (betrag.match(w.text).captured(0) == w.text)
            ++gedruckt[w.text];
    QCOMPARE(gedruckt, betraege);
}

void TstDruckKonto::nichtLesbar_data()
{
    QTest::addColumn<bool>("gesperrt");
    QTest::addColumn<QString>("grund");
    QTest::newRow("another program holds the file") << true << "Die Datenbank ist von einem anderen Programm gesperrt";
    // SQLite tells a disk that fails to read (EIO) as a damaged file.
    QTest::newRow("the disk fails amid the lines") << false << "Die Datenbank ist beschädigt";
}

// A statement whose lines cannot be read whole would print balances that
// miss lines: the frame tells why instead and counts nothing as printed.
void TstDruckKonto::nichtLesbar()
{
    QFETCH(bool, gesperrt);
    QFETCH(QString, grund);
    TestDb db;
    // Lines over many pages of the file, read again from the disk.
    db.exec("BEGIN");
    for (int i = 1; i <= 600; ++i)
        buche(db, {QDate(2025, 1, 1).addDays(i % 365).toString(Qt::ISODate), i, "1200", "2000", 100, "",
                   QString("Zeile%1 ").arg(i) + QString(200, 'x'), "", "", ""});
    db.exec("COMMIT");
    db.reopen();
    std::unique_ptr<DbSperre> sperre;
    std::unique_ptr<Lesefehler> platte;
    if (gesperrt)
        sperre = std::make_unique<DbSperre>(db, "EXCLUSIVE");
    else
        platte = std::make_unique<Lesefehler>(db.path(), QFileInfo(db.path()).size() / 2);
    PdfDruck pdf(db.dir());
    ModalAnswerer answerer;
    answerer.messageBox("Test", "Die Daten können nicht gelesen werden: " + grund);
    const Auszug a = drucke(pdf, "1200", QDate(2025, 1, 1), QDate(2025, 12, 31));
    VERIFY_ANSWERED(answerer);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(!a.gedruckt);
    QCOMPARE(a.seiten, 0);
    QCOMPARE(a.fehler, grund);
}

void TstDruckKonto::rahmenAbbruch()
{
    TestDb db;
    PdfDruck pdf(db.dir());
    pdf.cancelNext();
    bool gedruckt = false;
    QVERIFY(!KontoDruckRahmen(nullptr, "Kontendruck", [&](QPrinter*, QPainter*) {
        gedruckt = true;
        return QString();
    }));
    QVERIFY(!gedruckt);
    QVERIFY(pdf.files().isEmpty());

    // The frame prints landscape, in high resolution.
    QPageLayout::Orientation lage = QPageLayout::Portrait;
    int aufloesung = 0;
    QVERIFY(KontoDruckRahmen(nullptr, "Kontendruck", [&](QPrinter* printer, QPainter* painter) {
        gedruckt = painter->isActive();
        lage = printer->pageLayout().orientation();
        aufloesung = printer->resolution();
        return QString();
    }));
    QVERIFY(gedruckt);
    QCOMPARE(lage, QPageLayout::Landscape);
    QVERIFY(aufloesung >= 600);
}

void TstDruckKonto::rahmenDruckerFehler()
{
    TestDb db;
    DruckerWahlErsetzen([&](QPrinter* printer) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(db.filePath("fehlt/auszug.pdf"));
        return true;
    });
    ModalAnswerer answerer;
    answerer.messageBox("Kontendruck", "Drucker kann nicht geöffnet werden");
    bool gedruckt = false;
    QVERIFY(!KontoDruckRahmen(nullptr, "Kontendruck", [&](QPrinter*, QPainter*) {
        gedruckt = true;
        return QString();
    }));
    DruckerWahlErsetzen({});
    VERIFY_ANSWERED(answerer);
    QVERIFY(!gedruckt);
}

VEMO_TEST_MAIN(TstDruckKonto)
#include "tst_druckkonto.moc"

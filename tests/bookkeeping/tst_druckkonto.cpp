#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <memory>

#include "bookkeeping/ktodruck.h"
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
    void demoDatenbank();
    void demoSpalten();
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
    const QDate von(2026, 1, 1), bis(2026, 12, 31);
    const QStringList konten = db.rows("SELECT DISTINCT konto FROM kgkto WHERE datum>='2026-01-01' AND "
                                       "datum<='2026-12-31' ORDER BY konto")
                                   .split('\n');
    QVERIFY(konten.size() > 5);
    PdfDruck pdf(db.dir());
    QString fehler;
    QVERIFY(KontoDruckRahmen(nullptr, "Test", [&](QPrinter* printer, QPainter* painter) {
        for (qsizetype i = 0; i < konten.size() && fehler.isEmpty(); ++i) {
            if (i > 0)
                printer->newPage();
            DruckKonto(printer, painter, konten[i], von, bis, QString(), &fehler);
        }
        return fehler;
    }));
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
    // The office's cost centre, wider than its column, keeps its beginning.
    QVERIFY(!PdfDruck::woerterWie(w, "GESCH\\S*").isEmpty());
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

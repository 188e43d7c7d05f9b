#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/druck.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/programmlauf.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"

class TstDruck : public QObject
{
    Q_OBJECT

private slots:
    void logos();
    void druckInitOnce();
    void druckSchriftenMetrischGleich();
    void druckBeenden_data();
    void druckBeenden();
    void druckDateiGanz_data();
    void druckDateiGanz();
};

void TstDruck::logos()
{
    QCOMPARE(wLogo.size(), QSize(360, 104));
    QCOMPARE(wLogo3D.size(), QSize(800, 277));
    QVERIFY(!wLogo.hasAlphaChannel() || wLogo.pixelColor(0, 0).alpha() == 255);
}

void TstDruck::druckInitOnce()
{
    QVERIFY(!flag_druckinit);
    DruckInit();
    QVERIFY(flag_druckinit);
    QCOMPARE(wFont.family(), QString("Helvetica"));
    QCOMPARE(wFont.weight(), QFont::Normal);
    QCOMPARE(wFontBold.weight(), QFont::Bold);
    QCOMPARE(wFont.pointSize(), 10);
    wFont.setPointSize(14);
    DruckInit();
    QCOMPARE(wFont.pointSize(), 14);
}

// The print asks for "Helvetica" and "Courier"; it must get fonts of the
// same widths, or the columns laid out for them run into each other.
void TstDruck::druckSchriftenMetrischGleich()
{
    DruckInit();
    // Families come as "Nimbus Sans [urw]" with their foundry.
    QVERIFY2(QFontInfo(wFont).family().startsWith("Nimbus Sans"), qPrintable(QFontInfo(wFont).family()));
    QVERIFY2(QFontInfo(wFontBold).family().startsWith("Nimbus Sans"), qPrintable(QFontInfo(wFontBold).family()));
    const QFontInfo courier(QFont("Courier", 10));
    QVERIFY2(courier.family().startsWith("Nimbus Mono PS"), qPrintable(courier.family()));
}

void TstDruck::druckBeenden_data()
{
    QTest::addColumn<int>("seiten");
    QTest::addColumn<int>("frei");
    QTest::addColumn<bool>("ganz");
    QTest::newRow("nothing begun") << 0 << -1 << true;
    QTest::newRow("written whole") << 20 << -1 << true;
    QTest::newRow("cut off on a full disk") << 20 << 16 * 1024 << false;
}

// A print job into a PDF file counts as printed only when the file is on
// the disk whole; QPainter::end() alone does not tell.
void TstDruck::druckBeenden()
{
    QFETCH(int, seiten);
    QFETCH(int, frei);
    QFETCH(bool, ganz);
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    if (frei >= 0)
        QVERIFY(ablage.fuellen(frei));
    const QString datei = ablage.filePath("druck.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(datei);
    QPainter painter;
    for (int i = 0; i < seiten; ++i) {
        QVERIFY(i == 0 ? painter.begin(&printer) : printer.newPage() || frei >= 0);
        painter.drawImage(QRect(0, 0, 2000, 700), wLogo3D);
        painter.drawText(100, 1000, QString("Seite %1").arg(i + 1));
    }
    QString meldung;
    QCOMPARE(DruckBeenden(&painter, printer.outputFileName(), &meldung), ganz);
    QVERIFY(!painter.isActive());
    QCOMPARE(meldung, ganz ? QString() : PdfDruck::abgeschnitten(datei));
    if (ganz && seiten > 0)
        QCOMPARE(PdfDruck::pages(datei), seiten);
}

void TstDruck::druckDateiGanz_data()
{
    QTest::addColumn<QString>("schaden");
    QTest::addColumn<bool>("ganz");
    QTest::newRow("whole") << "" << true;
    QTest::newRow("cut at the end") << "cut" << false;
    QTest::newRow("bytes missing in the middle") << "missing" << false;
    QTest::newRow("zeros over a middle block") << "zeros" << false;
}

// A PDF that lost or garbled bytes anywhere, not only at its end, is not
// whole: its cross-reference table and trailer may be there unharmed. Each
// damaged fixture is one a PDF reader (pdfinfo) complains of, too.
void TstDruck::druckDateiGanz()
{
    QFETCH(QString, schaden);
    QFETCH(bool, ganz);
    QTemporaryDir dir;
    const QString datei = dir.filePath("druck.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(datei);
        QPainter painter(&printer);
        for (int i = 0; i < 6; ++i) {
            QVERIFY(i == 0 || printer.newPage());
            painter.drawImage(QRect(0, 0, 2000, 700), wLogo3D);
            painter.drawText(100, 1000, QString("Seite %1").arg(i + 1));
        }
    }
    QFile f(datei);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray pdf = f.readAll();
    f.close();
    // The damage hits a block from the end of one object in the middle of
    // the file into the start of the next.
    static const QRegularExpression objekt("\\n\\d+ 0 obj\\n");
    const QRegularExpressionMatch m = objekt.match(QString::fromLatin1(pdf), pdf.size() / 2);
    QVERIFY(m.hasMatch());
    const qsizetype mitte = m.capturedStart() - 16;
    if (schaden == "cut")
        pdf.chop(200);
    else if (schaden == "missing")
        pdf.remove(mitte, 64);
    else if (schaden == "zeros")
        pdf.replace(mitte, 64, QByteArray(64, '\0'));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(pdf), pdf.size());
    f.close();

    QCOMPARE(DruckDateiGanz(datei), ganz);
    const ProgrammLauf pdfinfo = ProgrammBefragen("pdfinfo", {datei});
    QVERIFY(pdfinfo.gelaufen);
    const QString klage = QString::fromLocal8Bit(pdfinfo.fehlerAusgabe);
    QVERIFY2(klage.isEmpty() == ganz, qPrintable(klage));
}

VEMO_TEST_MAIN(TstDruck)
#include "tst_druck.moc"

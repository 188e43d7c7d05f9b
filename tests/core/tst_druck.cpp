#include <QFontInfo>
#include <QPainter>
#include <QPrinter>

#include "core/druck.h"
#include "donations/zuwenddruck.h"
#include "tests/support/pdfdruck.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"
#include "widgets/druckwahl.h"

class TstDruck : public QObject
{
    Q_OBJECT

private slots:
    void logos();
    void druckInitOnce();
    void druckSchriftenMetrischGleich();
    void druckBeenden_data();
    void druckBeenden();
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
    QCOMPARE(ZuwendAnzahl, 0);
    QVERIFY(ZuwendTab[99].jdatum.isNull());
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
    QCOMPARE(DruckBeenden(&painter, &printer, &meldung), ganz);
    QVERIFY(!painter.isActive());
    QCOMPARE(meldung, ganz ? QString() : PdfDruck::abgeschnitten(datei));
    if (ganz && seiten > 0)
        QCOMPARE(PdfDruck::pages(datei), seiten);
}

VEMO_TEST_MAIN(TstDruck)
#include "tst_druck.moc"

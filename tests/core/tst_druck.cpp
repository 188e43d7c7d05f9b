#include <QFontInfo>

#include "core/druck.h"
#include "donations/zuwenddruck.h"
#include "tests/support/testmain.h"

class TstDruck : public QObject
{
    Q_OBJECT

private slots:
    void logos();
    void druckInitOnce();
    void druckSchriftenMetrischGleich();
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

VEMO_TEST_MAIN(TstDruck)
#include "tst_druck.moc"

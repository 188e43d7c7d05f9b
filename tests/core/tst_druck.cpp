#include "core/druck.h"
#include "donations/zuwenddruck.h"
#include "tests/support/testmain.h"

class TstDruck : public QObject
{
    Q_OBJECT

private slots:
    void logos();
    void druckInitOnce();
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

VEMO_TEST_MAIN(TstDruck)
#include "tst_druck.moc"

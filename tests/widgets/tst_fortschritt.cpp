// The progress label of long runs.

#include <QElapsedTimer>
#include <QTimer>

#include "tests/support/testmain.h"
#include "widgets/fortschritt.h"

class TstFortschritt : public QObject
{
    Q_OBJECT

private slots:
    void zeigtHoechstensAlle50ms();
    void ereignisseWaehrendDesLaufs();
};

// The first text shows at once, the next ones only 50 ms after the last
// change; the end of a run empties the label, and the next run shows its
// first text at once again.
void TstFortschritt::zeigtHoechstensAlle50ms()
{
    Fortschritt f;
    QCOMPARE(f.size(), QSize(150, 25));
    QCOMPARE(f.objectName(), QString("fortschritt"));
    QVERIFY(f.text().isEmpty());
    QElapsedTimer uhr;
    uhr.start();
    f.zeige("1");
    QCOMPARE(f.text(), QString("1"));
    f.melder()("2");
    if (uhr.elapsed() < 50)
        QCOMPARE(f.text(), QString("1"));
    QTest::qWait(60);
    f.melder()("3");
    QCOMPARE(f.text(), QString("3"));
    f.ende();
    QVERIFY(f.text().isEmpty());
    f.zeige("4");
    QCOMPARE(f.text(), QString("4"));
}

// Each change lets the application serve its timers and painting, so the
// window stays alive while a run goes.
void TstFortschritt::ereignisseWaehrendDesLaufs()
{
    Fortschritt f;
    int bedient = 0;
    QTimer::singleShot(0, [&] { ++bedient; });
    f.zeige("17");
    QCOMPARE(bedient, 1);
    QTimer::singleShot(0, [&] { ++bedient; });
    f.ende();
    QCOMPARE(bedient, 2);
}

VEMO_TEST_MAIN(TstFortschritt)
#include "tst_fortschritt.moc"

#include <QDoubleSpinBox>
#include <QLocale>

#include <memory>

#include "tests/support/testmain.h"
#include "widgets/felder.h"

// The number boxes of the program read what the treasurer types the same on
// a German desktop and under a C locale: a point or a comma is the decimal
// mark, a group separator is never read, and a text with two marks is
// refused, so that no amount becomes a hundred times larger.
class TstFelder : public QObject
{
    Q_OBJECT

private slots:
    void zahlEingabe_data();
    void zahlEingabe();
};

void TstFelder::zahlEingabe_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("getippt");
    QTest::addColumn<bool>("angenommen");
    QTest::addColumn<double>("wert");  // the value read, when accepted
    QTest::addColumn<double>("nie");   // the value a group separator would give

    for (const QString& locale : {QString("de_DE"), QString("C")}) {
        const QByteArray l = locale.toLatin1();
        QTest::addRow("%s: point", l.data()) << locale << "betrag" << "150.00" << true << 150.0 << 15000.0;
        QTest::addRow("%s: comma", l.data()) << locale << "betrag" << "150,00" << true << 150.0 << 15000.0;
        QTest::addRow("%s: cents", l.data()) << locale << "betrag" << "0,07" << true << 0.07 << 7.0;
        QTest::addRow("%s: negative", l.data()) << locale << "betrag" << "-12.5" << true << -12.5 << -125.0;
        QTest::addRow("%s: whole euros", l.data()) << locale << "betrag" << "1234" << true << 1234.0 << 0.0;
        QTest::addRow("%s: German grouping", l.data()) << locale << "betrag" << "1.000,50" << false << 0.0 << 1000.5;
        QTest::addRow("%s: English grouping", l.data()) << locale << "betrag" << "1,000.50" << false << 0.0 << 1000.5;
        QTest::addRow("%s: a thousand with a point", l.data()) << locale << "betrag" << "1.000" << false << 0.0
                                                               << 1000.0;
        QTest::addRow("%s: share with point", l.data()) << locale << "prozent" << "12.5" << true << 12.5 << 125.0;
        QTest::addRow("%s: share with comma", l.data()) << locale << "prozent" << "33,33" << true << 33.33 << 3333.0;
        QTest::addRow("%s: no negative share", l.data()) << locale << "prozent" << "-5" << false << 0.0 << -5.0;
        QTest::addRow("%s: bank fee", l.data()) << locale << "gebuehr" << "1.50" << true << 1.5 << 150.0;
        QTest::addRow("%s: bank fee too large", l.data()) << locale << "gebuehr" << "1.500" << false << 0.0 << 1500.0;
    }
}

void TstFelder::zahlEingabe()
{
    QFETCH(QString, locale);
    QFETCH(QString, feld);
    QFETCH(QString, getippt);
    QFETCH(bool, angenommen);
    QFETCH(double, wert);
    QFETCH(double, nie);

    // The boxes take the locale of the desktop they are made on.
    const QLocale vorher;
    QLocale::setDefault(QLocale(locale));
    std::unique_ptr<QDoubleSpinBox> box(feld == "betrag"    ? Felder::betrag(nullptr)
                                        : feld == "prozent" ? Felder::prozent(nullptr)
                                                            : Felder::betrag(nullptr, 999.99));
    QLocale::setDefault(vorher);

    box->setValue(7);
    QString ganz = getippt + box->suffix();
    int pos = ganz.size();
    QCOMPARE(box->validate(ganz, pos) == QValidator::Acceptable, angenommen);

    // Typed key by key over the selected value and confirmed with Return.
    box->selectAll();
    QTest::keyClicks(box.get(), getippt);
    QTest::keyClick(box.get(), Qt::Key_Return);
    if (angenommen)
        QCOMPARE(box->value(), wert);
    QVERIFY2(box->value() != nie, qPrintable(box->text()));
    // Shown in the locale's own form, never grouped.
    const double gross = qMin(1234.5, box->maximum());
    box->setValue(gross);
    QCOMPARE(box->text(), QLocale(locale).toString(gross, 'f', 2).remove(QLocale(locale).groupSeparator())
                              + box->suffix());
}

VEMO_TEST_MAIN(TstFelder)
#include "tst_felder.moc"

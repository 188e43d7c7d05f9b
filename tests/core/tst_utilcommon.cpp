#include <QAbstractButton>
#include <QPushButton>

#include "core/util.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testmain.h"

class TstUtilCommon : public QObject
{
    Q_OBJECT

private slots:
    void fiscalYear();
    void qDelete_data();
    void qDelete();
    void suchName_data();
    void suchName();
};

void TstUtilCommon::fiscalYear()
{
    QCOMPARE(UtilGJVon(), QDate(QDate::currentDate().year(), 1, 1));
    QCOMPARE(UtilGJVonDatum(QDate(2009, 12, 31)), QDate(2009, 1, 1));
    QCOMPARE(UtilGJVonDatum(QDate(2010, 1, 1)), QDate(2010, 1, 1));
}

void TstUtilCommon::qDelete_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("expected");
    QTest::newRow("ok") << int(QMessageBox::Ok) << true;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("escape") << -1 << false;
}

void TstUtilCommon::qDelete()
{
    QFETCH(int, answer);
    QFETCH(bool, expected);
    ModalAnswerer answerer;
    if (answer >= 0) {
        answerer.deleteQuestion(QMessageBox::StandardButton(answer));
    } else {
        answerer.dialog<QMessageBox>([](QMessageBox* box) {
            QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Ok));
            QCOMPARE(box->icon(), QMessageBox::Question);
            QTest::keyClick(box, Qt::Key_Escape);
        });
    }
    QCOMPARE(UtilQDelete(), expected);
    VERIFY_ANSWERED(answerer);
}

void TstUtilCommon::suchName_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("key");
    const char* const rows[][3] = {
        {"Müller", "", "MULER"},     {"Mueller", "", "MULER"},   {"Schmitt", "", "SCHMIT"},
        {"Schmidt", "", "SCHMIDT"},  {"Anna-Lena", "", "ANALENA"}, {"Bäcker", "", "BACKER"},
        {"Baecker", "", "BACKER"},   {"Götz", "", "GOTZ"},       {"Goetz", "", "GOETZ"},
        {"Straße", "", "STRASE"},    {"Strasse", "", "STRASE"},  {"Meyer", "", "MEIER"},
        {"Mayer", "", "MAIER"},      {"Jäger", "", "IAGER"},     {"Jaeger", "", "IAGER"},
        {"Yvonne", "", "IVONE"},     {"Quelle", "", "QULE"},     {"Müller", "Hans", "MULERHANS"},
        {"Peter ", "Paul", "PETERPAUL"}, {"Haus 12", "", "HAUS"}, {"Café", "", "CAF"},
        {"See", "", "SE"},           {"Aal", "", "AL"},          {"Ännchen", "", "ANCHEN"},
        {"Äa", "", "AA"},            {"Äe", "", "AE"},           {"Oel", "", "OEL"},
        {"", "", ""},                {"12-34 ", "", ""},         {"Anna", "anna", "ANANA"},
        {"Ayşse", "", "AISE"},       {"Lłl", "", "LL"},          {"A\U0001F600A", "", "AA"},
        {"An-Na", "", "ANNA"},       {"Üe", "", "UE"},           {"Jj", "", "I"},
        {"Yj", "", "II"},            {"Hans", " Müller", "HANSMULER"},
    };
    for (const auto& r : rows)
        QTest::newRow(QString("%1|%2").arg(r[0], r[1]).toUtf8()) << QString(r[0]) << QString(r[1]) << QString(r[2]);
}

void TstUtilCommon::suchName()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, key);
    QCOMPARE(SuchName(a, b), key);
}

VEMO_TEST_MAIN(TstUtilCommon)
#include "tst_utilcommon.moc"

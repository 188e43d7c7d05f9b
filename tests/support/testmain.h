#ifndef VEMO_TESTMAIN_H
#define VEMO_TESTMAIN_H

#include <QApplication>
#include <QLocale>
#include <QTest>

#include "app/start.h"

// The one environment of every test program: no display, and the German
// locale of a treasurer's desktop.
inline void vemoTestEnvironment()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    qputenv("LANGUAGE", "de");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

#define VEMO_TEST_MAIN(TestClass)                  \
    int main(int argc, char** argv)                \
    {                                              \
        vemoTestEnvironment();                     \
        QApplication app(argc, argv);              \
        app.setAttribute(Qt::AA_Use96Dpi, true);   \
        VemoQtDeutsch();                           \
        TestClass tc;                              \
        QTEST_SET_MAIN_SOURCE_PATH                 \
        return QTest::qExec(&tc, argc, argv);      \
    }

#endif

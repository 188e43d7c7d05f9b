#ifndef VEMO_TESTMAIN_H
#define VEMO_TESTMAIN_H

#include <QApplication>
#include <QLocale>
#include <QTest>

#include "app/sprache.h"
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

// The environment of a bare machine instead: no display, and no locale
// configured (LANG=C, as the plain root shell of a fresh system has it).
inline void vemoTestOhneLocale()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(name);
    qputenv("LANG", "C");
}

// A test program in `umgebung`; the program's own start-up sets its
// language, as main does, and hands the lookups their editors, as VemoStart
// does.
#define VEMO_TEST_MAIN_IN(TestClass, umgebung)     \
    int main(int argc, char** argv)                \
    {                                              \
        umgebung();                                \
        QApplication app(argc, argv);              \
        app.setAttribute(Qt::AA_Use96Dpi, true);   \
        VemoSprache();                             \
        VemoEditorenAnmelden();                    \
        TestClass tc;                              \
        QTEST_SET_MAIN_SOURCE_PATH                 \
        return QTest::qExec(&tc, argc, argv);      \
    }

#define VEMO_TEST_MAIN(TestClass) VEMO_TEST_MAIN_IN(TestClass, vemoTestEnvironment)
#define VEMO_TEST_MAIN_OHNE_LOCALE(TestClass) VEMO_TEST_MAIN_IN(TestClass, vemoTestOhneLocale)

#endif

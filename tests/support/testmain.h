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

// The environment of a desktop in another language instead: no display,
// and LANG alone, set to what VEMO_TEST_DESKTOP names ("en_US.UTF-8";
// ctest runs such a program once per desktop), by default to C: no locale
// configured, as the plain root shell of a fresh system has it.
inline void vemoTestDesktop()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(name);
    const QByteArray desktop = qgetenv("VEMO_TEST_DESKTOP");
    qputenv("LANG", desktop.isEmpty() ? QByteArray("C") : desktop);
}

// A fault case that cannot be injected on this machine (no file system to
// mount, no flag to set) is not run, and is no pass: the test function
// skips and says why ("fault case not run: ..."), and its test program,
// unless something failed, ends with exit code 77, which ctest counts as
// skipped.
inline bool& vemoFehlerfallAusgelassen()
{
    static bool ausgelassen = false;
    return ausgelassen;
}
constexpr int vemoAusgelassenCode = 77;

#define VEMO_SKIP_FEHLERFALL(grund)                                                 \
    do {                                                                            \
        vemoFehlerfallAusgelassen() = true;                                         \
        QSKIP(qPrintable(QStringLiteral("fault case not run: ") + QString(grund))); \
    } while (false)

// A test program in `umgebung`; the program's own start-up sets its
// language, as main does, and hands the lookups their editors, as VemoStart
// does.
#define VEMO_TEST_MAIN_IN(TestClass, umgebung)                                    \
    int main(int argc, char** argv)                                               \
    {                                                                             \
        umgebung();                                                               \
        QApplication app(argc, argv);                                             \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                  \
        VemoSprache();                                                            \
        VemoEditorenAnmelden();                                                   \
        TestClass tc;                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                \
        const int rc = QTest::qExec(&tc, argc, argv);                             \
        return rc == 0 && vemoFehlerfallAusgelassen() ? vemoAusgelassenCode : rc; \
    }

#define VEMO_TEST_MAIN(TestClass) VEMO_TEST_MAIN_IN(TestClass, vemoTestEnvironment)
#define VEMO_TEST_MAIN_DESKTOP(TestClass) VEMO_TEST_MAIN_IN(TestClass, vemoTestDesktop)

#endif

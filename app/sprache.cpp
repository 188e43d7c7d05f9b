#include "app/sprache.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

bool VemoQtDeutsch()
{
    static QPointer<QTranslator> qtDeutsch;
    if (qtDeutsch)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    qtDeutsch = t;
    return true;
}

QLocale VemoLocale(const QLocale& system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}

void VemoSprache()
{
    const QLocale system = QLocale::system();
    const QLocale locale = VemoLocale(system);
    if (locale != system)
        QLocale::setDefault(locale);
    VemoQtDeutsch();
}

/*
 * Fixes one German locale for number and date formats and for choosing Qt's translation file.
 */
#include "app/sprache.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

bool VemoQtDeutsch()
{
    // Becomes null when the application object deletes its child, so a later application object
    // gets a translator anew.
    static QPointer<QTranslator> qtDeutsch;
    if (qtDeutsch)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(VemoLocale(), "qtbase", "_",
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    qtDeutsch = t;
    return true;
}

QLocale VemoLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

void VemoSprache()
{
    QLocale::setDefault(VemoLocale());
    VemoQtDeutsch();
}

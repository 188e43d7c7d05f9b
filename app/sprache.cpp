#include "app/sprache.h"

#include "app/start.h"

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

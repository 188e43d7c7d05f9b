/*
 * One object, created on first use, sends gelesen() after the cache is reloaded.
 */
#include "app/dateistand.h"

#include "core/util.h"

DateiStand* DateiStand::instanz()
{
    static DateiStand stand;
    return &stand;
}

void DateiStand::neuLesen(bool andereDatei)
{
    if (andereDatei)
        UtilClear();
    UtilInit(true);
    emit instanz()->gelesen();
}

#include "app/dateistand.h"

#include "core/util.h"

DateiStand* DateiStand::instanz()
{
    static DateiStand stand;
    return &stand;
}

void DateiStand::neuLesen()
{
    UtilInit(true);
    emit instanz()->gelesen();
}

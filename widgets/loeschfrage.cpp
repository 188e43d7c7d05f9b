/*
 * Asks for confirmation; Cancel, Escape or closing the box all count as no.
 */
#include "widgets/loeschfrage.h"

#include "widgets/meldung.h"

bool UtilQDelete()
{
    return Meldung::frage("Löschen", "Soll der Datensatz gelöscht werden", QMessageBox::Ok | QMessageBox::Cancel,
                          QMessageBox::Ok)
           == QMessageBox::Ok;
}

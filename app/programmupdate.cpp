/*
 * Passes the chosen archive to UpdateInstallieren and shows one box for its result. Nothing is
 * restarted here: after a success the running process goes on, and the box asks the user to
 * restart it.
 */
#include "app/programmupdate.h"

#include <QFileDialog>

#include "core/update.h"
#include "widgets/meldung.h"

void ProgrammUpdate(QWidget* hauptfenster)
{
    const QString archiv = QFileDialog::getOpenFileName(hauptfenster, "Neue Programmversion", QString(),
                                                        QString(), nullptr, QFileDialog::DontUseNativeDialog);
    if (archiv.isEmpty())
        return;

    switch (UpdateInstallieren(archiv)) {
    case UpdateErgebnis::Ungueltig:
        Meldung::fehler("Neue Programmversion", "Ungültige Datei");
        break;
    // Both results leave the user with the old program, so they share one text.
    case UpdateErgebnis::KeinVerzeichnis:
    case UpdateErgebnis::NichtAktualisiert:
        Meldung::fehler("Neue Programmversion", "Programm wurde nicht aktualisiert");
        break;
    case UpdateErgebnis::Aktualisiert:
        Meldung::hinweis("Neue Programmverision", "Programm ist aktualisiert. Bitte beenden und neu starten");
        break;
    }
}

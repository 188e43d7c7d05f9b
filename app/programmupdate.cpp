#include "app/programmupdate.h"

#include <QFileDialog>
#include <QMessageBox>

#include "core/update.h"

void ProgrammUpdate(QWidget* hauptfenster)
{
    const QString archiv = QFileDialog::getOpenFileName(hauptfenster, "Neue Programmversion", QString(),
                                                        QString(), nullptr, QFileDialog::DontUseNativeDialog);
    if (archiv.isEmpty())
        return;

    switch (UpdateInstallieren(archiv)) {
    case UpdateErgebnis::Ungueltig:
        QMessageBox::critical(hauptfenster, "Neue Programmversion", "Ungültige Datei", QMessageBox::Ok);
        break;
    case UpdateErgebnis::KeinVerzeichnis:
    case UpdateErgebnis::NichtAktualisiert:
        QMessageBox::critical(hauptfenster, "Neue Programmversion", "Programm wurde nicht aktualisiert",
                              QMessageBox::Ok);
        break;
    case UpdateErgebnis::Aktualisiert:
        QMessageBox::information(hauptfenster, "Neue Programmverision",
                                 "Programm ist aktualisiert. Bitte beenden und neu starten", QMessageBox::Ok);
        break;
    }
}

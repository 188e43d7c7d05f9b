#include "app/blzlesen.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "core/blzdatei.h"
#include "core/wartecursor.h"

void BlzDateiLesen(QWidget* hauptfenster)
{
    const QString name = QFileDialog::getOpenFileName(hauptfenster, "Bankleitzahlendatei", QString(), QString(),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (name.isEmpty())
        return;

    QFile datei(name);
    if (!datei.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(nullptr, "Bankleitzahlendatei", datei.errorString());
        return;
    }

    BlzErgebnis ergebnis;
    {
        WarteCursor warten;
        ergebnis = BlzDateiEinlesen(datei);
    }
    const QString lesefehler = datei.errorString();
    datei.close();

    switch (ergebnis) {
    case BlzErgebnis::Fertig:
        QMessageBox::information(hauptfenster, "BLZ Datei", "Fertig", QMessageBox::Ok);
        break;
    case BlzErgebnis::KeineDaten:
        QMessageBox::critical(nullptr, "Bankleitzahlendatei", "Keine Datensätze in der Datei");
        break;
    case BlzErgebnis::Lesefehler:
        QMessageBox::critical(nullptr, "Bankleitzahlendatei", lesefehler);
        break;
    case BlzErgebnis::Format:
        QMessageBox::critical(hauptfenster, "BLZ Datei", "Datei hat falsches Format");
        break;
    case BlzErgebnis::Schreibfehler:
        QMessageBox::critical(nullptr, "Bankleitzahlendatei", "Fehler beim Speichern");
        break;
    }
}

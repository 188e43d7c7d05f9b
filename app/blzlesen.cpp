#include "app/blzlesen.h"

#include <QFile>
#include <QFileDialog>

#include "core/blzdatei.h"
#include "core/wartecursor.h"
#include "widgets/meldung.h"

void BlzDateiLesen(QWidget* hauptfenster)
{
    const QString name = QFileDialog::getOpenFileName(hauptfenster, "Bankleitzahlendatei", QString(), QString(),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (name.isEmpty())
        return;

    QFile datei(name);
    if (!datei.open(QIODevice::ReadOnly)) {
        Meldung::fehler("Bankleitzahlendatei", datei.errorString());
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
        Meldung::hinweis("BLZ Datei", "Fertig");
        break;
    case BlzErgebnis::KeineDaten:
        Meldung::fehler("Bankleitzahlendatei", "Keine Datensätze in der Datei");
        break;
    case BlzErgebnis::Lesefehler:
        Meldung::fehler("Bankleitzahlendatei", lesefehler);
        break;
    case BlzErgebnis::Format:
        Meldung::fehler("BLZ Datei", "Datei hat falsches Format");
        break;
    case BlzErgebnis::Schreibfehler:
        Meldung::fehler("Bankleitzahlendatei", "Fehler beim Speichern");
        break;
    }
}

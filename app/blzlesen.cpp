/*
 * Lets the user pick a file, opens it, hands the open file to BlzDateiEinlesen and turns the
 * result into one box. The file is closed before any result box appears.
 */
#include "app/blzlesen.h"

#include <QFile>
#include <QFileDialog>

#include <cerrno>

#include "core/blzdatei.h"
#include "core/fehlergrund.h"
#include "core/utilsql.h"
#include "core/wartecursor.h"
#include "widgets/meldung.h"

void BlzDateiLesen(QWidget* hauptfenster)
{
    const QString name = QFileDialog::getOpenFileName(hauptfenster, "Bankleitzahlendatei", QString(), QString(),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (name.isEmpty())
        return;

    QFile datei(name);
    // Cleared first, so that an error number left by an earlier call is not reported as the reason
    // for this failure.
    errno = 0;
    if (!datei.open(QIODevice::ReadOnly)) {
        Meldung::fehler("Bankleitzahlendatei", FehlerGrundDatei(datei, errno));
        return;
    }

    BlzErgebnis ergebnis;
    QString lesefehler;
    {
        // The cursor object lives only in this block, so it is gone before a box waits for the
        // user.
        WarteCursor warten;
        ergebnis = BlzDateiEinlesen(datei, &lesefehler);
    }
    datei.close();

    switch (ergebnis) {
    case BlzErgebnis::Fertig:
        Meldung::hinweis("BLZ Datei", "Fertig");
        break;
    case BlzErgebnis::KeineDaten:
        Meldung::fehler("Bankleitzahlendatei", "Keine Datensätze in der Datei");
        break;
    case BlzErgebnis::Lesefehler:
        // The text was filled in by the reading itself.
        Meldung::fehler("Bankleitzahlendatei", lesefehler);
        break;
    case BlzErgebnis::Format:
        Meldung::fehler("BLZ Datei", "Datei hat falsches Format");
        break;
    case BlzErgebnis::Schreibfehler:
        Meldung::fehler("Bankleitzahlendatei", SqlFehlerText("Fehler beim Speichern"));
        break;
    }
}

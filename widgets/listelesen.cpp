/*
 * Runs a list's statement row by row and reports failure in one place. Rows read before a failure
 * have already reached `zeile`, so the caller must discard them on false.
 */
#include "widgets/listelesen.h"

#include "core/sqlleser.h"
#include "core/wartecursor.h"
#include "widgets/meldung.h"

bool ListeLesen(const QString& titel, SqlLeser& q, const QStringList& werte, const std::function<void()>& zeile)
{
    WarteCursor warten;
    if (q.start(werte)) {
        while (q.next())
            zeile();
        if (!q.fehlgeschlagen())
            return true;
    }
    // Restored first, because the message box waits for an answer.
    warten.restore();
    ListeNichtLesbar(titel, q.fehlerText());
    return false;
}

void ListeNichtLesbar(const QString& titel, const QString& grund)
{
    Meldung::fehler(titel, "Die Daten können nicht gelesen werden: " + grund);
}

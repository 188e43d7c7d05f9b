#include "fees/zahlmail.h"

#include <QLabel>
#include <QMessageBox>

#include "core/adressspeicher.h"
#include "core/utilsql.h"
#include "fees/smtp.h"
#include "fees/zahllauf.h"

namespace {

const char* const titel = "Zahlungen - Emails";
const char* const meldungTitel = "Zahlungen Email";
// How many failed notices the closing message names.
const int fehlerGenannt = 20;

}  // namespace

ZahlungMail::ZahlungMail(QWidget* parent)
    : ZahlLaufDialog(QLatin1Char('M'), titel, "&Bereits erstellte Mails neu erstellen",
                     "Achtung: Wenn diese Option aktiviert ist, ist es nicht ausgeschlossen, "
                     "dass Emails doppelt versendet werden!",
                     parent)
{
}

void ZahlungMail::pLauf()
{
    Smtp smtp;
    pFelder();
    pSetLauf(true);
    abort = false;

    QStringList fehler;
    Versand halt = Versand::Gesendet;
    QString haltMid;
    bool gelesen = true;
    const QList<int> positionen = pZeilenGehen(
        [&](const LaufZeile& zeile) {
            const int i = artIndex(zeile.art);
            if (i < 0 || !artFlag[i])
                return true;
            const Versand v = pSenden(zeile, smtp);
            if (v == Versand::Fehlgeschlagen)
                fehler << "MID " + zeile.mid + ": " + smtp.fehler();
            if (v == Versand::NichtVermerkbar || v == Versand::NichtVermerkt) {
                halt = v;
                haltMid = zeile.mid;
                return false;
            }
            return true;
        },
        &gelesen);
    pSetLauf(false);

    if (halt != Versand::Gesendet)
        pHalt(halt, haltMid);
    else if (!gelesen)
        QMessageBox::critical(this, meldungTitel, "Der Zahllauf kann nicht gelesen werden", QMessageBox::Ok);
    else
        pErgebnis(fehler, positionen);
    accept();
}

// Sends the notice of one row. Its mark is written first, in a transaction
// that holds the database's write lock, and stored only when the server
// has taken the mail: a mark that cannot be written stops the run before
// the mail goes out, and only a failing commit can leave a mail sent but
// not marked.
ZahlungMail::Versand ZahlungMail::pSenden(const LaufZeile& zeile, Smtp& smtp)
{
    if (!smtp.setText(zeile.baustein, "M", MitgliedKey(zeile.nummer), zeile.nummer,
                      zeile.jahr, zeile.cent))
        return Versand::Fehlgeschlagen;
    SqlTransaktion t;
    if (!t.begin() || !SqlAusfuehren("UPDATE zahllauf SET done='J' WHERE mid='" + zeile.mid + "'"))
        return Versand::NichtVermerkbar;
    status->setText(zeile.mid);
    if (!smtp.sendMail())
        return Versand::Fehlgeschlagen;  // the mark is rolled back
    return t.commit() ? Versand::Gesendet : Versand::NichtVermerkt;
}

// The run stopped at member `mid` because its mark could not be stored.
void ZahlungMail::pHalt(Versand grund, const QString& mid)
{
    const QString text = grund == Versand::NichtVermerkbar
        ? "Die Email an Mitglied " + mid + " wurde nicht gesendet, weil sie nicht als gesendet vermerkt "
              "werden kann (die Datenbank ist gesperrt oder kann nicht geschrieben werden). Der Lauf wurde "
              "abgebrochen."
        : "Die Email an Mitglied " + mid + " wurde gesendet, konnte aber nicht als gesendet vermerkt werden. "
              "Bitte die Zeile im Zahllauf sperren, sonst wird sie beim nächsten Lauf noch einmal gesendet. "
              "Der Lauf wurde abgebrochen.";
    QMessageBox::critical(this, meldungTitel, text, QMessageBox::Ok);
}

void ZahlungMail::pErgebnis(const QStringList& fehler, const QList<int>& positionen)
{
    if (abort) {
        QMessageBox::information(this, meldungTitel, "Der Lauf wurde abgebrochen", QMessageBox::Ok);
        return;
    }
    if (!fehler.isEmpty()) {
        QStringList text = fehler.mid(0, fehlerGenannt);
        if (fehler.size() > fehlerGenannt)
            text << QString("und %1 weitere").arg(fehler.size() - fehlerGenannt);
        QMessageBox::information(this, meldungTitel,
                                 QString::number(fehler.size()) + " Emails konnten nicht gesendet werden:\n"
                                     + text.join('\n'),
                                 QMessageBox::Ok);
        return;
    }
    if (!ZahlStatusErledigt(positionen)) {
        QMessageBox::critical(this, meldungTitel,
                              "Die Emails sind gesendet, der Stand des Zahllaufs kann aber nicht "
                              "gespeichert werden.",
                              QMessageBox::Ok);
        return;
    }
    QMessageBox::information(this, meldungTitel, "Fertig", QMessageBox::Ok);
}

#include "fees/zahlmail.h"

#include <QDate>
#include <QLabel>
#include <QMessageBox>
#include <QSqlQuery>
#include <QVariant>

#include "core/utilsql.h"
#include "fees/smtp.h"
#include "fees/zahllauf.h"

namespace {

const char* const titel = "Zahlungen - Emails";
const char* const meldungTitel = "Zahlungen Email";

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

    int fehler = 0;
    const QList<int> positionen = pZeilenGehen([&](const QSqlQuery& zeile) {
        const int i = artIndex(zeile.value(1).toString());
        if (i >= 0 && artFlag[i] && !pSenden(zeile, smtp))
            ++fehler;
        return true;
    });
    pSetLauf(false);

    pErgebnis(fehler, positionen);
    accept();
}

// Sends the notice of one row and marks the row done; false when the mail
// could not be built or sent, or the row not marked.
bool ZahlungMail::pSenden(const QSqlQuery& zeile, Smtp& smtp)
{
    const QString mid = zeile.value(0).toString();
    const int nummer = zeile.value(0).toInt();
    const QString key = QString::asprintf("%08i", nummer);
    if (!smtp.setText(zeile.value(2).toString(), "M", key, nummer, QDate::currentDate().year(),
                      zeile.value(3).toLongLong()))
        return false;
    status->setText(mid);
    if (!smtp.sendMail())
        return false;
    return SqlAusfuehren("UPDATE zahllauf SET done='J' WHERE mid='" + mid + "'");
}

void ZahlungMail::pErgebnis(int fehler, const QList<int>& positionen)
{
    if (abort) {
        QMessageBox::information(this, meldungTitel, "Der Lauf wurde abgebrochen", QMessageBox::Ok);
        return;
    }
    if (fehler > 0) {
        QMessageBox::information(this, meldungTitel,
                                 QString::number(fehler) + " Emails konnten nicht gesendet werden",
                                 QMessageBox::Ok);
        return;
    }
    ZahlStatusErledigt(positionen);
    QMessageBox::information(this, meldungTitel, "Fertig", QMessageBox::Ok);
}

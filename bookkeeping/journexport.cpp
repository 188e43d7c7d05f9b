#include "bookkeeping/journexport.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/util.h"
#include "core/utilformat.h"
#include "core/wartecursor.h"

JournalExport::JournalExport(QWidget* parent)
    : QDialog(parent)
    , exportKnopf("&Export")
    , abbruch("&Abbruch")
    , csv(false, false, nullptr)
{
    csv.setFlags(false, false);
    setWindowTitle("Journal Export");

    von.setDisplayFormat(UtilAnzeigeFormat);
    von.setDate(UtilGJVon());
    von.setFixedSize(von.sizeHint());
    bis.setDisplayFormat(UtilAnzeigeFormat);
    bis.setDate(QDate::currentDate());
    bis.setFixedSize(bis.sizeHint());

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Datum von", this), 1, 1);
    grid->addWidget(&von, 1, 2);
    grid->addWidget(new QLabel("bis", this), 1, 3, Qt::AlignRight);
    grid->addWidget(&bis, 1, 4);
    const int zeile = csv.FuellLayout(grid, 2, 1);
    grid->addWidget(&exportKnopf, zeile, 1);
    grid->addWidget(&abbruch, zeile, 2);
    grid->addWidget(&fortschritt, zeile, 3, 1, 2);

    connect(&exportKnopf, &QPushButton::clicked, this, &JournalExport::pExport);
    connect(&abbruch, &QPushButton::clicked, this, &JournalExport::reject);
}

void JournalExport::pExport()
{
    if (!csv.isValid())
        return;

    WarteCursor warten;
    const QDate datumVon = von.date();
    const QString vonText = UtilDbDatum(datumVon);
    const QString bisText = UtilDbDatum(bis.date());
    const QString gjVon = UtilDbDatum(UtilGJVonDatum(datumVon));

    const QStringList kopf = {"Nr.", "Datum", "Beleg", "Beleg_Text", "Betrag", "Kto_S", "Kto_H"};
    for (int i = 0; i < kopf.size(); ++i)
        csv.write(kopf.at(i), true, i == kopf.size() - 1);
    csv.newLine();

    // A failed query must not pass for a complete export.
    bool vollstaendig = true;

    QSqlQuery buchungen;
    buchungen.setForwardOnly(true);
    buchungen.prepare("SELECT datum,lfd,kost,butext FROM journdat WHERE datum>=? AND datum<=? "
                      "ORDER BY datum,lfd");
    buchungen.addBindValue(gjVon);
    buchungen.addBindValue(bisText);
    if (!buchungen.exec())
        vollstaendig = false;

    QSqlQuery zeilen;
    zeilen.setForwardOnly(true);
    zeilen.prepare("SELECT konto,cent FROM kgkto WHERE datum=? AND lfd=? ORDER BY datum,lfd,kg");

    const QLocale locale;
    long long nr = 0;
    while (vollstaendig && buchungen.next()) {
        ++nr;
        const QString datum = buchungen.value(0).toString();
        if (datum < vonText)
            continue;
        fortschritt.zeige(UtilAnzeigeDatum(UtilDatumAusDb(datum)));

        QString soll;
        QString haben;
        long long betrag = 0;
        zeilen.addBindValue(datum);
        zeilen.addBindValue(buchungen.value(1));
        if (!zeilen.exec())
            vollstaendig = false;
        while (zeilen.next()) {
            const long long cent = zeilen.value(1).toLongLong();
            if (cent < 0) {
                haben = zeilen.value(0).toString();
                betrag = -cent;
            } else {
                soll = zeilen.value(0).toString();
                betrag = cent;
            }
        }
        if (zeilen.lastError().isValid())
            vollstaendig = false;

        csv.write(QString::number(nr), false, false);
        csv.write(datum, false, false);
        csv.write(buchungen.value(2).toString(), true, false);
        csv.write(buchungen.value(3).toString(), true, false);
        csv.write(UtilCentText(betrag, locale), true, false);
        csv.write(soll, true, false);
        csv.write(haben, true, true);
        csv.newLine();
    }

    if (buchungen.lastError().isValid())
        vollstaendig = false;
    if (!csv.closeFile())
        vollstaendig = false;
    fortschritt.ende();
    warten.restore();
    if (vollstaendig)
        QMessageBox::information(this, "Journalexport", "Fertig", QMessageBox::Ok);
    else
        QMessageBox::critical(this, "Journalexport", "Fehler beim Schreiben der Datei", QMessageBox::Ok);
    von.setFocus();
}

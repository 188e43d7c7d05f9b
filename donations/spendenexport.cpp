#include "donations/spendenexport.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/adressspeicher.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/wartecursor.h"

namespace {

QString artText(const QString& art)
{
    if (art == "M")
        return "Mitgliedsbeitrag";
    if (art == "G")
        return "Geldspende";
    if (art == "A")
        return "Spende durch Aufwandsverzicht";
    if (art == "S")
        return "Sachspende";
    return "Zweckgebundene Spende";
}

// The sign of a contribution by the account of its booking: receipts on the
// cash and bank accounts count positive, on a member's account or an expense
// account negative. Plain text comparisons, both bounds inclusive.
int vorzeichen(const QString& konto, const QString& mitgliedPraefix)
{
    if (konto >= QLatin1String("1000") && konto <= QLatin1String("1200"))
        return 1;
    if (konto.left(mitgliedPraefix.length()) == mitgliedPraefix)
        return -1;
    if (konto >= QLatin1String("5000") && konto <= QLatin1String("5299"))
        return -1;
    return 1;
}

// A statement prepared once and run for every exported row.
QSqlQuery vorbereitet(const char* sql)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare(sql);
    return q;
}

}  // namespace

SpendenExport::SpendenExport(QWidget* parent)
    : QDialog(parent)
    , bestGl("Bestimmte Gliederung")
    , exportKnopf("&Export")
    , abbruch("&Abbruch")
    , csv(false, false, nullptr)
{
    csv.setFlags(false, false);
    setWindowTitle("Spendenbuch Export");
    baueFormular();

    connect(&exportKnopf, &QPushButton::clicked, this, &SpendenExport::pExport);
    connect(&abbruch, &QPushButton::clicked, this, &SpendenExport::reject);
    connect(&bestGl, &QCheckBox::stateChanged, this, &SpendenExport::pBestGl);
}

void SpendenExport::baueFormular()
{
    for (QDateEdit* d : {&von, &bis}) {
        d->setDisplayFormat(UtilAnzeigeFormat);
        d->setDate(d == &von ? UtilGJVon() : QDate::currentDate());
        d->setFixedSize(d->sizeHint());
    }
    art.addItems({"Beiträge+Spenden", "nur Beiträge", "nur Spenden"});
    art.setFixedSize(art.sizeHint());
    kost.setFixedSize(200, 25);
    gliederung.setText(UtilSelbst());
    gliederung.setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Datum von", this), 1, 1);
    grid->addWidget(&von, 1, 2);
    grid->addWidget(new QLabel("bis", this), 1, 3);
    grid->addWidget(&bis, 1, 4);
    grid->addWidget(new QLabel("Best. Art", this), 2, 1);
    grid->addWidget(&art, 2, 2);
    grid->addWidget(new QLabel("Best.Kost.", this), 2, 3);
    grid->addWidget(&kost, 2, 4);
    grid->addWidget(&bestGl, 3, 1, 1, 2);
    grid->addWidget(&gliederung, 3, 3, 1, 2);
    const int zeile = csv.FuellLayout(grid, 4, 1);
    grid->addWidget(&exportKnopf, zeile, 1);
    grid->addWidget(&abbruch, zeile, 2);
    grid->addWidget(&fortschritt, zeile, 3, 1, 2);
}

void SpendenExport::pBestGl()
{
    gliederung.setEnabled(bestGl.isChecked());
}

SpendenExport::Filter SpendenExport::filter(bool* ok) const
{
    Filter f;
    f.art = art.currentIndex();
    f.mitEinheiten = bestGl.isChecked() && !gliederung.text().simplified().isEmpty();
    if (f.mitEinheiten) {
        const QStringList unter = UtilGliederungUnter(gliederung.text(), ok);
        f.einheiten = QSet<QString>(unter.cbegin(), unter.cend());
    }
    f.kost = kost.text().simplified().toUpper();
    return f;
}

void SpendenExport::pExport()
{
    if (!csv.isValid())
        return;

    WarteCursor warten;
    bool gelesen = true;
    const Filter f = filter(&gelesen);
    const QStringList kopf = {"Datum", "EUR", "Art", "MID", "Vorname", "Nachname", "Strasse", "PLZ", "Ort"};
    for (int i = 0; i < kopf.size(); ++i)
        csv.write(kopf.at(i), true, i == kopf.size() - 1);
    csv.newLine();

    if (!schreibeZeilen(f))
        gelesen = false;
    const bool geschrieben = csv.closeFile();
    fortschritt.ende();
    warten.restore();
    if (gelesen && geschrieben) {
        QMessageBox::information(this, "Spendenexport", "Fertig", QMessageBox::Ok);
        return;
    }
    // Which of the two failed, and the file that is not complete.
    QStringList fehler;
    if (!gelesen)
        fehler << "Fehler beim Lesen der Datenbank, die Datei " + csv.fileName() + " ist unvollständig.";
    if (!geschrieben)
        fehler << "Fehler beim Schreiben der Datei " + csv.fileName();
    QMessageBox::critical(this, "Spendenexport", fehler.join('\n'), QMessageBox::Ok);
}

bool SpendenExport::nimmt(const Filter& f, const QString& spendenArt, const QString& einheit, QSqlQuery& kostQ,
                          bool* ok) const
{
    if ((f.art == 1 && spendenArt != "M") || (f.art == 2 && spendenArt == "M"))
        return false;
    if (f.mitEinheiten && !f.einheiten.contains(einheit))
        return false;
    if (f.kost.isEmpty())
        return true;
    if (!kostQ.exec()) {
        *ok = false;
        return false;
    }
    // A booking without its header row has no cost centre to match.
    return kostQ.next() && kostQ.value(0).toString().toUpper() == f.kost;
}

bool SpendenExport::schreibeZeilen(const Filter& f)
{
    QSqlQuery spenden = vorbereitet("SELECT jdatum,jlfd,mid,art,gliederung FROM spende WHERE jdatum>=? AND "
                                    "jdatum<=? ORDER BY sortname,jdatum");
    spenden.addBindValue(UtilDbDatum(von.date()));
    spenden.addBindValue(UtilDbDatum(bis.date()));
    if (!spenden.exec())
        return false;

    QSqlQuery kostQ = vorbereitet("SELECT kost FROM journdat WHERE datum=? AND lfd=? LIMIT 1");
    QSqlQuery betragQ = vorbereitet("SELECT konto,cent FROM kgkto WHERE datum=? AND lfd=? AND kg='1' LIMIT 1");
    QSqlQuery adresseQ = vorbereitet("SELECT name1,name2,strasse,plz,ort FROM adresse WHERE art='M' AND key=? "
                                     "LIMIT 1");
    const QString praefix = UtilMIDKonto(-1);
    const QLocale locale;
    bool ok = true;
    while (spenden.next()) {
        const QString jdatum = spenden.value(0).toString();
        const QString jlfd = spenden.value(1).toString();
        const int mid = spenden.value(2).toInt();
        const QString spendenArt = spenden.value(3).toString();
        for (QSqlQuery* q : {&kostQ, &betragQ}) {
            q->bindValue(0, jdatum);
            q->bindValue(1, jlfd);
        }
        fortschritt.zeige(QString::number(mid));
        if (!nimmt(f, spendenArt, spenden.value(4).toString(), kostQ, &ok))
            continue;

        long long cent = 0;
        if (!betragQ.exec())
            ok = false;
        else if (betragQ.next())
            cent = betragQ.value(1).toLongLong() * vorzeichen(betragQ.value(0).toString(), praefix);

        csv.write(UtilDbDatum(UtilDatumAusDb(jdatum)), false, false);
        csv.write(UtilCentText(cent, locale), true, false);
        csv.write(artText(spendenArt), true, false);
        csv.write(mid < 1000000 ? QString::number(mid) : QString(), false, false);

        adresseQ.bindValue(0, MitgliedKey(mid));
        if (!adresseQ.exec())
            ok = false;
        const bool gefunden = adresseQ.next();
        for (int spalte : {1, 0, 2, 3, 4})
            csv.write(gefunden ? adresseQ.value(spalte).toString() : QString(), true, spalte == 4);
        csv.newLine();
    }
    return ok && !spenden.lastError().isValid();
}

#include "masterdata/akkredlist.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <utility>

#include "core/adressspeicher.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "core/wartecursor.h"
#include "widgets/csvdatei.h"
#include "widgets/felder.h"
#include "widgets/fortschritt.h"
#include "widgets/wgliederung.h"

namespace {

// A text that is never NULL when bound to a statement: a value read back
// from the database is stored again as the text it showed, and an empty
// unit is the empty name.
QString text(const QString& s)
{
    return s.isNull() ? QString("") : s;
}

QString text(const QVariant& v)
{
    return text(v.toString());
}

// The two sort columns of a member in the unit `u` for the chosen order;
// `adresse` holds name1, name2, street and postcode first.
std::pair<QString, QString> sortierSchluessel(int sortierung, const QString& u, const QStringList& adresse)
{
    const QString name = adresse.at(0) + "," + adresse.at(1);
    const QString& plz = adresse.at(3);
    switch (sortierung) {
    case 1:
        return {name, "X"};
    case 2:
        return {plz, name};
    case 3:
        return {u, "X"};
    case 4:
        return {u, name};
    case 5:
        return {u, plz + "," + name};
    default:
        return {"X", "X"};
    }
}

}  // namespace

AkkredListe::AkkredListe(QWidget* parent)
    : QDialog(parent)
{
    gliederung = new WGliederung(this);
    bezahltBis = Felder::datum(this);
    zahlstatus = new QComboBox(this);
    sortierung = new QComboBox(this);
    csv = new CSVDatei(false, false, this);
    exportKnopf = new QPushButton("&Export", this);
    abbruch = new QPushButton("&Abbruch", this);
    fortschritt = new Fortschritt(this);

    auto* grid = new QGridLayout;
    setLayout(grid);
    setWindowTitle("Akkreditierungsliste");

    grid->addWidget(new QLabel("Gliederung", this), 1, 1);
    grid->addWidget(gliederung, 1, 2, 1, 6);
    gliederung->setText(UtilSelbst());

    grid->addWidget(new QLabel("Bezahlt bis", this), 2, 1);
    grid->addWidget(bezahltBis, 2, 2);

    grid->addWidget(new QLabel("Zahlstatus", this), 3, 1);
    zahlstatus->addItems({"Alle Mitglieder", "Nur gezahlte Mitglieder", "Nur nicht gezahlte Mitglieder"});
    zahlstatus->setCurrentIndex(0);
    zahlstatus->setFixedSize(zahlstatus->sizeHint());
    grid->addWidget(zahlstatus, 3, 2, 1, 2);

    grid->addWidget(new QLabel("Sortierung", this), 4, 1);
    sortierung->addItems({"Mitgliedsnummer", "Nachname", "Postleitzahl", "Gliederung/Mitgliedsnummer",
                          "Gliederung/Nachname", "Gliederung/Postleitzahl"});
    sortierung->setCurrentIndex(0);
    sortierung->setFixedSize(sortierung->sizeHint());
    grid->addWidget(sortierung, 4, 2, 1, 2);

    const int zeile = csv->FuellLayout(grid, 5, 1);
    exportKnopf->setAutoDefault(false);
    abbruch->setAutoDefault(false);
    grid->addWidget(exportKnopf, zeile, 1);
    grid->addWidget(abbruch, zeile, 2);
    grid->addWidget(fortschritt, zeile, 3, 1, 2);

    connect(exportKnopf, &QPushButton::clicked, this, &AkkredListe::pExport);
    connect(abbruch, &QPushButton::clicked, this, &AkkredListe::reject);
}

AkkredListe::~AkkredListe()
{
    delete gliederung;
    delete bezahltBis;
    delete zahlstatus;
    delete sortierung;
    delete csv;
    delete exportKnopf;
    delete abbruch;
    delete fortschritt;
}

bool AkkredListe::pFuellListe()
{
    const int z = zahlstatus->currentIndex();
    const QDate d = bezahltBis->date();
    const QDate d3 = d.addMonths(-3);
    bool ok = true;
    const QStringList einheiten = pEinheiten(&ok);
    if (!pZwischentabelle())
        return false;

    QString bedingung;
    if (z == 1)
        bedingung = " AND bezahlt>=?";
    else if (z == 2)
        bedingung = " AND bezahlt<?";

    QSqlQuery adresse;
    adresse.setForwardOnly(true);
    adresse.prepare("SELECT name1,name2,strasse,plz,ort,land FROM adresse WHERE art='M' AND key=? "
                    "ORDER BY art,key LIMIT 1");
    QSqlQuery einfuegen;
    einfuegen.prepare("INSERT INTO zwiakkred (sort1,sort2,mid,name1,name2,strasse,plz,ort,land,"
                      "gliederung,wohngliederung,bezahlt,beitrag,zahlart) "
                      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare("SELECT mid,bezahlt,beitrag,zahlart,wohngliederung FROM mitglied "
              "WHERE gliederung=? AND austritt>? AND mid<1000000"
              + bedingung);
    for (const QString& u : einheiten) {
        q.addBindValue(u);
        q.addBindValue(UtilDbDatum(d));
        if (z == 1 || z == 2)
            q.addBindValue(UtilDbDatum(d3));
        if (!q.exec()) {
            ok = false;
            continue;
        }
        while (q.next()) {
            fortschritt->zeige(q.value(0).toString());
            if (!pMitgliedEintragen(q, adresse, einfuegen, u, d3))
                ok = false;
        }
        if (q.lastError().isValid())
            ok = false;
    }
    return ok;
}

// The chosen unit and every unit below it.
QStringList AkkredListe::pEinheiten(bool* ok) const
{
    return UtilGliederungUnter(text(gliederung->text()), ok);
}

bool AkkredListe::pZwischentabelle()
{
    QSqlQuery q;
    // A table left behind by an earlier run must not lend its rows.
    q.exec("DROP TABLE IF EXISTS zwiakkred");
    return q.exec("CREATE TEMPORARY TABLE zwiakkred (sort1 text, sort2 text, mid int, name1 text, "
                  "name2 text, strasse text, plz text, ort text, land text, gliederung text, "
                  "wohngliederung text, bezahlt date, beitrag int64, zahlart char, "
                  "PRIMARY KEY (sort1 ASC, sort2 ASC, mid ASC))");
}

bool AkkredListe::pMitgliedEintragen(const QSqlQuery& mitglied, QSqlQuery& adresse, QSqlQuery& einfuegen,
                                     const QString& u, const QDate& d3) const
{
    const int mid = mitglied.value(0).toInt();
    const QString bezahlt = text(mitglied.value(1));
    const QDate bezahltDatum = UtilDatumAusDb(bezahlt);
    const QString zahlart =
        bezahltDatum.isValid() && bezahltDatum >= d3 ? QString("X") : text(mitglied.value(3));

    adresse.addBindValue(MitgliedKey(mid));
    if (!adresse.exec())
        return false;
    if (!adresse.next())
        return true;
    QStringList felder;
    for (int i = 0; i < 6; ++i)
        felder << text(adresse.value(i));
    adresse.finish();
    const auto [sort1, sort2] = sortierSchluessel(sortierung->currentIndex(), u, felder);

    einfuegen.addBindValue(sort1);
    einfuegen.addBindValue(sort2);
    einfuegen.addBindValue(QString::number(mid));
    for (const QString& feld : felder)
        einfuegen.addBindValue(feld);
    einfuegen.addBindValue(u);
    einfuegen.addBindValue(text(mitglied.value(4)));
    einfuegen.addBindValue(bezahlt);
    einfuegen.addBindValue(text(mitglied.value(2)));
    einfuegen.addBindValue(zahlart);
    return SqlEinfuegen(einfuegen);
}

QString AkkredListe::gliederungsFeld(QSqlQuery& teilvon, const QString& g, const QString& w,
                                     bool* ok) const
{
    if (w.isEmpty() || w == g)
        return g;
    const QString t = gliederung->text();
    // A unit met a second time closes a cycle that holds neither the
    // member's unit nor the chosen one: as for a chain that ends there.
    QSet<QString> gesehen;
    QString u = w;
    bool vermerk = false;
    for (;;) {
        if (u == g || u == t)
            break;
        if (gesehen.contains(u)) {
            vermerk = true;
            break;
        }
        gesehen.insert(u);
        teilvon.addBindValue(u);
        if (!teilvon.exec())
            *ok = false;
        if (!teilvon.next()) {
            vermerk = true;
            break;
        }
        u = teilvon.value(0).toString();
        teilvon.finish();
        if (u.isEmpty()) {
            vermerk = true;
            break;
        }
    }
    return vermerk ? g + " (" + w + ")" : g;
}

void AkkredListe::pExport()
{
    if (!csv->isValid())
        return;
    WarteCursor warten;
    bool ok = pFuellListe();

    const QStringList kopf = {"MID", "Vorname", "Nachname", "Strasse", "PLZ", "Stadt",
                              "Land", "Gliederung", "Bezahlt bis", "Beitrag", "Zahlart"};
    for (int i = 0; i < kopf.size(); ++i)
        csv->write(kopf.at(i), true, i == kopf.size() - 1);
    csv->newLine();

    const QLocale locale;
    QSqlQuery teilvon;
    teilvon.setForwardOnly(true);
    teilvon.prepare("SELECT teilvon FROM verband WHERE namekurz=?");
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT mid,name1,name2,strasse,plz,ort,land,gliederung,bezahlt,beitrag,zahlart,"
                "wohngliederung FROM zwiakkred ORDER BY sort1,sort2,mid"))
        ok = false;
    while (q.next()) {
        fortschritt->zeige(q.value(0).toString());
        csv->write(q.value(0).toString(), false, false);
        for (int i : {2, 1, 3, 4, 5, 6})
            csv->write(q.value(i).toString(), true, false);
        csv->write(gliederungsFeld(teilvon, q.value(7).toString(), q.value(11).toString(), &ok), true,
                   false);
        const QString zahlart = q.value(10).toString();
        if (zahlart == "X") {
            csv->write(QString(), false, false);
            csv->write(QString(), false, false);
            csv->write(QString(), false, true);
        } else {
            const QDate bezahlt = UtilDatumAusDb(q.value(8).toString());
            csv->write(bezahlt.isValid() ? UtilAnzeigeDatum(bezahlt) : QString(), false, false);
            csv->write(UtilCentText(q.value(9).toLongLong(), locale), true, false);
            const QString art = zahlart == "L"   ? "Lastschrift"
                                : zahlart == "G" ? "! Lastschrift !"
                                                 : "Vorkasse";
            csv->write(art, true, true);
        }
        csv->newLine();
    }
    if (q.lastError().isValid())
        ok = false;

    if (!csv->closeFile())
        ok = false;
    q.finish();
    teilvon.finish();
    q.exec("DROP TABLE zwiakkred");
    fortschritt->ende();
    warten.restore();

    if (!ok) {
        QMessageBox::critical(this, "Akkreditierungsliste", "Fehler beim Schreiben der Datei",
                              QMessageBox::Ok);
        return;
    }
    QMessageBox::information(this, "Akkreditierungsliste", "Fertig", QMessageBox::Ok);
    accept();
}

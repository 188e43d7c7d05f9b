/*
 * Builds the form for one row of spendenparam and moves its values between the widgets, the string
 * members and SQL. pFelder() copies the widgets into the members; istNeu(), speichernErlaubt(),
 * lies() and speichere() work from those members, so they see the form as it was at the last
 * pFelder(). The column list `spalten` ties the parts together: the SELECT, the UPDATE, the INSERT
 * and the widgets' object names go by positions in it. The buttons speichern and abbruch are
 * inherited from EditorRahmen.
 */
#include "donations/spendenparam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "core/utilsql.h"
#include "widgets/felder.h"
#include "widgets/knopf.h"
#include "widgets/wkonto.h"

namespace {

// The kinds by their index in the combo box; index 0 is no kind.
const char* const arten = "ZGASMT";

// The order must be that of the account and cost centre columns in `spalten`: entry 2, "Anonym
// Kasse", labels the widgets for kontoanonkasse (7 + 2) and kostanonkasse (13 + 2).
const char* const fallNamen[] = {"Kasse", "Bank", "Anonym Kasse", "Anonym Bank", "Jur. Kasse", "Jur. Bank"};

// Positions 0 to 5 are the shares, 6 is midbuchung, 7 to 12 are the accounts and 13 to 18 the cost
// centres. baueFaelle(), lies() and speichere() count on these numbers, so a column put in the
// middle shifts the index of those behind it.
const char* const spalten =
    "prozint,prozbuv,prozlv,prozbzv,prozkv,prozov,midbuchung,kontokasse,kontobank,kontoanonkasse,"
    "kontoanonbank,kontojurkasse,kontojurbank,kostkasse,kostbank,kostanonkasse,kostanonbank,kostjurkasse,"
    "kostjurbank";

// The nineteen columns after the key, by their index in `spalten`.
const QStringList& spaltenNamen()
{
    static const QStringList namen = QString(spalten).split(',');
    return namen;
}

}  // namespace

SpendenParam::SpendenParam(QWidget* parent)
    : EditorRahmen(false, parent, Loeschen::Nein)
{
    setWindowTitle("Spenden - Parameter");
    auto* grid = new QGridLayout;
    // Both builders run before setSchluesselWahl() and tabFolge(), which need the pointers they
    // set. The cases take rows 7 to 12 with their headings in row 6, so a seventh case would run
    // into the buttons in row 13.
    baueFormular(grid);
    baueFaelle(grid, 7);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(speichern);
    knoepfe->addWidget(abbruch);
    knoepfe->addStretch();
    grid->addLayout(knoepfe, 13, 1, 1, 7);
    grid->setColumnStretch(5, 1);
    setLayout(grid);

    setSchluesselWahl(wArt, wLesen);
    tabFolge();
    pSetWahl(true);
}

// Tab follows the form as laid out: the shares row by row from the
// Ortsverband, then the cases, each cost centre before its account.
void SpendenParam::tabFolge()
{
    QList<QWidget*> felder = {wArt, wLesen};
    // wProz runs from International (0) to Ortsverband (5), so counting down gives the order of
    // the form.
    for (int ebene = 5; ebene >= 0; --ebene)
        felder << wProz[ebene];
    felder << wMidBuchung;
    for (int i = 0; i < faelle; ++i)
        felder << wKost[i] << wKonto[i];
    felder << speichern << abbruch;
    Felder::reihenfolge(felder);
}

void SpendenParam::baueFormular(QGridLayout* grid)
{
    wArt = new QComboBox(this);
    wArt->setObjectName("art");
    wArt->addItems({QString(), "Zweckgebundene Geldspende", "Allgemeine Geldspende", "Aufwandsspende", "Sachspende",
                    "Mitgliedsbeitrag", "Mandatsträgerbeitrag"});
    wArt->setFixedSize(wArt->sizeHint());
    wLesen = Knopf("&Lesen", this);
    grid->addWidget(new QLabel("Art", this), 1, 1);
    grid->addWidget(wArt, 1, 2);
    grid->addWidget(wLesen, 1, 3);
    grid->addWidget(new QLabel("Anteile:", this), 2, 1);

    for (int i = 0; i < 6; ++i) {
        wProz[i] = Felder::prozent(this);
        wProz[i]->setObjectName(spaltenNamen().at(i));
    }
    // Level by level from the bottom, three to a row: label, then box.
    const struct {
        const char* name;
        int ebene;
        int zeile;
        int spalte;
    } anteile[] = {{"Ortsverband", 5, 3, 1}, {"Kreisverband", 4, 3, 3}, {"Bezirksverband", 3, 3, 6},
                   {"Landesverband", 2, 4, 1}, {"Bundesverband", 1, 4, 3}, {"International", 0, 4, 6}};
    // The box goes one column to the right of its label: Bezirksverband, level 3, has its label in
    // row 3, column 6, and wProz[3] in column 7.
    for (const auto& a : anteile) {
        grid->addWidget(new QLabel(a.name, this), a.zeile, a.spalte);
        grid->addWidget(wProz[a.ebene], a.zeile, a.spalte + 1);
    }

    wMidBuchung = new QCheckBox("Buchung auf &Mitgliederkonto", this);
    wMidBuchung->setObjectName("midbuchung");
    grid->addWidget(wMidBuchung, 5, 1, 1, 2);
}

void SpendenParam::baueFaelle(QGridLayout* grid, int ersteZeile)
{
    grid->addWidget(new QLabel("Kost.", this), ersteZeile - 1, 2);
    grid->addWidget(new QLabel("Konto", this), ersteZeile - 1, 3);
    for (int i = 0; i < faelle; ++i) {
        wKost[i] = Felder::zeile(this, 200);
        // The label for the account's name is made first because WKonto takes it in its
        // constructor.
        wKontoName[i] = new QLabel(this);
        wKontoName[i]->setFixedSize(450, 25);
        wKonto[i] = new WKonto(wKontoName[i], true, this);
        wKost[i]->setObjectName(spaltenNamen().at(13 + i));
        wKonto[i]->setObjectName(spaltenNamen().at(7 + i));
        grid->addWidget(new QLabel(fallNamen[i], this), ersteZeile + i, 1);
        grid->addWidget(wKost[i], ersteZeile + i, 2);
        grid->addWidget(wKonto[i], ersteZeile + i, 3);
        grid->addWidget(wKontoName[i], ersteZeile + i, 4, 1, 4);
    }
}

void SpendenParam::pFelder()
{
    const int index = wArt->currentIndex();
    // The empty entry (0) and no selection (-1) give an empty kind. The others are shifted by one:
    // index 3, "Aufwandsspende", gives arten[2], which is "A".
    art = index >= 1 && index <= 6 ? QString(QChar(arten[index - 1])) : QString();
    for (int i = 0; i < 6; ++i)
        proz[i] = QString::number(Felder::cent(wProz[i]));
    midbuchung = wMidBuchung->isChecked() ? "J" : "N";
    for (int i = 0; i < faelle; ++i) {
        konto[i] = SqlSchluessel(wKonto[i]->text());
        kost[i] = SqlText(wKost[i]->text());
    }
}

void SpendenParam::schluesselLeeren()
{
    // From the empty entry pFelder() makes an empty kind, with which speichernErlaubt() refuses to
    // save.
    wArt->setCurrentIndex(0);
}

void SpendenParam::felderFreigeben(bool bearbeiten)
{
    for (QDoubleSpinBox* box : wProz)
        box->setEnabled(bearbeiten);
    wMidBuchung->setEnabled(bearbeiten);
    for (int i = 0; i < faelle; ++i) {
        wKonto[i]->setEnabled(bearbeiten);
        wKost[i]->setEnabled(bearbeiten);
    }
}

void SpendenParam::felderLeeren()
{
    for (QDoubleSpinBox* box : wProz)
        box->setValue(0);
    wMidBuchung->setChecked(false);
    for (int i = 0; i < faelle; ++i) {
        wKonto[i]->setText(QString());
        wKost[i]->setText(QString());
    }
}

// Goes by the accounts alone. As speichernErlaubt() wants at least one, a row saved here has one;
// a form with shares or cost centres but no account still counts as new.
bool SpendenParam::istNeu() const
{
    for (const QString& k : konto)
        if (!k.isEmpty())
            return false;
    return true;
}

QWidget* SpendenParam::erstesFeld() const
{
    return wProz[5];
}

bool SpendenParam::speichernErlaubt() const
{
    if (!art.isEmpty() && !istNeu())
        return true;
    wKonto[0]->setFocus(Qt::OtherFocusReason);
    return false;
}

// Selects by the member art, so pFelder() must have run since the kind was chosen. After a failed
// read no field is filled.
bool SpendenParam::lies()
{
    QSqlQuery q;
    switch (SqlErsteZeile(q, QString("SELECT ") + spalten + " FROM spendenparam WHERE art='" + art + "'")) {
    case SqlZeile::Fehler:
        return lesefehler();
    // A kind without a row is no error: the fields stay as they are and the method returns true.
    case SqlZeile::Keine:
        break;
    case SqlZeile::Gefunden:
        for (int i = 0; i < 6; ++i)
            Felder::setzeCent(wProz[i], q.value(i).toLongLong());
        wMidBuchung->setChecked(q.value(6).toString() == "J");
        for (int i = 0; i < faelle; ++i) {
            wKonto[i]->setText(q.value(7 + i).toString());
            wKost[i]->setText(q.value(13 + i).toString());
        }
        break;
    }
    // The focus of edit mode follows the accounts just read.
    pFelder();
    return true;
}

// The values are collected in the order of `spalten`: 6 shares, the flag, 6 accounts, 6 cost
// centres, 19 in all. The UPDATE pairs names and values by index and the INSERT by position, so
// another order would put values under the wrong columns.
bool SpendenParam::speichere()
{
    const QStringList& namen = spaltenNamen();
    QStringList werte;
    for (const QString& p : proz)
        werte << p;
    werte << midbuchung;
    for (const QString& k : konto)
        werte << k;
    for (const QString& k : kost)
        werte << k;

    QStringList zuweisungen;
    // Index 7, for example, pairs kontokasse with konto[0], the account of "Kasse".
    for (int i = 0; i < namen.size(); ++i)
        zuweisungen << namen.at(i) + "='" + werte.at(i) + "'";
    return SqlAendernOderEinfuegen("UPDATE spendenparam SET " + zuweisungen.join(',') + " WHERE art='" + art + "'",
                                   QString("INSERT INTO spendenparam (art,") + spalten + ") VALUES ('" + art + "','"
                                       + werte.join("','") + "')");
}

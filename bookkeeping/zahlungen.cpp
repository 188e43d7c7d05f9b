/*
 * Takes in a payment to a cash or bank account through a form and books it, together with up to
 * six follow-on bookings that pass shares of the amount on. The donation button runs the
 * contribution dialog and fills the counter account, cost centre, text and rows from the split it
 * yields; the fields remain editable, and saving books what the form shows at that moment. Saving
 * checks the form, books the payment through the contribution object, then books the rows one by
 * one. The contribution object lives as long as the form, so it has to be cleared between
 * payments. After a save the form is emptied and ready for the next payment.
 */
#include "bookkeeping/zahlungen.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "widgets/felder.h"
#include "widgets/knopf.h"
#include "widgets/meldung.h"
#include "widgets/wkonto.h"

namespace {

using Felder::cent;

}  // namespace

Zahlungen::Zahlungen(QWidget* parent)
    : QDialog(parent)
    , spende(nullptr)
{
    QGridLayout* grid = new QGridLayout;

    // The label is created before its account field because the field takes it in its constructor;
    // the grid then places the two side by side. The counter account and the six rows follow the
    // same pattern.
    QLabel* kontoText = new QLabel(this);
    konto = new WKonto(kontoText, true, this);
    grid->addWidget(new QLabel("Konto", this), 1, 1);
    grid->addWidget(konto, 1, 2);
    grid->addWidget(kontoText, 1, 3, 1, 5);

    datum = Felder::datum(this);
    grid->addWidget(new QLabel("Datum", this), 2, 1);
    grid->addWidget(datum, 2, 2);

    betrag = Felder::betrag(this);
    QPushButton* spenden = Knopf("S&penden", this);
    spenden->setFixedSize(spenden->sizeHint());
    spenderName = new QLabel(this);
    grid->addWidget(new QLabel("Betrag", this), 3, 1);
    grid->addWidget(betrag, 3, 2);
    grid->addWidget(spenden, 3, 3);
    grid->addWidget(spenderName, 3, 4, 1, 4);

    text = Felder::zeile(this, 850);
    grid->addWidget(new QLabel("Text", this), 4, 1);
    grid->addWidget(text, 4, 2, 1, 6);

    kost = Felder::zeile(this, 200);
    beschluss = Felder::zeile(this, 200);
    beleg = Felder::zeile(this, 100);
    grid->addWidget(new QLabel("Kostenstelle", this), 5, 1);
    grid->addWidget(kost, 5, 2);
    grid->addWidget(new QLabel("Beschluss", this), 5, 3);
    grid->addWidget(beschluss, 5, 4);
    grid->addWidget(new QLabel("Beleg", this), 5, 5);
    grid->addWidget(beleg, 5, 6);

    QLabel* gegenkontoText = new QLabel(this);
    gegenkonto = new WKonto(gegenkontoText, true, this);
    grid->addWidget(new QLabel("Gegenkonto:", this), 6, 1);
    grid->addWidget(gegenkonto, 6, 2);
    grid->addWidget(gegenkontoText, 6, 3, 1, 5);

    grid->addWidget(new QLabel("Aufteilung", this), 7, 1);
    grid->addWidget(new QLabel("Kostenstelle", this), 7, 2);
    grid->addWidget(new QLabel("Konto", this), 7, 3);
    for (int i = 0; i < 6; ++i) {
        Zeile& z = zeilen[i];
        QLabel* zeilenText = new QLabel(this);
        z.betrag = Felder::betrag(this);
        z.kost = Felder::zeile(this, 200);
        z.konto = new WKonto(zeilenText, true, this);
        grid->addWidget(z.betrag, 8 + i, 1);
        grid->addWidget(z.kost, 8 + i, 2);
        grid->addWidget(z.konto, 8 + i, 3);
        grid->addWidget(zeilenText, 8 + i, 4, 1, 4);
        z.betrag->setObjectName(QString("zeile%1Betrag").arg(i));
        z.kost->setObjectName(QString("zeile%1Kost").arg(i));
        z.konto->setObjectName(QString("zeile%1Konto").arg(i));
    }
    grid->setColumnStretch(7, 1);

    QPushButton* speichern = Knopf("&Speichern", this);
    QPushButton* abbruch = Knopf("&Abbruch", this);
    QHBoxLayout* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(speichern);
    knoepfe->addWidget(abbruch);
    knoepfe->addStretch(1);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(knoepfe);
    setWindowTitle("Bank/Kasse");

    // Names for the tests that drive the dialog.
    konto->setObjectName("konto");
    datum->setObjectName("datum");
    betrag->setObjectName("betrag");
    spenderName->setObjectName("spenderName");
    text->setObjectName("text");
    kost->setObjectName("kost");
    beschluss->setObjectName("beschluss");
    beleg->setObjectName("beleg");
    gegenkonto->setObjectName("gegenkonto");

    connect(spenden, &QPushButton::clicked, this, &Zahlungen::pSpende);
    connect(speichern, &QPushButton::clicked, this, &Zahlungen::pWrite);
    connect(abbruch, &QPushButton::clicked, this, &Zahlungen::reject);
}

// Compares as text, character by character, not as numbers: "1050" lies within the range, "1100"
// and an empty account do not. The result picks between the cash and the bank accounts of a
// contribution kind.
bool Zahlungen::istKasse(const QString& konto)
{
    return konto >= QLatin1String("1000") && konto <= QLatin1String("1099");
}

// Uses the account and amount as they stand when the button is pressed. Changing either afterwards
// does not recompute the rows; the button has to be pressed again.
void Zahlungen::pSpende()
{
    if (!Felder::zahlenGueltig(this))
        return;
    const bool kasse = istKasse(SqlSchluessel(konto->text()));
    const long long betragCent = cent(betrag);
    // Any result other than 1 leaves the fields of this form as they were.
    if (spende.exec(betragCent) != 1)
        return;
    spenderName->setText(spende.disName());

    const Aufteilung a = spende.aufteilung(kasse, betragCent);
    // All six rows are overwritten, including the empty ones of the split, so nothing from an
    // earlier split stays behind to be booked.
    for (int i = 0; i < 6; ++i) {
        zeilen[i].konto->setText(a.zeilen[i].konto);
        zeilen[i].kost->setText(a.zeilen[i].kost);
        Felder::setzeCent(zeilen[i].betrag, a.zeilen[i].cent);
    }
    // The main account is empty when the kind names none; saving then stops at this field until an
    // account is entered.
    gegenkonto->setText(a.hauptKonto);
    kost->setText(a.kost);
    text->setText(a.text);
}

void Zahlungen::pWrite()
{
    if (!Felder::zahlenGueltig(this))
        return;
    const QString kontoS = SqlSchluessel(konto->text());
    const QString gegenkontoS = SqlSchluessel(gegenkonto->text());
    const QString textS = SqlText(text->text());
    const QString kostS = SqlText(kost->text());
    const QString beschlussS = SqlSchluessel(beschluss->text());
    const QString belegS = SqlSchluessel(beleg->text());
    const long long betragCent = cent(betrag);
    const QDate tag = datum->date();

    // Holds the first field that lacks a valid entry, in the order of the checks. It gets the
    // focus and nothing is booked. An account needs at least two characters, and only an amount of
    // exactly zero counts as missing, so a negative one passes here.
    QWidget* fehlt = nullptr;
    if (kontoS.length() < 2)
        fehlt = konto;
    else if (betragCent == 0)
        fehlt = betrag;
    else if (textS.isEmpty())
        fehlt = text;
    else if (kostS.isEmpty())
        fehlt = kost;
    else if (gegenkontoS.length() < 2)
        fehlt = gegenkonto;
    // A row with amount 0 is ignored whatever else it holds. A row with an amount needs an
    // account, but an empty cost centre is filled from the main one, which is known to be
    // non-empty once the checks above have passed.
    for (int i = 0; i < 6 && !fehlt; ++i) {
        const Zeile& z = zeilen[i];
        if (cent(z.betrag) == 0)
            continue;
        if (z.konto->text().simplified().length() < 2)
            fehlt = z.konto;
        else if (z.kost->text().simplified().isEmpty())
            z.kost->setText(kostS);
    }
    if (fehlt) {
        fehlt->setFocus();
        return;
    }

    // The payment and its record first, as one: after a failure nothing
    // else is booked and the form stays for the next save.
    if (spende.buchen(tag, 0, kostS, belegS, textS, betragCent, kontoS, gegenkontoS, beschlussS) < 1)
        return;

    // Every row is booked on its own; a row that fails does not stop the
    // others, and the treasurer is told afterwards what to book by hand.
    QStringList nichtGebucht;
    // Why the first of them failed: a later booking begins anew.
    QString grund;
    // The counter account of the payment now stands where the cash or bank account stood before,
    // so each share moves on from there. With 60.00 EUR paid and rows of 20.00 and 40.00, two
    // bookings follow the payment, each with the payment's date and text.
    for (const Zeile& z : zeilen) {
        const long long zeilenCent = cent(z.betrag);
        if (zeilenCent == 0)
            continue;
        const QString zeilenKonto = SqlSchluessel(z.konto->text());
        const QString zeilenKost = SqlSchluessel(z.kost->text());
        if (UtilBuch(tag, 0, zeilenKost, QString(), textS, zeilenCent, gegenkontoS, zeilenKonto,
                     QString(), QString())
            < 1) {
            if (nichtGebucht.isEmpty())
                grund = SqlFehlerGrund();
            nichtGebucht << QString("%1 EUR, Konto %2, Kostenstelle %3")
                                .arg(UtilCentText(zeilenCent, QLocale()), zeilenKonto,
                                     zeilenKost);
        }
    }
    QStringList fehler;
    if (!nichtGebucht.isEmpty())
        fehler << SqlFehlerText("Fehler beim Generieren der Nummer", grund) << nichtGebucht;
    if (!fehler.isEmpty())
        Meldung::fehler("Journal", fehler.join('\n'));
    // The form is emptied even when rows failed: the payment itself is already booked, and saving
    // the same form again would book it twice. The message above is therefore the last place that
    // shows the amounts, accounts and cost centres of the failed rows.
    leeren();
}

// Empties the form for the next payment; account and date stay.
void Zahlungen::leeren()
{
    betrag->setValue(0);
    for (QLineEdit* e : {text, kost, beschluss, beleg})
        e->clear();
    gegenkonto->setText(QString());
    for (const Zeile& z : zeilen) {
        z.betrag->setValue(0);
        z.kost->clear();
        z.konto->setText(QString());
    }
    // The contribution belongs to the payment just booked and must not carry over to the next one,
    // which may have no donor at all.
    spende.clear();
    spenderName->clear();
    datum->setFocus();
}

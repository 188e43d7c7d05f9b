/*
 * Edits rows of zahllauf that belong to one kind: a row is read into members and widgets, changed
 * there and written back with a single UPDATE. pFormular creates only the widgets the kind needs
 * and leaves the other pointers null, so code that serves both layouts tests the pointer or dtaus
 * first. lies provides the mail address, module names, amount, year and done state on which
 * enabling, the form switch and the test mail rely. pFelder turns the widgets into the strings
 * that speichere puts into its statement.
 */
#include "fees/zahlbearb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "core/adressspeicher.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "fees/platzhalter.h"
#include "fees/smtp.h"
#include "fees/zahllauf.h"
#include "widgets/felder.h"
#include "widgets/knopf.h"
#include "widgets/meldung.h"
#include "widgets/wmitglied.h"

namespace {

const char* const testTitel = "Test der Zahlung";

// A member's name as the list and the name label show it: surname, first
// name, postcode and place, each part only when there is one.
const QString nameSpalte = QStringLiteral(
    "a.name1"
    " || CASE WHEN COALESCE(a.name2,'')<>'' THEN ', '||a.name2 ELSE '' END"
    " || CASE WHEN COALESCE(a.plz,'')<>'' OR COALESCE(a.ort,'')<>''"
    " THEN ', '||COALESCE(a.plz,'')||' '||COALESCE(a.ort,'') ELSE '' END");

}  // namespace

// pFormular has to come first, because the list and the fields handled afterwards are the widgets
// it creates. The signals are connected last, so index changes made during this setup do not reach
// pBaustein.
ZahlungBearb::ZahlungBearb(const QString& art, QWidget* parent)
    : EditorRahmen(false, parent, Loeschen::Nein)
    , art(art)
    , dtaus(art == "D")
{
    setWindowTitle("Bearbeitung der Zahlungen");
    pFormular();
    pFuellListe();
    pSetWahl(true);

    connect(eMid, &WMitglied::finished, this, &ZahlungBearb::pRead);
    if (eForm)
        connect(eForm, &QComboBox::currentIndexChanged, this, &ZahlungBearb::pBaustein);
    if (testen)
        connect(testen, &QPushButton::clicked, this, &ZahlungBearb::pTest);
}

void ZahlungBearb::pFormular()
{
    // at(0) needs a non-empty string, hence the length test. Without a matching entry the heading
    // stays empty.
    const ZahlArt* kind = art.size() == 1 ? ZahlArtVon(art.at(0)) : nullptr;
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(kind ? kind->titel : QString(), this), 1, 1, 1, 4);

    eMid = new WMitglied(false, this);
    schluessel = eMid;
    lName = new QLabel(this);
    lName->setFixedSize(300, 25);
    grid->addWidget(new QLabel("Mitglied", this), 2, 1);
    grid->addWidget(eMid, 2, 2);
    grid->addWidget(lName, 2, 3, 1, 2);

    grid->addWidget(new QLabel("Betrag", this), 3, 1);
    if (dtaus) {
        eBetrag = Felder::betrag(this);
        eBetrag->setMinimum(0.0);
        grid->addWidget(eBetrag, 3, 2);
    } else {
        lBetrag = new QLabel(this);
        lBetrag->setFixedSize(150, 25);
        grid->addWidget(lBetrag, 3, 2);

        eForm = new QComboBox(this);
        eForm->addItems({"Email", "Brief"});
        eForm->setFixedSize(eForm->sizeHint());
        lBaustein = new QLabel(this);
        lBaustein->setFixedSize(150, 25);
        grid->addWidget(new QLabel("Mail/Brief", this), 4, 1);
        grid->addWidget(eForm, 4, 2);
        grid->addWidget(new QLabel("Textbaustein", this), 4, 3);
        grid->addWidget(lBaustein, 4, 4);
    }
    grid->setColumnStretch(5, 1);

    auto* knoepfe = new QHBoxLayout;
    eSperren = new QCheckBox("Sperren", this);
    knoepfe->addWidget(eSperren);
    knoepfe->addStretch();
    if (!dtaus) {
        testen = Knopf("&Testen", this);
        knoepfe->addWidget(testen);
    }
    knoepfe->addWidget(speichern);
    knoepfe->addWidget(abbruch);

    QTableView* tabelle = baueListe(4);
    tabelle->setFixedSize(670, 200);

    auto* box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addLayout(knoepfe);
    box->addWidget(tabelle);
}

// The LEFT JOIN keeps a row whose member has no address record; COALESCE then gives it an empty
// name. The CASE tests sperren first, so a row both blocked and done is listed as blocked.
void ZahlungBearb::pFuellListe()
{
    fuelleListe("MID,Name,Betrag,Status",
                "SELECT z.mid,COALESCE(" + nameSpalte + ",''),z.cent,"
                "CASE WHEN z.sperren='J' THEN 'Gesperrt' WHEN z.done='J' THEN 'O.K.' ELSE '' END"
                " FROM zahllauf z LEFT JOIN adresse a ON a.art='M' AND a.key=" + MitgliedKeySql("z.mid")
                    + " WHERE z.art='" + art + "' ORDER BY z.mid",
                {75, 350, 100, 80}, [](int spalte, const QString& wert) {
                    return spalte == 2 ? UtilCentText(wert.toLongLong(), QLocale()) : wert;
                });
    listenAusrichtung(2, Qt::AlignRight | Qt::AlignVCenter);
    listenAusrichtung(3, Qt::AlignCenter);
}

// The combo box index decides the letter: 0 gives "M", 1 gives "B", and without a combo box it is
// "D". betrag stays empty for kinds without an amount field, where speichere does not use it.
void ZahlungBearb::pFelder()
{
    mid = QString::number(eMid->getInt());
    sperren = eSperren->isChecked() ? "J" : "";
    form = eForm ? (eForm->currentIndex() == 0 ? "M" : "B") : "D";
    betrag = eBetrag ? QString::number(Felder::cent(eBetrag)) : QString();
}

// Judges the row read last: felderLeeren does not reset these three strings, so the answer means
// something only after lies has succeeded.
bool ZahlungBearb::pFormWaehlbar() const
{
    return !mail.isEmpty() && !bausteinm.isEmpty() && !bausteinb.isEmpty();
}

// Needs the values of lies, so the row must be read before editing is enabled. Blocking stays
// possible on a done row; only the amount is tied to erledigt.
void ZahlungBearb::felderFreigeben(bool bearbeiten)
{
    eSperren->setEnabled(bearbeiten);
    // A debit once in the DTAUS file keeps the amount that was collected.
    if (eBetrag)
        eBetrag->setEnabled(bearbeiten && !erledigt);
    if (testen)
        testen->setEnabled(bearbeiten);
    if (eForm)
        eForm->setEnabled(bearbeiten && pFormWaehlbar());
}

void ZahlungBearb::felderLeeren()
{
    lName->clear();
    eSperren->setChecked(false);
    if (eBetrag)
        eBetrag->setValue(0.0);
    if (eForm)
        eForm->setCurrentIndex(0);
    // Cleared after the combo box is reset, because that reset can run pBaustein, which may write
    // a module name here.
    if (lBaustein)
        lBaustein->clear();
    if (lBetrag)
        lBetrag->clear();
    cent = 0;
    jahr = 0;
    erledigt = false;
}

// Looks up the row by mid, which pFelder sets, and checks the kind afterwards. A missing row, a
// failed query or a row of another kind returns false before any member or widget has changed.
bool ZahlungBearb::lies()
{
    QSqlQuery q;
    if (SqlErsteZeile(q, "SELECT mid,art,sperren,form,bausteinm,bausteinb,cent,done,jahr FROM zahllauf "
                         "WHERE mid='" + mid + "'") != SqlZeile::Gefunden
        || q.value(1).toString() != art)
        return false;
    cent = q.value(6).toLongLong();
    erledigt = q.value(7).toString() == "J";
    jahr = ZahlZeilenJahr(q.value(8), mid.toInt(), QDate::currentDate());
    const bool gesperrt = q.value(2).toString() == "J";
    const QString rowForm = q.value(3).toString();
    bausteinm = q.value(4).toString();
    bausteinb = q.value(5).toString();

    // A member without an address record can still be edited, with an empty name and mail. mail
    // must be set before pBaustein runs below, since the choice of form depends on it.
    QSqlQuery a;
    if (SqlErsteZeile(a, "SELECT COALESCE(" + nameSpalte + ",''),a.mail FROM adresse a "
                         "WHERE a.art='M' AND a.key='" + MitgliedKey(mid.toInt()) + "'") == SqlZeile::Gefunden) {
        lName->setText(a.value(0).toString());
        mail = a.value(1).toString();
    } else {
        lName->clear();
        mail.clear();
    }
    eSperren->setChecked(gesperrt);
    if (dtaus) {
        Felder::setzeCent(eBetrag, cent);
        return true;
    }
    // The signal fires only when the index really changes, so pBaustein is also called directly
    // below. lesen lets that call, and any nested one it triggers, fill the label even while the
    // dialog is still in selection mode.
    eForm->setCurrentIndex(rowForm == "M" ? 0 : 1);
    lBetrag->setText(UtilCentText(cent, QLocale()) + " EUR");
    lesen = true;
    pBaustein(eForm->currentIndex());
    lesen = false;
    return true;
}

// Falls back to the other form when the wanted one cannot be used. With index 0, no mail address
// and a letter module "X", it sets index 1; the signal calls this slot again, and that call shows
// "X". The two switches cannot alternate endlessly, because the first needs bausteinb filled and
// the second needs it empty.
void ZahlungBearb::pBaustein(int index)
{
    if (istAuswahl() && !lesen) {
        lBaustein->clear();
        return;
    }
    if (index == 0) {
        if (!bausteinb.isEmpty() && (mail.isEmpty() || bausteinm.isEmpty()))
            eForm->setCurrentIndex(1);
        else
            lBaustein->setText(bausteinm);
    } else {
        if (!bausteinm.isEmpty() && bausteinb.isEmpty() && !mail.isEmpty())
            eForm->setCurrentIndex(0);
        else
            lBaustein->setText(bausteinb);
    }
}

// The done test sits inside the UPDATE, so it holds at the moment of writing, whatever erledigt
// said at reading. If 3000 is stored in a done row and 2500 was entered, cent stays 3000, while
// sperren and manuell are still written.
bool ZahlungBearb::speichere()
{
    // The amount of a done row stays as collected, also should the row have
    // been done since it was read.
    const QString aenderung = dtaus ? "cent=CASE WHEN done='J' THEN cent ELSE '" + betrag + "' END"
                                    : "form='" + form + "'";
    // A row another program removed meanwhile (it closed the run) is not
    // saved, nor the member's row of another kind in a newer run.
    QSqlQuery q;
    return SqlZeilenGeaendert(q, "UPDATE zahllauf SET manuell='J',sperren='" + sperren + "'," + aenderung
                                     + " WHERE mid='" + mid + "' AND art='" + art + "'")
           == 1;
}

// Rebuilds the list, since a save can alter the amount and state columns, then returns to
// selection.
void ZahlungBearb::nachAenderung()
{
    pFuellListe();
    pSetWahl(true);
}

// pFelder comes first, so the form tested is the one now selected, even if unsaved. Module, year
// and amount come from the row as lies read it.
void ZahlungBearb::pTest()
{
    pFelder();
    if (form != "M") {
        Meldung::fehler(testTitel, "Derzeit ist nur Email implementiert");
        return;
    }
    MailEinstellungen einstellungen;
    if (!MailEinstellungenLesen(&einstellungen)) {
        Meldung::fehler(testTitel, "Die Einstellungen des Mailservers können nicht gelesen werden");
        return;
    }
    bool ok = false;
    const QString an = QInputDialog::getText(this, testTitel, "Email Adresse", QLineEdit::Normal,
                                             QString(), &ok);
    if (!ok)
        return;
    Smtp smtp(einstellungen.zugang);
    SmtpNachricht nachricht = einstellungen.absender();
    QString fehler;
    if (PlatzhalterMail(bausteinm, "M", MitgliedKey(mid.toInt()), mid.toInt(), jahr, cent, &nachricht, &fehler)) {
        // Set after the placeholders are filled, so the typed address replaces any recipient
        // already in the message.
        nachricht.mailTo = an;
        if (smtp.sendMail(nachricht.mailFrom, nachricht.mailTo, nachricht.datenJetzt())) {
            Meldung::hinweis(testTitel, "Email wurde verschickt");
            return;
        }
        fehler = smtp.fehler();
    }
    Meldung::fehler(testTitel, "Email konnte nicht verschickt werden:\n" + fehler);
}

// The cancel button exists for every kind and felderFreigeben never disables it, unlike the input
// fields.
QWidget* ZahlungBearb::erstesFeld() const
{
    return abbruch;
}

#include "masterdata/mitglieder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPair>
#include <QPushButton>
#include <QSqlQuery>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

#include "core/adressspeicher.h"
#include "core/mitgliedspeicher.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "masterdata/mitgliedbeitraege.h"
#include "masterdata/mitgliedumnummern.h"
#include "widgets/felder.h"
#include "widgets/knopf.h"
#include "widgets/meldung.h"
#include "widgets/wadresse.h"
#include "widgets/wbank.h"
#include "widgets/wgliederung.h"
#include "widgets/wmitglied.h"

namespace {

Mitglieder::BelegDruck belegDruck;

// The code tables of the three combo boxes: the code stored for each entry,
// in the order of the entries. The empty entry stores a single blank.
const QStringList sexCodes = {" ", "M", "W", "U"};
const QStringList zahlartCodes = {" ", "V", "L", "G"};
const QStringList zahlstatusCodes = {" ", "N", "R", "1", "2", "3", "L", "X"};

// The entry of a stored code; -1 when the code is none of the table's.
int codeIndex(const QStringList& codes, const QString& code)
{
    const int i = codes.indexOf(code);
    return i > 0 ? i : -1;
}

QString codeAus(const QStringList& codes, const QComboBox* combo)
{
    const int i = combo->currentIndex();
    return i >= 0 && i < codes.size() ? codes.at(i) : codes.at(0);
}

QComboBox* combo(const QStringList& eintraege, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->addItems(eintraege);
    return c;
}

// A date of the member's record; the layout may widen it.
QDateEdit* datum(QWidget* parent)
{
    return Felder::datum(parent, QDate::currentDate(), Felder::Breite::Dehnbar);
}

QString sqlDatum(const QDateEdit* d)
{
    return UtilDbDatum(d->date());
}

// Sets a date read from the table; a value that is no date leaves the field.
void setzeDatum(QDateEdit* d, const QString& wert)
{
    const QDate date = UtilDatumAusDb(wert);
    if (date.isValid())
        d->setDate(date);
}

// A date taken over from another member: only one later than the missing date.
void uebernimmDatum(QDateEdit* d, const QString& wert)
{
    const QDate date = UtilDatumAusDb(wert);
    if (date.isValid() && date > QDate(1900, 1, 1))
        d->setDate(date);
}

void uebernimmText(QLineEdit* e, const QString& wert)
{
    if (!wert.isEmpty())
        e->setText(wert);
}

// The record with every text that `vorrang` holds in its place.
template <typename Satz>
Satz mitVorrang(Satz satz, const Satz& vorrang)
{
    for (const Textspalte<Satz>& s : Satz::spalten)
        if (!(vorrang.*s.wert).isEmpty())
            satz.*s.wert = vorrang.*s.wert;
    return satz;
}

}  // namespace

Mitglieder::Mitglieder(bool createMode, QWidget* parent)
    : AdressEditor("M", createMode, parent)
{
    setWindowTitle("Mitglieder");
    setTransaktion(true);

    // Built in the order of the focus chain.
    QHBoxLayout* kopf = pBaueKopf();
    tabs = new QTabWidget(this);
    tabs->addTab(pBaueAdressSeite(), "A&dresse");
    tabs->addTab(pBaueVerwaltungsSeite(), "&Verwaltung");
    QHBoxLayout* knoepfe = pBaueKnoepfe();
    pBaueListe();
    pBenenneFelder();

    auto* box = new QVBoxLayout(this);
    box->addLayout(kopf);
    box->addWidget(tabs);
    box->addLayout(knoepfe);
    box->addWidget(beitraegeListe);

    // The member-number field tells when an entry is complete by itself, on
    // Return (after a search it resolved) and on leaving the field.
    schluessel = eMid;
    pVerbinde();
    pSetWahl(true);
}

QHBoxLayout* Mitglieder::pBaueKopf()
{
    eMid = new WMitglied(false, this);
    eIntern = Felder::zeile(this, 95);
    eIntern->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel("Mitgliedsnummer"));
    kopf->addWidget(eMid);
    kopf->addWidget(new QLabel("Intern"));
    kopf->addWidget(eIntern);
    kopf->addStretch(1);
    return kopf;
}

QWidget* Mitglieder::pBaueAdressSeite()
{
    auto* seiteAdresse = new QWidget;
    auto* gridAdresse = new QGridLayout(seiteAdresse);
    eSex = combo({"", "Männlich", "Weiblich", "Firma"}, seiteAdresse);
    eGebdat = datum(seiteAdresse);
    adresse = new WAdresse(1, seiteAdresse);
    eTel = Felder::zeile(seiteAdresse, 300);
    eNation = Felder::zeile(seiteAdresse, 300);
    gridAdresse->addWidget(new QLabel("Geschlecht"), 1, 1);
    gridAdresse->addWidget(eSex, 1, 2);
    gridAdresse->addWidget(new QLabel("Geburtsdatum"), 1, 3);
    gridAdresse->addWidget(eGebdat, 1, 4);
    adresse->FuellLayout(gridAdresse, 2, 1);
    gridAdresse->addWidget(new QLabel("Telefon"), 8, 1);
    gridAdresse->addWidget(eTel, 8, 2, 1, 3);
    gridAdresse->addWidget(new QLabel("Nationalität"), 9, 1);
    gridAdresse->addWidget(eNation, 9, 2, 1, 3);
    gridAdresse->setRowStretch(99, 1);
    gridAdresse->setColumnStretch(99, 1);
    return seiteAdresse;
}

QWidget* Mitglieder::pBaueVerwaltungsSeite()
{
    auto* seiteVerwaltung = new QWidget;
    auto* gridVerwaltung = new QGridLayout(seiteVerwaltung);
    eGliederung = new WGliederung(seiteVerwaltung);
    eGliederung->setFixedSize(350, 25);
    eWohngliederung = new WGliederung(seiteVerwaltung);
    eWohngliederung->setFixedSize(350, 25);
    eBeitrag = Felder::betrag(seiteVerwaltung);
    eBezahlt = datum(seiteVerwaltung);
    eEintritt = datum(seiteVerwaltung);
    eAustritt = datum(seiteVerwaltung);
    eZahlart = combo({"", "Vorkasse", "Lastschrift", "Lastschrift geplatzt"}, seiteVerwaltung);
    eStatusdatum = datum(seiteVerwaltung);
    eZahlstatus = combo({"", "Neu angelegt", "Rechnung geschrieben", "1. Mahnung", "2. Mahnung", "3. Mahnung",
                         "Lastschrift gestartet", "Gesperrt"},
                        seiteVerwaltung);
    bank = new WBank(seiteVerwaltung);
    // The fee block's dates and choices keep their natural size; only the
    // date of birth may grow.
    eSex->setFixedSize(eSex->sizeHint());
    for (QWidget* w : {static_cast<QWidget*>(eBezahlt), static_cast<QWidget*>(eEintritt),
                       static_cast<QWidget*>(eAustritt), static_cast<QWidget*>(eZahlart),
                       static_cast<QWidget*>(eStatusdatum), static_cast<QWidget*>(eZahlstatus)})
        w->setFixedSize(w->sizeHint());
    gridVerwaltung->addWidget(new QLabel("Gliederung"), 1, 1);
    gridVerwaltung->addWidget(eGliederung, 1, 2, 1, 3);
    gridVerwaltung->addWidget(new QLabel("- Wohnort"), 2, 1);
    gridVerwaltung->addWidget(eWohngliederung, 2, 2, 1, 3);
    gridVerwaltung->addWidget(new QLabel("Mitgliedsbeitrag"), 3, 1);
    gridVerwaltung->addWidget(eBeitrag, 3, 2);
    gridVerwaltung->addWidget(new QLabel("Bezahlt"), 3, 3);
    gridVerwaltung->addWidget(eBezahlt, 3, 4);
    gridVerwaltung->addWidget(new QLabel("Eintritt"), 4, 1);
    gridVerwaltung->addWidget(eEintritt, 4, 2);
    gridVerwaltung->addWidget(new QLabel("Austritt"), 4, 3);
    gridVerwaltung->addWidget(eAustritt, 4, 4);
    gridVerwaltung->addWidget(new QLabel("Zahlungsart"), 5, 1);
    gridVerwaltung->addWidget(eZahlart, 5, 2);
    gridVerwaltung->addWidget(new QLabel("Datum"), 5, 3);
    gridVerwaltung->addWidget(eStatusdatum, 5, 4);
    gridVerwaltung->addWidget(new QLabel("Zahlungsstatus"), 5, 5);
    gridVerwaltung->addWidget(eZahlstatus, 5, 6);
    bank->FuellLayout(gridVerwaltung, 6, 1);
    gridVerwaltung->setRowStretch(99, 1);
    gridVerwaltung->setColumnStretch(99, 1);
    gridVerwaltung->setColumnStretch(4, 1);
    return seiteVerwaltung;
}

QHBoxLayout* Mitglieder::pBaueKnoepfe()
{
    zuwend = Knopf("&Zuwendungsbest.", this);
    umnummern = Knopf("-> &Mitglied", this);
    QHBoxLayout* knoepfe = knopfZeile();
    knoepfe->addStretch(1);
    knoepfe->addWidget(zuwend);
    knoepfe->addWidget(umnummern);
    if (!belegDruck)
        zuwend->hide();
    return knoepfe;
}

void Mitglieder::pBaueListe()
{
    // The list shows the member's contributions; a click chooses nothing.
    beitraege = new MitgliedBeitraege(this);
    beitraegeListe = new QTableView(this);
    beitraegeListe->setModel(beitraege);
    beitraegeListe->setFixedSize(800, 200);
}

void Mitglieder::pBenenneFelder()
{
    // Names by which the fields are found (the address and bank edits by
    // their columns).
    const QList<QPair<QObject*, const char*>> namen = {
        {eMid, "mid"},
        {eIntern, "intnr"},
        {eSex, "sex"},
        {eGebdat, "gebdat"},
        {eTel, "tel"},
        {eNation, "nation"},
        {eGliederung, "gliederung"},
        {eWohngliederung, "wohngliederung"},
        {eBeitrag, "beitrag"},
        {eBezahlt, "bezahlt"},
        {eEintritt, "eintritt"},
        {eAustritt, "austritt"},
        {eZahlart, "zahlart"},
        {eStatusdatum, "statusdatum"},
        {eZahlstatus, "zahlstatus"},
        {adresse->Name1(), "name1"},
        {adresse->Name2(), "name2"},
        {adresse->Strasse(), "strasse"},
        {adresse->Plz(), "plz"},
        {adresse->Ort(), "ort"},
        {adresse->Land(), "land"},
        {adresse->Mail(), "mail"},
        {bank->KontoInh(), "inhaber"},
        {bank->KontoNr(), "nummer"},
        {bank->KontoBlz(), "blz"},
        {bank->KontoBank(), "bank"},
        {bank->KontoBic(), "bic"},
        {bank->KontoIban(), "iban"},
        {beitraegeListe, "beitraege"},
    };
    for (const auto& [objekt, name] : namen)
        objekt->setObjectName(name);
}

void Mitglieder::pVerbinde()
{
    connect(eMid, &WMitglied::finished, this, &Mitglieder::pRead);
    connect(zuwend, &QPushButton::clicked, this, &Mitglieder::pZuwend);
    connect(umnummern, &QPushButton::clicked, this, &Mitglieder::pMitglied);
}

int Mitglieder::exec()
{
    gespeichert = -1;
    if (istAnlegen()) {
        eMid->setText(QString());
        bloeckeLeeren();
        pSetWahl(false);
        eSex->setFocus(Qt::OtherFocusReason);
    }
    return QDialog::exec();
}

void Mitglieder::pFelder()
{
    mid = eMid->getInt();
    midText = QString::number(mid);
    key = eMid->getKey();
    satz = Mitglied(mid);
    satz.intnr = eIntern->text().simplified().toInt();
    satz.sex = codeAus(sexCodes, eSex);
    satz.gebdat = sqlDatum(eGebdat);
    satz.tel = SqlText(eTel->text());
    satz.nation = SqlText(eNation->text());
    satz.gliederung = SqlText(eGliederung->text());
    satz.wohngliederung = SqlText(eWohngliederung->text());
    // A home unit equal to the member's unit is no separate home unit.
    if (satz.wohngliederung == satz.gliederung)
        satz.wohngliederung.clear();
    satz.beitrag = Felder::cent(eBeitrag);
    satz.bezahlt = sqlDatum(eBezahlt);
    satz.eintritt = sqlDatum(eEintritt);
    satz.austritt = sqlDatum(eAustritt);
    satz.zahlart = codeAus(zahlartCodes, eZahlart);
    satz.statusdatum = sqlDatum(eStatusdatum);
    satz.zahlstatus = codeAus(zahlstatusCodes, eZahlstatus);
}

bool Mitglieder::schluesselGueltig() const
{
    return mid >= 1 && mid <= hoechsteNummer;
}

void Mitglieder::schluesselZeigen()
{
    // Only a number that is read shows in its plain form (007 as 7); what
    // else was typed stays.
    if (istAuswahl() && schluesselGueltig())
        eMid->setText(midText);
}

bool Mitglieder::loeschenErlaubt()
{
    // When the contributions cannot be counted, they may exist: ask.
    QSqlQuery q;
    if (SqlErsteZeile(q, "SELECT COUNT(*) FROM spende WHERE mid='" + midText + "'") == SqlZeile::Gefunden
        && q.value(0).toLongLong() < 1)
        return true;
    return Meldung::frage("Löschen", "Achtung: Es existieren bereits Zahlungen. Trotzdem löschen?",
                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
           == QMessageBox::Ok;
}

void Mitglieder::nachAnlegen()
{
    pSetWahl(true);
    accept();
}

void Mitglieder::felderFreigeben(bool bearbeiten)
{
    // The number field still holds the number that is about to be edited.
    mid = eMid->getInt();
    bloeckeFreigeben(bearbeiten);
    for (QWidget* w : {static_cast<QWidget*>(eIntern), static_cast<QWidget*>(eTel), static_cast<QWidget*>(eSex),
                       static_cast<QWidget*>(eGebdat), static_cast<QWidget*>(eGliederung),
                       static_cast<QWidget*>(eWohngliederung), static_cast<QWidget*>(eNation),
                       static_cast<QWidget*>(zuwend)})
        w->setEnabled(bearbeiten);

    // A provisional member pays no fee yet.
    const bool beitragFrei = bearbeiten && mid <= letzteNummer;
    for (QWidget* w : {static_cast<QWidget*>(eBeitrag), static_cast<QWidget*>(eBezahlt),
                       static_cast<QWidget*>(eEintritt), static_cast<QWidget*>(eAustritt),
                       static_cast<QWidget*>(eZahlart), static_cast<QWidget*>(eStatusdatum),
                       static_cast<QWidget*>(eZahlstatus)})
        w->setEnabled(beitragFrei);

    const bool umnummernFrei = bearbeiten && !istAnlegen() && mid > letzteNummer;
    umnummern->setEnabled(umnummernFrei);
    umnummern->setVisible(umnummernFrei);

    // Entering edit mode shows the member's contributions; selection mode
    // empties the list (felderLeeren()).
    if (bearbeiten)
        pFuellListe();
}

void Mitglieder::felderLeeren()
{
    bloeckeLeeren();
    eIntern->setText(QString());
    eTel->setText(QString());
    eNation->setText(QString());
    eGliederung->setText(QString());
    eWohngliederung->setText(QString());
    eSex->setCurrentIndex(0);
    eZahlart->setCurrentIndex(0);
    eZahlstatus->setCurrentIndex(0);
    eBeitrag->setValue(0.0);
    eGebdat->setDate(QDate(1900, 1, 1));
    eBezahlt->setDate(QDate(1900, 1, 1));
    eEintritt->setDate(QDate(1900, 1, 1));
    eStatusdatum->setDate(QDate::currentDate());
    eAustritt->setDate(QDate(2200, 1, 1));
    pFuellListe(false);
}

QWidget* Mitglieder::erstesFeld() const
{
    return eIntern;
}

void Mitglieder::pFuellListe(bool lesen)
{
    mid = eMid->getInt();
    beitraege->fuellen(lesen ? mid : 0, windowTitle());
    const QList<int>& breiten = MitgliedBeitraege::breiten();
    for (int i = 0; i < breiten.size(); ++i)
        beitraegeListe->setColumnWidth(i, breiten.at(i));
}

bool Mitglieder::lies()
{
    if (mid <= letzteNummer) {
        // What a new regular member starts with.
        const QDate heute = QDate::currentDate();
        eZahlstatus->setCurrentIndex(1);
        eStatusdatum->setDate(heute);
        eEintritt->setDate(heute);
        eBezahlt->setDate(heute);
        eBeitrag->setValue(36.00);
    }

    Mitglied m(mid);
    const SqlZeile zeile = MitgliedSpeicher().lies(&m);
    if (!gelesen(zeile))
        return false;
    if (zeile == SqlZeile::Gefunden) {
        eIntern->setText(QString::number(m.intnr));
        eGliederung->setText(m.gliederung);
        eSex->setCurrentIndex(qMax(0, codeIndex(sexCodes, m.sex)));
        eNation->setText(m.nation);
        eTel->setText(m.tel);
        setzeDatum(eGebdat, m.gebdat);
        eZahlart->setCurrentIndex(qMax(0, codeIndex(zahlartCodes, m.zahlart)));
        Felder::setzeCent(eBeitrag, m.beitrag);
        setzeDatum(eEintritt, m.eintritt);
        setzeDatum(eAustritt, m.austritt);
        setzeDatum(eBezahlt, m.bezahlt);
        eZahlstatus->setCurrentIndex(qMax(0, codeIndex(zahlstatusCodes, m.zahlstatus)));
        setzeDatum(eStatusdatum, m.statusdatum);
        eWohngliederung->setText(m.wohngliederung);
    }
    return bloeckeLesen(key) || lesefehler();
}

bool Mitglieder::speichere()
{
    if (istAnlegen()) {
        // A new member gets a provisional number that can be opened again.
        mid = MitgliedSpeicher().neueNummer(letzteNummer + 1, hoechsteNummer);
        if (mid < 0)
            return false;
        midText = QString::number(mid);
        key = MitgliedKey(mid);
    }

    satz.mid = mid;
    if (!MitgliedSpeicher().schreibe(satz) || !bloeckeSchreiben(key))
        return false;
    gespeichert = mid;
    return true;
}

bool Mitglieder::loesche()
{
    return pDelete1();
}

bool Mitglieder::pDelete1()
{
    // The member's contributions, bookings and payment-run row stay: a
    // member created later under the number finds them again.
    return bloeckeLoeschen(key) && MitgliedSpeicher().loesche(mid);
}

void Mitglieder::belegDruckSetzen(BelegDruck druck)
{
    belegDruck = std::move(druck);
}

void Mitglieder::pZuwend()
{
    pFelder();
    // Number 0 (no member shown yet) prints the receipts of all members.
    if (belegDruck)
        belegDruck(mid, this);
}

void Mitglieder::pMitglied()
{
    if (istAuswahl() || istAnlegen())
        return;
    pFelder();
    if (mid <= letzteNummer)
        return;
    const int alt = mid;

    QInputDialog eingabe(this);
    eingabe.setWindowTitle("Mitglieder");
    eingabe.setInputMode(QInputDialog::IntInput);
    eingabe.setLabelText("Mitgliedsnummer");
    eingabe.setIntRange(1, letzteNummer);
    if (eingabe.exec() != QDialog::Accepted)
        return;
    const int neu = eingabe.intValue();
    const QString neuKey = MitgliedKey(neu);

    // What the member under the new number already holds; taken over into
    // the form only once the old number's rows have been moved. When it
    // cannot be read, the save would overwrite it unasked: nothing is moved.
    Mitglied ziel(neu);
    const SqlZeile zielZeile = MitgliedSpeicher().lies(&ziel);
    if (zielZeile == SqlZeile::Fehler) {
        Meldung::fehler("Mitglieder", "Fehler beim Umnummerieren");
        return;
    }
    const bool zielDa = zielZeile == SqlZeile::Gefunden;
    if (zielDa
        && Meldung::frage("Mitglieder", "Mitglied " + QString::number(neu) + " existiert bereits. Daten übernehmen?",
                          QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
               != QMessageBox::Ok)
        return;
    // Without a row his address and bank connection are empty and take
    // over nothing; when they cannot be read, nothing is moved.
    Adresse zielAdresse("M", neuKey);
    Bankverbindung zielBank("M", neuKey);
    AdressSpeicher speicher;
    if (speicher.lies(&zielAdresse) == SqlZeile::Fehler || speicher.lies(&zielBank) == SqlZeile::Fehler) {
        Meldung::fehler("Mitglieder", "Fehler beim Umnummerieren");
        return;
    }

    // The member is saved under the new number after the move; without a
    // surname that save would not happen, so nothing is moved.
    const QString name1 = !zielAdresse.name1.isEmpty() ? zielAdresse.name1 : adresse->Name1()->text();
    if (name1.simplified().isEmpty()) {
        tabs->setCurrentIndex(0);
        adresse->Name1()->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The move and the member saved under the new number are one change:
    // after any failure nothing is moved and the form shows what it showed.
    const Felder::Stand vorher(this);
    SqlTransaktion t;
    const bool verschoben = t.begin() && pDelete1() && MitgliedUmnummern(alt, neu)
                            && pUebernehmen(neu, zielDa ? &ziel : nullptr, zielAdresse, zielBank) && speichere() && t.commit();
    if (!verschoben) {
        t.rollback();
        vorher.zurueck();
        pFelder();
        Meldung::fehler("Mitglieder", SqlFehlerText("Fehler beim Umnummerieren"));
        return;
    }
    nachAenderung();
    eMid->setText(QString::number(neu));
    pRead();
}

bool Mitglieder::pUebernehmen(int neu, const Mitglied* ziel, const Adresse& zielAdresse,
                              const Bankverbindung& zielBank)
{
    // The existing member's values take precedence where he has any.
    if (ziel) {
        uebernimmText(eIntern, QString::number(ziel->intnr));
        if (!ziel->gliederung.isEmpty())
            eGliederung->setText(ziel->gliederung);
        eSex->setCurrentIndex(qMax(0, codeIndex(sexCodes, ziel->sex)));
        uebernimmText(eNation, ziel->nation);
        uebernimmText(eTel, ziel->tel);
        uebernimmDatum(eGebdat, ziel->gebdat);
        const int zahlartIndex = codeIndex(zahlartCodes, ziel->zahlart);
        if (zahlartIndex > 0)
            eZahlart->setCurrentIndex(zahlartIndex);
        if (ziel->beitrag > 0)
            Felder::setzeCent(eBeitrag, ziel->beitrag);
        uebernimmDatum(eEintritt, ziel->eintritt);
        uebernimmDatum(eAustritt, ziel->austritt);
        uebernimmDatum(eBezahlt, ziel->bezahlt);
        const int zahlstatusIndex = codeIndex(zahlstatusCodes, ziel->zahlstatus);
        if (zahlstatusIndex > 0)
            eZahlstatus->setCurrentIndex(zahlstatusIndex);
        uebernimmDatum(eStatusdatum, ziel->statusdatum);
        if (!ziel->wohngliederung.isEmpty())
            eWohngliederung->setText(ziel->wohngliederung);
    }
    adresse->zeige(mitVorrang(adresse->inhalt(), zielAdresse));
    bank->zeige(mitVorrang(bank->inhalt(), zielBank));

    eMid->setText(QString::number(neu));
    pFelder();
    return true;
}

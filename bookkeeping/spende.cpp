/*
 * Runs the entry form for the contribution of one booking and keeps its widgets in step with a
 * record held by the split object. The member satz refers to that record, so whatever the form
 * writes there is at once what storage and the split work with. A change of member or kind goes
 * through pDisName() or pArtChg() and on to pBeitrDat(), which sets the paid-until dates.
 * pFelder() copies the widgets into the record and has to run before the record is stored or
 * split; exec() and read() fill the widgets. artGelesen, bezahltRechnen and bezahltPflegen decide
 * what such a refresh may overwrite.
 */
#include "bookkeeping/spende.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QVariant>

#include "core/mitgliedspeicher.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "widgets/felder.h"
#include "widgets/meldung.h"
#include "widgets/wgliederung.h"
#include "widgets/wmitglied.h"

// ---------------------------------------------------------------------------
// Construction and the form

Spende::Spende(QWidget* parent)
    : QDialog(parent)
    , satz(aufteiler.satz())
{
    setWindowTitle("Spenden");
    pBaueFelder();
    pBaueKnoepfe();
    QLayout* layout = pBaueLayout();
    clear();
    // The widgets are created without a parent; installing the layout makes them children of the
    // dialog.
    setLayout(layout);
    // Only now, so that the constructor's clear() runs no kind change.
    pVerbinde();
}

void Spende::pBaueFelder()
{
    wMitglied = new WMitglied(true);
    wMitglied->setObjectName("mitglied");

    wArt = new QComboBox;
    wArt->setObjectName("art");
    // The order is fixed by SpendeAufteilung, which maps the index to the codes Z, G, A, S, M, T.
    // Index 4, for example, is "M", the membership fee that pBeitrDat() tests for, so a new entry
    // must be added at the same place in both.
    wArt->addItems({"Zweckgebundene Geldspende", "Allgemeine Geldspende", "Aufwandsspende", "Sachspende",
                    "Mitgliedsbeitrag", "Mandatsträgerbeitrag"});
    wArt->setFixedSize(wArt->sizeHint());

    wGliederung = new WGliederung;
    wGliederung->setObjectName("gliederung");

    // 1 January 1900 stands for "no date" throughout the form; clear() and pBeitrDat() set the
    // same day.
    const QDate keinDatum(1900, 1, 1);
    wQuittung = Felder::datum(nullptr, keinDatum);
    wQuittung->setObjectName("quittung");
    wBezahltAlt = Felder::datum(nullptr, keinDatum);
    wBezahltAlt->setObjectName("bezahltAlt");
    wBezahltAlt->setEnabled(false);
    wBezahltNeu = Felder::datum(nullptr, keinDatum);
    wBezahltNeu->setObjectName("bezahltNeu");

    // Index i here is index i of satz.proz and of the share columns in storage, from 0
    // international to 5 local.
    static const char* const prozNamen[6] = {"prozint", "prozbuv", "prozlv", "prozbzv", "prozkv", "prozov"};
    for (int i = 0; i < 6; ++i) {
        wProz[i] = pProzBox();
        wProz[i]->setObjectName(prozNamen[i]);
    }

    wBankGeb = Felder::betrag(nullptr, 999.99);
    wBankGeb->setObjectName("bankGeb");
    wBankGeb->setFixedSize(120, 25);

    wName = new QLabel;
    wName->setObjectName("name");
}

void Spende::pBaueKnoepfe()
{
    wSpeichern = new QPushButton("&Speichern");
    wSpeichern->setObjectName("speichern");
    // A push button in a QDialog is otherwise an auto-default button, and Enter in an entry field
    // could then save or cancel the form.
    wSpeichern->setAutoDefault(false);
    wAbbruch = new QPushButton("&Abbruch");
    wAbbruch->setObjectName("abbruch");
    wAbbruch->setAutoDefault(false);
}

// Shows the shares from local to international, so the indices of wProz run down from 5 to 0. The
// layout is only returned; the constructor installs it.
QLayout* Spende::pBaueLayout()
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("MID/Spender"), 0, 1);
    grid->addWidget(wMitglied, 0, 2);
    grid->addWidget(new QLabel("Bezahlt bis"), 0, 3);
    grid->addWidget(wBezahltAlt, 0, 5);
    grid->addWidget(wName, 1, 1, 1, 3);
    grid->addWidget(new QLabel("Gliederung"), 2, 1);
    grid->addWidget(wGliederung, 2, 2, 1, 4);
    grid->addWidget(new QLabel("Art"), 3, 1);
    grid->addWidget(wArt, 3, 2, 1, 2);
    grid->addWidget(wBezahltNeu, 3, 5);
    grid->addWidget(new QLabel("Anteile:"), 4, 1);
    grid->addWidget(new QLabel("Bankgebühr"), 4, 3);
    grid->addWidget(wBankGeb, 4, 5);
    grid->addWidget(new QLabel("Ortsverband"), 5, 1);
    grid->addWidget(wProz[5], 5, 2);
    grid->addWidget(new QLabel("Kreisverband"), 5, 3);
    grid->addWidget(wProz[4], 5, 5);
    grid->addWidget(new QLabel("Bezirksverband"), 6, 1);
    grid->addWidget(wProz[3], 6, 2);
    grid->addWidget(new QLabel("Landesverband"), 6, 3);
    grid->addWidget(wProz[2], 6, 5);
    grid->addWidget(new QLabel("Bundesverband"), 7, 1);
    grid->addWidget(wProz[1], 7, 2);
    grid->addWidget(new QLabel("International"), 7, 3);
    grid->addWidget(wProz[0], 7, 5);
    grid->addWidget(new QLabel("Bescheinigung"), 8, 1);
    grid->addWidget(wQuittung, 8, 2);
    grid->setColumnStretch(4, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(wSpeichern);
    knoepfe->addWidget(wAbbruch);
    knoepfe->addStretch(1);

    auto* box = new QVBoxLayout;
    box->addLayout(grid);
    box->addLayout(knoepfe);
    return box;
}

void Spende::pVerbinde()
{
    connect(wSpeichern, &QPushButton::clicked, this, &Spende::accept);
    connect(wAbbruch, &QPushButton::clicked, this, &Spende::reject);
    connect(wMitglied, &WMitglied::finished, this, &Spende::pDisName);
    connect(wArt, &QComboBox::currentIndexChanged, this, &Spende::pArtChg);
}

// A deleted child leaves its parent's list, so QDialog does not delete these widgets a second
// time. The caption labels and the layouts are left to the base class.
Spende::~Spende()
{
    delete wMitglied;
    delete wArt;
    delete wGliederung;
    delete wQuittung;
    delete wBezahltAlt;
    delete wBezahltNeu;
    delete wSpeichern;
    delete wAbbruch;
    for (QDoubleSpinBox* p : wProz)
        delete p;
    delete wBankGeb;
    delete wName;
}

QDoubleSpinBox* Spende::pProzBox()
{
    return Felder::prozent(nullptr);
}

int Spende::feldMid() const
{
    return wMitglied->getInt();
}

QString Spende::feldKey() const
{
    return wMitglied->getKey();
}

void Spende::setFeldMid(const QString& text)
{
    wMitglied->setText(text);
}

QString Spende::feldGliederung() const
{
    return wGliederung->text();
}

void Spende::setFeldGliederung(const QString& kurzname)
{
    wGliederung->setText(kurzname);
}

QString Spende::disName() const
{
    return wName->text();
}

void Spende::clear()
{
    artGelesen = -1;
    bezahltRechnen = true;
    bezahltPflegen = true;
    wQuittung->setDate(QDate(1900, 1, 1));
    setFeldMid(QString());
    setFeldGliederung(QString());
    // Once the signals are connected, a change of index runs pArtChg(), which loads the defaults
    // of "Z". The shares, parameters and midBuchung are therefore emptied after this line, not
    // before.
    wArt->setCurrentIndex(0);
    wName->clear();
    for (QDoubleSpinBox* p : wProz)
        p->setValue(0);
    wBankGeb->setValue(0);
    satz.midBuchung = false;
    for (long long& p : satz.proz)
        p = 0;
    for (QString& p : satz.parameter)
        p.clear();
    wName->clear();
    pFelder();
    pBeitrDat();
}

// Overwrites the fields of the record that have a widget; the booking amount and the accounts
// loaded for the kind stay as they are. Shares are held in hundredths of a percent, so 25 %
// becomes 2500 and a full split adds up to 10000.
void Spende::pFelder()
{
    satz.mid = feldMid();
    satz.key = feldKey();
    for (int i = 0; i < 6; ++i)
        satz.proz[i] = Felder::cent(wProz[i]);
    satz.gliederung = SqlText(feldGliederung());
    satz.midText = satz.mid > 0 ? QString::number(satz.mid) : QString();
    satz.quittung = UtilDbDatum(wQuittung->date());
    for (int i = 0; i < 6; ++i)
        satz.prozText[i] = QString::number(satz.proz[i]);
    satz.bezahltAlt = wBezahltAlt->date();
    satz.bezahltNeu = wBezahltNeu->date();
    satz.art = SpendeAufteilung::artCode(wArt->currentIndex());
    satz.bankGebuehr = Felder::cent(wBankGeb);
}

void Spende::accept()
{
    // An invalid number keeps the dialog open and the record unchanged.
    if (!Felder::zahlenGueltig(this))
        return;
    // Saved by its shortcut while the member field still has the focus: the
    // entry is complete now, as if the user had left the field first.
    if (wMitglied->hasFocus())
        pDisName();
    // The record must hold the entries before the dialog closes, because exec() and its callers go
    // on with the record.
    pFelder();
    QDialog::accept();
}

// The paid-until dates follow the member, the kind and the sign of the
// amount as the record holds them (art, betrag), not as the form shows them.
void Spende::pBeitrDat()
{
    const QDate keins(1900, 1, 1);
    Mitglied m(feldMid());
    // Only numbers from 1 to 999999 can be members. For a donor, an empty field or a failed read
    // there is no paid-until date to move.
    if (m.mid < 1 || m.mid > 999999 || MitgliedSpeicher().lies(&m) != SqlZeile::Gefunden) {
        wBezahltAlt->setDate(keins);
        wBezahltNeu->setDate(keins);
        wBezahltNeu->setEnabled(false);
        return;
    }
    const QDate bezahlt = UtilDatumAusDb(m.bezahlt);
    wBezahltAlt->setDate(bezahlt);
    // Read back from the widget, which does not take an invalid date, so that the proposal below
    // starts from a valid one.
    const QDate p = wBezahltAlt->date();

    // With both dates equal, storing the record leaves the member's paid-until date alone.
    if (satz.art != "M") {
        if (bezahltPflegen) {
            wBezahltNeu->setDate(p);
            wBezahltNeu->setEnabled(false);
        }
        return;
    }
    // setParam() has given the date itself, so no refresh may replace it until clear() lifts this.
    if (!bezahltPflegen)
        return;
    // The record is already stored and the member's date already moved, so a proposal would move
    // it a second time.
    if (!bezahltRechnen) {
        wBezahltNeu->setDate(p);
    } else {
        // The proposal is the end of a year. Paid until 31 December 2023, an amount of zero or
        // more gives 31 December 2024 and a negative one 31 December 2022; from 30 June 2024 they
        // give the end of 2024 and of 2023.
        wBezahltNeu->setDate(SpendeAufteilung::bezahltBisVorschlag(p, satz.betrag));
    }
    wBezahltNeu->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Dialog behaviour

int Spende::exec()
{
    return exec(0);
}

int Spende::exec(long long cents)
{
    // Everything below and everything the user does may be undone by
    // "&Abbruch", which puts this copy back.
    kopie = pStand();
    kopieGueltig = true;

    // Set before pArtChg() runs, since the sign of the amount decides which way the paid-until
    // date moves.
    satz.betrag = cents;
    setFeldMid(satz.midText);
    setFeldGliederung(satz.gliederung);
    wQuittung->setDate(UtilDatumAusDb(satz.quittung));
    for (int i = 0; i < 6; ++i)
        Felder::setzeCent(wProz[i], satz.proz[i]);
    if (satz.mid < 1)
        wMitglied->setFocus();
    else
        wAbbruch->setFocus();
    wArt->setCurrentIndex(SpendeAufteilung::artIndex(satz.art));
    // Called directly as well, because an unchanged index emits no signal. For the kind that
    // read() found it returns at once and the stored shares set above stay; for another kind it
    // loads that kind's defaults over them.
    pArtChg();
    // Comes after pArtChg(), whose refresh may have put a proposal in these fields.
    wBezahltAlt->setDate(satz.bezahltAlt);
    wBezahltNeu->setDate(satz.bezahltNeu);

    const int ergebnis = QDialog::exec();
    // The copy counts only during this showing; a later reject() outside it must not bring back an
    // old state.
    kopieGueltig = false;
    if (ergebnis == 1)
        aufteiler.neuBerechnen();
    return ergebnis;
}

// The order matters: the member first, as pDisName() reads the unit and the paid-until date, then
// the kind with its defaults, and last the given date, which both refreshes would otherwise
// overwrite. The record takes over the form only later, in aufteilung() or when it is written.
void Spende::setParam(int nummer, char kind, QDate paidUntil)
{
    setFeldMid(QString::number(nummer));
    pDisName();
    wArt->setCurrentIndex(SpendeAufteilung::artIndex(QString(QChar::fromLatin1(kind))));
    pArtChg();
    if (kind == 'M') {
        bezahltPflegen = false;
        wBezahltNeu->setDate(paidUntil);
    }
    aufteiler.neuBerechnen();
}

void Spende::reject()
{
    if (kopieGueltig)
        pStandSetzen(kopie);
    setFeldMid(satz.midText);
    // Restores the name label too, but also sets the paid-until dates anew, hence the next step.
    pDisName();
    if (kopieGueltig) {
        // As exec showed them: the saved dates win over the proposal.
        wBezahltAlt->setDate(satz.bezahltAlt);
        wBezahltNeu->setDate(satz.bezahltNeu);
    }
    QDialog::reject();
}

Spende::Stand Spende::pStand()
{
    // The bank fee is taken from its widget because exec() does not load that field from the
    // record.
    return Stand{satz, wBankGeb->value()};
}

// Puts a copy back into the record and shows it, without letting the kind
// box load the kind's defaults over the restored shares. The booking amount
// stays the one this showing was given.
void Spende::pStandSetzen(const Stand& s)
{
    const long long betrag = satz.betrag;
    satz = s.satz;
    satz.betrag = betrag;

    setFeldMid(satz.midText);
    setFeldGliederung(satz.gliederung);
    wQuittung->setDate(UtilDatumAusDb(satz.quittung));
    for (int i = 0; i < 6; ++i)
        Felder::setzeCent(wProz[i], satz.proz[i]);
    const bool blockiert = wArt->blockSignals(true);
    wArt->setCurrentIndex(SpendeAufteilung::artIndex(satz.art));
    wArt->blockSignals(blockiert);
    wBankGeb->setValue(s.bankGebuehr);
    wBezahltAlt->setDate(satz.bezahltAlt);
    wBezahltNeu->setDate(satz.bezahltNeu);
}

// Loads the default shares, accounts and cost centres of the chosen kind. What the defaults leave
// short of 100 % goes to the own level: with 7500 assigned in total, the own level gets 2500 more.
void Spende::pArtChg()
{
    const int index = wArt->currentIndex();
    // This is the kind of the stored record, whose shares must not give way to the defaults.
    if (index == artGelesen)
        return;
    satz.art = SpendeAufteilung::artCode(index);
    for (QDoubleSpinBox* p : wProz)
        p->setValue(0);
    aufteiler.artParameter();
    for (int i = 0; i < 6; ++i)
        Felder::setzeCent(wProz[i], satz.proz[i]);
    // Needs satz.art as set above, since only kind "M" gets a proposed date.
    pBeitrDat();
}

void Spende::pDisName()
{
    const int n = feldMid();
    wName->clear();
    if (n >= 1) {
        QSqlQuery q;
        if (SqlErsteZeile(q, "SELECT name1,name2,plz,ort FROM adresse WHERE art='M' AND key='" + feldKey() + "'")
            == SqlZeile::Gefunden) {
            // A longer number shows no name, though the unit is still looked up.
            if (n <= 9999999)
                wName->setText(QString::number(n) + " " + q.value(0).toString() + ", " + q.value(1).toString()
                               + ", " + q.value(2).toString() + "  " + q.value(3).toString());
            Mitglied m(n);
            // Fills in the member's unit only where none is set, so one that was chosen or loaded
            // stays.
            if (feldGliederung().isEmpty() && MitgliedSpeicher().lies(&m) == SqlZeile::Gefunden)
                setFeldGliederung(m.gliederung);
        }
    }
    pBeitrDat();
}

// ---------------------------------------------------------------------------
// Storage and the split, through the record

bool Spende::read(QDate jdatum, int jlfd)
{
    if (jlfd < 1) {
        clear();
        return true;
    }
    artGelesen = -1;
    bezahltRechnen = true;
    satz.mid = -1;

    SpendeAufteilung::Gespeichert g;
    const SqlZeile zeile = aufteiler.lies(jdatum, jlfd, &g);
    if (zeile == SqlZeile::Fehler) {
        // Nothing half read stays behind: the booking is not shown.
        clear();
        return false;
    }
    if (zeile == SqlZeile::Gefunden) {
        // Has to be set before the refresh in pDisName(), which would otherwise propose a further
        // year for a fee already stored.
        bezahltRechnen = false;
        setFeldMid(g.mid);
        satz.art = g.art;
        // Set before the index, so that the signal finds the kind already loaded and pArtChg()
        // leaves the shares alone.
        artGelesen = SpendeAufteilung::artIndex(satz.art);
        wArt->setCurrentIndex(artGelesen);
        setFeldGliederung(g.gliederung);
        if (g.quittung.isValid())
            wQuittung->setDate(g.quittung);
        for (int i = 0; i < 6; ++i)
            Felder::setzeCent(wProz[i], g.proz[i]);
        pFelder();
    }
    pDisName();
    if (!bezahltRechnen) {
        // The stored record shows the member's paid-until dates as the
        // refresh of the name has just read them.
        satz.bezahltAlt = wBezahltAlt->date();
        satz.bezahltNeu = wBezahltNeu->date();
    }
    return true;
}

bool Spende::write(QDate jdatum, int jlfd)
{
    if (!pSchreiben(jdatum, jlfd))
        return false;
    pGespeichert();
    return true;
}

int Spende::buchen(QDate datum, int lfd, const QString& kost, const QString& beleg,
                   const QString& text, long long cent, const QString& konto, const QString& gegenkonto,
                   const QString& beschluss)
{
    // Holds the booking and the record together. SpendeAufteilung::write() begins an
    // SqlTransaktion of its own inside this one, so the two must be able to nest.
    SqlTransaktion t;
    const int nr = t.begin() ? UtilBuch(datum, lfd, kost, beleg, text, cent, konto, gegenkonto, beschluss, QString())
                             : -1;
    if (nr < 1) {
        Meldung::fehler("Journal", SqlFehlerText("Fehler beim Generieren der Nummer"));
        return -1;
    }
    // The record is stored under the number that UtilBuch() returned, as lfd may be 0. The commit
    // is tried only once the record is written.
    if (!pSchreiben(datum, nr) || !t.commit()) {
        Meldung::fehler("Journal", SqlFehlerText("Fehler beim Speichern der Spende"));
        return -1;
    }
    // Only after the commit: if it ran earlier and the commit failed, the form would take the fee
    // as stored, and the next save would no longer move the paid-until date.
    pGespeichert();
    return nr;
}

// After a failure the form is as it was, so that the next save does what
// this one should have done.
bool Spende::pSchreiben(QDate jdatum, int jlfd)
{
    pFelder();
    return aufteiler.write(jdatum, jlfd);
}

// Rereads the member, so that the old date shows what is now stored. With a fee just moved from
// the end of 2023 to the end of 2024, clearing bezahltRechnen keeps the new date at 2024 instead
// of proposing 2025.
void Spende::pGespeichert()
{
    bezahltRechnen = false;
    pBeitrDat();
}

Aufteilung Spende::aufteilung(bool cash, long long amount)
{
    // A split once computed is kept: further calls get the same rows, even with another amount or
    // payment way, until it is marked for recomputation. The form is therefore handed over only
    // when a computation is due.
    if (!aufteiler.istBerechnet())
        pFelder();
    return aufteiler.aufteilung(cash, amount);
}

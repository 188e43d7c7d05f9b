#include "bookkeeping/spende.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QVariant>

#include <cmath>
#include <map>
#include <optional>

#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "widgets/felder.h"
#include "widgets/wgliederung.h"
#include "widgets/wmitglied.h"

namespace {

QDate alsDatum(const QVariant& v)
{
    return UtilDatumAusDb(v.toString());
}

// The level column of a structure level: 0 international, 1 federal ...
// 5 local; a level outside the association's five counts as column 0.
int spalte(int ebene)
{
    const int c = ebene + 1;
    return c < 0 || c > 5 ? 0 : c;
}

const char* const sqlSatzAendern = "UPDATE spende SET mid=?,sortname=?,art=?,gliederung=?,quittung=?,prozint=?,"
                                   "prozbuv=?,prozlv=?,prozbzv=?,prozkv=?,prozov=? WHERE jdatum=? AND jlfd=?";
const char* const sqlSatzNeu = "INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung,quittung,prozint,prozbuv,"
                               "prozlv,prozbzv,prozkv,prozov) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* const sqlEinheit = "SELECT gegruendet,ebene,teilvon,bukto FROM verband WHERE namekurz='";

// The paid-until date a membership fee proposes from the stored one `p`:
// a payment pays to the end of the year after a December date, else to the
// end of p's own year; a refund (a negative amount) takes a year back.
QDate bezahltBisVorschlag(const QDate& p, long long betrag)
{
    return betrag >= 0 ? QDate(p.month() == 12 ? p.year() + 1 : p.year(), 12, 31)
                       : QDate(p.month() == 1 ? p.year() - 2 : p.year() - 1, 12, 31);
}

// Reads the first row of a prepared and bound query into `werte` (empty
// when there is none); false when the read fails.
bool lies(QSqlQuery& q, int spalten, QVariantList* werte)
{
    werte->clear();
    const SqlZeile z = SqlErsteZeile(q);
    if (z == SqlZeile::Gefunden)
        for (int i = 0; i < spalten; ++i)
            werte->append(q.value(i));
    q.finish();
    return z != SqlZeile::Fehler;
}

}  // namespace

// What a series reads once and the statements it prepares once.
struct Spende::Serie {
    QHash<QString, std::optional<Einheit>> einheiten;
    std::optional<std::optional<Einheit>> oberste;
    QHash<QString, QVariantList> parameter;  // per kind; empty without a row
    QSqlQuery person;  // the member's address row and member row at once
    QSqlQuery satzAendern;
    QSqlQuery satzNeu;
    QStringList satzAendernWerte;  // what is bound to them
    QStringList satzNeuWerte;
    std::map<QString, QSqlQuery> beitrag;  // per statement
};

// ---------------------------------------------------------------------------
// Construction and the form

Spende::Spende(QWidget* parent)
    : QDialog(parent)
{
    for (int i = 0; i < 6; ++i) {
        anteil[i] = 0;
        proz[i] = 0;
    }
    pBaueFelder();
    pBaueKnoepfe();
    ebeneSelbst = UtilSelbstEbene();
    QLayout* layout = pBaueLayout();
    clear();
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
    wArt->addItems({"Zweckgebundene Geldspende", "Allgemeine Geldspende", "Aufwandsspende", "Sachspende",
                    "Mitgliedsbeitrag", "Mandatsträgerbeitrag"});
    wArt->setFixedSize(wArt->sizeHint());

    wGliederung = new WGliederung;
    wGliederung->setObjectName("gliederung");

    const QDate keinDatum(1900, 1, 1);
    wQuittung = Felder::datum(nullptr, keinDatum);
    wQuittung->setObjectName("quittung");
    wBezahltAlt = Felder::datum(nullptr, keinDatum);
    wBezahltAlt->setObjectName("bezahltAlt");
    wBezahltAlt->setEnabled(false);
    wBezahltNeu = Felder::datum(nullptr, keinDatum);
    wBezahltNeu->setObjectName("bezahltNeu");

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
    wSpeichern->setAutoDefault(false);
    wAbbruch = new QPushButton("&Abbruch");
    wAbbruch->setObjectName("abbruch");
    wAbbruch->setAutoDefault(false);
}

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

int Spende::artIndex(const QString& code)
{
    static const QString codes = "ZGASMT";
    const int i = code.length() == 1 ? codes.indexOf(code) : -1;
    return i < 0 ? 0 : i;
}

QString Spende::artCode(int index)
{
    static const QString codes = "ZGASMT";
    return index < 0 || index > 5 ? QString("Z") : codes.mid(index, 1);
}

QString Spende::disName() const
{
    return wName->text();
}

void Spende::clear()
{
    formlos = false;
    artGelesen = -1;
    bezahltRechnen = true;
    bezahltPflegen = true;
    wQuittung->setDate(QDate(1900, 1, 1));
    setFeldMid(QString());
    setFeldGliederung(QString());
    wArt->setCurrentIndex(0);
    wName->clear();
    for (QDoubleSpinBox* p : wProz)
        p->setValue(0);
    wBankGeb->setValue(0);
    midBuchung = false;
    for (long long& p : proz)
        p = 0;
    for (int i = 0; i < 12; ++i)
        pParameter(i)->clear();
    wName->clear();
    pFelder();
    pBeitrDat();
}

void Spende::pFelder()
{
    mid = feldMid();
    for (int i = 0; i < 6; ++i)
        proz[i] = Felder::cent(wProz[i]);
    gliederung = SqlText(feldGliederung());
    midText = mid > 0 ? QString::number(mid) : QString();
    quittung = UtilDbDatum(wQuittung->date());
    for (int i = 0; i < 6; ++i)
        prozText[i] = QString::number(proz[i]);
    bezahltAlt = wBezahltAlt->date();
    bezahltNeu = wBezahltNeu->date();
    art = artCode(wArt->currentIndex());
}

void Spende::accept()
{
    // Saved by its shortcut while the member field still has the focus: the
    // entry is complete now, as if the user had left the field first.
    if (wMitglied->hasFocus())
        pDisName();
    pFelder();
    QDialog::accept();
}

// The paid-until dates follow the member, the kind and the sign of the
// amount as the record holds them (art, betrag), not as the form shows them.
void Spende::pBeitrDat()
{
    const QDate keins(1900, 1, 1);
    const int n = feldMid();
    QSqlQuery q;
    if (n < 1 || n > 999999
        || SqlErsteZeile(q, "SELECT bezahlt FROM mitglied WHERE mid='" + QString::number(n) + "'")
            != SqlZeile::Gefunden) {
        wBezahltAlt->setDate(keins);
        wBezahltNeu->setDate(keins);
        wBezahltNeu->setEnabled(false);
        return;
    }
    const QDate bezahlt = alsDatum(q.value(0));
    wBezahltAlt->setDate(bezahlt);
    const QDate p = wBezahltAlt->date();

    if (art != "M") {
        if (bezahltPflegen) {
            wBezahltNeu->setDate(p);
            wBezahltNeu->setEnabled(false);
        }
        return;
    }
    if (!bezahltPflegen)
        return;
    if (!bezahltRechnen) {
        wBezahltNeu->setDate(p);
    } else {
        wBezahltNeu->setDate(bezahltBisVorschlag(p, betrag));
    }
    wBezahltNeu->setEnabled(true);
}

QString Spende::pVariablen(long long amount, QString text)
{
    // A member's fee is of the year it pays; anything else of this year.
    const bool mitglied = mid >= 1 && mid <= 999999;
    const int jahr = art == "M" && mitglied ? pBeitragsJahr(amount) : UtilHeute().year();
    text.replace("%Jahr%", QString::number(jahr));
    if (!mitglied)
        mid = 0;
    text.replace("%MID%", QString::number(mid));
    return text;
}

int Spende::pBeitragsJahr(long long amount) const
{
    if (formlos && formlosJahr > 0)
        return formlosJahr;
    if (amount < 0)
        return bezahltNeu.addDays(1).year();
    if (bezahltNeu < bezahltAlt)
        return bezahltAlt.addDays(1).year();
    return bezahltNeu.year();
}

QString* Spende::pParameter(int i)
{
    QString* const p[12] = {&kontokasse, &kontobank, &kontoanonkasse, &kontoanonbank, &kontojurkasse, &kontojurbank,
                            &kostkasse,  &kostbank,  &kostanonkasse,  &kostanonbank,  &kostjurkasse,  &kostjurbank};
    return p[i];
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
    formlos = false;

    betrag = cents;
    setFeldMid(midText);
    setFeldGliederung(gliederung);
    wQuittung->setDate(UtilDatumAusDb(quittung));
    for (int i = 0; i < 6; ++i)
        Felder::setzeCent(wProz[i], proz[i]);
    if (mid < 1)
        wMitglied->setFocus();
    else
        wAbbruch->setFocus();
    wArt->setCurrentIndex(artIndex(art));
    pArtChg();
    wBezahltAlt->setDate(bezahltAlt);
    wBezahltNeu->setDate(bezahltNeu);

    const int ergebnis = QDialog::exec();
    kopieGueltig = false;
    if (ergebnis == 1)
        neuBerechnen = true;
    return ergebnis;
}

void Spende::setParam(int nummer, char kind, QDate paidUntil)
{
    formlos = false;
    setFeldMid(QString::number(nummer));
    pDisName();
    wArt->setCurrentIndex(artIndex(QString(QChar::fromLatin1(kind))));
    pArtChg();
    if (kind == 'M') {
        bezahltPflegen = false;
        wBezahltNeu->setDate(paidUntil);
    }
    neuBerechnen = true;
}

void Spende::reject()
{
    if (kopieGueltig)
        pStandSetzen(kopie);
    setFeldMid(midText);
    pDisName();
    if (kopieGueltig) {
        // As exec showed them: the saved dates win over the proposal.
        wBezahltAlt->setDate(bezahltAlt);
        wBezahltNeu->setDate(bezahltNeu);
    }
    QDialog::reject();
}

Spende::Stand Spende::pStand()
{
    Stand s;
    s.mid = mid;
    s.midText = midText;
    s.gliederung = gliederung;
    s.quittung = quittung;
    s.art = art;
    for (int i = 0; i < 6; ++i) {
        s.proz[i] = proz[i];
        s.prozText[i] = prozText[i];
    }
    s.bezahltAlt = bezahltAlt;
    s.bezahltNeu = bezahltNeu;
    s.midBuchung = midBuchung;
    for (int i = 0; i < 12; ++i)
        s.parameter[i] = *pParameter(i);
    s.bankGebuehr = wBankGeb->value();
    return s;
}

// Puts a copy back into the record and shows it, without letting the kind
// box load the kind's defaults over the restored shares.
void Spende::pStandSetzen(const Stand& s)
{
    mid = s.mid;
    midText = s.midText;
    gliederung = s.gliederung;
    quittung = s.quittung;
    art = s.art;
    for (int i = 0; i < 6; ++i) {
        proz[i] = s.proz[i];
        prozText[i] = s.prozText[i];
    }
    bezahltAlt = s.bezahltAlt;
    bezahltNeu = s.bezahltNeu;
    midBuchung = s.midBuchung;
    for (int i = 0; i < 12; ++i)
        *pParameter(i) = s.parameter[i];

    setFeldMid(midText);
    setFeldGliederung(gliederung);
    wQuittung->setDate(UtilDatumAusDb(quittung));
    for (int i = 0; i < 6; ++i)
        Felder::setzeCent(wProz[i], proz[i]);
    const bool blockiert = wArt->blockSignals(true);
    wArt->setCurrentIndex(artIndex(art));
    wArt->blockSignals(blockiert);
    wBankGeb->setValue(s.bankGebuehr);
    wBezahltAlt->setDate(bezahltAlt);
    wBezahltNeu->setDate(bezahltNeu);
}

void Spende::pArtChg()
{
    const int index = wArt->currentIndex();
    if (index == artGelesen)
        return;
    art = artCode(index);
    for (QDoubleSpinBox* p : wProz)
        p->setValue(0);
    pArtParameter();
    for (int i = 0; i < 6; ++i)
        Felder::setzeCent(wProz[i], proz[i]);
    pBeitrDat();
}

void Spende::pArtParameter()
{
    for (long long& p : proz)
        p = 0;
    for (int i = 0; i < 12; ++i)
        pParameter(i)->clear();
    midBuchung = false;

    QVariantList w;
    if (serie && serie->parameter.contains(art)) {
        w = serie->parameter.value(art);
    } else {
        QSqlQuery q;
        const QString sql = "SELECT prozint,prozbuv,prozlv,prozbzv,prozkv,prozov,midbuchung,"
                            "kontokasse,kontobank,kontoanonkasse,kontoanonbank,kontojurkasse,kontojurbank,"
                            "kostkasse,kostbank,kostanonkasse,kostanonbank,kostjurkasse,kostjurbank "
                            "FROM spendenparam WHERE art='"
                            + art + "'";
        if (SqlErsteZeile(q, sql) == SqlZeile::Gefunden)
            for (int i = 0; i < 19; ++i)
                w.append(q.value(i));
        if (serie)
            serie->parameter.insert(art, w);
    }
    if (!w.isEmpty()) {
        for (int i = 0; i < 6; ++i)
            proz[i] = w.at(i).toLongLong();
        midBuchung = w.at(6).toString() == "J";
        for (int i = 0; i < 12; ++i)
            *pParameter(i) = w.at(7 + i).toString();
    }

    long long rest = 10000;
    for (long long p : proz)
        rest -= p;
    if (rest > 0)
        proz[ebeneSelbst >= 0 && ebeneSelbst <= 4 ? ebeneSelbst + 1 : 1] += rest;
}

void Spende::pDisName()
{
    const int n = feldMid();
    wName->clear();
    if (n >= 1) {
        QSqlQuery q;
        if (SqlErsteZeile(q, "SELECT name1,name2,plz,ort FROM adresse WHERE art='M' AND key='" + feldKey() + "'")
            == SqlZeile::Gefunden) {
            if (n <= 9999999)
                wName->setText(QString::number(n) + " " + q.value(0).toString() + ", " + q.value(1).toString()
                               + ", " + q.value(2).toString() + "  " + q.value(3).toString());
            if (feldGliederung().isEmpty()) {
                QSqlQuery g;
                if (SqlErsteZeile(g, "SELECT gliederung FROM mitglied WHERE mid='" + QString::number(n) + "'")
                    == SqlZeile::Gefunden)
                    setFeldGliederung(g.value(0).toString());
            }
        }
    }
    pBeitrDat();
}

// ---------------------------------------------------------------------------
// A series of records without the form

void Spende::beginSerie()
{
    serie = std::make_unique<Serie>();
    serie->person.setForwardOnly(true);
    serie->person.prepare("SELECT a.key IS NOT NULL,a.name1,a.name2,a.plz,a.ort,m.mid IS NOT NULL,m.gliederung,"
                          "m.bezahlt,m.sex,m.eintritt,m.austritt,m.zahlart,m.zahlstatus FROM (SELECT 1) "
                          "LEFT JOIN adresse a ON a.art='M' AND a.key=? LEFT JOIN mitglied m ON m.mid=?");
    serie->satzAendern.prepare(sqlSatzAendern);
    serie->satzNeu.prepare(sqlSatzNeu);
}

void Spende::endeSerie()
{
    if (!serie)
        return;
    serie.reset();
    // The form never showed the series' records.
    clear();
}

bool Spende::setBeitrag(int nummer, char kind, QDate paidUntil, int beitragsJahr)
{
    if (!serie)
        return false;
    const QString key = nummer < 1 ? QString() : QString::asprintf("%08i", nummer);
    QVariantList adresse;
    QVariantList mitglied;
    if (nummer >= 1) {
        serie->person.bindValue(0, key);
        serie->person.bindValue(1, QString::number(nummer));
        QVariantList beide;
        if (!lies(serie->person, 13, &beide) || beide.isEmpty())
            return false;
        if (beide.at(0).toBool())
            adresse = beide.mid(1, 4);
        if (beide.at(5).toBool())
            mitglied = beide.mid(6, 7);
    }
    if (!formlos)
        formlosKnopf = feldGliederung();
    formlos = true;
    formlosMid = nummer;
    formlosJahr = kind == 'M' ? beitragsJahr : 0;
    formlosKey = key;
    formlosAdresse = adresse;
    formlosMitglied = mitglied;

    // What clear() leaves, then the member and the kind as setParam() sets
    // them, read back as the form would hand them over.
    artGelesen = -1;
    bezahltRechnen = true;
    bezahltPflegen = kind != 'M';
    // The unit button keeps its text when given an equal one.
    auto knopf = [this](const QString& text) {
        if (formlosKnopf != text)
            formlosKnopf = text;
    };
    knopf(QString());
    if (!adresse.isEmpty() && !mitglied.isEmpty())
        knopf(mitglied.at(0).toString());
    mid = nummer;
    midText = mid > 0 ? QString::number(mid) : QString();
    gliederung = SqlText(formlosKnopf);
    quittung = UtilDbDatum(QDate(1900, 1, 1));
    art = artCode(artIndex(QString(QChar::fromLatin1(kind))));
    pArtParameter();
    // A share field holds 0 to 100 %.
    for (int c = 0; c < 6; ++c) {
        proz[c] = qBound(0LL, proz[c], 10000LL);
        prozText[c] = QString::number(proz[c]);
    }

    const QDate keins(1900, 1, 1);
    const bool mitgliedDa = mid >= 1 && mid <= 999999 && !mitglied.isEmpty();
    bezahltAlt = keins;
    if (mitgliedDa) {
        const QDate bezahlt = alsDatum(mitglied.at(1));
        if (bezahlt.isValid())
            bezahltAlt = qBound(wBezahltAlt->minimumDate(), bezahlt, wBezahltAlt->maximumDate());
    }
    const QDate p = bezahltAlt;
    bezahltNeu = mitgliedDa ? p : keins;
    if (art == "M" && mitgliedDa)
        bezahltNeu = bezahltBisVorschlag(p, betrag);
    if (kind == 'M' && paidUntil.isValid())
        bezahltNeu = qBound(wBezahltNeu->minimumDate(), paidUntil, wBezahltNeu->maximumDate());
    // A fee of a given year does not take back what was paid beyond it.
    if (formlosJahr > 0 && bezahltNeu < bezahltAlt)
        bezahltNeu = bezahltAlt;
    neuBerechnen = true;
    return true;
}

void Spende::pSatz()
{
    if (formlos)
        mid = formlosMid;
    else
        pFelder();
}

QString Spende::pKey() const
{
    return formlos ? formlosKey : feldKey();
}

bool Spende::pEinheit(const QString& namekurz, Einheit* e)
{
    if (serie) {
        const auto it = serie->einheiten.constFind(namekurz);
        if (it != serie->einheiten.constEnd()) {
            if (it->has_value())
                *e = **it;
            return it->has_value();
        }
    }
    QSqlQuery q;
    std::optional<Einheit> gelesen;
    if (SqlErsteZeile(q, sqlEinheit + namekurz + "'") == SqlZeile::Gefunden)
        gelesen = Einheit{alsDatum(q.value(0)), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                          namekurz};
    if (serie)
        serie->einheiten.insert(namekurz, gelesen);
    if (gelesen)
        *e = *gelesen;
    return gelesen.has_value();
}

bool Spende::pOberste(Einheit* e)
{
    if (!serie || !serie->oberste) {
        QSqlQuery q;
        std::optional<Einheit> gelesen;
        if (SqlErsteZeile(q, "SELECT gegruendet,ebene,teilvon,bukto,namekurz FROM verband WHERE ebene='0'")
            == SqlZeile::Gefunden)
            gelesen = Einheit{alsDatum(q.value(0)), q.value(1).toInt(), q.value(2).toString(),
                              q.value(3).toString(), q.value(4).toString()};
        if (!serie) {
            if (gelesen)
                *e = *gelesen;
            return gelesen.has_value();
        }
        serie->oberste = gelesen;
    }
    if (serie->oberste->has_value())
        *e = **serie->oberste;
    return serie->oberste->has_value();
}

// ---------------------------------------------------------------------------
// Storage

bool Spende::read(QDate jdatum, int jlfd)
{
    if (jlfd < 1) {
        clear();
        return true;
    }
    formlos = false;
    artGelesen = -1;
    bezahltRechnen = true;
    mid = -1;

    QSqlQuery q;
    const SqlZeile zeile = SqlErsteZeile(
        q, "SELECT mid,art,gliederung,quittung,prozint,prozbuv,prozlv,prozbzv,prozkv,prozov FROM spende "
           "WHERE jdatum='" + UtilDbDatum(jdatum) + "' AND jlfd='" + QString::number(jlfd) + "'");
    if (zeile == SqlZeile::Fehler) {
        // Nothing half read stays behind: the booking is not shown.
        clear();
        return false;
    }
    if (zeile == SqlZeile::Gefunden) {
        bezahltRechnen = false;
        setFeldMid(q.value(0).toString());
        art = q.value(1).toString();
        artGelesen = artIndex(art);
        wArt->setCurrentIndex(artGelesen);
        setFeldGliederung(q.value(2).toString());
        const QDate d = alsDatum(q.value(3));
        if (d.isValid())
            wQuittung->setDate(d);
        for (int i = 0; i < 6; ++i)
            Felder::setzeCent(wProz[i], q.value(4 + i).toLongLong());
        pFelder();
    }
    pDisName();
    if (!bezahltRechnen) {
        // The stored record shows the member's paid-until dates as the
        // refresh of the name has just read them.
        bezahltAlt = wBezahltAlt->date();
        bezahltNeu = wBezahltNeu->date();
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

int Spende::buchen(QWidget* fenster, QDate datum, int lfd, const QString& kost, const QString& beleg,
                   const QString& text, long long cent, const QString& konto, const QString& gegenkonto,
                   const QString& beschluss)
{
    SqlTransaktion t;
    const int nr = t.begin() ? UtilBuch(datum, lfd, kost, beleg, text, cent, konto, gegenkonto, beschluss, QString())
                             : -1;
    if (nr < 1) {
        QMessageBox::critical(fenster, "Journal", "Fehler beim Generieren der Nummer", QMessageBox::Ok);
        return -1;
    }
    if (!pSchreiben(datum, nr) || !t.commit()) {
        QMessageBox::critical(fenster, "Journal", "Fehler beim Speichern der Spende", QMessageBox::Ok);
        return -1;
    }
    pGespeichert();
    return nr;
}

bool Spende::pSchreiben(QDate jdatum, int jlfd)
{
    pSatz();
    const QString datum = UtilDbDatum(jdatum);
    const QString lfd = QString::number(jlfd);

    // The record and the member's fee move are stored together or not at
    // all; after a failure the form is as it was, so that the next save
    // does what this one should have done. Within a series the caller's
    // transaction holds them together.
    SqlTransaktion t;
    const bool ok = (formlos || t.begin())
                    && (mid < 1 ? SqlAusfuehren("DELETE FROM spende WHERE jdatum='" + datum + "' AND jlfd='" + lfd + "'")
                                : pSchreibeSatz(datum, lfd) && pSchreibeBeitrag())
                    && (formlos || t.commit());
    return ok;
}

void Spende::pGespeichert()
{
    bezahltRechnen = false;
    if (!formlos)
        pBeitrDat();
}

bool Spende::pSchreibeSatz(const QString& datum, const QString& lfd)
{
    const QString key = pKey();
    QString sortname;
    if (formlos) {
        if (!formlosAdresse.isEmpty())
            sortname = formlosAdresse.at(0).toString() + ", " + formlosAdresse.at(1).toString() + ", " + key;
    } else {
        QSqlQuery q;
        switch (SqlErsteZeile(q, "SELECT name1,name2 FROM adresse WHERE art='M' AND key='" + key + "'")) {
        case SqlZeile::Fehler:
            return false;
        case SqlZeile::Gefunden:
            sortname = q.value(0).toString() + ", " + q.value(1).toString() + ", " + key;
            break;
        case SqlZeile::Keine:
            break;
        }
    }

    // Names come from the table as stored, so they go in as bound values.
    const QStringList werte = {midText, sortname, art, gliederung, quittung, prozText[0], prozText[1],
                               prozText[2], prozText[3], prozText[4], prozText[5]};
    QSqlQuery einzeln;
    QStringList einzelnWerte;
    QSqlQuery& u = formlos ? serie->satzAendern : einzeln;
    if (!formlos)
        u.prepare(sqlSatzAendern);
    SqlBinden(u, werte + QStringList{datum, lfd}, formlos ? &serie->satzAendernWerte : &einzelnWerte);
    if (!u.exec())
        return false;
    if (u.numRowsAffected() > 0)
        return true;
    QSqlQuery& i = formlos ? serie->satzNeu : einzeln;
    einzelnWerte.clear();
    if (!formlos)
        i.prepare(sqlSatzNeu);
    SqlBinden(i, QStringList{datum, lfd} + werte, formlos ? &serie->satzNeuWerte : &einzelnWerte);
    return SqlEinfuegen(i);
}

bool Spende::pSchreibeBeitrag()
{
    if (mid > 999999 || art != "M" || bezahltAlt == bezahltNeu)
        return true;
    QString zuweisung = "bezahlt=?";
    QStringList werte = {UtilDbDatum(bezahltNeu)};
    QVariantList m;
    if (formlos) {
        if (!formlosMitglied.isEmpty())
            m = {formlosMitglied.at(5), formlosMitglied.at(6)};
    } else {
        QSqlQuery q;
        const SqlZeile gelesen = SqlErsteZeile(
            q, "SELECT zahlart,zahlstatus,statusdatum FROM mitglied WHERE mid='" + midText + "' LIMIT 1");
        if (gelesen == SqlZeile::Fehler)
            return false;
        if (gelesen == SqlZeile::Gefunden)
            m = {q.value(0), q.value(1)};
    }
    if (!m.isEmpty()) {
        const QString zahlart = m.at(0).toString();
        if (m.at(1).toString() > QString("!")) {
            zuweisung += ",zahlstatus=' ',statusdatum=?";
            werte << UtilDbDatum(UtilHeute());
        }
        if (zahlart == "L" && betrag < 0)
            zuweisung += ",zahlart='G'";
        if (zahlart == "G" && betrag > 0)
            zuweisung += ",zahlart='L'";
    }
    werte << midText;
    const QString sql = "UPDATE mitglied SET " + zuweisung + " WHERE mid=?";
    QSqlQuery einzeln;
    QSqlQuery* u = &einzeln;
    if (formlos) {
        auto it = serie->beitrag.find(sql);
        if (it == serie->beitrag.end())
            it = serie->beitrag.emplace(sql, QSqlQuery()).first;
        u = &it->second;
    }
    if (u->lastQuery() != sql && !u->prepare(sql))
        return false;
    for (int i = 0; i < werte.size(); ++i)
        u->bindValue(i, werte.at(i));
    return u->exec();
}

// ---------------------------------------------------------------------------
// The split

void Spende::aufteilung(bool cash, int i, long long amount, long long* cent, QString* konto, QString* text)
{
    if (neuBerechnen) {
        pSatz();
        pAufteilen(cash, amount, formlos ? 0 : Felder::cent(wBankGeb));
        neuBerechnen = false;
    }
    if (i == -2) {
        *cent = amount;
        konto->clear();
        *text = pVariablen(amount, buText);
    } else if (i == -1) {
        *cent = amount;
        *konto = hauptKonto;
        *text = pVariablen(amount, kost);
    } else if (i >= 0 && i <= 5) {
        *cent = anteil[i];
        *konto = anteilKonto[i];
        *text = pVariablen(amount, anteilKost[i]);
    } else {
        *cent = 0;
        konto->clear();
        text->clear();
    }
}

void Spende::pAufteilen(bool cash, long long amount, long long gebuehr)
{
    Rechnung r;

    // 1. The bank fee is deducted from the gross amount by its own row.
    r.gebuehr = gebuehr;
    if (amount == 0)
        r.gebuehr = 0;
    else
        r.brutto = amount + r.gebuehr;

    pEbenen(r);
    // A member's fee year is set by its months (step 10).
    if (art != "M" || mid < 1 || mid > 999999)
        r.beitragsJahr = UtilHeute().year();
    pKonten(cash, pBuchungstext(r.ebeneEinheit));
    pMonatstabelle(r);
    pBeitragsmonate(r, amount);
    if (!pKette(r))
        return;
    pAnteile(r);
}

// 2. Levels of the own unit and of the record's unit.
void Spende::pEbenen(Rechnung& r)
{
    Einheit e;
    r.selbst = UtilSelbst();
    r.selbstBekannt = pEinheit(r.selbst, &e);
    if (r.selbstBekannt)
        r.ebeneEigen = e.ebene;
    if (pEinheit(gliederung, &e))
        r.ebeneEinheit = e.ebene;
}

// 3. - 5. Donor and booking text.
Spende::Spender Spende::pBuchungstext(int ebeneEinheit)
{
    QSqlQuery q;
    Spender spender = Spender::Benannt;
    QString text;
    if (mid < 1) {
        text = "Anonyme ";
        spender = Spender::Anonym;
    } else {
        if (mid <= 999999)
            text = "MID " + QString::number(mid) + " ";
        QVariantList a = formlosAdresse;
        if (!formlos) {
            a.clear();
            if (SqlErsteZeile(q, "SELECT name1,name2,plz,ort FROM adresse WHERE art='M' AND key='" + pKey() + "'")
                == SqlZeile::Gefunden)
                a = {q.value(0), q.value(1), q.value(2)};
        }
        if (a.isEmpty() || a.at(2).toString() == "ZZZZZ") {
            spender = Spender::Anonym;
            if (text.isEmpty())
                text = "Anonyme ";
        } else {
            text += a.at(0).toString();
            const QString name2 = a.at(1).toString();
            if (!name2.isEmpty())
                text += ", " + name2;
            text += " ";
            bool juristisch = false;
            if (formlos)
                juristisch = !formlosMitglied.isEmpty() && formlosMitglied.at(2).toString() == "U";
            else
                juristisch = SqlErsteZeile(q, "SELECT sex FROM mitglied WHERE mid='" + QString::number(mid) + "'")
                                 == SqlZeile::Gefunden
                             && q.value(0).toString() == "U";
            if (juristisch)
                spender = Spender::Juristisch;
        }
    }
    if (art == "M") {
        buText = text + "Mitgliedsbeitrag %Jahr%";
    } else {
        buText = text + "Spende";
        if (!gliederung.isEmpty()) {
            static const char* const praefix[5] = {"", "LV ", "BZV ", "KV ", "OV "};
            buText += " ";
            if (ebeneEinheit >= 1 && ebeneEinheit <= 4)
                buText += praefix[ebeneEinheit];
            buText += gliederung;
        }
    }
    return spender;
}

// 6. - 7. Accounts and cost centre.
void Spende::pKonten(bool cash, Spender spender)
{
    switch (spender) {
    case Spender::Benannt:
        kost = cash ? kostkasse : kostbank;
        konto = cash ? kontokasse : kontobank;
        break;
    case Spender::Anonym:
        kost = cash ? kostanonkasse : kostanonbank;
        konto = cash ? kontoanonkasse : kontoanonbank;
        break;
    case Spender::Juristisch:
        kost = cash ? kostjurkasse : kostjurbank;
        konto = cash ? kontojurkasse : kontojurbank;
        break;
    }
    hauptKonto = midBuchung ? UtilMIDKonto(mid) : konto;
}

// 8. - 9. Empty rows and the month table; the international share is
// booked together with the federal one.
void Spende::pMonatstabelle(Rechnung& r)
{
    pZeilenLeeren(0);
    for (auto& m : r.monat) {
        m[0] = 0;
        m[1] = proz[0] + proz[1];
        for (int c = 2; c < 6; ++c)
            m[c] = proz[c];
    }
}

// 10. A membership fee covers the months of the fee year in which the
// person was a member.
void Spende::pBeitragsmonate(Rechnung& r, long long amount)
{
    if (art != "M" || mid < 1 || mid > 999999)
        return;
    r.beitragsJahr = pBeitragsJahr(amount);
    QVariantList m;
    if (formlos) {
        if (!formlosMitglied.isEmpty())
            m = {formlosMitglied.at(3), formlosMitglied.at(4)};
    } else {
        QSqlQuery q;
        if (SqlErsteZeile(q, "SELECT eintritt,austritt FROM mitglied WHERE mid='" + QString::number(mid) + "'")
            == SqlZeile::Gefunden)
            m = {q.value(0), q.value(1)};
    }
    if (m.isEmpty())
        return;
    const QDate eintritt = alsDatum(m.at(0));
    const QDate austritt = alsDatum(m.at(1));
    if (r.beitragsJahr > austritt.year() || r.beitragsJahr < eintritt.year()) {
        r.letzter = 0;
        return;
    }
    if (eintritt.year() == r.beitragsJahr)
        r.erster = eintritt.month() - 1;
    if (austritt.year() == r.beitragsJahr)
        r.letzter = austritt.month() - 1;
    if (r.letzter < r.erster)
        r.letzter = r.erster;
}

// 11. Walk up the chain of units; levels missing from the chain pass
// their share upwards. A repeated unit ends the walk like the end of a
// chain without a federal unit.
bool Spende::pKette(Rechnung& r)
{
    Einheit u;
    QString einheit = gliederung.isEmpty() ? r.selbst : gliederung;
    bool gefunden = pEinheit(einheit, &u);
    if (!gefunden && einheit != r.selbst) {
        einheit = r.selbst;
        gefunden = pEinheit(einheit, &u);
    }
    // Without a row of the own unit there is no own level to split from:
    // all rows stay empty, whatever unit the record names.
    if (!gefunden || !r.selbstBekannt)
        return false;

    QSet<QString> besucht;
    int vorher = 6;
    while (true) {
        besucht.insert(einheit);
        const QDate gegruendet = u.gegruendet;
        const int c = spalte(u.ebene);
        const QString teilvon = u.teilvon;
        const QString bukto = u.bukto;

        int e = vorher - 1;
        while (c < e) {
            r.einheitKonto[e].clear();
            for (auto& m : r.monat) {
                m[c] += m[e];
                m[e] = 0;
            }
            --e;
        }
        r.einheitKonto[e] = bukto;
        if (c <= 1)
            break;

        if (art == "M" && gegruendet.year() >= r.beitragsJahr) {
            const int bis = gegruendet.year() > r.beitragsJahr || UtilBeitragAb() == 1 ? 11 : gegruendet.month() - 1;
            for (int m = 0; m <= bis; ++m) {
                r.monat[m][c - 1] += r.monat[m][c];
                r.monat[m][c] = 0;
            }
        }

        vorher = c;
        if (!teilvon.isEmpty() && pEinheit(teilvon, &u)) {
            einheit = teilvon;
        } else if (pOberste(&u)) {
            einheit = u.namekurz;
        } else {
            break;
        }
        if (besucht.contains(einheit))
            break;
    }
    return true;
}

// 12. - 15. The rows of the split.
void Spende::pAnteile(Rechnung& r)
{
    // 12. Shares in cents, in exactly this order of floating-point steps.
    const int monate = r.letzter - r.erster + 1;
    const double x = r.brutto / 100.0 / monate;
    auto anteilVon = [&](int c) {
        double summe = 0.0;
        for (int m = r.erster; m <= r.letzter; ++m)
            summe += r.monat[m][c] * x / 10000.0;
        return std::llround(summe * 100.0);
    };
    const int eigen = spalte(r.ebeneEigen);
    int zeilen = 0;
    anteil[0] = anteilVon(eigen);
    for (int m = r.erster; m <= r.letzter; ++m)
        r.monat[m][eigen] = 0;
    if (anteil[0] != 0) {
        anteilKonto[0] = konto;
        anteilKost[0] = kost;
        zeilen = 1;
    }
    long long rest = r.brutto - anteil[0];
    for (int c = 0; c < 6; ++c) {
        const long long a = anteilVon(c);
        if (a == 0)
            continue;
        anteil[zeilen] = a;
        anteilKonto[zeilen] = UtilGlKonto(r.einheitKonto[c]);
        anteilKost[zeilen] = kost;
        ++zeilen;
        rest -= a;
    }

    // 13. A share on the main account itself is no booking: it stays there.
    int behalten = 0;
    for (int i = 0; i < zeilen; ++i) {
        if (anteilKonto[i] == hauptKonto)
            continue;
        anteil[behalten] = anteil[i];
        anteilKonto[behalten] = anteilKonto[i];
        anteilKost[behalten] = anteilKost[i];
        ++behalten;
    }
    zeilen = behalten;

    // 14. The bank fee row.
    if (r.gebuehr != 0 && zeilen < 6) {
        anteil[zeilen] = -r.gebuehr;
        anteilKonto[zeilen] = UtilBankGebKonto();
        anteilKost[zeilen] = kost;
        ++zeilen;
    }

    // 15. The rounding rest goes to the first row; without any row it stays
    // on the main account.
    pZeilenLeeren(zeilen);
    if (zeilen > 0)
        anteil[0] += rest;
}

void Spende::pZeilenLeeren(int ab)
{
    for (int i = ab; i < 6; ++i) {
        anteil[i] = 0;
        anteilKonto[i].clear();
        anteilKost[i].clear();
    }
}

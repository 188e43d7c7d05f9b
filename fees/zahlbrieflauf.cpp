#include "fees/zahlbrieflauf.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPair>
#include <QPrinter>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <limits>

#include "core/druck.h"
#include "core/parameterspeicher.h"
#include "core/utilsql.h"
#include "fees/platzhalter.h"
#include "fees/zahllauf.h"

namespace {


// A print font: Helvetica of this weight; a size of 0 or less keeps the
// default size.
QFont schrift(int pt, QFont::Weight gewicht)
{
    QFont f("Helvetica");
    f.setWeight(gewicht);
    if (pt > 0)
        f.setPointSize(pt);
    return f;
}

}  // namespace

bool BriefLayoutLesen(BriefLayout* layout)
{
    *layout = BriefLayout();
    ParameterSpeicher::Werte werte;
    if (!ParameterSpeicher::gruppe("Mail", &werte))
        return false;
    // The integer of a value, 0 without a row or number.
    const auto wert = [&werte](const char* key) { return werte.value(key).toInt(); };
    layout->adrL = wert("Mail/AdrL");
    layout->adrT = wert("Mail/AdrT");
    layout->adrPt = wert("Mail/AdrPt");
    layout->l = wert("Mail/L");
    layout->r = wert("Mail/R");
    layout->t = wert("Mail/T");
    layout->b = wert("Mail/B");
    layout->pt = wert("Mail/Pt");
    return true;
}

int BriefEinheiten(int mm, int dpi)
{
    const long long einheiten = static_cast<long long>(mm) * 10 * dpi / 254;
    if (einheiten > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (einheiten < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(einheiten);
}

BriefMasse BriefMasseFuer(const BriefLayout& layout, int dpiX, int dpiY)
{
    BriefMasse m;
    m.adrL = BriefEinheiten(layout.adrL, dpiX);
    m.adrT = BriefEinheiten(layout.adrT, dpiY);
    m.adrBreite = BriefEinheiten(BriefAdressfeldMm, dpiX);
    m.l = BriefEinheiten(layout.l, dpiX);
    m.r = BriefEinheiten(layout.r, dpiX);
    m.t = BriefEinheiten(layout.t, dpiY);
    m.b = BriefEinheiten(layout.b, dpiY);
    return m;
}

bool ZahlBriefErgebnis::istFehler() const
{
    return ende != Ende::Gedruckt && ende != Ende::Abgebrochen;
}

QString ZahlBriefErgebnis::meldung() const
{
    switch (ende) {
    case Ende::NichtGelesen:
        return "Der Zahllauf kann nicht gelesen werden";
    case Ende::Unvollstaendig:
        return unvollstaendig + "\nKein Brief wurde als gedruckt vermerkt.";
    case Ende::NichtVermerkt:
        return SqlFehlerText(QString::number(seiten)
                             + " Seiten wurden gedruckt, konnten aber nicht als gedruckt vermerkt werden. "
                               "Ein neuer Lauf druckt sie noch einmal.",
                             grund);
    case Ende::LaufGeaendert:
        return QString::number(seiten)
               + " Seiten wurden gedruckt, aber ein anderes Programm hat den Zahllauf inzwischen abgeschlossen "
                 "oder neu erstellt. Im neuen Zahllauf wurde nichts als gedruckt vermerkt.";
    case Ende::Druckfehler:
        return "Fehler beim Drucken, der Druck wurde abgebrochen.";
    case Ende::Abgebrochen:
        return "Der Lauf wurde abgebrochen";
    case Ende::Gedruckt:
        break;
    }
    return QString::number(seiten) + " Seiten wurden gedruckt";
}

// ---------------------------------------------------------------------------
// The print job of one run

// The printer chosen for the run with its painter, the layout in its device
// units and the three fonts; pages are begun and drawn one letter each.
struct ZahlBriefLauf::Druck {
    Druck(QPrinter& printer, const BriefLayout& layout);

    // Begins the next page: the print job for the first, a new page for
    // every later one. False when the printer refuses.
    bool neueSeite();
    void zeichne(const Platzhalter& adresse, const QString& betreff, const QString& text);
    // Completes the print job when a page was begun; false, with the
    // message why, when it was not printed whole.
    bool beenden(QString* meldung);

    QPrinter& printer;
    QPainter painter;
    BriefMasse masse;
    QRect seite;
    QFont adrSchrift;
    QFont betreffSchrift;
    QFont textSchrift;
    int seiten = 0;
};

ZahlBriefLauf::Druck::Druck(QPrinter& printer, const BriefLayout& layout)
    : printer(printer)
    , adrSchrift(schrift(layout.adrPt, QFont::Normal))
    , betreffSchrift(schrift(layout.pt, QFont::Bold))
    , textSchrift(schrift(layout.pt, QFont::Normal))
{
    printer.setFullPage(true);
    masse = BriefMasseFuer(layout, printer.logicalDpiX(), printer.logicalDpiY());
    seite = printer.pageRect(QPrinter::DevicePixel).toRect();
}

bool ZahlBriefLauf::Druck::neueSeite()
{
    const bool bereit = seiten == 0 ? painter.begin(&printer) : printer.newPage();
    if (bereit)
        ++seiten;
    return bereit;
}

void ZahlBriefLauf::Druck::zeichne(const Platzhalter& a, const QString& betreff, const QString& text)
{
    // The address is kept whole within its field, the subject within the
    // text field, where the body follows it.
    painter.setFont(adrSchrift);
    const int h = painter.fontMetrics().height();
    const int y = masse.adrT + h;
    const int schritt = (3 * h) / 2;
    const qreal adrRechts = qMin<qreal>(qreal(masse.adrL) + masse.adrBreite, seite.width());
    const DruckSpalte adresse{qreal(masse.adrL), adrRechts, Qt::AlignLeft, DruckPassung::Verkleinern};
    DruckInSpalte(&painter, adresse, y, a.vname.isEmpty() ? a.nname : a.vname + " " + a.nname);
    DruckInSpalte(&painter, adresse, y + schritt, a.strasse);
    DruckInSpalte(&painter, adresse, y + 2 * schritt, a.plz + " " + a.ort);

    // The text field: subject and body between the margins.
    const DruckSpalte textfeld{qreal(masse.l), qreal(seite.right() - seite.left() - masse.r + 1)};
    painter.setFont(betreffSchrift);
    const int hs = painter.fontMetrics().height();
    const DruckGanz titel(&painter, textfeld, betreff);
    titel.zeichne(&painter, masse.t + hs, 0, titel.zeilen());
    const int oben = masse.t + 3 * hs + qRound(titel.hoehe() - titel.hoehe(1));
    const int unten = seite.bottom() - seite.top() - masse.b + 1;

    painter.setFont(textSchrift);
    const DruckAbsatz absatz(&painter, textfeld, text);
    absatz.zeichneBis(&painter, oben + painter.fontMetrics().ascent(), unten);
}

bool ZahlBriefLauf::Druck::beenden(QString* meldung)
{
    return DruckBeenden(&painter, printer.outputFileName(), meldung);
}

// The texts and addresses the run's letters need, read once before the
// first page.
struct ZahlBriefLauf::Vorrat {
    bool lesen();

    QHash<QString, QPair<QString, QString>> texte;  // module: subject, body
    QHash<int, Platzhalter> adressen;                // by member number
};

bool ZahlBriefLauf::Vorrat::lesen()
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT bez,subject,inhalt FROM textbaustein WHERE bez IN "
                "(SELECT bausteinb FROM zahllauf WHERE form='B')"))
        return false;
    while (q.next())
        texte.insert(q.value(0).toString(), {q.value(1).toString(), q.value(2).toString()});
    if (q.lastError().isValid())
        return false;
    q.finish();
    return PlatzhalterLesenFuerLauf(QLatin1Char('B'), &adressen);
}

// ---------------------------------------------------------------------------
// The run

ZahlBriefLauf::ZahlBriefLauf(QPrinter& printer, const BriefLayout& layout)
    : druck(std::make_unique<Druck>(printer, layout))
{
}

ZahlBriefLauf::~ZahlBriefLauf() = default;

ZahlBriefErgebnis ZahlBriefLauf::ausfuehren(const LaufAuswahl& auswahl,
                                            const std::function<void(const QString&)>& fortschritt,
                                            const bool* abbruch)
{
    using Ende = ZahlBriefErgebnis::Ende;
    ZahlBriefErgebnis e;
    Vorrat vorrat;
    LaufZeilen zeilen;
    const bool gelesen = vorrat.lesen() && LaufZeilenLesen(QLatin1Char('B'), auswahl, &zeilen);
    bool druckfehler = false;
    QList<LaufZeile> gedruckt;
    for (const LaufZeile& z : std::as_const(zeilen.zeilen)) {
        if (abbruch && *abbruch)
            break;
        const Zeile ergebnis = zeile(z, vorrat, fortschritt);
        if (ergebnis == Zeile::Gedruckt) {
            e.gedruckt << z.mid;
            gedruckt << z;
        }
        druckfehler = ergebnis == Zeile::Druckfehler;
        if (druckfehler)
            break;
    }
    const bool ganz = druck->beenden(&e.unvollstaendig);
    e.seiten = druck->seiten;
    const bool abgebrochen = abbruch && *abbruch;

    // A print job that was not printed whole printed no letter.
    if (!gelesen)
        e.ende = Ende::NichtGelesen;
    else if (!ganz)
        e.ende = Ende::Unvollstaendig;
    else if (const Ende v = vermerken(gedruckt, zeilen.kennung,
                                      abgebrochen || druckfehler ? QList<int>() : zeilen.positionen);
             v != Ende::Gedruckt) {
        e.ende = v;
        if (v == Ende::NichtVermerkt)
            e.grund = SqlFehlerGrund();
    } else if (druckfehler)
        e.ende = Ende::Druckfehler;
    else if (abgebrochen)
        e.ende = Ende::Abgebrochen;
    return e;
}

// Prints the letter of one row the run is to carry out. Passes it over
// without its text module or without the member's address.
ZahlBriefLauf::Zeile ZahlBriefLauf::zeile(const LaufZeile& zeile, const Vorrat& vorrat,
                                          const std::function<void(const QString&)>& fortschritt)
{
    const auto text = vorrat.texte.constFind(zeile.baustein);
    if (text == vorrat.texte.constEnd())
        return Zeile::Uebergangen;

    if (fortschritt)
        fortschritt(zeile.mid);
    const auto adresse = vorrat.adressen.constFind(zeile.nummer);
    if (adresse == vorrat.adressen.constEnd())
        return Zeile::Uebergangen;
    Platzhalter werte = *adresse;
    werte.mid = zeile.nummer;
    werte.jahr = zeile.jahr;
    werte.cent = zeile.cent;

    if (!druck->neueSeite())
        return Zeile::Druckfehler;
    druck->zeichne(werte, PlatzhalterFuellen(text->first, werte), PlatzhalterFuellen(text->second, werte));
    return Zeile::Gedruckt;
}

// Stores the marks of the printed rows and, unless `positionen` is empty,
// the letter positions of the kinds met, all in one transaction: Gedruckt
// when they are stored. Nothing is stored when a printed row is no longer
// the row the run read (NichtVermerkt), nor when the run is no longer the
// one read (another program closed it, and maybe made it anew): no row and
// no position of another run is marked (LaufGeaendert).
ZahlBriefErgebnis::Ende ZahlBriefLauf::vermerken(const QList<LaufZeile>& gedruckt, const QByteArray& kennung,
                                                 const QList<int>& positionen)
{
    using Ende = ZahlBriefErgebnis::Ende;
    if (gedruckt.isEmpty() && positionen.isEmpty())
        return Ende::Gedruckt;
    SqlTransaktion t;
    if (!t.begin())
        return Ende::NichtVermerkt;
    switch (ZahlLaufPruefen(kennung)) {
    case ZahlLaufStand::Gleich:
        break;
    case ZahlLaufStand::Geaendert:
        return Ende::LaufGeaendert;
    case ZahlLaufStand::Fehler:
        return Ende::NichtVermerkt;
    }
    QSqlQuery q;
    if (!q.prepare("UPDATE zahllauf SET done='J' WHERE " + LaufZeileBedingung(QLatin1Char('B'))))
        return Ende::NichtVermerkt;
    for (const LaufZeile& z : gedruckt) {
        LaufZeileBinden(q, z);
        if (!SqlAusfuehren(q) || q.numRowsAffected() != 1)
            return Ende::NichtVermerkt;
    }
    return (positionen.isEmpty() || ZahlStatusErledigt(positionen)) && t.commit() ? Ende::Gedruckt
                                                                                   : Ende::NichtVermerkt;
}

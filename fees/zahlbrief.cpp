#include "fees/zahlbrief.h"

#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QHash>
#include <QPair>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <limits>

#include "core/utilsql.h"
#include "fees/platzhalter.h"
#include "fees/zahllauf.h"
#include "widgets/druckwahl.h"

namespace {

const char* const titel = "Zahlungen - Briefe";
const char* const meldungTitel = "Zahlungen Briefe";

// One layout setting: the integer of its value, 0 without a row or number.
int layoutWert(const QString& key)
{
    QSqlQuery q;
    if (SqlErsteZeile(q, "SELECT wert FROM parameter WHERE key='" + key + "'") != SqlZeile::Gefunden)
        return 0;
    return q.value(0).toString().toInt();
}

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

BriefLayout BriefLayoutLesen()
{
    BriefLayout l;
    l.adrL = layoutWert("Mail/AdrL");
    l.adrT = layoutWert("Mail/AdrT");
    l.adrPt = layoutWert("Mail/AdrPt");
    l.l = layoutWert("Mail/L");
    l.r = layoutWert("Mail/R");
    l.t = layoutWert("Mail/T");
    l.b = layoutWert("Mail/B");
    l.pt = layoutWert("Mail/Pt");
    return l;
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
    m.l = BriefEinheiten(layout.l, dpiX);
    m.r = BriefEinheiten(layout.r, dpiX);
    m.t = BriefEinheiten(layout.t, dpiY);
    m.b = BriefEinheiten(layout.b, dpiY);
    return m;
}

// ---------------------------------------------------------------------------
// The print job of one run

// The printer chosen for the run with its painter, the layout in its device
// units and the three fonts; pages are begun and drawn one letter each.
struct ZahlungBrief::Druck {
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

ZahlungBrief::Druck::Druck(QPrinter& printer, const BriefLayout& layout)
    : printer(printer)
    , adrSchrift(schrift(layout.adrPt, QFont::Normal))
    , betreffSchrift(schrift(layout.pt, QFont::Bold))
    , textSchrift(schrift(layout.pt, QFont::Normal))
{
    printer.setFullPage(true);
    masse = BriefMasseFuer(layout, printer.logicalDpiX(), printer.logicalDpiY());
    seite = printer.pageRect(QPrinter::DevicePixel).toRect();
}

bool ZahlungBrief::Druck::neueSeite()
{
    const bool bereit = seiten == 0 ? painter.begin(&printer) : printer.newPage();
    if (bereit)
        ++seiten;
    return bereit;
}

void ZahlungBrief::Druck::zeichne(const Platzhalter& a, const QString& betreff, const QString& text)
{
    painter.setFont(adrSchrift);
    const int h = painter.fontMetrics().height();
    const int y = masse.adrT + h;
    const int schritt = (3 * h) / 2;
    painter.drawText(masse.adrL, y, a.vname.isEmpty() ? a.nname : a.vname + " " + a.nname);
    painter.drawText(masse.adrL, y + schritt, a.strasse);
    painter.drawText(masse.adrL, y + 2 * schritt, a.plz + " " + a.ort);

    painter.setFont(betreffSchrift);
    const int hs = painter.fontMetrics().height();
    painter.drawText(masse.l, masse.t + hs, betreff);

    painter.setFont(textSchrift);
    const QRect feld(QPoint(masse.l, masse.t + 3 * hs),
                     QPoint(seite.right() - seite.left() - masse.r, seite.bottom() - seite.top() - masse.b));
    painter.drawText(feld, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, text);
}

bool ZahlungBrief::Druck::beenden(QString* meldung)
{
    return DruckBeenden(&painter, &printer, meldung);
}

// The texts and addresses the run's letters need, read once before the
// first page.
struct ZahlungBrief::Vorrat {
    bool lesen();

    QHash<QString, QPair<QString, QString>> texte;  // module: subject, body
    QHash<int, Platzhalter> adressen;                // by member number
};

bool ZahlungBrief::Vorrat::lesen()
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
// The dialog

ZahlungBrief::ZahlungBrief(QWidget* parent)
    : ZahlLaufDialog(QLatin1Char('B'), titel, "&Bereits erstellte Briefe neu drucken",
                     "Achtung: Wenn diese Option aktiviert ist, ist es nicht ausgeschlossen, "
                     "dass Briefe doppelt gedruckt werden!",
                     parent)
{
}

void ZahlungBrief::pLauf()
{
    pFelder();
    pSetLauf(true);
    abort = false;
    const BriefLayout layout = BriefLayoutLesen();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!DruckerWaehlen(&printer, this)) {
        pSetLauf(false);
        return;
    }
    Druck druck(printer, layout);
    Vorrat vorrat;
    const bool vorratGelesen = vorrat.lesen();

    QStringList gedruckt;
    bool druckfehler = false;
    bool gelesen = false;
    const QList<int> positionen = pZeilenGehen(
        [&](const LaufZeile& zeile) {
            const Zeile z = vorratGelesen ? pZeile(zeile, vorrat, druck) : Zeile::Uebergangen;
            if (z == Zeile::Gedruckt)
                gedruckt << zeile.mid;
            druckfehler = z == Zeile::Druckfehler;
            return vorratGelesen && !druckfehler;
        },
        &gelesen);
    QString unvollstaendig;
    const bool ganz = druck.beenden(&unvollstaendig);
    pSetLauf(false);

    // A print job that was not printed whole printed no letter.
    gelesen = gelesen && vorratGelesen;
    const bool vermerkt =
        gelesen && ganz && pVermerken(gedruckt, abort || druckfehler ? QList<int>() : positionen);
    pErgebnis(druck.seiten, gelesen, vermerkt, druckfehler, unvollstaendig);
    accept();
}

// Prints the letter of one row that is neither blocked nor done. Passes it
// over without its text module, for an unticked kind or without the
// member's address.
ZahlungBrief::Zeile ZahlungBrief::pZeile(const LaufZeile& zeile, const Vorrat& vorrat, Druck& druck)
{
    const auto text = vorrat.texte.constFind(zeile.baustein);
    if (text == vorrat.texte.constEnd())
        return Zeile::Uebergangen;
    const int i = artIndex(zeile.art);
    if (i < 0 || !artFlag[i])
        return Zeile::Uebergangen;

    status->setText(zeile.mid);
    const auto adresse = vorrat.adressen.constFind(zeile.nummer);
    if (adresse == vorrat.adressen.constEnd())
        return Zeile::Uebergangen;
    Platzhalter werte = *adresse;
    werte.mid = zeile.nummer;
    werte.jahr = zeile.jahr;
    werte.cent = zeile.cent;

    if (!druck.neueSeite())
        return Zeile::Druckfehler;
    druck.zeichne(werte, PlatzhalterFuellen(text->first, werte), PlatzhalterFuellen(text->second, werte));
    return Zeile::Gedruckt;
}

// Stores the marks of the printed rows and, unless `positionen` is empty,
// the letter positions of the kinds met, all in one transaction.
bool ZahlungBrief::pVermerken(const QStringList& gedruckt, const QList<int>& positionen)
{
    if (gedruckt.isEmpty() && positionen.isEmpty())
        return true;
    SqlTransaktion t;
    if (!t.begin())
        return false;
    QSqlQuery q;
    q.prepare("UPDATE zahllauf SET done='J' WHERE mid=?");
    for (const QString& mid : gedruckt) {
        q.addBindValue(mid);
        if (!q.exec())
            return false;
    }
    return (positionen.isEmpty() || ZahlStatusErledigt(positionen)) && t.commit();
}

void ZahlungBrief::pErgebnis(int seiten, bool gelesen, bool vermerkt, bool druckfehler,
                             const QString& unvollstaendig)
{
    if (!gelesen) {
        QMessageBox::critical(this, meldungTitel, "Der Zahllauf kann nicht gelesen werden", QMessageBox::Ok);
        return;
    }
    if (!unvollstaendig.isEmpty()) {
        QMessageBox::critical(this, meldungTitel, unvollstaendig + "\nKein Brief wurde als gedruckt vermerkt.",
                              QMessageBox::Ok);
        return;
    }
    if (!vermerkt) {
        QMessageBox::critical(this, meldungTitel,
                              QString::number(seiten)
                                  + " Seiten wurden gedruckt, konnten aber nicht als gedruckt vermerkt werden. "
                                    "Ein neuer Lauf druckt sie noch einmal.",
                              QMessageBox::Ok);
        return;
    }
    if (druckfehler) {
        QMessageBox::critical(this, meldungTitel, "Fehler beim Drucken, der Druck wurde abgebrochen.",
                              QMessageBox::Ok);
        return;
    }
    if (abort) {
        QMessageBox::information(this, "Zahlungen Brief", "Der Lauf wurde abgebrochen", QMessageBox::Ok);
        return;
    }
    QMessageBox::information(this, meldungTitel, QString::number(seiten) + " Seiten wurden gedruckt",
                             QMessageBox::Ok);
}

#include "donations/zuwendseite.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QSqlQuery>
#include <QVariant>

#include "core/druck.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"

namespace {

// A receipt page laid out in inches from the paper's edges, drawn in whole
// device pixels of the printer relative to its printable area.
class ZuwendSeite
{
public:
    ZuwendSeite(QPrinter* printer, QPainter* painter, const ZuwendBelege& belege);
    void drucken(const ZuwendEintrag& e);

private:
    // A length of ganz + zaehler/nenner inches in device pixels.
    int zoll(int ganz, int zaehler = 0, int nenner = 1) const { return ganz * r + (zaehler * r) / nenner; }
    // A position on the paper, as painter coordinates.
    int x(int ganz, int zaehler = 0, int nenner = 1) const { return zoll(ganz, zaehler, nenner) - links; }
    int y(int ganz, int zaehler = 0, int nenner = 1) const { return zoll(ganz, zaehler, nenner) - oben; }
    void schrift(bool fett, qreal punkte);
    int auf() const { return painter->fontMetrics().ascent(); }
    int ab() const { return painter->fontMetrics().descent(); }
    int zeile() const { return auf() + ab(); }
    qreal breite(const QString& s) const;
    void spalte(qreal links, qreal rechts, int py, const QString& s, Qt::Alignment a = Qt::AlignLeft);
    void text(int px, int py, const QString& s);
    void rechts(int rand, int py, const QString& s);
    void mitte(int mittellinie, int py, const QString& s);

    void rahmen(const ZuwendEintrag& e);
    void briefkopf();
    void fenster();
    void titel();
    void spender();
    void betrag(const ZuwendEintrag& e);
    void verzicht();
    void unterschrift(const ZuwendEintrag& e);
    void hinweis();
    // The bottom edge inside a box drawn from `oben`, clear of its rule.
    int innenUnten(int oben, int hoehe) const;
    void imKasten(int px, int rand, int erste, int oben, int unten, const QStringList& zeilen);

    QPainter* painter;
    const ZuwendBelege& belege;
    int r;
    int links;
    int oben;
    int papierBreite;
    int druckBreite;
};

ZuwendSeite::ZuwendSeite(QPrinter* printer, QPainter* painter, const ZuwendBelege& belege)
    : painter(painter)
    , belege(belege)
    , r(printer->resolution())
{
    const QRect seite = printer->pageRect(QPrinter::DevicePixel).toRect();
    const QRect papier = printer->paperRect(QPrinter::DevicePixel).toRect();
    links = seite.left();
    oben = seite.top();
    papierBreite = papier.right() + 1 - papier.left();
    druckBreite = seite.width();
}

void ZuwendSeite::schrift(bool fett, qreal punkte)
{
    QFont& f = fett ? wFontBold : wFont;
    f.setPointSizeF(punkte);
    painter->setFont(f);
}

qreal ZuwendSeite::breite(const QString& s) const
{
    return QFontMetricsF(painter->font(), painter->device()).horizontalAdvance(s);
}

// Every text of the receipt is kept whole: one wider than its column (a
// long name, a print font wider than the one the page was laid out for) is
// set just small enough to fit, so that no word of the receipt is lost.
void ZuwendSeite::spalte(qreal links, qreal rechts, int py, const QString& s, Qt::Alignment a)
{
    DruckInSpalte(painter, {links, rechts, a, DruckPassung::Verkleinern}, py, s);
}

// A text from px, within the printable area.
void ZuwendSeite::text(int px, int py, const QString& s)
{
    spalte(px, druckBreite, py, s);
}

void ZuwendSeite::rechts(int rand, int py, const QString& s)
{
    spalte(0, rand, py, s, Qt::AlignRight);
}

void ZuwendSeite::mitte(int mittellinie, int py, const QString& s)
{
    const int halbe = qMin(mittellinie, druckBreite - mittellinie);
    spalte(mittellinie - halbe, mittellinie + halbe, py, s, Qt::AlignHCenter);
}

void ZuwendSeite::drucken(const ZuwendEintrag& e)
{
    rahmen(e);
    titel();
    verzicht();
    hinweis();
    briefkopf();
    spender();
    unterschrift(e);
    betrag(e);
    fenster();
    wFont.setPointSize(10);
    wFontBold.setPointSize(10);
}

// The logo, the boxes, the signature line, the two circles and the cross.
void ZuwendSeite::rahmen(const ZuwendEintrag& e)
{
    painter->drawImage(QRect(x(1), y(0, 5, 8), zoll(2), (277 * r) / 400), wLogo3D);
    painter->save();
    painter->setPen(QPen(Qt::black, r / 100));
    painter->drawRect(QRect(x(1), y(2, 3, 8), zoll(3, 3, 4), zoll(1, 1, 8)));
    painter->drawRect(QRect(x(1), y(4, 1, 2), zoll(6, 3, 4), zoll(1, 1, 16)));
    painter->drawRect(QRect(x(1), y(5, 11, 16), zoll(6, 3, 4), zoll(0, 1, 2)));
    painter->drawLine(x(1), y(9, 1, 2), x(7, 3, 4), y(9, 1, 2));
    painter->drawEllipse(QRect(x(5, 7, 8), y(6, 7, 16), zoll(0, 1, 4), zoll(0, 1, 4)));
    painter->drawEllipse(QRect(x(6, 11, 16), y(6, 7, 16), zoll(0, 1, 4), zoll(0, 1, 4)));
    const int cx = e.aufwand() ? x(6) : x(6, 13, 16);
    const int cy = y(6, 9, 16);
    const int d = (3 * r) / 32;
    painter->drawLine(cx - d, cy - d, cx + d, cy + d);
    painter->drawLine(cx - d, cy + d, cx + d, cy - d);
    painter->restore();
}

void ZuwendSeite::titel()
{
    schrift(true, 19.6);
    text(x(1), y(4), "Bestätigung über Geldzuwendung / Mitgliedsbeitrag");
    schrift(false, 9.7);
    text(x(1), y(4, 5, 16),
         "Im Sinne des § 34g, § 10b des Einkommensteuergesetzes an politische Parteien im Sinne des "
         "Parteiengesetzes");
    schrift(false, 10.2);
    text(x(1), y(7, 1, 16),
         "Es wird bestätigt, dass diese Zuwendung ausschließlich für die satzungsgemäßen Zwecke verwendet wird.");
}

void ZuwendSeite::verzicht()
{
    schrift(false, 10.2);
    text(x(1), y(6, 5, 8), "Es handelt sich um den Verzicht auf Erstattung von Aufwendungen");
    text(x(6, 3, 16), y(6, 5, 8), "Ja");
    text(x(7), y(6, 5, 8), "Nein");
}

void ZuwendSeite::hinweis()
{
    schrift(true, 9);
    text(x(1), y(10, 7, 16), "Hinweis:");
    schrift(false, 8);
    const char* const zeilen[] = {
        "Wer vorsätzlich oder grob fahrlässig eine unrichtige Zuwendungsbestätigung erstellt oder wer "
        "veranlasst, dass Zuwendungen nicht zu",
        "den in der Zuwendungsbestätigung angegebenen steuerbegünstigten Zwecken verwendet werden, haftet für "
        "die Steuer, die dem Fiskus",
        "durch einen etwaigen Abzug der Zuwendungen beim Zuwender entgeht (§ 34g Satz 3, § 10b Abs. 4 EStG, "
        "§ 9 Abs. 3 KStG, § 9 Nr. 5",
        "GewStG)."};
    int py = y(10, 11, 16);
    for (const char* z : zeilen) {
        text(x(1), py, QString::fromUtf8(z));
        py += zeile();
    }
}

// The organisation's name right-aligned at the top, its address lines below.
void ZuwendSeite::briefkopf()
{
    schrift(true, 20);
    const QString kopf = "Velmarogruppe Deutschland";
    const int kx = papierBreite - zoll(0, 1, 2) - painter->fontMetrics().horizontalAdvance(kopf) - links;
    const int ky = y(0, 5, 8) + auf();
    text(kx, ky, kopf);
    const int kopfAb = ab();
    schrift(false, 10);
    const int y1 = ky + kopfAb + auf();
    text(kx, y1, UtilSpendeAdr(1));
    text(kx, y1 + 2 * zeile(), UtilSpendeAdr(2));
    text(kx, y1 + 3 * zeile(), UtilSpendeAdr(3));
}

// The donor box: caption, name, member number, street and place.
void ZuwendSeite::spender()
{
    schrift(false, 8);
    const int kopf = y(4, 9, 16) + auf();
    text(x(1, 1, 16), kopf, "Name und Anschrift des Zuwendenden");
    const int unterKopf = kopf + ab();
    schrift(false, 10);
    const QString nummer =
        belege.mid >= 1 && belege.mid <= 999999 ? "Mitgliedsnummer " + QString::number(belege.mid) : QString();
    imKasten(x(1, 1, 16), x(7, 11, 16), y(4, 3, 4) + (3 * auf()) / 2, unterKopf,
             innenUnten(y(4, 1, 2), zoll(1, 1, 16)), {belege.adr1, nummer, belege.adr2, belege.adr3});
}

void ZuwendSeite::unterschrift(const ZuwendEintrag& e)
{
    schrift(false, 10);
    spalte(x(1), x(7, 3, 4), y(9, 1, 2) - (3 * auf()) / 2,
           UtilSpendeAdr(4) + ", den " + UtilAnzeigeDatum(e.drudat) + ", " + UtilSpendeAdr(5));
    schrift(false, 8);
    text(x(1), y(9, 9, 16) + auf(), "Ort, Datum, Funktion");
}

// The amount box: the amount in figures and in words and the date of the
// contribution under their captions. The words, centred, take the room the
// figures and the date leave them, the same on both sides.
void ZuwendSeite::betrag(const ZuwendEintrag& e)
{
    schrift(false, 10);
    const int py = y(5, 15, 16) + auf();
    const int mittellinie = x(4, 3, 8);
    const qreal luecke = breite(" ");
    const QString ziffern = UtilCentText(e.cent, QLocale());
    const QString tag = UtilAnzeigeDatum(e.jdatum);
    const qreal ziffernEnde = qMin(x(1, 1, 16) + breite(ziffern), mittellinie - luecke);
    const qreal tagAnfang = qMax(x(7, 11, 16) - breite(tag), mittellinie + luecke);
    const qreal halbe = qMin(mittellinie - ziffernEnde, tagAnfang - mittellinie) - luecke;
    spalte(x(1, 1, 16), mittellinie - luecke, py, ziffern);
    spalte(mittellinie - halbe, mittellinie + halbe, py, UtilZahlwort(e.cent), Qt::AlignHCenter);
    spalte(mittellinie + luecke, x(7, 11, 16), py, tag, Qt::AlignRight);
    schrift(false, 8);
    const int label = y(5, 3, 4) + auf();
    text(x(1, 1, 16), label, "Betrag der Zuwendung  - in Ziffern -");
    rechts(x(7, 11, 16), label, "Tag der Zuwendung:");
    mitte(x(4, 3, 8), label, "- in Buchstaben -");
}

// The return-address line above the address window and the donor's address
// in it.
void ZuwendSeite::fenster()
{
    schrift(false, 8);
    spalte(x(1), x(4, 3, 4), y(2, 5, 16) - ab(), UtilSpendeAdr(6));
    schrift(false, 12);
    imKasten(x(1, 1, 8), x(4, 5, 8), y(2, 5, 8) + (3 * auf()) / 2, y(2, 3, 8) + r / 100,
             innenUnten(y(2, 3, 8), zoll(1, 1, 8)), {belege.adr1, belege.adr2, belege.adr3});
}

int ZuwendSeite::innenUnten(int oben, int hoehe) const
{
    return oben + hoehe - 1 - r / 100;
}

// The lines stand one line apart from px to `rand`, the first baseline at
// `erste` as the page is laid out. With a print font taller than the one
// the page was laid out for they move up just enough that the last line's
// descenders stay above `unten`, but never above `oben`; where even that is
// not enough, they are set just small enough to fit.
void ZuwendSeite::imKasten(int px, int rand, int erste, int oben, int unten, const QStringList& zeilen)
{
    const int abstaende = int(zeilen.size()) - 1;
    const QFont f = painter->font();
    QFont kleiner = f;
    while (oben + auf() + abstaende * zeile() + ab() > unten && kleiner.pointSizeF() > 1) {
        kleiner.setPointSizeF(kleiner.pointSizeF() * 0.95);
        painter->setFont(kleiner);
    }
    int py = qMax(qMin(erste, unten - ab() - abstaende * zeile()), oben + auf());
    for (const QString& z : zeilen) {
        spalte(px, rand, py, z);
        py += zeile();
    }
    painter->setFont(f);
}

}  // namespace

bool DruckZuwend(QPrinter* printer, QPainter* painter, const ZuwendBelege& belege, int index, bool first,
                 bool* druckFehler)
{
    if (index < 0 || index >= belege.tab.size())
        return false;
    const ZuwendEintrag& e = belege.tab.at(index);
    if (e.art == "S")
        return false;
    if (ZwispendeAktiv) {
        QSqlQuery q;
        q.prepare("INSERT INTO zwispende(jdatum,jlfd,drudat) VALUES(?,?,?)");
        q.addBindValue(UtilDbDatum(e.jdatum));
        q.addBindValue(e.jlfd);
        q.addBindValue(UtilDbDatum(e.drudat));
        // A page whose date is not kept would be printed again by the next
        // run: it is not printed, and the run stops.
        if (!SqlEinfuegen(q)) {
            if (druckFehler)
                *druckFehler = true;
            return false;
        }
    }
    if (e.cent == 0)
        return false;
    const bool bereit = first ? painter->begin(printer) : printer->newPage();
    if (!bereit) {
        if (druckFehler)
            *druckFehler = true;
        return false;
    }
    DruckInit();
    ZuwendSeite(printer, painter, belege).drucken(e);
    return true;
}

#include "donations/zuwenddruck.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QVariant>

#include <memory>
#include <optional>

#include "core/adressspeicher.h"
#include "core/druck.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "core/wartecursor.h"
#include "widgets/druckwahl.h"
#include "widgets/felder.h"
#include "widgets/knopf.h"

ZuwendEintrag ZuwendTab[ZuwendMax];
int ZuwendAnzahl = 0;
int ZuwendMid = 0;
QString ZuwendAdr1;
QString ZuwendAdr2;
QString ZuwendAdr3;
bool ZwispendeAktiv = false;

// ---------------------------------------------------------------------------
// The print dates of a run

void ZuwendZwidatStart()
{
    SqlAusfuehren("CREATE TEMP TABLE IF NOT EXISTS zwispende (jdatum date,jlfd int,drudat date, "
                  "PRIMARY KEY(jdatum,jlfd ASC))");
    SqlAusfuehren("DELETE FROM zwispende");
    ZwispendeAktiv = true;
}

namespace {

// Stores the print dates collected in zwispende as one change: read first,
// so that no statement of the connection is still reading when the write
// waits for another program's lock.
bool druckdatenSpeichern()
{
    QStringList updates;
    {
        QSqlQuery q;
        if (!q.exec("SELECT jdatum,jlfd,drudat FROM zwispende"))
            return false;
        while (q.next())
            updates << "UPDATE spende SET quittung='" + q.value(2).toString() + "' WHERE jdatum='"
                           + q.value(0).toString() + "' AND jlfd='" + q.value(1).toString() + "'";
        if (q.lastError().isValid())
            return false;
    }
    SqlTransaktion t;
    if (!t.begin())
        return false;
    for (const QString& u : updates)
        if (!SqlAusfuehren(u))
            return false;
    return t.commit();
}

}  // namespace

bool ZuwendZwidatEnd(bool write)
{
    if (!ZwispendeAktiv)
        return true;
    const bool gespeichert = !write || druckdatenSpeichern();
    SqlAusfuehren("DROP TABLE zwispende");
    ZwispendeAktiv = false;
    return gespeichert;
}

// ---------------------------------------------------------------------------
// Preparation

namespace {

const QDate ersterDruck(2000, 1, 1);
const QString nieQuittung = QStringLiteral("2200-12-31");

QString verbinde(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + " " + b;
}

struct Buchung {
    QDate jdatum;
    int jlfd = 0;
    QString art;
    QDate quittung;  // invalid when none or unreadable
    bool mitZeile = false;  // the booking has its first line
    QString konto;  // of the first line
    long long cent = 0;
};

}  // namespace

struct ZuwendLeser::Abfragen {
    QSqlQuery adresse;
    QSqlQuery buchungen;
};

ZuwendLeser::ZuwendLeser()
    : d(std::make_unique<Abfragen>())
{
    d->adresse.setForwardOnly(true);
    d->adresse.prepare("SELECT name2,name1,strasse,plz,ort FROM adresse WHERE art='M' AND key=?");
    d->buchungen.setForwardOnly(true);
    d->buchungen.prepare("SELECT s.jdatum,s.jlfd,s.art,s.quittung,k.konto,k.cent FROM spende s "
                         "LEFT JOIN kgkto k ON k.datum=s.jdatum AND k.lfd=s.jlfd AND k.kg=1 "
                         "WHERE s.mid=? AND s.jdatum>=? AND s.jdatum<=? AND s.art!='S' "
                         "ORDER BY s.mid,s.jdatum,s.jlfd,s.art");
}

ZuwendLeser::~ZuwendLeser() = default;

namespace {

// Loads the member's address lines; false when the member gets no receipts
// (postcode "ZZZZZ"). *gelesen is cleared when the address cannot be read.
bool adresseLaden(QSqlQuery& q, int mid, bool* gelesen)
{
    ZuwendAdr1.clear();
    ZuwendAdr2.clear();
    ZuwendAdr3.clear();
    q.addBindValue(MitgliedKey(mid));
    const SqlZeile zeile = SqlErsteZeile(q);
    if (zeile == SqlZeile::Fehler)
        *gelesen = false;
    const bool gefunden = zeile == SqlZeile::Gefunden;
    const QString plz = gefunden ? q.value(3).toString() : QString();
    if (gefunden) {
        ZuwendAdr1 = verbinde(q.value(0).toString(), q.value(1).toString());
        ZuwendAdr2 = q.value(2).toString();
        ZuwendAdr3 = verbinde(plz, q.value(4).toString());
    }
    q.finish();
    return plz != "ZZZZZ";
}

// The member's contributions in the range, each with the first line of its
// booking. *gelesen is cleared when they cannot be read whole.
QList<Buchung> buchungenLesen(QSqlQuery& q, int mid, QDate von, QDate bis, bool* gelesen)
{
    QList<Buchung> liste;
    q.addBindValue(mid);
    q.addBindValue(UtilDbDatum(von));
    q.addBindValue(UtilDbDatum(bis));
    if (q.exec())
        while (q.next())
            liste << Buchung{UtilDatumAusDb(q.value(0).toString()), q.value(1).toInt(), q.value(2).toString(),
                             UtilDatumAusDb(q.value(3).toString()), !q.value(4).isNull(), q.value(4).toString(),
                             q.value(5).toLongLong()};
    if (q.lastError().isValid())
        *gelesen = false;
    q.finish();
    return liste;
}

bool gedruckt(const Buchung& b)
{
    return b.quittung.isValid() && b.quittung >= ersterDruck;
}

bool ausgewaehlt(const Buchung& b, int auswahl, QDate druckVon, QDate druckBis)
{
    if (!gedruckt(b))
        return auswahl != 1;
    return auswahl != 0 && druckVon <= b.quittung && b.quittung <= druckBis;
}

// The amount of a receipt from the booking's first line, with the sign that
// makes a donation positive and a refund negative. False without a line.
bool betragLesen(const Buchung& b, const QString& midPrefix, long long* cent)
{
    if (!b.mitZeile)
        return false;
    const QString& konto = b.konto;
    const long long betrag = b.cent;
    if (konto >= "1000" && konto <= "1200")
        *cent = betrag;
    else if (konto.startsWith(midPrefix))
        *cent = -betrag;
    else if (konto >= "5000" && konto <= "5299")
        *cent = -betrag;
    else
        *cent = betrag;
    return true;
}

// Nets each refund against one contribution that it can cover, booked not
// later than the refund (on the refund's own day whatever its running
// number): the largest, the earliest among equals, never one that is already
// used up. A refund that finds none is dropped alone. Afterwards no amount
// is negative.
void verrechnen(ZuwendEintrag* tab, int anzahl)
{
    for (int i = 0; i < anzahl; ++i) {
        if (tab[i].cent >= 0)
            continue;
        const long long erstattet = -tab[i].cent;
        int partner = i;
        for (int j = 0; j < anzahl; ++j) {
            if (tab[j].cent > 0 && tab[j].cent <= erstattet && tab[j].jdatum <= tab[i].jdatum
                && (partner == i || tab[j].cent > tab[partner].cent))
                partner = j;
        }
        tab[partner].cent = 0;
        tab[i].cent = 0;
    }
}

bool aufwand(const ZuwendEintrag& e)
{
    return e.art == "A";
}

// Drops the entries netted to nothing (marking their bookings as never to be
// receipted, unless a receipt was issued for them) and merges an entry into
// the last receipt of its day and class (waiver of expenses or not); the
// merged entry stays with amount 0, so that its booking is recorded as
// printed too. Returns the number of entries left and their total.
int verdichten(ZuwendEintrag* tab, int anzahl, long long* summe)
{
    int k = 0;
    int letzter = -1;
    *summe = 0;
    for (int i = 0; i < anzahl; ++i) {
        ZuwendEintrag e = tab[i];
        if (e.cent == 0) {
            // A receipt once issued stays on record, also for money that was
            // refunded later.
            if (!e.quittiert)
                SqlAusfuehren("UPDATE spende SET quittung='" + nieQuittung + "' WHERE jdatum='"
                              + UtilDbDatum(e.jdatum) + "' AND jlfd='" + QString::number(e.jlfd) + "'");
            continue;
        }
        *summe += e.cent;
        if (letzter >= 0 && tab[letzter].jdatum == e.jdatum && aufwand(tab[letzter]) == aufwand(e)) {
            tab[letzter].cent += e.cent;
            e.cent = 0;
        } else {
            letzter = k;
        }
        tab[k++] = e;
    }
    return k;
}

}  // namespace

int PrepareZuwend(int mid, int auswahl, QDate von, QDate bis, QDate druckVon, QDate druckBis, bool alleMitglieder,
                  ZuwendLeser* leser)
{
    ZuwendAnzahl = 0;
    const QDate heute = QDate::currentDate();
    const QString midPrefix = UtilMIDKonto(-1);
    ZuwendMid = mid;
    std::unique_ptr<ZuwendLeser> eigener;
    if (!leser) {
        eigener = std::make_unique<ZuwendLeser>();
        leser = eigener.get();
    }
    ZuwendLeser::Abfragen& abfragen = leser->abfragen();
    bool gelesen = true;
    if (!adresseLaden(abfragen.adresse, mid, &gelesen))
        return 0;
    const QList<Buchung> buchungen = buchungenLesen(abfragen.buchungen, mid, von, bis, &gelesen);
    if (!gelesen)
        return -1;

    int anzahl = 0;
    for (const Buchung& b : buchungen) {
        if (anzahl >= ZuwendMax)
            break;
        long long cent = 0;
        if (!ausgewaehlt(b, auswahl, druckVon, druckBis) || !betragLesen(b, midPrefix, &cent))
            continue;
        const bool quittiert = gedruckt(b);
        ZuwendTab[anzahl++] = ZuwendEintrag{b.jdatum, b.jlfd, cent, b.art, quittiert ? b.quittung : heute, quittiert};
    }
    if (anzahl == 0)
        return 0;

    verrechnen(ZuwendTab, anzahl);
    long long summe = 0;
    ZuwendAnzahl = verdichten(ZuwendTab, anzahl, &summe);
    if (alleMitglieder && summe < UtilSpendeMin())
        ZuwendAnzahl = 0;
    return ZuwendAnzahl;
}

// ---------------------------------------------------------------------------
// The receipt page

namespace {

// A receipt page laid out in inches from the paper's edges, drawn in whole
// device pixels of the printer relative to its printable area.
class ZuwendSeite
{
public:
    ZuwendSeite(QPrinter* printer, QPainter* painter);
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
    void imKasten(int px, int erste, int oben, int unten, const QStringList& zeilen);

    QPainter* painter;
    int r;
    int links;
    int oben;
    int papierBreite;
    int druckBreite;
};

ZuwendSeite::ZuwendSeite(QPrinter* printer, QPainter* painter)
    : painter(painter)
    , r(printer->resolution())
{
    const QRect seite = printer->pageRect(QPrinter::DevicePixel).toRect();
    const QRect papier = printer->paperRect(QPrinter::DevicePixel).toRect();
    links = seite.left();
    oben = seite.top();
    papierBreite = papier.right() + 1 - papier.left();
    druckBreite = seite.width();
}

// A text that would run past the printable area (a print font wider than
// the one the page was laid out for) is set just small enough to fit, so
// that no word of the receipt is lost.
void ZuwendSeite::text(int px, int py, const QString& s)
{
    const int breite = painter->fontMetrics().horizontalAdvance(s);
    if (breite <= druckBreite - px || px >= druckBreite) {
        painter->drawText(px, py, s);
        return;
    }
    const QFont f = painter->font();
    QFont schmaler = f;
    // Font widths do not scale exactly with the size: shrink until it fits.
    for (int w = breite; w > druckBreite - px && schmaler.pointSizeF() > 1;
         w = QFontMetrics(schmaler, painter->device()).horizontalAdvance(s))
        schmaler.setPointSizeF(schmaler.pointSizeF() * (druckBreite - px) / w * 0.99);
    painter->setFont(schmaler);
    painter->drawText(px, py, s);
    painter->setFont(f);
}

void ZuwendSeite::schrift(bool fett, qreal punkte)
{
    QFont& f = fett ? wFontBold : wFont;
    f.setPointSizeF(punkte);
    painter->setFont(f);
}

void ZuwendSeite::rechts(int rand, int py, const QString& s)
{
    text(rand - painter->fontMetrics().horizontalAdvance(s), py, s);
}

void ZuwendSeite::mitte(int mittellinie, int py, const QString& s)
{
    text(mittellinie - painter->fontMetrics().horizontalAdvance(s) / 2, py, s);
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
    const int cx = aufwand(e) ? x(6) : x(6, 13, 16);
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
        ZuwendMid >= 1 && ZuwendMid <= 999999 ? "Mitgliedsnummer " + QString::number(ZuwendMid) : QString();
    imKasten(x(1, 1, 16), y(4, 3, 4) + (3 * auf()) / 2, unterKopf, innenUnten(y(4, 1, 2), zoll(1, 1, 16)),
             {ZuwendAdr1, nummer, ZuwendAdr2, ZuwendAdr3});
}

void ZuwendSeite::unterschrift(const ZuwendEintrag& e)
{
    schrift(false, 10);
    text(x(1), y(9, 1, 2) - (3 * auf()) / 2,
         UtilSpendeAdr(4) + ", den " + UtilAnzeigeDatum(e.drudat) + ", " + UtilSpendeAdr(5));
    schrift(false, 8);
    text(x(1), y(9, 9, 16) + auf(), "Ort, Datum, Funktion");
}

// The amount box: the amount in figures and in words and the date of the
// contribution under their captions.
void ZuwendSeite::betrag(const ZuwendEintrag& e)
{
    schrift(false, 10);
    const int py = y(5, 15, 16) + auf();
    text(x(1, 1, 16), py, UtilCentText(e.cent, QLocale()));
    mitte(x(4, 3, 8), py, UtilZahlwort(e.cent));
    rechts(x(7, 11, 16), py, UtilAnzeigeDatum(e.jdatum));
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
    text(x(1), y(2, 5, 16) - ab(), UtilSpendeAdr(6));
    schrift(false, 12);
    imKasten(x(1, 1, 8), y(2, 5, 8) + (3 * auf()) / 2, y(2, 3, 8) + r / 100, innenUnten(y(2, 3, 8), zoll(1, 1, 8)),
             {ZuwendAdr1, ZuwendAdr2, ZuwendAdr3});
}

int ZuwendSeite::innenUnten(int oben, int hoehe) const
{
    return oben + hoehe - 1 - r / 100;
}

// The lines stand one line apart, the first baseline at `erste` as the
// page is laid out. With a print font taller than the one the page was laid
// out for they move up just enough that the last line's descenders stay
// above `unten`, but never above `oben`; where even that is not enough,
// they are set just small enough to fit.
void ZuwendSeite::imKasten(int px, int erste, int oben, int unten, const QStringList& zeilen)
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
        text(px, py, z);
        py += zeile();
    }
    painter->setFont(f);
}

}  // namespace

bool DruckZuwend(QPrinter* printer, QPainter* painter, int index, bool first, bool* druckFehler)
{
    if (index < 0 || index >= ZuwendAnzahl)
        return false;
    const ZuwendEintrag& e = ZuwendTab[index];
    if (e.art == "S")
        return false;
    if (ZwispendeAktiv)
        SqlAusfuehren("INSERT INTO zwispende(jdatum,jlfd,drudat) VALUES('" + UtilDbDatum(e.jdatum) + "','"
                      + QString::number(e.jlfd) + "','" + UtilDbDatum(e.drudat) + "')");
    if (e.cent == 0)
        return false;
    const bool bereit = first ? painter->begin(printer) : printer->newPage();
    if (!bereit) {
        if (druckFehler)
            *druckFehler = true;
        return false;
    }
    DruckInit();
    ZuwendSeite(printer, painter).drucken(e);
    return true;
}

// ---------------------------------------------------------------------------
// The print run

namespace {
const QString titelText = QStringLiteral("Zuwendungsbestätigungen");
}

Zuwenddruck::Zuwenddruck(int mid, QWidget* parent)
    : QDialog(parent)
    , mid(mid)
{
    setWindowTitle(titelText);
    QVBoxLayout* haupt = new QVBoxLayout(this);
    pForm(haupt);
    pKnoepfe(haupt);
    pDoppelChg();
    connect(auswahl, &QComboBox::currentIndexChanged, this, &Zuwenddruck::pDoppelChg);
    connect(drucken, &QPushButton::clicked, this, &Zuwenddruck::pDrucken);
    connect(abbruch, &QPushButton::clicked, this, &Zuwenddruck::reject);
}

void Zuwenddruck::pForm(QVBoxLayout* haupt)
{
    QGridLayout* grid = new QGridLayout;
    haupt->addLayout(grid);
    int zeile = 1;
    if (mid >= 1) {
        QLabel* konto = new QLabel(UtilKtoText(UtilMIDKonto(mid)), this);
        konto->setObjectName("mitglied");
        grid->addWidget(konto, zeile++, 1, 1, 3);
    }

    auswahl = new QComboBox(this);
    auswahl->addItems({"nur noch nicht gedruckte", "nur bereits gedruckte", "alle"});
    auswahl->setFixedSize(auswahl->sizeHint());
    auswahl->setObjectName("auswahl");
    datumVon = Felder::datum(this);
    datumVon->setObjectName("datumVon");
    datumBis = Felder::datum(this);
    datumBis->setObjectName("datumBis");
    druckVon = Felder::datum(this);
    druckVon->setObjectName("druckVon");
    druckBis = Felder::datum(this);
    druckBis->setObjectName("druckBis");

    const QDate gj = UtilGJVon();
    datumVon->setDate(gj.addYears(-1));
    datumBis->setDate(mid >= 1 ? QDate::currentDate() : gj.addDays(-1));
    druckVon->setDate(QDate(2000, 1, 1));
    druckBis->setDate(QDate::currentDate());

    grid->addWidget(new QLabel("Auswahl", this), zeile, 1);
    grid->addWidget(auswahl, zeile++, 2, 1, 2);
    grid->addWidget(new QLabel("Datum von/bis", this), zeile, 1);
    grid->addWidget(datumVon, zeile, 2);
    grid->addWidget(datumBis, zeile++, 3);
    grid->addWidget(new QLabel("Druck von/bis", this), zeile, 1);
    grid->addWidget(druckVon, zeile, 2);
    grid->addWidget(druckBis, zeile++, 3);
}

void Zuwenddruck::pKnoepfe(QVBoxLayout* haupt)
{
    QHBoxLayout* zeile = new QHBoxLayout;
    haupt->addLayout(zeile);
    drucken = Knopf("&Drucken", this);
    abbruch = Knopf("&Abbruch", this);
    status = new QLabel(this);
    status->setObjectName("status");
    status->setFixedSize(100, 25);
    zeile->addWidget(drucken);
    zeile->addWidget(abbruch);
    zeile->addStretch();
    zeile->addWidget(status);
}

void Zuwenddruck::pDoppelChg()
{
    const bool gedruckte = auswahl->currentIndex() > 0;
    druckVon->setEnabled(gedruckte);
    druckBis->setEnabled(gedruckte);
}

void Zuwenddruck::pSetLauf(bool laufend)
{
    laeuft = laufend;
    for (QWidget* w : {static_cast<QWidget*>(auswahl), static_cast<QWidget*>(datumVon),
                       static_cast<QWidget*>(datumBis), static_cast<QWidget*>(druckVon),
                       static_cast<QWidget*>(druckBis), static_cast<QWidget*>(drucken)})
        w->setEnabled(!laufend);
}

void Zuwenddruck::reject()
{
    if (laeuft)
        abbrechen = true;
    else
        QDialog::reject();
}

// While a run is going the window stays: the run ends the dialog itself.
void Zuwenddruck::closeEvent(QCloseEvent* event)
{
    if (laeuft) {
        abbrechen = true;
        event->ignore();
    } else {
        event->accept();
    }
}

QString Zuwenddruck::pBedingung(int s) const
{
    QString b;
    if (mid >= 1)
        b += " mid='" + QString::number(mid) + "' AND";
    b += " jdatum>='" + UtilDbDatum(datumVon->date()) + "' AND jdatum<='" + UtilDbDatum(datumBis->date()) + "'";
    if (s == 0)
        b += " AND quittung<'2000-01-01'";
    else if (s == 1)
        b += " AND quittung>='" + UtilDbDatum(druckVon->date()) + "' AND quittung<='"
             + UtilDbDatum(druckBis->date()) + "'";
    return b + " AND art!='S'";
}

// The members concerned, read completely before anything is printed;
// false, with none, when they cannot be read.
bool Zuwenddruck::pMitglieder(int s, QList<int>* mids) const
{
    QSqlQuery q;
    q.exec("SELECT DISTINCT mid FROM spende WHERE" + pBedingung(s) + " ORDER BY mid");
    while (q.next())
        *mids << q.value(0).toInt();
    if (!q.lastError().isValid())
        return true;
    mids->clear();
    return false;
}

void Zuwenddruck::pDrucken()
{
    abbrechen = false;
    pSetLauf(true);
    const int s = auswahl->currentIndex();
    QList<int> mids;
    bool lesefehler = !pMitglieder(s, &mids);

    int seiten = 0;
    int zaehler = 0;
    bool ersterMitglied = true;
    bool abgebrochen = false;
    bool fehler = false;
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    ZuwendLeser leser;
    // From the printer's choice to the end of the run.
    std::optional<WarteCursor> warten;
    for (int m : mids) {
        if (abbrechen) {
            abgebrochen = true;
            break;
        }
        if (ersterMitglied)
            ZuwendZwidatStart();
        const int n = PrepareZuwend(m, s, datumVon->date(), datumBis->date(), druckVon->date(), druckBis->date(),
                                    mid < 1, &leser);
        if (n < 0) {
            lesefehler = true;
            break;
        }
        if (ersterMitglied) {
            if (n == 0)
                continue;
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            if (!DruckerWaehlen(printer.get(), this))
                break;
            warten.emplace();
            painter = std::make_unique<QPainter>();
        }
        for (int i = 0; i < n && !fehler; ++i) {
            if (DruckZuwend(printer.get(), painter.get(), i, seiten == 0, &fehler))
                ++seiten;
            if (++zaehler == 6) {
                QCoreApplication::processEvents();
                status->setText(QString::number(m));
                zaehler = 0;
            }
        }
        ersterMitglied = false;
        if (fehler)
            break;
    }
    QString unvollstaendig;
    const bool ganz = !painter || DruckBeenden(painter.get(), printer->outputFileName(), &unvollstaendig);
    painter.reset();
    printer.reset();
    warten.reset();
    pSetLauf(false);
    status->clear();

    if (fehler)
        QMessageBox::critical(this, titelText, "Fehler beim Drucken, der Druck wurde abgebrochen.");
    else if (lesefehler)
        QMessageBox::critical(this, titelText, "Fehler beim Lesen der Datenbank, der Druck wurde abgebrochen.");
    else if (!ganz)
        QMessageBox::critical(this, titelText, unvollstaendig + "\nKein Druck wurde in den Stammdaten vermerkt.");
    else
        pAbschluss(seiten, abgebrochen);
    ZuwendZwidatEnd(false);
    accept();
}

// Asks whether the printed receipts are to be recorded.
void Zuwenddruck::pAbschluss(int seiten, bool abgebrochen)
{
    if (seiten <= 0)
        return;
    const QString text = QString::number(seiten) + " Seiten gedruckt" + (abgebrochen ? " (abgebrochen)" : "")
                         + ".\nDruck in Stammdaten vermerken?";
    if (QMessageBox::question(this, titelText, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes
        && !ZuwendZwidatEnd(true))
        QMessageBox::critical(this, titelText,
                              "Fehler beim Speichern\nDer Druck wurde nicht in den Stammdaten vermerkt.",
                              QMessageBox::Ok);
}

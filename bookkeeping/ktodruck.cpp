#include "bookkeeping/ktodruck.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

#include <array>
#include <memory>
#include <optional>

#include "bookkeeping/kontozeilen.h"
#include "core/druck.h"
#include "core/sqlleser.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "core/wartecursor.h"
#include "widgets/druckwahl.h"
#include "widgets/felder.h"
#include "widgets/fortschritt.h"
#include "widgets/listelesen.h"
#include "widgets/meldung.h"
#include "widgets/wkonto.h"

namespace {

// An amount in cents in the locale's number format, whole within its
// column; negative amounts in red.
void DruckBetrag(QPainter* painter, const DruckSpalte& spalte, long long cents, int baseline)
{
    if (cents < 0)
        painter->setPen(Qt::red);
    DruckInSpalte(painter, spalte, baseline, UtilCentText(cents, QLocale()));
    if (cents < 0)
        painter->setPen(Qt::black);
}

// Selects the normal print font; every width of a statement is measured
// with its metrics.
QFontMetrics druckMetrik(QPainter* painter)
{
    DruckInit();
    painter->setFont(wFont);
    return painter->fontMetrics();
}

// A column as the captions and the fixed texts use it: kept whole.
DruckSpalte ganz(DruckSpalte spalte)
{
    spalte.passung = DruckPassung::Verkleinern;
    return spalte;
}

// One statement: lays the lines out once to count the pages, then draws them.
class KontoAuszug
{
public:
    KontoAuszug(QPrinter* printer, QPainter* painter, const QString& konto, QDate von, QDate bis,
                const QString& filter);

    // The pages printed; 0 when the lines cannot be read (fehler()).
    int drucken();
    QString fehler() const { return grund; }

private:
    // The cells of a row that may take more than one line: the booking
    // text, wrapped, and the identifiers, kept whole.
    struct Zellen {
        Zellen(const KontoAuszug& a, const KontoZeilen& z);
        // In the order of the columns.
        std::array<const DruckZeilen*, 5> alle() const { return {&beleg, &gegenkonto, &kost, &text, &beschluss}; }

        DruckAbsatz text;
        DruckGanz beleg, gegenkonto, kost, beschluss;
    };

    // One pass over the lines of the account; returns the pages it needed,
    // 0 when the lines cannot be read whole (`grund` says why).
    int durchlauf(bool zeichnen);
    // Per cell of a row, a count of its lines.
    using Stand = std::array<int, 5>;

    // Lays out the row of the current line from the baseline y, drawn or
    // not; returns the baseline of the row after it.
    int zeile(const KontoZeilen& zeilen, bool zeichnen, int y);
    // Whether the row begins on the current page, at the baseline y.
    bool beginntHier(const Zellen& zellen, int y) const;
    // How many of each cell's lines from `von` on fit below the baseline y.
    Stand passend(const Zellen& zellen, const Stand& von, int y) const;
    void zeichneTeil(const KontoZeilen& zeilen, const Zellen& zellen, const Stand& von, const Stand& n, int y,
                     bool erster);
    // Begins the next page of the pass; returns the first row's baseline.
    int neueSeite(bool zeichnen);
    void kopf(bool spalten);
    void kopfSaldo(const QString& label, QDate tag, long long betragKopf, int y);
    void kopfRechts(const QString& label, const QString& wert, int y);

    QPrinter* printer;
    QPainter* painter;
    const QString konto;
    const QDate von;
    const QDate bis;
    const QString filter;

    QFontMetrics fm;
    QString druckzeit;

    int L, D, G, W, H, y0;
    // The captions' baseline and the first row's on every page: lower by
    // what a filter wrapped in the header takes.
    int titelY, oben;
    int x3, x4, x5, x6, textRechts, saldoRechts, beschlussLinks;
    int wertX, labelX, betragRechts;
    qreal blank;
    QString ktoText;

    // The columns of a row, each ending a blank before the next begins.
    DruckSpalte beleg, betrag, gegenkonto, kost, datum, text, saldoSpalte, beschluss;
    // The cost centre the statement is filtered by, in the header's font.
    std::optional<DruckGanz> filterZelle;

    long long anfangssaldo = 0;
    long long saldo = 0;
    long long endsaldo = 0;
    int seite = 0;
    int seiten = 0;
    QString grund;
};

KontoAuszug::KontoAuszug(QPrinter* printer, QPainter* painter, const QString& konto, QDate von,
                         QDate bis, const QString& filter)
    : printer(printer)
    , painter(painter)
    , konto(konto)
    , von(von)
    , bis(bis)
    , filter(filter)
    , fm(druckMetrik(painter))
{
    L = fm.lineSpacing();
    druckzeit = QDateTime::currentDateTime().toString(UtilAnzeigeFormat + " hh:mm");

    const QRect seitenRect = printer->pageRect(QPrinter::DevicePixel).toRect();
    W = seitenRect.width();
    H = seitenRect.height();
    D = fm.horizontalAdvance("9");
    G = fm.horizontalAdvance("G");
    y0 = printer->resolution() * 100 / 254 + L;

    x3 = 9 * D + 10 * G;
    x4 = x3 + G + fm.horizontalAdvance("1406#69999#99");
    x5 = x4 + 2 * G + fm.horizontalAdvance("zwBarSpende");
    x6 = x5 + G + fm.horizontalAdvance("88.88.8888");
    textRechts = W - 26 * D - 2 * G;
    saldoRechts = W - 16 * D - G;
    beschlussLinks = W - 16 * D;

    wertX = qMax(fm.horizontalAdvance("Konto " + konto + ":"), fm.horizontalAdvance("Anfangssaldo:"))
            + G;
    labelX = W - fm.horizontalAdvance(druckzeit) - fm.horizontalAdvance("Druckdatum") - G;
    betragRechts = wertX + 10 * D + fm.horizontalAdvance("88.88.8888");
    blank = QFontMetricsF(wFont, painter->device()).horizontalAdvance(QLatin1Char(' '));

    const auto rechtsbuendig = Qt::AlignRight;
    // Voucher, counter-account, cost centre and resolution are kept whole
    // (DruckGanz), the booking text wraps.
    beleg = {0, qreal(8 * G), rechtsbuendig};
    betrag = {8 * G + blank, qreal(9 * D + 9 * G), rechtsbuendig, DruckPassung::Verkleinern};
    gegenkonto = {qreal(x3), x4 - blank};
    kost = {qreal(x4), x5 - blank};
    datum = {qreal(x5), x6 - blank, Qt::AlignLeft, DruckPassung::Verkleinern};
    text = {qreal(x6), qreal(textRechts)};
    saldoSpalte = {textRechts + blank, qreal(saldoRechts), rechtsbuendig, DruckPassung::Verkleinern};
    beschluss = {qreal(beschlussLinks), qreal(W)};

    ktoText = UtilKtoText(konto);
    titelY = y0 + 4 * L;
    if (!filter.isEmpty()) {
        painter->setFont(wFontBold);
        filterZelle.emplace(painter, DruckSpalte{qreal(x6), qreal(W)}, filter);
        painter->setFont(wFont);
        titelY += qRound(filterZelle->hoehe() - filterZelle->hoehe(1));
    }
    oben = titelY + L;
}

KontoAuszug::Zellen::Zellen(const KontoAuszug& a, const KontoZeilen& z)
    : text(a.painter, a.text, z.butext)
    , beleg(a.painter, a.beleg, z.beleg)
    , gegenkonto(a.painter, a.gegenkonto, z.gegenkonto())
    , kost(a.painter, a.kost, z.kost)
    , beschluss(a.painter, a.beschluss, z.beschluss)
{
}

int KontoAuszug::drucken()
{
    seiten = durchlauf(false);
    if (!grund.isEmpty())
        return 0;
    endsaldo = saldo;
    if (seiten == 0) {
        seite = 1;
        seiten = 1;
        kopf(false);
        DruckInSpalte(painter, {0, qreal(W), Qt::AlignLeft, DruckPassung::Verkleinern}, y0 + 4 * L,
                      "Keine Buchungen im ausgewähten Zeitraum");
        return 1;
    }
    return durchlauf(true);
}

int KontoAuszug::durchlauf(bool zeichnen)
{
    saldo = 0;
    seite = 0;
    int y = 0;

    KontoZeilen zeilen(konto, von, bis, filter);
    // Lines that cannot be read, from the first or later, leave their
    // reason in fehlerText().
    zeilen.start();
    while (zeilen.next()) {
        if (zeilen.imSaldo())
            saldo += zeilen.cent;
        if (!zeichnen && zeilen.imAnfangssaldo())
            anfangssaldo += zeilen.cent;
        if (zeilen.vorZeitraum())
            continue;
        y = zeile(zeilen, zeichnen, y);
    }
    grund = zeilen.fehlerText();
    return grund.isEmpty() ? seite : 0;
}

int KontoAuszug::neueSeite(bool zeichnen)
{
    if (zeichnen && seite > 0)
        printer->newPage();
    ++seite;
    if (zeichnen)
        kopf(true);
    return oben;
}

// A row goes onto the next page when it does not fit below the rows
// before it. One taller than a whole page begins where it is, when its
// first line fits, and its lines go on on the pages after: none is lost
// at a page's foot. Voucher, amount, counter-account, cost centre, date,
// balance and resolution begin on its first line.
int KontoAuszug::zeile(const KontoZeilen& zeilen, bool zeichnen, int y)
{
    const Zellen zellen(*this, zeilen);
    if (!beginntHier(zellen, y))
        y = neueSeite(zeichnen);
    Stand von{};
    for (bool erster = true;; erster = false) {
        const Stand n = passend(zellen, von, y);
        if (zeichnen)
            zeichneTeil(zeilen, zellen, von, n, y, erster);
        int teil = L;
        bool fertig = true;
        for (size_t i = 0; i < von.size(); ++i) {
            if (n[i] > 0)
                teil = qMax(teil, qRound(zellen.alle()[i]->hoehe(n[i])));
            von[i] += n[i];
            fertig = fertig && von[i] >= zellen.alle()[i]->zeilen();
        }
        if (fertig)
            return y + teil;
        y = neueSeite(zeichnen);
    }
}

bool KontoAuszug::beginntHier(const Zellen& zellen, int y) const
{
    if (seite == 0)
        return false;
    // Measured as passend() measures the lines that fit.
    qreal h = L;
    for (const DruckZeilen* z : zellen.alle())
        h = qMax(h, z->hoehe());
    if (y + h + L <= H)
        return true;
    return oben + h + L > H && y + 2 * L <= H;
}

KontoAuszug::Stand KontoAuszug::passend(const Zellen& zellen, const Stand& von, int y) const
{
    Stand n{};
    for (size_t i = 0; i < n.size(); ++i) {
        const DruckZeilen* z = zellen.alle()[i];
        // On a page of its own a cell takes a line at least.
        n[i] = qMax(z->passen(von[i], H - L - y), y == oben && von[i] < z->zeilen() ? 1 : 0);
    }
    return n;
}

// The lines `n` of each cell from `von` on, from the baseline y, in the
// order of the columns, as a reader of the print takes them; the first
// part of a row with its amount, date and balance.
void KontoAuszug::zeichneTeil(const KontoZeilen& zeilen, const Zellen& zellen, const Stand& von, const Stand& n,
                              int y, bool erster)
{
    const auto zelle = [&](size_t i) { zellen.alle()[i]->zeichne(painter, y, von[i], n[i]); };
    zelle(0);
    if (erster)
        DruckBetrag(painter, betrag, zeilen.cent, y);
    zelle(1);
    zelle(2);
    if (erster)
        DruckInSpalte(painter, datum, y, UtilAnzeigeDatum(UtilDatumAusDb(zeilen.datum)));
    zelle(3);
    if (erster)
        DruckBetrag(painter, saldoSpalte, saldo, y);
    zelle(4);
}

// The header is drawn in the bold font and laid out with the normal one's
// metrics: each text keeps to its place where it fits, and stays within its
// column where the bold font is wider.
void KontoAuszug::kopf(bool spalten)
{
    painter->setFont(wFontBold);
    // The label ends in a blank of its own.
    DruckInSpalte(painter, {0, qreal(wertX), Qt::AlignLeft, DruckPassung::Verkleinern}, y0,
                  "Konto " + konto + ": ");
    DruckInSpalte(painter, {qreal(wertX), labelX - blank}, y0, ktoText);
    kopfRechts("Druckdatum", druckzeit, y0);

    kopfSaldo("Anfangssaldo", von, anfangssaldo, y0 + L);
    kopfRechts("Seite:", QString("%1/%2").arg(seite).arg(seiten), y0 + L);
    kopfSaldo("Endsaldo", bis, endsaldo, y0 + 2 * L);

    if (!spalten)
        return;
    if (filterZelle) {
        DruckInSpalte(painter, ganz({qreal(x5), x6 - blank}), y0 + 2 * L, "OP-Name");
        filterZelle->zeichne(painter, y0 + 2 * L, 0, filterZelle->zeilen());
    }
    const int y = titelY;
    DruckInSpalte(painter, ganz(beleg), y, "Beleg");
    DruckInSpalte(painter, betrag, y, "Betrag");
    DruckInSpalte(painter, ganz(gegenkonto), y, "G.-Konto");
    DruckInSpalte(painter, ganz(kost), y, "OP-Name");
    DruckInSpalte(painter, datum, y, "Datum");
    DruckInSpalte(painter, ganz(text), y, "Buchungstext");
    DruckInSpalte(painter, saldoSpalte, y, "Saldo");
    DruckInSpalte(painter, ganz(beschluss), y, "Beschluss");
    painter->setFont(wFont);
}

// A balance line: its label, the day at the value column and the amount
// ending at its place, then "EUR".
void KontoAuszug::kopfSaldo(const QString& label, QDate tag, long long betragKopf, int y)
{
    const QString text = UtilAnzeigeDatum(tag);
    const qreal tagEnde = wertX + QFontMetricsF(painter->font(), painter->device()).horizontalAdvance(text);
    DruckInSpalte(painter, {0, wertX - blank, Qt::AlignLeft, DruckPassung::Verkleinern}, y, label);
    DruckInSpalte(painter, {qreal(wertX), betragRechts - blank, Qt::AlignLeft, DruckPassung::Verkleinern}, y,
                  text);
    DruckBetrag(painter, {tagEnde + blank, qreal(betragRechts), Qt::AlignRight, DruckPassung::Verkleinern},
                betragKopf, y);
    DruckInSpalte(painter, ganz({qreal(betragRechts + G), labelX - blank}), y, "EUR");
}

// A label at the label column and its value right-aligned to the page's
// edge, the label giving way to the value.
void KontoAuszug::kopfRechts(const QString& label, const QString& wert, int y)
{
    const qreal wertBreite = QFontMetricsF(painter->font(), painter->device()).horizontalAdvance(wert);
    DruckInSpalte(painter, ganz({qreal(labelX), W - wertBreite - blank}), y, label);
    DruckInSpalte(painter, {qreal(labelX), qreal(W), Qt::AlignRight, DruckPassung::Verkleinern}, y, wert);
}

}  // namespace

int DruckKonto(QPrinter* printer, QPainter* painter, QString konto, QDate von, QDate bis,
               QString filter, QString* fehler)
{
    KontoAuszug auszug(printer, painter, konto, von, bis, filter);
    const int seiten = auszug.drucken();
    *fehler = auszug.fehler();
    return seiten;
}

bool KontoDruckRahmen(QWidget* parent, const QString& caption,
                      const std::function<QString(QPrinter*, QPainter*)>& drucken)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageOrientation(QPageLayout::Landscape);
    if (!DruckerWaehlen(printer.get(), parent))
        return false;
    QPainter painter;
    if (!painter.begin(printer.get())) {
        Meldung::fehler(caption, "Drucker kann nicht geöffnet werden");
        return false;
    }
    WarteCursor warten;
    const QString nichtLesbar = drucken(printer.get(), &painter);
    QString meldung;
    const bool ganz = DruckBeenden(&painter, printer->outputFileName(), &meldung);
    warten.restore();
    if (!nichtLesbar.isEmpty()) {
        ListeNichtLesbar(caption, nichtLesbar);
        return false;
    }
    if (!ganz) {
        Meldung::fehler(caption, meldung);
        return false;
    }
    return true;
}

Kontendruck::Kontendruck(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Kontendruck");
    QGridLayout* grid = new QGridLayout(this);

    ktoTextVon = new QLabel(this);
    ktoTextVon->setFixedSize(400, 25);
    ktoTextBis = new QLabel(this);
    ktoTextBis->setFixedSize(400, 25);
    kontoVon = new WKonto(ktoTextVon, true, this);
    kontoVon->setObjectName("kontoVon");
    kontoBis = new WKonto(ktoTextBis, true, this);
    kontoBis->setObjectName("kontoBis");
    grid->addWidget(new QLabel("Konto von", this), 1, 1);
    grid->addWidget(kontoVon, 1, 2, 1, 2);
    grid->addWidget(ktoTextVon, 1, 4, 1, 3);
    grid->addWidget(new QLabel("Konto bis", this), 2, 1);
    grid->addWidget(kontoBis, 2, 2, 1, 2);
    grid->addWidget(ktoTextBis, 2, 4, 1, 3);

    datumVon = Felder::datum(this, UtilGJVon(), Felder::Breite::Dehnbar);
    datumVon->setObjectName("datumVon");
    datumBis = Felder::datum(this, QDate::currentDate(), Felder::Breite::Dehnbar);
    datumBis->setObjectName("datumBis");
    monatsweise = new QCheckBox("&Monatsweise", this);
    grid->addWidget(new QLabel("Datum von", this), 3, 1);
    grid->addWidget(datumVon, 3, 2);
    grid->addWidget(new QLabel("bis", this), 3, 3);
    grid->addWidget(datumBis, 3, 4);
    grid->addWidget(monatsweise, 3, 5);

    drucken = new QPushButton("&Drucken", this);
    abbruch = new QPushButton("&Abbruch", this);
    status = new Fortschritt(this);
    grid->addWidget(drucken, 4, 1);
    grid->addWidget(abbruch, 4, 2);
    grid->addWidget(status, 4, 3, 1, 2);
    grid->setColumnStretch(6, 1);

    connect(drucken, &QPushButton::clicked, this, &Kontendruck::pDrucken);
    connect(abbruch, &QPushButton::clicked, this, &Kontendruck::reject);
}

Kontendruck::~Kontendruck()
{
    delete kontoVon;
    delete kontoBis;
}

void Kontendruck::pDrucken()
{
    von = SqlSchluessel(kontoVon->text());
    bis = SqlSchluessel(kontoBis->text());
    if (von.isEmpty()) {
        kontoVon->setFocus();
        return;
    }
    if (bis.isEmpty()) {
        bis = von;
    } else if (bis < von) {
        kontoBis->setFocus();
        return;
    }
    if (datumVon->date() > datumBis->date()) {
        datumBis->setFocus();
        return;
    }
    kontoVon->setText(von);
    kontoBis->setText(bis);

    int konten = 0;
    int seiten = 0;
    const bool gedruckt = KontoDruckRahmen(this, "Kontendruck", [&](QPrinter* printer, QPainter* painter) {
        return pLauf(printer, painter, &konten, &seiten);
    });
    if (gedruckt)
        Meldung::hinweis("Kontendruck", QString("%1 Konten auf %2 Seiten gedruckt").arg(konten).arg(seiten));
    status->ende();
}

QString Kontendruck::pLauf(QPrinter* printer, QPainter* painter, int* konten, int* seiten)
{
    const QDate erster = datumVon->date();
    const QDate letzter = datumBis->date();
    bool gedruckt = false;
    QString fehler;
    auto auszug = [&](const QString& konto, QDate anfang, QDate ende) {
        if (gedruckt)
            printer->newPage();
        const int n = DruckKonto(printer, painter, konto, anfang, ende, QString(), &fehler);
        *seiten += n;
        gedruckt = n > 0;
        return fehler.isEmpty();
    };

    // Each account is looked up from the one printed last, so the run ends
    // when no further account of the range has a line in the period.
    const QString imZeitraum = " AND konto<=? AND datum>=? AND datum<=? ORDER BY konto LIMIT 1";
    SqlLeser erstes("SELECT konto FROM kgkto WHERE konto>=?" + imZeitraum);
    SqlLeser naechstes("SELECT konto FROM kgkto WHERE konto>?" + imZeitraum);
    SqlLeser* suche = &erstes;
    QString konto = von;
    for (;;) {
        if (!suche->start({konto, bis, UtilDbDatum(erster), UtilDbDatum(letzter)}) || !suche->next())
            return suche->fehlerText();  // empty after the last account
        konto = suche->text(0);
        suche->beenden();
        suche = &naechstes;
        status->zeige(konto);
        ++*konten;

        if (!monatsweise->isChecked()) {
            if (!auszug(konto, erster, letzter))
                return fehler;
            continue;
        }
        for (QDate anfang = erster; anfang <= letzter;) {
            const QDate monatsende = QDate(anfang.year(), anfang.month(), 1).addMonths(1).addDays(-1);
            const QDate ende = qMin(monatsende, letzter);
            if (!auszug(konto, anfang, ende))
                return fehler;
            anfang = ende.addDays(1);
        }
    }
}

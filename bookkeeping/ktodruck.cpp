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

#include <memory>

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

// An amount in cents, right-aligned to `right`, in the locale's number
// format; negative amounts in red.
void DruckBetrag(QPainter* painter, const QFontMetrics& metrics, long long cents, int right,
                 int baseline)
{
    const QString text = UtilCentText(cents, QLocale());
    if (cents < 0)
        painter->setPen(Qt::red);
    painter->drawText(right - metrics.horizontalAdvance(text), baseline, text);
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
    // One pass over the lines of the account; returns the pages it needed,
    // 0 when the lines cannot be read whole (`grund` says why).
    int durchlauf(bool zeichnen);
    void kopf(bool spalten);
    void rechts(const QString& text, int right, int baseline);

    QPrinter* printer;
    QPainter* painter;
    const QString konto;
    const QDate von;
    const QDate bis;
    const QString filter;

    QFontMetrics fm;
    QString druckzeit;

    int L, D, G, W, H, y0;
    int x3, x4, x5, x6, textRechts, saldoRechts, beschlussLinks;
    int wertX, zeitX, labelX, betragRechts;
    QString ktoText;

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
    zeitX = W - fm.horizontalAdvance(druckzeit);
    labelX = zeitX - fm.horizontalAdvance("Druckdatum") - G;
    betragRechts = wertX + 10 * D + fm.horizontalAdvance("88.88.8888");

    ktoText = UtilKtoText(konto);
}

void KontoAuszug::rechts(const QString& text, int right, int baseline)
{
    painter->drawText(right - fm.horizontalAdvance(text), baseline, text);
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
        painter->drawText(0, y0 + 4 * L, "Keine Buchungen im ausgewähten Zeitraum");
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

        const QRect textRect(x6, 0, textRechts - x6, H);
        const int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        const int h = qMax(L, fm.boundingRect(textRect, textFlags, zeilen.butext).height());
        if (seite == 0 || y + h + L > H) {
            if (zeichnen && seite > 0)
                printer->newPage();
            ++seite;
            if (zeichnen)
                kopf(true);
            y = y0 + 5 * L;
        }

        if (zeichnen) {
            rechts(zeilen.beleg, 8 * G, y);
            DruckBetrag(painter, fm, zeilen.cent, 9 * D + 9 * G, y);
            painter->drawText(x3, y, zeilen.gegenkonto());
            painter->drawText(x4, y, zeilen.kost);
            painter->drawText(x5, y, UtilAnzeigeDatum(UtilDatumAusDb(zeilen.datum)));
            painter->drawText(textRect.translated(0, y - fm.ascent()), textFlags, zeilen.butext);
            DruckBetrag(painter, fm, saldo, saldoRechts, y);
            painter->drawText(beschlussLinks, y, zeilen.beschluss);
        }
        y += h;
    }
    grund = zeilen.fehlerText();
    return grund.isEmpty() ? seite : 0;
}

void KontoAuszug::kopf(bool spalten)
{
    painter->setFont(wFontBold);
    painter->drawText(0, y0, "Konto " + konto + ": ");
    painter->drawText(wertX, y0, ktoText);
    painter->drawText(labelX, y0, "Druckdatum");
    painter->drawText(zeitX, y0, druckzeit);

    painter->drawText(0, y0 + L, "Anfangssaldo");
    painter->drawText(wertX, y0 + L, UtilAnzeigeDatum(von));
    DruckBetrag(painter, fm, anfangssaldo, betragRechts, y0 + L);
    painter->drawText(betragRechts + G, y0 + L, "EUR");
    painter->drawText(labelX, y0 + L, "Seite:");
    rechts(QString("%1/%2").arg(seite).arg(seiten), W, y0 + L);

    painter->drawText(0, y0 + 2 * L, "Endsaldo");
    painter->drawText(wertX, y0 + 2 * L, UtilAnzeigeDatum(bis));
    DruckBetrag(painter, fm, endsaldo, betragRechts, y0 + 2 * L);
    painter->drawText(betragRechts + G, y0 + 2 * L, "EUR");

    if (!spalten)
        return;
    if (!filter.isEmpty()) {
        painter->drawText(x5, y0 + 2 * L, "OP-Name");
        painter->drawText(x6, y0 + 2 * L, filter);
    }
    const int y = y0 + 4 * L;
    rechts("Beleg", 8 * G, y);
    rechts("Betrag", 9 * D + 9 * G, y);
    painter->drawText(x3, y, "G.-Konto");
    painter->drawText(x4, y, "OP-Name");
    painter->drawText(x5, y, "Datum");
    painter->drawText(x6, y, "Buchungstext");
    rechts("Saldo", saldoRechts, y);
    painter->drawText(beschlussLinks, y, "Beschluss");
    painter->setFont(wFont);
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

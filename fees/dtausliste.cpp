#include "fees/dtausliste.h"

#include <QDate>
#include <QFontMetricsF>
#include <QList>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <memory>

#include "core/druck.h"
#include "core/utilformat.h"
#include "widgets/druckwahl.h"

namespace {

// The widest line of the lists in character columns: purpose line 2 at
// column 104 with its 27 characters.
constexpr int spaltenBreite = 131;

// A text at a character column; `rechts` ends it there instead. A number
// (`ganz`) is never cut.
struct Feld {
    int spalte;
    QString text;
    bool rechts = false;
    bool ganz = false;

    int anfang() const { return rechts ? spalte - int(text.length()) : spalte; }
};

// A number ending at a character column.
Feld zahl(int spalte, const QString& text)
{
    return {spalte, text, true, true};
}

// One printed list of fixed-pitch lines on as many pages as it needs.
class Liste
{
public:
    Liste(QPrinter* printer, QString titel, QList<Feld> kopf, QList<Feld> spaltenTitel)
        : printer(printer)
        , titel(std::move(titel))
        , kopf(std::move(kopf))
        , spaltenTitel(std::move(spaltenTitel))
    {
    }

    bool beginne()
    {
        if (!painter.begin(printer))
            return false;
        schrift();
        return seite();
    }

    // Prints a line; begins a new page first unless this line and the
    // `danach` lines after it fit on the current one.
    bool zeile(const QList<Feld>& felder, int danach = 0)
    {
        if (!ersteZeile && y + danach * zeilenHoehe > unten) {
            if (!printer->newPage() || !seite())
                return false;
        }
        schreibe(felder, schriftNormal);
        y += zeilenHoehe;
        ersteZeile = false;
        return true;
    }

    bool ende() { return DruckBeenden(&painter, printer->outputFileName()); }

private:
    void schrift()
    {
        schriftNormal = QFont("Courier", 10);
        schriftNormal.setStyleHint(QFont::TypeWriter);
        schriftNormal.setFixedPitch(true);
        const qreal breite = painter.viewport().width();
        const qreal natuerlich = QFontMetricsF(schriftNormal, printer).horizontalAdvance("1234567890") / 10;
        if (natuerlich * spaltenBreite > breite)
            schriftNormal.setPointSizeF(10 * breite / (natuerlich * spaltenBreite));
        schriftFett = schriftNormal;
        schriftFett.setWeight(QFont::Bold);
        const QFontMetricsF fm(schriftNormal, printer);
        spalte = fm.horizontalAdvance("1234567890") / 10;
        zeilenHoehe = fm.lineSpacing();
        rand = printer->resolution() * 100 / 254;
        unten = painter.viewport().height() - rand - fm.descent();
    }

    bool seite()
    {
        ++seitenNr;
        y = rand + zeilenHoehe;
        schreibe({{0, titel}}, schriftFett);
        y += zeilenHoehe;
        QList<Feld> kopfzeile{
            {0, "Erstellt: " + UtilAnzeigeDatum(QDate::currentDate()) + "  Seite:" + QString::asprintf("%5i", seitenNr)}};
        schreibe(kopfzeile + kopf, schriftNormal);
        y += 2 * zeilenHoehe;
        schreibe(spaltenTitel, schriftNormal);
        const qreal strich = y + zeilenHoehe / 2;
        painter.drawLine(QPointF(0, strich), QPointF(spaltenBreite * spalte, strich));
        y += 2 * zeilenHoehe;
        ersteZeile = true;
        return true;
    }

    // Writes the fields of a line at their columns. A number is kept whole:
    // one that ends at its column (an amount) keeps that end, set smaller
    // where the field before it leaves too little room, so that the sum
    // stands under the amounts; one that begins at its column moves right
    // where it would touch the field before, so that a blank stays between.
    // A text ends a blank before the column of the next field (where a
    // number ends, or a text begins), the last one at the line's end, and
    // is cut there.
    void schreibe(const QList<Feld>& felder, const QFont& font)
    {
        painter.setFont(font);
        int frei = 0;
        for (qsizetype i = 0; i < felder.size(); ++i) {
            const Feld& f = felder[i];
            if (f.ganz && f.rechts && f.anfang() < frei && f.spalte > frei) {
                DruckInSpalte(&painter, {frei * spalte, f.spalte * spalte, Qt::AlignRight, DruckPassung::Verkleinern},
                              y, f.text);
                frei = f.spalte + 1;
                continue;
            }
            const int anfang = qMax(f.anfang(), frei);
            const bool letztes = i + 1 == felder.size();
            const int ende = f.ganz || letztes ? spaltenBreite : qMin(felder[i + 1].spalte - 1, spaltenBreite);
            const DruckSpalte platz{anfang * spalte, qMax(anfang, ende) * spalte, Qt::AlignLeft,
                                    f.ganz ? DruckPassung::Verkleinern : DruckPassung::Kuerzen};
            DruckInSpalte(&painter, platz, y, f.text);
            frei = anfang + qMin(int(f.text.length()), ende - anfang) + 1;
        }
    }

    QPrinter* printer;
    QPainter painter;
    QString titel;
    QList<Feld> kopf;
    QList<Feld> spaltenTitel;
    QFont schriftNormal;
    QFont schriftFett;
    qreal spalte = 0;
    qreal zeilenHoehe = 0;
    qreal rand = 0;
    qreal unten = 0;
    qreal y = 0;
    int seitenNr = 0;
    bool ersteZeile = true;
};

QString betrag(long long cent)
{
    return UtilCentText(cent, QLocale());
}

std::unique_ptr<QPrinter> drucker(QWidget* parent)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageOrientation(QPageLayout::Portrait);
    if (!DruckerWaehlen(printer.get(), parent))
        return nullptr;
    return printer;
}

}  // namespace

DtausDruck DtausInhaltDrucken(QWidget* parent, const DtausEigen& eigen, const Lastschriften& lastschriften)
{
    const std::unique_ptr<QPrinter> printer = drucker(parent);
    if (!printer)
        return DtausDruck::Abgebrochen;
    Liste liste(printer.get(), " DT - INHALTSLISTE  -  Lastschriften",
                {{46, "Kontonr. " + QString::number(eigen.konto.toLongLong()) + " (" + eigen.name + ")"}},
                {{0, "Lfd."},
                 {8, "Betrag EUR"},
                 {21, "Kontonummer"},
                 {35, "Blz."},
                 {46, "Zahlungspflichtiger"},
                 {75, "Verwendungszweck"}});
    if (!liste.beginne())
        return DtausDruck::Fehler;
    int lfd = 0;
    bool gedruckt = true;
    const LastschriftZahlen& v = lastschriften.zahlen();
    const bool gelesen = lastschriften.guteZeilen([&](const Lastschrift& z) {
        ++lfd;
        // The last row goes onto the page of the totals.
        gedruckt = liste.zeile({zahl(4, QString::number(lfd)),
                                zahl(18, betrag(z.cent)),
                                {21, QString::number(z.konto), false, true},
                                {35, QString::number(z.blz), false, true},
                                {46, z.inhaber.left(DtausFormat::textLaenge)},
                                {75, DtausFormat::pZweck(1, z.mid, z.jahr)},
                                {104, DtausFormat::pZweck(2, z.mid, z.jahr)}},
                               lfd == v.gut ? 3 : 0);
        return gedruckt;
    });
    gedruckt = gedruckt && gelesen && liste.zeile({}) && liste.zeile({{0, "Summe:"}, zahl(18, betrag(v.cent))})
        && liste.zeile({{0, "Anzahl:"}, zahl(18, QString::number(v.gut))});
    return liste.ende() && gedruckt ? DtausDruck::Gedruckt : DtausDruck::Fehler;
}

DtausDruck DtausFehlerDrucken(QWidget* parent, const Lastschriften& lastschriften)
{
    const std::unique_ptr<QPrinter> printer = drucker(parent);
    if (!printer)
        return DtausDruck::Abgebrochen;
    Liste liste(printer.get(), " DT - Fehlerliste", {}, {{0, "MID    Fehler"}});
    if (!liste.beginne())
        return DtausDruck::Fehler;
    bool gedruckt = true;
    const bool gelesen = lastschriften.fehlerZeilen([&](int mid, const QString& text) {
        gedruckt = liste.zeile({{0, QString::number(mid), false, true}, {7, text}});
        return gedruckt;
    });
    return liste.ende() && gedruckt && gelesen ? DtausDruck::Gedruckt : DtausDruck::Fehler;
}

/*
 * Steers the program's prints into numbered PDF files and reads such files back with pdftotext,
 * pdfinfo and pdftoppm. The constructor puts waehle() in as the chooser of the printer, and the
 * destructor takes it out again; in between, the list of files and the cancel flag are all that
 * one print leaves for the next. The readers are static and need only a path. They parse what the
 * tool prints, except for the rendering of a page, which leaves a PNG file; words() and
 * ueberdeckungen() share one parser, bbox().
 */
#include "tests/support/pdfdruck.h"

#include <QDir>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>

#include "tests/support/programmlauf.h"
#include "widgets/druckwahl.h"

PdfDruck::PdfDruck(const QString& dir)
    : dir(dir)
{
    // The callback holds `this`, so the object has to stay where it is until the destructor has
    // replaced the callback.
    DruckerWahlErsetzen([this](QPrinter* printer) { return waehle(printer); });
}

bool PdfDruck::waehle(QPrinter* printer)
{
    // The flag serves one print and is then used up. A cancelled print adds no file, so the next
    // one gets the number this one would have had.
    if (cancel) {
        cancel = false;
        return false;
    }
    const QString file = nextFile();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    pdfFiles << file;
    return true;
}

QString PdfDruck::nextFile() const
{
    // The number comes from the list, not from the directory: with two prints listed the name is
    // druck-3.pdf, and it stays so until waehle() appends it.
    return QDir(dir).filePath(QString("druck-%1.pdf").arg(pdfFiles.size() + 1));
}

QString PdfDruck::abgeschnitten(const QString& pdfFile)
{
    return "Fehler beim Drucken: Die Datei " + pdfFile + " wurde nicht vollständig geschrieben.";
}

PdfDruck::~PdfDruck()
{
    DruckerWahlErsetzen({});
}

QString PdfDruck::text(const QString& pdfFile)
{
    const ProgrammLauf p = ProgrammBefragen("pdftotext", {"-layout", "-enc", "UTF-8", pdfFile, "-"});
    // NFKC resolves ligatures, so that a drawn "ﬁ" compares equal to the two letters "fi".
    return QString::fromUtf8(p.ausgabe).normalized(QString::NormalizationForm_KC);
}

QStringList PdfDruck::rohWoerter(const QString& pdfFile)
{
    const ProgrammLauf p = ProgrammBefragen("pdftotext", {"-raw", "-enc", "UTF-8", pdfFile, "-"});
    static const QRegularExpression leer("\\s+");
    return QString::fromUtf8(p.ausgabe).normalized(QString::NormalizationForm_KC).split(leer, Qt::SkipEmptyParts);
}

bool PdfDruck::folge(const QString& text, const QStringList& woerter)
{
    // Escaping makes each word literal: "Summe" and "12.50" become Summe\s+12\.50, where the point
    // matches only a point. The match is not anchored, so the first word may also be the end of a
    // longer one; an empty list matches any text.
    QStringList teile;
    for (const QString& w : woerter)
        teile << QRegularExpression::escape(w);
    return QRegularExpression(teile.join("\\s+")).match(text).hasMatch();
}

int PdfDruck::pages(const QString& pdfFile)
{
    const ProgrammLauf p = ProgrammBefragen("pdfinfo", {pdfFile});
    const QString out = QString::fromUtf8(p.ausgabe);
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(out);
    // Without a "Pages:" line, as after a failed run, the count is 0.
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString PdfDruck::pagePng(const QString& pdfFile, int page, int dpi, const QRect& crop)
{
    // Four characters are cut off unseen, so the name must end in ".pdf" or the like: page 2 of
    // druck-1.pdf gives druck-1-p2, to which pdftoppm adds ".png" itself.
    const QString base = pdfFile.left(pdfFile.length() - 4) + QString("-p%1").arg(page);
    QStringList args{"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page)};
    if (crop.isValid())
        args << "-x" << QString::number(crop.x()) << "-y" << QString::number(crop.y()) << "-W"
             << QString::number(crop.width()) << "-H" << QString::number(crop.height());
    // With -singlefile pdftoppm adds no page number to the name; otherwise the returned path would
    // not fit.
    ProgrammBefragen("pdftoppm", args << "-singlefile" << pdfFile << base);
    return base + ".png";
}

QList<PdfDruck::Wort> PdfDruck::words(const QString& pdfFile)
{
    return bbox(pdfFile, nullptr);
}

QList<PdfDruck::Wort> PdfDruck::woerterWie(const QList<Wort>& woerter, const QString& muster)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(muster));
    QList<Wort> treffer;
    for (const Wort& w : woerter)
        if (re.match(w.text).hasMatch())
            treffer << w;
    return treffer;
}

QList<PdfDruck::Wort> PdfDruck::bbox(const QString& pdfFile, QList<QSizeF>* seiten)
{
    const ProgrammLauf p = ProgrammBefragen("pdftotext", {"-bbox", "-enc", "UTF-8", pdfFile, "-"});
    const QString html = QString::fromUtf8(p.ausgabe);
    // One pattern for pages and words keeps them in the order of the output, so a word belongs to
    // the page counted last. Groups 1 and 2 are the page's size, 3 to 6 the word's box, 7 its
    // text.
    static const QRegularExpression muster("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|"
                                          "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                          "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    QList<Wort> woerter;
    int page = 0;
    for (auto it = muster.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            if (seiten)
                seiten->append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
            continue;
        }
        QString text = m.captured(7);
        // "&amp;" comes last: "&amp;lt;" stands for the text "&lt;" and would turn into "<" if it
        // were replaced first.
        text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
        const QPointF oben(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF unten(m.captured(5).toDouble(), m.captured(6).toDouble());
        woerter << Wort{text.normalized(QString::NormalizationForm_KC), QRectF(oben, unten), page};
    }
    return woerter;
}

QStringList PdfDruck::ueberdeckungen(const QString& pdfFile)
{
    QList<QSizeF> seiten;
    QList<Wort> woerter = bbox(pdfFile, &seiten);
    const auto lage = [](const Wort& w) {
        return QString("\"%1\" (%2..%3, %4..%5)")
            .arg(w.text)
            .arg(w.box.left(), 0, 'f', 1)
            .arg(w.box.right(), 0, 'f', 1)
            .arg(w.box.top(), 0, 'f', 1)
            .arg(w.box.bottom(), 0, 'f', 1);
    };
    // Boxes of words laid side by side share an edge at most; the
    // tolerance takes the rounding of pdftotext's figures.
    const double toleranz = 0.01;
    QStringList fehler;
    for (const Wort& w : std::as_const(woerter)) {
        const QSizeF papier = seiten.value(w.page - 1);
        if (w.box.left() < -toleranz || w.box.top() < -toleranz || w.box.right() > papier.width() + toleranz
            || w.box.bottom() > papier.height() + toleranz)
            fehler << QString("page %1: %2 reaches past the paper").arg(w.page).arg(lage(w));
    }
    // The inner loop below relies on this order: once a box begins at or below the bottom of `a`,
    // or on another page, no later one can meet `a`.
    std::sort(woerter.begin(), woerter.end(), [](const Wort& a, const Wort& b) {
        return a.page != b.page ? a.page < b.page : a.box.top() < b.box.top();
    });
    for (qsizetype i = 0; i < woerter.size(); ++i) {
        const Wort& a = woerter[i];
        for (qsizetype j = i + 1; j < woerter.size() && woerter[j].page == a.page
                                  && woerter[j].box.top() < a.box.bottom();
             ++j) {
            const Wort& b = woerter[j];
            // For boxes 10 and 6 high the limit is 3: middles 2 apart are one line, middles 4
            // apart are two.
            const bool eineZeile = qAbs(a.box.center().y() - b.box.center().y())
                                   < qMin(a.box.height(), b.box.height()) / 2;
            // The width shared by both boxes: 10..50 and 48..80 share 2 and count, 10..50 and
            // 50..80 share 0, and a gap gives a negative number.
            const bool uebereinander = qMin(a.box.right(), b.box.right()) - qMax(a.box.left(), b.box.left())
                                       > toleranz;
            if (eineZeile && uebereinander)
                fehler << QString("page %1: %2 lies on %3").arg(a.page).arg(lage(a), lage(b));
        }
    }
    return fehler;
}

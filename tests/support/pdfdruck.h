#ifndef VEMO_PDFDRUCK_H
#define VEMO_PDFDRUCK_H

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPrinter;

// While it exists, every print of the program goes into a PDF file in
// `dir` instead of asking for a printer. Each print gets its own file.
class PdfDruck
{
public:
    explicit PdfDruck(const QString& dir);
    ~PdfDruck();

    PdfDruck(const PdfDruck&) = delete;
    PdfDruck& operator=(const PdfDruck&) = delete;

    // Makes the next print look cancelled by the user.
    void cancelNext() { cancel = true; }
    // Chooses `printer` as a print of the program has it chosen: into the
    // next file; false, with nothing chosen, when the print is to look
    // cancelled.
    bool waehle(QPrinter* printer);

    QStringList files() const { return pdfFiles; }
    QString lastFile() const { return pdfFiles.isEmpty() ? QString() : pdfFiles.last(); }
    // The file the next print goes into.
    QString nextFile() const;

    // What the program says of a print into `pdfFile` that was cut off (a
    // full disk): "Fehler beim Drucken: Die Datei ... wurde nicht
    // vollständig geschrieben."
    static QString abgeschnitten(const QString& pdfFile);

    // The text of a PDF as pdftotext -layout reads it, NFKC-normalised.
    static QString text(const QString& pdfFile);
    // Whether `text` holds these words one after the other, separated by
    // any white space, as pdftotext lays out a printed line.
    static bool folge(const QString& text, const QStringList& woerter);
    // Number of pages of a PDF (pdfinfo).
    static int pages(const QString& pdfFile);
    // Renders one page (1-based) to a PNG next to the PDF; returns its path.
    // With `crop` (in pixels of that resolution) only that part of the page.
    static QString pagePng(const QString& pdfFile, int page, int dpi = 60, const QRect& crop = QRect());

    // A word as pdftotext -bbox places it: its box in points (1/72 inch)
    // from the paper's top left corner, on a page (1-based).
    struct Wort {
        QString text;
        QRectF box;
        int page = 0;
    };
    static QList<Wort> words(const QString& pdfFile);

private:
    QString dir;
    QStringList pdfFiles;
    bool cancel = false;
};

#endif

#ifndef VEMO_PDFDRUCK_H
#define VEMO_PDFDRUCK_H

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>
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
    // The words of a PDF as pdftotext -raw reads them: in the order they
    // were drawn, NFKC-normalised.
    static QStringList rohWoerter(const QString& pdfFile);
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
    // The words that read as the regular expression `muster`, whole.
    static QList<Wort> woerterWie(const QList<Wort>& woerter, const QString& muster);

    // What keeps the words of a PDF from being read, one text for each
    // fault, naming the words, their boxes and the page; empty when there
    // is none: two words of one line (their boxes' middles less than half a
    // box's height apart) whose boxes overlap across, the one printed over
    // the other, and a word that reaches past the paper's edge. Texts that
    // touch come out of pdftotext as one word: that a neighbour stands as a
    // word of its own is for the test to ask.
    static QStringList ueberdeckungen(const QString& pdfFile);

private:
    // The words as pdftotext -bbox places them, and the size of each page.
    static QList<Wort> bbox(const QString& pdfFile, QList<QSizeF>* seiten);

    QString dir;
    QStringList pdfFiles;
    bool cancel = false;
};

#endif

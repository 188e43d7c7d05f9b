#ifndef VEMO_PDFDRUCK_H
#define VEMO_PDFDRUCK_H

#include <QString>
#include <QStringList>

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

    QStringList files() const { return pdfFiles; }
    QString lastFile() const { return pdfFiles.isEmpty() ? QString() : pdfFiles.last(); }

    // The text of a PDF as pdftotext -layout reads it, NFKC-normalised.
    static QString text(const QString& pdfFile);
    // Number of pages of a PDF (pdfinfo).
    static int pages(const QString& pdfFile);
    // Renders one page (1-based) to a PNG next to the PDF; returns its path.
    static QString pagePng(const QString& pdfFile, int page, int dpi = 60);

private:
    QString dir;
    QStringList pdfFiles;
    bool cancel = false;
};

#endif

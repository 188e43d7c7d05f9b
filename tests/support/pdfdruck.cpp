#include "tests/support/pdfdruck.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "core/druckwahl.h"

PdfDruck::PdfDruck(const QString& dir)
    : dir(dir)
{
    DruckerWahlErsetzen([this](QPrinter* printer) {
        if (cancel) {
            cancel = false;
            return false;
        }
        const QString file = QDir(this->dir).filePath(QString("druck-%1.pdf").arg(pdfFiles.size() + 1));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        pdfFiles << file;
        return true;
    });
}

PdfDruck::~PdfDruck()
{
    DruckerWahlErsetzen({});
}

QString PdfDruck::text(const QString& pdfFile)
{
    QProcess p;
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdfFile, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

int PdfDruck::pages(const QString& pdfFile)
{
    QProcess p;
    p.start("pdfinfo", {pdfFile});
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(out);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString PdfDruck::pagePng(const QString& pdfFile, int page, int dpi)
{
    const QString base = pdfFile.left(pdfFile.length() - 4) + QString("-p%1").arg(page);
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                         QString::number(page), "-singlefile", pdfFile, base});
    p.waitForFinished(60000);
    return base + ".png";
}

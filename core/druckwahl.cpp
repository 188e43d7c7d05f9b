#include "core/druckwahl.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

#include <unistd.h>

namespace {

std::function<bool(QPrinter*)> ersatz;

// Whether the PDF file is whole on the disk: forced there without error,
// ending in "startxref <offset> %%EOF", with the cross-reference table at
// that offset. The offset is the writer's own count of the bytes before
// it, so a file that lost any of them fails.
bool pdfGanz(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
        return false;
    const qint64 groesse = f.size();
    if (!f.seek(qMax<qint64>(0, groesse - 1024)))
        return false;
    static const QRegularExpression ende("startxref\\s+(\\d+)\\s+%%EOF\\s*$");
    const QRegularExpressionMatch m = ende.match(QString::fromLatin1(f.read(1024)));
    if (!m.hasMatch())
        return false;
    const qint64 xref = m.captured(1).toLongLong();
    return xref < groesse && f.seek(xref) && f.read(4) == "xref";
}

}  // namespace

bool DruckerWaehlen(QPrinter* printer, QWidget* parent)
{
    if (ersatz)
        return ersatz(printer);
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void DruckerWahlErsetzen(std::function<bool(QPrinter*)> wahl)
{
    ersatz = std::move(wahl);
}

bool DruckBeenden(QPainter* painter, QPrinter* printer, QString* meldung)
{
    if (!painter->isActive())
        return true;
    const QString datei = printer->outputFileName();
    if (!painter->end()) {
        if (meldung)
            *meldung = QStringLiteral("Fehler beim Drucken: Der Druckauftrag konnte nicht abgeschlossen werden.");
        return false;
    }
    if (datei.isEmpty() || pdfGanz(datei))
        return true;
    if (meldung)
        *meldung = "Fehler beim Drucken: Die Datei " + datei + " wurde nicht vollständig geschrieben.";
    return false;
}

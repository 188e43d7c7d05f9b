// The letter run of a payment run: 1,000 notices through the run's engine
// into one PDF, beside the bare pattern: the same 1,000 pages, with texts
// made beforehand, drawn by one painter into a PDF, without any look-up.
// The two alternate run by run; prints the medians of both and the ratio
// of their costs with its goal. The run reads its texts and addresses once and stores the done
// marks of all its letters in one transaction when the print job ends.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QSqlQuery>

#include <cstdio>

#include "bench/benchdb.h"
#include "bench/benchvergleich.h"
#include "bench/benchzahllauf.h"
#include "fees/zahlbrieflauf.h"

namespace {

// Sets the rows of the run, the prepared texts, the pages of the bare drawing and the count
// checked at the end, so that both sides print the same number of letters.
const int briefe = 1000;
const int laeufe = 4;
// Created in fuellen and deleted in main after the last run, which also removes the two PDFs. It
// stays null if fuellen was not reached, and deleting null does nothing.
QTemporaryDir* pdfVerzeichnis = nullptr;

// Used by both sides: the run reads it from the database, the bare pattern gets it with the
// placeholders replaced beforehand. A new placeholder needs its own replace there, or the bare
// pages print it literally.
const char* const text = "Liebe(r) %vname% %nname%,\n\nfür das Jahr %jahr% ist Ihr Mitgliedsbeitrag in Höhe von "
                         "%betrag% EUR fällig. Bitte überweisen Sie den Betrag unter Angabe Ihrer "
                         "Mitgliedsnummer %mid% auf unser Konto.\n\nMit freundlichen Grüßen\n\nAnna Albrecht\n"
                         "Kreisschatzmeisterin";

Vergleich ergebnis;

bool fuellen()
{
    pdfVerzeichnis = new QTemporaryDir;
    QSqlQuery q;
    if (!ladeSchema(q))
        return false;
    // The same eight numbers are passed to BriefMasseFuer in ohneNachschlagen, in another order.
    // Change both together, or the two PDFs no longer have the same layout.
    q.exec("INSERT INTO parameter (key,wert) VALUES ('Mail/AdrL','12'),('Mail/AdrT','55'),('Mail/AdrPt','12'),"
           "('Mail/L','25'),('Mail/T','95'),('Mail/R','20'),('Mail/B','20'),('Mail/Pt','12')");
    // The text is bound rather than put into the statement, so its line breaks and any quotes need
    // no escaping.
    q.prepare("INSERT INTO textbaustein (bez,subject,inhalt) VALUES ('T','Mitgliedsbeitrag %jahr%',?)");
    q.addBindValue(QString::fromUtf8(text));
    if (!q.exec())
        return false;
    // The addresses match what the bare pattern draws: member 1 is Vorname Name1, Lindenstraße 1,
    // 04910 Lindenau.
    return laufZeilen(briefe, "B", [](int mid, const QString& key) {
        return "INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES ('M','" + key + "','Name"
               + QString::number(mid) + "','Vorname','Lindenstraße " + QString::number(mid) + "','04910','Lindenau')";
    });
}

bool mitLauf()
{
    // The previous run left its letters marked as done, so the payment run has to be reopened
    // before the next one.
    laufOffen();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfVerzeichnis->filePath("lauf.pdf"));
    BriefLayout layout;
    if (!BriefLayoutLesen(&layout))
        return false;
    ZahlBriefLauf lauf(printer, layout);
    // Any ending other than Gedruckt counts as a failure and reaches the benchmark as an error.
    return lauf.ausfuehren(LaufAuswahl()).ende == ZahlBriefErgebnis::Ende::Gedruckt;
}

// Expects at least `briefe` texts, the one for member i + 1 at index i.
void ohneNachschlagen(const QStringList& texte)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfVerzeichnis->filePath("ohne.pdf"));
    // Puts the origin at the corner of the paper instead of the printable area, so the margins
    // count from the edge of the sheet.
    printer.setFullPage(true);
    const BriefMasse m = BriefMasseFuer({12, 55, 12, 25, 20, 95, 20, 12}, printer.logicalDpiX(), printer.logicalDpiY());
    const QRect seite = printer.pageRect(QPrinter::DevicePixel).toRect();
    QFont fett("Helvetica", 12);
    fett.setBold(true);
    QPainter painter;
    for (int i = 0; i < briefe; ++i) {
        // begin() already opens the first page; calling newPage() there as well would put an empty
        // sheet in front.
        if (i == 0)
            painter.begin(&printer);
        else
            printer.newPage();
        painter.setFont(QFont("Helvetica", 12));
        const int h = painter.fontMetrics().height();
        painter.drawText(m.adrL, m.adrT + h, "Vorname Name" + QString::number(i + 1));
        // drawText takes the baseline, hence the first h. With h = 200 the three address lines sit
        // 200, 500 and 800 pixels below adrT.
        painter.drawText(m.adrL, m.adrT + h + 3 * h / 2, "Lindenstraße " + QString::number(i + 1));
        painter.drawText(m.adrL, m.adrT + h + 3 * h, "04910 Lindenau");
        painter.setFont(fett);
        const int hs = painter.fontMetrics().height();
        painter.drawText(m.l, m.t + hs, "Mitgliedsbeitrag 2026");
        painter.setFont(QFont("Helvetica", 12));
        // A QRect made from two points includes both corners, hence the - 1: with a width of 1000
        // and a right margin of 100 the last column is 899, leaving 900 to 999 free.
        painter.drawText(QRect(QPoint(m.l, m.t + 3 * hs), QPoint(seite.width() - 1 - m.r, seite.height() - 1 - m.b)),
                         Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, texte[i]);
    }
    // Ends the print job, so completing the PDF belongs to the bare pattern's work too.
    painter.end();
}

void BM_BriefLaufNebenOhneNachschlagen(benchmark::State& state)
{
    // Filled before the comparison starts, so replacing the placeholders does not count towards
    // the bare drawing.
    QStringList texte;
    for (int mid = 1; mid <= briefe; ++mid)
        texte << QString::fromUtf8(text)
                     .replace("%vname%", "Vorname")
                     .replace("%nname%", "Name" + QString::number(mid))
                     .replace("%jahr%", "2026")
                     .replace("%betrag%", "36,00")
                     .replace("%mid%", QString::number(mid));
    if (!vergleicheAbwechselnd(
            state, &ergebnis, "run_s",
            [] { return mitLauf() ? nullptr : "the run did not print"; },
            [&texte] {
                ohneNachschlagen(texte);
                // The callbacks return an error text or null; the cast gives this lambda that
                // type, as a plain nullptr would make it return nullptr_t.
                return static_cast<const char*>(nullptr);
            }))
        return;
    QSqlQuery q;
    // The bare drawing does not touch the database, so these marks come from the run through the
    // engine.
    q.exec("SELECT count(*) FROM zahllauf WHERE done='J'");
    if (!q.next() || q.value(0).toInt() != briefe) {
        // Discards the times, so that figures of an incomplete run do not reach main.
        ergebnis = {};
        state.SkipWithError("the run did not print every letter");
    }
}
BENCHMARK(BM_BriefLaufNebenOhneNachschlagen)->Iterations(laeufe)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    const int rc = benchMitDatenbank(argc, argv, fuellen);
    // Only the PDFs go here; the figures printed below are held in ergebnis.
    delete pdfVerzeichnis;
    if (rc == 0)
        druckeVergleich("letter run of " + std::to_string(briefe) + " notices into one PDF", "run", "bare drawing",
                        ergebnis, 1.5);
    return rc;
}

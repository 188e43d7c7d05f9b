#ifndef VEMO_DRUCK_H
#define VEMO_DRUCK_H

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <limits>

class QPainter;

// Print resources shared by the main window and the printing routines, the
// one way a printed table keeps each text within its column, and the check
// that a print into a file came out whole.

extern QImage wLogo;    // 360 x 104, the main window's emblem
extern QImage wLogo3D;  // 800 x 277, the emblem of the donation receipts

extern QFont wFont;
extern QFont wFontBold;
extern bool flag_druckinit;

// Sets up the two print fonts, once per run.
void DruckInit();

// How a text wider than its column is made to fit it.
enum class DruckPassung {
    Kuerzen,      // cut, ending in "…"
    Verkleinern,  // kept whole, in a font just small enough: amounts, dates, addresses
};

// A column of a printed table: the x positions of its left and right edge
// in the painter's device units, where a text in it stands (Qt::AlignLeft,
// Qt::AlignRight or Qt::AlignHCenter) and how a text too wide for it is
// made to fit.
struct DruckSpalte {
    qreal links = 0;
    qreal rechts = 0;
    Qt::Alignment ausrichtung = Qt::AlignLeft;
    DruckPassung passung = DruckPassung::Kuerzen;
};

// Draws `text` on the baseline `grundlinie` into `spalte`, in the painter's
// font and pen: from the left edge, ending at the right edge or centred
// between them. A text that fits stands exactly there; one wider than the
// column, measured with the font's metrics for the painter's device, is cut
// or set smaller as the column says, so that nothing of it reaches past the
// column's edges. The painter's font is left as it was; a column without
// width takes nothing.
void DruckInSpalte(QPainter* painter, const DruckSpalte& spalte, qreal grundlinie, const QString& text);

// A text broken into lines no wider than a column, in the painter's font
// for its device: at blanks, and inside a word that is wider than the
// column by itself, so that no line runs past the column; a line break of
// the text starts a new line. The lines stand one line spacing apart.
class DruckAbsatz
{
public:
    DruckAbsatz(QPainter* painter, const QString& text, qreal breite);

    // The height of its lines, at least one line's spacing.
    qreal hoehe() const { return qMax(layout.lineCount(), 1) * abstand; }
    // Draws the lines, the first one's baseline at `erste`, cut off at
    // `unten`: a line whose letters stand above it is drawn, its
    // descenders cut there; a line whose baseline lies below it is left
    // out with all after it.
    void zeichne(QPainter* painter, QPointF erste, qreal unten = std::numeric_limits<qreal>::max()) const;

private:
    QTextLayout layout;
    qreal abstand = 0;
};

// Whether the PDF file a print went into is whole on the disk, as far as a
// reader can tell without drawing it: forced there without error, ending in
// "startxref <offset> %%EOF", with the cross-reference table at that
// offset, and every object in use where the table places it ("n 0 obj"),
// running to its "endobj" right before the next one. The offsets are the
// writer's own counts of the bytes before them, so a file that lost bytes
// anywhere, or had a block overwritten across an object's start or end,
// fails.
bool DruckDateiGanz(const QString& datei);

// Ends the print job that `painter` has begun and tells whether it was
// printed whole; a painter that never began has nothing to end. `datei` is
// the file the job prints into (the printer's output file name), empty for
// a printer. QPainter::end() does not notice a PDF file that was cut off (a
// full disk): a job into a file counts as printed only once that file is on
// the disk whole (DruckDateiGanz). Otherwise false, and *meldung (when
// given) is the message that says why: "Fehler beim Drucken: ...".
bool DruckBeenden(QPainter* painter, const QString& datei, QString* meldung = nullptr);

#endif

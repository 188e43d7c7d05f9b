#ifndef VEMO_DRUCK_H
#define VEMO_DRUCK_H

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>

class QPaintDevice;
class QPainter;

// Print resources shared by the main window and the printing routines, the
// one way a printed table keeps each text within its column (a line cut or
// set smaller, a free text wrapped, a text that must be read whole set
// smaller or wrapped, never cut), and the check that a print into a file
// came out whole.

extern QImage wLogo;    // 360 x 104, the main window's emblem
extern QImage wLogo3D;  // 800 x 277, the emblem of the donation receipts

extern QFont wFont;
extern QFont wFontBold;
extern bool flag_druckinit;

// Sets up the two print fonts, once per run.
void DruckInit();

// How a text wider than its column is made to fit it.
enum class DruckPassung {
    Kuerzen,      // cut, ending in "…": a caption, whose beginning tells enough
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

// The smallest size, in points, a text kept whole (DruckGanz) is set in:
// below it a printed figure is no longer read safely.
constexpr qreal DruckMindestPunkte = 7;

// The lines of a text within a column, one spacing apart. A row of a
// printed table takes the room its tallest cell needs (hoehe()); a cell
// taller than the room left on a page is drawn in parts (passen(),
// zeichne() from a line on), so that its rest goes on on the next page.
class DruckZeilen
{
public:
    virtual ~DruckZeilen() = default;

    int zeilen() const { return anzahl; }
    // The room `n` lines take below the first one's baseline: a spacing for
    // each line before the last, and for the last a line of the font the
    // painter had when the text was laid out (the row's font), so that the
    // next row's baseline may follow. At least one line's room.
    qreal hoehe(int n) const { return (qMax(n, 1) - 1) * abstand + zeile; }
    qreal hoehe() const { return hoehe(anzahl); }
    // How many of the lines from `von` on take no more than `raum`.
    int passen(int von, qreal raum) const;
    // Draws `n` lines from line `von` on, the first of them on the baseline
    // `grundlinie`; the painter's font is left as it was.
    virtual void zeichne(QPainter* painter, qreal grundlinie, int von, int n) const = 0;

protected:
    int anzahl = 0;
    qreal abstand = 0;  // from one line's baseline to the next one's
    qreal zeile = 0;    // the row font's line spacing
};

// A free text (a booking text, a letter's body) broken into lines no wider
// than its column, in the painter's font for its device: at blanks, and
// inside a word that is wider than the column by itself, so that no line
// runs past the column; a line break of the text starts a new line. The
// lines stand from the column's left edge.
class DruckAbsatz : public DruckZeilen
{
public:
    DruckAbsatz(QPainter* painter, const DruckSpalte& spalte, const QString& text);

    void zeichne(QPainter* painter, qreal grundlinie, int von, int n) const override;
    // Draws the lines, the first one's baseline at `erste`, cut off at
    // `unten`: a line whose letters stand above it is drawn, its
    // descenders cut there; a line whose baseline lies below it is left
    // out with all after it.
    void zeichneBis(QPainter* painter, qreal erste, qreal unten) const;

private:
    QTextLayout layout;
    qreal links = 0;
};

// A text that must be read whole within its column: an identifier (a
// voucher, an account, a cost centre, a resolution), which names something
// else once cut, or a letter's subject. It stands in the painter's font
// where that fits; else it is set smaller, down to DruckMindestPunkte; and
// where even that is too wide it is broken at that size into lines within
// the column (at blanks, else anywhere), and its row grows. Never cut. The
// lines stand as the column's alignment says.
class DruckGanz : public DruckZeilen
{
public:
    DruckGanz(QPainter* painter, const DruckSpalte& spalte, const QString& text);

    void zeichne(QPainter* painter, qreal grundlinie, int von, int n) const override;

private:
    // Where the widest line is wider than the column: the font set smaller
    // and, where that is not enough, the text broken into lines.
    void einpassen(const QPaintDevice* geraet, const QString& absatz);

    DruckSpalte spalte;
    QFont schrift;
    QStringList teile;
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

#ifndef VEMO_ZAHLBRIEF_H
#define VEMO_ZAHLBRIEF_H

#include "fees/zahllaufdialog.h"

class QPainter;
class QPrinter;

// "Zahlungen - Briefe": prints the paper notices of the open payment run,
// one page for each row of zahllauf with form "B", made from the row's
// letter text module (bausteinb) for the member's postal address, with the
// placeholders filled as for an e-mail (fees/platzhalter.h).
//
// The treasurer ticks the kinds to print (all at start) and may ask for
// rows already printed to be printed again; the printer is chosen once per
// run. When the print job ends, every row whose page was drawn gets done
// "J", so an aborted run can simply be repeated. Blocked rows, rows already
// done (unless reprinting), rows without text module or without address and
// rows of unticked kinds are passed over silently. A run that ends without
// abort and without a print failure also marks the letter positions of the
// kinds it met (every kind with a form-"B" row, passed over or not) as
// carried out in Status/Zahlungen, and reports the pages printed. The marks
// and the positions are stored together, all or nothing: when they cannot
// be stored, the message says that the pages were printed but not marked.
//
// The texts, addresses and bank data of all letters are read before the
// first page, so a run of thousands of letters costs little more than
// drawing its pages.
//
// When the print job cannot be started or a further page cannot be begun,
// the run stops at that row with an error message: that row and the rows
// after it keep their done, and nothing is marked carried out. A print job
// that was not completed whole (a PDF file cut off on a full disk) printed
// no letter: nothing is marked, and the message says so.
//
// While the run prints, the cancel button, Escape and the window's close
// button only ask it to stop before the next row. Cancelling the print
// dialog changes nothing and leaves the dialog open; every run that got a
// printer ends with one message and closes the dialog.
//
// The page: the address field and the text field are placed in
// millimetres from the paper's top left corner by the settings Mail/AdrL,
// Mail/AdrT (address), Mail/L, Mail/T (text) and Mail/R, Mail/B (right and
// bottom margins of the text field); Mail/AdrPt and Mail/Pt are the font
// sizes of address and text in points. A missing or unreadable setting
// counts as 0 (for a font size: the application's default size). The body
// is cut off at the text field's edges; each letter is one page.

// The letter layout as the settings give it: distances in millimetres,
// sizes in points.
struct BriefLayout {
    int adrL = 0;
    int adrT = 0;
    int adrPt = 0;
    int l = 0;
    int r = 0;
    int t = 0;
    int b = 0;
    int pt = 0;
};

// Reads the eight layout settings.
BriefLayout BriefLayoutLesen();

// The distances of a layout in device units of a printer.
struct BriefMasse {
    int adrL = 0;
    int adrT = 0;
    int l = 0;
    int r = 0;
    int t = 0;
    int b = 0;
};

// Millimetres in device units at `dpi` dots per inch: mm x 10 x dpi / 254,
// truncated toward zero.
int BriefEinheiten(int mm, int dpi);
// The layout's distances for a printer of these resolutions (horizontal
// ones with dpiX, vertical ones with dpiY).
BriefMasse BriefMasseFuer(const BriefLayout& layout, int dpiX, int dpiY);

class ZahlungBrief : public ZahlLaufDialog
{
    Q_OBJECT

public:
    explicit ZahlungBrief(QWidget* parent = nullptr);

private:
    void pLauf() override;
    struct Druck;
    struct Vorrat;
    enum class Zeile { Uebergangen, Gedruckt, Druckfehler };

    Zeile pZeile(const LaufZeile& zeile, const Vorrat& vorrat, Druck& druck);
    bool pVermerken(const QStringList& gedruckt, const QList<int>& positionen);
    // The run's one message; `unvollstaendig` says why the print job was
    // not printed whole (empty when it was).
    void pErgebnis(int seiten, bool gelesen, bool vermerkt, bool druckfehler, const QString& unvollstaendig);

};

#endif

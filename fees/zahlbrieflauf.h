#ifndef VEMO_ZAHLBRIEFLAUF_H
#define VEMO_ZAHLBRIEFLAUF_H

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "fees/zahllaufzeilen.h"

class QPrinter;

// The letter run: prints the paper notices of the open payment run onto a
// printer it is handed, one page for each row of zahllauf with form "B"
// that the choice asks for, made from the row's letter text module
// (bausteinb) for the member's postal address, with the placeholders filled
// as for an e-mail (fees/platzhalter.h); without any widget. The dialog
// ZahlungBrief drives it and chooses the printer.
//
// When the print job ends, every row whose page was drawn gets done "J",
// so an aborted run can simply be repeated. Blocked rows, rows already
// done (unless asked for again), rows without text module or without
// address and rows of kinds not chosen are passed over silently. A run
// that ends without abort and without a print failure also marks the
// letter positions of the kinds it met (every kind with a form-"B" row,
// passed over or not) as carried out in Status/Zahlungen. The marks and the
// positions are stored together, all or nothing; nothing, when a printed
// row is no longer the one the run read (another program changed it), or
// when another program closed the run while the letters were printed and
// maybe made it anew for another year (LaufGeaendert).
//
// The texts, addresses and bank data of all letters are read before the
// first page, so a run of thousands of letters costs little more than
// drawing its pages.
//
// When the print job cannot be started or a further page cannot be begun,
// the run stops at that row: that row and the rows after it keep their
// done, and nothing is marked carried out. A print job that was not
// completed whole (a PDF file cut off on a full disk) printed no letter:
// nothing is marked.
//
// The page: the address field and the text field are placed in
// millimetres from the paper's top left corner by the settings Mail/AdrL,
// Mail/AdrT (address), Mail/L, Mail/T (text) and Mail/R, Mail/B (right and
// bottom margins of the text field); Mail/AdrPt and Mail/Pt are the font
// sizes of address and text in points. A missing or unreadable setting
// counts as 0 (for a font size: the application's default size). The
// address is kept whole within the address field of a window envelope,
// BriefAdressfeldMm wide from Mail/AdrL (and within the paper): a line
// wider than that is set smaller. The subject stands whole within the text
// field: set smaller down to a legible size, or else wrapped, the body
// moving down by its further lines. The body wraps within the text field,
// inside a word wider than the field as well, and is cut off at its bottom
// edge (a line whose letters stand above it is printed, its descenders
// cut; the lines below are left out): each letter is one page.

// The width of the address field, in millimetres: what the window of an
// envelope shows of a letter (DIN 5008).
constexpr int BriefAdressfeldMm = 85;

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

// Reads the eight layout settings into *layout; false when they cannot
// be read.
bool BriefLayoutLesen(BriefLayout* layout);

// The distances of a layout in device units of a printer.
struct BriefMasse {
    int adrL = 0;
    int adrT = 0;
    int adrBreite = 0;  // BriefAdressfeldMm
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

// What became of a letter run.
struct ZahlBriefErgebnis {
    enum class Ende {
        Gedruckt,        // the letters chosen printed and marked, the positions too
        Abgebrochen,     // asked to stop; the pages drawn printed and marked
        NichtGelesen,    // the run's rows, texts or addresses cannot be read
        Unvollstaendig,  // the print job was not printed whole: nothing marked
        NichtVermerkt,   // printed, but the marks cannot be stored
        LaufGeaendert,   // printed, but the run is no longer the one read: nothing marked
        Druckfehler,     // a page could not be begun: the run stopped there
    };
    Ende ende = Ende::Gedruckt;
    int seiten = 0;         // the pages drawn
    QStringList gedruckt;   // the members whose letters were drawn
    QString unvollstaendig; // why the print job was not printed whole
    QString grund;          // why the marks could not be stored (NichtVermerkt)

    // Whether the run ended in an error the treasurer must see as such.
    bool istFehler() const;
    // The run's closing message.
    QString meldung() const;
};

class ZahlBriefLauf
{
public:
    // Prints onto `printer`, chosen by the caller (the run switches it to
    // full-page mode), in the layout `layout`.
    ZahlBriefLauf(QPrinter& printer, const BriefLayout& layout);
    ~ZahlBriefLauf();

    ZahlBriefLauf(const ZahlBriefLauf&) = delete;
    ZahlBriefLauf& operator=(const ZahlBriefLauf&) = delete;

    // Prints the letters `auswahl` asks for. `fortschritt` is told the
    // member whose letter is at work now (a dialog shows it and serves its
    // events there); the run stops before the next row once *abbruch (when
    // given) is true, and then counts as aborted. The print job ends with
    // the run.
    ZahlBriefErgebnis ausfuehren(const LaufAuswahl& auswahl,
                                 const std::function<void(const QString& mid)>& fortschritt = {},
                                 const bool* abbruch = nullptr);

private:
    struct Druck;
    struct Vorrat;
    enum class Zeile { Uebergangen, Gedruckt, Druckfehler };

    Zeile zeile(const LaufZeile& zeile, const Vorrat& vorrat,
                const std::function<void(const QString&)>& fortschritt);
    static ZahlBriefErgebnis::Ende vermerken(const QList<LaufZeile>& gedruckt, const QByteArray& kennung,
                                             const QList<int>& positionen);

    std::unique_ptr<Druck> druck;
};

#endif

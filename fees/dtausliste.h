#ifndef VEMO_DTAUSLISTE_H
#define VEMO_DTAUSLISTE_H

#include <QString>

#include "fees/dtausformat.h"
#include "fees/lastschriften.h"

class QWidget;

// The two printed lists of the prepared direct debits (fees/lastschriften.h),
// for the treasurer's records and the bank: the content list of the good
// rows as the DTAUS file takes them, in its order with their sum and count,
// and the list of the error rows. Both print through the program's print dialog in a fixed-pitch
// font, one character column a tenth of the width of "1234567890"; every
// page begins with the list's title in bold, the line "Erstellt: <date>
// Seite: <n>", the column titles and a rule. A font that would not fit the
// widest line on the paper is made smaller until it does. A text ends a
// blank before the next column and is cut there; numbers and amounts are
// kept whole: one that ends at its column (an amount, a count) keeps that
// end, set smaller where the field before it leaves too little room, so
// that the sum stands under the amounts however long it is; one that
// begins at its column (an account, a bank code) moves what follows it on
// its line to the right.

enum class DtausDruck { Gedruckt, Abgebrochen, Fehler };

// The message of a list that could not be printed.
inline const QString DtausDruckFehler = QStringLiteral("Fehler beim Drucken, der Druck wurde abgebrochen.");

// Abgebrochen when the print dialog was cancelled, Fehler when the printer
// could not be opened, a page not begun, the rows not read or the list not
// printed whole (a PDF file cut off).
DtausDruck DtausInhaltDrucken(QWidget* parent, const DtausEigen& eigen, const Lastschriften& lastschriften);
DtausDruck DtausFehlerDrucken(QWidget* parent, const Lastschriften& lastschriften);

#endif

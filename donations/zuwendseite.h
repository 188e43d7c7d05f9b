#ifndef VEMO_ZUWENDSEITE_H
#define VEMO_ZUWENDSEITE_H

#include "donations/zuwendvorbereitung.h"

class QPainter;
class QPrinter;

// The page of one donation receipt, laid out in inches from the paper's
// edges: letterhead and logo, the donor's address in the envelope window,
// title and legal basis, the donor box, the amount in figures and in words
// with the day of the contribution, the waiver mark, the confirmation,
// place, print date and function above the signature line, the legal note.
// Every text keeps to its place whatever the metrics of the print font or
// the length of a name: the donor's address lines stay inside the address
// window and the donor box, across and down, descenders included; the
// amount in words stays between the figures and the day of the
// contribution; no text runs past the printable area. A text too wide for
// its place is set just small enough to fit, never cut.
//
// DruckZuwend prints entry `index` of a member's prepared receipts as one
// page: with `first` it begins `painter` on `printer`, otherwise it starts a
// new page. Returns whether a page was printed. Every entry but one of kind
// "S" records its booking with its print date in zwispende while a run
// keeps it (ZwispendeAktiv); an entry of amount 0 (merged into another
// receipt of its day) gets that row but no page. When the row cannot be
// written, the painter cannot begin or the new page fails, nothing is
// drawn, *druckFehler is set and false is returned. The print fonts are left at 10 pt.
bool DruckZuwend(QPrinter* printer, QPainter* painter, const ZuwendBelege& belege, int index, bool first,
                 bool* druckFehler = nullptr);

#endif

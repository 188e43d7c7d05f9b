#ifndef VEMO_MITGLIEDUMNUMMERN_H
#define VEMO_MITGLIEDUMNUMMERN_H

#include <QString>

// Carries what refers to member number `alt` over to number `neu`: the
// contribution records, the lines of the member account together with the
// member marker in the texts of their bookings, and the member's row of the
// payment run. The member row, address and bank connection are the
// caller's. Runs inside the caller's transaction; false as soon as a
// statement fails, when the caller must roll back.
bool MitgliedUmnummern(int alt, int neu);

// A booking text of the member once he has the number `neu`: every marker
// "MID <alt> " replaced by "MID <neu> ", or, without one, "MID <neu> " put in
// front.
QString MitgliedMarkeUmschreiben(const QString& text, int alt, int neu);

#endif

#ifndef VEMO_FELDER_H
#define VEMO_FELDER_H

#include <QString>

class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QWidget;

// The one place where the program's input fields are made, so that every
// dialog enters amounts, dates and texts alike.
namespace Felder {

// An amount in euros: two decimals, -99999999.99 to 99999999.99, " EUR",
// right-aligned, 150 x 25, starting at 0.
QDoubleSpinBox* betrag(QWidget* parent);
// A share in percent: two decimals, 0 to 100, " %", right-aligned,
// 100 x 25, starting at 0.
QDoubleSpinBox* prozent(QWidget* parent);
// The amount of such a field in cents, rounded half away from zero.
long long cent(const QDoubleSpinBox* betrag);
// A booking date, today at start, "dd.MM.yyyy", fixed at its natural size.
QDateEdit* datum(QWidget* parent);
// A line edit of the given width and the height 25.
QLineEdit* zeile(QWidget* parent, int breite);

}  // namespace Felder

#endif

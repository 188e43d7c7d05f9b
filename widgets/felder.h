#ifndef VEMO_FELDER_H
#define VEMO_FELDER_H

#include <QDate>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "core/utilformat.h"

class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QWidget;

// The one place where the program's input fields are made, so that every
// dialog enters amounts, dates and texts alike.
namespace Felder {

// Number boxes read what is typed alike in every locale: a lone point or
// comma is the decimal mark, unless exactly three digits follow it, then it
// separates groups ("1.234" is 1234); with both marks the last one is the
// decimal mark and the other separates groups of three digits ("1.234,56",
// "1,234.56"); blanks separate groups likewise ("1 234,56"). At most two
// decimals; a mark followed by a dash stands for none ("12,-" is 12,00).
// What a desktop in another language types is read as well: the digits of
// any script, U+2212 and the other dashes as minus, the box's own locale's
// marks; so a box reads every text it shows, in any locale. The value is
// decided on the whole text when the typing ends: a text that is no number
// in the box's range (letters, an exponent, groups not of three) is never
// taken in part; the box keeps its value, shows the text in red and tells
// why.

// An amount in euros: two decimals, from -grenze to grenze (by default
// the program's limit, UtilBetragGrenze), " EUR", right-aligned, 150 x 25,
// starting at 0.
QDoubleSpinBox* betrag(QWidget* parent, double grenze = UtilBetragGrenze / 100.0);
// A share in percent: two decimals, 0 to 100, " %", right-aligned,
// 100 x 25, starting at 0.
QDoubleSpinBox* prozent(QWidget* parent);
// The amount of such a field in hundredths (cents, or hundredths of a
// percent), rounded half away from zero; a number still being typed is
// taken first. setzeCent() shows such a number.
long long cent(QDoubleSpinBox* betrag);
// Whether every number box of `form` holds a number, for a save: a number
// still being typed is taken; at the first box whose text is none, the box
// takes the focus (its tab brought to the front) and shows why: false.
bool zahlenGueltig(QWidget* form);
void setzeCent(QDoubleSpinBox* betrag, long long cent);
// Whether a field keeps its natural size or widens with its layout.
enum class Breite { Fest, Dehnbar };
// A date, "dd.MM.yyyy", showing `start` (today unless given), by default
// fixed at its natural size.
QDateEdit* datum(QWidget* parent, const QDate& start = QDate::currentDate(), Breite breite = Breite::Fest);
// A line edit of the given width and the height 25; with a name it carries
// it as object name, with a length it takes at most that many characters.
QLineEdit* zeile(QWidget* parent, int breite, const QString& name = QString(), int laenge = 0);
// Limits a line edit to `laenge` characters; text pasted or set beyond it
// is cut on a whole character.
void laenge(QLineEdit* edit, int laenge);
// Such a line edit that takes only whole numbers from `von` to `bis` in
// digits: a group separator is refused, so that "1.000" never becomes 0.
QLineEdit* ganzzahl(QWidget* parent, int breite, int von, int bis);

// The Tab order of a form: the fields in the order given.
void reihenfolge(const QList<QWidget*>& felder);

// What the input fields of a form show (line edits, combo boxes, number and
// date boxes), taken when made, to be put back by zurueck() after a step
// that filled the form and then failed as a whole.
class Stand
{
public:
    explicit Stand(const QWidget* form);
    void zurueck() const;

private:
    QList<QPair<QPointer<QWidget>, QVariant>> werte;
};

}  // namespace Felder

#endif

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

// Number boxes read a typed point or comma as the decimal mark in every
// locale, never a group separator, and refuse a text with two marks.

// An amount in euros: two decimals, from -grenze to grenze (by default
// the program's limit, UtilBetragGrenze), " EUR", right-aligned, 150 x 25,
// starting at 0.
QDoubleSpinBox* betrag(QWidget* parent, double grenze = UtilBetragGrenze / 100.0);
// A share in percent: two decimals, 0 to 100, " %", right-aligned,
// 100 x 25, starting at 0.
QDoubleSpinBox* prozent(QWidget* parent);
// The amount of such a field in hundredths (cents, or hundredths of a
// percent), rounded half away from zero; setzeCent() shows such a number.
long long cent(const QDoubleSpinBox* betrag);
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
// Whether the text fits the line edit whole: not longer than its maximum
// length, so that setting it cuts nothing.
bool passt(const QLineEdit* edit, const QString& text);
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

#ifndef VEMO_KTODRUCK_H
#define VEMO_KTODRUCK_H

#include <QDate>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

// Prints the statement of one account for a period (both days inclusive)
// onto a painter that the caller has begun on the printer. The statement
// breaks its own pages and numbers them; the caller starts a new page only
// between two statements. An empty filter prints every line, otherwise only
// the lines whose cost centre, upper-cased, equals the filter. Returns the
// number of pages printed, at least 1.
int DruckKonto(QPrinter* printer, QPainter* painter, QString konto, QDate von, QDate bis,
               QString filter);

// The print frame of the account statements: the user chooses a printer
// (landscape, high resolution), one painter is begun on it and `drucken`
// draws every statement of the job. When the printer cannot be opened a
// critical box with `caption` says so. Returns true when the job was
// printed, false when it was cancelled or the printer failed.
bool KontoDruckRahmen(QWidget* parent, const QString& caption,
                      const std::function<void(QPrinter*, QPainter*)>& drucken);

#endif

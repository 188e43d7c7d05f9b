#ifndef VEMO_KTODRUCK_H
#define VEMO_KTODRUCK_H

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

class Fortschritt;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class WKonto;

// Prints the statement of one account for a period (both days inclusive)
// onto a painter that the caller has begun on the printer. The statement
// breaks its own pages and numbers them; the caller starts a new page only
// between two statements. An empty filter prints every line, otherwise only
// the lines whose cost centre, upper-cased, equals the filter. Every text
// stays within its column: voucher, counter-account, cost centre and
// resolution (and the filter in the header) are kept whole, set smaller
// down to a legible size or else wrapped within their column; amounts and
// dates are kept whole in a smaller font; the account's caption is cut
// ("…"); the booking text wraps within its column, inside a word wider than
// the column as well. A row grows with its tallest cell; one taller than a
// page goes on on the next. Returns the
// number of pages printed, at least 1; 0 when the lines cannot be read
// whole (the statement may then be printed in part, its balances wrong),
// with SQLite's reason in *fehler, which is empty otherwise.
int DruckKonto(QPrinter* printer, QPainter* painter, QString konto, QDate von, QDate bis,
               QString filter, QString* fehler);

// The print frame of the account statements: the user chooses a printer
// (landscape, high resolution), one painter is begun on it and `drucken`
// draws every statement of the job. When the printer cannot be opened, or
// the job was not printed whole (a PDF file cut off), a critical box with
// `caption` says so. `drucken` returns SQLite's reason when it could not
// read the lines of its statements whole (it stops there), empty
// otherwise: the box then says that the data cannot be read, whatever the
// job put on paper. Returns true when the job was printed, false when it
// was cancelled, the printer failed or the data could not be read.
bool KontoDruckRahmen(QWidget* parent, const QString& caption,
                      const std::function<QString(QPrinter*, QPainter*)>& drucken);

// Prints the statements of a range of accounts for a period in one job:
// one statement per account with lines in the period, or one per account
// and calendar month.
class Kontendruck : public QDialog
{
    Q_OBJECT

public:
    explicit Kontendruck(QWidget* parent = nullptr);
    ~Kontendruck() override;

private slots:
    void pDrucken();

private:
    // Prints every statement of the run; counts accounts and pages. Returns
    // SQLite's reason when the accounts or their lines cannot be read (the
    // run stops there), empty otherwise.
    QString pLauf(QPrinter* printer, QPainter* painter, int* konten, int* seiten);

    WKonto* kontoVon;
    WKonto* kontoBis;
    QLabel* ktoTextVon;
    QLabel* ktoTextBis;
    Fortschritt* status;
    QDateEdit* datumVon;
    QDateEdit* datumBis;
    QCheckBox* monatsweise;
    QPushButton* drucken;
    QPushButton* abbruch;
    QString von;
    QString bis;
};

#endif

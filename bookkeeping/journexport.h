#ifndef VEMO_JOURNEXPORT_H
#define VEMO_JOURNEXPORT_H

#include <QDateEdit>
#include <QDialog>
#include <QPushButton>

#include "widgets/csvdatei.h"
#include "widgets/fortschritt.h"

// Writes the bookings of a period into a CSV file, one line per booking,
// numbered from the start of the fiscal year of the from-date. The bookings
// are read in one statement; "Fertig" comes only after a complete file, and
// when reading or writing fails an earlier file of that name stays as it
// was. The dialog stays open for further exports. While it writes, the wait
// cursor is shown and the date of the booking being written.
class JournalExport : public QDialog
{
    Q_OBJECT

public:
    explicit JournalExport(QWidget* parent = nullptr);

private slots:
    void pExport();

private:
    // Writes the bookings of the period; false, with SQLite's reason, when
    // reading them failed.
    bool schreibeBuchungen(QString* grund);

    QDateEdit von;
    QDateEdit bis;
    QPushButton exportKnopf;
    QPushButton abbruch;
    Fortschritt fortschritt;
    CSVDatei csv;
};

#endif

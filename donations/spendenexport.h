#ifndef VEMO_SPENDENEXPORT_H
#define VEMO_SPENDENEXPORT_H

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include "widgets/csvdatei.h"
#include "widgets/fortschritt.h"
#include "widgets/wgliederung.h"

// Writes the donation book as a CSV file: one line per contribution record
// whose booking date lies in the chosen range, sorted by the donor's sort
// name and the date, optionally only fees or only donations, only one cost
// centre, only one structure unit with every unit below it. A line holds
// the date, the amount with the sign of the booked account, the kind as
// text, the member number and the member's name and address. The export
// reads the rows in one statement and says "Fertig" only after a complete
// file; when reading the database or writing the file fails, it says which
// and names the file, and an earlier file of that name stays as it was. The
// dialog stays open for further exports. While it writes, the wait cursor is
// shown and the member number of the line being written.
class SpendenExport : public QDialog
{
    Q_OBJECT

public:
    explicit SpendenExport(QWidget* parent = nullptr);

private slots:
    void pExport();
    void pBestGl();

private:
    // What narrows the export, read from the widgets when it starts.
    struct Filter {
        int art = 0;  // 0 all, 1 fees only, 2 donations only
        bool mitEinheiten = false;
        QSet<QString> einheiten;
        QString kost;  // upper case; empty for none
    };

    void baueFormular();
    Filter filter(bool* ok) const;
    // Writes the lines of the range; false, with SQLite's reason, when
    // reading the database failed.
    bool schreibeZeilen(const Filter& f, QString* grund);
    // Whether a contribution passes the filter, by its kind, its unit and
    // the cost centre of its booking.
    bool nimmt(const Filter& f, const QString& art, const QString& gliederung, const QString& kostenstelle) const;

    QDateEdit von;
    QDateEdit bis;
    QCheckBox bestGl;
    QLineEdit kost;
    WGliederung gliederung;
    QComboBox art;
    QPushButton exportKnopf;
    QPushButton abbruch;
    Fortschritt fortschritt;
    CSVDatei csv;
};

#endif

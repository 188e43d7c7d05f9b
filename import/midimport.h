#ifndef VEMO_MIDIMPORT_H
#define VEMO_MIDIMPORT_H

#include <QDialog>
#include <QPushButton>

#include "widgets/csvdatei.h"
#include "widgets/fortschritt.h"

struct MIDErgebnis;
class MIDLauf;

// The dialog "Import Mitgliederdatei": the member list's file, its field
// separator and text delimiter and its creation date. "&Ok" reads the list
// whole and runs the member import (MIDLauf, import/midlauf.h), showing the
// member it stores in the status line; then it shows the run's report and,
// when the run offers it, asks whether to mark the members the list no
// longer names as having left.
//
// A list that is refused, and a run that cannot read the unit tree, leave
// the dialog open after saying why (a file that holds nothing says
// nothing), so that another file can be chosen; every other run ends with
// its report or an error box and closes the dialog. While a run goes the
// dialog takes no other input: "&Abbruch", Escape and the window's close
// button ask it to stop after the member under way.
class MIDImport : public QDialog
{
    Q_OBJECT

public:
    explicit MIDImport(QWidget* parent = nullptr);
    ~MIDImport() override;

public slots:
    // Closes the dialog; while a run goes, asks it to stop.
    void reject() override;

protected slots:
    void pImport();

private:
    // Reads the list and runs the import; false when the dialog stays
    // open.
    bool importieren();
    // The run's closing message, and the marking when it is asked for.
    void melde(const MIDErgebnis& ergebnis, MIDLauf& lauf);
    // Locks every input but "&Abbruch" while a run goes.
    void sperren(bool laeuft);

    CSVDatei csv;
    Fortschritt status;
    QPushButton ok;
    QPushButton abbruch;
    bool laeuft = false;
    bool anhalten = false;
};

#endif

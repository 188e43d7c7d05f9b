#ifndef VEMO_ZAHLBRIEF_H
#define VEMO_ZAHLBRIEF_H

#include "fees/zahllaufdialog.h"

// "Zahlungen - Briefe": the treasurer ticks the kinds whose paper notices
// to print (all at start) and may ask for rows already printed to be
// printed again; "&OK" reads the letter layout, asks for the printer and
// runs the letter run (ZahlBriefLauf, fees/zahlbrieflauf.h) onto it with
// that choice, showing the member whose letter is at work. While it
// prints, the cancel button, Escape and the window's close button only ask
// it to stop before the next row. Cancelling the print dialog changes
// nothing and leaves the dialog open, as does a layout that cannot be read
// (which it says); every run that got a printer ends
// with one message under "Zahlungen Briefe" ("Zahlungen Brief" when it was
// aborted), an error as such, and closes the dialog.
class ZahlungBrief : public ZahlLaufDialog
{
    Q_OBJECT

public:
    explicit ZahlungBrief(QWidget* parent = nullptr);

private:
    void pLauf() override;
};

#endif

#ifndef VEMO_ZAHLMAIL_H
#define VEMO_ZAHLMAIL_H

#include "fees/zahllaufdialog.h"

// "Zahlungen - Emails": the treasurer ticks the kinds whose e-mail notices
// to send (all at start) and may ask for rows already sent to be sent
// again; "&OK" reads the mail settings and runs the e-mail run
// (ZahlMailLauf, fees/zahlmaillauf.h) with that choice, showing the member
// whose mail goes out. While it sends, the cancel button, Escape and the
// window's close button only ask it to stop after the current mail. Every
// run ends with one message under "Zahlungen Email", an error as such, and
// closes the dialog.
class ZahlungMail : public ZahlLaufDialog
{
    Q_OBJECT

public:
    explicit ZahlungMail(QWidget* parent = nullptr);

private:
    void pLauf() override;
};

#endif

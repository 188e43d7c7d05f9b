#ifndef VEMO_ZAHLMAIL_H
#define VEMO_ZAHLMAIL_H

#include "fees/zahllaufdialog.h"

// "Zahlungen - Emails": the treasurer ticks the kinds whose e-mail notices
// to send (all at start) and may ask for rows already sent to be sent
// again; "&OK" reads the mail settings and runs the e-mail run
// (ZahlMailLauf, fees/zahlmaillauf.h) with that choice, showing the member
// whose mail goes out and what the run waits for. Notices whose outcome a
// run left unknown go again only when the treasurer answers Yes. While it
// sends, the cancel button, Escape and the window's close button only ask
// it to stop where no mail is in flight. Every run ends with one message
// under "Zahlungen Email" (an error as such, failed notices as a warning)
// and closes the dialog; when the mail settings cannot be read, it sends
// nothing, says so and stays open. When another program replaced the
// database file during the run, the message names every mail of the run
// that the file now in place does not know as sent, and then the program
// ends as it does for a replaced file.
class ZahlungMail : public ZahlLaufDialog
{
    Q_OBJECT

public:
    explicit ZahlungMail(QWidget* parent = nullptr);

private:
    void pLauf() override;
};

#endif

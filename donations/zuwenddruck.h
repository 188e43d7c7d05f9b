#ifndef VEMO_ZUWENDDRUCK_H
#define VEMO_ZUWENDDRUCK_H

#include <QDialog>

class Fortschritt;
class QCloseEvent;
class QComboBox;
class QDateEdit;
class QPushButton;
class QVBoxLayout;

// "Zuwendungsbestätigungen": the dialog that prints the donation receipts
// of one member (mid of 1 or more: opened from the member editor) or of
// all members (from the main window). The treasurer chooses which bookings
// (not yet printed, printed between two dates, or all) of which booking
// dates; "&Drucken" hands the choice to the receipt run (ZuwendLauf,
// donations/zuwendlauf.h), which asks for the printer once it has a
// receipt to print, and shows the member at work. At the end it asks
// whether the print is to be recorded; only then do the print dates reach
// spende.quittung, all of them or, with a message, none. A run that ended
// in an error asks nothing and records nothing; the message says why.
// While a run is going, "&Abbruch", Escape and closing the window only ask
// it to stop before the next member. Every run ends the dialog.
class Zuwenddruck : public QDialog
{
    Q_OBJECT

public:
    Zuwenddruck(int mid, QWidget* parent);

protected:
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private slots:
    void pDrucken();
    void pDoppelChg();

private:
    void pForm(QVBoxLayout* haupt);
    void pKnoepfe(QVBoxLayout* haupt);
    void pSetLauf(bool laufend);

    int mid;
    QComboBox* auswahl;
    QDateEdit* datumVon;
    QDateEdit* datumBis;
    QDateEdit* druckVon;
    QDateEdit* druckBis;
    QPushButton* drucken;
    QPushButton* abbruch;
    Fortschritt* fortschritt;
    bool laeuft = false;
    bool abbrechen = false;
};

#endif

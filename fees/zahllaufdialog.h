#ifndef VEMO_ZAHLLAUFDIALOG_H
#define VEMO_ZAHLLAUFDIALOG_H

#include <QChar>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

// A row of the run as a run dialog carries it out.
struct LaufZeile {
    QString mid;        // as stored, for the status line and the mark
    int nummer = 0;     // the member number
    QString art;
    QString baustein;   // the text module of the dialog's form
    long long cent = 0;
    int jahr = 0;       // the fee year it collects
};

// The frame of the dialogs that carry out an open payment run by one form
// (e-mails "M", letters "B"): a box for each of the eight kinds other than D (all
// ticked at start), a box to carry out rows already done again, which warns
// when ticked, "&OK" to start the run, "&Abbruch" and a status line.
//
// While a run is going (`pSetLauf(true)`) the kinds and "&OK" are locked,
// and "&Abbruch", Escape and the window's close button only set `abort`,
// which the run looks at between two rows; the window stays until the run
// ends the dialog itself. Otherwise they close the dialog as usual.
class ZahlLaufDialog : public QDialog
{
    Q_OBJECT

protected:
    // `form` is the run's form the dialog carries out; `titel` the
    // window's caption and the warning's; `neuText` the text of the box for
    // done rows, `warnung` what ticking it shows.
    ZahlLaufDialog(QChar form, const QString& titel, const QString& neuText, const QString& warnung,
                   QWidget* parent);

    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    // The run, started by "&OK".
    virtual void pLauf() = 0;
    // Takes the ticks into artFlag and neuFlag.
    void pFelder();
    void pSetLauf(bool lauf);

    // Walks the run's rows of the form in member order up to the last or
    // an abort, taking pending events before each. The rows are read whole
    // before the first is handed on, so that no read of the database is open
    // while a row is carried out and marked. Every row's kind counts as met;
    // blocked rows, and done rows unless done rows are to be carried out
    // again, are passed over; `zeile` gets each other row and returns false
    // to end the walk. Returns the progress positions of the form for the
    // kinds met; *gelesen (when given) tells whether the rows could be read.
    QList<int> pZeilenGehen(const std::function<bool(const LaufZeile&)>& zeile, bool* gelesen = nullptr);

    // The index of a kind other than D in ZahlArtenOhneD(); -1 for any other.
    static int artIndex(const QString& art);

    QLabel* status = nullptr;
    bool artFlag[8] = {};
    bool neuFlag = false;
    bool running = false;
    bool abort = false;

private:
    void pFormular(const QString& neuText);
    void pDupWarn();

    const QChar form;
    const QString warnTitel;
    const QString warnung;
    QCheckBox* arten[8] = {};
    QCheckBox* neu = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* abbruch = nullptr;
};

#endif

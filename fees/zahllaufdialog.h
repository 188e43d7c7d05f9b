#ifndef VEMO_ZAHLLAUFDIALOG_H
#define VEMO_ZAHLLAUFDIALOG_H

#include <QDialog>
#include <QString>

#include <functional>

#include "fees/zahllaufzeilen.h"

class Fortschritt;
class QCheckBox;
class QPushButton;

// The frame of the dialogs that carry out an open payment run by one form
// (e-mails "M", letters "B") with its engine (ZahlMailLauf, ZahlBriefLauf):
// a box for each of the eight kinds other than D (all ticked at start), a
// box to carry out rows already done again, which warns when ticked, "&OK"
// to start the run, "&Abbruch" and the run's progress (Fortschritt): the
// member the run is at, and what it waits for.
//
// While a run is going (`pSetLauf(true)`) the kinds and "&OK" are locked,
// and "&Abbruch", Escape and the window's close button only set `abort`,
// which the run looks at where it can stop; the window stays until the run
// ends the dialog itself. Otherwise they close the dialog as usual.
class ZahlLaufDialog : public QDialog
{
    Q_OBJECT

protected:
    // `titel` is the window's caption and the warning's; `neuText` the
    // text of the box for done rows, `warnung` what ticking it shows.
    ZahlLaufDialog(const QString& titel, const QString& neuText, const QString& warnung, QWidget* parent);

    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    // The run, started by "&OK".
    virtual void pLauf() = 0;
    // Takes the ticks into `auswahl`.
    void pFelder();
    void pSetLauf(bool lauf);
    // What the engine tells of its progress goes into the progress line,
    // and the dialog serves its events, so that a request to stop reaches
    // `abort`.
    std::function<void(const QString& text)> pFortschritt();
    // The run is over: the progress line emptied, the inputs open again.
    void pLaufEnde();

    LaufAuswahl auswahl;
    bool running = false;
    bool abort = false;

private:
    void pFormular(const QString& neuText);
    void pDupWarn();

    const QString warnTitel;
    const QString warnung;
    QCheckBox* arten[8] = {};
    QCheckBox* neu = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* abbruch = nullptr;
    Fortschritt* fortschritt = nullptr;
};

#endif

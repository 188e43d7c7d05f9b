#ifndef VEMO_FORTSCHRITT_H
#define VEMO_FORTSCHRITT_H

#include <QElapsedTimer>
#include <QLabel>
#include <QString>

#include <functional>

// The progress of a run that goes row by row: a label of 150 x 25 pixels
// beside the buttons of its dialog in which the run shows what it works on
// (the member number). It changes at most every 50 ms, so that showing
// costs the run next to nothing, and each time the window is repainted.
// Input waits until the run is over: nothing can start a second run or
// close the dialog in the midst of one; unless the run can be asked to
// stop (setAbbrechbar()), when each change also lets input through, so
// that the dialog's cancel button reaches it (the dialog locks its other
// inputs meanwhile). Empty while no run goes.
class Fortschritt : public QLabel
{
public:
    explicit Fortschritt(QWidget* parent = nullptr);

    // Shows the text when the last change is 50 ms ago (or none was made).
    void zeige(const QString& text);
    // The same as a function to hand to a run without widgets.
    std::function<void(const QString&)> melder();
    // Empties the label at the end of a run.
    void ende();
    // Whether input reaches the dialog while the run shows its progress.
    void setAbbrechbar(bool ja) { abbrechbar = ja; }

private:
    void neuZeichnen();

    QElapsedTimer uhr;
    bool abbrechbar = false;
};

#endif

#ifndef VEMO_BENCHZAHLLAUF_H
#define VEMO_BENCHZAHLLAUF_H

// A payment run's e-mail or letter dialog driven as the treasurer drives
// it: every row made open again, the run started with "&OK", its final
// message box closed.

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>

// Closes the run's final message box as the treasurer does.
inline void schliesseLaufMeldung()
{
    if (QWidget* w = QApplication::activeModalWidget()) {
        w->close();
        return;
    }
    QTimer::singleShot(20, schliesseLaufMeldung);
}

// Runs the whole payment run through a new dialog of type `Dialog`.
template <typename Dialog>
void laufDurchDialog()
{
    QSqlQuery q;
    q.exec("UPDATE zahllauf SET done='N'");
    Dialog d;
    QTimer::singleShot(20, schliesseLaufMeldung);
    for (QPushButton* b : d.template findChildren<QPushButton*>())
        if (b->text() == "&OK")
            b->click();
}

#endif

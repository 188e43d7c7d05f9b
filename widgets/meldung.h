#ifndef VEMO_MELDUNG_H
#define VEMO_MELDUNG_H

#include <QMessageBox>
#include <QString>

// The program's message boxes. Each opens over the window the treasurer
// works in (the active modal dialog, else the active window), so it never
// hides behind its dialog, and waits for an answer. The caption names the
// dialog or the program, as every box of the program does.
namespace Meldung {

// A failure: something was not done. The box's one button is `knopf`.
void fehler(const QString& titel, const QString& text, QMessageBox::StandardButton knopf = QMessageBox::Ok);
// Done, but not all of it: the treasurer has to look at something.
void warnung(const QString& titel, const QString& text);
// Done, or a plain piece of information.
void hinweis(const QString& titel, const QString& text);
// A question; returns the button chosen. The default button is the one
// Return presses: `standard`, or the box's own choice without one.
QMessageBox::StandardButton frage(const QString& titel, const QString& text,
                                  QMessageBox::StandardButtons knoepfe = QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::StandardButton standard = QMessageBox::NoButton);

// Whether a file the program is to write may replace the file `datei`
// already there: asked under `titel` ("Datei DATEI überschreiben?", Ok or
// Cancel); true without a question when there is no such file.
bool ueberschreiben(const QString& titel, const QString& datei);

// The window a box opens over: the active modal dialog, else the active
// window, else none.
QWidget* elternfenster();

}  // namespace Meldung

#endif

#ifndef VEMO_BLZLESEN_H
#define VEMO_BLZLESEN_H

class QWidget;

// Replaces table blzdatei with the records of a bank-code file that the
// user picks (the reading: BlzDateiEinlesen, core/blzdatei.h) and tells in
// a box how it ended. Cancelling the file dialog does nothing.
void BlzDateiLesen(QWidget* hauptfenster);

#endif

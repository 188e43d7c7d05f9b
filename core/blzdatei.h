#ifndef VEMO_BLZDATEI_H
#define VEMO_BLZDATEI_H

class QWidget;

// Replaces table blzdatei with the records of a bank-code file in the
// fixed-width layout of the Bundesbank, chosen by the user. The table keeps
// its old rows unless the whole file was stored.
void BlzDateiLesen(QWidget* hauptfenster);

#endif

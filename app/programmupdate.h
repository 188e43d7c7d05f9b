#ifndef VEMO_PROGRAMMUPDATE_H
#define VEMO_PROGRAMMUPDATE_H

class QWidget;

// Installs a new program file from an update archive that the user picks
// (the steps: UpdateInstallieren, core/update.h) and tells in a box whether
// the program was updated. Cancelling the file dialog does nothing.
void ProgrammUpdate(QWidget* hauptfenster);

#endif

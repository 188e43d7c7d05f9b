#ifndef VEMO_UPDATE_H
#define VEMO_UPDATE_H

#include <QByteArray>
#include <QString>

#include <functional>

// The steps of installing a new program file, without any dialog (the main
// window asks for the archive and tells the outcome).

// What became of an update.
enum class UpdateErgebnis {
    KeinVerzeichnis,    // no private working directory could be made
    Ungueltig,          // the archive holds no program "vemo" of this kind
    NichtAktualisiert,  // the program file was not replaced
    Aktualisiert,       // the new program is in place
};

// Installs the program in the update archive `archiv`: unpacks it into a
// new private directory and copies its "vemo" over the running program with
// administrator rights, asked for in a terminal. When the copy fails after
// the old program was moved aside, the old program goes back in place; a
// program at the program path is kept as its ".bak" first. Once the new
// program is in place the working directory is removed.
UpdateErgebnis UpdateInstallieren(const QString& archiv);

// Whether the file is a program of the running program's kind (the same
// ELF class, byte order and machine); the update installs nothing else.
bool UpdateIstProgramm(const QString& datei);

// A text as one word for the shell, whatever characters it holds.
QString ShellWort(const QString& text);

// Runs one command text with sh and returns its exit status (-1 when it
// did not run to an end).
int UpdateShell(const QByteArray& befehl);

// Replaces the runner of the update's commands (tests watch the commands
// through it). An empty function restores UpdateShell.
void UpdateShellErsetzen(std::function<int(const QByteArray&)> shell);
// Installs over another file than the running program (tests). An empty
// path restores the running program's own.
void UpdateProgrammErsetzen(const QString& pfad);

#endif

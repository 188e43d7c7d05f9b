#ifndef VEMO_ZWEITESPROGRAMM_H
#define VEMO_ZWEITESPROGRAMM_H

#include <QProcess>
#include <QStringList>

// A second running program on the same database file: the program's own
// start and posting routine in a process of its own (vemo_zweitesprogramm,
// built beside the test programs), which another program's restore can
// replace the file under. It opens the file as the start does and then
// carries out one command at a time: "buchen" (a booking of 1,00 EUR),
// "lesen" (the number of bookings it sees), "wiederherstellen DATEI" (a
// restore of the backup DATEI, which replaces the file under every other
// program on it), "erstellen" (the payment run made anew from the stored
// settings, every kind ticked) or "abschliessen" (the payment run
// closed).
class ZweitesProgramm
{
public:
    explicit ZweitesProgramm(const QString& datei);
    ~ZweitesProgramm();
    ZweitesProgramm(const ZweitesProgramm&) = delete;
    ZweitesProgramm& operator=(const ZweitesProgramm&) = delete;

    // Whether it opened the file and waits for commands.
    bool isValid() const { return bereit; }
    // Carries out a command; the lines it wrote until its answer or its
    // end: "gebucht N", "nicht gebucht", "buchungen N", "wiederhergestellt",
    // "nicht wiederhergestellt", "erstellt N" (the run's rows), "nicht
    // erstellt", "abgeschlossen" or "nicht abgeschlossen", and before them
    // "box CAPTION|TEXT" for each box it showed (line breaks as "\n").
    QStringList befehl(const QString& befehl);
    // Waits for the process to end: its exit code, -1 when it did not end
    // by itself.
    int ende();

private:
    QProcess prozess;
    bool bereit = false;
};

#endif

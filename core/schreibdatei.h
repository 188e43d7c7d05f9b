#ifndef VEMO_SCHREIBDATEI_H
#define VEMO_SCHREIBDATEI_H

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// The files the program writes from the database: backups, the DTAUS file,
// the CSV exports. They hold members' addresses and bank accounts, so none
// of them is ever more readable than the database file itself: read and
// write for its owner, and for the group and the others no more than the
// database file grants them (the process's umask may narrow a new file
// further). Without a database file to go by, only the owner may read.

// The permissions such a file may have at most.
QFileDevice::Permissions SchreibRechte();
// Narrows the permissions of an existing regular file to SchreibRechte();
// they are never widened, and other files (devices) are left alone. False
// when they could not be changed.
bool SchreibRechteBegrenzen(const QString& pfad);

// The file a write to `pfad` replaces: where `pfad` is a link to an
// existing file, the file it points to (so the link stays); else `pfad`.
QString SchreibZiel(const QString& pfad);

// A file that takes its name only once it was written whole: the bytes go
// into a new file beside the target (created with no more than
// SchreibRechte(); an existing target's own narrower permissions are kept),
// which is forced onto the disk and then renamed over the target. Until
// then, and after any failure, the target is as it was and the new file is
// gone. A target that is a link is replaced where the link points to.
class SchreibDatei
{
public:
    explicit SchreibDatei(const QString& ziel);
    ~SchreibDatei();
    SchreibDatei(const SchreibDatei&) = delete;
    SchreibDatei& operator=(const SchreibDatei&) = delete;

    // Creates the new file beside the target. False when it cannot be made
    // (no name, a missing or write-protected directory, a target that is no
    // regular file).
    bool oeffnen();
    // Appends bytes; false once a write fell short.
    bool schreiben(const char* daten, qint64 laenge);
    bool schreiben(const QByteArray& daten) { return schreiben(daten.constData(), daten.size()); }
    // Flushes the file to disk, closes it and gives it the target's name.
    // False when any step since oeffnen() failed; the target is then
    // unchanged.
    bool abschliessen();
    // Removes the new file; the target stays as it was.
    void verwerfen();

    // The system's reason for the first failure ("Auf dem Gerät ist kein
    // Speicherplatz mehr verfügbar").
    QString fehler() const { return grund; }

private:
    bool scheitern(int fehlerNummer);

    QString ziel;
    QByteArray neu;
    QString grund;
    int fd = -1;
    bool gescheitert = false;
};

#endif

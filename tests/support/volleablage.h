#ifndef VEMO_VOLLEABLAGE_H
#define VEMO_VOLLEABLAGE_H

#include <QString>
#include <QTemporaryDir>

// A directory on a small file system of its own that can be filled up, for
// the files the program writes (PDF prints, the DTAUS file, backups), as on
// a treasurer's full disk. As root (tests and CI run as root) it is a tmpfs
// mounted on a temporary directory for the object's life. Where no file
// system can be mounted, the directory is a plain one and its fullness is
// injected instead: every write() into a file in it beyond the free space
// fails with ENOSPC. One at a time.
class VolleAblage
{
public:
    VolleAblage();
    ~VolleAblage();
    VolleAblage(const VolleAblage&) = delete;
    VolleAblage& operator=(const VolleAblage&) = delete;

    bool isValid() const { return gueltig; }
    // Whether a real file system was mounted (else the fault is injected).
    bool gemountet() const { return eingehaengt; }
    QString pfad() const { return verzeichnis.path(); }
    QString filePath(const QString& name) const { return verzeichnis.filePath(name); }

    // Fills the file system but for about `frei` bytes (whole pages).
    bool fuellen(qint64 frei);
    // Makes all its room free again.
    void freigeben();
    // Mounts the file system again read-only, as a stick whose switch is
    // set or a share mounted so: nothing in it may be written, not even by
    // root. False where none was mounted.
    bool nurLesbar();

private:
    QTemporaryDir verzeichnis;
    bool gueltig = false;
    bool eingehaengt = false;
};

#endif

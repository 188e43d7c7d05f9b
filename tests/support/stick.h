#ifndef VEMO_STICK_H
#define VEMO_STICK_H

#include <QString>
#include <QTemporaryDir>

// A USB stick pulled in the middle of the work: a small file system (ext4
// without a journal) on a loop device over an image file, mounted on a
// temporary directory while the object lives. abziehen() shrinks the device
// under the mounted file system to its first 256 KB, as when the stick is
// gone: reading what lies beyond, and writing new data onto it, fail with
// EIO ("Input/output error"), while the directory still lists its files.
// It needs root and losetup and mkfs.ext4 (util-linux, e2fsprogs);
// elsewhere isValid() is false and warum() says why, for the test's skip.
class Stick
{
public:
    Stick();
    ~Stick();
    Stick(const Stick&) = delete;
    Stick& operator=(const Stick&) = delete;

    bool isValid() const { return gueltig; }
    QString warum() const { return grund; }
    QString pfad() const { return mountpunkt; }
    QString filePath(const QString& name) const { return mountpunkt + '/' + name; }

    // Pulls the stick: what was written so far is on it, nothing of it is
    // kept in memory, and the device ends after 256 KB.
    bool abziehen();

private:
    bool ausfuehren(const QString& programm, const QStringList& argumente, QString* ausgabe = nullptr);

    QTemporaryDir arbeit;
    QString bild;
    QString geraet;
    QString mountpunkt;
    bool gemountet = false;
    bool gueltig = false;
    QString grund;
};

#endif

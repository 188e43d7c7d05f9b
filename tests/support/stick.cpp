/*
 * Builds a small ext4 file system on a loop device over an image file and later cuts the device
 * short beneath it. The constructor works step by step and stops at the first failure, with the
 * reason in grund. The destructor undoes just the steps that gemountet and geraet record, so a
 * half-built object is taken down too.
 */
#include "tests/support/stick.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/programmlauf.h"

Stick::Stick()
{
    if (geteuid() != 0) {
        grund = "a loop device needs root";
        return;
    }
    bild = arbeit.filePath("stick.img");
    mountpunkt = arbeit.filePath("stick");
    QFile f(bild);
    // 32 << 20 is 32 MB, far more than the 256 KB that abziehen() leaves.
    if (!arbeit.isValid() || !QDir().mkpath(mountpunkt) || !f.open(QIODevice::WriteOnly) || !f.resize(32 << 20)) {
        grund = "no image file for the loop device";
        return;
    }
    f.close();
    QString ausgabe;
    if (!ausfuehren("losetup", {"-f", "--show", bild}, &ausgabe))
        return;
    geraet = ausgabe.trimmed();
    if (!ausfuehren("mkfs.ext4", {"-q", "-b", "4096", "-N", "64", "-m", "0", "-O", "^has_journal,^resize_inode",
                                  geraet}))
        return;
    gemountet = ausfuehren("mount", {geraet, mountpunkt});
    gueltig = gemountet;
}

Stick::~Stick()
{
    // The mount goes before its device; -l detaches it even while a file on it is still open.
    if (gemountet)
        ausfuehren("umount", {"-l", mountpunkt});
    if (!geraet.isEmpty())
        ausfuehren("losetup", {"-d", geraet});
}

bool Stick::ausfuehren(const QString& programm, const QStringList& argumente, QString* ausgabe)
{
    const ProgrammLauf p = ProgrammAusfuehren(programm, argumente);
    if (!p.ok()) {
        grund = programm + " " + argumente.join(' ') + ": " + QString::fromLocal8Bit(p.fehlerAusgabe).trimmed()
                + p.warum;
        return false;
    }
    if (ausgabe)
        *ausgabe = QString::fromLocal8Bit(p.ausgabe);
    return true;
}

bool Stick::abziehen()
{
    // Everything on the stick, out of the page cache: a later read must
    // reach the device.
    QDirIterator alle(mountpunkt, QDir::Files, QDirIterator::Subdirectories);
    while (alle.hasNext()) {
        // fsync() comes first, as POSIX_FADV_DONTNEED drops clean pages only.
        const int fd = ::open(QFile::encodeName(alle.next()).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fsync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    // Without -c the loop device would keep the old size of the image.
    return QFile::resize(bild, 256 << 10) && ausfuehren("losetup", {"-c", geraet});
}

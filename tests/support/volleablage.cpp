#include "tests/support/volleablage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr qint64 groesse = 4 * 1024 * 1024;
const char* const ballast = "ballast";

// The injected fault where nothing can be mounted: the directory and the
// bytes its files may still take (-1: no limit).
std::atomic<bool> begrenzt{false};
std::atomic<qint64> rest{-1};
QByteArray ablagePfad;

// Whether the descriptor is open on a file in the directory.
bool inAblage(int fd)
{
    char link[64];
    char pfad[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, pfad, sizeof pfad - 1);
    return n > 0 && QByteArray(pfad, int(n)).startsWith(ablagePfad + "/");
}

}  // namespace

// Every write of the process passes here while the fault is injected: the
// program's own file writes go through the C library's write(), which this
// definition stands in for.
extern "C" ssize_t write(int fd, const void* buf, size_t n)
{
    using Schreiben = ssize_t (*)(int, const void*, size_t);
    static const Schreiben echt = reinterpret_cast<Schreiben>(dlsym(RTLD_NEXT, "write"));
    if (begrenzt.load() && rest.load() >= 0 && inAblage(fd)) {
        if (rest.load() == 0) {
            errno = ENOSPC;
            return -1;
        }
        n = std::min<size_t>(n, size_t(rest.load()));
        const ssize_t geschrieben = echt(fd, buf, n);
        if (geschrieben > 0)
            rest -= geschrieben;
        return geschrieben;
    }
    return echt(fd, buf, n);
}

VolleAblage::VolleAblage()
{
    if (!verzeichnis.isValid())
        return;
    const QByteArray dir = QFile::encodeName(verzeichnis.path());
    const QByteArray optionen = "size=" + QByteArray::number(groesse) + ",mode=0700";
    eingehaengt = ::mount("tmpfs", dir.constData(), "tmpfs", 0, optionen.constData()) == 0;
    if (!eingehaengt) {
        ablagePfad = QFile::encodeName(QDir(verzeichnis.path()).canonicalPath());
        rest = -1;
        begrenzt = true;
    }
    gueltig = true;
}

VolleAblage::~VolleAblage()
{
    if (eingehaengt)
        ::umount2(QFile::encodeName(verzeichnis.path()).constData(), MNT_DETACH);
    begrenzt = false;
    rest = -1;
}

bool VolleAblage::fuellen(qint64 frei)
{
    if (!eingehaengt) {
        rest = frei;
        return gueltig;
    }
    // Ballast until the file system refuses, then given back down to the
    // free room.
    const int fd = ::open(QFile::encodeName(filePath(ballast)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(64 * 1024, 'b');
    qint64 geschrieben = 0;
    ssize_t n;
    while ((n = ::write(fd, block.constData(), size_t(block.size()))) > 0)
        geschrieben += n;
    const bool voll = errno == ENOSPC && ::ftruncate(fd, qMax<qint64>(0, geschrieben - frei)) == 0;
    ::close(fd);
    return voll;
}

void VolleAblage::freigeben()
{
    rest = -1;
    QFile::remove(filePath(ballast));
}

bool VolleAblage::nurLesbar()
{
    return eingehaengt
           && ::mount("tmpfs", QFile::encodeName(verzeichnis.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                      nullptr)
                  == 0;
}

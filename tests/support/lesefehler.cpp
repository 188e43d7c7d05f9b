#include "tests/support/lesefehler.h"

#include <QByteArray>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::atomic<bool> scharf{false};
QByteArray zielPfad;
qint64 fehlerAb = 0;

// Whether the descriptor is open on the file that fails.
bool betrifft(int fd)
{
    char link[64];
    char pfad[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, pfad, sizeof pfad - 1);
    return n > 0 && QByteArray(pfad, int(n)) == zielPfad;
}

// Whether reads of the descriptor fail from the byte on.
bool scharfFuer(int fd)
{
    return scharf.load() && betrifft(fd);
}

// How many of `n` bytes at `pos` of the failing file may be read; -1 (errno
// EIO) when the read starts at or past the failing byte.
ssize_t lesbar(off_t pos, size_t n)
{
    if (pos >= fehlerAb) {
        errno = EIO;
        return -1;
    }
    return ssize_t(std::min<size_t>(n, size_t(fehlerAb - pos)));
}

// SQLite reads a database with pread64(), through its table of system calls,
// which lets the call be replaced.
using Pread64 = ssize_t (*)(int, void*, size_t, off_t);
Pread64 echtesPread64 = nullptr;

ssize_t sqlitePread64(int fd, void* buf, size_t n, off_t pos)
{
    const ssize_t m = scharfFuer(fd) ? lesbar(pos, n) : ssize_t(n);
    return m < 0 ? m : echtesPread64(fd, buf, size_t(m), pos);
}

sqlite3_vfs* unixVfs()
{
    return sqlite3_vfs_find("unix");
}

}  // namespace

// Every read of the process passes here: the program's own file reads go
// through the C library's read(), which this definition stands in for.
extern "C" ssize_t read(int fd, void* buf, size_t n)
{
    using Lesen = ssize_t (*)(int, void*, size_t);
    static const Lesen echt = reinterpret_cast<Lesen>(dlsym(RTLD_NEXT, "read"));
    const ssize_t m = scharfFuer(fd) ? lesbar(lseek(fd, 0, SEEK_CUR), n) : ssize_t(n);
    return m < 0 ? m : echt(fd, buf, size_t(m));
}

Lesefehler::Lesefehler(const QString& pfad, qint64 ab)
{
    zielPfad = QFileInfo(pfad).canonicalFilePath().toLocal8Bit();
    fehlerAb = ab;
    sqlite3_vfs* vfs = unixVfs();
    echtesPread64 = reinterpret_cast<Pread64>(vfs->xGetSystemCall(vfs, "pread64"));
    vfs->xSetSystemCall(vfs, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(sqlitePread64));
    scharf = true;
}

Lesefehler::~Lesefehler()
{
    scharf = false;
    sqlite3_vfs* vfs = unixVfs();
    vfs->xSetSystemCall(vfs, "pread64", nullptr);
}

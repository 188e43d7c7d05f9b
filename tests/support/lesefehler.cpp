#include "tests/support/lesefehler.h"

#include <QByteArray>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <dlfcn.h>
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

}  // namespace

// Every read of the process passes here: the program's own file reads go
// through the C library's read(), which this definition stands in for.
extern "C" ssize_t read(int fd, void* buf, size_t n)
{
    using Lesen = ssize_t (*)(int, void*, size_t);
    static const Lesen echt = reinterpret_cast<Lesen>(dlsym(RTLD_NEXT, "read"));
    if (scharf.load() && betrifft(fd)) {
        const off_t pos = lseek(fd, 0, SEEK_CUR);
        if (pos >= fehlerAb) {
            errno = EIO;
            return -1;
        }
        n = std::min<size_t>(n, size_t(fehlerAb - pos));
    }
    return echt(fd, buf, n);
}

Lesefehler::Lesefehler(const QString& pfad, qint64 ab)
{
    zielPfad = QFileInfo(pfad).canonicalFilePath().toLocal8Bit();
    fehlerAb = ab;
    scharf = true;
}

Lesefehler::~Lesefehler()
{
    scharf = false;
}

/*
 * Reads and writes files byte for byte, has Python's csv module write or parse the same data as an
 * independent check, and offers guards that change process or file state for one scope. Each guard
 * stores the old state in its constructor and puts it back in its destructor. Umask, working
 * directory and user belong to the whole process, so nested guards must end in reverse order.
 * Schreibschutz asks for the effective user at both ends, so it must be destroyed under the same
 * user that created it.
 */
#include "dateien.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/programmlauf.h"

QByteArray dateiInhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool schreibeDatei(const QString& pfad, const QByteArray& bytes)
{
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool schreibeCsvPython(const QString& pfad, const QList<QStringList>& zeilen, const QString& trenner,
                       const QString& kodierung, const QString& optionen)
{
    // Rows travel as JSON on standard input, so quotes, separators and line feeds in a cell reach
    // Python intact. The options become keyword arguments through dict(...), and naming delimiter
    // there again makes Python fail. newline='' stops Python from translating the line ends the
    // writer produces.
    static const char* const skript = "import csv, json, sys\n"
                                      "rows = json.load(sys.stdin)\n"
                                      "opts = eval('dict(' + sys.argv[4] + ')', {'csv': csv})\n"
                                      "with open(sys.argv[1], 'w', newline='', encoding=sys.argv[2]) as f:\n"
                                      "    csv.writer(f, delimiter=sys.argv[3], **opts).writerows(rows)\n";
    QJsonArray reihen;
    for (const QStringList& z : zeilen)
        reihen.append(QJsonArray::fromStringList(z));
    // The interpreter with Debian's packages, not whatever comes first.
    return ProgrammBefragen("/usr/bin/python3", {"-c", skript, pfad, kodierung, trenner, optionen},
                            QJsonDocument(reihen).toJson(QJsonDocument::Compact))
        .ok();
}

QList<QStringList> leseCsvPython(const QString& pfad, const QString& trenner, const QString& kodierung, bool* ok,
                                 const QString& anfuehrung)
{
    static const char* const skript = "import csv, json, sys\n"
                                      "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
                                      "    json.dump(list(csv.reader(f, delimiter=sys.argv[3], quotechar=sys.argv[4])),"
                                      " sys.stdout)\n";
    const ProgrammLauf python =
        ProgrammBefragen("/usr/bin/python3", {"-c", skript, pfad, kodierung, trenner, anfuehrung});
    // An empty file and a failed run both give an empty list; only *ok tells them apart.
    if (ok)
        *ok = python.ok();
    QList<QStringList> zeilen;
    if (!python.ok())
        return zeilen;
    for (const QJsonValue& z : QJsonDocument::fromJson(python.ausgabe).array()) {
        QStringList felder;
        for (const QJsonValue& f : z.toArray())
            felder << f.toString();
        zeilen << felder;
    }
    return zeilen;
}

int dateiModus(const QString& pfad)
{
    struct stat st;
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return -1;
    // Drops the file type and keeps permission, setuid, setgid and sticky bits: 0100644 becomes
    // 0644.
    return int(st.st_mode & 07777);
}

Umask::Umask(unsigned maske)
    : vorher(::umask(mode_t(maske)))
{
}

Umask::~Umask()
{
    ::umask(mode_t(vorher));
}

// The members are initialised in declaration order, so the old path is read before the directory
// changes.
Arbeitsverzeichnis::Arbeitsverzeichnis(const QString& pfad)
    : vorher(QDir::currentPath())
    , gewechselt(QDir::setCurrent(pfad))
{
}

Arbeitsverzeichnis::~Arbeitsverzeichnis()
{
    if (gewechselt)
        QDir::setCurrent(vorher);
}

Schreibschutz::Schreibschutz(const QString& pfad)
    : pfad(pfad)
{
    const QByteArray name = QFile::encodeName(pfad);
    struct stat st;
    if (::stat(name.constData(), &st) != 0) {
        grund = qt_error_string(errno);
        return;
    }
    // Set before immutable() is called, which chooses its open flags by it.
    verzeichnis = S_ISDIR(st.st_mode);
    // Kept for the destructor, while the file gets the mode without write bits, such as 0555 for
    // 0755. If stat failed, modus stays 0 and the destructor leaves the mode alone.
    modus = st.st_mode & 07777;
    ::chmod(name.constData(), modus & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    if (geteuid() == 0 && !immutable(true))
        return;
    // Tried as the program would write: a new file in the directory, or
    // the file opened for writing.
    const QString probe = verzeichnis ? QDir(pfad).filePath("probe") : pfad;
    // Without O_TRUNC, so a file that can still be opened keeps its content; in a directory, the
    // probe file is removed again.
    const int fd = ::open(QFile::encodeName(probe).constData(), verzeichnis ? O_WRONLY | O_CREAT : O_WRONLY, 0600);
    gewirkt = fd < 0;
    if (fd >= 0) {
        ::close(fd);
        if (verzeichnis)
            QFile::remove(probe);
        grund = "a write still succeeds";
    }
}

Schreibschutz::~Schreibschutz()
{
    // The flag has to go first, since the kernel refuses to change the mode of an immutable file.
    if (geteuid() == 0)
        immutable(false);
    if (modus)
        ::chmod(QFile::encodeName(pfad).constData(), modus);
}

bool Schreibschutz::immutable(bool an)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | (verzeichnis ? O_DIRECTORY : 0));
    if (fd < 0) {
        grund = "cannot open it for chattr: " + qt_error_string(errno);
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Changes this one bit of the flags just read, so the file's other attributes survive.
        flags = an ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // The message is built before close(), which could overwrite errno.
    if (!ok)
        grund = "the file system refuses the immutable flag (chattr +i): " + qt_error_string(errno);
    ::close(fd);
    return ok;
}

AlsBenutzer::AlsBenutzer()
{
    if (geteuid() != 0) {
        // Valid although nothing was switched; gewechselt stays false, and the destructor then
        // does nothing.
        gueltig = true;
        return;
    }
    // The first call only counts the groups and the second fetches them. This must precede
    // setgroups, which drops the list the destructor needs.
    const int n = ::getgroups(0, nullptr);
    QList<gid_t> alle(qMax(n, 0));
    if (n > 0 && ::getgroups(n, alle.data()) != n) {
        grund = "cannot read the process's groups: " + qt_error_string(errno);
        return;
    }
    for (gid_t g : alle)
        gruppen << unsigned(g);
    // nobody and nogroup, real and effective; the groups first, while the
    // process may still change them.
    gewechselt = ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 0) == 0
                 && ::setresuid(65534, 65534, 0) == 0;
    gueltig = gewechselt;
    if (!gewechselt)
        grund = "cannot act as user nobody: " + qt_error_string(errno);
}

AlsBenutzer::~AlsBenutzer()
{
    // Also goes on when a switch failed halfway and the process is still root, so groups already
    // dropped come back.
    if (geteuid() != 0 && !gewechselt)
        return;
    // Allowed because the saved user is still 0. It comes first, as restoring the groups needs
    // root's rights again.
    if (::setresuid(0, 0, 0) != 0)
        return;
    ::setresgid(0, 0, 0);
    QList<gid_t> alle;
    for (unsigned g : gruppen)
        alle << gid_t(g);
    ::setgroups(size_t(alle.size()), alle.constData());
}

/*
 * Limits how readable the program's files are and replaces a target only by a finished copy. The
 * limit is taken from the mode of the default connection's database file whenever it is asked for.
 * A SchreibDatei goes through oeffnen(), schreiben() and abschliessen(), which share the
 * descriptor, the temporary name and a failure flag that makes later steps refuse until the next
 * oeffnen(). The destructor discards what was not completed.
 */
#include "core/schreibdatei.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fehlergrund.h"

namespace {

constexpr mode_t nurEigner = S_IRUSR | S_IWUSR;
constexpr mode_t gruppeUndAndere = S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

// The mode SchreibRechte() stands for.
mode_t erlaubt()
{
    // The connection is only looked up, not opened (false). Without one the name is empty and the
    // mode is 0600.
    const QString db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false).databaseName();
    struct stat st;
    if (db.isEmpty() || ::stat(QFile::encodeName(db).constData(), &st) != 0)
        return nurEigner;
    return nurEigner | (st.st_mode & gruppeUndAndere);
}

QFileDevice::Permissions rechte(mode_t m)
{
    QFileDevice::Permissions p;
    const QList<QPair<mode_t, QFileDevice::Permission>> bits{
        {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto& [bit, recht] : bits)
        if (m & bit)
            p |= recht;
    return p;
}

}  // namespace

QFileDevice::Permissions SchreibRechte()
{
    return rechte(erlaubt());
}

bool SchreibRechteBegrenzen(const QString& pfad)
{
    const QByteArray name = QFile::encodeName(pfad);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return false;
    // Devices and pipes are not the program's files.
    if (!S_ISREG(st.st_mode))
        return true;
    const mode_t bisher = st.st_mode & 07777;
    // Only the group and other bits that the database file lacks are cleared: with a database of
    // 0640, a file of 0664 becomes 0640.
    const mode_t begrenzt = bisher & ~(gruppeUndAndere & ~erlaubt());
    return begrenzt == bisher || ::chmod(name.constData(), begrenzt) == 0;
}

QString SchreibZiel(const QString& pfad)
{
    const QFileInfo info(pfad);
    // A dangling link has no canonical path, so the path itself is kept.
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : pfad;
}

SchreibDatei::SchreibDatei(const QString& ziel)
    : ziel(SchreibZiel(ziel))
{
}

SchreibDatei::~SchreibDatei()
{
    verwerfen();
}

bool SchreibDatei::scheitern(int fehlerNummer)
{
    // Only the first failure sets the reason, so errors that follow from it do not hide it.
    if (!gescheitert)
        grund = FehlerGrund(fehlerNummer);
    gescheitert = true;
    return false;
}

bool SchreibDatei::oeffnen()
{
    verwerfen();
    gescheitert = false;
    grund.clear();
    // Without a name the new file would land in the working directory.
    if (ziel.isEmpty())
        return scheitern(ENOENT);
    const QByteArray zielName = QFile::encodeName(ziel);
    mode_t modus = erlaubt();
    struct stat st;
    const bool vorhanden = ::stat(zielName.constData(), &st) == 0;
    if (vorhanden) {
        if (!S_ISREG(st.st_mode)) {
            gescheitert = true;
            grund = QStringLiteral("Keine gewöhnliche Datei");
            return false;
        }
        // With 0640 allowed and a target of 0600, the new file gets 0600.
        modus &= st.st_mode;
    }
    // A name of its own beside the target; the mode is given at creation
    // (narrowed by the umask), so the file is never more readable than
    // allowed, not even for a moment.
    for (int versuch = 0; versuch < 100; ++versuch) {
        const QByteArray name =
            zielName + "." + QByteArray::number(QRandomGenerator::global()->generate() % 0x1000000, 36);
        // O_EXCL makes the call fail where the name is taken, so no existing file is overwritten;
        // only in that case is another random name tried.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modus);
        if (fd >= 0) {
            neu = name;
            // An existing target keeps its permissions as far as allowed.
            if (vorhanden)
                ::fchmod(fd, modus);
            return true;
        }
        if (errno != EEXIST)
            return scheitern(errno);
    }
    return scheitern(EEXIST);
}

bool SchreibDatei::schreiben(const char* daten, qint64 laenge)
{
    if (fd < 0 || gescheitert)
        return false;
    while (laenge > 0) {
        // write() may take fewer bytes than asked for; the loop goes on behind those taken.
        const ssize_t n = ::write(fd, daten, size_t(laenge));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return scheitern(errno);
        }
        daten += n;
        laenge -= n;
    }
    return true;
}

bool SchreibDatei::abschliessen()
{
    if (fd < 0 || gescheitert) {
        verwerfen();
        return false;
    }
    // The data is forced out before the rename, as a crash could otherwise leave the target's name
    // on incomplete contents. close() runs even after a failed fsync(), so the descriptor is not
    // leaked.
    const bool geschrieben = ::fsync(fd) == 0 || scheitern(errno);
    const bool geschlossen = ::close(fd) == 0 || scheitern(errno);
    fd = -1;
    if (!geschrieben || !geschlossen || ::rename(neu.constData(), QFile::encodeName(ziel).constData()) != 0) {
        scheitern(errno);
        verwerfen();
        return false;
    }
    neu.clear();
    // The new name is on the disk once the directory is.
    const int verzeichnis =
        ::open(QFile::encodeName(QFileInfo(ziel).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened, so a directory that cannot be opened does not count as a
    // failure.
    if (verzeichnis >= 0) {
        ::fsync(verzeichnis);
        ::close(verzeichnis);
    }
    return true;
}

void SchreibDatei::verwerfen()
{
    // After a successful abschliessen() both fd and neu are reset, so the renamed file is left
    // alone here.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    if (!neu.isEmpty())
        ::unlink(neu.constData());
    neu.clear();
}

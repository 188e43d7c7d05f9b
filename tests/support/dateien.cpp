#include "dateien.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <sys/stat.h>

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
    static const char* const skript = "import csv, json, sys\n"
                                      "rows = json.load(sys.stdin)\n"
                                      "opts = eval('dict(' + sys.argv[4] + ')', {'csv': csv})\n"
                                      "with open(sys.argv[1], 'w', newline='', encoding=sys.argv[2]) as f:\n"
                                      "    csv.writer(f, delimiter=sys.argv[3], **opts).writerows(rows)\n";
    QJsonArray reihen;
    for (const QStringList& z : zeilen)
        reihen.append(QJsonArray::fromStringList(z));
    // The interpreter with Debian's packages, not whatever comes first.
    QProcess python;
    python.start("/usr/bin/python3", {"-c", skript, pfad, kodierung, trenner, optionen});
    if (!python.waitForStarted())
        return false;
    python.write(QJsonDocument(reihen).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    return python.waitForFinished() && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

QList<QStringList> leseCsvPython(const QString& pfad, const QString& trenner, const QString& kodierung, bool* ok)
{
    static const char* const skript = "import csv, json, sys\n"
                                      "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
                                      "    json.dump(list(csv.reader(f, delimiter=sys.argv[3])), sys.stdout)\n";
    QProcess python;
    python.start("/usr/bin/python3", {"-c", skript, pfad, kodierung, trenner});
    const bool gelesen = python.waitForFinished() && python.exitStatus() == QProcess::NormalExit
                         && python.exitCode() == 0;
    if (ok)
        *ok = gelesen;
    QList<QStringList> zeilen;
    if (!gelesen)
        return zeilen;
    for (const QJsonValue& z : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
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

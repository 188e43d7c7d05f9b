#include "core/update.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <sys/wait.h>

namespace {

std::function<int(const QByteArray&)> ersatzShell;
QString ersatzProgramm;

int ausfuehren(const QString& befehl)
{
    // The shell gets the text in the system's encoding, as file names are.
    const QByteArray text = QFile::encodeName(befehl);
    return ersatzShell ? ersatzShell(text) : UpdateShell(text);
}

// The text for a double-quoted word of the shell: only \ " $ and ` keep
// a meaning there, so each gets a backslash.
QString inDoppelQuotes(const QString& text)
{
    QString aus;
    for (const QChar c : text) {
        if (c == '\\' || c == '"' || c == '$' || c == '`')
            aus += '\\';
        aus += c;
    }
    return '"' + aus + '"';
}

// Creates the working directory atomically, for the owner only.
QString arbeitsverzeichnis()
{
    QByteArray muster = QFile::encodeName(QDir::tempPath() + "/VEMOXXXXXX");
    if (!::mkdtemp(muster.data()))
        return QString();
    return QFile::decodeName(muster);
}

// True when `a` holds a regular file with exactly the bytes of `b`.
bool gleicherInhalt(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (true) {
        const QByteArray ba = fa.read(1 << 16);
        const QByteArray bb = fb.read(1 << 16);
        if (ba != bb)
            return false;
        if (ba.isEmpty())
            return fa.error() == QFileDevice::NoError && fb.error() == QFileDevice::NoError;
    }
}

// The part of an ELF header that says what kind of program a file is:
// magic, class (32 or 64 bit), byte order and version, and the machine.
QByteArray programmArt(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray kopf = f.read(20);
    if (kopf.size() < 20 || !kopf.startsWith("\x7f" "ELF"))
        return QByteArray();
    return kopf.left(7) + kopf.mid(18, 2);
}

}  // namespace

bool UpdateIstProgramm(const QString& datei)
{
    const QByteArray art = programmArt(datei);
    return !art.isEmpty() && art == programmArt(QCoreApplication::applicationFilePath());
}

QString ShellWort(const QString& text)
{
    QString wort = text;
    wort.replace('\'', "'\\''");
    return '\'' + wort + '\'';
}

int UpdateShell(const QByteArray& befehl)
{
    const int status = std::system(befehl.constData());
    if (status == -1 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void UpdateShellErsetzen(std::function<int(const QByteArray&)> shell)
{
    ersatzShell = std::move(shell);
}

void UpdateProgrammErsetzen(const QString& pfad)
{
    ersatzProgramm = pfad;
}

UpdateErgebnis UpdateInstallieren(const QString& archiv)
{
    const QString programm =
        ersatzProgramm.isEmpty() ? QCoreApplication::applicationFilePath() : ersatzProgramm;

    const QString verzeichnis = arbeitsverzeichnis();
    if (verzeichnis.isEmpty())
        return UpdateErgebnis::KeinVerzeichnis;
    const QString neu = verzeichnis + "/vemo";

    // Unpacks only when the directory was entered; a broken archive counts
    // as no program, even when part of it came out.
    const int entpackt = ausfuehren("cd " + ShellWort(verzeichnis) + " && cat " + ShellWort(archiv)
                                    + " | tar xf - .");
    const QFileInfo neuInfo(neu);
    if (entpackt != 0 || neuInfo.isSymLink() || !neuInfo.isFile() || !UpdateIstProgramm(neu))
        return UpdateErgebnis::Ungueltig;

    // When the copy or its mode and owner fail once the old program was
    // moved aside, the old program goes back in place: a half-copied file
    // must never be left at the program path.
    // The backup is only ever replaced by a program: a file at the program
    // path that is none is overwritten, the backup kept.
    const QString p = ShellWort(programm);
    const QString bak = ShellWort(programm + ".bak");
    const QString kopieren = "sudo cp " + ShellWort(neu) + " " + p + " && sudo chmod 755 " + p
                             + " && sudo chown root.root " + p;
    if (UpdateIstProgramm(programm))
        ausfuehren("xterm -e "
                   + inDoppelQuotes("sudo mv " + p + " " + bak + " && { " + kopieren + " || sudo mv " + bak + " "
                                    + p + "; }"));
    else
        ausfuehren("xterm -e " + inDoppelQuotes(kopieren));

    // The terminal does not pass on how the commands in it ended: the
    // installed file tells.
    if (!gleicherInhalt(programm, neu) || !QFileInfo(programm).isExecutable())
        return UpdateErgebnis::NichtAktualisiert;
    ausfuehren("rm -r " + ShellWort(verzeichnis));
    return UpdateErgebnis::Aktualisiert;
}

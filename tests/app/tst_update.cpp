#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/programmupdate.h"
#include "core/update.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/programmlauf.h"
#include "tests/support/testmain.h"

namespace {

// The execute bits are added to the permissions the file already has, so its read and write bits
// stay as they were. The result is false if either the write or the permission change fails.
bool schreibe(const QString& datei, const QByteArray& daten, bool ausfuehrbar = false)
{
    if (!schreibeDatei(datei, daten))
        return false;
    return !ausfuehrbar
           || QFile::setPermissions(datei, QFile::permissions(datei) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

// A program file of the running program's kind: its ELF header, then the
// text that tells the versions apart.
QByteArray programmDatei(const QByteArray& version)
{
    // Needs the application object, since applicationFilePath depends on it. A 64-bit ELF header
    // is exactly 64 bytes long; a 32-bit one has 52 and fits as well.
    QFile selbst(QCoreApplication::applicationFilePath());
    selbst.open(QIODevice::ReadOnly);
    return selbst.read(64) + version;
}

const QString erfolgTitel = "Neue Programmverision";
const QString erfolgText = "Programm ist aktualisiert. Bitte beenden und neu starten";

}  // namespace

// The update runs the real sh, cat and tar. The terminal and sudo have
// stand-ins on PATH: "xterm -e TEXT" runs TEXT with sh, "sudo CMD" runs CMD
// (or refuses, for the failure cases).
class TstUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void installsArchive_data();
    void installsArchive();
    void secondUpdateReplacesBackup();
    void brokenProgramKeepsBackup();
    void invalidArchive_data();
    void invalidArchive();
    void failedInstall();
    void failedCopyRestoresProgram();
    void cancelRunsNothing();
    void noWorkingDirectory();

private:
    // An archive made from inside a directory holding these files.
    QString archiv(const QString& name, const QMap<QString, QByteArray>& dateien);
    void sudo(const QByteArray& skript);
    QStringList arbeitsverzeichnisse() const;

    QTemporaryDir* tmp = nullptr;
    QString tmpdir;  // TMPDIR of the update
    QString programm;
    // Shell commands in the order the update issued them. Tests use the count to tell how far it
    // got: 1 after unpacking, 2 after the install attempt, 3 after the directory is removed.
    QList<QByteArray> befehle;
    // Values from before init changed them, for cleanup to restore.
    QByteArray altesPath, altesTmpdir;
};

void TstUpdate::init()
{
    tmp = new QTemporaryDir;
    QVERIFY(tmp->isValid());
    const QDir wurzel(tmp->path());
    wurzel.mkpath("bin");
    wurzel.mkpath("tmp");
    tmpdir = wurzel.filePath("tmp");
    QVERIFY(schreibe(wurzel.filePath("bin/xterm"),
                     "#!/bin/sh\n[ \"$1\" = -e ] && [ $# -eq 2 ] || exit 2\nexec /bin/sh -c \"$2\"\n", true));
    sudo("#!/bin/sh\nexec \"$@\"\n");

    altesPath = qgetenv("PATH");
    altesTmpdir = qgetenv("TMPDIR");
    qputenv("PATH", QFile::encodeName(wurzel.filePath("bin")) + ":" + altesPath);
    qputenv("TMPDIR", QFile::encodeName(tmpdir));

    // The installed program, in a directory whose name the shell must not
    // take apart.
    const QString programmDir = wurzel.filePath("Pro'gramme $(touch pwned) `touch pwned2` \"x\" \\ ;");
    QVERIFY(QDir().mkpath(programmDir));
    programm = QDir(programmDir).filePath("vemo");
    QVERIFY(schreibe(programm, programmDatei("altes Programm"), true));
    UpdateProgrammErsetzen(programm);

    befehle.clear();
    // Records each command and then really runs it, so tests can check both the wording and the
    // effect. The lambda holds this, and cleanup takes it out again.
    UpdateShellErsetzen([this](const QByteArray& befehl) {
        befehle << befehl;
        return UpdateShell(befehl);
    });
}

void TstUpdate::cleanup()
{
    UpdateShellErsetzen({});
    UpdateProgrammErsetzen(QString());
    qputenv("PATH", altesPath);
    // A null array means TMPDIR was not set at all. Putting it back with qputenv would leave an
    // empty variable instead of none.
    if (altesTmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", altesTmpdir);
    // Nothing outside the quoted paths ran.
    QVERIFY(!QFileInfo::exists("pwned") && !QFileInfo::exists("pwned2"));
    delete tmp;
}

void TstUpdate::sudo(const QByteArray& skript)
{
    QVERIFY(schreibe(QDir(tmp->path()).filePath("bin/sudo"), skript, true));
}

// Both the archive name and the keys of dateien may contain directories, which are created first.
// Packing "." from inside the directory gives members such as "./vemo" below a "." entry, which is
// what the update's "tar xf - ." asks for. The source directory vanishes on return; only the
// archive under tmp remains.
QString TstUpdate::archiv(const QString& name, const QMap<QString, QByteArray>& dateien)
{
    QTemporaryDir inhaltDir;
    for (auto it = dateien.begin(); it != dateien.end(); ++it) {
        const QString pfad = inhaltDir.filePath(it.key());
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        schreibe(pfad, it.value(), true);
    }
    const QString ziel = QDir(tmp->path()).filePath(name);
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    ProgrammBefragen("tar", {"cf", ziel, "-C", inhaltDir.path(), "."});
    return ziel;
}

// Gives bare names, so callers join them to tmpdir before looking inside.
QStringList TstUpdate::arbeitsverzeichnisse() const
{
    return QDir(tmpdir).entryList({"VEMO*"}, QDir::Dirs);
}

void TstUpdate::installsArchive_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "update.tar";
    // This path ends up in a shell command, where an unquoted blank would split it and the
    // apostrophe would open a string.
    QTest::newRow("blank and apostrophe") << "Neue Version/vemo 2.0 O'Neill.tar";
}

void TstUpdate::installsArchive()
{
    QFETCH(QString, name);
    const QString pfad = archiv(name, {{"vemo", programmDatei("neues Programm")}, {"liesmich.txt", "Hinweise"}});

    ModalAnswerer answerer;
    // The answers are queued beforehand because the modal dialogs block inside ProgrammUpdate.
    answerer.fileDialog(pfad).messageBox(erfolgTitel, erfolgText);
    QWidget hauptfenster;
    ProgrammUpdate(&hauptfenster);
    VERIFY_ANSWERED(answerer);

    QCOMPARE(dateiInhalt(programm), programmDatei("neues Programm"));
    QCOMPARE(dateiInhalt(programm + ".bak"), programmDatei("altes Programm"));
    // The mask keeps the owner, user, group and other digits. The expected value is 0x7755, which
    // is mode 755 with the user digit repeating the owner's, as the test runs as the file's owner.
    QCOMPARE(QFileInfo(programm).permissions() & 0x7777,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                 | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The working directory is gone again.
    QCOMPARE(arbeitsverzeichnisse(), QStringList());

    // The three commands, every path quoted.
    QCOMPARE(befehle.size(), 3);
    // Takes the text between the first two apostrophes: "cd '/t/VEMOx' && cat ..." gives
    // "/t/VEMOx". The random part of the name can't be predicted, so it is read from the command
    // and then used to build the expected ones.
    const QString dir = QString::fromUtf8(befehle[0]).section('\'', 1, 1);
    QVERIFY2(dir.startsWith(tmpdir + "/VEMO"), qPrintable(dir));
    QCOMPARE(QString::fromUtf8(befehle[0]), "cd " + ShellWort(dir) + " && cat " + ShellWort(pfad) + " | tar xf - .");
    // Two shells read this command: the first strips the double quotes, the second runs the text
    // xterm receives. The program's path must survive both.
    QVERIFY(befehle[1].startsWith("xterm -e \"sudo mv '"));
    QVERIFY(befehle[1].contains("' && sudo chown root.root '"));
    QCOMPARE(QString::fromUtf8(befehle[2]), "rm -r " + ShellWort(dir));
}

// The backup moves on by one version: after "altes Programm", "Version 2" and "Version 3", the
// ".bak" file holds "Version 2" and the oldest is gone.
void TstUpdate::secondUpdateReplacesBackup()
{
    ModalAnswerer answerer;
    answerer.fileDialog(archiv("eins.tar", {{"vemo", programmDatei("Version 2")}})).messageBox(erfolgTitel, erfolgText);
    answerer.fileDialog(archiv("zwei.tar", {{"vemo", programmDatei("Version 3")}})).messageBox(erfolgTitel, erfolgText);
    ProgrammUpdate(nullptr);
    ProgrammUpdate(nullptr);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(programm), programmDatei("Version 3"));
    QCOMPARE(dateiInhalt(programm + ".bak"), programmDatei("Version 2"));
}

void TstUpdate::brokenProgramKeepsBackup()
{
    // Whatever stands at the program path is no program: the backup stays.
    QVERIFY(schreibe(programm, "kaputt", true));
    // The older backup is the last working program here; moving "kaputt" over it would lose it.
    QVERIFY(schreibe(programm + ".bak", programmDatei("Version 1"), true));
    ModalAnswerer answerer;
    answerer.fileDialog(archiv("eins.tar", {{"vemo", programmDatei("Version 2")}})).messageBox(erfolgTitel, erfolgText);
    ProgrammUpdate(nullptr);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(dateiInhalt(programm), programmDatei("Version 2"));
    QCOMPARE(dateiInhalt(programm + ".bak"), programmDatei("Version 1"));
}

void TstUpdate::invalidArchive_data()
{
    // Selects the branch in invalidArchive. "abgeschnitten" has no branch of its own and lands in
    // the final else, as would a new value without one.
    QTest::addColumn<QString>("art");
    QTest::newRow("program in a subdirectory") << "unterordner";
    QTest::newRow("no tar archive") << "text";
    QTest::newRow("truncated archive") << "abgeschnitten";
    QTest::newRow("vemo is a text file") << "skript";
    QTest::newRow("vemo of another machine class") << "klasse";
}

void TstUpdate::invalidArchive()
{
    QFETCH(QString, art);
    QString pfad;
    if (art == "unterordner") {
        // Unpacks without error, but vemo is not at the top level of the working directory.
        pfad = archiv("u.tar", {{"neu/vemo", programmDatei("neues Programm")}});
    } else if (art == "text") {
        pfad = QDir(tmp->path()).filePath("u.tar");
        QVERIFY(schreibe(pfad, "kein Archiv"));
    } else if (art == "skript") {
        pfad = archiv("u.tar", {{"vemo", "#!/bin/sh\necho neu\n"}});
    } else if (art == "klasse") {
        QByteArray fremd = programmDatei("neues Programm");
        // Byte 4 of an ELF header is the class, 1 for 32 bit and 2 for 64 bit. Swapping it leaves
        // a valid looking header for the other class, with all else unchanged.
        fremd[4] = fremd[4] == 1 ? 2 : 1;
        pfad = archiv("u.tar", {{"vemo", fremd}});
    } else {
        // The program file is there, but cut short.
        pfad = archiv("u.tar", {{"vemo", programmDatei(QByteArray(100000, 'v'))}});
        QFile f(pfad);
        QVERIFY(f.resize(30000));
    }

    ModalAnswerer answerer;
    answerer.fileDialog(pfad).messageBox("Neue Programmversion", "Ungültige Datei");
    ProgrammUpdate(nullptr);
    VERIFY_ANSWERED(answerer);

    QCOMPARE(dateiInhalt(programm), programmDatei("altes Programm"));
    QVERIFY(!QFileInfo::exists(programm + ".bak"));
    // Only the unpacking ran: neither the install nor the removal of the directory followed.
    QCOMPARE(befehle.size(), 1);
    // The private working directory stays for a look at what came out.
    const QStringList dirs = arbeitsverzeichnisse();
    QCOMPARE(dirs.size(), 1);
    // This mask leaves out the owner digit. What remains is 0x0700: full access for the user, none
    // for group and others.
    QCOMPARE(QFileInfo(QDir(tmpdir).filePath(dirs.first())).permissions() & 0x0777,
             QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

void TstUpdate::failedInstall()
{
    // The password is refused: sudo runs nothing.
    sudo("#!/bin/sh\necho 'Sorry, try again.' >&2\nexit 1\n");
    ModalAnswerer answerer;
    answerer.fileDialog(archiv("gut.tar", {{"vemo", programmDatei("neues Programm")}}))
        .messageBox("Neue Programmversion", "Programm wurde nicht aktualisiert");
    ProgrammUpdate(nullptr);
    VERIFY_ANSWERED(answerer);

    QCOMPARE(dateiInhalt(programm), programmDatei("altes Programm"));
    // Unpacking and the refused install, but no "rm -r", so the unpacked program is still there to
    // be installed by hand.
    QCOMPARE(befehle.size(), 2);
    const QStringList dirs = arbeitsverzeichnisse();
    QCOMPARE(dirs.size(), 1);
    QCOMPARE(dateiInhalt(QDir(tmpdir).filePath(dirs.first() + "/vemo")), programmDatei("neues Programm"));
}

// The old program was moved aside, then the copy failed (a full disk):
// the old program is put back, so the program path never holds a broken
// file.
void TstUpdate::failedCopyRestoresProgram()
{
    // Only cp fails, after leaving the first 3 bytes of the source at the target. The mv commands
    // still work, so the old program can be moved aside and later back over the fragment.
    sudo("#!/bin/sh\nif [ \"$1\" = cp ]; then head -c 3 \"$2\" > \"$3\"; exit 1; fi\nexec \"$@\"\n");
    ModalAnswerer answerer;
    answerer.fileDialog(archiv("gut.tar", {{"vemo", programmDatei("neues Programm")}}))
        .messageBox("Neue Programmversion", "Programm wurde nicht aktualisiert");
    ProgrammUpdate(nullptr);
    VERIFY_ANSWERED(answerer);

    QCOMPARE(dateiInhalt(programm), programmDatei("altes Programm"));
    // Equal contents would not show that the restored file can still be started.
    QVERIFY(QFileInfo(programm).isExecutable());
    QCOMPARE(arbeitsverzeichnisse().size(), 1);
}

void TstUpdate::cancelRunsNothing()
{
    ModalAnswerer answerer;
    // No message box is queued: a cancelled dialog ends the update silently, before a working
    // directory is made.
    answerer.fileDialog("");
    ProgrammUpdate(nullptr);
    VERIFY_ANSWERED(answerer);
    QVERIFY(befehle.isEmpty());
    QCOMPARE(arbeitsverzeichnisse(), QStringList());
    QCOMPARE(dateiInhalt(programm), programmDatei("altes Programm"));
}

// No working directory can be made (the temporary directory is a file):
// nothing is unpacked or installed, and the box says so.
void TstUpdate::noWorkingDirectory()
{
    const QString datei = QDir(tmp->path()).filePath("keinVerzeichnis");
    QVERIFY(schreibe(datei, "kein Verzeichnis", false));
    // A directory can't be created below a regular file, whatever the user's rights. cleanup
    // restores the variable for the next test.
    qputenv("TMPDIR", QFile::encodeName(datei));
    ModalAnswerer answerer;
    answerer.fileDialog(archiv("gut.tar", {{"vemo", programmDatei("neues Programm")}}))
        .messageBox("Neue Programmversion", "Programm wurde nicht aktualisiert");
    ProgrammUpdate(nullptr);
    VERIFY_ANSWERED(answerer);
    QVERIFY(befehle.isEmpty());
    QCOMPARE(dateiInhalt(programm), programmDatei("altes Programm"));
}

VEMO_TEST_MAIN(TstUpdate)
#include "tst_update.moc"

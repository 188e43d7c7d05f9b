#ifndef VEMO_DATEIEN_H
#define VEMO_DATEIEN_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The bytes of files the program reads and writes, compared exactly (our
// exports are ISO 8859-1: tests write their expected bytes by hand).

// All bytes of a file; "<unreadable>" when it cannot be opened, so a
// comparison with the expected bytes shows why it failed.
QByteArray dateiInhalt(const QString& pfad);
// Writes exactly these bytes, replacing the file; false when not all were
// written.
bool schreibeDatei(const QString& pfad, const QByteArray& bytes);
// Writes the rows as another program's CSV writer does: Python's csv module
// (csv.writer with the given separator and its defaults otherwise: fields
// that need it quoted with '"', a '"' inside doubled, "\r\n" after each
// row, a line feed inside a value kept), in the given encoding. `optionen`
// are further keyword arguments of csv.writer, e.g. "quoting=csv.QUOTE_ALL".
// False when Python failed.
bool schreibeCsvPython(const QString& pfad, const QList<QStringList>& zeilen, const QString& trenner = ",",
                       const QString& kodierung = "utf-8", const QString& optionen = QString());
// Reads a file as another program's CSV reader does: Python's csv module
// (csv.reader with the given separator and quote character and its
// defaults otherwise), in the given encoding. *ok is false when Python
// failed or could not read the file.
QList<QStringList> leseCsvPython(const QString& pfad, const QString& trenner = ",",
                                 const QString& kodierung = "latin-1", bool* ok = nullptr,
                                 const QString& anfuehrung = "\"");

// The permission bits of a file (as 0600), -1 when it does not exist.
int dateiModus(const QString& pfad);

// While it exists, the process creates its files under this umask (022 is
// the usual one, under which a new file is readable by everybody).
class Umask
{
public:
    explicit Umask(unsigned maske);
    ~Umask();
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    unsigned vorher;
};

// While it exists, the process works in this directory, as a program
// started from there: a relative file name lies in it.
class Arbeitsverzeichnis
{
public:
    explicit Arbeitsverzeichnis(const QString& pfad);
    ~Arbeitsverzeichnis();
    Arbeitsverzeichnis(const Arbeitsverzeichnis&) = delete;
    Arbeitsverzeichnis& operator=(const Arbeitsverzeichnis&) = delete;

    // Whether the process works there now.
    bool isValid() const { return gewechselt; }

private:
    QString vorher;
    bool gewechselt = false;
};

// While it exists, nothing may be written in a directory, or into a file:
// its mode without write bits, and for root (whom the mode does not stop)
// the immutable flag (chattr +i) as well. Whether it took effect is tried
// by a write; where it did not (a file system without the flag), a test
// skips and says why.
class Schreibschutz
{
public:
    explicit Schreibschutz(const QString& pfad);
    ~Schreibschutz();
    Schreibschutz(const Schreibschutz&) = delete;
    Schreibschutz& operator=(const Schreibschutz&) = delete;

    bool wirkt() const { return gewirkt; }
    // Why it took no effect, for the test's skip.
    QString warum() const { return grund; }

private:
    bool immutable(bool an);

    QString pfad;
    bool verzeichnis = false;
    int modus = 0;
    bool gewirkt = false;
    QString grund;
};

// While it exists, the process acts as a user who is not root (nobody,
// without root's groups), as a treasurer runs the program: the mode bits
// of files hold for it, also where Qt or SQLite ask the system by access(),
// which goes by the real user (only the saved one stays root, to come
// back). The files it is to reach must lie in directories that others may
// enter. A process that is not root already is left as it is.
class AlsBenutzer
{
public:
    AlsBenutzer();
    ~AlsBenutzer();
    AlsBenutzer(const AlsBenutzer&) = delete;
    AlsBenutzer& operator=(const AlsBenutzer&) = delete;

    bool isValid() const { return gueltig; }
    QString warum() const { return grund; }

private:
    QList<unsigned> gruppen;
    bool gewechselt = false;
    bool gueltig = false;
    QString grund;
};

#endif

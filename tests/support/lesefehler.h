#ifndef VEMO_LESEFEHLER_H
#define VEMO_LESEFEHLER_H

#include <QString>

// A file that cannot be read past a given byte, as on a failing disk: while
// a Lesefehler exists, every read of that file (by path) that reaches the
// byte `ab` delivers the bytes before it and then fails with an input/output
// error, the reads of a database file by SQLite included. Other files read
// as usual. One at a time.
//
// SQLite keeps the pages it has read (or written) in its page cache: reopen
// the connection (TestDb::reopen) so that the pages past `ab` are read from
// the disk again.
class Lesefehler
{
public:
    Lesefehler(const QString& pfad, qint64 ab);
    ~Lesefehler();

    Lesefehler(const Lesefehler&) = delete;
    Lesefehler& operator=(const Lesefehler&) = delete;
};

#endif

#ifndef VEMO_DATEIEN_H
#define VEMO_DATEIEN_H

#include <QByteArray>
#include <QString>

// The bytes of files the program reads and writes, compared exactly (our
// exports are ISO 8859-1: tests write their expected bytes by hand).

// All bytes of a file; "<unreadable>" when it cannot be opened, so a
// comparison with the expected bytes shows why it failed.
QByteArray dateiInhalt(const QString& pfad);
// Writes exactly these bytes, replacing the file; false when not all were
// written.
bool schreibeDatei(const QString& pfad, const QByteArray& bytes);

#endif

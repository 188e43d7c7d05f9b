#ifndef VEMO_BENCHDB_H
#define VEMO_BENCHDB_H

// The database a benchmark measures on.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

#include "bench/benchvergleich.h"
#include "core/utilsql.h"

// Prepares the database of `q`'s connection from db/schema.sql, as a new
// installation is prepared. False at the first statement that fails.
inline bool ladeSchema(QSqlQuery& q)
{
    QFile f(QStringLiteral(VEMO_SOURCE_DIR) + "/db/schema.sql");
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The schema holds no string with "--" or ";" in it.
    QString sql = QString::fromUtf8(f.readAll());
    sql.remove(QRegularExpression("--[^\n]*"));
    for (const QString& s : sql.split(';', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty() && !q.exec(s))
            return false;
    return true;
}

// The main of a benchmark program: no display, the application object the
// program runs in, `vorher` (when given; false ends the program with 1),
// then the benchmarks the command line names (benchAusfuehren). Returns
// main's exit code.
inline int benchProgramm(int argc, char** argv, const std::function<bool()>& vorher = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (vorher && !vorher())
        return 1;
    benchAusfuehren(&argc, argv);
    return 0;
}

// The main of a benchmark program that measures on one database: the
// default connection open on a new file in a temporary directory, filled
// by `fuellen` before the benchmarks run (false ends the program with 1).
inline int benchMitDatenbank(int argc, char** argv, const std::function<bool()>& fuellen)
{
    QTemporaryDir dir;
    return benchProgramm(argc, argv, [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
        db.setDatabaseName(dir.filePath("bench.db"));
        return SqlVerbindungOeffnen(db) && fuellen();
    });
}

#endif

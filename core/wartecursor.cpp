/*
 * Pushes a wait cursor onto Qt's override stack and pops it at most once per object.
 */
#include "core/wartecursor.h"

#include <QCursor>
#include <QGuiApplication>

WarteCursor::WarteCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WarteCursor::~WarteCursor()
{
    restore();
}

void WarteCursor::restore()
{
    if (gesetzt)
        QGuiApplication::restoreOverrideCursor();
    gesetzt = false;
}

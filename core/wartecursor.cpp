#include "core/wartecursor.h"

#include <QApplication>

WarteCursor::WarteCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WarteCursor::~WarteCursor()
{
    restore();
}

void WarteCursor::restore()
{
    if (gesetzt)
        QApplication::restoreOverrideCursor();
    gesetzt = false;
}

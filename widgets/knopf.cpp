/*
 * Makes buttons with auto-default off, which Qt otherwise turns on inside a QDialog.
 */
#include "widgets/knopf.h"

#include <QPushButton>

QPushButton* Knopf(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

#ifndef VEMO_KNOPF_H
#define VEMO_KNOPF_H

#include <QString>

class QPushButton;
class QWidget;

// A push button of a dialog that Return never presses.
QPushButton* Knopf(const QString& text, QWidget* parent);

#endif

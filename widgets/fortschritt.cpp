/*
 * Shows a run's latest text in a label, dropping calls under 50 ms after the last change: of calls
 * at 0, 30 and 60 ms the second is lost.
 */
#include "widgets/fortschritt.h"

#include <QCoreApplication>

namespace {

// The time between two changes of the label.
constexpr qint64 abstandMs = 50;

}  // namespace

Fortschritt::Fortschritt(QWidget* parent)
    : QLabel(parent)
{
    setObjectName("fortschritt");
    setFixedSize(150, 25);
}

void Fortschritt::zeige(const QString& t)
{
    if (uhr.isValid() && uhr.elapsed() < abstandMs)
        return;
    uhr.start();
    setText(t);
    neuZeichnen();
}

std::function<void(const QString&)> Fortschritt::melder()
{
    // The function holds this label's address, so it must not outlive the label.
    return [this](const QString& t) { zeige(t); };
}

void Fortschritt::ende()
{
    uhr.invalidate();
    clear();
    neuZeichnen();
}

void Fortschritt::neuZeichnen()
{
    // Excluded input stays queued for later; with AllEvents the dialog's slots can run inside
    // zeige().
    QCoreApplication::processEvents(abbrechbar ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

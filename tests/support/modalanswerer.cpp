/*
 * Answers modal dialogs from a timer while the code that opened them is blocked in their event
 * loop. Callers queue expectations in order of appearance, before the call that opens the dialogs;
 * poll() finds the active modal widget and passes a newly seen one to handle(), which takes the
 * first expectation, checks it and acts. Surprises and dialogs that stay open are recorded and
 * closed, so that a test fails rather than hangs. allAnswered() and report() give the result
 * afterwards.
 */
#include "tests/support/modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

ModalAnswerer::ModalAnswerer(QObject* parent)
    : QObject(parent)
{
    // Polling starts at once but fires only inside an event loop, so expectations can still be
    // queued after construction.
    schedule();
}

ModalAnswerer::~ModalAnswerer()
{
    stopped = true;
}

void ModalAnswerer::schedule()
{
    // A fresh single shot each time: a timer does not fire again while its
    // own slot runs, and the slot may open nested modal loops.
    QTimer::singleShot(10, this, [this] { poll(); });
}

ModalAnswerer& ModalAnswerer::expect(const Expectation& e)
{
    pending.append(e);
    return *this;
}

ModalAnswerer& ModalAnswerer::messageBox(const QString& caption, const QString& text,
                                         QMessageBox::StandardButton button)
{
    Expectation e;
    e.description = QString("QMessageBox \"%1\" / \"%2\" -> %3").arg(caption, text).arg(int(button));
    e.matches = [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; };
    // Collects every difference into one string; an empty string means the box fits.
    e.check = [caption, text, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QString why;
        if (box->windowTitle() != caption)
            why += QString(" caption \"%1\" != \"%2\";").arg(box->windowTitle(), caption);
        if (box->text() != text)
            why += QString(" text \"%1\" != \"%2\";").arg(box->text(), text);
        // Checked here because the action below dereferences the button, which is null when the
        // box lacks it.
        if (!box->button(button))
            why += QString(" no button %1;").arg(int(button));
        return why;
    };
    e.act = [button](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(button)->click(); };
    return expect(e);
}

ModalAnswerer& ModalAnswerer::fileDialog(const QString& fileName)
{
    Expectation e;
    e.description = QString("QFileDialog -> \"%1\"").arg(fileName);
    e.matches = [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; };
    e.act = [fileName](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        // An empty name stands for cancelling the dialog.
        if (fileName.isEmpty()) {
            dialog->reject();
            return;
        }
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
            edit->setText(fileName);
        // accept() is protected in QFileDialog: go through the base class.
        static_cast<QDialog*>(dialog)->accept();
    };
    return expect(e);
}

ModalAnswerer& ModalAnswerer::inputDialog(const QVariant& value)
{
    Expectation e;
    e.description = QString("QInputDialog -> \"%1\"").arg(value.toString());
    e.matches = [](QWidget* w) { return qobject_cast<QInputDialog*>(w) != nullptr; };
    e.act = [value](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        // Only an invalid QVariant cancels; an empty string is valid and is accepted as text.
        if (!value.isValid()) {
            dialog->reject();
            return;
        }
        if (dialog->inputMode() == QInputDialog::IntInput)
            dialog->setIntValue(value.toInt());
        else if (dialog->inputMode() == QInputDialog::DoubleInput)
            dialog->setDoubleValue(value.toDouble());
        else
            dialog->setTextValue(value.toString());
        dialog->accept();
    };
    return expect(e);
}

bool ModalAnswerer::allAnswered() const
{
    // An expectation still queued counts as a failure, so ask only after the dialogs have run.
    return failures.isEmpty() && pending.isEmpty();
}

QString ModalAnswerer::report() const
{
    QStringList lines = failures;
    for (const Expectation& e : pending)
        lines << "never appeared: " + e.description;
    lines << "seen: " + (seenWidgets.isEmpty() ? QString("nothing") : seenWidgets.join("; "));
    return lines.join('\n');
}

QString ModalAnswerer::describe(QWidget* w)
{
    if (auto* box = qobject_cast<QMessageBox*>(w))
        return QString("QMessageBox \"%1\" / \"%2\"").arg(box->windowTitle(), box->text());
    return QString("%1 \"%2\"").arg(w->metaObject()->className(), w->windowTitle());
}

void ModalAnswerer::closeWidget(QWidget* w)
{
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
}

void ModalAnswerer::poll()
{
    if (stopped)
        return;
    // The next poll is scheduled before anything is answered: an answer may open another modal
    // dialog inside this call, and only a later timer can answer that one.
    schedule();

    // A dialog that was closed may be shown again later (dialogs kept as
    // members are run more than once): it then counts as a new one.
    handled.removeIf([](const QPointer<QWidget>& p) { return !p || !p->isVisible(); });

    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible())
        return;
    for (const QPointer<QWidget>& p : handled) {
        if (p == w) {
            // Answered before and still open: give the code time, then end it.
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // The first poll that meets the answered dialog again only starts the clock; later
            // ones close it once more than timeoutMs has passed. One widget is tracked at a time,
            // so another lingering dialog restarts the clock.
            if (lingering != w) {
                lingering = w;
                lingeringSince = now;
            } else if (now - lingeringSince > timeoutMs) {
                failures << "still open after answering: " + describe(w);
                // Gives the dialog a full new interval should it survive being closed.
                lingering = nullptr;
                closeWidget(w);
            }
            return;
        }
    }
    // Marked before it is handled, because a nested event loop in the action can poll while this
    // widget is still open and would otherwise answer it twice.
    handled.append(w);
    handle(w);
}

void ModalAnswerer::handle(QWidget* w)
{
    // Described before the action, which may close or delete the widget.
    const QString what = describe(w);
    seenWidgets << what;
    const QCursor* cursor = QApplication::overrideCursor();
    // No override cursor is recorded as the arrow, so this list keeps one entry per seen widget.
    seenCursors << (cursor ? cursor->shape() : Qt::ArrowCursor);
    if (pending.isEmpty()) {
        failures << "unexpected: " + what;
        closeWidget(w);
        return;
    }
    // Removed before acting, so a nested dialog meets the next expectation. A mismatch uses up its
    // entry as well.
    const Expectation e = pending.takeFirst();
    if (!e.matches(w)) {
        failures << "expected " + e.description + ", saw " + what;
        closeWidget(w);
        return;
    }
    // File and input dialogs set no check; their type alone decides.
    if (e.check) {
        const QString why = e.check(w);
        if (!why.isEmpty()) {
            failures << "expected " + e.description + ", saw " + what + ":" + why;
            closeWidget(w);
            return;
        }
    }
    e.act(w);
}

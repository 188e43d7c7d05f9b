#ifndef VEMO_MODALANSWERER_H
#define VEMO_MODALANSWERER_H

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <functional>

// Answers the modal boxes and dialogs that the code under test opens, in the
// order the test announced them. Each announcement names the kind of widget
// and what it must show, and what to do with it. A modal widget that was not
// announced, or that differs from the announcement, is recorded as a failure
// and closed, so a test never hangs; check allAnswered() at the end
// (VERIFY_ANSWERED).
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(QObject* parent = nullptr);
    ~ModalAnswerer() override;

    // A QMessageBox with this caption and exactly this text; clicks `button`.
    ModalAnswerer& messageBox(const QString& caption, const QString& text,
                              QMessageBox::StandardButton button = QMessageBox::Ok);
    // The question every editor asks before it deletes a record.
    ModalAnswerer& deleteQuestion(QMessageBox::StandardButton button)
    {
        return messageBox("Löschen", "Soll der Datensatz gelöscht werden", button);
    }
    // A QFileDialog: types the file name and accepts; an empty name cancels.
    ModalAnswerer& fileDialog(const QString& fileName);
    // A QInputDialog: sets the value (int or text) and accepts; an invalid
    // value cancels.
    ModalAnswerer& inputDialog(const QVariant& value);
    // Any dialog of class T (our own dialogs): `drive` works its widgets as a
    // user would and should end it. A dialog still open when `drive`
    // returns is left to the code under test; after the time limit it is
    // rejected and recorded as a failure.
    template <class T>
    ModalAnswerer& dialog(std::function<void(T*)> drive)
    {
        Expectation e;
        e.description = QString("dialog %1").arg(T::staticMetaObject.className());
        e.matches = [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; };
        e.act = [drive](QWidget* w) { drive(qobject_cast<T*>(w)); };
        return expect(e);
    }
    // Any modal dialog of class T: rejects it.
    template <class T>
    ModalAnswerer& rejectDialog()
    {
        return dialog<T>([](T* d) { d->reject(); });
    }

    // How long a modal widget may stay open once answered (ms): then it is
    // closed and counts as a failure, so that a test never hangs. A guard
    // against hanging only: on a loaded machine the code under test may
    // take long to close what it was answered, and a test must not fail
    // for that.
    void setTimeout(int ms) { timeoutMs = ms; }

    bool allAnswered() const;
    QString report() const;
    // A description of every modal widget seen so far, in order.
    QStringList seen() const { return seenWidgets; }
    // The application's override cursor when each of them appeared
    // (Qt::ArrowCursor when none was set), in the same order.
    QList<Qt::CursorShape> cursors() const { return seenCursors; }

private:
    struct Expectation {
        QString description;
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
        std::function<QString(QWidget*)> check;  // empty when fine, else why not
    };

    ModalAnswerer& expect(const Expectation& e);
    void poll();
    void schedule();
    void handle(QWidget* w);
    static QString describe(QWidget* w);
    static void closeWidget(QWidget* w);

    QList<Expectation> pending;
    QList<QPointer<QWidget>> handled;
    QStringList failures;
    QStringList seenWidgets;
    QList<Qt::CursorShape> seenCursors;
    QPointer<QWidget> lingering;
    qint64 lingeringSince = 0;
    int timeoutMs = 120000;
    bool stopped = false;
};

#define VERIFY_ANSWERED(answerer) QVERIFY2((answerer).allAnswered(), qPrintable((answerer).report()))

#endif

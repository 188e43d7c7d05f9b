/*
 * Finds widgets, drives them with synthetic mouse and key events, and reads back what a window
 * shows. Lookups such as knopf and menuEintrag return nullptr when nothing matches, while the
 * acting helpers turn that into a failure of the running test. Such a failure ends just the
 * helper, so the calling test function carries on with its next statement. LaufBeobachter and
 * dateiWaehlen work differently: they are set up first and act later, while the application serves
 * events.
 */
#include "bedienung.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

void fehltWidget(const QObject* wo, const char* klasse, const QString& name)
{
    const QString text = QString("%1 has no %2%3")
                             .arg(QString::fromLatin1(wo->metaObject()->className()), QString::fromLatin1(klasse),
                                  name.isEmpty() ? QString() : " \"" + name + "\"");
    QTest::qFail(qPrintable(text), __FILE__, __LINE__);
}

QPushButton* knopf(const QWidget* w, const QString& caption)
{
    // findChildren also descends into dialogs parented to this window, so comparing window() keeps
    // a same-named button of an open child dialog from being taken.
    for (QPushButton* b : w->window()->findChildren<QPushButton*>())
        if (b->text() == caption && b->window() == w->window())
            return b;
    return nullptr;
}

void klicke(const QWidget* w, const QString& caption)
{
    QPushButton* b = knopf(w, caption);
    QVERIFY2(b, qPrintable("no button " + caption));
    QTest::mouseClick(b, Qt::LeftButton);
}

void schluessel(QLineEdit* feld, const QString& text)
{
    feld->setText(text);
    QTest::keyClick(feld, Qt::Key_Return);
}

void tippe(QWidget* w, const QString& text)
{
    // Going by code points keeps a character outside the 16-bit range as one key event instead of
    // two surrogate halves. For example, "5" is 0x35 and takes the keyClick path, while U+2212 is
    // not below 0x80 and is sent as Key_unknown carrying its text.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            QTest::keyClick(w, char(c));
            continue;
        }
        const QString zeichen = QString::fromUcs4(&c, 1);
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, zeichen, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, zeichen, Qt::NoModifier);
    }
}

namespace {

// Looks through a whole level before descending, so a direct entry wins over one with the same
// caption in a submenu.
QAction* eintragIn(const QMenu* menu, const QString& eintrag)
{
    for (QAction* a : menu->actions())
        if (a->text() == eintrag)
            return a;
    for (QAction* a : menu->actions())
        if (a->menu())
            if (QAction* b = eintragIn(a->menu(), eintrag))
                return b;
    return nullptr;
}

}  // namespace

QAction* menuEintrag(const QWidget* fenster, const QString& menu, const QString& eintrag)
{
    const auto* leiste = fenster->findChild<QMenuBar*>();
    if (!leiste)
        return nullptr;
    for (QAction* m : leiste->actions())
        if (m->text() == menu && m->menu())
            return eintragIn(m->menu(), eintrag);
    return nullptr;
}

void verlasse(QWidget* dialog, QWidget* feld, Verlassen wie)
{
    switch (wie) {
    case Verlassen::Abbruch:
        klicke(dialog, "&Abbruch");
        break;
    case Verlassen::Escape:
        // Sent to the field rather than the dialog, so the field sees Escape first, as it would
        // with real focus.
        QTest::keyClick(feld, Qt::Key_Escape);
        break;
    case Verlassen::Schliessen:
        dialog->close();
        break;
    }
}

void verlassenFaelle()
{
    QTest::addColumn<int>("wie");
    QTest::newRow("Abbruch") << int(Verlassen::Abbruch);
    QTest::newRow("Escape") << int(Verlassen::Escape);
    QTest::newRow("close") << int(Verlassen::Schliessen);
}

void rufe(QObject* o, const char* slot)
{
    QVERIFY2(QMetaObject::invokeMethod(o, slot), slot);
}

QStringList modellZeilen(const QAbstractItemModel* m, int spalten)
{
    QStringList zeilen;
    const int n = spalten < 0 ? m->columnCount() : spalten;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList zellen;
        for (int c = 0; c < n; ++c)
            zellen << m->index(r, c).data().toString();
        zeilen << zellen.join('|');
    }
    return zeilen;
}

QStringList tabFolge(QWidget* fenster, int schritte)
{
    QStringList namen;
    for (int i = 0; i < schritte; ++i) {
        // A date edit steps through its sections first.
        QWidget* vorher = fenster->focusWidget();
        // Presses Tab until the focus moves, at most five times. A date edit with three sections
        // can use up two Tabs and lose the focus on the third; a widget that keeps the focus
        // through all five is named again.
        for (int n = 0; n < 5 && fenster->focusWidget() == vorher; ++n)
            QTest::keyClick(vorher ? vorher : fenster, Qt::Key_Tab);
        QWidget* w = fenster->focusWidget();
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            namen << b->text();
            continue;
        }
        // Names starting with "qt_" belong to Qt's inner parts, such as the line edit inside a
        // spin box, so the climb goes on to a widget named by the program. Without one, an empty
        // string keeps one entry per step.
        while (w && (w->objectName().isEmpty() || w->objectName().startsWith("qt_")))
            w = w->parentWidget();
        namen << (w ? w->objectName() : QString());
    }
    return namen;
}

LaufBeobachter::LaufBeobachter(const QWidget* f)
    : fenster(f)
{
    pruefe();
}

void LaufBeobachter::pruefe()
{
    // Looked up anew on every turn, because the label may be created after the watch began.
    const QLabel* l = fenster ? fenster->findChild<QLabel*>("fortschritt") : nullptr;
    if (l && !l->text().isEmpty()) {
        gesehen = true;
        fortschritt = l->text();
        if (const QCursor* c = QApplication::overrideCursor())
            cursor = c->shape();
        return;
    }
    // A zero timer fires the next time events are served, including from within a long run. The
    // chain ends once a text was seen or the window is gone.
    if (fenster)
        QTimer::singleShot(0, &wache, [this] { pruefe(); });
}

bool keinWarteCursor()
{
    return QApplication::overrideCursor() == nullptr;
}

QStringList menuTitel(const QMenuBar* leiste)
{
    QStringList titel;
    for (QAction* a : leiste->actions())
        titel << a->text();
    return titel;
}

void dateiWaehlen(ModalAnswerer& answerer, const QString& datei)
{
    // The lambda runs after this function has returned, so it holds its own copy of the path.
    answerer.dialog<QFileDialog>([datei](QFileDialog* d) {
        d->setDirectory(QFileInfo(datei).absolutePath());
        findeWidget<QLineEdit>(d, "fileNameEdit")->setText(QFileInfo(datei).fileName());
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still reaches the file dialog's own version.
        static_cast<QDialog*>(d)->accept();
    });
}

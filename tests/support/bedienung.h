#ifndef VEMO_BEDIENUNG_H
#define VEMO_BEDIENUNG_H

#include <QAction>
#include <QGridLayout>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <type_traits>

#include "tests/support/modalanswerer.h"

class QAbstractItemModel;
class QLineEdit;
class QMenuBar;
class QObject;
class QPushButton;
class QWidget;

// Working our dialogs as a user does: a button found by its caption and
// clicked, a key typed and confirmed with Return, a menu entry of the main
// window, a widget by its place in a grid, the ways of leaving a dialog, a
// slot invoked, a list read row by row. Tests keep their own small struct
// of a dialog's fields and use these for what every dialog has.

// The push button of `w`'s window with this caption (accelerator included),
// nullptr if there is none. Buttons of dialogs opened from it do not count.
QPushButton* knopf(const QWidget* w, const QString& caption);

// Records a failure of the running test: `wo` has no child `was`.
void fehltWidget(const QObject* wo, const char* klasse, const QString& name);
// A widget of class T that stands in for a missing one, kept for the whole
// run, so that a test goes on to its end instead of crashing.
template <class T>
T* ersatzWidget(const char* klasse, const QString& name)
{
    if constexpr (std::is_default_constructible_v<T>) {
        static T* ersatz = new T;
        return ersatz;
    } else {
        qFatal("no widget %s \"%s\" and none to stand in for it", klasse, qPrintable(name));
        return nullptr;
    }
}

// The child of `wo` of class T with this object name (any name when empty).
// A missing one fails the test with its class and name; what is returned
// then is a stand-in of that class, so the test does not crash on it.
template <class T>
T* findeWidget(const QObject* wo, const QString& name = QString())
{
    if (T* w = wo->findChild<T*>(name))
        return w;
    const char* klasse = std::remove_pointer_t<T>::staticMetaObject.className();
    fehltWidget(wo, klasse, name);
    return ersatzWidget<T>(klasse, name);
}

// Clicks that button with the mouse; fails the test when there is none.
void klicke(const QWidget* w, const QString& caption);

// Sets `text` in a key field and confirms it with Return, as a user opens a
// record.
void schluessel(QLineEdit* feld, const QString& text);

// Types `text` into `w` key by key, as QTest::keyClicks does; also the
// characters a keyboard of another language types beyond ASCII (U+2212,
// Arabic digits, direction marks), each as a key event with its text.
void tippe(QWidget* w, const QString& text);

// The entry `eintrag` of the menu `menu` in the menu bar of `fenster`, or
// of one of its submenus (captions with accelerators), nullptr if there is
// none.
QAction* menuEintrag(const QWidget* fenster, const QString& menu, const QString& eintrag);

// The captions of the menus of a menu bar, accelerators included.
QStringList menuTitel(const QMenuBar* leiste);

// Chooses the file `datei` in the next file dialog, as a user types its
// name in the dialog's folder and accepts.
void dateiWaehlen(ModalAnswerer& answerer, const QString& datei);

// Checks that the entry of the main window's menu opens dialog T as a
// window of its own with this caption, and closes it again.
template <class T>
void pruefeMenueOeffnet(const QWidget* hauptfenster, const QString& menu, const QString& eintrag,
                        const QString& titel)
{
    QAction* a = menuEintrag(hauptfenster, menu, eintrag);
    QVERIFY2(a, qPrintable(menu + " / " + eintrag));
    ModalAnswerer answerer;
    answerer.dialog<T>([titel](T* d) {
        QVERIFY(!d->parent());
        QCOMPARE(d->windowTitle(), titel);
        d->reject();
    });
    a->trigger();
    VERIFY_ANSWERED(answerer);
}

// The widget of class T at a place of a grid layout; nullptr when the
// layout is no grid, the place is empty or holds another class.
template <class T = QWidget>
T* imRaster(QLayout* raster, int zeile, int spalte)
{
    auto* grid = qobject_cast<QGridLayout*>(raster);
    QLayoutItem* item = grid ? grid->itemAtPosition(zeile, spalte) : nullptr;
    return item ? qobject_cast<T*>(item->widget()) : nullptr;
}

// The ways a user leaves a dialog without saving, for tables of cases (in
// this order): its "&Abbruch" button, Escape in `feld`, the window's close
// button.
enum class Verlassen { Abbruch, Escape, Schliessen };
void verlasse(QWidget* dialog, QWidget* feld, Verlassen wie);

// In a _data function: the int column "wie" with a row for each way.
void verlassenFaelle();

// Presses Tab `schritte` times in the active window and names each field
// that takes the focus: a button by its caption, any other widget by its
// object name (or that of the nearest named widget around it).
QStringList tabFolge(QWidget* fenster, int schritte);

// Invokes a slot without arguments; fails the test when there is none.
void rufe(QObject* o, const char* slot);

// The rows of a model, the cells of its first `spalten` columns (all for
// -1) joined by '|'.
QStringList modellZeilen(const QAbstractItemModel* m, int spalten = -1);

// A long run seen from inside: the first time the progress label
// ("fortschritt") of `fenster` shows a text while the application serves
// its events (as a run does to show its progress), that text and the
// override cursor (Qt::ArrowCursor when none is set).
class LaufBeobachter
{
public:
    explicit LaufBeobachter(const QWidget* fenster);

    bool gesehen = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QString fortschritt;

private:
    void pruefe();

    QPointer<const QWidget> fenster;
    // Ends the watch with the watcher.
    QObject wache;
};

// Whether the application has no override cursor left.
bool keinWarteCursor();

#endif

/*
 * Builds the program's message boxes through one helper, zeigen(), which blocks until a button is
 * chosen and returns it. The public functions differ in icon, buttons and default.
 */
#include "widgets/meldung.h"

#include <QApplication>
#include <QFile>

namespace {

QMessageBox::StandardButton zeigen(QMessageBox::Icon art, const QString& titel, const QString& text,
                                   QMessageBox::StandardButtons knoepfe, QMessageBox::StandardButton standard)
{
    QMessageBox box(art, titel, text, knoepfe, Meldung::elternfenster());
    // NoButton leaves the choice of default to QMessageBox.
    if (standard != QMessageBox::NoButton)
        box.setDefaultButton(standard);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

namespace Meldung {

QWidget* elternfenster()
{
    // Asked first, since a modal dialog blocks the other windows: a box over one of those could
    // end up behind it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void fehler(const QString& titel, const QString& text, QMessageBox::StandardButton knopf)
{
    // The one button is also the default, so Return closes the box.
    zeigen(QMessageBox::Critical, titel, text, knopf, knopf);
}

void warnung(const QString& titel, const QString& text)
{
    zeigen(QMessageBox::Warning, titel, text, QMessageBox::Ok, QMessageBox::Ok);
}

void hinweis(const QString& titel, const QString& text)
{
    zeigen(QMessageBox::Information, titel, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton frage(const QString& titel, const QString& text, QMessageBox::StandardButtons knoepfe,
                                  QMessageBox::StandardButton standard)
{
    return zeigen(QMessageBox::Question, titel, text, knoepfe, standard);
}

bool ueberschreiben(const QString& titel, const QString& datei)
{
    // The || skips the question when there is no such file. No default is passed, so the box picks
    // the button Return presses.
    return !QFile::exists(datei)
        || frage(titel, "Datei " + datei + " überschreiben?", QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
}

}  // namespace Meldung

#ifndef VEMO_SPRACHE_H
#define VEMO_SPRACHE_H

#include <QLocale>

// The language of the program. Its own texts are German, and so is every
// amount and date it shows, reads or prints, whatever language the desktop
// speaks: a letter, a receipt or a DTAUS list goes to German members and a
// German bank, so an English desktop must not make it "36.00" and a Finnish
// one must not write "−12,50". One locale, German (Germany), is set once at
// start-up as the default.
//
// Everything the program writes for the treasurer therefore goes through
// the default locale (QLocale(), which the widgets take as well), never
// through QLocale::system(), which follows the desktop.

// The locale the program writes and reads in: German (Germany).
QLocale VemoLocale();

// Lets the toolkit's own dialogs and buttons speak German ("Abbrechen",
// "Speichern unter"): installs Qt's German translations from the system's
// translation directory on the application, once. False when they are not
// installed. The program's own texts are German already.
bool VemoQtDeutsch();

// Makes VemoLocale() the default and lets the toolkit's own dialogs and
// buttons speak German (VemoQtDeutsch). Called once at start-up, after the
// application object exists and before any window is made.
void VemoSprache();

#endif

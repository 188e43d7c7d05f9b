#ifndef VEMO_SPRACHE_H
#define VEMO_SPRACHE_H

#include <QLocale>

// The language of the program. Its own texts are German; amounts and dates
// are written in the form of the system's locale. Where no locale is
// configured (the C or POSIX locale of a bare machine, without LANG or
// LC_ALL) that form would be English ("1,234.56", "10 Dec 2026"): the
// program takes German (Germany) then. A configured locale stays as it is.
//
// Everything the program writes for the treasurer therefore goes through
// the default locale (QLocale(), which the widgets take as well), never
// through QLocale::system(), which does not follow this rule.

// The locale the program writes in on a system whose locale is `system`.
QLocale VemoLocale(const QLocale& system);

// Lets the toolkit's own dialogs and buttons speak German ("Abbrechen",
// "Speichern unter"): installs Qt's German translations from the system's
// translation directory on the application, once. False when they are not
// installed. The program's own texts are German already.
bool VemoQtDeutsch();

// Makes VemoLocale() of the system's locale the default and lets the
// toolkit's own dialogs and buttons speak German (VemoQtDeutsch). Called
// once at start-up, after the application object exists and before any
// window is made.
void VemoSprache();

#endif

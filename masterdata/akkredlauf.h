#ifndef VEMO_AKKREDLAUF_H
#define VEMO_AKKREDLAUF_H

#include <QDate>
#include <QString>

#include <functional>

class CsvSchreiber;

// The accreditation list for a party convention, written without any
// widget; the dialog AkkredListe drives it, tests and benchmarks call it
// directly.
//
// The list holds the regular members (number below 1000000) of the chosen
// structure unit and of every unit below it who have not left by the
// cut-off date D (a member leaving on D is not listed) and have an address:
// one line per member after the header "MID", "Vorname", "Nachname",
// "Strasse", "PLZ", "Stadt", "Land", "Gliederung", "Bezahlt bis",
// "Beitrag", "Zahlart". A member paid up to D three calendar months earlier
// (D3) or later shows the last three fields empty; any other member the
// paid-until date ("dd.MM.yyyy", empty when it is no date), the yearly fee
// in the system locale's number format with two decimals and the way of
// payment ("Lastschrift", "! Lastschrift !" for a returned debit, else
// "Vorkasse"). The "Gliederung" field names the member's unit, followed by
// the home unit in parentheses when that is set and neither it nor any unit
// above it is the member's unit or the chosen unit.
//
// The units below the chosen one are found through their parent links, each
// once, also where the links form a cycle; an empty chosen unit starts at
// the units whose parent is empty. All texts compare exactly, byte by byte.
// One statement selects the members with their addresses in the order the
// list wants.

// What the dialog's fields choose.
struct AkkredAuswahl {
    QString gliederung;  // the chosen unit's short name
    QDate stichtag;      // "Bezahlt bis": the cut-off date D
    // 0 every member, 1 those paid up to D3 or later, 2 the others (a
    // member without a paid-until date is neither).
    int zahlstatus = 0;
    // 0 member number, 1 surname and first name, 2 postcode and name,
    // 3 unit and member number, 4 unit and name, 5 unit, postcode and name;
    // names and units in byte order, equal keys by member number. Any
    // other value is 0.
    int sortierung = 0;
};

// What became of a list.
struct AkkredErgebnis {
    enum class Ende {
        Fertig,        // every line written
        Abgebrochen,   // asked to stop before the last line
        NichtGelesen,  // members or units cannot be read
    };
    Ende ende = Ende::Fertig;
    int mitglieder = 0;  // the lines written below the header
    QString grund;       // SQLite's reason why a read failed
};

// Writes the list for `auswahl` into `datei`, which is open for writing.
// Only a list that ends Fertig is whole: the caller then puts the file in
// place, and otherwise drops it, so that an earlier file of its name stays
// as it was. `fortschritt` is told the number of the member being listed:
// of the first, and then of one every 50 ms, so that a dialog can show it
// and serve its events without slowing the run. The run stops before the
// next member once *abbruch (when given) is true.
AkkredErgebnis AkkredListeSchreiben(const AkkredAuswahl& auswahl, CsvSchreiber& datei,
                                    const std::function<void(const QString& mid)>& fortschritt = {},
                                    const bool* abbruch = nullptr);

#endif

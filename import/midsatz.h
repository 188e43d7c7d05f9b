#ifndef VEMO_MIDSATZ_H
#define VEMO_MIDSATZ_H

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include "core/mitgliedspeicher.h"

// The phases of the member import that each record goes through, open for
// themselves and without any widget: the header line to the column map,
// the fields of a line to the record's values, the values to the two
// structure units, and the values to the member row, stored. The run that
// walks them is MIDLauf (import/midlauf.h).
//
// The list's first line is its header: the columns are recognised by the
// search key of their names (SuchName), in German or English; member number
// and last name are required. A field is cleaned as soon as it is read
// (white space simplified, an apostrophe as a backtick) and converted for
// its role: dates read as d.M.yyyy, d.M.yy or yyyy-M-d, the fee as the
// program reads every amount, the regions upper-cased.

// The column roles of a member list, in the order their header keys are
// compared.
enum MIDRolle {
    RIntNr,
    RMid,
    RVorname,
    RNachname,
    RGebDatum,
    RGeschlecht,
    RStrasse,
    RPlz,
    RStadt,
    RLand,
    RNation,
    RTelefon,
    RMail,
    REinzug,
    RInhaber,
    RKontoNr,
    RBlz,
    RBank,
    RBeitrag,
    REintritt,
    RAustritt,
    RGemeinde,
    RLandkreis,
    RRegBezirk,
    RBundesland,
    RAngelegt,
    RBic,
    RIban,
    MIDRollen
};

// The column number of a role that the list supplies without a field of
// its own: its value is empty (or a default) and is written all the same.
const int MIDLeereSpalte = 9999;

// The column map: per role the 0-based position of its field in every
// line, -1 when the list does not supply the role, or MIDLeereSpalte.
struct MIDSpalten {
    int nr[MIDRollen];
    bool da(MIDRolle r) const { return nr[r] != -1; }
};

// The fields of the header line (as read, line end included) give the
// column map. False when the member number or the last name is missing.
bool MIDKopf(const QStringList& felder, MIDSpalten& spalten);

// One member of the list.
struct MIDSatz {
    // The member number; 0 or less when the line gives none.
    int mid = 0;
    // Why the record cannot be stored: its first field whose text is no
    // value of its role (a date that is no date, a fee that is none);
    // empty when every field is one.
    QString fehler;
    // The values by role, converted for storing: dates "yyyy-MM-dd" (an
    // empty birth or entry date stays empty, an empty exit date is "not
    // left"), the fee in cents, the regions upper-cased, the payment kind of
    // the direct-debit role "L" or "V", the member number as member key.
    QString wert[MIDRollen];
    // Member unit and residence unit.
    QString gliederung;
    QString wohngliederung;

    QString schluessel() const { return wert[RMid]; }
};

// The member number of a line's fields (as read); 0 when it gives none.
int MIDNummer(const QStringList& felder, const MIDSpalten& spalten);

// The name of a role as the report names a field.
QString MIDRollenName(MIDRolle rolle);

// The record of one line: its fields (as read) cleaned, given to their
// roles by the column map and converted (a field the line lacks as an empty
// one); payment kind and account holder completed.
MIDSatz MIDSatzLesen(const QStringList& felder, const MIDSpalten& spalten);

// Whether a member number is one the import stores: a regular member, not
// a provisional record.
bool MIDNummerGueltig(int mid);

// The own structure unit first, then every unit below it, breadth-first,
// each once. *ok is false when the tree could not be read whole.
QStringList MIDEinheiten(bool* ok);
// A unit list as the choice of units asks it, once per record: its first
// entry, and whether a unit is in it (by hash, whatever its length).
class MIDEinheitenListe
{
public:
    MIDEinheitenListe() = default;
    MIDEinheitenListe(const QStringList& einheiten);
    MIDEinheitenListe(std::initializer_list<QString> einheiten);
    const QString& erste() const { return ersteEinheit; }
    bool enthaelt(const QString& einheit) const { return alle.contains(einheit); }

private:
    QString ersteEinheit;
    QSet<QString> alle;
};
// Chooses the record's member and residence unit: the first of its regions
// (municipality up to state) that is in the unit list, else the own unit
// (the list's first entry) with the first region given as residence.
void MIDEinheitWahl(MIDSatz& satz, const MIDSpalten& spalten, const MIDEinheitenListe& einheiten);

// The member row the record stores: its values as a new member gets them
// (the list's creation date standing in for missing dates), the columns
// the update of a stored member writes (never the payment fields; an empty
// birth or entry date keeps the stored one) and those the insert of a new
// one names (the others take the table's defaults).
Mitglied MIDMitglied(const MIDSatz& satz, const MIDSpalten& spalten, const QDate& erstellt);
Mitglied::Auswahl MIDAenderSpalten(const MIDSatz& satz, const MIDSpalten& spalten);
Mitglied::Auswahl MIDNeuSpalten(const MIDSpalten& spalten);
// Stores it: the update of the member's row, and the insert when he has
// none; *neu tells which. False when a statement fails (an insert that adds
// no row has failed).
bool MIDMitgliedSchreiben(MitgliedSpeicher& speicher, const MIDSatz& satz, const MIDSpalten& spalten,
                          const QDate& erstellt, bool* neu);

#endif

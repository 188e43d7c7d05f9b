#ifndef VEMO_MIDLAUF_H
#define VEMO_MIDLAUF_H

#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

#include "core/adressspeicher.h"
#include "core/mitgliedspeicher.h"
#include "import/midsatz.h"

class CsvLeser;
class SqlTransaktion;

// The member import without any widget: the list of the outside register
// read whole, then every member stored, and the members the list no longer
// names marked as having left when the treasurer agrees. The dialog
// MIDImport drives it; tests and benchmarks call it directly.
//
// Reading: the list's first line is its header (see midsatz.h). The whole
// list is read before anything is stored: a list that cannot be read whole,
// that ends within its last record or within a quoted field, or whose record
// spans lines and then has more fields than the header, is refused with
// nothing stored.
//
// Storing: every later record is one member (fields missing at the end of a
// line are empty): stored members are updated (never their payment fields;
// an empty birth or entry date keeps the stored one), the others inserted,
// and address and bank connection are written. Each member is stored all or
// nothing (a savepoint); the members are committed in batches of about half
// a second, so a run stopped by a failure, or when asked to stop, keeps
// every member committed before it and tells how many.
//
// Records are skipped, and then nobody is offered for marking as left:
// those without a regular member number (1 to 999999, counted), every
// record of a number the list holds more than once, and a record with a
// date that is no date or a fee that is unreadable, negative or beyond the
// amount fields' limit (each named by its line). A value longer than its
// field of the address or bank connection is not stored cut: the field
// keeps its stored value (an account number or bank code that is too long
// leaves the whole bank connection), and the report names it. A failed read
// of the unit tree stops the run before anything is written.
//
// While a run lives it holds the temporary table zwimid of the current
// members the list has not named yet, and SQLite's temporary storage in
// memory; the table is dropped with the run and the storage put back.

// The caption of the import's error boxes.
inline const char* const MIDFehlerTitel = "Fehler bei Import";

// A member list read whole: the column map of its header and its records,
// each with the line of the file it begins on and its fields as read.
struct MIDListe {
    // What reading came to.
    enum class Stand {
        Gelesen,
        Leer,    // the file holds no line: there is nothing to say
        Fehler,  // refused: `fehler` is the message
    };
    struct Satz {
        int zeile = 0;
        QStringList felder;
    };

    Stand stand = Stand::Leer;
    QString fehler;
    MIDSpalten spalten;
    QList<Satz> saetze;
};

// Reads the list whole through a reader opened on its file.
MIDListe MIDListeLesen(CsvLeser& leser);

// What became of a run.
struct MIDErgebnis {
    enum class Ende {
        Fertig,            // every record read; some may have been skipped
        KeineDaten,        // no record to store or to name
        Abgebrochen,       // asked to stop; the members before it are stored
        Speicherfehler,    // a member could not be stored; those before it are
        EinheitenFehler,   // the unit tree could not be read: nothing written
    };
    Ende ende = Ende::Fertig;
    int gelesen = 0;        // members stored
    int gesichert = 0;      // of them committed
    int neu = 0;
    int aktualisiert = 0;
    int uebersprungen = 0;  // records without a regular member number
    int doppelte = 0;       // records of a number the list holds more than once
    int fehlend = 0;        // current members the list does not name
    QStringList doppelteNummern;  // "Mitgliedsnummer n in den Zeilen a, b"
    QStringList fehlerhaft;       // "Zeile n: field „text“ why"
    QStringList zuLang;           // "Zeile n: field hat x Zeichen, höchstens y"
    QString grund;                // why a member could not be stored (Speicherfehler)

    // Whether every record was stored: no record skipped.
    bool alleGelesen() const;
    // Whether the treasurer is asked to mark the missing members as left.
    bool markierenAnbieten() const;
    // Whether the run ended in an error.
    bool istFehler() const;
    // Whether the run wrote nothing and the dialog stays open for another
    // try.
    bool nichtsBegonnen() const { return ende == Ende::EinheitenFehler; }
    // The caption and text of the run's closing message (with the question
    // when the marking is offered).
    QString titel() const;
    QString meldung() const;
};

class MIDLauf
{
public:
    // A run over the list, created on `erstellt` (the date members are
    // recorded as having left on, and the stand-in for missing dates).
    MIDLauf(const MIDListe& liste, const QDate& erstellt);
    ~MIDLauf();
    MIDLauf(const MIDLauf&) = delete;
    MIDLauf& operator=(const MIDLauf&) = delete;

    // Stores every record. `fortschritt` is told the member number of each
    // record before it is stored; the run stops before the next record once
    // *abbruch (when given) is true, with the members before it committed.
    MIDErgebnis ausfuehren(const std::function<void(const QString& mid)>& fortschritt = {},
                           const bool* abbruch = nullptr);
    // After a run that offers it: records every current member the list no
    // longer names as having left on the creation date, all or none (one
    // whom another program has meanwhile recorded as having left by then
    // keeps that date). False when nobody could be marked.
    bool markieren();
    // The message of a marking that failed.
    static QString markierFehler();

    // How long the members stored since the last commit may take before they
    // are committed together, in milliseconds; 500 unless set. 0 commits
    // each member on its own.
    static void setzeStapelDauer(int ms);

private:
    // What the list's account does to the stored bank connection.
    enum class Konto { Uebernehmen, Lassen, ZuLang };
    struct Feld {
        MIDRolle rolle;
        int spalte;  // of the record
    };

    void doppelteFinden();
    bool tabelleAnlegen();
    MIDErgebnis::Ende saetze(const std::function<void(const QString&)>& fortschritt, const bool* abbruch);
    bool uebergehen(const MIDSatz& satz, int zeile);
    bool speichern(MIDSatz& satz, int zeile);
    bool stapelSchliessen();
    int* mitgliedSchreiben(const MIDSatz& satz);
    // Sets the record's texts whose roles the list supplies; with ohneLeere
    // not those supplied without a column of their own. A value longer than
    // its column takes is not set (the record keeps what was stored) but
    // named.
    template <typename Satz>
    void setzeFelder(const MIDSatz& satz, int zeile, Satz& ziel, std::initializer_list<Feld> felder,
                     bool ohneLeere = false);
    void zuLangMelden(int zeile, MIDRolle rolle, const QString& wert, int laenge,
                      const QString& folge = QString());
    bool adresseUndBankSchreiben(const MIDSatz& satz, int zeile, Konto konto);
    Konto kontoVon(const MIDSatz& satz, int zeile);
    int fehlende();

    const MIDListe& liste;
    const QDate erstellt;
    QSqlQuery q;
    QSqlQuery austragen;  // a member's row out of zwimid
    bool tabelle = false;
    // SQLite's setting of temporary storage before the run; -1 when the run
    // left it as it was.
    int tempStore = -1;
    AdressSpeicher adressen;
    MitgliedSpeicher mitglieder;
    Adresse adresse;
    Bankverbindung bank;
    MIDEinheitenListe einheiten;
    // The numbers the list holds more than once, with their lines.
    QMap<int, QList<int>> doppelt;
    // The batch of members stored since the last commit.
    std::unique_ptr<SqlTransaktion> stapel;
    QElapsedTimer stapelUhr;
    MIDErgebnis e;
};

#endif

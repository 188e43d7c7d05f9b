#ifndef VEMO_MITGLIEDSPEICHER_H
#define VEMO_MITGLIEDSPEICHER_H

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <map>
#include <memory>

#include "core/utilsql.h"

// The member row of table mitglied and the one place that reads and writes
// it, beside the member's address and bank connection (adressspeicher.h).
//
// A member is named by his number (`mid`): regular members 1 to 999999,
// provisional records from 1000000 on. A row holds the member's units, his
// person (gender, nationality, telephone, birth date) and what the fee
// collection works with: payment kind, yearly fee, entry, exit and
// paid-until dates, payment status and its date. Dates are texts
// "yyyy-MM-dd"; the fee is whole cents.
//
// Every value is bound, never built into a statement, so a text may hold
// any character and goes in as it stands (the callers clean what was
// typed). A text that is null goes in as an empty one: no column gets NULL.
// A write may name only some columns: the others keep what is stored, and
// a new row takes the table's defaults for them.

// A row of mitglied. A record made for a number holds the values a row
// reads back when nothing but that number was stored.
struct Mitglied {
    explicit Mitglied(int mid = 0)
        : mid(mid)
    {
    }

    int mid = 0;
    int intnr = 0;
    QString gliederung;
    QString wohngliederung;
    QString sex = QStringLiteral(" ");  // " ", "M", "W", "U" (a firm)
    QString nation;
    QString tel;
    QString gebdat = QStringLiteral("1900-01-01");
    QString zahlart = QStringLiteral(" ");  // " ", "V" in advance, "L" direct debit, "G" debit returned
    long long beitrag = 0;                   // the yearly fee in cents
    QString eintritt = QStringLiteral("1900-01-01");
    QString austritt = QStringLiteral("2200-01-01");  // not left
    QString bezahlt = QStringLiteral("1900-01-01");   // paid until
    QString zahlstatus = QStringLiteral(" ");         // " ", "N", "R", "1", "2", "3", "L", "X"
    QString statusdatum = QStringLiteral("1900-01-01");

    // The columns after the number, in the table's order.
    enum Spalte {
        FIntNr,
        FGliederung,
        FWohngliederung,
        FSex,
        FNation,
        FTel,
        FGebdat,
        FZahlart,
        FBeitrag,
        FEintritt,
        FAustritt,
        FBezahlt,
        FZahlstatus,
        FStatusdatum,
        Spalten
    };
    static const char* name(Spalte spalte);
    // The value of a column as it is bound, and set from a value read.
    QVariant wert(Spalte spalte) const;
    void setze(Spalte spalte, const QVariant& wert);

    // A choice of columns for a write.
    class Auswahl
    {
    public:
        Auswahl() = default;
        Auswahl(std::initializer_list<Spalte> spalten);
        static Auswahl alle();

        Auswahl& operator<<(Spalte spalte);
        bool enthaelt(Spalte spalte) const { return bits & (1u << spalte); }
        bool leer() const { return bits == 0; }
        unsigned schluessel() const { return bits; }

    private:
        unsigned bits = 0;
    };
};

// Reads and writes member rows on the default connection, inside the
// caller's transaction (SqlTransaktion) where there is one, through the
// checked routines of utilsql. Each statement is prepared at its first use
// (a write for each choice of columns) and kept, so a store kept for a run
// of many members prepares each only once.
class MitgliedSpeicher
{
public:
    MitgliedSpeicher();
    ~MitgliedSpeicher();
    MitgliedSpeicher(const MitgliedSpeicher&) = delete;
    MitgliedSpeicher& operator=(const MitgliedSpeicher&) = delete;

    // Reads the row of the record's member into its values. Without a row
    // (Keine), and when it cannot be read (Fehler), the record keeps them.
    SqlZeile lies(Mitglied* mitglied);

    // Stores the whole record: the UPDATE of the member's row, and the
    // INSERT when it changed no row. False when a statement fails or the
    // INSERT adds no row.
    bool schreibe(const Mitglied& mitglied);
    // Writes the chosen columns into the member's stored row; *gefunden
    // (when given) tells whether there was one. A member without a row is
    // no failure.
    bool aendere(const Mitglied& mitglied, Mitglied::Auswahl spalten, bool* gefunden = nullptr);
    // Adds the member's row with the chosen columns (the others take the
    // table's defaults). False when it fails or adds no row.
    bool fuegeEin(const Mitglied& mitglied, Mitglied::Auswahl spalten);
    // Removes the member's row; a member without one is no failure.
    bool loesche(int mid);
    // A number from `von` to `bis` that no member has: the next after the
    // highest in use there, or, when that is `bis`, the lowest free one; -1
    // when none is left or the numbers cannot be read.
    int neueNummer(int von, int bis);
    // Records the member as having left on `datum`, unless his row records
    // that he left on that day or before (as another program may have
    // meanwhile): that date stays.
    bool austreten(int mid, const QString& datum);

private:
    // A statement of the store, prepared at its first use.
    struct Anweisung {
        explicit Anweisung(const QString& sql)
            : sql(sql)
        {
        }
        // The query prepared; null when it cannot be.
        QSqlQuery* bereit();

        const QString sql;
        QSqlQuery q;
        bool vorbereitet = false;
    };
    using Anweisungen = std::map<unsigned, std::unique_ptr<Anweisung>>;

    // The UPDATE and the INSERT of a choice of columns, prepared; null
    // when they cannot be.
    QSqlQuery* aenderung(Mitglied::Auswahl spalten);
    QSqlQuery* einfuegung(Mitglied::Auswahl spalten);
    static int binde(QSqlQuery& q, const Mitglied& mitglied, Mitglied::Auswahl spalten, int ab);

    Anweisung lesen;
    Anweisung loeschen;
    Anweisung austritt;
    Anweisungen aenderungen;
    Anweisungen einfuegungen;
};

#endif

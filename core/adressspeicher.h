#ifndef VEMO_ADRESSSPEICHER_H
#define VEMO_ADRESSSPEICHER_H

#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "core/utilsql.h"

// The postal address and the bank connection of a member, supplier or
// structure unit, and the one place that reads and writes their rows in the
// tables adresse and bankverbindung.
//
// An owner is named by its kind and key: "M" a member under its member key,
// "L" a supplier under its short name, "V" a structure unit under its short
// name. Each owner has at most one row in each table. Kind and key are used
// as the caller gives them.
//
// A record holds the texts as they were typed or read. They are stored
// cleaned (SqlText: apostrophes as backticks, white space simplified), and a
// record without any text left removes its row instead. The tables set no
// limit to a text; the fields that enter them take at most the length each
// text column gives, and the member import stores nothing longer.

// A text column of a record: the member that holds it, the column's name
// and the longest text it takes.
template <typename Satz>
struct Textspalte {
    QString Satz::*wert;
    const char* name;
    int laenge;

    // Whether the text fits whole.
    bool passt(const QString& text) const { return text.size() <= laenge; }
};

// The member key, under which a member's rows lie (kind "M"): the member
// number as eight digits with leading zeros, so member 42 has the key
// "00000042" and a provisional member's seven-digit number gets one leading
// zero; a number of eight or more digits is written whole.
QString MitgliedKey(int mid);
// The same key made by SQL from `mid`, a column or an expression of the
// statement that yields the member number: for joining a member's rows.
QString MitgliedKeySql(const QString& mid);

// The owner of a row.
struct AdressEigner {
    AdressEigner() = default;
    AdressEigner(const QString& art, const QString& key)
        : art(art)
        , key(key)
    {
    }

    QString art;
    QString key;
};

// A row of adresse; built for an owner, still without texts.
struct Adresse : AdressEigner {
    using AdressEigner::AdressEigner;

    // The search key of the names (SuchName): read with the row, and made
    // afresh from the cleaned names whenever the row is stored.
    QString suchname;
    QString name1;  // the surname, or the whole name of an owner without first name
    QString name2;  // the first name
    QString strasse;
    QString plz;
    QString ort;
    QString land;
    QString mail;

    // The text columns in their order.
    enum Spalte { FName1, FName2, FStrasse, FPlz, FOrt, FLand, FMail, Spalten };
    static const Textspalte<Adresse> spalten[Spalten];

    // Whether no text is left once the texts are cleaned.
    bool leer() const;
};

// A row of bankverbindung.
struct Bankverbindung : AdressEigner {
    using AdressEigner::AdressEigner;

    QString inhaber;
    QString nummer;
    QString blz;
    QString bank;
    QString bic;
    QString iban;

    enum Spalte { FInhaber, FNummer, FBlz, FBank, FBic, FIban, Spalten };
    static const Textspalte<Bankverbindung> spalten[Spalten];

    bool leer() const;
};

// Reads and writes the rows of owners on the default connection, inside
// the caller's transaction (SqlTransaktion) where there is one, through the
// checked routines of utilsql. The statements are prepared at their first
// use and kept with their values bound, so a store kept for a run of many
// owners prepares each only once.
class AdressSpeicher
{
public:
    AdressSpeicher();
    AdressSpeicher(const AdressSpeicher&) = delete;
    AdressSpeicher& operator=(const AdressSpeicher&) = delete;

    // Reads the row of the record's owner into its texts. Without a row
    // (Keine), and when it cannot be read (Fehler), the record keeps them.
    SqlZeile lies(Adresse* adresse);
    SqlZeile lies(Bankverbindung* bank);

    // Stores the record in the row of its owner, cleaned, the address with
    // the search key of its names: an UPDATE, and an INSERT when it changed
    // no row. A record without text removes the row instead. False when a
    // statement fails or the INSERT adds no row.
    bool schreibe(const Adresse& adresse);
    bool schreibe(const Bankverbindung& bank);

    // Removes the owner's address and then its bank connection. False when
    // a statement fails; an owner without rows is no failure.
    bool loesche(const QString& art, const QString& key);

private:
    // A statement of the store, prepared at its first use.
    struct Anweisung {
        // The query prepared; null when it cannot be.
        QSqlQuery* bereit();

        QString sql;
        QSqlQuery q;
        bool vorbereitet = false;
    };
    // The statements of one table, over its columns after art and key.
    struct Tabelle {
        Tabelle(const char* tabelle, const QStringList& spalten);

        const QString name;
        const QStringList spalten;
        Anweisung lesen;
        Anweisung aendern;
        Anweisung einfuegen;
        Anweisung loeschen;
    };

    static SqlZeile lies(Tabelle& t, const QString& art, const QString& key, QStringList* werte);
    static bool schreibe(Tabelle& t, const QString& art, const QString& key, const QStringList& werte);
    static bool loesche(Tabelle& t, const QString& art, const QString& key);

    Tabelle adressen;
    Tabelle banken;
};

#endif

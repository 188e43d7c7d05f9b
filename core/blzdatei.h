#ifndef VEMO_BLZDATEI_H
#define VEMO_BLZDATEI_H

class QFile;
class QString;

// What became of reading a bank-code file.
enum class BlzErgebnis {
    Fertig,         // every record stored
    KeineDaten,     // the file holds no record
    Lesefehler,     // the file could not be read to its end
    Schreibfehler,  // a statement failed
    Format,         // a line long enough for a record is none
};

// Replaces table blzdatei with the records of the open bank-code file
// `datei` in the fixed-width layout of the Bundesbank (ISO 8859-1), in one
// transaction: the table keeps its old rows unless the whole file was
// stored. Lines shorter than a record are skipped; the fields are stored
// exactly as they stand, padding included. For Lesefehler, *lesegrund (may
// be null) is the system's reason (core/fehlergrund.h).
BlzErgebnis BlzDateiEinlesen(QFile& datei, QString* lesegrund = nullptr);

#endif

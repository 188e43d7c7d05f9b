#ifndef VEMO_CSVFORMAT_H
#define VEMO_CSVFORMAT_H

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>

#include <memory>

class SchreibDatei;

// The program's CSV dialect: a reader for lists as common CSV writers make
// them and a writer for the exports. Neither knows a widget or opens a box:
// each says what failed (fehler()), and the dialog that uses it tells the
// treasurer. The block of widgets that names the file on a dialog is
// CSVDatei (widgets/csvdatei.h).
//
// The field separator and the text delimiter are single bytes; 0 stands for
// none. A blank as delimiter quotes nothing, when reading as when writing.

// Reads a list. A record is one line of the file; a line ends with a line
// feed, a carriage return and line feed, or a carriage return alone, and
// its line end stays with the last field of the record. A field that opens
// with the delimiter is quoted: up to the delimiter that closes it,
// separators and line ends are part of the field (so such a record may span
// lines) and a doubled delimiter stands for one; whatever follows the
// closing delimiter up to the next separator belongs to the field. Anywhere
// else the delimiter is an ordinary character. Lines that hold nothing but
// separators and white space are no records and are passed over. A
// byte-order mark before the first line is dropped. Each field is decoded
// as UTF-8, or as Windows-1252 when its bytes are no UTF-8 (as spreadsheets
// and older programs write it).
class CsvLeser
{
public:
    CsvLeser() = default;
    CsvLeser(const CsvLeser&) = delete;
    CsvLeser& operator=(const CsvLeser&) = delete;

    // Opens the file for reading from its first record; false with fehler()
    // the system's reason when it cannot be opened. After a read error
    // (readError()) fehler() tells its reason.
    bool oeffnen(const QString& pfad, char trenner, char begrenzer);
    QString fehler() const;

    // startLine() makes the next record of the file current; false at the
    // end of the file, on a read error (readError()) and when the file ends
    // within a quoted field (readError() and openQuote()): a record cut
    // short is not delivered. lineEnded() tells whether the current record
    // ends with a line end: only the last one of a file may lack it.
    // lineNumber() is the file's line (from 1) where the current record
    // begins, or the one that could not be read whole; lineCount() how many
    // lines of the file the record spans.
    bool startLine();
    bool lineEnded() const;
    // The next field of the current record; empty past its end.
    QString readField();
    bool eol() const;
    bool readError() const { return lesefehler; }
    bool openQuote() const { return offenesFeld; }
    int lineNumber() const { return satzZeile; }
    int lineCount() const { return satzZeilen; }
    // Reads the file again from its first record, from the bytes read
    // already: what was read is what is read again, even when the file has
    // changed since. Then reading goes on in the file where it stopped.
    void rewind();

    // The date a field of a list gives: d.M.yyyy, d.M.yy or yyyy-M-d, each
    // optionally followed by a time of day (hh:mm or hh:mm:ss). A
    // two-digit year yy is 20yy while yy is below the current year minus
    // 1989, else 19yy. An empty text gives fallback; any other text, or
    // digits that name no real day, a null date.
    static QDate toDate(const QString& text, const QDate& fallback);

private:
    bool mehrLesen();
    int zeilenEnde(qsizetype von, qsizetype* ende);
    bool satzLesen();

    QFile datei;
    // The system's error number of the last failure (core/fehlergrund.h).
    int fehlerNummer = 0;
    // Every byte of the file read so far, and where the next record starts.
    QByteArray puffer;
    qsizetype lesePos = 0;
    bool dateiEnde = false;
    // The lines of the file before the next record.
    int zeilenGelesen = 0;
    // The current record: its fields as bytes, the next one to deliver.
    QList<QByteArray> felder;
    int feldPos = -1;
    bool endetMitZeile = false;
    int satzZeile = 0;
    int satzZeilen = 0;
    char trenner = 0;
    char begrenzer = 0;
    bool lesefehler = false;
    bool offenesFeld = false;
};

// Writes an export: ISO 8859-1 with a line feed as line end. A value's
// text is put into ISO 8859-1 by the program's one rule for narrower
// character sets (core/zeichensatz.h: a letter beyond it as its base
// letters, "?" only for a character that has none), and then its
// delimiter characters become blanks. A value written quoted stands within
// the delimiter; none, a blank, or the separator itself as delimiter
// quotes nothing. Every line keeps its number of fields: a value that
// holds the separator or a line end stands within delimiters also where
// it is not written quoted or the file has no delimiter (then within
// double quotes, or apostrophes where the double quote is the separator),
// their characters inside it as blanks; so does, in a file without a
// delimiter, a value that opens with that quote character.
// The file takes its name only when closeFile() succeeds (core/
// schreibdatei.h): until then, after any failure and when the writer is
// dropped unfinished, an earlier file of that name stays as it was and no
// part of the new one is left.
class CsvSchreiber
{
public:
    CsvSchreiber();
    ~CsvSchreiber();
    CsvSchreiber(const CsvSchreiber&) = delete;
    CsvSchreiber& operator=(const CsvSchreiber&) = delete;

    // Starts the file that will replace `pfad`. False with fehler() when it
    // cannot be made (a missing or write-protected directory, a target that
    // is no regular file).
    bool oeffnen(const QString& pfad, char trenner, char begrenzer);
    // One field of the current line; `last` ends its fields (no separator
    // follows it).
    void write(const QString& value, bool quoted, bool last);
    void newLine();
    // Writes the rest, forces the file onto the disk and gives it its name.
    // False, with the earlier file kept, when any write since oeffnen() fell
    // short or this failed.
    bool closeFile();
    // Drops the file begun: the earlier one stays.
    void verwerfen();

    // The system's reason for the first failure ("Auf dem Gerät ist kein
    // Speicherplatz mehr verfügbar").
    QString fehler() const;
    // The name the file is written under.
    QString fileName() const { return name; }

private:
    void schreibeBytes(const QByteArray& bytes);
    bool leeren();

    std::unique_ptr<SchreibDatei> datei;
    QString name;
    // Bytes not yet handed to the file: it is written in blocks.
    QByteArray puffer;
    char trenner = 0;
    char begrenzer = 0;
};

#endif

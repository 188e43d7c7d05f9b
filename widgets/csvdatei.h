#ifndef VEMO_CSVDATEI_H
#define VEMO_CSVDATEI_H

#include <QByteArray>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QList>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

class QGridLayout;

// A CSV file together with the block of widgets that names it on the host
// dialog: file name with its chooser, field separator, text delimiter and,
// for reading, the creation date of the file.
//
// Reading takes a list as common CSV writers make it. A record is one line
// of the file; a line ends with a line feed, a carriage return and line
// feed, or a carriage return alone, and its line end stays with the last
// field of the record. A field that opens with the delimiter is quoted: up
// to the delimiter that closes it, separators and line ends are part of the
// field (so such a record may span lines) and a doubled delimiter stands
// for one; whatever follows the closing delimiter up to the next separator
// belongs to the field. Anywhere else the delimiter is an ordinary
// character. A blank as delimiter, which writing takes for none, quotes
// nothing. Lines that hold nothing but separators and white space are no
// records and are passed over. A byte-order mark before the first line is
// dropped. Each field is decoded as UTF-8, or as Windows-1252 when its bytes
// are no UTF-8 (as spreadsheets and older programs write it).
//
// Files are written as ISO 8859-1 with a line feed as line end; characters
// that ISO 8859-1 lacks become "?".
//
// The block itself is no widget and has no parent; its widgets are created
// on the host (which may be null: the host's grid then takes them).
class CSVDatei : public QObject
{
    Q_OBJECT

public:
    CSVDatei(bool withDate, bool readMode, QWidget* host);
    ~CSVDatei() override;

    // Sets both modes; with date creates the date edit if there is none yet.
    // Call before FuellLayout.
    void setFlags(bool withDate, bool readMode);
    // Lays the block into rows row and row + 1 from grid column 1 (column is
    // not used) and presets its edits; returns row + 2.
    int FuellLayout(QGridLayout* grid, int row, int column);
    // Enables or disables every input of the block.
    void setEnabled(bool enabled);

    // Opens the named file for the mode; in write mode an existing file is
    // replaced only after the user agreed, and the file is no more readable
    // than the database file (core/schreibdatei.h). Takes separator and
    // delimiter.
    // False when the user refused or the file could not be opened (with a
    // message).
    bool isValid();

    // Reader. startLine() makes the next record of the file current; false
    // at the end of the file, on a read error (readError()) and when the
    // file ends within a quoted field (readError() and openQuote()): a
    // record cut short is not delivered. lineEnded() tells whether the
    // current record ends with a line end: only the last one of a file may
    // lack it. lineNumber() is the file's line (from 1) where the current
    // record begins, or the one that could not be read whole;
    // lineCount() how many lines of the file the record spans.
    bool startLine();
    bool lineEnded() const;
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
    // The date of the creation-date edit; a null date without it.
    QDate creationDate() const;
    // The date a field of a list gives: d.M.yyyy, d.M.yy or yyyy-M-d, each
    // optionally followed by a time of day (hh:mm or hh:mm:ss). A
    // two-digit year yy is 20yy while yy is below the current year minus
    // 1989, else 19yy. An empty text gives fallback; any other text, or
    // digits that name no real day, a null date.
    static QDate toDate(const QString& text, const QDate& fallback);

    // Writer. closeFile() is false when any write since isValid() fell
    // short or closing failed.
    void write(const QString& value, bool quoted, bool last);
    void newLine();
    bool closeFile();
    // The name of the file isValid() opened last.
    QString fileName() const { return datei.fileName(); }

public slots:
    // Lets the user choose the file in a file dialog.
    void pDateiWahl();

private:
    void schreibeBytes(const QByteArray& bytes);
    void leseNeu();
    bool mehrLesen();
    int zeilenEnde(qsizetype von, qsizetype* ende);
    bool satzLesen();

    bool lesen;
    bool mitDatum;
    QWidget* host;
    QPointer<QLineEdit> dateiName;
    QPointer<QLineEdit> trennerFeld;
    QPointer<QLineEdit> begrenzerFeld;
    QPointer<QDateEdit> erstellDatum;
    QPointer<QPushButton> waehlen;

    QFile datei;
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
    bool schreibfehler = false;
};

#endif

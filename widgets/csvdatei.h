#ifndef VEMO_CSVDATEI_H
#define VEMO_CSVDATEI_H

#include <QByteArray>
#include <QDate>
#include <QDateEdit>
#include <QFile>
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
// Files are read as UTF-8 (a field whose bytes are no UTF-8 as ISO 8859-1,
// as older programs write it): a separator ends a field unless it stands between
// delimiters, a delimiter toggles quoting and is dropped, and the line end
// stays with the last field of a line. A line end between delimiters (other
// than a blank) is part of the field, so a record may span several lines of
// the file. Files are written as ISO 8859-1 with
// a line feed as line end; characters that ISO 8859-1 lacks become "?".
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

    // Reader. startLine() makes the next record of the file current (one
    // line, or more while a quoted field goes on); false at the end of the
    // file or on a read error (then readError() is true). A record cut short
    // by the error, or by the end of the file within a quoted field, is not
    // delivered. lineEnded() tells whether the current record ends with a
    // line feed: only the last one of a file may lack it.
    bool startLine();
    bool lineEnded() const;
    QString readField();
    bool eol() const;
    bool readError() const { return lesefehler; }
    // The date of the creation-date edit; a null date without it.
    QDate creationDate() const;
    // A date given as dd?MM?yyyy, dd?MM?yy or yyyy?MM?dd, whatever the
    // separators; fallback for any other form, a null date for digits that
    // name no real day. A two-digit year yy is 20yy while yy is below the
    // current year minus 1989, else 19yy.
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

    bool lesen;
    bool mitDatum;
    QWidget* host;
    QPointer<QLineEdit> dateiName;
    QPointer<QLineEdit> trennerFeld;
    QPointer<QLineEdit> begrenzerFeld;
    QPointer<QDateEdit> erstellDatum;
    QPointer<QPushButton> waehlen;

    QFile datei;
    QByteArray zeile;
    int pos = -1;
    int laenge = 0;
    char trenner = 0;
    char begrenzer = 0;
    bool lesefehler = false;
    bool schreibfehler = false;
};

#endif

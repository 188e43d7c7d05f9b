#ifndef VEMO_CSVDATEI_H
#define VEMO_CSVDATEI_H

#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "core/csvformat.h"

class QGridLayout;

// The block of widgets that names a CSV file on the host dialog: file name
// with its chooser, field separator, text delimiter and, for reading, the
// creation date of the file. It opens the file in the program's CSV dialect
// (core/csvformat.h) and tells the treasurer what keeps it from being
// opened; reading and writing are the format's, handed through.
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

    // The file name as typed, and the separator and delimiter bytes the
    // edits give (their first character in ISO 8859-1, 0 when empty).
    QString name() const;
    char feldtrenner() const;
    char texttrenner() const;

    // Opens the named file for the mode with the edits' separator and
    // delimiter. In write mode an existing file is replaced only after the
    // user agreed, and only once the new one is written whole (closeFile()).
    // False when the user refused or the file could not be opened; a
    // message box then names the file and the cause.
    bool isValid();

    // The reader and the writer of the file isValid() opened.
    CsvLeser& leser() { return lesend; }
    CsvSchreiber& schreiber() { return schreibend; }

    // Reading, as CsvLeser does it.
    bool startLine() { return lesend.startLine(); }
    bool lineEnded() const { return lesend.lineEnded(); }
    QString readField() { return lesend.readField(); }
    bool eol() const { return lesend.eol(); }
    bool readError() const { return lesend.readError(); }
    bool openQuote() const { return lesend.openQuote(); }
    int lineNumber() const { return lesend.lineNumber(); }
    int lineCount() const { return lesend.lineCount(); }
    void rewind() { lesend.rewind(); }
    // The date of the creation-date edit; a null date without it.
    QDate creationDate() const;
    static QDate toDate(const QString& text, const QDate& fallback) { return CsvLeser::toDate(text, fallback); }

    // Writing, as CsvSchreiber does it: closeFile() is false, and the
    // earlier file kept, when any write since isValid() fell short or the
    // file could not be put in place; fehler() then gives the cause.
    void write(const QString& value, bool quoted, bool last) { schreibend.write(value, quoted, last); }
    void newLine() { schreibend.newLine(); }
    bool closeFile() { return schreibend.closeFile(); }
    void verwerfen() { schreibend.verwerfen(); }
    QString fehler() const { return schreibend.fehler(); }
    // The name of the file isValid() opened last.
    QString fileName() const { return geoeffnet; }

    // The end of an export that isValid() began: the file is put in place
    // when its rows were read whole (`gelesen`), else it is dropped, so that
    // an earlier file of that name stays as it was. True when it was
    // written. Then, once the wait cursor is gone, exportMelden() tells the
    // treasurer under the dialog's title: "Fertig", or that reading the
    // database failed (with SQLite's reason `lesegrund` when there is one)
    // and the file was not written, or which file could not be written and
    // why.
    bool exportAbschliessen(bool gelesen);
    void exportMelden(const QString& titel, const QString& lesegrund = QString()) const;

public slots:
    // Lets the user choose the file in a file dialog.
    void pDateiWahl();

private:
    bool lesen;
    bool mitDatum;
    QWidget* host;
    QPointer<QLineEdit> dateiName;
    QPointer<QLineEdit> trennerFeld;
    QPointer<QLineEdit> begrenzerFeld;
    QPointer<QDateEdit> erstellDatum;
    QPointer<QPushButton> waehlen;

    CsvLeser lesend;
    CsvSchreiber schreibend;
    QString geoeffnet;
    enum class Ausgang { Geschrieben, Lesefehler, Schreibfehler } ausgang = Ausgang::Geschrieben;
};

#endif

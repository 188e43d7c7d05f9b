#ifndef VEMO_ZAHLDTAUS_H
#define VEMO_ZAHLDTAUS_H

#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QCloseEvent;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The direct debits of the open payment run (the rows of zahllauf of kind
// "D", see fees/zahllauf.h), handed to the bank as a DTAUS file.
//
// The file is the banks' fixed-width format for domestic payment orders,
// here one logical file of direct debits: a header record A of 128 bytes,
// one record C of 256 bytes per debit and a trailer record E of 128 bytes,
// single-byte characters without line ends, so n debits make a file of
// 256 + 256 * n bytes. Numeric fields are right-aligned and zero-filled,
// text fields left-aligned and blank-filled; every text that comes from
// user data is first brought into the DTAUS character set (A-Z, 0-9, blank
// and . & - + * % / $) by ZahlungDtaus::pText. Record E carries the number
// of C records and the sums of their accounts, bank codes and amounts.
//
// The debits pass through the temporary table zwidtaus on the default
// connection: the preparation checks each debit against the member's bank
// data and the bank-code table and writes one row per debit, a good row
// (ff " ") or an error row (ff "F", with the error text in konto). Only
// good rows are written to the file, in the order of bank code, account and
// member number. A good row always has an 8-digit bank code, an account of
// two to ten digits (leading zeros not counted) and a positive amount of at
// most eleven digits.

// The width of the file's text fields: a name or holder beyond it is cut.
inline constexpr int DtausTextLaenge = 27;

// The ordering party: the association's own name, account and bank code as
// they go into the file.
struct DtausEigen {
    QString name;       // in the DTAUS character set
    QString konto;      // digits only
    QString blz;        // digits only
};

// The field of the ordering party that keeps the file from being written.
enum class DtausFeld { Keins, Name, Konto, Blz };

// Whether an account number as typed fits the file: digits, set apart by
// blanks or hyphens at most, and no more than ten of them after leading
// zeros. A good account of a debit always passes.
bool DtausKontoGut(const QString& eingabe);

// Checks the ordering party as the file needs it: a name of at least 2
// characters, an account of 2 to 10 digits, a bank code of exactly 8
// digits. The first field that fails is returned. A name longer than the
// file's 27 characters is cut to them.
DtausFeld DtausPruefen(DtausEigen* eigen);

// What a preparation made: good rows with the sum of their amounts, and
// error rows.
struct DtausVorbereitung {
    int gut = 0;
    int fehler = 0;
    long long cent = 0;
};

// Prepares zwidtaus from the open run: creates the table when it does not
// exist and empties it, then takes every kind-D row of zahllauf that is not
// blocked and not done (or done as well with `neu`). A member without an
// address is left out; any other debit gives a good row or an error row:
// "Keine Bankverbindung eingetragen", "Bankleitzahl zu kurz", "Kontonummer
// fehlt", "Kontonummer ungültig" (a sign other than digits, blanks and
// hyphens), "Kontonummer zu lang", "Kontoinhaber fehlt", "Bankleitzahl
// existiert nicht", "Betrag nicht positiv", "Betrag zu hoch" (more than the
// file's eleven digits) (a later one replaces an earlier one). False, with an empty table and nothing counted, when the table
// cannot be prepared or the rows cannot be stored.
bool DtausVorbereiten(bool neu, DtausVorbereitung* ergebnis);

// Drops zwidtaus; true when it is gone.
bool DtausTabelleEntfernen();

// Writes the DTAUS file of the good rows of zwidtaus to `pfad` for the
// checked ordering party, dated `heute`; `geoeffnet` is called once the
// file is open, before anything is written. The file is written whole or
// not at all: beside the target, forced onto the disk, and only then
// renamed over it (core/schreibdatei.h), so a file at `pfad` is either the
// one written before or the complete new one. False when the file cannot
// be created, written or put in place, the rows cannot be read, or a total
// of record E would not fit its field; *fehler then holds the reason (the
// system's own for a file that failed).
bool DtausSchreiben(const QString& pfad, const DtausEigen& eigen, const QDate& heute, QString* fehler,
                    const std::function<void()>& geoeffnet = {});

// A good row of zwidtaus as the file and the content list take it.
struct DtausZeile {
    int mid = 0;
    QString inhaber;
    long long blz = 0;
    long long konto = 0;
    long long cent = 0;
    int jahr = 0;  // the fee year the debit collects, of its row of the run
};

// Hands every good row of zwidtaus to `je` in the file's order (bank code,
// account, member number), each with the fee year of its row of the run;
// stops early when `je` returns false. False when the rows cannot be read.
bool DtausGuteZeilen(const std::function<bool(const DtausZeile&)>& je);
// Hands every error row (member number, error text) to `je` by member
// number; stops early when `je` returns false. False when the rows cannot
// be read.
bool DtausFehlerZeilen(const std::function<bool(int mid, const QString& text)>& je);

// The dialog's settings "dtaus/...": the ordering party's fields and the
// file path, as last saved ("" where none is).
struct DtausParameter {
    QString name;
    QString konto;
    QString blz;
    QString datei;
};
DtausParameter DtausParameterLesen();
// Replaces the four settings in one transaction; false when that fails.
bool DtausParameterSpeichern(const DtausEigen& eigen, const QString& datei);

// Whether the run has an account for its debits (Zahlungen/KontoDtaus of
// more than one character): only then do the debits carry a debit date.
bool DtausMitDatum();

// What closing the written debits came to.
enum class DtausAbschluss {
    Vermerkt,    // done, with the progress string
    NichtOffen,  // the file's debits are no longer open debits of the run
    Fehler       // a statement failed
};

// Closes the written debits in one transaction: every good row of zwidtaus
// gets done "J" in zahllauf, with the debit date in bausteinb when `datum`
// is valid and after 1900; the direct debits of Status/Zahlungen become
// "D". Only while every one of them is still the open debit it was
// prepared from: its row of zahllauf of kind D, not blocked, of the same
// amount and not yet done (done as well when `neu`, as prepared). When
// another program has closed the run, carried its debits out or changed
// one of them meanwhile, nothing is changed (NichtOffen), and the file must
// not be handed to the bank. Nothing is changed either when a statement
// fails (Fehler).
DtausAbschluss DtausAbschliessen(const QDate& datum, bool neu);

// "DTAUS Datei generieren": the four steps of the direct debits. 1. prepare
// zwidtaus from the ordering party's data, 2. print the content list of the
// good debits, 3. print the list of the faulty ones, 4. write the file;
// then "&Ok" marks the written debits done with the debit date and the
// direct debits of Status/Zahlungen carried out. The ordering party's data
// are locked once prepared, and an own account the file cannot carry is
// refused before that, with a message; the file path may change until the file is
// written, and the file is written to the path shown at that moment. A
// file that cannot be written whole changes nothing: a file written before
// stays in place and created. After a file was written, leaving without
// "&Ok" asks first. When "&Ok" finds that the file's debits are no longer
// open in the run (another program closed it or carried them out), it
// marks nothing, says that the file must not be handed to the bank and
// closes the dialog. The dialog drops zwidtaus when it goes.
class ZahlungDtaus : public QDialog
{
    Q_OBJECT

public:
    explicit ZahlungDtaus(QWidget* parent = nullptr);
    ~ZahlungDtaus() override;

    // The text in the DTAUS character set: upper-cased, Ä Ö Ü as AE OE UE,
    // ß as SS, A-Z 0-9 blank . & - + * % / $ kept, every other character
    // one blank. May be longer than the text.
    static QString pText(const QString& text);
    // The decimal digits of the text, in order.
    static QString pNummer(const QString& text);
    // The purpose lines of a debit: 1 "MITGLIEDSNR. <mid>", 2 "JAHRESBEITRAG
    // VG <fee year, 4 digits>"; any other line "".
    static QString pZweck(int zeile, int mid, int jahr);
    // A numeric field: `wert` (not negative) as `laenge` digits, zero-filled,
    // its lowest digits when it has more.
    static void pAddZahl(char* satz, int pos, long long wert, int laenge);
    // A text field: the first `laenge` characters as Latin-1 bytes, the rest
    // blanks.
    static void pAddString(char* satz, int pos, const QString& text, int laenge);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private slots:
    void pDateiErst();
    void pInhalt();
    void pFehlerliste();
    void pDateiWahl();
    void pDupWarn();
    void pTempTable();
    void pAbschluss();

private:
    void baueFelder();
    void baueRaster();
    void verbinde();
    void pReadParam();
    bool pSaveParam();
    void pFelder();
    void pSetEnabled();
    void pSetFocus();
    bool pTestAbbruch();
    QString pPfad() const;

    QLineEdit* name = nullptr;
    QLineEdit* konto = nullptr;
    QLineEdit* blz = nullptr;
    QCheckBox* neu = nullptr;
    QLineEdit* datei = nullptr;
    QPushButton* wahl = nullptr;
    QPushButton* vorbereiten = nullptr;
    QPushButton* inhalt = nullptr;
    QPushButton* fehlerliste = nullptr;
    QPushButton* erstellen = nullptr;
    QLabel* anzahlGut = nullptr;
    QLabel* anzahlFehler = nullptr;
    QDateEdit* datum = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* abbruch = nullptr;

    bool reprocess = false;
    bool prepared = false;
    bool contentPrinted = false;
    bool fileCreated = false;
    QString erstellt;  // the path of the file created
    QDate lastschriftDatum = QDate(1900, 1, 1);
    DtausEigen eigen;
    DtausVorbereitung vorbereitung;
};

#endif

#ifndef VEMO_ZAHLDTAUS_H
#define VEMO_ZAHLDTAUS_H

#include <QDate>
#include <QDialog>
#include <QString>

#include "fees/dtausformat.h"
#include "fees/lastschriften.h"

class QCheckBox;
class QCloseEvent;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "DTAUS Datei generieren": the four steps of the direct debits. 1. prepare
// zwidtaus from the ordering party's data, 2. print the content list of the
// good debits, 3. print the list of the faulty ones, 4. write the file;
// then "&Ok" marks the written debits done with the debit date and the
// direct debits of Status/Zahlungen carried out. The ordering party's data
// are locked once prepared, and an own account the file cannot carry is
// refused before that, with a message; the file path may change until the
// file is written, and the file is written to the path shown at that
// moment; a file already there of that name (an earlier run's, handed to
// the bank, say) is replaced only when the treasurer agrees, as the CSV
// exports ask; the message that it is written ("Datei ist erstellt: ...")
// and the one that it could not be name its whole path, also where the
// field holds a name relative to the working directory. A file that cannot be
// written whole changes nothing: a file written before stays in place and
// counts as written. After a file was written, leaving without "&Ok" asks
// first. When "&Ok" finds that the file's debits are no longer open in the
// run (another program closed it or carried them out), it marks nothing,
// says that the file must not be handed to the bank and closes the dialog. The dialog drops zwidtaus when
// it goes. When its settings cannot be read, it does not open and says so.
//
// The dialog only drives: the debits are prepared, read and closed by
// Lastschriften (fees/lastschriften.h), the file and the ordering party's
// checks are DtausFormat's (fees/dtausformat.h); its own are the fields and
// their settings "dtaus/...".
class ZahlungDtaus : public QDialog
{
    Q_OBJECT

public:
    explicit ZahlungDtaus(QWidget* parent = nullptr);
    ~ZahlungDtaus() override;

public slots:
    void reject() override;
    int exec() override;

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
    bool pReadParam();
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

    bool gelesen = false;  // the settings
    bool reprocess = false;
    bool prepared = false;
    bool contentPrinted = false;
    bool fileCreated = false;
    QString erstellt;  // the whole path of the file created
    QDate lastschriftDatum = QDate(1900, 1, 1);
    DtausEigen eigen;
    Lastschriften lastschriften{DtausFormat::regeln()};
};

#endif

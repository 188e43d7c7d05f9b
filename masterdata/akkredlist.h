#ifndef VEMO_AKKREDLIST_H
#define VEMO_AKKREDLIST_H

#include <QDialog>

#include "masterdata/akkredlauf.h"

class CSVDatei;
class Fortschritt;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QPushButton;
class WGliederung;

// The dialog "Akkreditierungsliste": the treasurer chooses the structure
// unit (preset with the own one), the cut-off date "Bezahlt bis" (today),
// the payment status, the order and the file, and "&Export" has
// AkkredListeSchreiben (masterdata/akkredlauf.h) write the list. A complete
// list ends with "Fertig" and closes the dialog; a file refused or not
// written, or members that cannot be read, are told, the earlier file of
// that name stays as it was, and the dialog stays open for another try.
//
// While the list is written the wait cursor shows, the progress label the
// number of the member being listed, and every input but "&Abbruch" is
// locked: "&Abbruch", Escape and the window's close button then stop the
// run, and the dialog closes once it has said that no list was written
// (the earlier file stays). Otherwise they close the dialog as usual.
class AkkredListe : public QDialog
{
    Q_OBJECT

public:
    explicit AkkredListe(QWidget* parent = nullptr);
    ~AkkredListe() override;

public slots:
    void reject() override;

private slots:
    void pExport();

private:
    void baueFelder();
    int baueRaster(QGridLayout* grid);
    void baueKnoepfe(QGridLayout* grid, int zeile);
    // The choice of the fields.
    AkkredAuswahl pAuswahl() const;
    // Locks the inputs while a list is written, and opens them again.
    void pSetLauf(bool lauf);
    // Tells how the list ended (`geschrieben`: the file is in place) and
    // closes the dialog where it is done.
    void pEnde(const AkkredErgebnis& e, bool geschrieben);

    WGliederung* gliederung = nullptr;
    QDateEdit* bezahltBis = nullptr;
    QComboBox* zahlstatus = nullptr;
    QComboBox* sortierung = nullptr;
    CSVDatei* csv = nullptr;
    QPushButton* exportKnopf = nullptr;
    QPushButton* abbruch = nullptr;
    Fortschritt* fortschritt = nullptr;
    bool laeuft = false;
    bool anhalten = false;
};

#endif

#ifndef VEMO_AKKREDLIST_H
#define VEMO_AKKREDLIST_H

#include <QDialog>
#include <QString>

class CSVDatei;
class QComboBox;
class QDateEdit;
class QPushButton;
class QSqlQuery;
class WGliederung;

// Exports the accreditation list for a party convention: the regular
// members of a structure unit and of every unit below it who have not left
// by the chosen date, with their address and, for those not paid up, the
// paid-until date, the yearly fee and the way of payment. A complete export
// closes the dialog.
class AkkredListe : public QDialog
{
    Q_OBJECT

public:
    explicit AkkredListe(QWidget* parent = nullptr);
    ~AkkredListe() override;

private slots:
    void pExport();

private:
    // Selects the members into the temporary table zwiakkred; false when a
    // statement failed, so the list may be incomplete.
    bool pFuellListe();
    // The unit field of a row: the member's unit, with the home unit in
    // parentheses when that lies outside the chosen branch. Clears ok when
    // the unit table could not be read.
    QString gliederungsFeld(QSqlQuery& teilvon, const QString& gliederung,
                            const QString& wohngliederung, bool* ok) const;

    WGliederung* gliederung;
    QDateEdit* bezahltBis;
    QComboBox* zahlstatus;
    QComboBox* sortierung;
    CSVDatei* csv;
    QPushButton* exportKnopf;
    QPushButton* abbruch;
};

#endif

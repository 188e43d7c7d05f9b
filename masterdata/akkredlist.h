#ifndef VEMO_AKKREDLIST_H
#define VEMO_AKKREDLIST_H

#include <QDialog>
#include <QString>
#include <QStringList>

class CSVDatei;
class Fortschritt;
class QComboBox;
class QDate;
class QDateEdit;
class QPushButton;
class QSqlQuery;
class WGliederung;

// Exports the accreditation list for a party convention: the regular
// members of a structure unit and of every unit below it who have not left
// by the chosen date, with their address and, for those not paid up, the
// paid-until date, the yearly fee and the way of payment. A complete export
// closes the dialog. While it runs, the wait cursor is shown and the member
// number of the member being listed.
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
    // The chosen unit and every unit below it; clears ok when the unit
    // table could not be read.
    QStringList pEinheiten(bool* ok) const;
    // Makes the empty temporary table zwiakkred.
    bool pZwischentabelle();
    // Adds the member of the current row of `mitglied` (a member of the unit
    // `u`) with its address; a member without an address is left out. False
    // when a statement failed.
    bool pMitgliedEintragen(const QSqlQuery& mitglied, QSqlQuery& adresse, QSqlQuery& einfuegen,
                            const QString& u, const QDate& d3) const;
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
    Fortschritt* fortschritt;
};

#endif

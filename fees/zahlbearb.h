#ifndef VEMO_ZAHLBEARB_H
#define VEMO_ZAHLBEARB_H

#include "widgets/editorrahmen.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class WMitglied;

// "Bearbeitung der Zahlungen": the rows of the open payment run of one kind
// of notice, listed with name, amount and state ("Gesperrt" for a blocked
// row, "O.K." for one carried out). A row chosen by member number or from
// the list can be blocked, switched between e-mail and letter (only when
// the member has an e-mail address and both text modules are named) or,
// for a direct debit (kind "D") not yet done, given another amount: once
// the debit is in the DTAUS file, the amount collected is what the closing
// books, and it stays. Saving marks the row as changed by hand; rows are
// never added or removed here, and a row that is gone since it was read
// (another program closed the run) makes the save fail.
//
// "&Testen" sends the row's e-mail notice, filled for the member, to an
// address the treasurer types, and changes nothing in the database; a
// mail that cannot go says why. Kind "D" has neither form nor test.
class ZahlungBearb : public EditorRahmen
{
    Q_OBJECT

public:
    ZahlungBearb(const QString& art, QWidget* parent = nullptr);

protected:
    void pFelder() override;
    QString schluesselWert() const override { return mid; }
    void schluesselZeigen() override {}
    void felderFreigeben(bool bearbeiten) override;
    void felderLeeren() override;
    bool istNeu() const override { return false; }
    QWidget* erstesFeld() const override;
    bool lies() override;
    bool speichere() override;
    bool loesche() override { return false; }
    void nachAenderung() override;

private slots:
    void pTest();
    void pBaustein(int index);

private:
    void pFormular();
    void pFuellListe();
    bool pFormWaehlbar() const;

    const QString art;
    const bool dtaus;
    WMitglied* eMid = nullptr;
    QCheckBox* eSperren = nullptr;
    QLabel* lName = nullptr;
    QDoubleSpinBox* eBetrag = nullptr;  // kind D only
    QLabel* lBetrag = nullptr;          // the other kinds
    QComboBox* eForm = nullptr;
    QLabel* lBaustein = nullptr;
    QPushButton* testen = nullptr;

    // From pFelder, ready for the statements.
    QString mid;
    QString sperren;
    QString form;
    QString betrag;
    // Of the row read last.
    QString bausteinm;
    QString bausteinb;
    QString mail;
    long long cent = 0;
    int jahr = 0;  // the fee year the row collects
    bool erledigt = false;  // the row read is done: its amount is fixed
    bool lesen = false;
};

#endif

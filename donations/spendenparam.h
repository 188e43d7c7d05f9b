#ifndef VEMO_SPENDENPARAM_H
#define VEMO_SPENDENPARAM_H

#include "widgets/editorrahmen.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class WKonto;

// The editor of table spendenparam, its only writer: per kind of
// contribution the shares of the six levels, whether it is booked on the
// member's account, and the account and cost centre for a cash or bank
// receipt from an ordinary, an anonymous or a juristic donor. Whatever the
// contribution record of a booking splits, it splits by these rows.
//
// The key is the kind, chosen in a combo box and read with "&Lesen"; a kind
// without a row opens empty and is inserted on saving. A save needs at
// least one account; the six shares need not add up to 100 %. Shares are
// stored in hundredths of a percent, accounts upper-cased, cost centres as
// typed but simplified (text variables such as "%Jahr%" stay).
class SpendenParam : public EditorRahmen
{
    Q_OBJECT

public:
    explicit SpendenParam(QWidget* parent = nullptr);

private:
    // The six cases of a receipt, in the order of the form and the table.
    static constexpr int faelle = 6;

    void baueFormular(QGridLayout* grid);
    void baueFaelle(QGridLayout* grid, int ersteZeile);
    void tabFolge();

    void pFelder() override;
    QString schluesselWert() const override { return art; }
    void schluesselZeigen() override {}
    void schluesselLeeren() override;
    void felderFreigeben(bool bearbeiten) override;
    void felderLeeren() override;
    bool istNeu() const override;
    QWidget* erstesFeld() const override;
    bool speichernErlaubt() const override;
    bool lies() override;
    bool speichere() override;
    bool loesche() override { return false; }

    QComboBox* wArt;
    QPushButton* wLesen;
    // International, federal, state, district, county, local: the order of
    // the table's columns.
    QDoubleSpinBox* wProz[6];
    QCheckBox* wMidBuchung;
    QLineEdit* wKost[faelle];
    WKonto* wKonto[faelle];
    QLabel* wKontoName[faelle];

    QString art;
    QString proz[6];
    QString midbuchung;
    QString konto[faelle];
    QString kost[faelle];
};

#endif

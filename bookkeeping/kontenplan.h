#ifndef VEMO_KONTENPLAN_H
#define VEMO_KONTENPLAN_H

#include "widgets/editorrahmen.h"

class QComboBox;
class QLineEdit;
class WKonto;

// The editor of the chart of accounts: number, text and accrual kind of
// each account. In create-only mode it serves the account lookup's
// "A&nlegen" and ends as soon as an account is saved.
class Kontenplan : public EditorRahmen
{
    Q_OBJECT

public:
    Kontenplan(bool createOnly, QWidget* parent);

    // The account saved in create-only mode; empty until then.
    QString angelegt() const { return angelegtKey; }

private:
    void pFuellListe();
    void pFelder() override;

    QString schluesselWert() const override { return konto; }
    // The account field keeps what the user typed.
    void schluesselZeigen() override {}
    void felderFreigeben(bool bearbeiten) override;
    void felderLeeren() override;
    bool istNeu() const override;
    QWidget* erstesFeld() const override;
    bool lies() override;
    bool speichernErlaubt() const override;
    bool speichere() override;
    bool loesche() override;
    void nachAenderung() override;

    WKonto* eKonto;
    QLineEdit* eText;
    QComboBox* eAbgrArt;

    QString konto;
    QString text;
    QString abgrart;
};

#endif

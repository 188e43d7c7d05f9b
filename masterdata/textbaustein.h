#ifndef VEMO_TEXTBAUSTEIN_H
#define VEMO_TEXTBAUSTEIN_H

#include "widgets/editorrahmen.h"

class QLineEdit;
class QTextEdit;

// The editor of the text modules of the payment notices: key, description,
// subject and body, whose placeholders the fee collection fills in.
class Textbaustein : public EditorRahmen
{
    Q_OBJECT

public:
    Textbaustein(bool createOnly, QWidget* parent);

    // The key saved in create mode; empty until then.
    QString angelegt() const { return angelegtKey; }

private:
    void pFelder() override;
    void pFuellListe();

    QString schluesselWert() const override { return bez; }
    void felderFreigeben(bool bearbeiten) override;
    void felderLeeren() override;
    bool istNeu() const override;
    QWidget* erstesFeld() const override;
    bool lies() override;
    bool speichere() override;
    bool loesche() override;
    void nachAenderung() override;

    QLineEdit* eBez;
    QLineEdit* eBeschreibung;
    QLineEdit* eSubject;
    QTextEdit* eInhalt;

    QString bez;
    QString beschreibung;
    QString subject;
    QString inhalt;
};

#endif

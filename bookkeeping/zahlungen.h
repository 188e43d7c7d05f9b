#ifndef VEMO_ZAHLUNGEN_H
#define VEMO_ZAHLUNGEN_H

#include <QDialog>
#include <QString>

#include "bookkeeping/spende.h"

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class WKonto;

// Bank and cash booking: books a payment on a bank or cash account in one
// step, with its contribution record and up to six split rows that pass
// shares of the amount from the counter-account on to other accounts. The
// dialog stays open for the next payment, keeping account and date.
class Zahlungen : public QDialog
{
    Q_OBJECT

public:
    explicit Zahlungen(QWidget* parent = nullptr);

    // A cash account lies between "1000" and "1099", compared as text.
    static bool istKasse(const QString& konto);

private slots:
    void pSpende();
    void pWrite();

private:
    struct Zeile {
        QDoubleSpinBox* betrag;
        QLineEdit* kost;
        WKonto* konto;
    };

    void leeren();

    WKonto* konto;
    QDateEdit* datum;
    QDoubleSpinBox* betrag;
    QLabel* spenderName;
    QLineEdit* text;
    QLineEdit* kost;
    QLineEdit* beschluss;
    QLineEdit* beleg;
    WKonto* gegenkonto;
    Zeile zeilen[6];

    Spende spende;
};

#endif

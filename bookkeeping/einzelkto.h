#ifndef VEMO_EINZELKTO_H
#define VEMO_EINZELKTO_H

#include <QDialog>
#include <QModelIndex>
#include <QString>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQuery;
class QTableView;
class KontoListe;
class WKonto;

// The account sheet: the bookings of one account over a period with its
// opening and end balance. It only reads; a clicked booking is corrected in
// the journal.
class EinzelKto : public QDialog
{
    Q_OBJECT

public:
    explicit EinzelKto(QWidget* parent = nullptr);
    ~EinzelKto() override;

private slots:
    void pEnter();
    void pDrucken();
    void pAuswahl(const QModelIndex& index);
    void pKtoVor();
    void pKtoRu();

private:
    void pFelder();
    void pFuellListe();
    // Binds the period to a next/previous query prepared with the account
    // bound, and shows the account it finds, or none.
    void pKtoSprung(QSqlQuery& abfrage);

    QLabel* ktoText;
    WKonto* konto;
    QDateEdit* von;
    QDateEdit* bis;
    QLineEdit* anfangssaldo;
    QLineEdit* endsaldo;
    QLineEdit* kost;
    QPushButton* ok;
    QPushButton* vor;
    QPushButton* zurueck;
    QPushButton* drucken;
    QTableView* liste;
    KontoListe* model;

    QString kontoFeld;
    QString kostFeld;
};

#endif

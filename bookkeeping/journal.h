#ifndef VEMO_JOURNAL_H
#define VEMO_JOURNAL_H

#include <QDate>
#include <QDialog>
#include <QModelIndex>
#include <QString>

#include "bookkeeping/spende.h"

enum class SqlZeile;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class WKonto;

// The journal: enters, changes and deletes single bookings, identified by
// their date and running number, and lists the ten most recent bookings.
// A booking is written only through UtilBuch; its contribution record is
// the embedded Spende, written after the booking under its number.
class Journal : public QDialog
{
    Q_OBJECT

public:
    explicit Journal(QWidget* parent = nullptr);
    ~Journal() override;

    int exec() override;
    // Opens the dialog on one booking; ends with 1 once it was saved or
    // deleted, with 0 on cancel.
    int exec(QDate datum, int lfd);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void pCancel();
    void pRead();
    void pWrite();
    void pDelete();
    void pEnter();
    void pAuswahl(QModelIndex index);
    void pSpende();

private:
    // The constructor's parts: the form and its list, the buttons, the
    // names the fields are found by, the grid, the connections.
    void pBaueFelder();
    void pBaueKnoepfe();
    void pBenenneFelder();
    void pBaueLayout();
    void pVerbinde();

    void pFelder();
    bool pCheck();
    // Loads the booking of the cached date and number into the form.
    SqlZeile liesBuchung();
    void pSetWahl(bool wahl);
    void pFuellListe();
    bool pLoeschen();

    QDateEdit* datum;
    QLineEdit* nummer;
    QLineEdit* kost;
    QLineEdit* beleg;
    QLineEdit* text;
    QLineEdit* beschluss;
    WKonto* konto;
    WKonto* gegenkonto;
    QDoubleSpinBox* betrag;
    QTableView* liste;
    QStandardItemModel* listeModel;
    QPushButton* spenden;
    QPushButton* speichern;
    QPushButton* abbruch;
    QPushButton* loeschen;
    QLabel* kontoText;
    QLabel* gegenkontoText;
    QLabel* spendeName;
    bool wahlModus = true;
    bool lesend = false;
    bool einzelBuchung = false;

    // Filled by pFelder(), ready for SQL.
    QString datumS;
    QString lfdS;
    QString kontoS;
    QString gegenkontoS;
    QString kostS;
    QString belegS;
    QString textS;
    QString beschlussS;
    int lfd = 0;

    Spende spende;
};

#endif

#ifndef VEMO_SPENDE_H
#define VEMO_SPENDE_H

#include <QDate>
#include <QDialog>
#include <QString>

#include "bookkeeping/spendeaufteilung.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLayout;
class QPushButton;
class WGliederung;
class WMitglied;

// The form of the contribution record of one booking: who gave, what kind
// of contribution it is, which structure unit it belongs to and how its
// amount is split over the six levels. Hosts keep one object for their whole
// life; between showings the record lives in a SpendeAufteilung in plain
// fields ready for SQL, and that record, not the widgets, is what storage
// and the split use: the form hands it over before either.
class Spende : public QDialog
{
    Q_OBJECT

public:
    explicit Spende(QWidget* parent = nullptr);
    ~Spende() override;

    // Shows the record with the booking amount; a saved dialog (result 1)
    // marks the split for recomputation.
    int exec(long long cents);
    int exec() override;
    // Presets member and kind without showing the dialog; for a membership
    // fee ('M') also the new paid-until date.
    void setParam(int mid, char kind, QDate paidUntil);

    // Loads the record of a booking; a number below 1 clears the record.
    // False, with the record cleared, when it could not be read.
    bool read(QDate jdatum, int jlfd);
    // Stores the record of a booking, or removes it when no member or donor
    // is given; a membership fee moves the member's paid-until date and
    // payment state. False when a statement failed.
    bool write(QDate jdatum, int jlfd);
    // Books through UtilBuch (the account takes the amount, the
    // counter-account its negation; lfd 0 asks for a new number) and
    // stores this record under the booking, both as one change. Returns the
    // running number; below 1, after telling what failed in a box captioned
    // "Journal", nothing of either is stored and the record is as it was,
    // so that saving again does all of it.
    int buchen(QDate datum, int lfd, const QString& kost, const QString& beleg,
               const QString& text, long long cent, const QString& konto, const QString& gegenkonto,
               const QString& beschluss);

    // Starts an empty record of kind "Z".
    void clear();

    // The member or donor name as the dialog shows it.
    QString disName() const;

    // The split of the amount as SpendeAufteilung::aufteilung() hands it
    // out for the record the form shows.
    Aufteilung aufteilung(bool cash, long long amount);

public slots:
    void accept() override;
    void reject() override;

protected slots:
    void pDisName();
    void pArtChg();

private:
    // What "&Abbruch" puts back: the record and the form as exec found them.
    struct Stand {
        SpendeSatz satz;
        double bankGebuehr = 0;
    };

    // The constructor's parts: the form, the buttons, their layout, the
    // connections.
    void pBaueFelder();
    void pBaueKnoepfe();
    QLayout* pBaueLayout();
    void pVerbinde();
    QDoubleSpinBox* pProzBox();
    // Hands the form over to the record.
    void pFelder();
    void pBeitrDat();
    // write() in its two steps: storing, which leaves the form as it was,
    // and moving the form on to what is now stored.
    bool pSchreiben(QDate jdatum, int jlfd);
    void pGespeichert();

    Stand pStand();
    void pStandSetzen(const Stand& s);

    // The member field and the unit button, reached only through these.
    int feldMid() const;
    QString feldKey() const;
    void setFeldMid(const QString& text);
    QString feldGliederung() const;
    void setFeldGliederung(const QString& kurzname);

    // Widgets
    WMitglied* wMitglied;
    QComboBox* wArt;
    WGliederung* wGliederung;
    QDateEdit* wQuittung;
    QDateEdit* wBezahltAlt;
    QDateEdit* wBezahltNeu;
    QPushButton* wSpeichern;
    QPushButton* wAbbruch;
    QDoubleSpinBox* wProz[6];  // international, federal, state, district, county, local
    QDoubleSpinBox* wBankGeb;
    QLabel* wName;

    // The record, its split and its storage
    SpendeAufteilung aufteiler;
    SpendeSatz& satz;
    int artGelesen = -1;
    bool bezahltRechnen = true;
    bool bezahltPflegen = true;

    Stand kopie;
    bool kopieGueltig = false;
};

#endif

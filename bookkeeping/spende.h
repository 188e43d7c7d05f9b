#ifndef VEMO_SPENDE_H
#define VEMO_SPENDE_H

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariantList>

#include <memory>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLayout;
class QPushButton;
class WGliederung;
class WMitglied;

// The contribution record of one booking: who gave, what kind of
// contribution it is, which structure unit it belongs to and how its amount
// is split over the six levels. Hosts keep one object for their whole life;
// between showings the record lives in plain member fields ready for SQL,
// and those fields, not the widgets, are what storage and the split use.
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
    // "Journal" over `fenster`, nothing of either is stored and the record
    // is as it was, so that saving again does all of it.
    int buchen(QWidget* fenster, QDate datum, int lfd, const QString& kost, const QString& beleg,
               const QString& text, long long cent, const QString& konto, const QString& gegenkonto,
               const QString& beschluss);

    // Starts an empty record of kind "Z".
    void clear();

    // For a caller that stores the records of many bookings inside one
    // transaction it holds (the closing of a payment run): between
    // beginSerie() and endeSerie() the units and the kinds' defaults are read
    // once (they cannot change while that transaction runs) and the
    // statements are prepared once.
    void beginSerie();
    void endeSerie();
    // Within a series: the record exactly as clear() and setParam() make it,
    // but without the form, which stays as it was. aufteilung() and write()
    // then use this record; write() stores it without a savepoint of its own,
    // the caller's transaction holds it. False when the member could not be
    // read.
    // With `beitragsJahr` a membership fee pays that year, whatever dates it
    // moves: its booking text, cost centre and months are of that year, and
    // the member's paid-until date moves up to paidUntil but never back.
    bool setBeitrag(int mid, char kind, QDate paidUntil, int beitragsJahr = 0);
    // The member or donor name as the dialog shows it.
    QString disName() const;

    // Hands out the split of the amount: i -2 the booking text, -1 the main
    // account with its cost centre, 0..5 the split rows; anything else is
    // empty. The split is recomputed first when the record has changed.
    void aufteilung(bool cash, int i, long long amount, long long* cent, QString* konto, QString* text);

public slots:
    void accept() override;
    void reject() override;

protected slots:
    void pDisName();
    void pArtChg();

private:
    // What "&Abbruch" puts back: the record and the form as exec found them.
    struct Stand {
        int mid = 0;
        QString midText;
        QString gliederung;
        QString quittung;
        QString art;
        long long proz[6] = {};
        QString prozText[6];
        QDate bezahltAlt;
        QDate bezahltNeu;
        bool midBuchung = false;
        QString parameter[12];
        double bankGebuehr = 0;
    };

    // The working values of one split, handed from step to step.
    struct Rechnung {
        long long gebuehr = 0;
        long long brutto = 0;
        QString selbst;
        bool selbstBekannt = false;
        int ebeneEigen = 0;
        int ebeneEinheit = 0;
        int beitragsJahr = 0;
        long long monat[12][6] = {};  // per month and level column, in hundredths of a percent
        int erster = 0;               // the months the fee covers
        int letzter = 11;
        QString einheitKonto[6];      // the unit's account per level column
    };
    enum class Spender { Benannt, Anonym, Juristisch };
    struct Serie;
    // A unit's row as the split reads it.
    struct Einheit {
        QDate gegruendet;
        int ebene = 0;
        QString teilvon;
        QString bukto;
        QString namekurz;
    };
    // The unit `namekurz`, and the top unit (level 0); false when there is
    // none. Within a series each is read once.
    bool pEinheit(const QString& namekurz, Einheit* e);
    bool pOberste(Einheit* e);
    // The record's part of a kind change: the kind's defaults.
    void pArtParameter();
    // Sets the record from the form, or within a series from the record set
    // by setBeitrag().
    void pSatz();
    QString pKey() const;

    // The constructor's parts: the form, the buttons, their layout, the
    // connections.
    void pBaueFelder();
    void pBaueKnoepfe();
    QLayout* pBaueLayout();
    void pVerbinde();
    QDoubleSpinBox* pProzBox();
    void pFelder();
    void pBeitrDat();
    QString pVariablen(long long amount, QString text);
    // The year a member's fee of this amount pays.
    int pBeitragsJahr(long long amount) const;
    // The split of the amount into the rows, in its steps.
    void pAufteilen(bool cash, long long amount, long long gebuehr);
    void pEbenen(Rechnung& r);
    Spender pBuchungstext(int ebeneEinheit);
    void pKonten(bool cash, Spender spender);
    void pMonatstabelle(Rechnung& r);
    void pBeitragsmonate(Rechnung& r, long long amount);
    // False when the own unit has no row: then every row stays empty.
    bool pKette(Rechnung& r);
    void pAnteile(Rechnung& r);
    void pZeilenLeeren(int ab);
    // The two writes of write(): the record's row, and for a membership
    // fee the member's paid-until date and payment state; false when a
    // statement fails.
    bool pSchreibeSatz(const QString& datum, const QString& lfd);
    // write() in its two steps: storing, which leaves the form as it was,
    // and moving the form on to what is now stored.
    bool pSchreiben(QDate jdatum, int jlfd);
    void pGespeichert();
    bool pSchreibeBeitrag();

    Stand pStand();
    void pStandSetzen(const Stand& s);
    QString* pParameter(int i);

    // The member field and the unit button, reached only through these.
    int feldMid() const;
    QString feldKey() const;
    void setFeldMid(const QString& text);
    QString feldGliederung() const;
    void setFeldGliederung(const QString& kurzname);

    static int artIndex(const QString& code);
    static QString artCode(int index);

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

    // The record
    long long anteil[6];
    QString anteilKonto[6];
    QString anteilKost[6];
    QString midText;
    QString gliederung;
    QString prozText[6];
    QString quittung;
    QString art;
    int mid = 0;
    int ebeneSelbst = 0;
    int artGelesen = -1;
    long long proz[6];
    long long betrag = 0;
    QDate bezahltAlt;
    QDate bezahltNeu;
    bool neuBerechnen = true;
    bool midBuchung = false;
    bool bezahltRechnen = true;
    bool bezahltPflegen = true;
    QString kost;
    QString konto;
    QString hauptKonto;
    QString buText;
    QString kontokasse, kontobank, kontoanonkasse, kontoanonbank, kontojurkasse, kontojurbank;
    QString kostkasse, kostbank, kostanonkasse, kostanonbank, kostjurkasse, kostjurbank;

    Stand kopie;
    bool kopieGueltig = false;

    std::unique_ptr<Serie> serie;
    // The record was set by setBeitrag(): the form does not show it.
    bool formlos = false;
    int formlosMid = 0;
    int formlosJahr = 0;  // the fee year given to setBeitrag(), or 0
    QString formlosKey;
    // What the unit button would show had setBeitrag() used it.
    QString formlosKnopf;
    // What setBeitrag() read of the member: its address row (name1, name2,
    // plz, ort) and its member row (gliederung, bezahlt, sex, eintritt,
    // austritt, zahlart, zahlstatus); empty when there is none.
    QVariantList formlosAdresse;
    QVariantList formlosMitglied;
};

#endif

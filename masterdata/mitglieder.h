#ifndef VEMO_MITGLIEDER_H
#define VEMO_MITGLIEDER_H

#include <functional>

#include "core/mitgliedspeicher.h"
#include "masterdata/adresseditor.h"

struct Adresse;
struct Bankverbindung;
class MitgliedBeitraege;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class WGliederung;
class WMitglied;

// The editor of the members: the member row with its address and bank
// connection, the fee data and payment state that drive the fee collection,
// and below the form the member's last contributions. Regular members have
// the numbers 1 to 999999; a member created here gets a provisional number
// from 1000000 on, which "-> &Mitglied" later turns into a regular one.
class Mitglieder : public AdressEditor
{
    Q_OBJECT

public:
    Mitglieder(bool createMode, QWidget* parent);

    // Runs the editor; in create mode it opens an empty form for a new
    // member. 1 only when a member was created.
    int exec() override;

    // The number of the member saved last since exec() began; -1 for none.
    int angelegt() const { return gespeichert; }

    // How "&Zuwendungsbest." prints the receipts of member `mid` (0: of all
    // members) in a dialog over `parent`, for every editor built afterwards.
    // The receipts live on a floor beside this one, so the program hands
    // it down at start-up; an editor without one shows no such button.
    using BelegDruck = std::function<void(int mid, QWidget* parent)>;
    static void belegDruckSetzen(BelegDruck druck);

private slots:
    void pMitglied();
    void pZuwend();

private:
    // The constructor's parts, in the order of the focus chain: the number
    // line, the two tabs, the buttons, the list of contributions; then the
    // fields' names and the connections.
    QHBoxLayout* pBaueKopf();
    QWidget* pBaueAdressSeite();
    QWidget* pBaueVerwaltungsSeite();
    QHBoxLayout* pBaueKnoepfe();
    void pBaueListe();
    void pBenenneFelder();
    void pVerbinde();

    void pFelder() override;
    // Fills the contribution list of the member in the number field; with
    // `lesen` false only empties it (a cleared form lists nothing).
    void pFuellListe(bool lesen = true);
    bool pDelete1();
    // Renumbering: the form takes the number `neu` and what the member
    // under it already holds, when he has a row (his values take precedence
    // where he has any).
    bool pUebernehmen(int neu, const Mitglied* ziel, const Adresse& zielAdresse,
                      const Bankverbindung& zielBank);

    QString schluesselWert() const override { return midText; }
    bool schluesselGueltig() const override;
    void schluesselZeigen() override;
    bool loeschenErlaubt() override;
    void nachAnlegen() override;
    void felderFreigeben(bool bearbeiten) override;
    void felderLeeren() override;
    QWidget* erstesFeld() const override;
    bool lies() override;
    bool speichere() override;
    bool loesche() override;

    // The regular numbers end here; from the next one on a member is
    // provisional.
    static constexpr int letzteNummer = 999999;
    // The highest number the editor opens.
    static constexpr int hoechsteNummer = 9999999;

    int gespeichert = -1;

    // The form, prepared for SQL by pFelder().
    int mid = 0;
    QString midText;
    QString key;
    Mitglied satz;

    WMitglied* eMid;
    QLineEdit* eIntern;
    QTabWidget* tabs;
    QComboBox* eSex;
    QDateEdit* eGebdat;
    QLineEdit* eTel;
    QLineEdit* eNation;
    WGliederung* eGliederung;
    WGliederung* eWohngliederung;
    QDoubleSpinBox* eBeitrag;
    QDateEdit* eBezahlt;
    QDateEdit* eEintritt;
    QDateEdit* eAustritt;
    QComboBox* eZahlart;
    QDateEdit* eStatusdatum;
    QComboBox* eZahlstatus;
    QPushButton* zuwend;
    QPushButton* umnummern;
    QTableView* beitraegeListe;
    MitgliedBeitraege* beitraege;
};

#endif

#ifndef VEMO_VEMOMAIN_H
#define VEMO_VEMOMAIN_H

#include <QDialog>

class Fortschritt;
class QAction;
class QMenu;
class QMenuBar;

// The program's only top-level window: the menu bar above the emblem and
// the short name of the own structure unit. Its modal loop is the
// program's event loop.
class VemoMain : public QDialog
{
    Q_OBJECT

public:
    explicit VemoMain(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void pKtoPlan();
    void pJournal();
    void pEinzelKto();
    void pGliederung();
    void pMitglieder();
    void pLieferant();
    void pSetup();
    void pZahlungen();
    void pMIDImport();
    void pKtoDruck();
    void pJournExport();
    void pSpendenExport();
    void pSpendenParam();
    void pAkkredListe();
    void pTextbaustein();
    void pZahlErst();
    void pZahlBearb();
    void pZahlMail();
    void pZahlBrief();
    void pZahlDtaus();
    void pSave();
    void pRestore();
    void pZahlAbschl();
    void pBlzImp();
    void pUpdate();
    void pZuwend();

    void pNeuGelesen();

private:
    void baueMenues();
    void baueZahlMenu();
    void groesseSetzen();
    void pSetZahlMenu();

    QMenuBar* menuBar = nullptr;
    QMenu* dienst = nullptr;
    // The menu "&Zahlungen", while there is one, and its entries.
    QMenu* zahlungen = nullptr;

    int menuHoehe = 0;
    int breite = 0;
    int hoehe = 0;
    // The nine entries of "&Bearbeiten", one per kind of notice in the order
    // of ZahlArten().
    QAction* zahlBearb[9] = {};
    QAction* zahlMail = nullptr;
    QAction* zahlBrief = nullptr;
    QAction* zahlDtaus = nullptr;
    QAction* zahlAbschl = nullptr;
    QMenu* menuBearb = nullptr;
    QMenu* menuDurch = nullptr;
    // Below the emblem: the member a long run of the main window works on.
    Fortschritt* fortschritt = nullptr;
};

#endif

#ifndef VEMO_SETUP_H
#define VEMO_SETUP_H

#include <QDialog>
#include <QList>
#include <QStringList>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class WGliederung;
class WKonto;

// The settings dialog: the own structure unit and the fee-share rule, the
// special accounts and account prefixes, the mail server and letter
// layout, and the issuer's lines of donation receipts. It is the only
// writer of these settings; after saving it reloads the settings cache.
// Each input widget carries its setting's key as object name.
class Setup : public QDialog
{
    Q_OBJECT

public:
    explicit Setup(QWidget* parent = nullptr);
    ~Setup() override;

private slots:
    void pCancel();
    void pWrite();

private:
    void baueKnoepfe(QTabWidget* tabs);
    QWidget* seiteAllgemein();
    QWidget* seiteMail();
    QWidget* seiteZuwendung();
    void pFelder();
    bool speichern();
    void laden();

    QPushButton* speichernKnopf;
    QPushButton* abbruchKnopf;
    QList<QLabel*> kontoTexte;

    WGliederung* gliederung;
    QComboBox* beitragAb;
    WKonto* abgrAktiv;
    WKonto* abgrPassiv;
    WKonto* bankGeb;
    WKonto* prefGliederung;
    WKonto* prefMitglied;
    QLineEdit* addMitglied;
    WKonto* prefLief;
    QLineEdit* mailHost;
    QLineEdit* mailPort;
    QLineEdit* mailUser;
    QLineEdit* mailPasswd;
    QLineEdit* mailAbs;
    QLineEdit* mailName;
    QLineEdit* adrL;
    QLineEdit* adrT;
    QLineEdit* adrPt;
    QLineEdit* textL;
    QLineEdit* textT;
    QLineEdit* textR;
    QLineEdit* textB;
    QLineEdit* textPt;
    QLineEdit* spendeAdr1;
    QLineEdit* spendeAdr2;
    QLineEdit* spendeAdr3;
    QLineEdit* spendeAbs;
    QLineEdit* spendeOrt;
    QLineEdit* spendeFunkt;
    QDoubleSpinBox* spendeMin;

    // The value shown in "Addition Mitglieder" after loading.
    long long addMitgliedWert = 0;
    long long spendeMinCent = 0;
    // Filled by pFelder(): the text saved under each key, in the order of
    // the keys.
    QStringList werte;
};

#endif

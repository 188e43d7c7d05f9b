/*
 * Builds the common window of the e-mail and letter runs and controls when it may close. "&OK"
 * leads to the derived class's pLauf(), which can take the ticks with pFelder(), lock the inputs
 * with pSetLauf(true) and release them with pLaufEnde(). In between, attempts to close become a
 * stop request in `abort`, which the run has to look at itself.
 */
#include "fees/zahllaufdialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QPushButton>

#include "fees/zahllauf.h"
#include "widgets/fortschritt.h"
#include "widgets/knopf.h"
#include "widgets/meldung.h"

ZahlLaufDialog::ZahlLaufDialog(const QString& titel, const QString& neuText, const QString& warnung,
                               QWidget* parent)
    : QDialog(parent)
    , warnTitel(titel)
    , warnung(warnung)
{
    setWindowTitle(titel);
    // Must come before the connections, since it creates the buttons and the box they refer to.
    pFormular(neuText);
    connect(ok, &QPushButton::clicked, this, [this] { pLauf(); });
    connect(abbruch, &QPushButton::clicked, this, &ZahlLaufDialog::reject);
    connect(neu, &QCheckBox::stateChanged, this, &ZahlLaufDialog::pDupWarn);
}

void ZahlLaufDialog::pFormular(const QString& neuText)
{
    auto* grid = new QGridLayout(this);
    const QList<ZahlArt>& kinds = ZahlArtenOhneD();
    for (int i = 0; i < 8; ++i) {
        arten[i] = new QCheckBox(kinds[i].menu, this);
        arten[i]->setChecked(true);
        grid->addWidget(arten[i], i + 1, 1, 1, 3);
    }
    neu = new QCheckBox(neuText, this);
    grid->addWidget(neu, 9, 1, 1, 3);
    ok = Knopf("&OK", this);
    abbruch = Knopf("&Abbruch", this);
    // Room for a member number and what the run waits for.
    fortschritt = new Fortschritt(this);
    fortschritt->setFixedWidth(420);
    fortschritt->setAbbrechbar(true);
    grid->addWidget(ok, 10, 1);
    grid->addWidget(abbruch, 10, 2);
    grid->addWidget(fortschritt, 10, 3);
}

void ZahlLaufDialog::pFelder()
{
    // Index i means the same kind here as in ZahlArtenOhneD(), by which the boxes were created.
    for (int i = 0; i < 8; ++i)
        auswahl.arten[i] = arten[i]->isChecked();
    auswahl.neu = neu->isChecked();
}

void ZahlLaufDialog::pSetLauf(bool lauf)
{
    running = lauf;
    for (QCheckBox* box : arten)
        box->setEnabled(!lauf);
    // "&Abbruch" stays enabled, as it is the way to ask a run to stop.
    ok->setEnabled(!lauf);
}

void ZahlLaufDialog::pDupWarn()
{
    // The signal also comes when the tick is removed, which needs no warning.
    if (!neu->isChecked())
        return;
    Meldung::warnung(warnTitel, warnung);
}

void ZahlLaufDialog::closeEvent(QCloseEvent* e)
{
    if (running) {
        abort = true;
        e->ignore();
    } else {
        e->accept();
    }
}

void ZahlLaufDialog::reject()
{
    // A run that wants to close the dialog through here must first clear `running`; otherwise the
    // call merely sets `abort`.
    if (running)
        abort = true;
    else
        QDialog::reject();
}

std::function<void(const QString&)> ZahlLaufDialog::pFortschritt()
{
    return fortschritt->melder();
}

void ZahlLaufDialog::pLaufEnde()
{
    fortschritt->ende();
    pSetLauf(false);
}

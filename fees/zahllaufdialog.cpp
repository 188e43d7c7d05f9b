#include "fees/zahllaufdialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "fees/zahllauf.h"
#include "widgets/knopf.h"

ZahlLaufDialog::ZahlLaufDialog(const QString& titel, const QString& neuText, const QString& warnung,
                               QWidget* parent)
    : QDialog(parent)
    , warnTitel(titel)
    , warnung(warnung)
{
    setWindowTitle(titel);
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
    status = new QLabel(this);
    status->setObjectName("status");
    grid->addWidget(ok, 10, 1);
    grid->addWidget(abbruch, 10, 2);
    grid->addWidget(status, 10, 3);
}

void ZahlLaufDialog::pFelder()
{
    for (int i = 0; i < 8; ++i)
        auswahl.arten[i] = arten[i]->isChecked();
    auswahl.neu = neu->isChecked();
}

void ZahlLaufDialog::pSetLauf(bool lauf)
{
    running = lauf;
    for (QCheckBox* box : arten)
        box->setEnabled(!lauf);
    ok->setEnabled(!lauf);
}

void ZahlLaufDialog::pDupWarn()
{
    if (!neu->isChecked())
        return;
    QMessageBox::warning(this, warnTitel, warnung, QMessageBox::Ok);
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
    if (running)
        abort = true;
    else
        QDialog::reject();
}

std::function<void(const QString&)> ZahlLaufDialog::pFortschritt()
{
    return [this](const QString& mid) {
        status->setText(mid);
        QCoreApplication::processEvents();
    };
}

void ZahlLaufDialog::pLaufEnde()
{
    status->clear();
    pSetLauf(false);
}

void ZahlLaufDialog::pMeldung(bool fehler, const QString& titel, const QString& text)
{
    if (fehler)
        QMessageBox::critical(this, titel, text, QMessageBox::Ok);
    else
        QMessageBox::information(this, titel, text, QMessageBox::Ok);
}

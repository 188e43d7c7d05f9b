#include "fees/zahllaufdialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QVariant>

#include "fees/zahllauf.h"
#include "widgets/knopf.h"

ZahlLaufDialog::ZahlLaufDialog(QChar form, const QString& titel, const QString& neuText,
                               const QString& warnung, QWidget* parent)
    : QDialog(parent)
    , form(form)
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
        artFlag[i] = arten[i]->isChecked();
    neuFlag = neu->isChecked();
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

QList<int> ZahlLaufDialog::pZeilenGehen(const std::function<bool(const QSqlQuery&)>& zeile)
{
    QSqlQuery zeilen;
    zeilen.prepare(QString("SELECT mid,art,%1,cent,done,sperren FROM zahllauf WHERE form='%2' ORDER BY mid")
                       .arg(form == QLatin1Char('M') ? "bausteinm" : "bausteinb", form));
    zeilen.exec();
    bool getroffen[8] = {};
    while (zeilen.next() && !abort) {
        QCoreApplication::processEvents();
        const int i = artIndex(zeilen.value(1).toString());
        if (i >= 0)
            getroffen[i] = true;
        if (zeilen.value(5).toString() == "J")
            continue;
        if (zeilen.value(4).toString() == "J" && !neuFlag)
            continue;
        if (!zeile(zeilen))
            break;
    }
    status->clear();
    zeilen.finish();

    QList<int> positionen;
    for (int i = 0; i < 8; ++i) {
        if (getroffen[i])
            positionen << ZahlArtenOhneD().at(i).position(form);
    }
    return positionen;
}

int ZahlLaufDialog::artIndex(const QString& art)
{
    const QList<ZahlArt>& arten = ZahlArtenOhneD();
    for (int i = 0; i < arten.size(); ++i) {
        if (art == arten[i].art)
            return i;
    }
    return -1;
}

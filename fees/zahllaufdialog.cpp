#include "fees/zahllaufdialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlError>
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

namespace {

// A row of the run with its marks, as read before the walk.
struct GelesenZeile {
    LaufZeile zeile;
    bool done = false;
    bool gesperrt = false;
};

// The run's rows of the form in member order, read whole; false when they
// cannot be read.
bool zeilenLesen(QChar form, QList<GelesenZeile>* zeilen)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec(QString("SELECT mid,art,%1,cent,done,sperren,jahr FROM zahllauf WHERE form='%2' ORDER BY mid")
                    .arg(form == QLatin1Char('M') ? "bausteinm" : "bausteinb", form)))
        return false;
    const QDate heute = QDate::currentDate();
    while (q.next()) {
        GelesenZeile g;
        g.zeile.mid = q.value(0).toString();
        g.zeile.nummer = q.value(0).toInt();
        g.zeile.art = q.value(1).toString();
        g.zeile.baustein = q.value(2).toString();
        g.zeile.cent = q.value(3).toLongLong();
        g.done = q.value(4).toString() == "J";
        g.gesperrt = q.value(5).toString() == "J";
        g.zeile.jahr = ZahlZeilenJahr(q.value(6), g.zeile.nummer, heute);
        *zeilen << g;
    }
    return !q.lastError().isValid();
}

}  // namespace

QList<int> ZahlLaufDialog::pZeilenGehen(const std::function<bool(const LaufZeile&)>& zeile, bool* gelesen)
{
    QList<GelesenZeile> zeilen;
    const bool ok = zeilenLesen(form, &zeilen);
    if (gelesen)
        *gelesen = ok;

    bool getroffen[8] = {};
    for (const GelesenZeile& g : std::as_const(zeilen)) {
        if (abort)
            break;
        QCoreApplication::processEvents();
        const int i = artIndex(g.zeile.art);
        if (i >= 0)
            getroffen[i] = true;
        if (g.gesperrt || (g.done && !neuFlag))
            continue;
        if (!zeile(g.zeile))
            break;
    }
    status->clear();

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

/*
 * Shows the bookings of one account over a period with opening and end balance, steps to
 * neighbouring accounts, prints the sheet and opens a clicked booking in the journal. Return, OK,
 * the two jump buttons and a finished journal dialog end in pFuellListe(), which reads the form,
 * runs through the account's lines and hands the result to the table model in one piece. kontoFeld
 * and kostFeld hold the keys taken from the form, so pFelder() has to run before a query or a
 * printout uses them. The model keeps database dates and cents and formats them only for display.
 */
#include "bookkeeping/einzelkto.h"

#include <QAbstractTableModel>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVariant>

#include <vector>

#include "bookkeeping/journal.h"
#include "bookkeeping/kontozeilen.h"
#include "bookkeeping/ktodruck.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "core/wartecursor.h"
#include "widgets/felder.h"
#include "widgets/knopf.h"
#include "widgets/listelesen.h"
#include "widgets/wkonto.h"

namespace {

// The field is disabled because the balances are computed by pFuellListe() and are not typed in.
QLineEdit* saldoFeld(const QString& name, QWidget* parent)
{
    QLineEdit* feld = new QLineEdit(parent);
    feld->setObjectName(name);
    feld->setEnabled(false);
    feld->setFixedSize(95, 25);
    feld->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return feld;
}

}  // namespace

// The listed lines of the account sheet, read-only. Cells are formatted
// when the view asks for them, so a long account fills quickly.
class KontoListe : public QAbstractTableModel
{
public:
    // datum and lfd together identify the booking; a click passes them on to the journal, so the
    // date stays in its database form here.
    struct Zeile {
        QString datum;  // yyyy-MM-dd
        int lfd;
        QString kost;
        QString text;
        QString gegenkonto;
        long long cent;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // The reset makes the view drop what it knows of the old rows, so row count and contents
    // change together. References handed out by zeile() are invalid afterwards.
    void setZeilen(std::vector<Zeile> neu)
    {
        beginResetModel();
        zeilen = std::move(neu);
        endResetModel();
    }

    // at() throws on a row out of range. The reference holds only until the next setZeilen().
    const Zeile& zeile(int row) const { return zeilen.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The table is flat: a valid parent is a cell, and a cell has no rows below it.
        return parent.isValid() ? 0 : int(zeilen.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const int spalte = index.column();
        // Alignment has to be answered before the display role filter below, which returns an
        // empty value for the other roles. Number and amount, columns 1 and 5, stand on the right.
        if (role == Qt::TextAlignmentRole && (spalte == 1 || spalte == 5))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const Zeile& z = zeilen[index.row()];
        switch (spalte) {
        case 0:
            return UtilAnzeigeDatum(UtilDatumAusDb(z.datum));
        case 1:
            return QString::number(z.lfd);
        case 2:
            return z.kost;
        case 3:
            return z.text;
        case 4:
            return z.gegenkonto;
        case 5:
            return UtilCentText(z.cent);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList titel = QString("Datum,Nr,Kostenst.,Text,GKonto,Betrag").split(',');
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 6)
            return titel.at(section);
        // The row numbers of the vertical header come from the base class.
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    std::vector<Zeile> zeilen;
};

EinzelKto::EinzelKto(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Einzelkonto");
    QGridLayout* grid = new QGridLayout(this);

    ktoText = new QLabel(this);
    konto = new WKonto(ktoText, true, this);
    konto->setFixedSize(150, 25);
    grid->addWidget(new QLabel("Konto", this), 1, 1);
    grid->addWidget(konto, 1, 2);
    grid->addWidget(ktoText, 1, 3, 1, 7);

    von = Felder::datum(this, UtilGJVon(), Felder::Breite::Dehnbar);
    von->setObjectName("von");
    anfangssaldo = saldoFeld("anfangssaldo", this);
    grid->addWidget(new QLabel("Von", this), 2, 1);
    grid->addWidget(von, 2, 2);
    grid->addWidget(new QLabel("Anfangssaldo", this), 2, 3);
    grid->addWidget(anfangssaldo, 2, 4);

    bis = Felder::datum(this, QDate::currentDate(), Felder::Breite::Dehnbar);
    bis->setObjectName("bis");
    endsaldo = saldoFeld("endsaldo", this);
    kost = Felder::zeile(this, 150, "kost");
    zurueck = Knopf("&Zurück", this);
    vor = Knopf("&Vorwärts", this);
    drucken = Knopf("&Drucken", this);
    ok = new QPushButton("&OK", this);
    grid->addWidget(new QLabel("Bis", this), 3, 1);
    grid->addWidget(bis, 3, 2);
    grid->addWidget(new QLabel("Endsaldo", this), 3, 3);
    grid->addWidget(endsaldo, 3, 4);
    grid->addWidget(new QLabel("Kost.", this), 3, 5);
    grid->addWidget(kost, 3, 6);
    grid->addWidget(zurueck, 3, 8);
    grid->addWidget(vor, 3, 9);
    grid->addWidget(drucken, 3, 10);
    grid->addWidget(ok, 3, 11);
    grid->setColumnStretch(7, 1);

    model = new KontoListe(this);
    liste = new QTableView(this);
    liste->setFixedSize(1000, 500);
    liste->setModel(model);
    grid->addWidget(liste, 4, 1, 10, 11);

    // This reads the input fields and sets up the list, so it can only run once the fields, the
    // view and the model exist.
    pFuellListe();

    connect(konto, &QLineEdit::returnPressed, this, &EinzelKto::pEnter);
    connect(ok, &QPushButton::clicked, this, &EinzelKto::pEnter);
    connect(drucken, &QPushButton::clicked, this, &EinzelKto::pDrucken);
    connect(vor, &QPushButton::clicked, this, &EinzelKto::pKtoVor);
    connect(zurueck, &QPushButton::clicked, this, &EinzelKto::pKtoRu);
    connect(liste, &QTableView::clicked, this, &EinzelKto::pAuswahl);
}

EinzelKto::~EinzelKto() = default;

// Takes account and cost centre from the form as keys and writes them back, so the user sees
// exactly the values the queries work with.
void EinzelKto::pFelder()
{
    kontoFeld = SqlSchluessel(konto->text());
    konto->setText(kontoFeld);
    kostFeld = SqlSchluessel(kost->text());
    kost->setText(kostFeld);
}

// Rebuilds the sheet from the form. The lines are collected in a local vector and reach the model
// only after the whole account was read without an error.
void EinzelKto::pFuellListe()
{
    pFelder();

    // Emptying the model first means that an early return below leaves no lines of the previous
    // account in the list.
    model->setZeilen({});
    const int breiten[6] = {85, 40, 125, 480, 115, 95};
    for (int i = 0; i < 6; ++i)
        liste->setColumnWidth(i, breiten[i]);
    if (kontoFeld.isEmpty())
        return;

    WarteCursor warten;
    KontoZeilen zeilen(kontoFeld, von->date(), bis->date(), kostFeld);
    std::vector<KontoListe::Zeile> gelistet;
    long long anfang = 0;
    long long ende = 0;
    // Lines that cannot be read, from the first or later, leave their
    // reason in fehlerText().
    zeilen.start();
    while (zeilen.next()) {
        // The three tests are independent of each other. A line of 3600 cents for which all three
        // hold raises both sums by 3600 and is still not listed, because the last test skips it.
        if (zeilen.imSaldo())
            ende += zeilen.cent;
        if (zeilen.imAnfangssaldo())
            anfang += zeilen.cent;
        if (zeilen.vorZeitraum())
            continue;
        // A resolution goes in front of the booking text: "B7" and "Miete" are listed as "B7,
        // Miete", an empty one leaves just "Miete".
        gelistet.push_back({zeilen.datum, zeilen.lfd, zeilen.kost,
                            zeilen.beschluss.isEmpty() ? zeilen.butext : zeilen.beschluss + ", " + zeilen.butext,
                            zeilen.gegenkonto(), zeilen.cent});
    }
    // The wait cursor ends here, before the error message below can wait for the user.
    warten.restore();
    // A sheet read in part would show wrong balances: it shows nothing.
    if (!zeilen.fehlerText().isEmpty()) {
        anfangssaldo->clear();
        endsaldo->clear();
        ListeNichtLesbar(windowTitle(), zeilen.fehlerText());
        return;
    }
    model->setZeilen(std::move(gelistet));
    anfangssaldo->setText(UtilCentText(anfang));
    endsaldo->setText(UtilCentText(ende));
}

void EinzelKto::pEnter()
{
    pFuellListe();
}

void EinzelKto::pAuswahl(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Whatever the user does with the booking, the sheet is recomputed.
    Journal journal(nullptr);
    // The reference points into the model's rows. It stays valid while the journal is open because
    // the model is refilled only after exec() has returned.
    const KontoListe::Zeile& zeile = model->zeile(index.row());
    journal.exec(UtilDatumAusDb(zeile.datum), zeile.lfd);
    pFuellListe();
}

// Placeholders are bound by position, so the period must be the last two in the query and the
// account, if there is one, must already be bound. When no row is found the account is cleared,
// and the sheet is then filled for an empty account.
void EinzelKto::pKtoSprung(QSqlQuery& abfrage)
{
    abfrage.addBindValue(UtilDbDatum(von->date()));
    abfrage.addBindValue(UtilDbDatum(bis->date()));
    konto->setText(SqlErsteZeile(abfrage) == SqlZeile::Gefunden ? abfrage.value(0).toString() : QString());
    pFuellListe();
}

void EinzelKto::pKtoVor()
{
    pFelder();
    QSqlQuery q;
    // The strict comparison skips the current account: with bookings on 1200 and 1400 in the
    // period, 1200 leads to 1400. Accounts without a booking in the period are passed over.
    q.prepare("SELECT konto FROM kgkto WHERE konto>? AND datum>=? AND datum<=? "
              "ORDER BY konto,datum,lfd LIMIT 1");
    // An empty account (not NULL) finds the first one.
    q.addBindValue(kontoFeld.isNull() ? QString("") : kontoFeld);
    pKtoSprung(q);
}

void EinzelKto::pKtoRu()
{
    pFelder();
    QSqlQuery q;
    if (kontoFeld.isEmpty()) {
        // No account sorts before an empty one, so going back from an empty field needs its own
        // query, which starts at the last account of the period.
        q.prepare("SELECT konto FROM kgkto WHERE datum>=? AND datum<=? "
                  "ORDER BY konto DESC,datum DESC,lfd DESC LIMIT 1");
    } else {
        q.prepare("SELECT konto FROM kgkto WHERE konto<? AND datum>=? AND datum<=? "
                  "ORDER BY konto DESC,datum DESC,lfd DESC LIMIT 1");
        q.addBindValue(kontoFeld);
    }
    pKtoSprung(q);
}

// Prints from the form as it is now, not from the listed rows, so an account typed but not yet
// listed is the one printed. The error text of DruckKonto() is handed back to the frame that
// called the function.
void EinzelKto::pDrucken()
{
    pFelder();
    if (kontoFeld.isEmpty())
        return;
    KontoDruckRahmen(this, windowTitle(), [this](QPrinter* printer, QPainter* painter) {
        QString fehler;
        DruckKonto(printer, painter, kontoFeld, von->date(), bis->date(), kostFeld, &fehler);
        return fehler;
    });
}

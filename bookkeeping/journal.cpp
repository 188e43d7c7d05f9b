/*
 * Enters, changes and deletes single bookings in a form that switches between two states held in
 * wahlModus. While choosing, only date, number and the list respond; pRead() loads the chosen
 * booking, or opens an empty form for number 0, and switches to editing. pWrite(), pDelete() and
 * pCancel() lead back to choosing through pSetWahl(true), which also empties the form. pFelder()
 * copies the form into the members the SQL is built from, so it must run before these are used.
 * With einzelBuchung set, saving, deleting or cancelling also ends the dialog.
 */
#include "bookkeeping/journal.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVariant>

#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "widgets/felder.h"
#include "widgets/loeschfrage.h"
#include "widgets/meldung.h"
#include "widgets/wkonto.h"

namespace {

// The cell is read-only, since the list serves only for choosing a booking. The item belongs to
// the model once setItem() has taken it.
QStandardItem* zelle(const QString& s, bool rechts = false)
{
    QStandardItem* item = new QStandardItem(s);
    item->setEditable(false);
    if (rechts)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

// The steps depend on each other: the layout and the tab order need the finished widgets, and the
// connections come last so that filling the list and setting the first focus trigger no slot.
Journal::Journal(QWidget* parent)
    : QDialog(parent)
    , spende(nullptr)
{
    pBaueFelder();
    pBaueKnoepfe();
    pBenenneFelder();
    pBaueLayout();
    setWindowTitle("Journal");
    // Tab follows the form row by row.
    Felder::reihenfolge({datum, nummer, text, kost, beschluss, beleg, betrag, spenden, konto, gegenkonto, speichern,
                         abbruch, loeschen, liste});

    pFuellListe();
    pSetWahl(true);
    nummer->setFocus();
    pVerbinde();
}

void Journal::pBaueFelder()
{
    datum = Felder::datum(this);
    nummer = Felder::ganzzahl(this, 50, 0, 9999);
    kost = Felder::zeile(this, 200);
    beleg = Felder::zeile(this, 100);
    text = Felder::zeile(this, 900);
    beschluss = Felder::zeile(this, 200);
    // The labels have to exist before the account fields, which receive them in their
    // constructors.
    kontoText = new QLabel(this);
    gegenkontoText = new QLabel(this);
    spendeName = new QLabel(this);
    konto = new WKonto(kontoText, true, this);
    gegenkonto = new WKonto(gegenkontoText, true, this);
    betrag = Felder::betrag(this);
    // The model gets no parent, so the destructor has to delete it itself.
    listeModel = new QStandardItemModel(0, 7);
    liste = new QTableView(this);
    liste->setModel(listeModel);
    liste->setFixedSize(1000, 300);
}

void Journal::pBaueKnoepfe()
{
    spenden = new QPushButton("S&penden", this);
    spenden->setFixedSize(spenden->sizeHint());
    speichern = new QPushButton("&Speichern", this);
    abbruch = new QPushButton("&Abbruch", this);
    loeschen = new QPushButton("&Löschen", this);
}

void Journal::pBenenneFelder()
{
    // Names for the tests and the benchmark that drive the dialog.
    datum->setObjectName("datum");
    nummer->setObjectName("nummer");
    kost->setObjectName("kost");
    beleg->setObjectName("beleg");
    text->setObjectName("text");
    beschluss->setObjectName("beschluss");
    konto->setObjectName("konto");
    gegenkonto->setObjectName("gegenkonto");
    betrag->setObjectName("betrag");
    liste->setObjectName("liste");
    kontoText->setObjectName("kontoText");
    gegenkontoText->setObjectName("gegenkontoText");
    spendeName->setObjectName("spendeName");
}

void Journal::pBaueLayout()
{
    QGridLayout* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Datum", this), 1, 1);
    grid->addWidget(datum, 1, 2);
    grid->addWidget(new QLabel("Nummer", this), 1, 3);
    grid->addWidget(nummer, 1, 4);
    grid->addWidget(new QLabel("Text", this), 2, 1);
    grid->addWidget(text, 2, 2, 1, 9);
    grid->addWidget(new QLabel("Kostenstelle", this), 3, 1);
    grid->addWidget(kost, 3, 2);
    grid->addWidget(new QLabel("Beschluss", this), 3, 3);
    grid->addWidget(beschluss, 3, 4);
    grid->addWidget(new QLabel("Beleg", this), 3, 5);
    grid->addWidget(beleg, 3, 6);
    grid->addWidget(new QLabel("Betrag", this), 4, 1);
    grid->addWidget(betrag, 4, 2);
    grid->addWidget(spenden, 4, 3);
    grid->addWidget(spendeName, 4, 4, 1, 7);
    grid->addWidget(new QLabel("Konto", this), 5, 1);
    grid->addWidget(konto, 5, 2);
    grid->addWidget(kontoText, 5, 3, 1, 4);
    grid->addWidget(new QLabel("Gegenkonto", this), 6, 1);
    grid->addWidget(gegenkonto, 6, 2);
    grid->addWidget(gegenkontoText, 6, 3, 1, 4);
    grid->addWidget(speichern, 6, 8);
    grid->addWidget(abbruch, 6, 9);
    grid->addWidget(loeschen, 6, 10);
    grid->addWidget(liste, 7, 1, 10, 10);
    grid->setColumnStretch(7, 1);
}

// One Return in the number field can ask for the read several times: through pEnter(), through
// editingFinished and through the focus leaving the field. The first read that opens a booking
// ends the choosing state, and pRead() then ignores the others.
void Journal::pVerbinde()
{
    connect(nummer, &QLineEdit::returnPressed, this, &Journal::pEnter);
    connect(nummer, &QLineEdit::editingFinished, this, &Journal::pRead);
    // Leaving the number field always reads, also when its text did not
    // change since the last read (a new date with the same number).
    nummer->installEventFilter(this);
    connect(abbruch, &QPushButton::clicked, this, &Journal::pCancel);
    connect(speichern, &QPushButton::clicked, this, &Journal::pWrite);
    connect(loeschen, &QPushButton::clicked, this, &Journal::pDelete);
    connect(spenden, &QPushButton::clicked, this, &Journal::pSpende);
    connect(liste, &QTableView::clicked, this, &Journal::pAuswahl);
}

// A widget deleted here removes itself from its parent, so the dialog does not delete it a second
// time. The view goes before the model it shows.
Journal::~Journal()
{
    // Deleting the focused number field sends it a last focus-out; it must
    // not reach pRead() on a half-destroyed form.
    nummer->removeEventFilter(this);
    delete datum;
    delete nummer;
    delete kost;
    delete beleg;
    delete text;
    delete beschluss;
    delete konto;
    delete gegenkonto;
    delete betrag;
    delete liste;
    delete listeModel;
    delete spenden;
    delete speichern;
    delete abbruch;
    delete loeschen;
    delete kontoText;
    delete gegenkontoText;
    delete spendeName;
}

int Journal::exec()
{
    return QDialog::exec();
}

// Reads the booking before the dialog appears, so it opens directly in editing. If there is no
// such booking, pRead() changes nothing and the dialog starts in choosing with date and number
// filled in. einzelBuchung stays set for the life of the object.
int Journal::exec(QDate d, int n)
{
    einzelBuchung = true;
    datum->setDate(d);
    nummer->setText(QString::number(n));
    pRead();
    return QDialog::exec();
}

// Escape works in two steps: it first gives up the open booking, and closes the dialog only while
// choosing. The base class is not called, so QDialog neither rejects on Escape nor presses a
// default button on Return.
void Journal::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (wahlModus)
            close();
        else
            pCancel();
    }
    event->accept();
}

// Closing the window during editing counts as a cancel and the close itself is refused. For a
// single booking pCancel() ends the dialog through reject().
void Journal::closeEvent(QCloseEvent* event)
{
    if (wahlModus) {
        QDialog::closeEvent(event);
        return;
    }
    pCancel();
    event->ignore();
}

bool Journal::eventFilter(QObject* watched, QEvent* event)
{
    // The number's validator refuses the empty text, so the field reports no
    // Return then; an empty number is a new booking.
    if (watched == nummer && event->type() == QEvent::KeyPress && nummer->text().simplified().isEmpty()) {
        const int taste = static_cast<QKeyEvent*>(event)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            pEnter();
            // The key is used up here and does not reach the number field.
            return true;
        }
    }
    // A popup such as the field's context menu takes the focus without the user leaving the field,
    // so it starts no read. The event still goes on to the field itself afterwards.
    if (watched == nummer && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
        && nummer->hasAcceptableInput())
        pRead();
    return QDialog::eventFilter(watched, event);
}

// Caches the form for the SQL. An empty or unreadable number becomes 0, and lfdS is made from the
// parsed value, so "007" is searched as 7. The amount is not cached; pWrite() takes it from its
// field in cents.
void Journal::pFelder()
{
    lfd = nummer->text().simplified().toInt();
    lfdS = QString::number(lfd);
    datumS = UtilDbDatum(datum->date());
    kontoS = SqlText(konto->text());
    gegenkontoS = SqlText(gegenkonto->text());
    kostS = SqlText(kost->text());
    belegS = SqlText(beleg->text());
    textS = SqlText(text->text());
    beschlussS = SqlText(beschluss->text());
}

// Finds the first missing entry in the order text, cost centre, account, counter-account, amount
// and puts the focus there. Receipt and resolution may stay empty, and an amount of zero counts as
// missing while a negative one passes.
bool Journal::pCheck()
{
    QWidget* fehlt = nullptr;
    if (text->text().simplified().isEmpty())
        fehlt = text;
    else if (kost->text().simplified().isEmpty())
        fehlt = kost;
    else if (konto->text().simplified().isEmpty())
        fehlt = konto;
    else if (gegenkonto->text().simplified().isEmpty())
        fehlt = gegenkonto;
    else if (betrag->value() == 0.0)
        fehlt = betrag;
    if (fehlt)
        fehlt->setFocus();
    return fehlt == nullptr;
}

// Switches between choosing (true) and editing (false). The enabling comes before the focus calls
// because a disabled widget cannot take the focus.
void Journal::pSetWahl(bool wahl)
{
    wahlModus = wahl;
    datum->setEnabled(wahl);
    nummer->setEnabled(wahl);
    for (QWidget* w : {static_cast<QWidget*>(speichern), static_cast<QWidget*>(abbruch),
                       static_cast<QWidget*>(loeschen), static_cast<QWidget*>(kost),
                       static_cast<QWidget*>(beleg), static_cast<QWidget*>(beschluss),
                       static_cast<QWidget*>(text), static_cast<QWidget*>(konto),
                       static_cast<QWidget*>(gegenkonto), static_cast<QWidget*>(betrag),
                       static_cast<QWidget*>(spenden)})
        w->setEnabled(!wahl);
    if (wahl) {
        // The date is left as it is, so the next number is looked up on the same day.
        for (QLineEdit* e : {nummer, kost, beleg, beschluss, text})
            e->setText(QString());
        konto->setText(QString());
        gegenkonto->setText(QString());
        betrag->setValue(0);
        kontoText->setText(QString());
        gegenkontoText->setText(QString());
        spendeName->setText(QString());
        // The contribution data must go with the form, or it would still be there when the next
        // new booking is saved.
        spende.clear();
        nummer->setFocus();
    } else if (pCheck()) {
        // A complete booking puts the focus on Cancel. In an incomplete one pCheck() has already
        // moved it to the first missing field, which is the text for a new booking.
        abbruch->setFocus();
    }
}

void Journal::pRead()
{
    if (!wahlModus || lesend || nummer->text().simplified().isEmpty())
        return;
    // The box of a failed read takes the focus from the number, which asks
    // for the read once more: one read at a time.
    QScopedValueRollback<bool> einmal(lesend, true);
    pFelder();
    // Number 0 never reaches the database. It counts as no booking found, passes both tests below
    // and opens the empty form.
    const SqlZeile zeile = lfd > 0 ? liesBuchung() : SqlZeile::Keine;
    if (zeile == SqlZeile::Fehler) {
        // A booking that could not be read is never shown as a new one.
        Meldung::fehler(windowTitle(), "Fehler beim Lesen");
        // The read may have failed after some fields were filled, so the form is emptied again.
        pSetWahl(true);
        return;
    }
    // A number without a booking opens nothing.
    if (lfd > 0 && zeile == SqlZeile::Keine)
        return;
    pSetWahl(false);
}

// Returns Keine when the booking has no header and Fehler as soon as one read fails, in which case
// the form may be partly filled. A missing account line is not an error: its fields stay empty, as
// pSetWahl(true) left them, and the booking still counts as found.
SqlZeile Journal::liesBuchung()
{
    const QString schluessel = "datum='" + datumS + "' AND lfd='" + lfdS + "'";
    QSqlQuery q;
    const SqlZeile kopf = SqlErsteZeile(q, "SELECT kost,beleg,butext,beschluss FROM journdat WHERE " + schluessel);
    if (kopf != SqlZeile::Gefunden)
        return kopf;
    kost->setText(q.value(0).toString());
    beleg->setText(q.value(1).toString());
    text->setText(q.value(2).toString());
    beschluss->setText(q.value(3).toString());
    // The line with kg 1 gives account and amount, the one with kg 2 only the counter-account.
    SqlZeile zeile = SqlErsteZeile(q, "SELECT konto,cent FROM kgkto WHERE " + schluessel + " AND kg='1'");
    if (zeile == SqlZeile::Fehler)
        return zeile;
    if (zeile == SqlZeile::Gefunden) {
        konto->setText(q.value(0).toString());
        Felder::setzeCent(betrag, q.value(1).toLongLong());
    }
    zeile = SqlErsteZeile(q, "SELECT konto FROM kgkto WHERE " + schluessel + " AND kg='2'");
    if (zeile == SqlZeile::Fehler)
        return zeile;
    if (zeile == SqlZeile::Gefunden)
        gegenkonto->setText(q.value(0).toString());
    if (!spende.read(datum->date(), lfd))
        return SqlZeile::Fehler;
    spendeName->setText(spende.disName());
    return SqlZeile::Gefunden;
}

void Journal::pEnter()
{
    if (!wahlModus)
        return;
    // An empty number means a new booking, and pRead() would return at once on an empty field, so
    // it gets the 0 that stands for one.
    if (nummer->text().simplified().isEmpty())
        nummer->setText("0");
    pRead();
}

// Takes date and number back from the displayed cells, so columns 0 and 1 and the date format must
// match what pFuellListe() writes. Clicks during editing are ignored and cannot replace the open
// booking.
void Journal::pAuswahl(QModelIndex index)
{
    if (!wahlModus)
        return;
    datum->setDate(QDate::fromString(index.sibling(index.row(), 0).data().toString(), UtilAnzeigeFormat));
    nummer->setText(index.sibling(index.row(), 1).data().toString().simplified());
    pRead();
}

// The contribution dialog works with the amount now in the form, so an invalid number stops it
// first.
void Journal::pSpende()
{
    if (!Felder::zahlenGueltig(this))
        return;
    spende.exec(Felder::cent(betrag));
    spendeName->setText(spende.disName());
}

void Journal::pWrite()
{
    if (wahlModus || !Felder::zahlenGueltig(this))
        return;
    pFelder();
    if (!pCheck())
        return;
    // lfd is 0 for a new booking and the existing number for a change. A result below 1 means
    // nothing was booked; the form then stays open with its entries.
    const int neu = spende.buchen(datum->date(), lfd, kostS, belegS, textS, Felder::cent(betrag), kontoS,
                                  gegenkontoS, beschlussS);
    if (neu < 1)
        return;
    // accept() does not leave this function: the list and the form are still brought up to date
    // before exec() returns to its caller.
    if (einzelBuchung)
        accept();
    pFuellListe();
    pSetWahl(true);
}

// Removes the booking with its contribution record and both lines in one
// transaction; false, with nothing removed, when any statement failed.
bool Journal::pLoeschen()
{
    // Works on the cached date and number, so pFelder() must have run. The contribution record
    // carries the same key under the names jdatum and jlfd.
    const QString schluessel = "datum='" + datumS + "' AND lfd='" + lfdS + "'";
    SqlTransaktion t;
    // The chain stops at the first step that fails, so the commit is reached only after all three
    // deletions went through.
    return t.begin() && SqlAusfuehren("DELETE FROM spende WHERE jdatum='" + datumS + "' AND jlfd='" + lfdS + "'")
           && SqlAusfuehren("DELETE FROM kgkto WHERE " + schluessel)
           && SqlAusfuehren("DELETE FROM journdat WHERE " + schluessel) && t.commit();
}

// Deleting a new booking, number 0, touches no table and asks nothing; it only drops the entries.
// Declining the question or a failed deletion leaves the booking open for editing.
void Journal::pDelete()
{
    if (wahlModus)
        return;
    pFelder();
    if (lfd >= 1) {
        if (!UtilQDelete())
            return;
        if (!pLoeschen()) {
            Meldung::fehler("Journal", SqlFehlerText("Fehler beim Löschen"));
            return;
        }
        pFuellListe();
    }
    if (einzelBuchung)
        accept();
    pSetWahl(true);
}

void Journal::pCancel()
{
    if (einzelBuchung)
        reject();
    pSetWahl(true);
}

// The ten most recent bookings with their account, counter-account and
// amount, read in one statement. A failed read leaves the list empty and
// is told.
void Journal::pFuellListe()
{
    // clear() drops the headers and columns as well as the rows, so labels and widths are set anew
    // on each fill.
    listeModel->clear();
    listeModel->setHorizontalHeaderLabels(
        QString("Datum,Nr,Kostenst.,Text,Konto,GKonto,Betrag").split(',', Qt::KeepEmptyParts));
    const int breiten[7] = {85, 35, 110, 410, 115, 115, 85};
    for (int i = 0; i < 7; ++i)
        liste->setColumnWidth(i, breiten[i]);
    QSqlQuery q;
    q.setForwardOnly(true);
    // The limit sits in the inner SELECT so that it counts bookings and not joined rows. The outer
    // joins keep a booking that lacks a line, and the order is repeated outside because a join
    // does not promise to keep it.
    SqlZeile zeile = SqlErsteZeile(
        q, "SELECT j.datum,j.lfd,j.kost,j.butext,s.konto,s.cent,h.konto FROM "
           "(SELECT datum,lfd,kost,butext FROM journdat ORDER BY datum DESC,lfd DESC LIMIT 10) j "
           "LEFT JOIN kgkto s ON s.datum=j.datum AND s.lfd=j.lfd AND s.kg=1 "
           "LEFT JOIN kgkto h ON h.datum=j.datum AND h.lfd=j.lfd AND h.kg=2 "
           "ORDER BY j.datum DESC,j.lfd DESC");
    int n = 0;
    // SqlErsteZeile() already stands on the first row, so the loop uses it before calling next().
    // A failed first read skips the loop with its error still in zeile.
    for (; zeile == SqlZeile::Gefunden; zeile = q.next() ? SqlZeile::Gefunden : SqlZeile::Keine, ++n) {
        listeModel->setItem(n, 0, zelle(UtilAnzeigeDatum(UtilDatumAusDb(q.value(0).toString()))));
        listeModel->setItem(n, 1, zelle(QString::number(q.value(1).toInt()), true));
        listeModel->setItem(n, 2, zelle(q.value(2).toString()));
        listeModel->setItem(n, 3, zelle(q.value(3).toString()));
        // NULL here means the joined line is missing, and the cells stay blank instead of showing
        // an amount of 0. The columns are crossed: the SELECT gives the amount before the
        // counter-account, the list shows it after.
        if (!q.value(5).isNull()) {
            listeModel->setItem(n, 4, zelle(q.value(4).toString()));
            listeModel->setItem(n, 6, zelle(UtilCentText(q.value(5).toLongLong()), true));
        }
        if (!q.value(6).isNull())
            listeModel->setItem(n, 5, zelle(q.value(6).toString()));
    }
    // next() returns false both at the end and on an error, so only lastError() tells a complete
    // list from one broken off, whose rows are then dropped.
    if (zeile == SqlZeile::Fehler || q.lastError().isValid()) {
        listeModel->setRowCount(0);
        Meldung::fehler(windowTitle(), "Fehler beim Lesen");
        return;
    }
    listeModel->setRowCount(n);
}

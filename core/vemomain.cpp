/*
 * Builds the main window: a menu bar, from which the dialogs are opened, above a logo and the
 * program's name. The constructor makes the menus, ties their actions to slots and fixes the
 * window's size, from which paintEvent later centres the picture. The payments menu exists only
 * when UtilBeitragAb() is not 2; pSetZahlMenu enables and labels its entries from one status
 * string in the table parameter. In that string position 0 stands for the DTAUS file, and pairs of
 * e-mail and letter follow.
 */
#include "core/vemomain.h"

#include <QMenuBar>
#include <QPainter>
#include <QSqlQuery>
#include <QVariant>

#include "bookkeeping/einzelkto.h"
#include "bookkeeping/journal.h"
#include "bookkeeping/journexport.h"
#include "bookkeeping/kontenplan.h"
#include "bookkeeping/ktodruck.h"
#include "bookkeeping/zahlungen.h"
#include "core/blzdatei.h"
#include "core/druck.h"
#include "core/save.h"
#include "core/setup.h"
#include "core/update.h"
#include "core/util.h"
#include "donations/zuwenddruck.h"
#include "masterdata/akkredlist.h"
#include "masterdata/gliederung.h"
#include "masterdata/lieferant.h"
#include "masterdata/mitglieder.h"
#include "masterdata/textbaustein.h"

namespace {

// Kinds of notice of the nine "&Bearbeiten" entries, in menu order.
const char zahlArten[9] = {'R', 'r', 'L', 'l', 'D', 'G', '1', '2', '3'};

// The action becomes a child of `fenster`, which deletes it; adding it to the menu only lists it
// there. It is returned so that the caller can connect it or keep it for later changes.
QAction* eintrag(QMenu* menu, const QString& text, QObject* fenster)
{
    QAction* action = new QAction(text, fenster);
    menu->addAction(action);
    return action;
}

}  // namespace

VemoMain::VemoMain(QWidget* parent)
    : QDialog(parent)
{
    QMenuBar* menuBar = new QMenuBar(this);
    // Keeps the bar inside the dialog on platforms that would move it to the top of the screen;
    // the height reserved for it below counts on that.
    menuBar->setNativeMenuBar(false);

    QMenu* buchungen = menuBar->addMenu("&Buchungen");
    connect(eintrag(buchungen, "&Journal", this), &QAction::triggered, this, &VemoMain::pJournal);
    connect(eintrag(buchungen, "B&ank/Kasse", this), &QAction::triggered, this, &VemoMain::pZahlungen);
    connect(eintrag(buchungen, "Einzel&konten", this), &QAction::triggered, this, &VemoMain::pEinzelKto);
    // Leaves through reject(), the slot QDialog also calls for the Escape key, so both ways out
    // take one path.
    connect(eintrag(buchungen, "&Ende", this), &QAction::triggered, this, &VemoMain::reject);

    QMenu* stamm = menuBar->addMenu("&Stammdaten");
    connect(eintrag(stamm, "&Kontenplan", this), &QAction::triggered, this, &VemoMain::pKtoPlan);
    connect(eintrag(stamm, "&Mitglieder", this), &QAction::triggered, this, &VemoMain::pMitglieder);
    connect(eintrag(stamm, "&Lieferanten", this), &QAction::triggered, this, &VemoMain::pLieferant);
    connect(eintrag(stamm, "&Gliederungen", this), &QAction::triggered, this, &VemoMain::pGliederung);
    connect(eintrag(stamm, "&Textbausteine", this), &QAction::triggered, this, &VemoMain::pTextbaustein);

    QMenu* drucke = menuBar->addMenu("&Drucke/Datenaustausch");
    connect(eintrag(drucke, "&Kontendruck", this), &QAction::triggered, this, &VemoMain::pKtoDruck);
    connect(eintrag(drucke, "&Journalexport", this), &QAction::triggered, this, &VemoMain::pJournExport);
    connect(eintrag(drucke, "&Spendenbuch Export", this), &QAction::triggered, this, &VemoMain::pSpendenExport);
    connect(eintrag(drucke, "&Akkreditierungsliste", this), &QAction::triggered, this, &VemoMain::pAkkredListe);
    connect(eintrag(drucke, "&Mitgliederimport", this), &QAction::triggered, this, &VemoMain::pMIDImport);
    connect(eintrag(drucke, "&Zuwendungsbestätigungen", this), &QAction::triggered, this, &VemoMain::pZuwend);

    // The members for the payment entries are set only in this block. pSetZahlMenu therefore asks
    // the same condition before it touches them, and the two checks must stay alike.
    if (UtilBeitragAb() != 2) {
        QMenu* zahlungen = menuBar->addMenu("&Zahlungen");
        connect(eintrag(zahlungen, "&Erstellen", this), &QAction::triggered, this, &VemoMain::pZahlErst);

        menuBearb = zahlungen->addMenu("&Bearbeiten");
        // The order must match zahlArten: the index alone links a text, its action in zahlBearb
        // and its kind. A new kind needs a place in both arrays and a larger bound in the loops
        // over them.
        const char* const bearbTexte[9] = {
            "&Vorkasse", "Vorkasse &Neumitglieder", "&Lastschrifthinweis",
            "Lastschrifthinweis N&eumitglieder", "&DTAUS-Datei", "&Geplatzte Lastschrift",
            "&1. Mahnung", "&2. Mahnung", "&3. Mahnung"};
        for (int i = 0; i < 9; ++i) {
            zahlBearb[i] = eintrag(menuBearb, QString::fromUtf8(bearbTexte[i]), this);
            // The nine entries share one slot, which finds out by sender() which of them was
            // chosen.
            connect(zahlBearb[i], &QAction::triggered, this, &VemoMain::pZahlBearb);
        }

        menuDurch = zahlungen->addMenu("&Durchführen");
        zahlMail = eintrag(menuDurch, "&Emails", this);
        connect(zahlMail, &QAction::triggered, this, &VemoMain::pZahlMail);
        zahlBrief = eintrag(menuDurch, "&Briefe", this);
        connect(zahlBrief, &QAction::triggered, this, &VemoMain::pZahlBrief);
        zahlDtaus = eintrag(menuDurch, "&Dtaus Datei", this);
        connect(zahlDtaus, &QAction::triggered, this, &VemoMain::pZahlDtaus);

        zahlAbschl = eintrag(zahlungen, "&Abschliessen", this);
        connect(zahlAbschl, &QAction::triggered, this, &VemoMain::pZahlAbschl);

        // Comes last in the block, because it dereferences the menus and actions created above.
        pSetZahlMenu();
    }

    QMenu* dienst = menuBar->addMenu("Dienst&programme");
    connect(eintrag(dienst, "&BLZ-Datei lesen", this), &QAction::triggered, this, &VemoMain::pBlzImp);
    connect(eintrag(dienst, "S&pendenparameter", this), &QAction::triggered, this, &VemoMain::pSpendenParam);
    connect(eintrag(dienst, "&Setup", this), &QAction::triggered, this, &VemoMain::pSetup);
    connect(eintrag(dienst, "&Datensicherung", this), &QAction::triggered, this, &VemoMain::pSave);
    connect(eintrag(dienst, "Daten &Wiederherstellen", this), &QAction::triggered, this, &VemoMain::pRestore);
    connect(eintrag(dienst, "Neue Programm&version", this), &QAction::triggered, this, &VemoMain::pUpdate);

    // No layout manages the window, so its measures are worked out here once. The wider of menu
    // bar and logo gives the width; twice the logo's height below the bar leaves half a logo
    // height free above and below the picture, and the name goes into the lower half.
    const QSize hint = menuBar->sizeHint();
    menuHoehe = hint.height();
    breite = qMax(hint.width(), wLogo.width());
    hoehe = menuHoehe + 2 * wLogo.height();
    menuBar->setGeometry(0, 0, breite, menuHoehe);
    setFixedSize(breite, hoehe);
}

void VemoMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A QRect made of two points includes both corners, hence the - 1.
    painter.fillRect(QRect(QPoint(0, menuHoehe), QPoint(breite - 1, hoehe - 1)), Qt::white);

    // Centres the logo in the area below the menu bar. With a bar of 20 and a logo 100 high, hoehe
    // is 220 and y is 20 + (220 - 20 - 100) / 2 = 70; the logo ends at 170 and the name's baseline
    // lies at 185.
    const int x = (breite - wLogo.width()) / 2;
    const int y = menuHoehe + (hoehe - menuHoehe - wLogo.height()) / 2;
    painter.drawImage(x, y, wLogo);

    painter.setFont(QFont("Helvetica", 12, QFont::Bold));
    const QString name = UtilSelbst();
    const int textBreite = painter.fontMetrics().horizontalAdvance(name);
    painter.drawText((breite - textBreite) / 2, y + wLogo.height() + 15, name);
}

void VemoMain::pSetZahlMenu()
{
    if (UtilBeitragAb() == 2)
        return;

    // Stays empty when the query fails or finds no row. Every position then counts as not set, and
    // the entries enabled from it below are greyed out.
    QString status;
    QSqlQuery q;
    if (q.exec("SELECT wert FROM parameter WHERE key='Status/Zahlungen'") && q.next())
        status = q.value(0).toString();

    // A step belongs to the current run when its character is 'J' or 'D'. The length is checked
    // first, so a string shorter than 17 characters is allowed and its missing positions count as
    // not set.
    auto gesetzt = [&status](int pos) {
        return pos < status.length() && (status.at(pos) == 'J' || status.at(pos) == 'D');
    };
    // Of the two, only 'J' is still to be done.
    auto offen = [&status](int pos) { return pos < status.length() && status.at(pos) == 'J'; };

    bool irgendwas = false;
    for (int pos = 0; pos <= 16; ++pos)
        irgendwas = irgendwas || gesetzt(pos);
    bool mails = false, mailsOffen = false, briefe = false, briefeOffen = false;
    // Odd positions are e-mails, and the even position after each is the letter of the same kind.
    // The last pair is 15 and 16.
    for (int pos = 1; pos <= 15; pos += 2) {
        mails = mails || gesetzt(pos);
        mailsOffen = mailsOffen || offen(pos);
        briefe = briefe || gesetzt(pos + 1);
        briefeOffen = briefeOffen || offen(pos + 1);
    }
    const bool dtaus = gesetzt(0);

    menuBearb->setEnabled(irgendwas);
    menuDurch->setEnabled(irgendwas);
    zahlAbschl->setEnabled(irgendwas);

    // Status positions of each kind's e-mail and letter: R r L l (D) G 1 2 3.
    int mailPos = 1;
    for (int i = 0; i < 9; ++i) {
        if (zahlArten[i] == 'D') {
            zahlBearb[i]->setEnabled(dtaus);
            // The DTAUS file has position 0 and no pair, so mailPos must not advance here. 'L' has
            // 5 and 6, 'l' 7 and 8, and 'G' after the 'D' goes on with 9 and 10.
            continue;
        }
        zahlBearb[i]->setEnabled(gesetzt(mailPos) || gesetzt(mailPos + 1));
        mailPos += 2;
    }

    zahlMail->setEnabled(mails);
    zahlDtaus->setEnabled(dtaus);
    // "(ok)" appears when there are steps of this sort and none of them is open. With the status
    // "JDDDJ" the e-mails (1 and 3, both 'D') get it; the letters (2 is 'D', 4 is 'J') and the
    // DTAUS file (0 is 'J') do not. Setting the plain text otherwise takes an old "(ok)" away
    // again.
    zahlMail->setText(mails && !mailsOffen ? "&Emails (ok)" : "&Emails");
    zahlBrief->setText(briefe && !briefeOffen ? "&Briefe (ok)" : "&Briefe");
    zahlDtaus->setText(dtaus && !offen(0) ? "&Dtaus Datei (ok)" : "&Dtaus Datei");
}

// The dialogs behind the menu entries are built on the slot's stack, run
// modally and destroyed when they return.

void VemoMain::pKtoPlan()
{
    Kontenplan dialog(false, nullptr);
    dialog.exec();
}
void VemoMain::pJournal()
{
    Journal journal(nullptr);
    journal.exec();
}

void VemoMain::pEinzelKto()
{
    EinzelKto dialog(nullptr);
    dialog.exec();
}

void VemoMain::pGliederung()
{
    Gliederung dialog(nullptr);
    dialog.exec();
}

void VemoMain::pMitglieder()
{
    Mitglieder dialog(false, nullptr);
    dialog.exec();
}

void VemoMain::pLieferant()
{
    Lieferant dialog(false, nullptr);
    dialog.exec();
}
void VemoMain::pSetup()
{
    Setup setup(nullptr);
    setup.exec();
}

void VemoMain::pZahlungen()
{
    Zahlungen zahlungen(nullptr);
    zahlungen.exec();
}

void VemoMain::pMIDImport() {}
void VemoMain::pKtoDruck()
{
    Kontendruck dialog(nullptr);
    dialog.exec();
}

void VemoMain::pJournExport()
{
    JournalExport dialog(nullptr);
    dialog.exec();
}
void VemoMain::pSpendenExport() {}
void VemoMain::pSpendenParam() {}
void VemoMain::pAkkredListe()
{
    AkkredListe dialog(nullptr);
    dialog.exec();
}
void VemoMain::pTextbaustein()
{
    Textbaustein dialog(false, nullptr);
    dialog.exec();
}
void VemoMain::pZahlErst() {}

void VemoMain::pZahlBearb()
{
    // Compares the sender with the stored actions; the index found is also that of the kind in
    // zahlArten. An i of 9 means that none of them sent the signal, and it must not be used as an
    // index.
    int i = 0;
    while (i < 9 && sender() != zahlBearb[i])
        ++i;
    if (i == 9)
        return;
    const QString art(QChar::fromLatin1(zahlArten[i]));
    Q_UNUSED(art);
}

void VemoMain::pZahlMail() {}
void VemoMain::pZahlBrief() {}
void VemoMain::pZahlDtaus() {}
void VemoMain::pSave()
{
    SaveSave();
}

void VemoMain::pRestore()
{
    SaveRestore();
}

void VemoMain::pZahlAbschl() {}
void VemoMain::pBlzImp()
{
    BlzDateiLesen(this);
}

void VemoMain::pUpdate()
{
    ProgrammUpdate(this);
}

void VemoMain::pZuwend()
{
    Zuwenddruck d(-1, nullptr);
    d.exec();
}

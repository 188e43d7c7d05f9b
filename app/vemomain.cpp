/*
 * Shows the main window: a menu bar whose entries open the program's dialogs, and below it an
 * emblem with the unit's name. The constructor builds the fixed menus, then the payment menu that
 * depends on a setting, and takes the window's size from the finished bar. The payment entries
 * follow the stored progress string, which is read again after the slots that create, send or
 * close a run. When DateiStand reports that the file was read anew, menu, size and picture are
 * renewed.
 */
#include "app/vemomain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>

#include <algorithm>
#include <iterator>

#include "app/blzlesen.h"
#include "app/dateistand.h"
#include "app/programmupdate.h"
#include "app/setup.h"
#include "app/sicherung.h"
#include "bookkeeping/einzelkto.h"
#include "bookkeeping/journal.h"
#include "bookkeeping/journexport.h"
#include "bookkeeping/kontenplan.h"
#include "bookkeeping/ktodruck.h"
#include "bookkeeping/spendeaufteilung.h"
#include "bookkeeping/zahlungen.h"
#include "core/druck.h"
#include "core/util.h"
#include "core/wartecursor.h"
#include "donations/spendenexport.h"
#include "donations/spendenparam.h"
#include "donations/zuwenddruck.h"
#include "fees/zahlabschluss.h"
#include "fees/zahlbearb.h"
#include "fees/zahlbrief.h"
#include "fees/zahldtaus.h"
#include "fees/zahlerst.h"
#include "fees/zahllauf.h"
#include "fees/zahlmail.h"
#include "import/midimport.h"
#include "masterdata/akkredlist.h"
#include "masterdata/gliederung.h"
#include "masterdata/lieferant.h"
#include "masterdata/mitglieder.h"
#include "masterdata/textbaustein.h"
#include "widgets/fortschritt.h"
#include "widgets/meldung.h"

namespace {

// QMenu::addAction does not take ownership of an existing action, so `fenster` decides how long it
// lives: the window for the fixed menus, the payment menu itself for its own entries.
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
    // Its own title, so that every window list (and X11's WM_NAME) shows it.
    setWindowTitle("Vemo");
    menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    // A menu closed with Escape leaves the menu bar with the keyboard focus.
    menuBar->installEventFilter(this);
    // The order matters: baueZahlMenu inserts before `dienst`, which baueMenues sets; pSetZahlMenu
    // relabels entries that must exist by then; groesseSetzen measures the bar with its final
    // menus, and the progress display is placed by the resulting width and height.
    baueMenues();
    baueZahlMenu();
    pSetZahlMenu();
    groesseSetzen();
    fortschritt = new Fortschritt(this);
    fortschritt->setAlignment(Qt::AlignCenter);
    fortschritt->move((breite - fortschritt->width()) / 2, hoehe - fortschritt->height() - 5);
    connect(DateiStand::instanz(), &DateiStand::gelesen, this, &VemoMain::pNeuGelesen);
}

// Every menu but "&Zahlungen", which follows the settings (baueZahlMenu).
void VemoMain::baueMenues()
{
    QMenu* buchungen = menuBar->addMenu("&Buchungen");
    connect(eintrag(buchungen, "&Journal", this), &QAction::triggered, this, &VemoMain::pJournal);
    connect(eintrag(buchungen, "B&ank/Kasse", this), &QAction::triggered, this, &VemoMain::pZahlungen);
    connect(eintrag(buchungen, "Einzel&konten", this), &QAction::triggered, this, &VemoMain::pEinzelKto);
    // reject() ends the exec() loop, which gives control back to VemoStart; Escape in eventFilter
    // takes the same way.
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

    dienst = menuBar->addMenu("Dienst&programme");
    connect(eintrag(dienst, "&BLZ-Datei lesen", this), &QAction::triggered, this, &VemoMain::pBlzImp);
    connect(eintrag(dienst, "S&pendenparameter", this), &QAction::triggered, this, &VemoMain::pSpendenParam);
    connect(eintrag(dienst, "&Setup", this), &QAction::triggered, this, &VemoMain::pSetup);
    connect(eintrag(dienst, "&Datensicherung", this), &QAction::triggered, this, &VemoMain::pSave);
    connect(eintrag(dienst, "Daten &Wiederherstellen", this), &QAction::triggered, this, &VemoMain::pRestore);
    connect(eintrag(dienst, "Neue Programm&version", this), &QAction::triggered, this, &VemoMain::pUpdate);
}

// The menu "&Zahlungen" before "Dienst&programme" while the units collect
// fees of their own (UtilBeitragAb() not 2), and none otherwise. Its
// entries belong to it and go with it.
void VemoMain::baueZahlMenu()
{
    const bool gewuenscht = UtilBeitragAb() != 2;
    // Returns when wish and state agree, so repeated calls add no second menu. With the setting at
    // 2 and a menu present, false == true fails and the menu is removed.
    if (gewuenscht == (zahlungen != nullptr))
        return;
    if (!gewuenscht) {
        // Deleting the menu also destroys its actions and both submenus, and Qt takes its entry
        // off the bar. The pointers to them are cleared since they would dangle; pSetZahlMenu
        // tests `zahlungen` before it uses the others.
        delete zahlungen;
        zahlungen = nullptr;
        std::fill(std::begin(zahlBearb), std::end(zahlBearb), nullptr);
        zahlMail = zahlBrief = zahlDtaus = zahlAbschl = nullptr;
        menuBearb = menuDurch = nullptr;
        return;
    }
    zahlungen = new QMenu("&Zahlungen", menuBar);
    menuBar->insertMenu(dienst->menuAction(), zahlungen);
    connect(eintrag(zahlungen, "&Erstellen", zahlungen), &QAction::triggered, this, &VemoMain::pZahlErst);

    menuBearb = zahlungen->addMenu("&Bearbeiten");
    for (int i = 0; i < 9; ++i) {
        // The index ties entry and kind together: pSetZahlMenu and pZahlBearb look up ZahlArten()
        // with the same i, so it must hold at least nine kinds in an unchanging order.
        zahlBearb[i] = eintrag(menuBearb, ZahlArten().at(i).menu, zahlungen);
        connect(zahlBearb[i], &QAction::triggered, this, &VemoMain::pZahlBearb);
    }

    menuDurch = zahlungen->addMenu("&Durchführen");
    zahlMail = eintrag(menuDurch, "&Emails", zahlungen);
    connect(zahlMail, &QAction::triggered, this, &VemoMain::pZahlMail);
    zahlBrief = eintrag(menuDurch, "&Briefe", zahlungen);
    connect(zahlBrief, &QAction::triggered, this, &VemoMain::pZahlBrief);
    zahlDtaus = eintrag(menuDurch, "&Dtaus Datei", zahlungen);
    connect(zahlDtaus, &QAction::triggered, this, &VemoMain::pZahlDtaus);

    zahlAbschl = eintrag(zahlungen, "&Abschliessen", zahlungen);
    connect(zahlAbschl, &QAction::triggered, this, &VemoMain::pZahlAbschl);
}

// The window fits the menu bar and twice the emblem's height; the
// treasurer cannot resize it.
void VemoMain::groesseSetzen()
{
    // Taken anew at each call, since the bar's width changes with the payment menu. With a hint 25
    // pixels high and an emblem of 100, hoehe is 25 + 2 * 100 = 225.
    const QSize hint = menuBar->sizeHint();
    menuHoehe = hint.height();
    breite = qMax(hint.width(), wLogo.width());
    hoehe = menuHoehe + 2 * wLogo.height();
    menuBar->setGeometry(0, 0, breite, menuHoehe);
    setFixedSize(breite, hoehe);
}

// The file changed as a whole (a restore, the settings dialog's save):
// the payment menu and the own unit follow it.
void VemoMain::pNeuGelesen()
{
    baueZahlMenu();
    pSetZahlMenu();
    groesseSetzen();
    if (fortschritt)
        fortschritt->move((breite - fortschritt->width()) / 2, hoehe - fortschritt->height() - 5);
    // Repaints even when the size stayed the same, because the unit's name may be another one.
    update();
}

void VemoMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A QRect made from two points includes both corners, hence the - 1: with breite 300 it covers
    // x from 0 to 299.
    painter.fillRect(QRect(QPoint(0, menuHoehe), QPoint(breite - 1, hoehe - 1)), Qt::white);

    const int x = (breite - wLogo.width()) / 2;
    // Half an emblem's height stays free above and below. With a bar of 25 and an emblem of 100, y
    // is 25 + (225 - 25 - 100) / 2 = 75, and the name's baseline further down is 75 + 100 + 15 =
    // 190.
    const int y = menuHoehe + (hoehe - menuHoehe - wLogo.height()) / 2;
    painter.drawImage(x, y, wLogo);

    painter.setFont(QFont("Helvetica", 12, QFont::Bold));
    const QString name = UtilSelbst();
    const int textBreite = painter.fontMetrics().horizontalAdvance(name);
    painter.drawText((breite - textBreite) / 2, y + wLogo.height() + 15, name);
}

// The payment menu follows the stored progress string; a failed read shows
// the menu of no open run.
void VemoMain::pSetZahlMenu()
{
    if (!zahlungen)
        return;

    QString status;
    ZahlStatusLesen(&status);

    bool irgendwas = false;
    for (int pos = 0; pos < ZahlStatusLaenge; ++pos)
        irgendwas = irgendwas || ZahlPosGesetzt(status, pos);
    bool mails = false, mailsOffen = false, briefe = false, briefeOffen = false;
    // Asks for mail and for letters whether any kind is set and whether any is still open. One
    // open kind keeps the "(ok)" away: with three set for mail and one of them open, the entry
    // reads "&Emails".
    for (const ZahlArt& art : ZahlArtenOhneD()) {
        mails = mails || ZahlPosGesetzt(status, art.posMail);
        mailsOffen = mailsOffen || ZahlPosOffen(status, art.posMail);
        briefe = briefe || ZahlPosGesetzt(status, art.posBrief);
        briefeOffen = briefeOffen || ZahlPosOffen(status, art.posBrief);
    }
    const bool dtaus = ZahlPosGesetzt(status, ZahlPosDtaus);

    menuBearb->setEnabled(irgendwas);
    menuDurch->setEnabled(irgendwas);
    zahlAbschl->setEnabled(irgendwas);
    for (int i = 0; i < 9; ++i) {
        const ZahlArt& art = ZahlArten().at(i);
        zahlBearb[i]->setEnabled(ZahlPosGesetzt(status, art.posMail) || ZahlPosGesetzt(status, art.posBrief));
    }
    zahlMail->setEnabled(mails);
    zahlDtaus->setEnabled(dtaus);
    // "(ok)" needs something set and nothing open. The text is written in both cases, so that an
    // old "(ok)" disappears when a new run begins.
    zahlMail->setText(mails && !mailsOffen ? "&Emails (ok)" : "&Emails");
    zahlBrief->setText(briefe && !briefeOffen ? "&Briefe (ok)" : "&Briefe");
    zahlDtaus->setText(dtaus && !ZahlPosOffen(status, ZahlPosDtaus) ? "&Dtaus Datei (ok)" : "&Dtaus Datei");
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
    // No menu refresh follows here: a save in this dialog arrives through DateiStand's signal in
    // pNeuGelesen.
    Setup setup(nullptr);
    setup.exec();
}

void VemoMain::pZahlungen()
{
    // This local dialog hides the member of the same name, the payment menu, for the length of the
    // slot.
    Zahlungen zahlungen(nullptr);
    zahlungen.exec();
}

void VemoMain::pMIDImport()
{
    MIDImport dialog(nullptr);
    dialog.exec();
}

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
void VemoMain::pSpendenExport()
{
    SpendenExport d(nullptr);
    d.exec();
}
void VemoMain::pSpendenParam()
{
    SpendenParam d(nullptr);
    d.exec();
}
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
// A run that is still open is only replaced when the treasurer says so,
// told what of it is carried out already. A status that cannot be read
// may hide an open run: then the question is asked as well.
void VemoMain::pZahlErst()
{
    ZahlungErst dialog(nullptr);
    QString status;
    // Only Keine skips the question; any other result, a failed read among them, asks. Any answer
    // but Yes leaves before exec(), and the dialog made above is destroyed without having been
    // shown.
    if (ZahlStatusLesen(&status) != SqlZeile::Keine && Meldung::frage("Vemo", ZahlLaufNeuFrage()) != QMessageBox::Yes)
        return;
    dialog.exec();
    pSetZahlMenu();
}

void VemoMain::pZahlBearb()
{
    // One slot serves all nine entries, so the sender tells which was chosen. The test i < 9 comes
    // first, or the array would be read past its end; i == 9 means the call came from none of
    // them.
    int i = 0;
    while (i < 9 && sender() != zahlBearb[i])
        ++i;
    if (i == 9)
        return;
    ZahlungBearb dialog(QString(ZahlArten().at(i).art), nullptr);
    dialog.exec();
}

void VemoMain::pZahlMail()
{
    ZahlungMail dialog(nullptr);
    dialog.exec();
    pSetZahlMenu();
}

void VemoMain::pZahlBrief()
{
    ZahlungBrief dialog(nullptr);
    dialog.exec();
    pSetZahlMenu();
}

void VemoMain::pZahlDtaus()
{
    ZahlungDtaus dialog(nullptr);
    dialog.exec();
    pSetZahlMenu();
}
void VemoMain::pSave()
{
    SaveSave();
}

void VemoMain::pRestore()
{
    SaveRestore();
}

void VemoMain::pZahlAbschl()
{
    SpendeAufteilung spende;
    if (Meldung::frage("Vemo", "Alle durchgeführten Zahlungen abschliessen?") != QMessageBox::Yes)
        return;
    ZahlungAbschluss abschluss(spende, QDate::currentDate());
    abschluss.setFortschritt(fortschritt->melder());
    // Cursor and progress display are both put back before any message box opens, so the box does
    // not appear under a waiting cursor.
    WarteCursor warten;
    const bool ok = abschluss.ausfuehren();
    fortschritt->ende();
    warten.restore();
    pSetZahlMenu();
    if (!ok) {
        Meldung::fehler("Vemo", ZahlungAbschluss::fehlerText());
        return;
    }
    // A warning does not mean failure: it is shown after a successful run, and the closing notice
    // still follows.
    if (!abschluss.warnung().isEmpty())
        Meldung::warnung("Vemo", abschluss.warnung());
    Meldung::hinweis("Vemo", "Zahlungen sind abgeschlossen");
}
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
    // -1 takes the place of the member number that the member editor passes through
    // VemoEditorenAnmelden.
    Zuwenddruck d(-1, nullptr);
    d.exec();
}

// The constructor installs this on the menu bar. The event type is tested before the cast, which
// is valid only for key events. While a menu is open, activePopupWidget() is not null and Escape
// is left to that menu.
bool VemoMain::eventFilter(QObject* watched, QEvent* event)
{
    // With no menu open, Escape ends the main window also when the menu bar
    // holds the focus, as it does after a menu was closed with Escape.
    if (watched != this && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !QApplication::activePopupWidget()) {
        reject();
        // Marks the key as handled; otherwise the menu bar would process the same Escape after the
        // window was rejected.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

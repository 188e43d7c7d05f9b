/*
 * Drives the making of a direct debit file as a dialog whose buttons unlock one after another. The
 * slots set prepared, contentPrinted and fileCreated, and pSetEnabled derives from these flags and
 * the counts in lastschriften which widgets can be used. The ordering party's fields are copied
 * into eigen once, at preparation, and the content list, the file and the saved settings all work
 * from that copy. Each way out except a completed or refused closing passes pTestAbbruch, which
 * asks while a written file is not yet closed.
 */
#include "fees/zahldtaus.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/parameterspeicher.h"
#include "core/utilsql.h"
#include "core/wartecursor.h"
#include "fees/dtausliste.h"
#include "widgets/felder.h"
#include "widgets/knopf.h"
#include "widgets/meldung.h"

namespace {

const QString titel = QStringLiteral("DTAUS Datei generieren");
const QString meldungTitel = QStringLiteral("Zahlungen Dtaus-Datei");

// The label stays blank until pTempTable writes a count into it; the parent owns it.
QLabel* anzahlLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(75, 24);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

ZahlungDtaus::ZahlungDtaus(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(titel);
    bool mitDatum = false;
    // This must be known before baueFelder, which creates the date field only for a year after
    // 1900. Without a debit date lastschriftDatum keeps its default of 1 January 1900, and datum
    // stays null for the dialog's whole life.
    gelesen = Lastschriften::mitDatum(&mitDatum);
    if (mitDatum)
        lastschriftDatum = QDate::currentDate();
    baueFelder();
    baueRaster();
    verbinde();
    // When the first read failed, the settings are not tried at all and the fields stay empty;
    // exec then refuses to open. pSetFocus has to follow, since it judges the texts loaded here.
    gelesen = gelesen && pReadParam();
    pSetFocus();
    pSetEnabled();
}

// A constructor cannot report failure, so it leaves the outcome in gelesen, and the message
// appears here in place of the dialog. The caller gets Rejected, the same result as for a
// cancelled dialog.
int ZahlungDtaus::exec()
{
    if (!gelesen) {
        Meldung::fehler(meldungTitel, "Die Einstellungen der DTAUS-Datei können nicht gelesen werden "
                                      "(die Datenbank ist gesperrt oder nicht lesbar).");
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

ZahlungDtaus::~ZahlungDtaus()
{
    // prepared is set only after a successful preparation and never cleared; a failed one has
    // already cleaned up after itself in pTempTable.
    if (prepared)
        Lastschriften::entfernen();
}

void ZahlungDtaus::baueFelder()
{
    name = new QLineEdit(this);
    name->setObjectName("name");
    name->setFixedSize(230, 25);
    name->setMaxLength(27);
    konto = new QLineEdit(this);
    konto->setObjectName("konto");
    konto->setFixedSize(110, 25);
    // Twelve characters leave room for ten digits and two separators, such as "12 3456 7890";
    // kontoGut checks the rest in pTempTable.
    konto->setMaxLength(12);
    blz = new QLineEdit(this);
    blz->setObjectName("blz");
    blz->setFixedSize(75, 25);
    blz->setMaxLength(8);
    neu = new QCheckBox("&Bereits erstellte Zahlungen neu erstellen", this);
    datei = new QLineEdit(this);
    datei->setObjectName("datei");
    datei->setFixedSize(400, 25);
    wahl = Knopf("&Wählen", this);
    vorbereiten = Knopf("&Vorbereiten", this);
    inhalt = Knopf("&Inhaltsliste", this);
    fehlerliste = Knopf("&Fehlerliste", this);
    erstellen = Knopf("&Datei erstellen", this);
    anzahlGut = anzahlLabel(this);
    anzahlFehler = anzahlLabel(this);
    // The default year 1900 fails this test, so every later use of datum has to check it for null.
    if (lastschriftDatum.year() > 1900) {
        datum = Felder::datum(this, lastschriftDatum);
        datum->setObjectName("datum");
    }
    ok = Knopf("&Ok", this);
    abbruch = Knopf("&Abbrechen", this);
}

void ZahlungDtaus::baueRaster()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Eigener Name", this), 1, 1);
    grid->addWidget(name, 1, 2, 1, 2);
    grid->addWidget(new QLabel("Konto, BLZ", this), 2, 1);
    grid->addWidget(konto, 2, 2);
    grid->addWidget(blz, 2, 3);
    grid->addWidget(neu, 3, 1, 1, 3);
    grid->addWidget(new QLabel("Dateiname", this), 4, 1);
    grid->addWidget(datei, 4, 2, 1, 3);
    grid->addWidget(wahl, 4, 5);
    grid->addWidget(new QLabel("1. Schritt", this), 5, 1);
    grid->addWidget(vorbereiten, 5, 2);
    grid->addWidget(new QLabel("2. Schritt", this), 6, 1);
    grid->addWidget(inhalt, 6, 2);
    grid->addWidget(anzahlGut, 6, 3);
    grid->addWidget(new QLabel("3. Schritt", this), 7, 1);
    grid->addWidget(fehlerliste, 7, 2);
    grid->addWidget(anzahlFehler, 7, 3);
    grid->addWidget(new QLabel("4. Schritt", this), 8, 1);
    grid->addWidget(erstellen, 8, 2);
    if (datum)
        grid->addWidget(datum, 8, 3);
    grid->addWidget(ok, 9, 1);
    grid->addWidget(abbruch, 9, 2);
    // Spare width goes to column 4, so the fields and buttons to its left keep together when the
    // dialog is widened.
    grid->setColumnStretch(4, 1);
}

void ZahlungDtaus::verbinde()
{
    connect(wahl, &QPushButton::clicked, this, &ZahlungDtaus::pDateiWahl);
    connect(inhalt, &QPushButton::clicked, this, &ZahlungDtaus::pInhalt);
    connect(fehlerliste, &QPushButton::clicked, this, &ZahlungDtaus::pFehlerliste);
    connect(erstellen, &QPushButton::clicked, this, &ZahlungDtaus::pDateiErst);
    connect(ok, &QPushButton::clicked, this, &ZahlungDtaus::pAbschluss);
    connect(abbruch, &QPushButton::clicked, this, &ZahlungDtaus::reject);
    connect(vorbereiten, &QPushButton::clicked, this, &ZahlungDtaus::pTempTable);
    // The signal comes for unchecking too, which pDupWarn passes over.
    connect(neu, &QCheckBox::stateChanged, this, &ZahlungDtaus::pDupWarn);
}

// The fields as last saved; a setting that is missing leaves its field
// empty. False when the settings cannot be read.
bool ZahlungDtaus::pReadParam()
{
    const QList<QPair<QString, QLineEdit*>> felder{
        {"dtaus/name", name}, {"dtaus/konto", konto}, {"dtaus/blz", blz}, {"dtaus/datei", datei}};
    ParameterSpeicher::Werte werte;
    if (!ParameterSpeicher::gruppe("dtaus", &werte))
        return false;
    for (const auto& [key, feld] : felder)
        if (werte.contains(key))
            feld->setText(werte.value(key));
    return true;
}

// Saves the ordering party and the path of the file being written, the
// four settings in one transaction; false when that fails.
bool ZahlungDtaus::pSaveParam()
{
    // The converted values in eigen are stored, not the texts as typed, so the next dialog shows
    // them in that form. The path is stored as the field shows it: a relative name stays relative,
    // although the file is written to its absolute path.
    return ParameterSpeicher::gruppeErsetzen("dtaus", {{"dtaus/name", eigen.name},
                                                       {"dtaus/konto", eigen.konto},
                                                       {"dtaus/blz", eigen.blz},
                                                       {"dtaus/datei", pPfad()}});
}

// Finds the first field, in order of entry, that is too short to be filled in: a bank code of
// seven digits gets the focus even when the path is missing as well. With everything filled in,
// the focus goes to the cancel button, not to a step of the run.
void ZahlungDtaus::pSetFocus()
{
    if (name->text().length() < 2)
        name->setFocus();
    else if (konto->text().length() < 2)
        konto->setFocus();
    else if (blz->text().length() != 8)
        blz->setFocus();
    else if (datei->text().length() < 2)
        datei->setFocus();
    else
        abbruch->setFocus();
}

// Called after the account check and before the fields are locked, so eigen and reprocess match
// what the locked fields show from then on.
void ZahlungDtaus::pFelder()
{
    reprocess = neu->isChecked();
    eigen.name = DtausFormat::pText(name->text().simplified());
    eigen.konto = DtausFormat::pNummer(konto->text());
    eigen.blz = DtausFormat::pNummer(blz->text());
}

// The path as the field shows it, without blanks before or after it: an
// apostrophe or two blanks in a row are part of the file's name.
QString ZahlungDtaus::pPfad() const
{
    return datei->text().trimmed();
}

// Has to run after each change of a flag. With 12 good debits and no faulty one, preparing enables
// the content list but not the error list, and the file button follows once the content list is
// printed. With no good debit neither the file nor "&Ok" can be reached. The path field and its
// button are left out here and stay usable throughout.
void ZahlungDtaus::pSetEnabled()
{
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(konto), static_cast<QWidget*>(blz),
                       static_cast<QWidget*>(neu), static_cast<QWidget*>(vorbereiten)})
        w->setEnabled(!prepared);
    const LastschriftZahlen& zahlen = lastschriften.zahlen();
    inhalt->setEnabled(prepared && zahlen.gut > 0);
    fehlerliste->setEnabled(prepared && zahlen.fehler > 0);
    erstellen->setEnabled(prepared && zahlen.gut > 0 && contentPrinted);
    if (datum)
        datum->setEnabled(prepared && fileCreated);
    ok->setEnabled(prepared && fileCreated);
}

void ZahlungDtaus::pDupWarn()
{
    if (!neu->isChecked())
        return;
    Meldung::warnung(meldungTitel,
                     "Achtung: Wenn diese Option aktiviert ist, ist es nicht ausgeschlossen, dass "
                     "Lastschriften doppelt eingezogen werden!");
}

void ZahlungDtaus::pTempTable()
{
    // The account is checked as typed, because pFelder passes on only its converted form. Nothing
    // has been changed yet when this refuses.
    if (!DtausFormat::kontoGut(konto->text())) {
        konto->setFocus();
        Meldung::fehler(meldungTitel, "Das eigene Konto ist ungültig: höchstens zehn Ziffern, "
                                      "getrennt allenfalls durch Leerzeichen oder Bindestriche.");
        return;
    }
    pFelder();
    WarteCursor warten;
    const bool vorbereitet = lastschriften.vorbereiten(reprocess);
    // The wait cursor ends before any of the messages below opens.
    warten.restore();
    if (!vorbereitet) {
        // Nothing is prepared; the treasurer may try again.
        const QString grund = SqlFehlerGrund();
        // The reason was fetched first, since removing the table works on the database too and the
        // message is to name the error of the preparation.
        Lastschriften::entfernen();
        Meldung::fehler(meldungTitel, SqlFehlerText("Fehler beim Vorbereiten", grund));
        return;
    }
    prepared = true;
    pSetEnabled();
    anzahlGut->setText(QString::number(lastschriften.zahlen().gut));
    anzahlFehler->setText(QString::number(lastschriften.zahlen().fehler));
    Meldung::hinweis(meldungTitel, "Datei ist vorbereitet");
}

void ZahlungDtaus::pInhalt()
{
    const DtausDruck d = DtausInhaltDrucken(this, eigen, lastschriften);
    if (d == DtausDruck::Abgebrochen)
        return;
    if (d == DtausDruck::Fehler) {
        Meldung::fehler(meldungTitel, DtausDruckFehler);
        return;
    }
    // Set only after a completed print, as this unlocks writing the file. It is never cleared, so
    // a later reprint that is cancelled or fails does not lock that step again.
    contentPrinted = true;
    pSetEnabled();
    Meldung::hinweis(meldungTitel, "Inhaltsliste ist gedruckt");
}

// Sets no flag: no later step depends on the error list having been printed.
void ZahlungDtaus::pFehlerliste()
{
    const DtausDruck d = DtausFehlerDrucken(this, lastschriften);
    if (d == DtausDruck::Abgebrochen)
        return;
    if (d == DtausDruck::Fehler) {
        Meldung::fehler(meldungTitel, DtausDruckFehler);
        return;
    }
    Meldung::hinweis(meldungTitel, "Fehlerliste ist gedruckt");
}

void ZahlungDtaus::pDateiWahl()
{
    QFileDialog dialog;
    // Qt wants this option set before the dialog's other properties.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A name typed without a suffix gets one: "beitrag" becomes "beitrag.dta".
    dialog.setDefaultSuffix("dta");
    dialog.setNameFilters(QString("DTAUS-Datei (*.dta),Any file (*)").split(','));
    dialog.selectNameFilter("*.dta");
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList dateien = dialog.selectedFiles();
    // Only the field changes here; nothing is written, and pDateiErst asks again about an existing
    // file, since the path can also be typed or edited by hand.
    if (!dateien.isEmpty() && !dateien.first().isEmpty())
        datei->setText(dateien.first());
}

// Writes the file to the path the field shows now. A file that cannot be
// written whole leaves everything as it was, a file written before
// included.
void ZahlungDtaus::pDateiErst()
{
    const QDate heute = QDate::currentDate();
    switch (DtausFormat::pruefen(&eigen)) {
    case DtausFeld::Name:
        name->setFocus();
        return;
    case DtausFeld::Konto:
        konto->setFocus();
        return;
    case DtausFeld::Blz:
        blz->setFocus();
        return;
    case DtausFeld::Keins:
        break;
    }
    // The treasurer is to find the file, or see where it failed: a name
    // without a directory lies in the working directory, which the dialog
    // does not show, so the messages name the whole path.
    const QString pfad = QFileInfo(pPfad()).absoluteFilePath();
    // A file of that name may be one handed to the bank already.
    if (!Meldung::ueberschreiben(meldungTitel, pfad))
        return;
    QString fehler;
    // The settings are saved from the callback alone, so an attempt that ends before schreiben
    // calls it leaves them as they were.
    if (!DtausFormat::schreiben(pfad, eigen, heute, lastschriften, &fehler, [this] { pSaveParam(); })) {
        Meldung::fehler(pfad, fehler);
        return;
    }
    fileCreated = true;
    // The path field stays editable after writing, so the path of the file really written is kept
    // for the warning in pAbschluss.
    erstellt = pfad;
    pSetEnabled();
    Meldung::hinweis(meldungTitel, "Datei ist erstellt: " + erstellt);
}

void ZahlungDtaus::pAbschluss()
{
    if (datum)
        lastschriftDatum = datum->date();
    // An invalid date stands for a run without debit date. Only the first case ends in accept,
    // which does not pass pTestAbbruch and so asks nothing.
    switch (lastschriften.abschliessen(datum ? lastschriftDatum : QDate())) {
    case LastschriftAbschluss::Vermerkt:
        accept();
        return;
    case LastschriftAbschluss::Fehler:
        // The dialog stays open with its flags unchanged, so "&Ok" can be pressed again.
        Meldung::fehler(meldungTitel, SqlFehlerText("Fehler beim Speichern: keine Lastschrift wurde als erledigt "
                                                    "vermerkt, der Abschluss kann wiederholt werden."));
        return;
    case LastschriftAbschluss::NichtOffen:
        // Nothing this dialog holds can be closed any more.
        Meldung::fehler(meldungTitel, "Die Lastschriften der Datei sind nicht mehr offen: ein anderes Programm hat "
                                      "den Zahllauf inzwischen geändert, abgeschlossen oder seine Lastschriften "
                                      "schon vermerkt. Es wurde nichts vermerkt.\nDie Datei "
                                          + erstellt + " darf nicht bei der Bank eingereicht werden!");
        // With the flag cleared and the base class's reject called directly, the treasurer is not
        // asked about discarding a file just declared unusable.
        fileCreated = false;
        QDialog::reject();
        return;
    }
}

// True means the dialog may close. Cancel is the default button, so a hasty Return keeps the
// dialog open. Agreeing deletes no file; it only leaves the debits unmarked.
bool ZahlungDtaus::pTestAbbruch()
{
    if (!fileCreated)
        return true;
    return Meldung::frage(meldungTitel, "Erstellte Datei verwerfen", QMessageBox::Ok | QMessageBox::Cancel,
                          QMessageBox::Cancel)
        == QMessageBox::Ok;
}

// The base class's handler is not called: it would call reject, and the question would come a
// second time.
void ZahlungDtaus::closeEvent(QCloseEvent* e)
{
    if (pTestAbbruch())
        e->accept();
    else
        e->ignore();
}

// Escape and the cancel button both arrive here.
void ZahlungDtaus::reject()
{
    if (pTestAbbruch())
        QDialog::reject();
}

/*
 * Offers the input widgets for a CSV file, opens the file for reading or writing, and reports the
 * result of an export. The widgets are children of the host and may vanish before this object,
 * which is why many methods test them for null. For an export the order matters: FuellLayout()
 * places the widgets, isValid() opens the file, and after the rows are written
 * exportAbschliessen() settles the result that exportMelden() shows.
 */
#include "widgets/csvdatei.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/utilformat.h"
#include "widgets/meldung.h"

CSVDatei::CSVDatei(bool withDate, bool readMode, QWidget* host)
    : QObject(nullptr)
    , lesen(readMode)
    , mitDatum(withDate)
    , host(host)
{
    dateiName = new QLineEdit(host);
    waehlen = new QPushButton("&Wählen", host);
    trennerFeld = new QLineEdit(host);
    begrenzerFeld = new QLineEdit(host);
    if (mitDatum)
        erstellDatum = new QDateEdit(host);
}

CSVDatei::~CSVDatei()
{
    // The host may have taken its widgets with it already.
    delete dateiName.data();
    delete waehlen.data();
    delete trennerFeld.data();
    delete begrenzerFeld.data();
    delete erstellDatum.data();
}

void CSVDatei::setFlags(bool withDate, bool readMode)
{
    mitDatum = withDate;
    lesen = readMode;
    // The date field enters the layout only if this is called before FuellLayout(). Once created
    // it stays, also when the date is switched off again.
    if (mitDatum && !erstellDatum)
        erstellDatum = new QDateEdit(host);
}

// Uses two rows and returns the next free one, 5 for row 3. Each call sets the name and both
// separators back to their defaults. The grid must already belong to a widget, which becomes the
// parent of the labels.
int CSVDatei::FuellLayout(QGridLayout* grid, int row, int /*column*/)
{
    QWidget* parent = grid->parentWidget();
    dateiName->setFixedSize(400, 25);
    dateiName->setText(QString());
    trennerFeld->setFixedSize(25, 25);
    trennerFeld->setText(",");
    begrenzerFeld->setFixedSize(25, 25);
    begrenzerFeld->setText("\"");
    // Otherwise Return in a field of a dialog could press this button and open the file choice.
    waehlen->setAutoDefault(false);

    grid->addWidget(new QLabel("Dateiname", parent), row, 1);
    grid->addWidget(dateiName, row, 2, 1, 6);
    grid->addWidget(waehlen, row, 9);
    grid->addWidget(new QLabel("Feldtrenner", parent), row + 1, 1);
    grid->addWidget(trennerFeld, row + 1, 2);
    grid->addWidget(new QLabel("Texttrenner", parent), row + 1, 3);
    grid->addWidget(begrenzerFeld, row + 1, 4);
    if (mitDatum && erstellDatum) {
        erstellDatum->setFixedSize(100, 25);
        erstellDatum->setDate(QDate::currentDate());
        erstellDatum->setDisplayFormat(UtilAnzeigeFormat);
        grid->addWidget(new QLabel("Erstelldatum", parent), row + 1, 5);
        grid->addWidget(erstellDatum, row + 1, 6);
    }
    grid->setColumnStretch(7, 1);

    // UniqueConnection keeps a second call from opening the file dialog twice per click.
    connect(waehlen, &QPushButton::clicked, this, &CSVDatei::pDateiWahl, Qt::UniqueConnection);
    return row + 2;
}

void CSVDatei::pDateiWahl()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix("csv");
    dialog.setNameFilters(QString("CSV file (*.csv),Any file (*)").split(','));
    dialog.selectNameFilter(dialog.nameFilters().constFirst());
    if (lesen) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    // The name field can be gone by now, since the dialog ran its own event loop.
    if (!files.isEmpty() && !files.constFirst().isEmpty() && dateiName)
        dateiName->setText(files.constFirst());
}

QString CSVDatei::name() const
{
    return dateiName ? dateiName->text() : QString();
}

namespace {

// Only the first character counts, so a field with ";|" gives the semicolon. An empty or vanished
// field gives a zero byte.
char erstesByte(const QLineEdit* edit)
{
    const QByteArray b = edit ? edit->text().toLatin1() : QByteArray();
    return b.isEmpty() ? char(0) : b.at(0);
}

}  // namespace

char CSVDatei::feldtrenner() const
{
    return erstesByte(trennerFeld);
}

char CSVDatei::texttrenner() const
{
    return erstesByte(begrenzerFeld);
}

// More than a check: on success the file is open for the reader or the writer. A failed opening is
// reported here; when Meldung::ueberschreiben() says no, the method just returns false.
bool CSVDatei::isValid()
{
    const QString datei = name();
    // Kept for the messages of exportMelden(), as the name field may change during the export.
    geoeffnet = datei;
    schreibend.verwerfen();
    if (lesen) {
        if (lesend.oeffnen(datei, feldtrenner(), texttrenner()))
            return true;
        Meldung::fehler(datei, lesend.fehler());
        return false;
    }
    if (!Meldung::ueberschreiben("CSV-Datei", datei))
        return false;
    if (schreibend.oeffnen(datei, feldtrenner(), texttrenner()))
        return true;
    Meldung::fehler(datei, schreibend.fehler());
    return false;
}

bool CSVDatei::exportAbschliessen(bool gelesen)
{
    // If the data could not be read completely, the output is discarded, whatever was written so
    // far. Otherwise closing the file decides, since a write error may show only then.
    if (!gelesen) {
        schreibend.verwerfen();
        ausgang = Ausgang::Lesefehler;
        return false;
    }
    ausgang = schreibend.closeFile() ? Ausgang::Geschrieben : Ausgang::Schreibfehler;
    return ausgang == Ausgang::Geschrieben;
}

void CSVDatei::exportMelden(const QString& titel, const QString& lesegrund) const
{
    switch (ausgang) {
    case Ausgang::Geschrieben:
        Meldung::hinweis(titel, "Fertig");
        break;
    case Ausgang::Lesefehler:
        Meldung::fehler(titel, "Fehler beim Lesen der Datenbank" + (lesegrund.isEmpty() ? QString() : ": " + lesegrund)
                                   + "\nDie Datei " + geoeffnet + " wurde nicht geschrieben.");
        break;
    case Ausgang::Schreibfehler:
        Meldung::fehler(titel, "Fehler beim Schreiben der Datei " + geoeffnet + ": " + schreibend.fehler());
        break;
    }
}

void CSVDatei::setEnabled(bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(dateiName), static_cast<QWidget*>(trennerFeld),
                       static_cast<QWidget*>(begrenzerFeld), static_cast<QWidget*>(erstellDatum),
                       static_cast<QWidget*>(waehlen)})
        if (w)
            w->setEnabled(enabled);
}

QDate CSVDatei::creationDate() const
{
    return erstellDatum ? erstellDatum->date() : QDate();
}


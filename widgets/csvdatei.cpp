#include "widgets/csvdatei.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>

#include "core/schreibdatei.h"
#include "core/utilformat.h"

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
    if (datei.isOpen())
        datei.close();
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
    if (mitDatum && !erstellDatum)
        erstellDatum = new QDateEdit(host);
}

int CSVDatei::FuellLayout(QGridLayout* grid, int row, int /*column*/)
{
    QWidget* parent = grid->parentWidget();
    dateiName->setFixedSize(400, 25);
    dateiName->setText(QString());
    trennerFeld->setFixedSize(25, 25);
    trennerFeld->setText(",");
    begrenzerFeld->setFixedSize(25, 25);
    begrenzerFeld->setText("\"");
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

    connect(waehlen, &QPushButton::clicked, this, &CSVDatei::pDateiWahl, Qt::UniqueConnection);
    pos = -1;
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
    if (!files.isEmpty() && !files.constFirst().isEmpty() && dateiName)
        dateiName->setText(files.constFirst());
}

bool CSVDatei::isValid()
{
    pos = -1;
    laenge = 0;
    zeile.clear();
    lesefehler = false;
    schreibfehler = false;
    if (datei.isOpen())
        datei.close();
    const QString name = dateiName ? dateiName->text() : QString();
    datei.setFileName(name);

    if (!lesen && QFile::exists(name)
        && QMessageBox::question(nullptr, "CSV-Datei", "Datei " + name + " überschreiben?",
                                 QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return false;

    // An export holds data of the database: a new file is created, and an
    // old one narrowed, no more readable than the database file.
    if (!lesen && QFile::exists(name))
        SchreibRechteBegrenzen(name);
    if (!(lesen ? datei.open(QIODevice::ReadOnly)
                : datei.open(QIODevice::WriteOnly | QIODevice::Truncate, SchreibRechte()))) {
        QMessageBox::critical(nullptr, name, datei.errorString(), QMessageBox::Ok);
        return false;
    }

    auto erstesByte = [](QLineEdit* edit) {
        const QByteArray b = edit ? edit->text().toLatin1() : QByteArray();
        return b.isEmpty() ? char(0) : b.at(0);
    };
    trenner = erstesByte(trennerFeld);
    begrenzer = erstesByte(begrenzerFeld);
    return true;
}

bool CSVDatei::startLine()
{
    pos = -1;
    laenge = 0;
    zeile.clear();
    if (!datei.isOpen() || datei.atEnd())
        return false;
    // A line feed between delimiters belongs to the field: the record goes
    // on in the next line of the file until its delimiters are paired. A
    // blank, which writing takes for no delimiter, joins no lines.
    const bool ueberZeilen = begrenzer != 0 && begrenzer != ' ';
    QByteArray satz;
    qsizetype offen = 0;
    do {
        const QByteArray gelesen = datei.readLine();
        if (datei.error() != QFileDevice::NoError || (gelesen.isEmpty() && !datei.atEnd())) {
            // A read that failed, or got nowhere although the file goes
            // on, leaves only the beginning of a record: that is no record.
            lesefehler = true;
            return false;
        }
        if (ueberZeilen)
            offen += gelesen.count(begrenzer);
        satz += gelesen;
    } while (offen % 2 != 0 && !datei.atEnd());
    if (offen % 2 != 0) {
        // The file ends within a quoted field: it was cut off.
        lesefehler = true;
        return false;
    }
    zeile = satz;
    pos = 0;
    laenge = int(zeile.size());
    return true;
}

bool CSVDatei::lineEnded() const
{
    return laenge > 0 && zeile.at(laenge - 1) == '\n';
}

bool CSVDatei::eol() const
{
    return pos < 0 || pos >= laenge;
}

QString CSVDatei::readField()
{
    if (eol())
        return QString();
    QByteArray feld;
    bool quoted = false;
    while (pos < laenge) {
        const char b = zeile.at(pos);
        if (b == trenner && !quoted) {
            ++pos;
            break;
        }
        if (b == begrenzer) {
            quoted = !quoted;
            ++pos;
            continue;
        }
        int ende = pos + 1;
        while (ende < laenge && zeile.at(ende) != trenner && zeile.at(ende) != begrenzer)
            ++ende;
        feld.append(zeile.constData() + pos, ende - pos);
        pos = ende;
    }
    // A zero byte ends the text.
    const int null = int(feld.indexOf('\0'));
    if (null >= 0)
        feld.truncate(null);
    // Bytes that are no UTF-8 come from a file written in ISO 8859-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(feld);
    return utf8.hasError() ? QString::fromLatin1(feld) : text;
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

QDate CSVDatei::toDate(const QString& text, const QDate& fallback)
{
    const int n = int(text.size());
    if (n != 8 && n != 10)
        return fallback;
    auto ziffern = [&text](std::initializer_list<int> stellen) {
        for (int i : stellen)
            if (text.at(i) < '0' || text.at(i) > '9')
                return false;
        return true;
    };
    auto zahl = [&text](int von, int anzahl) { return text.mid(von, anzahl).toInt(); };

    if (ziffern({0, 1, 3, 4, 6, 7})) {
        const int tag = zahl(0, 2);
        const int monat = zahl(3, 2);
        if (n == 10)
            return QDate(zahl(6, 4), monat, tag);
        const int yy = zahl(6, 2);
        const int jahr = yy < QDate::currentDate().year() - 1989 ? 2000 + yy : 1900 + yy;
        return QDate(jahr, monat, tag);
    }
    if (n == 10 && ziffern({0, 1, 2, 3, 5, 6, 8, 9}))
        return QDate(zahl(0, 4), zahl(5, 2), zahl(8, 2));
    return fallback;
}

void CSVDatei::schreibeBytes(const QByteArray& bytes)
{
    if (datei.write(bytes) != bytes.size())
        schreibfehler = true;
}

void CSVDatei::write(const QString& value, bool quoted, bool last)
{
    const bool begrenzen = quoted && begrenzer != 0 && begrenzer != ' ';
    if (begrenzen)
        schreibeBytes(QByteArray(1, begrenzer));

    // The delimiter inside the value becomes a blank; then one byte per
    // character, "?" for what ISO 8859-1 lacks.
    const uint begrenzerZeichen = static_cast<unsigned char>(begrenzer);
    QByteArray bytes;
    for (const uint c : value.toUcs4()) {
        if (c == begrenzerZeichen)
            bytes.append(' ');
        else
            bytes.append(c <= 0xFF ? char(c) : '?');
    }
    schreibeBytes(bytes);

    if (begrenzen)
        schreibeBytes(QByteArray(1, begrenzer));
    if (!last && trenner != 0)
        schreibeBytes(QByteArray(1, trenner));
}

void CSVDatei::newLine()
{
    schreibeBytes("\n");
}

bool CSVDatei::closeFile()
{
    if (datei.isOpen()) {
        datei.close();
        if (datei.error() != QFileDevice::NoError)
            schreibfehler = true;
    }
    return !schreibfehler;
}

#include "widgets/csvdatei.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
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
    feldPos = -1;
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
    leseNeu();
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

void CSVDatei::leseNeu()
{
    puffer.clear();
    dateiEnde = false;
    rewind();
}

void CSVDatei::rewind()
{
    lesePos = 0;
    zeilenGelesen = 0;
    felder.clear();
    feldPos = -1;
    endetMitZeile = false;
    satzZeile = 0;
    satzZeilen = 0;
    lesefehler = false;
    offenesFeld = false;
}

bool CSVDatei::mehrLesen()
{
    if (dateiEnde || lesefehler || !datei.isOpen())
        return false;
    const qsizetype alt = puffer.size();
    const qint64 block = 1 << 16;
    puffer.resize(alt + block);
    const qint64 n = datei.read(puffer.data() + alt, block);
    puffer.resize(alt + qMax<qint64>(n, 0));
    // A read that failed, or got nowhere although the file goes on, leaves
    // the rest of the file unknown.
    if (n < 0 || datei.error() != QFileDevice::NoError || (n == 0 && !datei.atEnd())) {
        lesefehler = true;
        return false;
    }
    dateiEnde = n == 0;
    return !dateiEnde;
}

// The length of the line end that begins at `von` (1 or 2 bytes), 0 when
// none begins there; -1 when the file could not be read to tell.
int CSVDatei::zeilenEnde(qsizetype von, qsizetype* ende)
{
    const char b = puffer.at(von);
    if (b == '\n')
        return 1;
    if (b != '\r')
        return 0;
    // A carriage return ends the line by itself or together with the line
    // feed after it.
    while (von + 1 >= puffer.size() && mehrLesen()) {
    }
    if (lesefehler)
        return -1;
    *ende = puffer.size();
    return von + 1 < puffer.size() && puffer.at(von + 1) == '\n' ? 2 : 1;
}

// Reads the record that starts at lesePos into the fields; false when none
// is left or it cannot be read whole.
bool CSVDatei::satzLesen()
{
    felder.clear();
    feldPos = -1;
    endetMitZeile = false;
    satzZeile = zeilenGelesen + 1;
    satzZeilen = 1;
    if (lesePos == 0 && zeilenGelesen == 0) {
        while (puffer.size() < 3 && mehrLesen()) {
        }
        if (puffer.startsWith("\xEF\xBB\xBF"))
            lesePos = 3;
    }
    const bool quoten = begrenzer != 0 && begrenzer != ' ';
    qsizetype i = lesePos;
    qsizetype ende = puffer.size();
    QByteArray feld;
    bool zitat = false;
    bool feldAnfang = true;
    for (;;) {
        if (i >= ende) {
            if (mehrLesen()) {
                ende = puffer.size();
                continue;
            }
            if (lesefehler)
                return false;
            if (zitat) {
                // The file ends within a quoted field: it was cut off, or a
                // delimiter opened a field that nothing closes.
                lesefehler = offenesFeld = true;
                return false;
            }
            if (i == lesePos)
                return false;
            felder << feld;
            break;
        }
        const char b = puffer.at(i);
        if (zitat && b == begrenzer) {
            while (i + 1 >= ende && mehrLesen())
                ende = puffer.size();
            if (lesefehler)
                return false;
            // A doubled delimiter stands for one.
            if (i + 1 < ende && puffer.at(i + 1) == begrenzer) {
                feld += b;
                i += 2;
            } else {
                zitat = false;
                ++i;
            }
            continue;
        }
        if (!zitat && trenner != 0 && b == trenner) {
            felder << feld;
            feld.clear();
            feldAnfang = true;
            ++i;
            continue;
        }
        if (feldAnfang && quoten && b == begrenzer) {
            zitat = true;
            feldAnfang = false;
            ++i;
            continue;
        }
        feldAnfang = false;
        const int n = zeilenEnde(i, &ende);
        if (n < 0)
            return false;
        feld.append(puffer.constData() + i, qMax(n, 1));
        i += qMax(n, 1);
        if (n == 0)
            continue;
        ++zeilenGelesen;
        if (zitat) {
            ++satzZeilen;
            continue;
        }
        endetMitZeile = true;
        felder << feld;
        break;
    }
    lesePos = i;
    feldPos = 0;
    return true;
}

bool CSVDatei::startLine()
{
    for (;;) {
        if (!satzLesen()) {
            felder.clear();
            feldPos = -1;
            return false;
        }
        // A line of nothing but separators and white space is no record.
        for (const QByteArray& f : std::as_const(felder))
            if (!f.trimmed().isEmpty())
                return true;
    }
}

bool CSVDatei::lineEnded() const
{
    return feldPos >= 0 && endetMitZeile;
}

bool CSVDatei::eol() const
{
    return feldPos < 0 || feldPos >= felder.size();
}

namespace {

// Windows-1252: Latin-1 but for the printable characters in 0x80 to 0x9f;
// the five bytes it leaves open become the replacement character.
QString ausWindows1252(const QByteArray& bytes)
{
    static const char16_t c1[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes.at(i));
        text[i] = c >= 0x80 && c < 0xA0 ? QChar(c1[c - 0x80]) : QChar(c);
    }
    return text;
}

}  // namespace

QString CSVDatei::readField()
{
    if (eol())
        return QString();
    QByteArray feld = felder.at(feldPos++);
    // A zero byte ends the text.
    const qsizetype null = feld.indexOf('\0');
    if (null >= 0)
        feld.truncate(null);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(feld);
    return utf8.hasError() ? ausWindows1252(feld) : text;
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
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    static const QRegularExpression tagZuerst("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4}|[0-9]{2})(?: (.*))?$");
    static const QRegularExpression jahrZuerst("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:[ T](.*))?$");
    static const QRegularExpression uhrzeit("^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2})(?:\\.[0-9]+)?)?$");
    int tag = 0;
    int monat = 0;
    int jahr = 0;
    QString zeit;
    QRegularExpressionMatch m = tagZuerst.match(t);
    if (m.hasMatch()) {
        tag = m.captured(1).toInt();
        monat = m.captured(2).toInt();
        jahr = m.captured(3).toInt();
        if (m.capturedLength(3) == 2)
            jahr += jahr < QDate::currentDate().year() - 1989 ? 2000 : 1900;
        zeit = m.captured(4);
    } else if ((m = jahrZuerst.match(t)).hasMatch()) {
        jahr = m.captured(1).toInt();
        monat = m.captured(2).toInt();
        tag = m.captured(3).toInt();
        zeit = m.captured(4);
    } else {
        return QDate();
    }
    if (m.capturedLength(4) > 0) {
        // The time of day a spreadsheet adds must be one.
        const QRegularExpressionMatch u = uhrzeit.match(zeit);
        if (!u.hasMatch() || u.captured(1).toInt() > 23 || u.captured(2).toInt() > 59
            || u.captured(3).toInt() > 59)
            return QDate();
    }
    return QDate(jahr, monat, tag);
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

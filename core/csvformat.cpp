#include "core/csvformat.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>

#include "core/fehlergrund.h"
#include "core/schreibdatei.h"
#include "core/zeichensatz.h"

bool CsvLeser::oeffnen(const QString& pfad, char trenner, char begrenzer)
{
    if (datei.isOpen())
        datei.close();
    puffer.clear();
    dateiEnde = false;
    rewind();
    this->trenner = trenner;
    this->begrenzer = begrenzer;
    datei.setFileName(pfad);
    errno = 0;
    const bool offen = datei.open(QIODevice::ReadOnly);
    fehlerNummer = offen ? 0 : errno;
    return offen;
}

QString CsvLeser::fehler() const
{
    return FehlerGrundDatei(datei, fehlerNummer);
}

void CsvLeser::rewind()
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

bool CsvLeser::mehrLesen()
{
    if (dateiEnde || lesefehler || !datei.isOpen())
        return false;
    const qsizetype alt = puffer.size();
    const qint64 block = 1 << 16;
    puffer.resize(alt + block);
    errno = 0;
    const qint64 n = datei.read(puffer.data() + alt, block);
    const int nummer = errno;
    puffer.resize(alt + qMax<qint64>(n, 0));
    // A read that failed, or got nowhere although the file goes on, leaves
    // the rest of the file unknown.
    if (n < 0 || datei.error() != QFileDevice::NoError || (n == 0 && !datei.atEnd())) {
        lesefehler = true;
        fehlerNummer = nummer;
        return false;
    }
    dateiEnde = n == 0;
    return !dateiEnde;
}

// The length of the line end that begins at `von` (1 or 2 bytes), 0 when
// none begins there; -1 when the file could not be read to tell.
int CsvLeser::zeilenEnde(qsizetype von, qsizetype* ende)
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
bool CsvLeser::satzLesen()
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

bool CsvLeser::startLine()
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

bool CsvLeser::lineEnded() const
{
    return feldPos >= 0 && endetMitZeile;
}

bool CsvLeser::eol() const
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

QString CsvLeser::readField()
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

QDate CsvLeser::toDate(const QString& text, const QDate& fallback)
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


CsvSchreiber::CsvSchreiber() = default;

CsvSchreiber::~CsvSchreiber() = default;

bool CsvSchreiber::oeffnen(const QString& pfad, char trenner, char begrenzer)
{
    puffer.clear();
    name = pfad;
    this->trenner = trenner;
    this->begrenzer = begrenzer;
    datei = std::make_unique<SchreibDatei>(pfad);
    return datei->oeffnen();
}

QString CsvSchreiber::fehler() const
{
    return datei ? datei->fehler() : QString();
}

bool CsvSchreiber::leeren()
{
    if (!datei)
        return false;
    const bool ok = datei->schreiben(puffer);
    puffer.clear();
    return ok;
}

void CsvSchreiber::schreibeBytes(const QByteArray& bytes)
{
    puffer += bytes;
    if (puffer.size() >= (1 << 16))
        leeren();
}

void CsvSchreiber::write(const QString& value, bool quoted, bool last)
{
    // A delimiter that is a blank, or the separator itself, quotes nothing.
    const bool begrenzerTaugt = begrenzer != 0 && begrenzer != ' ' && begrenzer != trenner;
    // The delimiter inside the value becomes a blank, also where the
    // narrower set made it (a letter composed, a base letter).
    QByteArray bytes = ZeichenLatin1(value);
    if (begrenzer != 0)
        bytes.replace(begrenzer, ' ');
    char um = quoted && begrenzerTaugt ? begrenzer : char(0);
    // Where the file has no delimiter of its own, its readers take the
    // double quote for one (the apostrophe where the double quote is the
    // separator).
    const char ersatz = trenner == '"' ? '\'' : '"';
    // A value that holds the separator or a line end would split its line
    // where it stands bare, and one that opens with that quote character
    // would join its line to the next ones: it stands within delimiters all
    // the same, the file's own, or that quote character.
    const bool teilt = (trenner != 0 && bytes.contains(trenner)) || bytes.contains('\n') || bytes.contains('\r')
                       || (!begrenzerTaugt && bytes.startsWith(ersatz));
    if (um == 0 && teilt) {
        um = begrenzerTaugt ? begrenzer : ersatz;
        bytes.replace(um, ' ');
    }
    if (um != 0)
        puffer += um;
    schreibeBytes(bytes);
    if (um != 0)
        puffer += um;
    if (!last && trenner != 0)
        puffer += trenner;
}

void CsvSchreiber::newLine()
{
    schreibeBytes("\n");
}

bool CsvSchreiber::closeFile()
{
    if (!datei)
        return false;
    const bool geschrieben = leeren();
    return datei->abschliessen() && geschrieben;
}

void CsvSchreiber::verwerfen()
{
    puffer.clear();
    if (datei)
        datei->verwerfen();
}

// The phases of a member import, each on its own: the header line of a real
// file to the column map, the fields of a line to the record's values, the
// values to the two structure units, the values to the statements.

#include <QTemporaryDir>

#include "core/adressspeicher.h"
#include "core/csvformat.h"
#include "core/mitgliedspeicher.h"
#include "import/midsatz.h"
#include "tests/support/dateien.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

namespace {

// The index of a name is its role number, so the order here has to follow the role order of
// MIDSpalten::nr and MIDSatz::wert. A name too many does not compile, but one too few leaves a
// null pointer at the end, which rolle() and beschreibe() would then read.
const char* const rollenNamen[MIDRollen] = {
    "intnr",   "mid",    "vorname", "nachname", "gebdat",   "sex",       "strasse",   "plz",
    "stadt",   "land",   "nation",  "tel",      "mail",     "einzug",    "inhaber",   "kontonr",
    "blz",     "bank",   "beitrag", "eintritt", "austritt", "gemeinde",  "landkreis", "regbezirk",
    "bundesland", "angelegt", "bic", "iban"};

// Turns the role name of a test row back into an index by linear search, "beitrag" giving 18. A
// name that is not in the table gives -1, which must be checked before it is used as an index.
int rolle(const QString& name)
{
    for (int r = 0; r < MIDRollen; ++r)
        if (name == QLatin1String(rollenNamen[r]))
            return r;
    return -1;
}

// The roles a column map supplies, "name=position" in role order.
QString beschreibe(const MIDSpalten& s)
{
    QStringList teile;
    // Only -1 counts as a role without a column. The 9999 that MIDKopf enters for some roles is
    // therefore printed like a position and shows up in the expected strings.
    for (int r = 0; r < MIDRollen; ++r)
        if (s.nr[r] != -1)
            teile << QString("%1=%2").arg(rollenNamen[r]).arg(s.nr[r]);
    return teile.join(' ');
}

// The fields of the first line of a file, read as the import reads them.
QStringList kopfFelder(const QByteArray& bytes, const QString& trenner)
{
    // The directory and the file in it vanish when dir is destroyed. The reader is declared later
    // and so is destroyed first, while the file still exists.
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    if (!schreibeDatei(path, bytes))
        return {"<unwritable>"};
    CsvLeser leser;
    QStringList felder;
    // The separator string must not be empty, as its first character is taken unchecked. If the
    // file does not open or holds no line, the list stays empty, and MIDKopf is left to refuse it.
    if (leser.oeffnen(path, trenner.toLatin1().at(0), '"') && leser.startLine())
        while (!leser.eol())
            felder << leser.readField();
    return felder;
}

// Gives the column map for headers that a test takes for granted; kopf() calls MIDKopf itself,
// because there a refusal can be the expected result.
MIDSpalten spaltenVon(const QStringList& kopf)
{
    MIDSpalten s;
    // The QFAIL macro ends in a bare return and cannot stand in a function with a result. qFail as
    // called here marks the test as failed and by default lets the function run on, so the caller
    // still gets a map.
    if (!MIDKopf(kopf, s))
        QTest::qFail("header refused", __FILE__, __LINE__);
    return s;
}

// A line of a list whose own unit is OV NORD: the column map of its header
// and its record with the units chosen.
struct Zeile {
    // Must stay declared before satz: members are initialised in the order of their declaration,
    // and the record is read through this map.
    MIDSpalten spalten;
    MIDSatz satz;
    Zeile(const QStringList& kopf, const QStringList& felder)
        : spalten(spaltenVon(kopf))
        , satz(MIDSatzLesen(felder, spalten))
    {
        // The list holds the own unit alone, so a region with another name lies outside.
        // "Oberland" in the municipality column leaves the unit at OV NORD and makes OBERLAND the
        // residence.
        MIDEinheitWahl(satz, spalten, {"OV NORD"});
    }
};

// The two-digit year from which a date lies in the 1900s.
int pivot()
{
    // Two-digit years below the result belong to the 2000s, so dates reach up to ten years ahead.
    // In 2026 the result is 37: 36 is read as 2036 and 37 as 1937.
    return QDate::currentDate().year() - 1989;
}

}  // namespace

// Qt Test pairs the slots by name: x_data() fills a table and x() then runs once for each of its
// rows, fetching the columns by the names given there. The two einheiten slots have no table and
// run once. A test added here needs its _data twin spelled exactly alike, or its QFETCH finds no
// data.
class TstMIDPhasen : public QObject
{
    Q_OBJECT

private slots:
    void kopf_data();
    void kopf();
    void satz_data();
    void satz();
    void beitrag_data();
    void beitrag();
    void datumFehler_data();
    void datumFehler();
    void mitgliedsnummer_data();
    void mitgliedsnummer();
    void einheitenListe();
    void einheitenOhneEigene();
    void einheitWahl_data();
    void einheitWahl();
    void neuesMitglied_data();
    void neuesMitglied();
    void gespeichertesMitglied_data();
    void gespeichertesMitglied();
};

// Each row gives the raw bytes of a file, the separator and the map that beschreibe() should
// print. The map is listed in role order and not in column order, so a mail column standing third
// can still come last in the string.
void TstMIDPhasen::kopf_data()
{
    QTest::addColumn<QByteArray>("zeile");
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<QString>("spalten");  // empty: the file has the wrong format

    QTest::newRow("semicolon") << QByteArray("Mitgliedsnummer;Nachname\n") << ";" << "mid=0 nachname=1";
    // Account number and bank code are both present, so holder, bank, bic and iban get 9999 in
    // place of -1. The next row has no bank code, and there the missing roles stay at -1.
    QTest::newRow("bank columns rewrite the connection")
        << QByteArray("Mitgliedsnr,Vorname,Nachname,Kontonummer,Bankleitzahl\n") << ","
        << "mid=0 vorname=1 nachname=2 inhaber=9999 kontonr=3 blz=4 bank=9999 bic=9999 iban=9999";
    QTest::newRow("holder without bank code") << QByteArray("Mitgliedsnr,Nachname,Kontoinhaber,Kontonummer\n") << ","
                                              << "mid=0 nachname=1 inhaber=2 kontonr=3";
    // The rewriting fills only roles that have no column: holder and bank keep 3 and 0, while bic
    // and iban, which the header lacks, become 9999.
    QTest::newRow("given holder and bank keep their columns")
        << QByteArray("Kreditinstitut,Bankleitzahl,Kontonummer,Kontoinhaber,Mitgliedsnr,Nachname\r\n") << ","
        << "mid=4 nachname=5 inhaber=3 kontonr=2 blz=1 bank=0 bic=9999 iban=9999";
    // Two roles may share a column. Column 2 serves both the creation date and the entry date
    // here, while a header with its own entry date keeps the two apart, as the next row shows.
    QTest::newRow("record created stands in for the entry date")
        << QByteArray("Mitgliedsnr,Nachname,Datensatz angelegt am\n") << ","
        << "mid=0 nachname=1 eintritt=2 angelegt=2";
    QTest::newRow("own entry date wins") << QByteArray("Datensatz angelegt am,Mitgliedsnr,Eintrittsdatum,Nachname\n")
                                         << "," << "mid=1 nachname=3 eintritt=2 angelegt=0";
    // Both column 0 and column 5 name the member number, and the later one overwrites the earlier.
    // The columns a, b and c match nothing and only move the position.
    QTest::newRow("last of the aliases wins")
        << QByteArray("Mitgliedsnr,Nachname,a,b,c,External Identifier (match to contact)\n") << ","
        << "mid=5 nachname=1";
    QTest::newRow("same name twice") << QByteArray("Mitgliedsnr,Nachname,x,y,z,Mitgliedsnummer\n") << ","
                                     << "mid=5 nachname=1";
    // The literal is split after \x9f because a hex escape takes in every hex digit that follows;
    // the "e" would otherwise become part of the escape. The umlaut rows split before "chtigung"
    // for the same reason.
    QTest::newRow("quoted names") << QByteArray("\"Mitgliedsnr\",\"Nachname\",\"Stra\xc3\x9f" "e\"\n") << ","
                                  << "mid=0 nachname=1 strasse=2";
    // An unnamed column still counts, so the last name is at 2. Dropping it would shift every
    // later field of the data lines by one.
    QTest::newRow("empty fields keep positions") << QByteArray("Mitgliedsnr,,Nachname\n") << ","
                                                 << "mid=0 nachname=2";
    // "Geschlecht" is among the ignored names. The rows of satz_data() rely on this: their header
    // has it next to "Gender", and only the latter supplies the value.
    QTest::newRow("unknown names ignored") << QByteArray("Ort,Mitgliedsnr,Geschlecht,Mobil,Nachname\n") << ","
                                           << "mid=1 nachname=4";
    // Names are compared in a reduced form, so "Geb.-Datum" finds the birth date and "LAST NAME"
    // the last name without an alias for each spelling.
    QTest::newRow("case, blanks, punctuation, doubled letters")
        << QByteArray("Mitglieds-Nummer;LAST NAME;e-mail;Geb.-Datum;Street Address\n") << ";"
        << "mid=0 nachname=1 gebdat=3 strasse=4 mail=2";
    QTest::newRow("utf-8 umlauts")
        << QByteArray("Mitgliedsnr,Nachname,Staatsb\xc3\xbcrgerschaft,Einzugserm\xc3\xa4" "chtigung\n") << ","
        << "mid=0 nachname=1 nation=2 einzug=3";
    QTest::newRow("ae and ue forms") << QByteArray("Mitgliedsnr,Nachname,Staatsbuergerschaft,Einzugsermaechtigung\n")
                                     << "," << "mid=0 nachname=1 nation=2 einzug=3";
    // The bytes \xfc and \xe4 are not valid UTF-8 in these places. The names match only if the
    // reader then takes the text as ISO 8859-1.
    QTest::newRow("iso 8859-1 umlauts")
        << QByteArray("Mitgliedsnr,Nachname,Staatsb\xfcrgerschaft,Einzugserm\xe4" "chtigung\n") << ","
        << "mid=0 nachname=1 nation=2 einzug=3";
    // The three bytes in front must not become part of the first name, or the member number would
    // go unrecognised and the whole header would be refused.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfMitgliedsnr,Nachname\n") << ","
                                     << "mid=0 nachname=1";
    // "County" fills the role land here and not landkreis, although the word suggests the
    // district.
    QTest::newRow("english register")
        << QByteArray("Internal Contact ID,External Identifier (match to contact),First Name,Last Name,Birth Date,"
                      "Gender,Street Address,Postal Code,City,County,Phone,Email\n")
        << ","
        << "intnr=0 mid=1 vorname=2 nachname=3 gebdat=4 sex=5 strasse=6 plz=7 stadt=8 land=9 tel=10 mail=11";
    QTest::newRow("german register")
        << QByteArray("Interne Kontakt-ID;Mitglieds-Nr;Vorname;Nachname;Geburtsdatum;Strasse;PLZ;Stadt;Land;"
                      "Telefon;E-Mail;Gesamtbeitrag;Eintrittsdatum;Austrittsdatum;Gemeinde;Landkreis;"
                      "Regierungsbezirk;Bundesland\n")
        << ";"
        << "intnr=0 mid=1 vorname=2 nachname=3 gebdat=4 strasse=5 plz=6 stadt=7 land=8 tel=9 mail=10 beitrag=11 "
           "eintritt=12 austritt=13 gemeinde=14 landkreis=15 regbezirk=16 bundesland=17";
    // Member number and last name are the two columns a header cannot do without; the rows above
    // pass with just these. The empty map stands for the refusal.
    QTest::newRow("no last name") << QByteArray("Mitgliedsnr,Vorname\n") << "," << "";
    QTest::newRow("no member number") << QByteArray("Vorname,Nachname\n") << "," << "";
    // Split at commas, the line is a single field "Mitgliedsnr;Nachname", which matches neither of
    // the two required names.
    QTest::newRow("wrong separator") << QByteArray("Mitgliedsnr;Nachname\n") << "," << "";
    // Blank lines are no lines of the list: the header follows them.
    QTest::newRow("blank lines before the header") << QByteArray("\n,,\r\nMitgliedsnr,Nachname\n") << ","
                                                   << "mid=0 nachname=1";
}

// An empty expected string means that MIDKopf must return false. The map is compared only after
// acceptance, since nothing is expected of its content when the header is refused.
void TstMIDPhasen::kopf()
{
    QFETCH(QByteArray, zeile);
    QFETCH(QString, trenner);
    QFETCH(QString, spalten);
    MIDSpalten s;
    const bool ok = MIDKopf(kopfFelder(zeile, trenner), s);
    QCOMPARE(ok, !spalten.isEmpty());
    if (ok)
        QCOMPARE(beschreibe(s), spalten);
}

void TstMIDPhasen::satz_data()
{
    QTest::addColumn<QStringList>("kopf");
    QTest::addColumn<QStringList>("felder");
    QTest::addColumn<QString>("rolle");
    QTest::addColumn<QString>("wert");

    // The positions in this header are the column numbers passed to the helper below, for example
    // 5 for the birth date and 8 for the fee. A column inserted in the middle would shift them
    // all.
    const QStringList basis = {"Mitgliedsnr", "Vorname", "Nachname", "Geschlecht", "Gender", "Geburtsdatum",
                               "Eintrittsdatum", "Austrittsdatum", "Gesamtbeitrag", "Interne Kontakt-ID", "Gemeinde",
                               "Telefon"};
    // Builds a record of member 42 with the one field under test replaced, so a row shows only
    // what differs. The position must lie within the twelve fields, as operator[] does not extend
    // the list.
    auto zeile = [&](const char* name, int spalte, const QString& feld, const char* rolle, const QString& wert) {
        QStringList felder = {"42", "Erika", "Muster", "", "", "", "", "", "", "", "", ""};
        felder[spalte] = feld;
        QTest::newRow(name) << basis << felder << rolle << wert;
    };
    // The outcome is W, M or empty. Case does not matter, but a word that is not known, such as
    // "Frau", gives an empty value and no guess.
    zeile("gender weiblich", 4, "weiblich", "sex", "W");
    zeile("gender m", 4, "m", "sex", "M");
    zeile("gender Frau", 4, "Frau", "sex", "");
    zeile("gender divers", 4, "divers", "sex", "");
    zeile("gender female", 4, "female", "sex", "W");
    zeile("gender Female", 4, "Female", "sex", "W");
    zeile("gender male", 4, "male", "sex", "M");
    // Fees are kept as whole cents in text form, so 60 euros become "6000". An empty fee is "0"
    // and not an empty string.
    zeile("fee 60", 8, "60", "beitrag", "6000");
    zeile("fee in euros", 8, "60,00 €", "beitrag", "6000");
    zeile("fee empty", 8, "", "beitrag", "0");
    zeile("birth date dotted", 5, "24.12.1975", "gebdat", "1975-12-24");
    zeile("birth date year first", 5, "1975-12-24", "gebdat", "1975-12-24");
    zeile("birth date with a time of day", 5, "24.12.1975 00:00:00", "gebdat", "1975-12-24");
    // The day comes before the month in dotted dates: 01.02.03 is the first of February.
    zeile("birth date two digits", 5, "01.02.03", "gebdat", "2003-02-01");
    // The rows at the boundary are computed from today's date because the boundary moves on by one
    // each year; fixed years would make them fail later. In 2026 they read 01.02.36 as 2036-02-01
    // and 01.02.37 as 1937-02-01.
    const int p = pivot();
    const QString unter = QString::asprintf("%02d", p - 1);
    const QString ab = QString::asprintf("%02d", p);
    zeile("two-digit year below the pivot", 5, "01.02." + unter, "gebdat", QString::number(2000 + p - 1) + "-02-01");
    zeile("two-digit year at the pivot", 5, "01.02." + ab, "gebdat", QString::number(1900 + p) + "-02-01");
    zeile("birth date without leading zeros", 5, "1.2.1975", "gebdat", "1975-02-01");
    // An empty birth or entry date is none: the stored one stays.
    zeile("birth date empty", 5, "", "gebdat", "");
    zeile("entry date empty", 6, "", "eintritt", "");
    // Unlike the two dates above, an empty exit date yields a value. It replaces a stored exit
    // date, so a member who is listed without one counts as not having left.
    zeile("exit date empty", 7, "", "austritt", "2200-01-01");
    zeile("exit date", 7, "31.12.2024", "austritt", "2024-12-31");
    zeile("exit date d.M.yy", 7, "1.3.26", "austritt", "2026-03-01");
    zeile("exit date year first", 7, "2026-03-01", "austritt", "2026-03-01");
    zeile("exit date of a spreadsheet", 7, "31.12.2024 00:00:00", "austritt", "2024-12-31");
    zeile("internal number empty", 9, "", "intnr", "0");
    zeile("internal number with zeros", 9, "007001", "intnr", "7001");
    zeile("apostrophe becomes backtick", 2, "O'Neill", "nachname", "O`Neill");
    zeile("blanks collapse", 1, "  Anna \t  Maria  ", "vorname", "Anna Maria");
    zeile("umlaut kept", 2, "Müller-Lüdenscheidt", "nachname", "Müller-Lüdenscheidt");
    zeile("region upper-cased", 10, "Oberbayern", "gemeinde", "OBERBAYERN");
    // The last field of a line can arrive with its line end attached, which must not get into the
    // stored value.
    zeile("line end of the last field", 11, "030 12 34\r\n", "tel", "030 12 34");

    // Exporters leave out the empty fields at the end of a line.
    const QStringList kurz = {"42", "Erika", "Muster", "", "", ""};
    // The short record has six fields, while these roles point to positions 6 to 9. A position
    // beyond the end must read like an empty field, which gives the same results as the empty rows
    // above.
    QTest::newRow("short record, exit date") << basis << kurz << "austritt" << "2200-01-01";
    QTest::newRow("short record, entry date") << basis << kurz << "eintritt" << "";
    QTest::newRow("short record, fee") << basis << kurz << "beitrag" << "0";
    QTest::newRow("short record, internal number") << basis << kurz << "intnr" << "0";
    QTest::newRow("fields beyond the header dropped")
        << QStringList{"Mitgliedsnr", "Nachname"} << QStringList{"42", "Muster", "x", "y"} << "nachname" << "Muster";
    QTest::newRow("record created read as entry date")
        << QStringList{"Mitgliedsnr", "Nachname", "Datensatz angelegt am"} << QStringList{"42", "Muster", "05.03.2020"}
        << "eintritt" << "2020-03-05";
    QTest::newRow("neither entry nor record created")
        << QStringList{"Mitgliedsnr", "Nachname"} << QStringList{"42", "Muster"} << "eintritt" << "";

    // Direct debit and its holder.
    const QStringList bank = {"Mitgliedsnr", "Vorname", "Nachname", "Einzugsermächtigung", "Kontonummer",
                              "Bankleitzahl", "Kontoinhaber"};
    // Uses a header with all the columns direct debit depends on, so a row can vary the consent,
    // the account number, the bank code and the holder together.
    auto einzug = [&](const char* name, const QStringList& felder, const char* rolle, const QString& wert) {
        QTest::newRow(name) << bank << felder << rolle << wert;
    };
    // Consent is the whole word "ja" or "yes" in any case and gives "L". The abbreviations in the
    // next loop do not count and give "V", just as an empty field does.
    for (const char* ja : {"ja", "Ja", "yes", "JA"})
        einzug(qPrintable(QString("debit %1").arg(ja)), {"1", "E", "M", ja, "123", "10010010", "X"}, "einzug", "L");
    for (const char* nein : {"J", "Y", "1", "", "nein"})
        einzug(qPrintable(QString("no debit '%1'").arg(nein)), {"1", "E", "M", nein, "123", "10010010", "X"},
               "einzug", "V");
    // Consent alone is not enough: account number and bank code must both be filled. When one is
    // missing, the result falls back to "V", and the holder is not derived from the names either.
    einzug("debit without bank code", {"1", "Erika", "Muster", "JA", "123", "", ""}, "einzug", "V");
    einzug("holder stays empty without debit", {"1", "Erika", "Muster", "JA", "123", "", ""}, "inhaber", "");
    einzug("debit without account number", {"1", "Erika", "Muster", "JA", "", "10010010", ""}, "einzug", "V");
    einzug("holder from the names", {"1", "Erika", "Muster", "JA", "123", "10010010", ""}, "inhaber",
           "Erika Muster");
    // The holder is first name, blank, last name without trimming, so an empty first name leaves
    // the leading blank in the value.
    einzug("holder without first name", {"1", "", "Muster", "JA", "123", "10010010", ""}, "inhaber", " Muster");
    einzug("holder as given", {"1", "Erika", "Muster", "JA", "123", "10010010", "Max Muster"}, "inhaber",
           "Max Muster");
    // A list without the column says nothing about direct debit, so the value is empty. That
    // differs from "V", which a present but negative field gives.
    QTest::newRow("no debit column") << QStringList{"Mitgliedsnr", "Nachname"} << QStringList{"1", "Muster"}
                                     << "einzug" << "";
    // Account number and bank code are in the header, so the missing holder column has position
    // 9999. A record of six fields has nothing there, and the names fill the gap as they do for an
    // empty field.
    QTest::newRow("holder default without holder column")
        << QStringList{"Mitgliedsnr", "Vorname", "Nachname", "Einzugsermaechtigung", "Kontonummer", "Bankleitzahl"}
        << QStringList{"1", "Max", "Beispiel", "ja", "123", "10010010"} << "inhaber" << "Max Beispiel";
}

void TstMIDPhasen::satz()
{
    QFETCH(QStringList, kopf);
    QFETCH(QStringList, felder);
    QFETCH(QString, rolle);
    QFETCH(QString, wert);
    // The fetched string has the same name as the function and hides it, hence the leading colons.
    // The check that follows keeps a mistyped role name from indexing the values with -1.
    const int r = ::rolle(rolle);
    QVERIFY(r >= 0);
    const MIDSatz s = MIDSatzLesen(felder, spaltenVon(kopf));
    QCOMPARE(s.wert[r], wert);
}

// A refused fee also has "0" cents, so the amount alone cannot tell it from a fee of zero. The
// error text makes the difference and is therefore part of each row.
void TstMIDPhasen::beitrag_data()
{
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("cent");
    QTest::addColumn<QString>("fehler");  // what the record says of the field; empty: it is a fee
    const QString kein = "ist kein Betrag";
    const QString zuHoch = "liegt über 99.999.999,99 EUR";
    // A fee is read as every amount the program reads (UtilBetragLesen):
    // a lone mark is the decimal mark unless exactly three digits follow
    // it, which it then groups; at most two decimals.
    QTest::newRow("60") << "60" << "6000" << "";
    QTest::newRow("7.5") << "7.5" << "750" << "";
    QTest::newRow("decimal comma") << "7,50" << "750" << "";
    QTest::newRow("group and comma") << "1.234,56" << "123456" << "";
    QTest::newRow("German thousands") << "1.500" << "150000" << "";
    QTest::newRow("German millions") << "12.345.678" << "1234567800" << "";
    QTest::newRow("a lone comma before three digits groups them") << "1,500" << "150000" << "";
    QTest::newRow("two decimals") << "1.50" << "150" << "";
    // Four digits after the mark cannot be a group, so the mark is a decimal one, and four
    // decimals are too many.
    QTest::newRow("four decimals") << "1.5000" << "0" << kein;
    // Three digits after a lone mark make it a grouping mark, but a number in groups cannot start
    // with 0. Nor can its first group have four digits, which is why "1234.500" is refused while
    // "1234.5", with a decimal mark, is read.
    QTest::newRow("three decimals, a leading zero") << "0.125" << "0" << kein;
    QTest::newRow("three decimals, four digits before") << "1234.500" << "0" << kein;
    QTest::newRow("three decimals, a comma") << "1234,567" << "0" << kein;
    QTest::newRow("one decimal, four digits before") << "1234.5" << "123450" << "";
    // The limit applies to the value and not to the number of digits, so leading zeros do no harm
    // however many there are.
    QTest::newRow("leading zeros") << "0000000000000001,00" << "100" << "";
    QTest::newRow("leading zeros, no cents") << "0000000000000000000036" << "3600" << "";
    QTest::newRow("grouped by blanks") << "1 234,56" << "123456" << "";
    QTest::newRow("euro sign after") << "60,00 €" << "6000" << "";
    QTest::newRow("euro sign before") << "€ 60,00" << "6000" << "";
    QTest::newRow("EUR after") << "60 EUR" << "6000" << "";
    QTest::newRow("eur before, no blank") << "eur60" << "6000" << "";
    QTest::newRow("no cents") << "1.500,-" << "150000" << "";
    QTest::newRow("no cents, dash") << "36,–" << "3600" << "";
    QTest::newRow("no cents and euro sign") << "36,- €" << "3600" << "";
    QTest::newRow("the limit") << "99999999.99" << "9999999999" << "";
    QTest::newRow("the limit, German") << "99.999.999,99 EUR" << "9999999999" << "";
    QTest::newRow("zero") << "0,00" << "0" << "";
    QTest::newRow("minus zero") << "-0" << "0" << "";
    QTest::newRow("empty") << "" << "0" << "";
    QTest::newRow("a cent beyond") << "100.000.000,00" << "0" << zuHoch;
    // The number still fits into a signed 64-bit integer, but a hundred times as much does not.
    // The limit has to be checked before the conversion to cents can overflow.
    QTest::newRow("beyond 64 bits of cents") << "8000000000000000000" << "0" << zuHoch;
    // The sign is judged before the size, so -100000000 is reported as negative and not as too
    // high. It also has to survive a whole part of zero: "-0,12" is negative, whereas "-0" is
    // simply zero.
    QTest::newRow("negative") << "-5" << "0" << "ist negativ";
    QTest::newRow("negative thousands") << "-1.500" << "0" << "ist negativ";
    QTest::newRow("negative with cents") << "-0,12" << "0" << "ist negativ";
    QTest::newRow("negative beyond") << "-100000000" << "0" << "ist negativ";
    QTest::newRow("abc") << "abc" << "0" << kein;
    QTest::newRow("euro sign alone") << "€" << "0" << kein;
    // These words and the exponent form are ones a floating-point parser would take for numbers;
    // as a fee they are refused.
    QTest::newRow("nan") << "nan" << "0" << kein;
    QTest::newRow("inf") << "inf" << "0" << kein;
    QTest::newRow("exponent") << "1e3" << "0" << kein;
    // With two different marks the last one is the decimal mark, and the one before it groups. A
    // mark that repeats can only group, so "1,2,3" fails for want of three digits in each group.
    QTest::newRow("English thousands") << "1,234.56" << "123456" << "";
    QTest::newRow("two commas") << "1,2,3" << "0" << kein;
    QTest::newRow("dollar") << "60 $" << "0" << kein;
}

void TstMIDPhasen::beitrag()
{
    // A fee the list writes in another form is read; one that is none, or
    // negative, or beyond what the amount fields hold, makes the record say
    // so.
    QFETCH(QString, feld);
    QFETCH(QString, cent);
    QFETCH(QString, fehler);
    const MIDSatz s = MIDSatzLesen({"1", "Muster", feld}, spaltenVon({"Mitgliedsnr", "Nachname", "Gesamtbeitrag"}));
    QCOMPARE(s.wert[RBeitrag], cent);
    // The message quotes the field as the list wrote it, for example Gesamtbeitrag „-5“ ist
    // negativ. Passing both strings to one arg() call replaces them in a single pass, so a percent
    // sign in the field would not be taken for a placeholder.
    QCOMPARE(s.fehler, fehler.isEmpty() ? QString() : QString("Gesamtbeitrag „%1“ %2").arg(feld, fehler));
}

void TstMIDPhasen::datumFehler_data()
{
    QTest::addColumn<QString>("kopf");
    QTest::addColumn<QString>("feld");
    QTest::newRow("exit date, June has 30 days") << "Austrittsdatum" << "31.06.2026";
    // February has no 30th in any year, and 2012, a leap year, ends it on the 29th. The date is
    // well formed, so only a check against the calendar finds this.
    QTest::newRow("entry date, no leap year") << "Eintrittsdatum" << "30.02.2012";
    QTest::newRow("exit date, month first") << "Austrittsdatum" << "03/01/2026";
    QTest::newRow("birth date, a word") << "Geburtsdatum" << "unbekannt";
    QTest::newRow("record created, no date") << "Datensatz angelegt am" << "gestern";
}

void TstMIDPhasen::datumFehler()
{
    // A date field whose text is no date gives no fallback: the record
    // names the field.
    QFETCH(QString, kopf);
    QFETCH(QString, feld);
    const MIDSatz s = MIDSatzLesen({"1", "Muster", feld}, spaltenVon({"Mitgliedsnr", "Nachname", kopf}));
    // The creation date is read in the role of the entry date here, so the message names
    // Eintrittsdatum and not the heading that stands in the list.
    const QString name = kopf == "Datensatz angelegt am" ? QString("Eintrittsdatum") : kopf;
    QCOMPARE(s.fehler, QString("%1 „%2“ ist kein Datum").arg(name, feld));
}

// The key is the number padded with zeros to eight characters, the minus sign included, and a
// longer number is not cut. Validity is a separate matter: 999999 is the last valid number here,
// and 1000000 still gets a proper key.
void TstMIDPhasen::mitgliedsnummer_data()
{
    QTest::addColumn<QStringList>("felder");
    QTest::addColumn<int>("mid");
    QTest::addColumn<QString>("schluessel");
    QTest::addColumn<bool>("gueltig");
    QTest::newRow("leading zeros") << QStringList{"00123", "Muster"} << 123 << "00000123" << true;
    QTest::newRow("blanks around") << QStringList{" 42 ", "Muster"} << 42 << "00000042" << true;
    QTest::newRow("highest regular") << QStringList{"999999", "Muster"} << 999999 << "00999999" << true;
    QTest::newRow("nine digits") << QStringList{"123456789", "Muster"} << 123456789 << "123456789" << false;
    QTest::newRow("provisional range") << QStringList{"1000000", "Muster"} << 1000000 << "01000000" << false;
    QTest::newRow("negative keeps its sign") << QStringList{"-5", "Muster"} << -5 << "-0000005" << false;
    QTest::newRow("not a number") << QStringList{"12a", "Muster"} << 0 << "00000000" << false;
    QTest::newRow("empty") << QStringList{"", "Muster"} << 0 << "00000000" << false;
    // 99999999999 exceeds the largest int, 2147483647. It becomes 0 like a text that is no number,
    // and not some wrapped value that could belong to another member.
    QTest::newRow("beyond int") << QStringList{"99999999999", "Muster"} << 0 << "00000000" << false;
    QTest::newRow("line ends before it") << QStringList{"\n"} << 0 << "00000000" << false;
}

void TstMIDPhasen::mitgliedsnummer()
{
    QFETCH(QStringList, felder);
    QFETCH(int, mid);
    QFETCH(QString, schluessel);
    QFETCH(bool, gueltig);
    // The member number stands second, so a line may end before it.
    std::reverse(felder.begin(), felder.end());
    // The rows put the number first for legibility, and the reversal has brought them into the
    // order of this header. A row with the single field "\n" has thereby only a last name, and the
    // number is missing.
    const MIDSatz s = MIDSatzLesen(felder, spaltenVon({"Nachname", "Mitgliedsnr"}));
    QCOMPARE(s.mid, mid);
    QCOMPARE(s.schluessel(), schluessel);
    // The record and the free function must form the same key, or a member from the list would not
    // be found under the key of the stored one.
    QCOMPARE(MitgliedKey(mid), schluessel);
    QCOMPARE(MIDNummerGueltig(mid), gueltig);
}

namespace {

// The own unit's parent lies below it, so the parent links form a cycle; one
// unit below has a lower-case short name; a sister branch lies outside.
const char* const verbaende = R"SQL(
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('LV NORD',1,'');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('KV HAFEN',3,'ZYKLUS');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('KV BERG',3,'LV NORD');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('OV ALTSTADT',4,'KV HAFEN');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('OV Kai',4,'KV HAFEN');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('ZYKLUS',4,'OV ALTSTADT');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('OV DORF',4,'KV BERG')
)SQL";

}  // namespace

// Going down from KV HAFEN leads to OV ALTSTADT, then ZYKLUS, and from there back to KV HAFEN. The
// walk has to skip units it has already listed, otherwise it would not end; the exact list also
// shows that the own unit is not repeated.
void TstMIDPhasen::einheitenListe()
{
    TestDb db;
    QVERIFY(db.exec(verbaende));
    db.setParam("General/Gliederung", "KV HAFEN");
    bool ok = false;
    const QStringList liste = MIDEinheiten(&ok);
    QVERIFY(ok);
    QCOMPARE(liste.value(0), QString("KV HAFEN"));
    QStringList unten = liste.mid(1);
    // Siblings may come in any order, so the names are sorted before the comparison. The order
    // between levels is checked separately on the unsorted list.
    unten.sort();
    QCOMPARE(unten, QStringList({"OV ALTSTADT", "OV Kai", "ZYKLUS"}));
    // Breadth-first: the direct sub-units before the one below them.
    QCOMPARE(liste.value(3), QString("ZYKLUS"));
}

// With no own unit configured, the walk starts from the empty name, which is the parent of LV
// NORD. The units around KV HAFEN are missing from the result because their parent links only lead
// round the cycle and never to the empty name.
void TstMIDPhasen::einheitenOhneEigene()
{
    TestDb db;
    QVERIFY(db.exec(verbaende));
    db.removeParam("General/Gliederung");
    bool ok = false;
    const QStringList liste = MIDEinheiten(&ok);
    QVERIFY(ok);
    QCOMPARE(liste.value(0), QString());
    QStringList unten = liste.mid(1);
    unten.sort();
    QCOMPARE(unten, QStringList({"KV BERG", "LV NORD", "OV DORF"}));
}

void TstMIDPhasen::einheitWahl_data()
{
    QTest::addColumn<QStringList>("kopf");
    QTest::addColumn<QStringList>("regionen");  // municipality, rural district, region, state
    QTest::addColumn<QString>("gliederung");
    QTest::addColumn<QString>("wohngliederung");
    const QStringList alle = {"Mitgliedsnr", "Nachname", "Gemeinde", "Landkreis", "Regierungsbezirk", "Bundesland"};
    // Three of the four regions would match after upper-casing, and the most local one decides. A
    // match also means that no separate residence is kept.
    QTest::newRow("municipality first") << alle << QStringList{"ov altstadt", "KV Hafen", "", "KV HAFEN"}
                                        << "OV ALTSTADT" << "";
    QTest::newRow("rural district when the municipality is outside")
        << alle << QStringList{"Nirgendwo", "kv hafen", "", ""} << "KV HAFEN" << "";
    QTest::newRow("state when nothing below matches") << alle << QStringList{"A", "B", "C", "Zyklus"} << "ZYKLUS"
                                                      << "";
    // The empty municipality is passed over, so the district becomes the residence although the
    // region behind it is filled as well.
    QTest::newRow("outside: own unit, first region as residence")
        << alle << QStringList{"", "Berg", "Oberland", ""} << "KV HAFEN" << "BERG";
    // The field is upper-cased to OV KAI, but the unit's name is compared as stored, OV Kai. The
    // two differ, and the member falls to the own unit.
    QTest::newRow("lower-case short name never matches") << alle << QStringList{"OV Kai", "", "", ""} << "KV HAFEN"
                                                         << "OV KAI";
    QTest::newRow("unit above the own one is outside") << alle << QStringList{"", "", "", "LV Nord"} << "KV HAFEN"
                                                       << "LV NORD";
    QTest::newRow("blanks collapse before the comparison")
        << alle << QStringList{"  OV   Altstadt ", "", "", ""} << "OV ALTSTADT" << "";
    QTest::newRow("all empty") << alle << QStringList{"", "", "", ""} << "KV HAFEN" << "";
    QTest::newRow("record ends before the regions") << alle << QStringList{} << "KV HAFEN" << "";
    QTest::newRow("no region columns") << QStringList{"Mitgliedsnr", "Nachname"} << QStringList{} << "KV HAFEN" << "";
    QTest::newRow("only the state column") << QStringList{"Mitgliedsnr", "Nachname", "Bundesland"}
                                           << QStringList{"Südmark"} << "KV HAFEN" << "SÜDMARK";
}

void TstMIDPhasen::einheitWahl()
{
    QFETCH(QStringList, kopf);
    QFETCH(QStringList, regionen);
    QFETCH(QString, gliederung);
    QFETCH(QString, wohngliederung);
    // Same form as the result of MIDEinheiten: the own unit stands first, which makes it the
    // fallback when no region matches.
    const QStringList einheiten = {"KV HAFEN", "OV ALTSTADT", "OV Kai", "ZYKLUS"};
    MIDSatz s = MIDSatzLesen(QStringList{"7", "Muster"} + regionen, spaltenVon(kopf));
    // A residence set beforehand shows that the choice overwrites it. The rows that expect an
    // empty one would fail if a match merely left the old value alone.
    s.wohngliederung = "ALT";
    MIDEinheitWahl(s, spaltenVon(kopf), einheiten);
    QCOMPARE(s.gliederung, gliederung);
    QCOMPARE(s.wohngliederung, wohngliederung);
}

namespace {

// Member 42 as stored before a list names him.
const char* const gespeichert42 = "INSERT INTO mitglied VALUES (42,70,'ALT','ALTWOHN','M','alt','040','1960-01-01',"
                                  "'V',100,'2000-01-01','2024-06-30','2020-12-31','R','2020-01-01')";

// Stores the record of the line as the import does, on a database with or
// without member 42, and returns his row; *neu whether he was inserted.
QString speichere(const QStringList& kopf, const QStringList& felder, bool gespeichert, bool* neu)
{
    // Every call gets its own database, so no row of a table sees what another one stored. The
    // words in angle brackets returned on a failure match no expected row and name the step in the
    // test's output.
    TestDb db;
    if (gespeichert && !db.exec(gespeichert42))
        return "<fixture>";
    const Zeile z(kopf, felder);
    MitgliedSpeicher speicher;
    // The day of the import is passed in and fixed, so the expected rows can contain it: it is the
    // creation date of a new member and his entry date when the list has no column for one.
    if (!MIDMitgliedSchreiben(speicher, z.satz, z.spalten, QDate(2026, 12, 7), neu))
        return "<failed>";
    // One row must remain in either case. Inserting a stored member again would give two, and an
    // update that finds nobody would leave none.
    if (db.count("SELECT * FROM mitglied") != 1)
        return "<rows>";
    return db.rows("SELECT * FROM mitglied WHERE mid=42");
}

}  // namespace

// The expected string is the whole table row with its columns in table order, separated by bars. A
// new member's entry date appears twice, as the eleventh and the thirteenth value, so a changed
// fallback alters both places.
void TstMIDPhasen::neuesMitglied_data()
{
    QTest::addColumn<QStringList>("kopf");
    QTest::addColumn<QStringList>("felder");
    QTest::addColumn<QString>("zeile");
    QTest::newRow("full header")
        << QStringList{"Mitgliedsnr", "Interne Kontakt-ID", "Nachname", "Gender", "Staatsbürgerschaft", "Telefon",
                       "Geburtsdatum", "Einzugsermächtigung", "Gesamtbeitrag", "Eintrittsdatum", "Kontonummer",
                       "Bankleitzahl"}
        << QStringList{"42", "7001", "Muster", "W", "deutsch", "030 12 34", "01.05.1970", "ja", "48", "01.03.2005",
                       "123456", "10010010"}
        << "42|7001|OV NORD||W|deutsch|030 12 34|1970-05-01|L|4800|2005-03-01|2200-01-01|2005-03-01|N|2026-12-07";
    // The columns the list does not name take the table's defaults.
    QTest::newRow("member number and last name")
        << QStringList{"Mitgliedsnummer", "Nachname"} << QStringList{"42", "Muster"}
        << "42|0|OV NORD|| |||1900-01-01| |0|2026-12-07|2200-01-01|2026-12-07|N|2026-12-07";
    // A column that is present but empty differs from a missing one: the entry date becomes
    // 1900-01-01 here, but the day of the import in the row above.
    QTest::newRow("entry date empty: its fallback, not the creation date")
        << QStringList{"Mitgliedsnr", "Nachname", "Eintrittsdatum", "Austrittsdatum"} << QStringList{"42", "M", "", ""}
        << "42|0|OV NORD|| |||1900-01-01| |0|1900-01-01|2200-01-01|1900-01-01|N|2026-12-07";
    QTest::newRow("record created as entry date")
        << QStringList{"Mitgliedsnr", "Nachname", "Datensatz angelegt am"} << QStringList{"42", "M", "05.03.2020"}
        << "42|0|OV NORD|| |||1900-01-01| |0|2020-03-05|2200-01-01|2020-03-05|N|2026-12-07";
    QTest::newRow("birth date empty: none")
        << QStringList{"Mitgliedsnr", "Nachname", "Geburtsdatum"} << QStringList{"42", "M", ""}
        << "42|0|OV NORD|| |||1900-01-01| |0|2026-12-07|2200-01-01|2026-12-07|N|2026-12-07";
    // The quotes in the telephone number arrive as backticks, and the municipality, not being the
    // own unit, goes to the residence in upper case.
    QTest::newRow("exit date, residence outside, no debit")
        << QStringList{"Mitgliedsnr", "Nachname", "Austrittsdatum", "Gemeinde", "Einzugsermächtigung", "Telefon"}
        << QStringList{"42", "M", "31.12.2026", "Oberland", "nein", "0 'eins'"}
        << "42|0|OV NORD|OBERLAND| ||0 `eins`|1900-01-01|V|0|2026-12-07|2026-12-31|2026-12-07|N|2026-12-07";
}

void TstMIDPhasen::neuesMitglied()
{
    QFETCH(QStringList, kopf);
    QFETCH(QStringList, felder);
    QFETCH(QString, zeile);
    // Starts with the opposite of the expected value, so the check below passes only if the import
    // really sets it. gespeichertesMitglied() does the same the other way round.
    bool neu = false;
    QCOMPARE(speichere(kopf, felder, false, &neu), zeile);
    QVERIFY(neu);
}

void TstMIDPhasen::gespeichertesMitglied_data()
{
    QTest::addColumn<QStringList>("kopf");
    QTest::addColumn<QStringList>("felder");
    QTest::addColumn<QString>("zeile");
    // The list has no exit column, yet the stored exit date 2024-06-30 gives way to 2200-01-01:
    // being named in the list is enough. The two units are replaced as well, while the columns the
    // list does not mention keep their values.
    QTest::newRow("member number and last name: units and not left")
        << QStringList{"Mitgliedsnr", "Nachname", "Gemeinde"} << QStringList{"42", "Muster", "Oberland"}
        << "42|70|OV NORD|OBERLAND|M|alt|040|1960-01-01|V|100|2000-01-01|2200-01-01|2020-12-31|R|2020-01-01";
    // The record asks for direct debit and a fee of 48 euros, but the stored V and 100 stay. The
    // empty telephone field, by contrast, clears the stored number, because its column is in the
    // list.
    QTest::newRow("every column it may change, payment fields never")
        << QStringList{"Mitgliedsnr", "Interne Kontakt-ID", "Nachname", "Gender", "Staatsbürgerschaft", "Telefon",
                       "Geburtsdatum", "Einzugsermächtigung", "Gesamtbeitrag", "Eintrittsdatum", "Austrittsdatum",
                       "Kontonummer", "Bankleitzahl"}
        << QStringList{"42", "7001", "O'Neill", "m", "deutsch", "", "01.05.1970", "ja", "48", "01.03.2005", "",
                       "123456", "10010010"}
        << "42|7001|OV NORD||M|deutsch||1970-05-01|V|100|2005-03-01|2200-01-01|2020-12-31|R|2020-01-01";
    // For these two dates an empty field means no information, so 1960-01-01 and 2000-01-01
    // remain. The empty exit date still resets the stored one.
    QTest::newRow("empty birth and entry date keep the stored ones")
        << QStringList{"Mitgliedsnr", "Nachname", "Geburtsdatum", "Eintrittsdatum", "Austrittsdatum"}
        << QStringList{"42", "M", "", "", ""}
        << "42|70|OV NORD||M|alt|040|1960-01-01|V|100|2000-01-01|2200-01-01|2020-12-31|R|2020-01-01";
    QTest::newRow("exit date from the list")
        << QStringList{"Mitgliedsnr", "Nachname", "Austrittsdatum"} << QStringList{"42", "M", "31.12.2024"}
        << "42|70|OV NORD||M|alt|040|1960-01-01|V|100|2000-01-01|2024-12-31|2020-12-31|R|2020-01-01";
    // The unknown word is read as an empty value, and since the column is present that value
    // replaces the stored M.
    QTest::newRow("gender neither m nor w empties it")
        << QStringList{"Mitgliedsnr", "Nachname", "Gender"} << QStringList{"42", "M", "divers"}
        << "42|70|OV NORD|||alt|040|1960-01-01|V|100|2000-01-01|2200-01-01|2020-12-31|R|2020-01-01";
}

void TstMIDPhasen::gespeichertesMitglied()
{
    QFETCH(QStringList, kopf);
    QFETCH(QStringList, felder);
    QFETCH(QString, zeile);
    bool neu = true;
    QCOMPARE(speichere(kopf, felder, true, &neu), zeile);
    QVERIFY(!neu);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc code has
// to be included after it; without that the meta-object functions would be missing at link time.
VEMO_TEST_MAIN(TstMIDPhasen)
#include "tst_midphasen.moc"

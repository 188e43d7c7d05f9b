// The DTAUS file, its character set and fields, and the table zwidtaus it
// is written from: everything the dialog ZahlungDtaus keeps in the database.

#include "fees/zahldtaus.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstring>

#include "core/adressspeicher.h"
#include "core/schreibdatei.h"
#include "core/sqlfunktion.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "fees/zahllauf.h"

namespace {

constexpr int satzKurz = 128;
constexpr int satzLang = 256;
constexpr int nameLaenge = DtausTextLaenge;
constexpr int kontoStellen = 10;
constexpr int centStellen = 11;

// An account longer than its field would lose its leading digits; leading
// zeros do not count.
bool kontoPasst(const QString& ziffern)
{
    int i = 0;
    while (i < ziffern.size() && ziffern.at(i) == QLatin1Char('0'))
        ++i;
    return ziffern.size() - i <= kontoStellen;
}

// Digits, set apart by blanks or hyphens at most: an account number as the
// treasurer may write it. Anything else (a letter taken for a digit, an
// IBAN) would be lost by keeping its digits only.
bool kontoZeichenGut(const QString& nummer)
{
    for (const QChar c : nummer) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

// The first number too large for a numeric field of `stellen` digits.
long long grenze(int stellen)
{
    long long g = 1;
    for (int i = 0; i < stellen; ++i)
        g *= 10;
    return g;
}

// Whether a number fits a numeric field of `stellen` digits whole.
bool passt(long long wert, int stellen)
{
    return wert >= 0 && wert < grenze(stellen);
}

void leer(char* satz, int laenge)
{
    std::memset(satz, ' ', laenge);
}

void literal(char* satz, int pos, const char* text)
{
    std::memcpy(satz + pos, text, std::strlen(text));
}

void satzA(char* satz, const DtausEigen& eigen, const QDate& heute)
{
    leer(satz, satzKurz);
    literal(satz, 0, "0128ALK");
    ZahlungDtaus::pAddZahl(satz, 7, eigen.blz.toLongLong(), 8);
    ZahlungDtaus::pAddZahl(satz, 15, 0, 8);
    ZahlungDtaus::pAddString(satz, 23, eigen.name, nameLaenge);
    ZahlungDtaus::pAddZahl(satz, 50, heute.day(), 2);
    ZahlungDtaus::pAddZahl(satz, 52, heute.month(), 2);
    ZahlungDtaus::pAddZahl(satz, 54, heute.year() % 100, 2);
    ZahlungDtaus::pAddZahl(satz, 60, eigen.konto.toLongLong(), kontoStellen);
    ZahlungDtaus::pAddZahl(satz, 70, 0, 10);
    satz[127] = '1';
}

void satzC(char* satz, const DtausEigen& eigen, const DtausZeile& z)
{
    leer(satz, satzLang);
    literal(satz, 0, "0216C");
    ZahlungDtaus::pAddZahl(satz, 5, 0, 8);
    ZahlungDtaus::pAddZahl(satz, 13, z.blz, 8);
    ZahlungDtaus::pAddZahl(satz, 21, z.konto, kontoStellen);
    ZahlungDtaus::pAddZahl(satz, 31, 0, 13);
    literal(satz, 44, "05000 ");
    ZahlungDtaus::pAddZahl(satz, 50, 0, 11);
    ZahlungDtaus::pAddZahl(satz, 61, eigen.blz.toLongLong(), 8);
    ZahlungDtaus::pAddZahl(satz, 69, eigen.konto.toLongLong(), kontoStellen);
    ZahlungDtaus::pAddZahl(satz, 79, z.cent, 11);
    ZahlungDtaus::pAddString(satz, 93, z.inhaber, nameLaenge);
    ZahlungDtaus::pAddString(satz, 128, eigen.name, nameLaenge);
    ZahlungDtaus::pAddString(satz, 155, ZahlungDtaus::pZweck(1, z.mid, z.jahr), nameLaenge);
    satz[182] = '1';
    literal(satz, 185, "0102");
    ZahlungDtaus::pAddString(satz, 189, ZahlungDtaus::pZweck(2, z.mid, z.jahr), nameLaenge);
}

struct Summen {
    long long anzahl = 0;
    long long konten = 0;
    long long blz = 0;
    long long cent = 0;
};

void satzE(char* satz, const Summen& s)
{
    leer(satz, satzKurz);
    literal(satz, 0, "0128E");
    ZahlungDtaus::pAddZahl(satz, 10, s.anzahl, 7);
    ZahlungDtaus::pAddZahl(satz, 17, 0, 13);
    ZahlungDtaus::pAddZahl(satz, 30, s.konten, 17);
    ZahlungDtaus::pAddZahl(satz, 47, s.blz, 17);
    ZahlungDtaus::pAddZahl(satz, 64, s.cent, 13);
}

// What an account number as the member gave it does not meet, as its
// error row names it: a sign other than digits, blanks and hyphens, or,
// naming the row in its place, more digits than the file's field holds.
// Empty when it meets both.
QString kontoFehler(const QString& nummer)
{
    if (!kontoPasst(ZahlungDtaus::pNummer(nummer)))
        return "Kontonummer zu lang";
    if (!kontoZeichenGut(nummer))
        return "Kontonummer ungültig";
    return QString();
}

// The rules of a debit as functions of the statement below.
bool regelnAnmelden()
{
    return SqlFunktion("dtaus_text", ZahlungDtaus::pText) && SqlFunktion("dtaus_ziffern", ZahlungDtaus::pNummer)
        && SqlFunktion("dtaus_konto_fehler", kontoFehler);
}

// The preparation as one statement. The inner query takes every debit of
// the run that is to be made and whose member has an address, with its bank
// data converted and the bank's name from the bank-code table (without the
// padding of the file: white space of ISO 8859-1); the outer one makes its
// row, named by its error ({FEHLER}) if it has one. A debit without bank
// data keeps holder, bank code and bank empty (NULL); the table's columns of
// numbers take the digits of a good row as numbers. The inner query is kept
// apart (OFFSET 0), so that each value is converted once per debit;
// {ZIFFERN:x} stands for the digits of x, where a text of digits alone is
// taken as it is, and {KEY} for the member key of the debit. Bound: 1 to
// take debits done already, else 0.
const char* const vorbereitungSql = R"(
INSERT INTO zwidtaus (mid,name,inhaber,blz,konto,bank,cent,ff)
SELECT mid,name,CASE WHEN ohneBank THEN NULL ELSE inhaber END,CASE WHEN ohneBank THEN NULL ELSE blz END,
       ifnull({FEHLER},konto),CASE WHEN ohneBank THEN NULL ELSE ifnull(blzname,dtaus_text(bank)) END,cent,
       CASE WHEN {FEHLER} IS NULL THEN ' ' ELSE 'F' END
FROM (SELECT z.mid AS mid,
             CASE WHEN a.name1<>'' AND a.name2<>'' THEN a.name1||', '||a.name2
                  ELSE ifnull(a.name1,'')||ifnull(a.name2,'') END AS name,
             CAST(ifnull(z.cent,0) AS INTEGER) AS cent,b.key IS NULL AS ohneBank,
             dtaus_text(b.inhaber) AS inhaber,{ZIFFERN:b.blz} AS blz,{ZIFFERN:b.nummer} AS konto,
             dtaus_konto_fehler(b.nummer) AS kontoFehler,b.bank AS bank,
             CASE WHEN b.key IS NULL THEN NULL
                  ELSE (SELECT trim(name,' '||char(9,10,11,12,13,133,160)) FROM blzdatei
                        WHERE land='D' AND blzdatei.blz={ZIFFERN:b.blz} LIMIT 1) END AS blzname
      FROM zahllauf z
      JOIN adresse a ON a.art='M' AND a.key={KEY}
      LEFT JOIN bankverbindung b ON b.art='M' AND b.key=a.key
      WHERE z.art='D' AND ifnull(z.sperren,'')<>'J' AND (? OR ifnull(z.done,'')<>'J')
      LIMIT -1 OFFSET 0)
)";

// The error of a debit, if any: the checks of bank code, account, holder,
// bank-code table, bank data and amount in this order, a later one
// replacing an earlier one. A holder of fewer than two signs but blanks
// has fewer than two characters once trimmed.
const char* const fehlerSql = R"((CASE WHEN cent<1 THEN 'Betrag nicht positiv'
      WHEN cent>={GRENZE} THEN 'Betrag zu hoch'
      WHEN ohneBank THEN 'Keine Bankverbindung eingetragen'
      WHEN blzname IS NULL THEN 'Bankleitzahl existiert nicht'
      WHEN inhaber NOT GLOB '*[^ ]*[^ ]*' THEN 'Kontoinhaber fehlt'
      WHEN kontoFehler<>'' THEN kontoFehler
      WHEN length(blz)<>8 THEN 'Bankleitzahl zu kurz'
      WHEN length(konto)<2 THEN 'Kontonummer fehlt' END))";

// The statement of the preparation with its placeholders filled in.
QString vorbereitung()
{
    QString sql = QString(vorbereitungSql).replace("{FEHLER}", fehlerSql);
    sql.replace("{GRENZE}", QString::number(grenze(centStellen)));
    sql.replace("{KEY}", MitgliedKeySql("z.mid"));
    for (const char* spalte : {"b.blz", "b.nummer"})
        sql.replace(QString("{ZIFFERN:%1}").arg(spalte),
                    QString("CASE WHEN %1 NOT GLOB '*[^0-9]*' THEN %1 ELSE dtaus_ziffern(%1) END").arg(spalte));
    return sql;
}

}  // namespace

// ---------------------------------------------------------------------------
// Character set and fields

QString ZahlungDtaus::pText(const QString& text)
{
    const QString gross = text.toUpper();
    QString ergebnis;
    ergebnis.reserve(gross.size());
    for (int i = 0; i < gross.size(); ++i) {
        const QChar c = gross.at(i);
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || QStringLiteral(" .&-+*%/$").contains(c))
            ergebnis += c;
        else if (u == 0x00C4 || u == 0x00E4)
            ergebnis += QLatin1String("AE");
        else if (u == 0x00D6 || u == 0x00F6)
            ergebnis += QLatin1String("OE");
        else if (u == 0x00DC || u == 0x00FC)
            ergebnis += QLatin1String("UE");
        else if (u == 0x00DF)
            ergebnis += QLatin1String("SS");
        else {
            // A character outside the basic plane is one character, too.
            if (c.isHighSurrogate() && i + 1 < gross.size() && gross.at(i + 1).isLowSurrogate())
                ++i;
            ergebnis += QLatin1Char(' ');
        }
    }
    return ergebnis;
}

QString ZahlungDtaus::pNummer(const QString& text)
{
    QString ziffern;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ziffern += c;
    return ziffern;
}

QString ZahlungDtaus::pZweck(int zeile, int mid, int jahr)
{
    if (zeile == 1)
        return QString::asprintf("MITGLIEDSNR. %i", mid);
    if (zeile == 2)
        return QString::asprintf("JAHRESBEITRAG VG %04i", jahr);
    return QString();
}

void ZahlungDtaus::pAddZahl(char* satz, int pos, long long wert, int laenge)
{
    Q_ASSERT(wert >= 0);
    for (int i = pos + laenge - 1; i >= pos; --i) {
        satz[i] = char('0' + (wert > 0 ? wert % 10 : 0));
        wert /= 10;
    }
}

void ZahlungDtaus::pAddString(char* satz, int pos, const QString& text, int laenge)
{
    const QByteArray bytes = text.left(laenge).toLatin1();
    std::memset(satz + pos, ' ', laenge);
    std::memcpy(satz + pos, bytes.constData(), std::min<qsizetype>(bytes.size(), laenge));
}

// ---------------------------------------------------------------------------
// The ordering party

bool DtausKontoGut(const QString& eingabe)
{
    return kontoZeichenGut(eingabe) && kontoPasst(ZahlungDtaus::pNummer(eingabe));
}

DtausFeld DtausPruefen(DtausEigen* eigen)
{
    if (eigen->name.size() < 2)
        return DtausFeld::Name;
    if (eigen->konto.size() < 2 || !kontoPasst(eigen->konto))
        return DtausFeld::Konto;
    if (eigen->blz.size() != 8)
        return DtausFeld::Blz;
    eigen->name = eigen->name.left(nameLaenge);
    return DtausFeld::Keins;
}

// ---------------------------------------------------------------------------
// The table zwidtaus

bool DtausVorbereiten(bool neu, DtausVorbereitung* ergebnis)
{
    *ergebnis = {};
    if (!regelnAnmelden()
        || !SqlAusfuehren("CREATE TEMPORARY TABLE IF NOT EXISTS zwidtaus (mid int, name text, inhaber text, "
                          "blz int64, konto int64, bank text, cent int64, ff char, "
                          "PRIMARY KEY (blz ASC, konto ASC, mid ASC))"))
        return false;
    SqlTransaktion t(SqlTransaktion::NurTemporaer);
    if (!t.begin() || !SqlAusfuehren("DELETE FROM zwidtaus"))
        return false;

    DtausVorbereitung gezaehlt;
    {
        QSqlQuery q;
        q.prepare(vorbereitung());
        q.addBindValue(neu ? 1 : 0);
        if (SqlTransaktion::abgebrochen() || !q.exec())
            return false;
        if (SqlErsteZeile(q, "SELECT ifnull(sum(ff=' '),0),ifnull(sum(ff='F'),0),"
                             "ifnull(sum(CASE WHEN ff=' ' THEN cent END),0) FROM zwidtaus")
            != SqlZeile::Gefunden)
            return false;
        gezaehlt.gut = q.value(0).toInt();
        gezaehlt.fehler = q.value(1).toInt();
        gezaehlt.cent = q.value(2).toLongLong();
    }
    if (!t.commit())
        return false;
    *ergebnis = gezaehlt;
    return true;
}

bool DtausTabelleEntfernen()
{
    return SqlAusfuehren("DROP TABLE IF EXISTS zwidtaus");
}

bool DtausGuteZeilen(const std::function<bool(const DtausZeile&)>& je)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT d.mid,d.inhaber,d.blz,d.konto,d.cent,z.jahr FROM zwidtaus d "
                "LEFT JOIN zahllauf z ON z.mid=d.mid WHERE d.ff!='F' ORDER BY d.blz,d.konto,d.mid"))
        return false;
    const QDate heute = QDate::currentDate();
    DtausZeile z;
    while (q.next()) {
        z.mid = q.value(0).toInt();
        z.inhaber = q.value(1).toString();
        z.blz = q.value(2).toLongLong();
        z.konto = q.value(3).toLongLong();
        z.cent = q.value(4).toLongLong();
        z.jahr = ZahlZeilenJahr(q.value(5), z.mid, heute);
        if (!je(z))
            break;
    }
    const bool gelesen = !q.lastError().isValid();
    q.finish();
    return gelesen;
}

bool DtausFehlerZeilen(const std::function<bool(int mid, const QString& text)>& je)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT mid,konto FROM zwidtaus WHERE ff='F' ORDER BY mid"))
        return false;
    while (q.next())
        if (!je(q.value(0).toInt(), q.value(1).toString()))
            break;
    const bool gelesen = !q.lastError().isValid();
    q.finish();
    return gelesen;
}

// ---------------------------------------------------------------------------
// The file

bool DtausSchreiben(const QString& pfad, const DtausEigen& eigen, const QDate& heute, QString* fehler,
                    const std::function<void()>& geoeffnet)
{
    SchreibDatei f(pfad);
    if (!f.oeffnen()) {
        *fehler = f.fehler();
        return false;
    }
    if (geoeffnet)
        geoeffnet();

    char satz[satzLang];
    satzA(satz, eigen, heute);
    bool ok = f.schreiben(satz, satzKurz);
    Summen s;
    const bool gelesen = ok && DtausGuteZeilen([&](const DtausZeile& z) {
        satzC(satz, eigen, z);
        ok = f.schreiben(satz, satzLang);
        ++s.anzahl;
        s.konten += z.konto;
        s.blz += z.blz;
        s.cent += z.cent;
        return ok;
    });
    if (ok && !gelesen) {
        *fehler = "Die Lastschriften können nicht gelesen werden";
        return false;
    }
    if (ok && !(passt(s.anzahl, 7) && passt(s.konten, 17) && passt(s.blz, 17) && passt(s.cent, 13))) {
        *fehler = "Die Summen der Lastschriften passen nicht in die Datei";
        return false;
    }
    if (ok) {
        satzE(satz, s);
        ok = f.schreiben(satz, satzKurz) && f.abschliessen();
    }
    if (!ok)
        *fehler = f.fehler();
    return ok;
}

// ---------------------------------------------------------------------------
// Settings and the closing of the debits

DtausParameter DtausParameterLesen()
{
    DtausParameter p;
    QSqlQuery q;
    q.exec("SELECT key,wert  FROM parameter WHERE key>='dtaus/' AND key<'dtaus/zzz'");
    while (q.next()) {
        const QString key = q.value(0).toString();
        const QString wert = q.value(1).toString();
        if (key == "dtaus/name")
            p.name = wert;
        else if (key == "dtaus/konto")
            p.konto = wert;
        else if (key == "dtaus/blz")
            p.blz = wert;
        else if (key == "dtaus/datei")
            p.datei = wert;
    }
    return p;
}

bool DtausParameterSpeichern(const DtausEigen& eigen, const QString& datei)
{
    SqlTransaktion t;
    if (!t.begin() || !SqlAusfuehren("DELETE FROM parameter WHERE key>='dtaus/' AND key<'dtaus/zzz'"))
        return false;
    const QList<QPair<QString, QString>> werte{
        {"dtaus/name", eigen.name}, {"dtaus/konto", eigen.konto}, {"dtaus/blz", eigen.blz}, {"dtaus/datei", datei}};
    for (const auto& [key, wert] : werte) {
        QSqlQuery q;
        q.prepare("INSERT INTO parameter (key,wert) VALUES (?,?)");
        q.addBindValue(key);
        q.addBindValue(wert);
        if (!SqlEinfuegen(q))
            return false;
    }
    return t.commit();
}

bool DtausMitDatum()
{
    QSqlQuery q;
    return SqlErsteZeile(q, "SELECT wert FROM parameter WHERE key='" + ZahlKontoDtausKey + "'")
               == SqlZeile::Gefunden
        && q.value(0).toString().length() > 1;
}

DtausAbschluss DtausAbschliessen(const QDate& datum, bool neu)
{
    SqlTransaktion t;
    QSqlQuery q;
    if (!t.begin() || SqlErsteZeile(q, "SELECT count(*) FROM zwidtaus WHERE ff!='F'") != SqlZeile::Gefunden)
        return DtausAbschluss::Fehler;
    const int gut = q.value(0).toInt();
    q.finish();
    // Each debit of the file marks its own row, and only while that row is
    // still the open debit it was prepared from.
    QString update = "UPDATE zahllauf SET done='J'";
    if (datum.isValid() && datum.year() > 1900)
        update += ",bausteinb='" + UtilDbDatum(datum) + "'";
    update += " WHERE art='D' AND IFNULL(sperren,'')<>'J'";
    if (!neu)
        update += " AND IFNULL(done,'')<>'J'";
    update += " AND EXISTS (SELECT 1 FROM zwidtaus z WHERE z.ff!='F' AND z.mid=zahllauf.mid "
              "AND z.cent=zahllauf.cent)";
    const int vermerkt = SqlZeilenGeaendert(q, update);
    if (vermerkt < 0)
        return DtausAbschluss::Fehler;
    if (vermerkt != gut)
        return DtausAbschluss::NichtOffen;
    return ZahlStatusDtausErledigt() && t.commit() ? DtausAbschluss::Vermerkt : DtausAbschluss::Fehler;
}

// The debits of the open run in the table zwidtaus: their preparation with
// the checks of each debit, the reading of the rows, and their closing.

#include "fees/lastschriften.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/adressspeicher.h"
#include "core/parameterspeicher.h"
#include "core/sqlfunktion.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "fees/zahllauf.h"

namespace {

// The rules of the file as functions of the statement below.
bool regelnAnmelden(const LastschriftRegeln& r)
{
    Q_ASSERT(r.text && r.ziffern && r.inhaberFehler && r.kontoFehler);
    return SqlFunktion("lastschrift_text", r.text) && SqlFunktion("lastschrift_ziffern", r.ziffern)
        && SqlFunktion("lastschrift_inhaber_fehler", r.inhaberFehler)
        && SqlFunktion("lastschrift_konto_fehler", r.kontoFehler);
}

// The preparation as one statement. The first query (v) takes every debit
// of the run that is to be made and whose member has an address, with the
// fee year its row of the run keeps (0: none), its
// bank data converted and the bank's name from the bank-code table (without
// the padding of the file: white space of ISO 8859-1); the second one makes
// its row, named by its error ({FEHLER}) if it has one. The holder goes
// into the file without the blanks that letters the file cannot carry
// leave at its ends. A debit without
// bank data keeps holder, bank code and bank empty (NULL); the table's
// columns of numbers take the digits of a good row as numbers. v is made
// whole before the rows (MATERIALIZED): each value is converted once per
// debit, and the checks read it in place, where a query kept apart row by
// row would hand them a copy of every text each time it is named.
// {ZIFFERN:x} stands for the digits of x, where a text of digits alone is
// taken as it is, and {KEY} for the member key of the debit. Bound: 1 to
// take debits done already, else 0.
const char* const vorbereitungSql = R"(
WITH v AS MATERIALIZED (SELECT z.mid AS mid,
             CASE WHEN a.name1<>'' AND a.name2<>'' THEN a.name1||', '||a.name2
                  ELSE ifnull(a.name1,'')||ifnull(a.name2,'') END AS name,
             CAST(ifnull(z.cent,0) AS INTEGER) AS cent,ifnull(z.jahr,0) AS jahr,b.key IS NULL AS ohneBank,
             b.inhaber AS eingetragen,trim(lastschrift_text(b.inhaber),' ') AS inhaber,{ZIFFERN:b.blz} AS blz,{ZIFFERN:b.nummer} AS konto,
             lastschrift_konto_fehler(b.nummer) AS kontoFehler,b.bank AS bank,
             CASE WHEN b.key IS NULL THEN NULL
                  ELSE (SELECT trim(name,' '||char(9,10,11,12,13,133,160)) FROM blzdatei
                        WHERE land='D' AND blzdatei.blz={ZIFFERN:b.blz} LIMIT 1) END AS blzname
      FROM zahllauf z
      JOIN adresse a ON a.art='M' AND a.key={KEY}
      LEFT JOIN bankverbindung b ON b.art='M' AND b.key=a.key
      WHERE z.art='D' AND ifnull(z.sperren,'')<>'J' AND (? OR ifnull(z.done,'')<>'J'))
INSERT INTO zwidtaus (mid,name,inhaber,blz,konto,bank,cent,ff,jahr)
SELECT mid,name,CASE WHEN ohneBank THEN NULL ELSE inhaber END,CASE WHEN ohneBank THEN NULL ELSE blz END,
       ifnull({FEHLER},konto),CASE WHEN ohneBank THEN NULL ELSE ifnull(blzname,lastschrift_text(bank)) END,cent,
       CASE WHEN {FEHLER} IS NULL THEN ' ' ELSE 'F' END,jahr
FROM v
)";

// The error of a debit, if any: the checks of bank code, account, holder,
// bank-code table, bank data and amount in this order, a later one
// replacing an earlier one. The rules are asked what is wrong with a
// holder only when the file would carry fewer than two of its signs but
// blanks, or no letter among them.
const char* const fehlerSql = R"((CASE WHEN cent<1 THEN 'Betrag nicht positiv'
      WHEN cent>={GRENZE} THEN 'Betrag zu hoch'
      WHEN ohneBank THEN 'Keine Bankverbindung eingetragen'
      WHEN blzname IS NULL THEN 'Bankleitzahl existiert nicht'
      WHEN (inhaber NOT GLOB '*[^ ]*[^ ]*' OR inhaber NOT GLOB '*[A-Z]*')
           AND lastschrift_inhaber_fehler(eingetragen)<>'' THEN lastschrift_inhaber_fehler(eingetragen)
      WHEN kontoFehler<>'' THEN kontoFehler
      WHEN length(blz)<>8 THEN 'Bankleitzahl zu kurz'
      WHEN length(konto)<2 THEN 'Kontonummer fehlt' END))";

// The statement of the preparation with its placeholders filled in.
QString vorbereitung(long long centGrenze)
{
    QString sql = QString(vorbereitungSql).replace("{FEHLER}", fehlerSql);
    sql.replace("{GRENZE}", QString::number(centGrenze));
    sql.replace("{KEY}", MitgliedKeySql("z.mid"));
    for (const char* spalte : {"b.blz", "b.nummer"})
        sql.replace(QString("{ZIFFERN:%1}").arg(spalte),
                    QString("CASE WHEN %1 NOT GLOB '*[^0-9]*' THEN %1 ELSE lastschrift_ziffern(%1) END").arg(spalte));
    return sql;
}

}  // namespace

Lastschriften::Lastschriften(const LastschriftRegeln& regeln)
    : regeln(regeln)
{
}

bool Lastschriften::vorbereiten(bool neu)
{
    gezaehlt = {};
    lauf.clear();
    mitErledigten = neu;
    LastschriftZahlen zahlen;
    QByteArray kennung;
    if (!fuellen(&zahlen, &kennung))
        return false;
    gezaehlt = zahlen;
    lauf = kennung;
    return true;
}

bool Lastschriften::fuellen(LastschriftZahlen* zahlen, QByteArray* kennung) const
{
    if (!regelnAnmelden(regeln) || !tabelleAnlegen())
        return false;
    // The debits and the run they belong to as of one moment.
    SqlTransaktion t(SqlTransaktion::NurTemporaer);
    if (!t.begin() || !SqlAusfuehren("DELETE FROM zwidtaus") || !ZahlLaufKennung(kennung))
        return false;
    {
        QSqlQuery q;
        q.prepare(vorbereitung(regeln.centGrenze));
        q.addBindValue(mitErledigten ? 1 : 0);
        if (SqlTransaktion::abgebrochen() || !q.exec())
            return false;
        if (SqlErsteZeile(q, "SELECT ifnull(sum(ff=' '),0),ifnull(sum(ff='F'),0),"
                             "ifnull(sum(CASE WHEN ff=' ' THEN cent END),0) FROM zwidtaus")
            != SqlZeile::Gefunden)
            return false;
        zahlen->gut = q.value(0).toInt();
        zahlen->fehler = q.value(1).toInt();
        zahlen->cent = q.value(2).toLongLong();
    }
    return t.commit();
}

// The table, or one left from before (its rows are emptied below, so they
// never reach the file), with the column of the fee year.
bool Lastschriften::tabelleAnlegen()
{
    if (!SqlAusfuehren("CREATE TEMPORARY TABLE IF NOT EXISTS zwidtaus (mid int, name text, inhaber text, "
                       "blz int64, konto int64, bank text, cent int64, ff char, jahr int, "
                       "PRIMARY KEY (blz ASC, konto ASC, mid ASC))"))
        return false;
    QSqlQuery q;
    const SqlZeile z =
        SqlErsteZeile(q, "SELECT 1 FROM pragma_table_info('zwidtaus','temp') WHERE name='jahr'");
    return z == SqlZeile::Gefunden
        || (z == SqlZeile::Keine && SqlAusfuehren("ALTER TABLE zwidtaus ADD COLUMN jahr int"));
}

bool Lastschriften::entfernen()
{
    return SqlAusfuehren("DROP TABLE IF EXISTS zwidtaus");
}

bool Lastschriften::guteZeilen(const std::function<bool(const Lastschrift&)>& je) const
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT mid,inhaber,blz,konto,cent,jahr FROM zwidtaus WHERE ff!='F' ORDER BY blz,konto,mid"))
        return false;
    const QDate heute = QDate::currentDate();
    Lastschrift z;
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

bool Lastschriften::fehlerZeilen(const std::function<bool(int mid, const QString& text)>& je) const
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

bool Lastschriften::mitDatum(bool* datum)
{
    QString konto;
    const SqlZeile z = ParameterSpeicher::lesen(ZahlKontoDtausKey, &konto);
    *datum = z == SqlZeile::Gefunden && konto.length() > 1;
    return z != SqlZeile::Fehler;
}

LastschriftAbschluss Lastschriften::abschliessen(const QDate& datum)
{
    SqlTransaktion t;
    QSqlQuery q;
    if (!t.begin() || SqlErsteZeile(q, "SELECT count(*) FROM zwidtaus WHERE ff!='F'") != SqlZeile::Gefunden)
        return LastschriftAbschluss::Fehler;
    const int gut = q.value(0).toInt();
    q.finish();
    switch (ZahlLaufPruefen(lauf)) {
    case ZahlLaufStand::Gleich:
        break;
    case ZahlLaufStand::Geaendert:
        return LastschriftAbschluss::NichtOffen;
    case ZahlLaufStand::Fehler:
        return LastschriftAbschluss::Fehler;
    }
    // Each debit of the file marks its own row, and only while that row is
    // still the open debit it was prepared from, for the same fee year.
    QString update = "UPDATE zahllauf SET done='J'";
    if (datum.isValid() && datum.year() > 1900)
        update += ",bausteinb='" + UtilDbDatum(datum) + "'";
    update += " WHERE art='D' AND IFNULL(sperren,'')<>'J'";
    if (!mitErledigten)
        update += " AND IFNULL(done,'')<>'J'";
    update += " AND EXISTS (SELECT 1 FROM zwidtaus z WHERE z.ff!='F' AND z.mid=zahllauf.mid "
              "AND z.cent=zahllauf.cent AND z.jahr=IFNULL(zahllauf.jahr,0))";
    const int vermerkt = SqlZeilenGeaendert(q, update);
    if (vermerkt < 0)
        return LastschriftAbschluss::Fehler;
    if (vermerkt != gut)
        return LastschriftAbschluss::NichtOffen;
    return ZahlStatusDtausErledigt() && t.commit() ? LastschriftAbschluss::Vermerkt : LastschriftAbschluss::Fehler;
}

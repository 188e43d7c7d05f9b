/*
 * Keeps the settings that account numbers and donation texts are built from in one in-memory copy,
 * read from the parameter store on first use. The getters go through UtilInit(false), which
 * returns at once while the copy is loaded; after UtilClear the next getter reads anew. The
 * account builders put a stored prefix before a member number, unit account or supplier number.
 * UtilKtoText goes the other way: it looks for the account in kontenplan, then tries the unit,
 * supplier and member prefixes in that order to find a name.
 */
#include "core/util.h"
#include "core/adressspeicher.h"
#include "core/parameterspeicher.h"
#include "core/utilsql.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// The defaults here are what the getters return for a key the store does not hold. spendeAdr is
// indexed directly by the caller's number, so slot 0 stays unused.
struct Einstellungen {
    bool geladen = false;
    QString gliederung;
    int beitragAb = 0;
    QString abgrAktiv;
    QString abgrPassiv;
    QString bankGeb;
    QString prefMitglied;
    int addMitglied = 0;
    QString prefGliederung;
    QString prefLief;
    QString spendeAdr[7];  // 1..3 Adr1..3, 4 Ort, 5 Funkt, 6 Abs
    long long spendeMin = 0;
    int ebeneSelbst = 0;
};

Einstellungen cache;

// The first column of the first row of `sql`, whose one placeholder takes
// `schluessel`, in *wert; false when there is none.
bool hatZeile(const char* sql, const QString& schluessel, QString* wert)
{
    QSqlQuery q;
    if (!q.prepare(QString::fromLatin1(sql)))
        return false;
    q.addBindValue(schluessel);
    // A failed query and an empty result both give false, so callers fall back the same way for
    // either. A row whose column is NULL still counts as found and yields an empty text.
    if (SqlErsteZeile(q) != SqlZeile::Gefunden)
        return false;
    *wert = q.value(0).toString();
    return true;
}

}  // namespace

void UtilInit(bool force)
{
    if (!force && cache.geladen)
        return;

    ParameterSpeicher::Werte werte;
    if (ParameterSpeicher::gruppe(QString(), &werte)) {
        // Only keys present are assigned: on a forced reload a key that has gone keeps its former
        // value, unless UtilClear ran before.
        for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
            const QString& key = it.key();
            const QString& wert = it.value();
            if (key == "General/Gliederung")
                cache.gliederung = wert;
            else if (key == "General/BeitragAb")
                cache.beitragAb = wert == "J" ? 1 : wert == "X" ? 2 : 0;
            else if (key == "Konten/AbgrAktiv")
                cache.abgrAktiv = wert;
            else if (key == "Konten/AbgrPassiv")
                cache.abgrPassiv = wert;
            else if (key == "Konten/BankGeb")
                cache.bankGeb = wert;
            else if (key == "Konten/PrefMitglied")
                cache.prefMitglied = wert;
            else if (key == "Konten/AddMitglied")
                cache.addMitglied = wert.toInt();
            else if (key == "Konten/PrefGliederung")
                cache.prefGliederung = wert;
            else if (key == "Konten/PrefLief")
                cache.prefLief = wert;
            else if (key == "Spende/Adr1")
                cache.spendeAdr[1] = wert;
            else if (key == "Spende/Adr2")
                cache.spendeAdr[2] = wert;
            else if (key == "Spende/Adr3")
                cache.spendeAdr[3] = wert;
            else if (key == "Spende/Abs")
                cache.spendeAdr[6] = wert;
            else if (key == "Spende/Ort")
                cache.spendeAdr[4] = wert;
            else if (key == "Spende/Funkt")
                cache.spendeAdr[5] = wert;
            else if (key == "Spende/Min")
                cache.spendeMin = wert.toLongLong();
        }
    }

    // Reset first, or a reload whose unit is not in verband would keep the level of the former
    // one.
    cache.ebeneSelbst = 0;
    if (!cache.gliederung.isEmpty()) {
        QString ebene;
        if (hatZeile("SELECT ebene FROM verband WHERE namekurz=? LIMIT 1", cache.gliederung, &ebene))
            cache.ebeneSelbst = ebene.toInt();
    }
    // Set even when the group could not be read, so the getters do not query again until UtilClear
    // or a forced call.
    cache.geladen = true;
}

void UtilClear()
{
    cache = Einstellungen();
}

QString UtilSelbst()
{
    UtilInit(false);
    return cache.gliederung;
}

int UtilSelbstEbene()
{
    UtilInit(false);
    return cache.ebeneSelbst;
}

int UtilBeitragAb()
{
    UtilInit(false);
    return cache.beitragAb;
}

QString UtilBankGebKonto()
{
    UtilInit(false);
    return cache.bankGeb;
}

long long UtilSpendeMin()
{
    UtilInit(false);
    return cache.spendeMin;
}

QString UtilSpendeAdr(int n)
{
    UtilInit(false);
    if (n < 1 || n > 6)
        return QString();
    return cache.spendeAdr[n];
}

QString UtilAbgrAktiv()
{
    UtilInit(false);
    return cache.abgrAktiv;
}

QString UtilAbgrPassiv()
{
    UtilInit(false);
    return cache.abgrPassiv;
}

QString UtilMIDKonto(int mid)
{
    UtilInit(false);
    // A negative number asks for the bare prefix.
    if (mid < 0)
        return cache.prefMitglied;
    // Widened before adding, so the sum cannot overflow an int. With prefix "14" and offset 10000,
    // member 25 gets "1410025".
    return cache.prefMitglied + QString::number(static_cast<long long>(mid) + cache.addMitglied);
}

QString UtilGlKonto(QString unitAccount)
{
    UtilInit(false);
    return cache.prefGliederung + unitAccount;
}

QString UtilLsKonto(QString supplier)
{
    UtilInit(false);
    QString bukto;
    // Without a supplier row, or with an empty bukto, the name as passed in follows the prefix
    // instead.
    if (hatZeile("SELECT bukto FROM lieferant WHERE bez=?", SqlSchluessel(supplier), &bukto)
        && !bukto.isEmpty())
        return cache.prefLief + bukto;
    return cache.prefLief + supplier;
}

QString UtilKtoText(QString account)
{
    UtilInit(false);
    const QString k = SqlSchluessel(account);
    if (k.length() < 2)
        return QString();

    QString text;
    // A row found here ends the search, even if its text is empty.
    if (hatZeile("SELECT text FROM kontenplan WHERE konto=?", k, &text))
        return text;

    // An empty prefix matches every account, and the whole of it is then looked up as bukto.
    // Without a hit the search goes on below.
    if (k.startsWith(cache.prefGliederung)) {
        const QString rest = k.mid(cache.prefGliederung.length());
        QString namekurz;
        if (hatZeile("SELECT namekurz FROM verband WHERE bukto=?", rest, &namekurz)) {
            QString name1;
            if (hatZeile("SELECT name1 FROM adresse WHERE art='V' AND key=?", namekurz, &name1))
                return name1;
            return namekurz;
        }
    }

    // An empty prefix would match every account, and the bare prefix leaves nothing to look up;
    // both are skipped.
    if (!cache.prefLief.isEmpty() && k.startsWith(cache.prefLief) && k.length() > cache.prefLief.length()) {
        const QString rest = k.mid(cache.prefLief.length());
        QString key;
        // Mirrors UtilLsKonto, which appends the supplier's name when there is no bukto: the rest
        // is then itself the key.
        if (!hatZeile("SELECT bez FROM lieferant WHERE bukto=?", rest, &key))
            key = rest;
        QString name1;
        if (hatZeile("SELECT name1 FROM adresse WHERE art='L' AND key=?", key, &name1))
            return name1;
    }

    if (k.startsWith(cache.prefMitglied)) {
        // Reverses UtilMIDKonto: "1410025" with prefix "14" and offset 10000 gives 25. A rest that
        // is no number counts as 0 before the offset is taken off.
        const long long n = k.mid(cache.prefMitglied.length()).toLongLong() - cache.addMitglied;
        // The range also keeps the cast to int below from losing digits.
        if (n >= 1 && n <= 999998) {
            QSqlQuery q;
            const QString key = MitgliedKey(static_cast<int>(n));
            if (SqlErsteZeile(q, "SELECT name1,name2 FROM adresse WHERE art='M' AND key='" + key + "'")
                == SqlZeile::Gefunden)
                return "MID " + QString::number(n) + " " + q.value(0).toString() + ", " + q.value(1).toString();
        }
        return QString();
    }
    return QString();
}

/*
 * Loads and stores rows of the table mitglied, with SQL built from one list of column names and a
 * set of chosen columns. The position of a column in that list ties everything together: it is the
 * bit in the set, the order of names in a statement, the order of bound values and the index of a
 * result. Statements are prepared on first use and kept, the changing ones once for each set of
 * columns. The object therefore carries state between calls, and a caller binds all placeholders
 * anew before each run.
 */
#include "core/mitgliedspeicher.h"

#include <QStringList>

namespace {

// Indexed by Spalte, so the order must be that of the enumeration; a name too few would leave a
// null pointer at the end. The names go into the SQL text unquoted.
const char* const spaltenNamen[Mitglied::Spalten] = {
    "intnr", "gliederung", "wohngliederung", "sex",      "nation",  "tel",        "gebdat",
    "zahlart", "beitrag",  "eintritt",       "austritt", "bezahlt", "zahlstatus", "statusdatum",
};

// The names of the chosen columns, in the table's order.
QStringList namen(Mitglied::Auswahl spalten)
{
    QStringList n;
    for (int s = 0; s < Mitglied::Spalten; ++s)
        if (spalten.enthaelt(Mitglied::Spalte(s)))
            n << QLatin1String(spaltenNamen[s]);
    return n;
}

// A null QString would be bound as SQL NULL. This gives a string that is not null instead, so text
// columns never receive NULL from here.
QString text(const QString& t)
{
    return t.isNull() ? QString(QLatin1String("")) : t;
}

}  // namespace

const char* Mitglied::name(Spalte spalte)
{
    return spaltenNamen[spalte];
}

QVariant Mitglied::wert(Spalte spalte) const
{
    // Without a default branch the compiler can warn when a new column is missing here or in
    // setze().
    switch (spalte) {
    case FIntNr:
        return intnr;
    case FGliederung:
        return text(gliederung);
    case FWohngliederung:
        return text(wohngliederung);
    case FSex:
        return text(sex);
    case FNation:
        return text(nation);
    case FTel:
        return text(tel);
    case FGebdat:
        return text(gebdat);
    case FZahlart:
        return text(zahlart);
    case FBeitrag:
        return beitrag;
    case FEintritt:
        return text(eintritt);
    case FAustritt:
        return text(austritt);
    case FBezahlt:
        return text(bezahlt);
    case FZahlstatus:
        return text(zahlstatus);
    case FStatusdatum:
        return text(statusdatum);
    case Spalten:
        break;
    }
    return QVariant();
}

// The counterpart of wert(). An SQL NULL becomes 0 or an empty text, so a row read and written
// back whole no longer holds NULL in these columns.
void Mitglied::setze(Spalte spalte, const QVariant& w)
{
    switch (spalte) {
    case FIntNr:
        intnr = w.toInt();
        break;
    case FGliederung:
        gliederung = w.toString();
        break;
    case FWohngliederung:
        wohngliederung = w.toString();
        break;
    case FSex:
        sex = w.toString();
        break;
    case FNation:
        nation = w.toString();
        break;
    case FTel:
        tel = w.toString();
        break;
    case FGebdat:
        gebdat = w.toString();
        break;
    case FZahlart:
        zahlart = w.toString();
        break;
    case FBeitrag:
        beitrag = w.toLongLong();
        break;
    case FEintritt:
        eintritt = w.toString();
        break;
    case FAustritt:
        austritt = w.toString();
        break;
    case FBezahlt:
        bezahlt = w.toString();
        break;
    case FZahlstatus:
        zahlstatus = w.toString();
        break;
    case FStatusdatum:
        statusdatum = w.toString();
        break;
    case Spalten:
        break;
    }
}

Mitglied::Auswahl::Auswahl(std::initializer_list<Spalte> spalten)
{
    for (Spalte s : spalten)
        *this << s;
}

Mitglied::Auswahl Mitglied::Auswahl::alle()
{
    Auswahl a;
    for (int s = 0; s < Spalten; ++s)
        a << Spalte(s);
    return a;
}

Mitglied::Auswahl& Mitglied::Auswahl::operator<<(Spalte spalte)
{
    // One bit per column: column 3 sets the value 8, and adding it twice changes nothing. An
    // unsigned int of 32 bits has room for columns 0 to 31.
    bits |= 1u << spalte;
    return *this;
}

// The query stays owned by this object. A failed preparation gives null and is tried again at the
// next call, for instance once the table exists.
QSqlQuery* MitgliedSpeicher::Anweisung::bereit()
{
    if (!vorbereitet) {
        // Qt wants this set before the query is prepared or run; results are then read forwards
        // only, without caching rows.
        q.setForwardOnly(true);
        vorbereitet = q.prepare(sql);
    }
    return vorbereitet ? &q : nullptr;
}

// The last statement moves a leaving date only to a smaller value. A row with the same or a
// smaller one, or with NULL, is not touched.
MitgliedSpeicher::MitgliedSpeicher()
    : lesen("SELECT " + namen(Mitglied::Auswahl::alle()).join(',') + " FROM mitglied WHERE mid=?")
    , loeschen("DELETE FROM mitglied WHERE mid=?")
    , austritt("UPDATE mitglied SET austritt=? WHERE mid=? AND austritt>?")
{
}

MitgliedSpeicher::~MitgliedSpeicher() = default;

QSqlQuery* MitgliedSpeicher::aenderung(Mitglied::Auswahl spalten)
{
    std::unique_ptr<Anweisung>& a = aenderungen[spalten.schluessel()];
    // join() puts "=?," between the names and the last "=?" is added by hand: sex and tel give
    // "SET sex=?,tel=? WHERE mid=?". An empty selection would give broken SQL, so aendere()
    // returns before it gets here.
    if (!a)
        a = std::make_unique<Anweisung>("UPDATE mitglied SET " + namen(spalten).join("=?,") + "=? WHERE mid=?");
    return a->bereit();
}

QSqlQuery* MitgliedSpeicher::einfuegung(Mitglied::Auswahl spalten)
{
    std::unique_ptr<Anweisung>& a = einfuegungen[spalten.schluessel()];
    if (!a) {
        // mid always comes first, which is why fuegeEin() binds the columns from 1 on. An empty
        // selection still gives a valid statement, with mid alone.
        const QStringList n = QStringList("mid") + namen(spalten);
        a = std::make_unique<Anweisung>("INSERT INTO mitglied (" + n.join(',') + ") VALUES ("
                                        + QStringList(n.size(), QStringLiteral("?")).join(',') + ")");
    }
    return a->bereit();
}

// Binds the chosen columns' values in the table's order from the
// placeholder `ab` on; the placeholder after them.
int MitgliedSpeicher::binde(QSqlQuery& q, const Mitglied& mitglied, Mitglied::Auswahl spalten, int ab)
{
    for (int s = 0; s < Mitglied::Spalten; ++s)
        if (spalten.enthaelt(Mitglied::Spalte(s)))
            q.bindValue(ab++, mitglied.wert(Mitglied::Spalte(s)));
    return ab;
}

// Expects `mid` to be set and fills in the other fields. When no row is found or the query fails,
// they keep their values.
SqlZeile MitgliedSpeicher::lies(Mitglied* mitglied)
{
    QSqlQuery* q = lesen.bereit();
    if (!q)
        return SqlZeile::Fehler;
    q->bindValue(0, mitglied->mid);
    const SqlZeile zeile = SqlErsteZeile(*q);
    if (zeile == SqlZeile::Gefunden)
        for (int s = 0; s < Mitglied::Spalten; ++s)
            mitglied->setze(Mitglied::Spalte(s), q->value(s));
    // The statement lets go of the table until it runs again.
    q->finish();
    return zeile;
}

bool MitgliedSpeicher::schreibe(const Mitglied& mitglied)
{
    bool gefunden = false;
    // A failed update ends here without an insert; only one that ran and met no row leads to
    // fuegeEin().
    return aendere(mitglied, Mitglied::Auswahl::alle(), &gefunden)
           && (gefunden || fuegeEin(mitglied, Mitglied::Auswahl::alle()));
}

bool MitgliedSpeicher::aendere(const Mitglied& mitglied, Mitglied::Auswahl spalten, bool* gefunden)
{
    // Cleared first, so that it is false after a failure too. With an empty selection it stays
    // false although the row may exist, since nothing is looked up.
    if (gefunden)
        *gefunden = false;
    if (spalten.leer())
        return true;
    QSqlQuery* q = aenderung(spalten);
    if (!q)
        return false;
    // binde() returns the placeholder behind the columns, which is that of mid in the WHERE
    // clause.
    q->bindValue(binde(*q, mitglied, spalten, 0), mitglied.mid);
    if (!SqlAusfuehren(*q))
        return false;
    // SQLite counts the rows matched, even if the new values equal the old ones.
    if (gefunden)
        *gefunden = q->numRowsAffected() > 0;
    return true;
}

bool MitgliedSpeicher::fuegeEin(const Mitglied& mitglied, Mitglied::Auswahl spalten)
{
    QSqlQuery* q = einfuegung(spalten);
    if (!q)
        return false;
    q->bindValue(0, mitglied.mid);
    binde(*q, mitglied, spalten, 1);
    return SqlEinfuegen(*q);
}

bool MitgliedSpeicher::loesche(int mid)
{
    QSqlQuery* q = loeschen.bereit();
    if (!q)
        return false;
    q->bindValue(0, mid);
    return SqlAusfuehren(*q);
}

// Gives a free number from `von` to `bis`, or -1 when none is left or a query fails. Nothing is
// reserved: until a row is inserted, the next call gives the same number.
int MitgliedSpeicher::neueNummer(int von, int bis)
{
    QSqlQuery q;
    q.prepare("SELECT MAX(mid) FROM mitglied WHERE mid BETWEEN ? AND ?");
    q.bindValue(0, von);
    q.bindValue(1, bis);
    if (SqlErsteZeile(q) != SqlZeile::Gefunden)
        return -1;
    // MAX over no rows still yields one row, holding NULL: the range is empty.
    if (q.value(0).isNull())
        return von;
    if (q.value(0).toInt() < bis)
        return q.value(0).toInt() + 1;
    // The highest is taken: the lowest gap.
    q.prepare("SELECT MIN(n) FROM (SELECT ? AS n UNION SELECT mid+1 FROM mitglied WHERE mid BETWEEN ? AND ?) "
              "WHERE n<=? AND n NOT IN (SELECT mid FROM mitglied)");
    // Placeholders are von, von, bis, bis. With 1 to 5 and 1, 2, 5 taken, the candidates are 1, 2,
    // 3 and 6; 6 exceeds bis, 1 and 2 are taken, so 3 results. A full range leaves NULL.
    for (int i = 0; i < 4; ++i)
        q.bindValue(i, i == 0 || i == 1 ? von : bis);
    return SqlErsteZeile(q) == SqlZeile::Gefunden && !q.value(0).isNull() ? q.value(0).toInt() : -1;
}

bool MitgliedSpeicher::austreten(int mid, const QString& datum)
{
    QSqlQuery* q = austritt.bereit();
    if (!q)
        return false;
    // The date is bound twice, as new value and as limit. As NULL it would make the comparison
    // fail for every row. True means the statement ran, not that a row changed.
    q->bindValue(0, text(datum));
    q->bindValue(1, mid);
    q->bindValue(2, text(datum));
    return SqlAusfuehren(*q);
}

/*
 * Maps address and bank records to table rows through the two column tables below, which drive the
 * SQL text, the binding and the filling of records alike. The public overloads turn a record into
 * a list of texts or back, and the private overloads run one table's statements on such lists
 * without knowing the record type. Values travel by position only, so a list must keep the column
 * order its Tabelle was built with.
 */
#include "core/adressspeicher.h"

#include <QVariant>

#include "core/util.h"

// The rows must stand in the order of the enum Spalte: schreibe() picks the names out of the
// cleaned texts by FName1 and FName2.
const Textspalte<Adresse> Adresse::spalten[Adresse::Spalten] = {
    {&Adresse::name1, "name1", 60}, {&Adresse::name2, "name2", 60}, {&Adresse::strasse, "strasse", 60},
    {&Adresse::plz, "plz", 10},     {&Adresse::ort, "ort", 60},     {&Adresse::land, "land", 60},
    {&Adresse::mail, "mail", 80},
};

const Textspalte<Bankverbindung> Bankverbindung::spalten[Bankverbindung::Spalten] = {
    {&Bankverbindung::inhaber, "inhaber", 27}, {&Bankverbindung::nummer, "nummer", 12},
    {&Bankverbindung::blz, "blz", 8},          {&Bankverbindung::bank, "bank", 27},
    {&Bankverbindung::bic, "bic", 12},         {&Bankverbindung::iban, "iban", 35},
};

QString MitgliedKey(int mid)
{
    return QString::asprintf("%08i", mid);
}

// The argument becomes part of the statement's text and is not bound, so it must be valid SQL:
// "m.id" gives printf('%08d',m.id). The format has to agree with MitgliedKey(), or joins miss the
// stored rows.
QString MitgliedKeySql(const QString& mid)
{
    return "printf('%08d'," + mid + ")";
}

namespace {

template <typename Satz>
QStringList spaltenNamen()
{
    QStringList namen;
    for (const Textspalte<Satz>& s : Satz::spalten)
        namen << QString::fromLatin1(s.name);
    return namen;
}

// The record's texts in the order of its columns, cleaned for storing.
template <typename Satz>
QStringList bereinigt(const Satz& satz)
{
    QStringList texte;
    texte.reserve(Satz::Spalten);
    for (const Textspalte<Satz>& s : Satz::spalten)
        texte << SqlText(satz.*s.wert);
    return texte;
}

bool keinText(const QStringList& texte)
{
    for (const QString& t : texte)
        if (!t.isEmpty())
            return false;
    return true;
}

// Needs at least ab + Spalten values; an address starts at 1 because its search key comes first.
template <typename Satz>
void setzeTexte(Satz* satz, const QStringList& werte, int ab)
{
    for (int i = 0; i < Satz::Spalten; ++i)
        satz->*Satz::spalten[i].wert = werte.at(ab + i);
}

// Binds texts by position from `ab` on. A text that is null goes in as an
// empty one, as it would between quotes: no column gets NULL.
void binde(QSqlQuery& q, int ab, const QStringList& werte)
{
    for (int i = 0; i < werte.size(); ++i) {
        const QString& w = werte.at(i);
        q.bindValue(ab + i, w.isNull() ? QString(QLatin1String("")) : w);
    }
}

QString platzhalter(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(',');
}

}  // namespace

bool Adresse::leer() const
{
    return keinText(bereinigt(*this));
}

bool Bankverbindung::leer() const
{
    return keinText(bereinigt(*this));
}

// The placeholders' order is what schreibe() binds by: UPDATE takes the values before art and key,
// INSERT takes them after. Columns a and b give "SET a=?,b=?", the last "=?" being added because
// join() only fills the gaps.
AdressSpeicher::Tabelle::Tabelle(const char* tabelle, const QStringList& spalten)
    : name(QString::fromLatin1(tabelle))
    , spalten(spalten)
{
    const QString wo = " WHERE art=? AND key=?";
    lesen.sql = "SELECT " + spalten.join(',') + " FROM " + name + wo;
    aendern.sql = "UPDATE " + name + " SET " + spalten.join("=?,") + "=?" + wo;
    einfuegen.sql = "INSERT INTO " + name + " (art,key," + spalten.join(',') + ") VALUES ("
                    + platzhalter(spalten.size() + 2) + ")";
    loeschen.sql = "DELETE FROM " + name + wo;
}

// A failed preparation is not remembered, so the next call tries again.
QSqlQuery* AdressSpeicher::Anweisung::bereit()
{
    if (!vorbereitet) {
        q.setForwardOnly(true);
        vorbereitet = q.prepare(sql);
    }
    return vorbereitet ? &q : nullptr;
}

AdressSpeicher::AdressSpeicher()
    : adressen("adresse", QStringList("suchname") + spaltenNamen<Adresse>())
    , banken("bankverbindung", spaltenNamen<Bankverbindung>())
{
}

SqlZeile AdressSpeicher::lies(Adresse* adresse)
{
    QStringList werte;
    const SqlZeile zeile = lies(adressen, adresse->art, adresse->key, &werte);
    if (zeile == SqlZeile::Gefunden) {
        adresse->suchname = werte.at(0);
        setzeTexte(adresse, werte, 1);
    }
    return zeile;
}

SqlZeile AdressSpeicher::lies(Bankverbindung* bank)
{
    QStringList werte;
    const SqlZeile zeile = lies(banken, bank->art, bank->key, &werte);
    if (zeile == SqlZeile::Gefunden)
        setzeTexte(bank, werte, 0);
    return zeile;
}

bool AdressSpeicher::schreibe(const Adresse& adresse)
{
    const QStringList texte = bereinigt(adresse);
    // The search key is not among these texts, so a record holding nothing but a suchname loses
    // its row.
    if (keinText(texte))
        return loesche(adressen, adresse.art, adresse.key);
    const QString suchname = SuchName(texte.at(Adresse::FName1), texte.at(Adresse::FName2));
    return schreibe(adressen, adresse.art, adresse.key, QStringList(suchname) + texte);
}

bool AdressSpeicher::schreibe(const Bankverbindung& bank)
{
    const QStringList texte = bereinigt(bank);
    if (keinText(texte))
        return loesche(banken, bank.art, bank.key);
    return schreibe(banken, bank.art, bank.key, texte);
}

// When the first deletion fails the second is not tried; only a caller's transaction makes the two
// one step.
bool AdressSpeicher::loesche(const QString& art, const QString& key)
{
    return loesche(adressen, art, key) && loesche(banken, art, key);
}

// Appends to werte, which the callers pass in empty, and only when a row was found.
SqlZeile AdressSpeicher::lies(Tabelle& t, const QString& art, const QString& key, QStringList* werte)
{
    QSqlQuery* q = t.lesen.bereit();
    if (!q)
        return SqlZeile::Fehler;
    binde(*q, 0, {art, key});
    const SqlZeile zeile = SqlErsteZeile(*q);
    if (zeile == SqlZeile::Gefunden)
        for (int i = 0; i < t.spalten.size(); ++i)
            *werte << q->value(i).toString();
    // The statement lets go of the table until it runs again.
    q->finish();
    return zeile;
}

bool AdressSpeicher::schreibe(Tabelle& t, const QString& art, const QString& key, const QStringList& werte)
{
    QSqlQuery* aendern = t.aendern.bereit();
    QSqlQuery* einfuegen = t.einfuegen.bereit();
    // Both statements must be ready before either runs, so a failed preparation leaves the row
    // untouched.
    if (!aendern || !einfuegen)
        return false;
    binde(*aendern, 0, werte);
    // With an address's eight values at 0 to 7, art and key land at 8 and 9.
    binde(*aendern, int(werte.size()), {art, key});
    binde(*einfuegen, 0, {art, key});
    binde(*einfuegen, 2, werte);
    return SqlAendernOderEinfuegen(*aendern, *einfuegen);
}

bool AdressSpeicher::loesche(Tabelle& t, const QString& art, const QString& key)
{
    QSqlQuery* q = t.loeschen.bereit();
    if (!q)
        return false;
    binde(*q, 0, {art, key});
    return SqlAusfuehren(*q);
}

#include "masterdata/akkredlauf.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "core/adressspeicher.h"
#include "core/csvformat.h"
#include "core/fehlergrund.h"
#include "core/sqlleser.h"
#include "core/utilformat.h"
#include "core/utilsql.h"

namespace {

// The time between two reports of progress.
const qint64 fortschrittMs = 50;

const QStringList kopf = {"MID",  "Vorname",    "Nachname",    "Strasse", "PLZ",    "Stadt",
                          "Land", "Gliederung", "Bezahlt bis", "Beitrag", "Zahlart"};

// D3: a member paid up to it or later counts as paid.
QDate bezahltAb(const QDate& stichtag)
{
    return stichtag.addMonths(-3);
}

// The columns the statement gives, in this order.
enum Spalte { Mid, Name1, Name2, Strasse, Plz, Ort, Land, Gliederung, Wohngliederung, Bezahlt, Beitrag, Zahlart };

// The order of the lines: the sort keys of the choice, then the member
// number. A name is surname and first name joined by a comma.
QString reihenfolge(int sortierung)
{
    const QString name = "ifnull(a.name1,'')||','||ifnull(a.name2,'')";
    switch (sortierung) {
    case 1:
        return name + ",m.mid";
    case 2:
        return "ifnull(a.plz,'')," + name + ",m.mid";
    case 3:
        return "m.gliederung,m.mid";
    case 4:
        return "m.gliederung," + name + ",m.mid";
    case 5:
        return "m.gliederung,ifnull(a.plz,'')||','||" + name + ",m.mid";
    default:
        return "m.mid";
    }
}

// The members of the list with their addresses, in the list's order; bound
// are the chosen unit, D and, with a payment condition, D3. The unit's
// subtree is a set that each member's unit is looked up in as the members
// go by in number order ("+" keeps SQLite from walking the unit index
// instead, member by member in unit order, which is many times slower).
QString mitgliederSql(const AkkredAuswahl& a)
{
    QString bedingung;
    if (a.zahlstatus == 1)
        bedingung = " AND m.bezahlt>=?";
    else if (a.zahlstatus == 2)
        bedingung = " AND m.bezahlt<?";
    return "WITH RECURSIVE unter(namekurz) AS (SELECT ? UNION "
           "SELECT v.namekurz FROM verband v JOIN unter u ON v.teilvon=u.namekurz) "
           "SELECT m.mid,a.name1,a.name2,a.strasse,a.plz,a.ort,a.land,m.gliederung,m.wohngliederung,"
           "m.bezahlt,m.beitrag,m.zahlart FROM mitglied m JOIN adresse a ON a.art='M' AND a.key="
           + MitgliedKeySql("m.mid")
           + " WHERE +m.gliederung IN (SELECT namekurz FROM unter) AND m.austritt>? AND m.mid<1000000" + bedingung
           + " ORDER BY " + reihenfolge(a.sortierung);
}

// The unit field of a line: the member's unit, with the home unit in
// parentheses when that lies outside the chosen branch. Each unit's parent
// is read once.
class Heimat
{
public:
    explicit Heimat(const QString& gewaehlt)
        : gewaehlt(gewaehlt)
    {
        abfrage.setForwardOnly(true);
        abfrage.prepare("SELECT teilvon FROM verband WHERE namekurz=?");
    }

    QString feld(const QString& g, const QString& w)
    {
        return vermerk(g, w) ? g + " (" + w + ")" : g;
    }
    // Whether the unit table could not be read, and SQLite's reason.
    bool gescheitert() const { return fehler; }
    QString grund() const { return fehlerText; }

private:
    bool vermerk(const QString& g, const QString& w)
    {
        if (w.isEmpty() || w == g)
            return false;
        // A unit met a second time closes a cycle that holds neither the
        // member's unit nor the chosen one: as for a chain that ends there.
        QSet<QString> gesehen;
        for (QString u = w; u != g && u != gewaehlt; u = eltern.value(u)) {
            if (gesehen.contains(u) || !elternLesen(u) || eltern.value(u).isEmpty())
                return true;
            gesehen.insert(u);
        }
        return false;
    }

    // Whether the unit has a row; its parent then is in `eltern`.
    bool elternLesen(const QString& u)
    {
        if (eltern.contains(u))
            return true;
        if (ohneZeile.contains(u))
            return false;
        abfrage.addBindValue(u);
        const bool gefunden = abfrage.exec() && abfrage.next();
        if (gefunden)
            eltern.insert(u, abfrage.value(0).toString());
        else if (abfrage.lastError().isValid()) {
            fehler = true;
            fehlerText = FehlerGrundSqlite(SqlHandle());
        }
        else
            ohneZeile.insert(u);
        abfrage.finish();
        return gefunden;
    }

    const QString gewaehlt;
    QSqlQuery abfrage;
    QHash<QString, QString> eltern;
    QSet<QString> ohneZeile;
    bool fehler = false;
    QString fehlerText;
};

// Writes the lines. Paid-until dates and fees come in few values: each is
// made into its text once.
class Liste
{
public:
    Liste(const AkkredAuswahl& a, CsvSchreiber& datei)
        : datei(datei)
        , d3(bezahltAb(a.stichtag))
        , heimat(a.gliederung)
    {
    }

    void kopfZeile()
    {
        for (int i = 0; i < kopf.size(); ++i)
            datei.write(kopf.at(i), true, i == kopf.size() - 1);
        datei.newLine();
    }

    // The line of the row `z` is at.
    void zeile(const SqlLeser& z)
    {
        datei.write(z.text(Mid), false, false);
        for (int i : {Name2, Name1, Strasse, Plz, Ort, Land})
            datei.write(z.text(i), true, false);
        datei.write(heimat.feld(z.text(Gliederung), z.text(Wohngliederung)), true, false);
        const QString bezahlt = z.text(Bezahlt);
        const QDate bis = UtilDatumAusDb(bezahlt);
        if (bis.isValid() && bis >= d3) {
            datei.write(QString(), false, false);
            datei.write(QString(), false, false);
            datei.write(QString(), false, true);
        } else {
            datei.write(datum(bezahlt, bis), false, false);
            datei.write(betrag(z.zahl(Beitrag)), true, false);
            datei.write(zahlart(z.text(Zahlart)), true, true);
        }
        datei.newLine();
    }

    // Once a unit could not be read, the line is wrong: whether that
    // happened, and SQLite's reason.
    bool lesefehler() const { return heimat.gescheitert(); }
    QString lesegrund() const { return heimat.grund(); }

private:
    QString datum(const QString& gespeichert, const QDate& d)
    {
        auto i = daten.constFind(gespeichert);
        if (i == daten.constEnd())
            i = daten.insert(gespeichert, d.isValid() ? UtilAnzeigeDatum(d) : QString());
        return *i;
    }

    QString betrag(long long cent)
    {
        auto i = betraege.constFind(cent);
        if (i == betraege.constEnd())
            i = betraege.insert(cent, UtilCentText(cent, locale));
        return *i;
    }

    static QString zahlart(const QString& art)
    {
        if (art == QLatin1String("L"))
            return QStringLiteral("Lastschrift");
        if (art == QLatin1String("G"))
            return QStringLiteral("! Lastschrift !");
        return QStringLiteral("Vorkasse");
    }

    CsvSchreiber& datei;
    const QDate d3;
    const QLocale locale;
    Heimat heimat;
    QHash<QString, QString> daten;
    QHash<long long, QString> betraege;
};

}  // namespace

AkkredErgebnis AkkredListeSchreiben(const AkkredAuswahl& auswahl, CsvSchreiber& datei,
                                    const std::function<void(const QString&)>& fortschritt, const bool* abbruch)
{
    AkkredErgebnis e;
    Liste liste(auswahl, datei);
    liste.kopfZeile();

    QStringList werte = {auswahl.gliederung.isNull() ? QString("") : auswahl.gliederung,
                         UtilDbDatum(auswahl.stichtag)};
    if (auswahl.zahlstatus == 1 || auswahl.zahlstatus == 2)
        werte << UtilDbDatum(bezahltAb(auswahl.stichtag));
    SqlLeser mitglieder(mitgliederSql(auswahl));
    // Members that cannot be read, from the first or later, leave their
    // reason in fehlerText().
    mitglieder.start(werte);
    QElapsedTimer uhr;
    while (!liste.lesefehler() && mitglieder.next()) {
        if (abbruch && *abbruch) {
            e.ende = AkkredErgebnis::Ende::Abgebrochen;
            return e;
        }
        if (fortschritt && !(uhr.isValid() && uhr.elapsed() < fortschrittMs)) {
            uhr.start();
            fortschritt(mitglieder.text(Mid));
        }
        liste.zeile(mitglieder);
        ++e.mitglieder;
    }
    if (!mitglieder.fehlerText().isEmpty()) {
        e.ende = AkkredErgebnis::Ende::NichtGelesen;
        e.grund = mitglieder.fehlerText();
    } else if (liste.lesefehler()) {
        e.ende = AkkredErgebnis::Ende::NichtGelesen;
        e.grund = liste.lesegrund();
    }
    return e;
}

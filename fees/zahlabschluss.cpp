#include "fees/zahlabschluss.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "bookkeeping/spendeaufteilung.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "fees/zahllauf.h"

ZahlungAbschluss::ZahlungAbschluss(SpendeAufteilung& spende, const QDate& heute)
    : spende(spende)
    , heute(heute)
{
}

bool ZahlungAbschluss::ausfuehren()
{
    // A closing in which every row can be booked is made in one go. Only
    // when one row fails and the transaction survives it is it undone and
    // made again, now each row under a savepoint of its own, so that a row
    // that fails is undone alone. After a failure that ended the
    // transaction, or hit every row alike, there is nothing to retry.
    return versuche(false) || (wiederholbar && versuche(true));
}

QString ZahlungAbschluss::warnung() const
{
    if (fehler.isEmpty())
        return QString();
    return "Diese Lastschriften sind nicht gebucht, bitte von Hand buchen:\n" + fehler.join('\n');
}

QString ZahlungAbschluss::fehlerText()
{
    return SqlFehlerText("Fehler beim Speichern\nEs wurde nichts abgeschlossen: die Zahlungen sind unverändert und "
                         "können erneut abgeschlossen werden.");
}

bool ZahlungAbschluss::versuche(bool einzeln)
{
    zeilenEinzeln = einzeln;
    wiederholbar = false;
    fehler.clear();
    buchung.vergessen();
    // The contribution records of the whole closing, as one series.
    struct Serie {
        SpendeAufteilung& s;
        explicit Serie(SpendeAufteilung& s) : s(s) { s.beginSerie(); }
        ~Serie() { s.endeSerie(); }
    } serie(spende);
    SqlTransaktion t;
    QList<Zeile> zeilen;
    if (!t.begin() || !leseZeilen(&zeilen))
        return false;
    for (const Zeile& z : zeilen) {
        if (fortschritt)
            fortschritt(QString::number(z.mid));
        if (!schliesseAb(z, t))
            return false;
    }
    if (!t.intakt() || !ZahllaufLoeschen() || !t.commit()) {
        wiederholbar = false;
        fehler.clear();
        return false;
    }
    return true;
}

bool ZahlungAbschluss::leseZeilen(QList<Zeile>* zeilen) const
{
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT mid,statusneu,art,bausteinm,bausteinb,cent,jahr from zahllauf WHERE done='J' ORDER BY mid"))
        return false;
    while (q.next()) {
        const int mid = q.value(0).toInt();
        const QString datum = q.value(4).toString();
        zeilen->append({mid, q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), datum,
                        UtilDatumAusDb(datum), q.value(5).toLongLong(), ZahlZeilenJahr(q.value(6), mid, heute)});
    }
    return !q.lastError().isValid();
}

bool ZahlungAbschluss::schliesseAb(const Zeile& z, const SqlTransaktion& aussen)
{
    bool gebucht = false;
    if (z.art == "D") {
        QString grund = ohneBuchung(z);
        if (grund.isEmpty()) {
            gebucht = bucheLastschrift(z, &grund);
            // A row is passed over only for a fault of its own, while the
            // whole closing can still be stored; once SQLite has ended the
            // transaction nothing more is written.
            if (!gebucht && (!zeilenEinzeln || !aussen.intakt() || stoerung)) {
                wiederholbar = aussen.intakt() && !stoerung;
                return false;
            }
            // Its savepoint has undone the row's bookings, with their
            // numbers.
            if (!gebucht)
                buchung.vergessen();
        }
        if (!gebucht)
            nenne(z, grund);
    }
    // A collected fee leaves the member without a payment status, also when
    // it moved no paid-until date (the member had paid that year otherwise
    // meanwhile): the next run bills the next year as usual.
    Mitglied m(z.mid);
    m.zahlstatus = gebucht ? QStringLiteral(" ") : z.statusneu;
    m.statusdatum = UtilDbDatum(heute);
    return mitglieder.aendere(m, {Mitglied::FZahlstatus, Mitglied::FStatusdatum}) && aussen.intakt();
}

QString ZahlungAbschluss::ohneBuchung(const Zeile& z)
{
    if (z.konto.isEmpty())
        return "kein Konto der Lastschrift";
    if (z.datumText.trimmed().isEmpty())
        return "kein Lastschriftdatum";
    if (!z.datum.isValid())
        return "Lastschriftdatum nicht lesbar";
    return QString();
}

void ZahlungAbschluss::nenne(const Zeile& z, const QString& grund)
{
    fehler << QString("MID %1: %2 EUR, %3").arg(z.mid).arg(UtilCentText(z.cent, QLocale()), grund);
}

bool ZahlungAbschluss::bucheLastschrift(const Zeile& z, QString* grund)
{
    SqlTransaktion zeile;
    *grund = "Fehler beim Speichern";
    const bool ok = (!zeilenEinzeln || zeile.begin()) && bucheBeitrag(z, grund) && (!zeilenEinzeln || zeile.commit());
    // Asked before the row's savepoint is undone, which would hide it.
    stoerung = !ok && SqlMaschinenfehler();
    return ok;
}

bool ZahlungAbschluss::bucheBeitrag(const Zeile& z, QString* grund)
{
    if (!spende.setBeitrag(z.mid, 'M', QDate(z.jahr, 12, 31), z.jahr)) {
        *grund = "Mitglied nicht lesbar";
        return false;
    }
    const Aufteilung a = spende.aufteilung(false, z.cent);
    if (a.hauptKonto.isEmpty()) {
        *grund = "kein Hauptkonto für den Mitgliedsbeitrag";
        return false;
    }
    const int lfd =
        buchung.buche(z.datum, 0, a.kost, QString(), a.text, z.cent, z.konto, a.hauptKonto, QString(), QString());
    if (lfd < 1) {
        *grund = "Fehler beim Generieren der Nummer";
        return false;
    }
    for (const Aufteilung::Zeile& zeile : a.zeilen) {
        if (zeile.cent != 0 && !zeile.konto.isEmpty()
            && buchung.buche(z.datum, 0, zeile.kost, QString(), a.text, zeile.cent, a.hauptKonto, zeile.konto,
                             QString(), QString())
                   < 1) {
            *grund = "Fehler bei der Aufteilungsbuchung";
            return false;
        }
    }
    if (!spende.write(z.datum, lfd)) {
        *grund = "Fehler beim Speichern des Beitrags";
        return false;
    }
    *grund = "Fehler beim Speichern";
    return true;
}

/*
 * Each function prepares its own query on the default connection, binds the values by position and
 * returns failure as soon as a step fails. Single settings are matched by exact key, groups by a
 * key range in SQL. Replacing a group also tests the prefix in memory, and the two tests must
 * agree on what belongs to a group.
 */
#include "core/parameterspeicher.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// The keys of a group lie between its name with a slash and its name with
// the character after the slash ('0'), both as bound values.
void gruppeBinden(QSqlQuery& q, const QString& name)
{
    // The lower bound comes first, as both statements ask key>=? before key<?. For "Mail" the
    // range runs from "Mail/" to below "Mail0": "Mail/Server" lies inside, "MailX/Server" after
    // it.
    q.addBindValue(name + QLatin1Char('/'));
    q.addBindValue(name + QLatin1Char('0'));
}

bool gehoertZu(const QString& key, const QString& name)
{
    return key.startsWith(name + QLatin1Char('/'));
}

}  // namespace

namespace ParameterSpeicher {

SqlZeile lesen(const QString& key, QString* wert)
{
    wert->clear();
    QSqlQuery q;
    if (!q.prepare("SELECT wert FROM parameter WHERE key=?"))
        return SqlZeile::Fehler;
    q.addBindValue(key);
    const SqlZeile z = SqlErsteZeile(q);
    if (z == SqlZeile::Gefunden)
        *wert = q.value(0).toString();
    return z;
}

bool gruppe(const QString& name, Werte* werte)
{
    werte->clear();
    QSqlQuery q;
    q.setForwardOnly(true);
    const bool alle = name.isEmpty();
    if (!q.prepare(alle ? "SELECT key,wert FROM parameter ORDER BY key"
                        : "SELECT key,wert FROM parameter WHERE key>=? AND key<? ORDER BY key"))
        return false;
    if (!alle)
        gruppeBinden(q, name);
    // An aborted transaction counts as a failed read, and the query is then not run.
    if (SqlTransaktion::abgebrochen() || !q.exec())
        return false;
    while (q.next())
        werte->insert(q.value(0).toString(), q.value(1).toString());
    // A read that stops early (the file locked while rows are fetched) is no
    // complete group.
    if (q.lastError().isValid()) {
        werte->clear();
        return false;
    }
    return true;
}

bool schreiben(const QString& key, const QString& wert)
{
    QSqlQuery aendern;
    QSqlQuery einfuegen;
    if (!aendern.prepare("UPDATE parameter SET wert=? WHERE key=?")
        || !einfuegen.prepare("INSERT INTO parameter (key,wert) VALUES (?,?)"))
        return false;
    // The two statements take their values in opposite order: the UPDATE the text first, the
    // INSERT the key.
    aendern.addBindValue(wert);
    aendern.addBindValue(key);
    einfuegen.addBindValue(key);
    einfuegen.addBindValue(wert);
    return SqlAendernOderEinfuegen(aendern, einfuegen);
}

bool loeschen(const QString& key)
{
    QSqlQuery q;
    if (!q.prepare("DELETE FROM parameter WHERE key=?"))
        return false;
    q.addBindValue(key);
    return SqlAusfuehren(q);
}

bool gruppeErsetzen(const QString& name, const Werte& werte)
{
    // Checked before anything is deleted, so a key outside the group leaves the table untouched.
    // An empty name stands here for keys that begin with a slash, not for every group as in
    // gruppe().
    for (auto it = werte.cbegin(); it != werte.cend(); ++it)
        if (!gehoertZu(it.key(), name))
            return false;

    SqlTransaktion t;
    if (!t.begin())
        return false;
    QSqlQuery weg;
    if (!weg.prepare("DELETE FROM parameter WHERE key>=? AND key<?"))
        return false;
    gruppeBinden(weg, name);
    // The old rows must go first, or this range would remove the new ones too. With empty `werte`
    // the group just disappears.
    if (!SqlAusfuehren(weg))
        return false;
    QSqlQuery neu;
    if (!neu.prepare("INSERT INTO parameter (key,wert) VALUES (?,?)"))
        return false;
    for (auto it = werte.cbegin(); it != werte.cend(); ++it) {
        neu.bindValue(0, it.key());
        neu.bindValue(1, it.value());
        if (!SqlEinfuegen(neu))
            return false;
    }
    return t.commit();
}

}  // namespace ParameterSpeicher

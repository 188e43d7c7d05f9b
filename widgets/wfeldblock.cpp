#include "widgets/wfeldblock.h"

#include <QLineEdit>
#include <QSqlQuery>

#include <utility>

#include "core/utilsql.h"
#include "widgets/felder.h"

WFeldBlock::WFeldBlock(const QString& tabelle, QWidget* host)
    : QObject(nullptr)
    , host(host)
    , tabelle(tabelle)
{
}

WFeldBlock::~WFeldBlock()
{
    // The host may have taken its edits with it already.
    for (const QPointer<QLineEdit>& f : std::as_const(felder))
        delete f.data();
}

QLineEdit* WFeldBlock::neuesFeld(const QString& spalte, int breite, int laenge)
{
    QLineEdit* f = nullptr;
    if (breite > 0) {
        f = Felder::zeile(host, breite, QString(), laenge);
    }
    spalten << spalte;
    felder << f;
    werte << QString();
    return f;
}

void WFeldBlock::setEnabled(bool enabled)
{
    for (const QPointer<QLineEdit>& f : std::as_const(felder))
        if (f)
            f->setEnabled(enabled);
}

void WFeldBlock::clear()
{
    for (const QPointer<QLineEdit>& f : std::as_const(felder))
        if (f)
            f->setText(QString());
}

QStringList WFeldBlock::texte() const
{
    QStringList t;
    for (const QPointer<QLineEdit>& f : felder)
        t << (f ? f->text() : QString());
    return t;
}

bool WFeldBlock::bereite(const QStringList& texte)
{
    // Apostrophes never reach the SQL: they become backticks.
    bool leer = true;
    for (int i = 0; i < felder.size(); ++i) {
        werte[i] = felder.at(i) ? SqlText(texte.value(i)) : QString();
        leer = leer && werte.at(i).isEmpty();
    }
    return leer;
}

bool WFeldBlock::isEmpty()
{
    return bereite(texte());
}

bool WFeldBlock::lies(const QString& art, const QString& key, QStringList* texte)
{
    QSqlQuery q;
    q.setForwardOnly(true);
    const SqlZeile zeile = SqlErsteZeile(q, "SELECT " + spalten.join(',') + " FROM " + tabelle + " WHERE art='"
                                                + art + "' AND key='" + key + "'");
    while (texte->size() < felder.size())
        texte->append(QString());
    if (zeile == SqlZeile::Gefunden)
        for (int i = 0; i < felder.size(); ++i)
            if (felder.at(i))
                (*texte)[i] = q.value(i).toString();
    return zeile != SqlZeile::Fehler;
}

bool WFeldBlock::read(const QString& art, const QString& key)
{
    QStringList t = texte();
    if (!lies(art, key, &t))
        return false;
    for (int i = 0; i < felder.size(); ++i)
        if (felder.at(i))
            felder.at(i)->setText(t.at(i));
    return true;
}

bool WFeldBlock::del(const QString& art, const QString& key)
{
    return SqlAusfuehren("DELETE FROM " + tabelle + " WHERE art='" + art + "' AND key='" + key + "'");
}

bool WFeldBlock::schreibe(const QString& art, const QString& key, const QStringList& extraSpalten,
                          const QStringList& extraWerte)
{
    const QStringList alleSpalten = extraSpalten + spalten;
    const QStringList alleWerte = extraWerte + werte;
    QStringList setzen;
    for (int i = 0; i < alleSpalten.size(); ++i)
        setzen << alleSpalten.at(i) + "='" + alleWerte.at(i) + "'";

    QSqlQuery update;
    const bool updateOk = update.exec("UPDATE " + tabelle + " SET " + setzen.join(',') + " WHERE art='"
                                      + art + "' AND key='" + key + "'");
    if (updateOk && update.numRowsAffected() >= 1)
        return true;

    // A failed update still tries to add the row, but counts as a failure.
    QSqlQuery insert;
    const bool insertOk = SqlEinfuegen(insert, "INSERT INTO " + tabelle + " (art,key," + alleSpalten.join(',')
                                                   + ") VALUES ('" + art + "','" + key + "','"
                                                   + alleWerte.join("','") + "')");
    return updateOk && insertOk;
}

/*
 * Sets, reads and checks form fields by their Qt widget type, so that tests can treat an editor as
 * a key field plus a list of fields with values. gibEin() and angezeigt() use the same QVariant
 * terms for each widget type, which lets a typed value be compared directly with the shown one.
 * The mode checks look only at which widgets are enabled, and stand() turns query results into one
 * string to compare before and after an action. The functions that add test columns and rows must
 * be called from a QTest data function.
 */
#include "editorfaelle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>

void gibEin(const Eingabe& eingabe)
{
    // A null field fails each cast and ends in the QFAIL as "nothing". QFAIL leaves only this
    // function, so the caller carries on.
    QWidget* w = eingabe.feld;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(eingabe.wert.toString());
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(eingabe.wert.toString());
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(eingabe.wert.toInt());
    else if (auto* de = qobject_cast<QDateEdit*>(w))
        de->setDate(eingabe.wert.toDate());
    else if (auto* ds = qobject_cast<QDoubleSpinBox*>(w))
        ds->setValue(eingabe.wert.toDouble());
    else if (auto* s = qobject_cast<QSpinBox*>(w))
        s->setValue(eingabe.wert.toInt());
    else if (auto* k = qobject_cast<QCheckBox*>(w))
        k->setChecked(eingabe.wert.toBool());
    else
        QFAIL(qPrintable(QString("no way to type into %1").arg(w ? w->metaObject()->className() : "nothing")));
}

QVariant angezeigt(const QWidget* feld)
{
    if (auto* e = qobject_cast<const QLineEdit*>(feld))
        return e->QLineEdit::text();
    if (auto* t = qobject_cast<const QTextEdit*>(feld))
        return t->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(feld))
        return c->currentIndex();
    if (auto* de = qobject_cast<const QDateEdit*>(feld))
        return de->date();
    if (auto* ds = qobject_cast<const QDoubleSpinBox*>(feld))
        return ds->value();
    if (auto* s = qobject_cast<const QSpinBox*>(feld))
        return s->value();
    if (auto* k = qobject_cast<const QCheckBox*>(feld))
        return k->isChecked();
    // An unsupported or null widget gives an invalid QVariant and records no failure here.
    return QVariant();
}

void oeffne(QWidget* schluesselFeld, const QVariant& key)
{
    if (auto* e = qobject_cast<QLineEdit*>(schluesselFeld)) {
        schluessel(e, key.toString());
    } else if (auto* c = qobject_cast<QComboBox*>(schluesselFeld)) {
        c->setCurrentIndex(key.toInt());
        klicke(c, "&Lesen");
    } else {
        QFAIL("no key field");
    }
}

QVariant gezeigterSchluessel(const QVariant& key)
{
    if (key.typeId() == QMetaType::QString)
        return key.toString().toUpper();
    return key;
}

namespace {

// An empty list is true for either value of `frei`; the mode then depends on the key field alone.
bool alleFrei(const QList<Eingabe>& eingaben, bool frei)
{
    for (const Eingabe& e : eingaben)
        if (e.feld->isEnabled() != frei)
            return false;
    return true;
}

}  // namespace

bool imAuswahlModus(const QWidget* schluesselFeld, const QList<Eingabe>& eingaben)
{
    // A form with some fields enabled and others disabled is in neither mode, so the two checks
    // are not each other's negation.
    return schluesselFeld->isEnabled() && alleFrei(eingaben, false);
}

bool imBearbeitenModus(const QWidget* schluesselFeld, const QList<Eingabe>& eingaben)
{
    return !schluesselFeld->isEnabled() && alleFrei(eingaben, true);
}

QString stand(TestDb& db, const QStringList& abfragen)
{
    QString s;
    // The separator keeps the statements apart: rows "a" then none differ from none then "a".
    for (const QString& sql : abfragen)
        s += db.rows(sql) + "\n--\n";
    return s;
}

void speicherFehlerFaelle(const QStringList& tabellen, const QVariant& neu, const QVariant& vorhanden)
{
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("trigger");
    for (const QString& t : tabellen) {
        // The fault text is both row name and data; "%s" keeps a percent sign in it from being
        // read as a format.
        for (const QString& fall : TestDb::insertFaults("BEFORE INSERT ON " + t))
            QTest::addRow("%s", qPrintable(fall)) << neu << fall;
        if (vorhanden.isValid())
            for (const QString& fall : TestDb::faults("BEFORE UPDATE ON " + t))
                QTest::addRow("%s", qPrintable(fall)) << vorhanden << fall;
    }
}

void loeschFehlerFaelle(const QStringList& tabellen)
{
    QTest::addColumn<QString>("trigger");
    for (const QString& t : tabellen)
        for (const QString& fall : TestDb::faults("BEFORE DELETE ON " + t))
            QTest::addRow("%s", qPrintable(fall)) << fall;
}

void anlegenVerlassenFaelle()
{
    // This call comes first because it sets up the column that the extra row fills.
    verlassenFaelle();
    QTest::newRow("Escape before a key") << -1;
}

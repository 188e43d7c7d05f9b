/*
 * Turns what is typed into an account number, directly or through a lookup. Each change of the
 * text refreshes the label through pChanged(); Return and Tab run pEnter(), which writes the
 * choice into the field and leaves its success in gefunden for focusOutEvent() to read.
 */
#include "widgets/wkonto.h"

#include <QFocusEvent>
#include <QLabel>
#include <QSqlQuery>

#include "core/util.h"
#include "core/utilsql.h"
#include "widgets/gliederungswahl.h"
#include "widgets/kplsuche.h"
#include "widgets/lssuche.h"
#include "widgets/midsuche.h"

WKonto::WKonto(QLabel* label, bool anlegenErlaubt, QWidget* parent)
    : QLineEdit(parent)
    , beschriftung(label)
    , anlegenErlaubt(anlegenErlaubt)
{
    setFixedSize(150, 25);
    setWhatsThis("Hier wird ein Buchungskonto eingegeben. Dabei gibt es folgende Suchmöglichkeiten:\n"
                 "MName: Suche nach einem Mitglied mit dem Nachnamen 'Name'\n"
                 "Mnnnnn: Suche nach einem mitglied mit der Postleitzahl nnnnn\n"
                 "LName : Such nach einem Lieferanten mit diesem Namen\n"
                 "GName : Suche nach einer Gliederung mit diesem Namen\n"
                 "KText : Suche im Kontanplan nach diesem Text");
    connect(this, &QLineEdit::textChanged, this, &WKonto::pChanged);
    connect(this, &QLineEdit::returnPressed, this, &WKonto::pEnter);
}

QString WKonto::text() const
{
    const QString s = suchText();
    // The size is tested first because at(1) needs two characters: "12" passes, "1" and "1A" give
    // an empty text.
    if (s.size() < 2 || s.at(0) < u'0' || s.at(0) > u'9' || s.at(1) < u'0' || s.at(1) > u'9')
        return QString();
    return s;
}

bool WKonto::istSuche() const
{
    const QString s = suchText();
    return !s.isEmpty() && (QString("MLGK").contains(s.at(0)) || s.endsWith('?'));
}

QString WKonto::suchText() const
{
    return SqlSchluessel(QLineEdit::text());
}

void WKonto::pChanged()
{
    if (!beschriftung || flag_db == 0)
        return;
    const QString s = text();
    beschriftung->setText(s.isEmpty() ? QString() : UtilKtoText(s));
}

void WKonto::pEnter()
{
    const QString s = suchText();
    // Reset first, so that every way out without a choice leaves it false.
    gefunden = false;
    if (s.isEmpty())
        return;
    const QChar erstes = s.at(0);
    // The trailing "?" outranks the first letter: "MEIER?" searches the chart of accounts, not the
    // members.
    const bool frage = s.endsWith('?');
    const QString rest = s.mid(1);

    if (erstes == u'M' && !frage) {
        MIDSuche suche(anlegenErlaubt, nullptr);
        // The member lookup gets the whole text, since it reads the "M" itself.
        if (suche.exec(s) == 1) {
            setText(UtilMIDKonto(suche.auswahl()));
            gefunden = true;
        }
    } else if (erstes == u'L' && !frage) {
        LsSuche suche(anlegenErlaubt, nullptr);
        // The supplier lookup gets the letter moved to a mark at the end: "LABC" becomes "ABC?".
        if (suche.exec(rest + "?") == 1) {
            setText(UtilLsKonto(suche.auswahl()));
            gefunden = true;
        }
    } else if (erstes == u'G' && !frage) {
        GliederungsWahl wahl(4, nullptr);
        if (wahl.exec() == 1) {
            QSqlQuery q;
            q.prepare("SELECT bukto FROM verband WHERE namekurz=?");
            q.addBindValue(wahl.text());
            // The chooser gives only a short name, so the account is read from its row; without
            // one the field keeps its search text.
            if (SqlErsteZeile(q) == SqlZeile::Gefunden) {
                setText(UtilGlKonto(q.value(0).toString()));
                gefunden = true;
            }
        }
    } else if (erstes == u'K' || frage) {
        KplSuche suche(anlegenErlaubt, nullptr);
        // "KBANK" and "BANK?" both search for "BANK", while "KBANK?" searches for "KBANK".
        if (suche.exec(frage ? s.chopped(1) : rest) == 1) {
            setText(suche.auswahl());
            gefunden = true;
        }
    }
}

void WKonto::focusOutEvent(QFocusEvent* e)
{
    // Leaving in another way, such as by a mouse click, starts no lookup and leaves the search
    // text standing.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) {
        if (istSuche()) {
            pEnter();
            if (!gefunden) {
                // The search is not done: the user stays in the field.
                e->accept();
                // Returning here skips the base handler, so QLineEdit does not treat the entry as
                // finished.
                setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    QLineEdit::focusOutEvent(e);
}

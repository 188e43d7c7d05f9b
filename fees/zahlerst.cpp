/*
 * Makes a payment run for club fees and provides the dialog that starts it. OK turns the fields
 * into a ZahlParameter, stores it as settings and passes it to ZahlLaufErstellen. There one
 * transaction clears the previous run, walks through the selected members, decides kind, form,
 * year and amount for each and writes the due ones to the table zahllauf. A ZahlErgebnis counts
 * the rows along the way; its status string is written at the end and its summary is shown to the
 * user. The kinds are addressed by their index in ZahlArten(), which the parameter arrays, the
 * fields and the counters share.
 */
#include "fees/zahlerst.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QVariant>

#include <climits>
#include <memory>
#include <utility>

#include "core/adressspeicher.h"
#include "core/parameterspeicher.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "core/utilsql.h"
#include "core/wartecursor.h"
#include "widgets/fortschritt.h"
#include "widgets/meldung.h"
#include "widgets/wkonto.h"

namespace {

const QString titel = QStringLiteral("Zahlungen erstellen");
// How often a run shows the member it works on: showing every one would
// take longer than making its row.
const int fortschrittMs = 50;
// The index here is the one used by tageTexte, by the interval fields and by Regel::tage, so the
// order must stay the same in all of them. The keys also name the stored settings: after a change
// the old value is no longer found and the field keeps its default of 7.
const char* const tageKeys[4] = {"Zahlungen/TageLast", "Zahlungen/TageMahn1", "Zahlungen/TageMahn2",
                                 "Zahlungen/TageMahn3"};
const char* const tageTexte[4] = {"Rechnung->Lastschrift", "Rechnung->1.Mahnung", "1.Mahnung->2.Mahnung",
                                  "2.Mahnung->3.Mahnung"};

// Kind D takes an account instead of a pair of text fields, so loops over the kinds ask this
// before they touch textMail or textBrief of the dialog.
bool istD(int i)
{
    return ZahlArten().at(i).art == QLatin1Char('D');
}

bool istReturn(const QEvent* event)
{
    // The type has to be tested before the cast, as the event filter passes in events that are no
    // QKeyEvent.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int taste = static_cast<const QKeyEvent*>(event)->key();
    return taste == Qt::Key_Return || taste == Qt::Key_Enter;
}

// Gives -1 for a kind that ZahlArten() does not hold; einMitglied then skips the member.
int artIndex(QChar art)
{
    for (int i = 0; i < ZahlArten().size(); ++i)
        if (ZahlArten().at(i).art == art)
            return i;
    return -1;
}

// One member as the selection delivers it.
struct Mitglied {
    QVariant mid;
    QString zahlart;
    // In cents. 0 means that no fee is entered, and betrag() then reckons with 3600.
    long long beitrag = 0;
    QString zahlstatus;
    QDate statusdatum;
    QDate bezahlt;
    QDate eintritt;
    bool hatMail = false;
};

// The kind a member's status and method call for, with the index of its
// waiting interval (-1: none); no kind when the member is not due.
struct Regel {
    QChar art;
    int tage = -1;
};

// Steps a member on from the present status: N leads to l or r, R to D for method L and otherwise
// to 1, then 1 to 2 and 2 to 3. A blank status starts with L, G or R, depending on the method.
// Another status, such as 3, gives a null kind, so no further row is made.
Regel regel(const Mitglied& m)
{
    const bool last = m.zahlart == QLatin1String("L");
    const QString& s = m.zahlstatus;
    if (s == QLatin1String("N"))
        return {QLatin1Char(last ? 'l' : 'r')};
    // The second value picks the interval: 0 is invoice to direct debit, 1 is invoice to first
    // reminder. The rules that leave it out keep -1 and wait for no interval.
    if (s == QLatin1String("R"))
        return last ? Regel{QLatin1Char('D'), 0} : Regel{QLatin1Char('1'), 1};
    if (s == QLatin1String("1"))
        return {QLatin1Char('2'), 2};
    if (s == QLatin1String("2"))
        return {QLatin1Char('3'), 3};
    // The exclamation mark is the first character after the space, so this holds for an empty
    // status as well as for one that starts with a space.
    if (s < QLatin1String("!"))
        return {QLatin1Char(last ? 'L' : m.zahlart == QLatin1String("G") ? 'G' : 'R')};
    return {};
}

// The kind's flags allow a row for this member.
bool erlaubt(const ZahlParameter& p, int i, bool hatMail)
{
    // With neither form enabled the kind is switched off, which is also how an unticked box
    // arrives here.
    if (!(p.mail[i] || p.brief[i]))
        return false;
    // Mail alone is not enough for a member without an address: such a member gets a row only if
    // letters are enabled too. Kind D needs no address.
    return istD(i) || hatMail || p.brief[i];
}

// Waiting since the status date; an unreadable date lies far in the past.
bool faellig(const Mitglied& m, const ZahlParameter& p, int tage, const QDate& heute)
{
    if (!m.statusdatum.isValid())
        return true;
    // With an interval of 7 and a status date of 1 March, the member is due from 8 March on.
    // Without an interval the limit is 0, so a status date in the future still holds the member
    // back.
    return m.statusdatum.daysTo(heute) >= (tage < 0 ? 0 : p.tage[tage]);
}

// The share of the yearly fee from the month of the latest of the fee
// year's start, paid-until and entry date to the year's end.
long long betrag(const Mitglied& m, const QDate& jahresanfang)
{
    QDate basis = jahresanfang;
    if (m.bezahlt.isValid() && m.bezahlt > basis)
        basis = m.bezahlt;
    if (m.eintritt.isValid() && m.eintritt > basis)
        basis = m.eintritt;
    const long long beitrag = m.beitrag == 0 ? 3600 : m.beitrag;
    // The month of the basis counts in full: January gives 12 months, October gives 3. A fee of
    // 3600 starting in October therefore comes to 300 * 3 = 900.
    const int monate = 13 - basis.month();
    // Whole twelfths first, so that no fee the table may hold overflows.
    return beitrag / 12 * monate + beitrag % 12 * monate / 12;
}

// The positions follow the column list of the SELECT in alleMitglieder; a change to one needs the
// same change to the other.
Mitglied mitglied(const QSqlQuery& q)
{
    Mitglied m;
    m.mid = q.value(0);
    m.zahlart = q.value(1).toString();
    m.beitrag = q.value(2).toLongLong();
    m.zahlstatus = q.value(3).toString();
    m.statusdatum = UtilDatumAusDb(q.value(4).toString());
    m.bezahlt = UtilDatumAusDb(q.value(5).toString());
    m.eintritt = UtilDatumAusDb(q.value(6).toString());
    m.hatMail = q.value(7).toInt() != 0;
    return m;
}

// The INSERTs of a run: one statement per kind and form, prepared when it is
// first needed, so that a row binds only its member and its amount.
class Einfueger
{
public:
    explicit Einfueger(const ZahlParameter& p) : p(p) {}

    bool einfuegen(int i, QChar form, const QVariant& mid, long long cent, int jahr)
    {
        // Slot 0 is for mail, slot 1 for letters. A failed prepare leaves the slot filled, so the
        // caller must end the run after false, as einMitglied and alleMitglieder do.
        std::unique_ptr<QSqlQuery>& q = anweisung[i][form == QLatin1Char('M') ? 0 : 1];
        if (!q && !bereite(q, i, form))
            return false;
        // The positions match the three question marks in bereite(): member, amount, year.
        q->bindValue(0, mid);
        q->bindValue(1, cent);
        q->bindValue(2, jahr);
        return SqlEinfuegen(*q);
    }

private:
    // Doubles single quotes, so that a text containing one stays a single SQL literal: a'b becomes
    // 'a''b'.
    static QString literal(QString text) { return "'" + text.replace('\'', "''") + "'"; }

    bool bereite(std::unique_ptr<QSqlQuery>& q, int i, QChar form)
    {
        const ZahlArt& art = ZahlArten().at(i);
        q = std::make_unique<QSqlQuery>();
        // Kind, form, text keys and new status are the same for all rows of one statement and can
        // be written into it as literals.
        return q->prepare("INSERT INTO zahllauf (mid,sperren,art,form,manuell,bausteinm,bausteinb,cent,statusneu,"
                          "done,jahr) VALUES (?,'N'," + literal(art.art) + "," + literal(form) + ",'N',"
                          + literal(p.textMail[i]) + "," + literal(p.textBrief[i]) + ",?," + literal(art.statusNeu)
                          + ",'N',?)");
    }

    // Held by reference, so the parameters must outlive this object.
    const ZahlParameter& p;
    // The first dimension must not be smaller than the number of kinds in ZahlArten().
    std::unique_ptr<QSqlQuery> anweisung[9][2];
};

// Decides one member and inserts its row; false when the INSERT fails. A
// member who is not due is no failure.
bool einMitglied(const Mitglied& m, const ZahlParameter& p, const QDate& heute, Einfueger& einfueger,
                 ZahlErgebnis* e)
{
    const Regel r = regel(m);
    const int i = r.art.isNull() ? -1 : artIndex(r.art);
    // The order matters: i is checked first because erlaubt() uses it as an array index.
    if (i < 0 || !erlaubt(p, i, m.hatMail) || !faellig(m, p, r.tage, heute))
        return true;
    // Mail is preferred where the member has an address and the kind has a mail text; otherwise
    // the row becomes a letter. For kind D, textMail holds the account.
    const QChar form = QLatin1Char(m.hatMail && !p.textMail[i].isEmpty() ? 'M' : 'B');
    const int jahr = ZahlBeitragsjahr(m.bezahlt, m.eintritt, heute.year());
    const long long cent = betrag(m, QDate(jahr, 1, 1));
    if (!einfueger.einfuegen(i, form, m.mid, cent, jahr))
        return false;
    // Counted after the INSERT has succeeded, so the counters match the rows written.
    e->zaehle(i, ZahlArten().at(i).position(form), jahr, cent);
    return true;
}

// Every due member, front to back, each with its e-mail address.
bool alleMitglieder(const ZahlParameter& p, const QDate& heute, ZahlErgebnis* e,
                    const std::function<void(const QString&)>& fortschritt)
{
    Einfueger einfueger(p);
    QSqlQuery q;
    q.setForwardOnly(true);
    // Takes members who leave after today and are paid up to a date before 31 December of this
    // year. A NULL in austritt or bezahlt makes the comparison NULL and leaves the member out. The
    // LEFT JOIN keeps members without an address row, for whom ifnull turns the missing mail into
    // an empty text and hatMail into false.
    q.prepare("SELECT m.mid,m.zahlart,m.beitrag,m.zahlstatus,m.statusdatum,m.bezahlt,m.eintritt,"
              "ifnull(a.mail,'')<>'' FROM mitglied m LEFT JOIN adresse a ON a.art='M' AND a.key="
              + MitgliedKeySql("m.mid") + " WHERE m.mid<1000000 AND m.austritt>? AND m.bezahlt<?");
    q.addBindValue(UtilDbDatum(heute));
    q.addBindValue(UtilDbDatum(QDate(heute.year(), 12, 31)));
    if (!q.exec())
        return false;
    QElapsedTimer uhr;
    while (q.next()) {
        const Mitglied m = mitglied(q);
        // The clock is invalid until its first start, so the first member is shown at once and
        // later ones after at least 50 ms.
        if (fortschritt && !(uhr.isValid() && uhr.elapsed() < fortschrittMs)) {
            uhr.start();
            fortschritt(m.mid.toString());
        }
        if (!einMitglied(m, p, heute, einfueger, e))
            return false;
    }
    // next() returns false both at the end and on an error. Without this check a selection that
    // broke off would be committed as a complete run.
    return !q.lastError().isValid();
}

}  // namespace

bool ZahlErgebnis::gefunden() const
{
    for (int n : zaehler)
        if (n != 0)
            return true;
    return false;
}

// One letter per counter position, J where rows were made: counts of 2, 0, 5 would give JNJ at
// those places.
QString ZahlErgebnis::status() const
{
    QString s;
    for (int n : zaehler)
        s += QLatin1Char(n != 0 ? 'J' : 'N');
    return s;
}

// Keeps two tallies: rows per position, which stands for kind and form, and number and sum per
// kind and fee year. A sum that would overflow stays at the limit of its type instead of wrapping
// round.
void ZahlErgebnis::zaehle(int art, int pos, int jahr, long long cent)
{
    ++zaehler[pos];
    Posten& p = posten[art][jahr];
    ++p.anzahl;
    if (__builtin_add_overflow(p.summe, cent, &p.summe))
        p.summe = cent > 0 ? LLONG_MAX : LLONG_MIN;
}

QString ZahlErgebnis::zusammenfassung() const
{
    QSet<int> jahre;
    for (const QMap<int, Posten>& art : posten)
        for (auto it = art.cbegin(); it != art.cend(); ++it)
            jahre.insert(it.key());
    // The year column appears only when the run spans several fee years, whatever the kinds they
    // belong to.
    const bool mitJahr = jahre.size() > 1;
    // The cells padded, so that count, kind, year and amount stand apart.
    QString text = "Zahlungen sind erstellt<table cellspacing=0 cellpadding=6>";
    for (int i = 0; i < ZahlArten().size(); ++i)
        for (auto it = posten[i].cbegin(); it != posten[i].cend(); ++it)
            text += QString("<tr><td align=right>%1</td><td>%2</td>%3<td align=right>%4</td></tr>")
                        .arg(it->anzahl)
                        .arg(ZahlArten().at(i).summe,
                             mitJahr ? QString("<td>%1</td>").arg(it.key()) : QString(),
                             QString("%1").arg(UtilCentText(it->summe, QLocale()), 9));
    return text + "</table>";
}

// False can leave the result partly filled, so use it only after true.
bool ZahlLaufDurchgefuehrtLesen(ZahlLaufDurchgefuehrt* d)
{
    *d = ZahlLaufDurchgefuehrt();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!q.exec("SELECT art='D',form='M',count(*),sum(cent) FROM zahllauf WHERE done='J' GROUP BY 1,2"))
        return false;
    while (q.next()) {
        if (q.value(0).toBool()) {
            // Direct debits may come in two groups, one per form, hence the addition. Their
            // amounts are summed; for the other kinds just the number of mails and letters is
            // kept.
            d->lastschriften += q.value(2).toInt();
            d->summe += q.value(3).toLongLong();
        } else {
            (q.value(1).toBool() ? d->mails : d->briefe) += q.value(2).toInt();
        }
    }
    return !q.lastError().isValid();
}

QString ZahlLaufNeuFrage()
{
    const QString warnung = "Erstellte Zahlungen wurden noch nicht abgeschlossen. Durch ein erneutes Erstellen gehen "
                            "diese Daten verloren, Doppelzahlungen sind nicht ausgeschlossen.\n";
    const QString frage = QStringLiteral("Sollen die Zahlungen neu erstellt werden?");
    ZahlLaufDurchgefuehrt d;
    // When the count cannot be read the question is still asked, but the text says so, lest the
    // user take silence for nothing done.
    if (!ZahlLaufDurchgefuehrtLesen(&d))
        return warnung + "Was davon bereits durchgeführt ist, kann nicht gelesen werden.\n" + frage;
    QStringList teile;
    if (d.mails > 0)
        teile << UtilAnzahl(d.mails, "Email", "Emails") + " gesendet";
    if (d.briefe > 0)
        teile << UtilAnzahl(d.briefe, "Brief", "Briefe") + " gedruckt";
    if (d.lastschriften > 0)
        teile << UtilAnzahl(d.lastschriften, "Lastschrift", "Lastschriften") + " über "
                     + UtilCentText(d.summe, QLocale()) + " EUR als DTAUS-Datei erstellt";
    if (teile.isEmpty())
        return warnung + frage;
    return warnung + "Bereits durchgeführt: " + teile.join(", ") + ".\n" + frage;
}

// After false the result may hold counts of rows that were not committed, so it must not be shown.
bool ZahlLaufErstellen(const ZahlParameter& p, const QDate& heute, ZahlErgebnis* ergebnis,
                       const std::function<void(const QString&)>& fortschritt)
{
    *ergebnis = ZahlErgebnis();
    SqlTransaktion t;
    if (!t.begin() || !ZahllaufLoeschen() || !alleMitglieder(p, heute, ergebnis, fortschritt))
        return false;
    // A run without due members skips the status and the signature but still commits, so the
    // clearing of the previous run takes effect.
    if (ergebnis->gefunden() && (!ZahlStatusSchreiben(ergebnis->status()) || !ZahlLaufZeichnen()))
        return false;
    return t.commit();
}

ZahlungErst::ZahlungErst(QWidget* parent)
    : QDialog(parent)
    , tageValidator(1, 999)
{
    // The order of the steps below counts: pReadParam fills fields that baueFelder makes,
    // baueKnoepfe adds to the layout that baueRaster installs, and verbinde comes last, so that
    // ticking the boxes does not call pState.
    setWindowTitle("Erstellung Zahlungsdaten");
    // Digits only: a German validator would take "1.5" as 15.
    QLocale c = QLocale::c();
    // The C locale groups digits with commas; this makes the validator refuse those as well.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    tageValidator.setLocale(c);
    baueFelder();
    gelesen = pReadParam();
    baueRaster();
    baueKnoepfe();
    verbinde();
}

void ZahlungErst::baueFelder()
{
    // The 7 is what remains when the settings hold no value for the interval.
    for (int t = 0; t < 4; ++t) {
        tage[t] = new QLineEdit("7", this);
        tage[t]->setObjectName(tageKeys[t]);
        tage[t]->setFixedSize(50, 25);
        tage[t]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tage[t]->setValidator(&tageValidator);
    }
    for (int i = 0; i < ZahlArten().size(); ++i) {
        const ZahlArt& art = ZahlArten().at(i);
        box[i] = new QCheckBox(art.dialog, this);
        // ZahlArten() must contain kind D: the account field is created only here, and other
        // methods use it without a check.
        if (istD(i)) {
            kontoText = new QLabel(this);
            kontoText->setFixedSize(300, 25);
            konto = new WKonto(kontoText, true, this);
            konto->setObjectName(ZahlKontoDtausKey);
            continue;
        }
        textMail[i] = new QLineEdit(this);
        textMail[i]->setObjectName(art.textMail);
        textBrief[i] = new QLineEdit(this);
        textBrief[i]->setObjectName(art.textBrief);
        for (QLineEdit* e : {textMail[i], textBrief[i]})
            e->setFixedSize(150, 25);
    }
}

void ZahlungErst::baueRaster()
{
    QGridLayout* g = new QGridLayout;
    g->addWidget(new QLabel("Zeitabstände", this), 1, 1);
    for (int t = 0; t < 4; ++t) {
        g->addWidget(new QLabel(tageTexte[t], this), 2 + t, 1);
        g->addWidget(tage[t], 2 + t, 2);
    }
    g->addWidget(new QLabel("Textbausteine:", this), 6, 1);
    g->addWidget(new QLabel("Email", this), 6, 2);
    g->addWidget(new QLabel("Brief", this), 6, 3);
    for (int i = 0; i < ZahlArten().size(); ++i) {
        // The ticks are not among the stored settings, so a new dialog starts with every kind
        // switched on.
        box[i]->setChecked(true);
        g->addWidget(box[i], 7 + i, 1);
        if (istD(i)) {
            g->addWidget(konto, 7 + i, 2);
            g->addWidget(kontoText, 7 + i, 3, 1, 2);
        } else {
            g->addWidget(textMail[i], 7 + i, 2);
            g->addWidget(textBrief[i], 7 + i, 3);
        }
    }
    g->setColumnStretch(4, 1);

    // Becomes the dialog's layout(), which baueKnoepfe casts back to QVBoxLayout to add the button
    // row.
    QVBoxLayout* v = new QVBoxLayout(this);
    v->addLayout(g);
}

void ZahlungErst::baueKnoepfe()
{
    // The standard dialog keys: Return presses "&Ok", or the button that
    // has the focus.
    ok = new QPushButton("&Ok", this);
    ok->setDefault(true);
    abbruch = new QPushButton("&Abbruch", this);
    fortschritt = new Fortschritt(this);
    QHBoxLayout* h = new QHBoxLayout;
    h->addWidget(ok);
    h->addWidget(abbruch);
    h->addWidget(fortschritt);
    h->addStretch();
    static_cast<QVBoxLayout*>(layout())->addLayout(h);
}

void ZahlungErst::verbinde()
{
    // The filter sees Return before the account field does, while the field still holds the search
    // text.
    konto->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &ZahlungErst::pLauf);
    connect(abbruch, &QPushButton::clicked, this, &ZahlungErst::reject);
    for (int i = 0; i < ZahlArten().size(); ++i)
        if (!istD(i))
            connect(box[i], &QCheckBox::stateChanged, this, [this, i](int state) { pState(i, state); });
}

// Pairs setting keys with fields for both reading and saving. The order is intervals, then mail
// and letter text per kind, then the account; pSaveParam builds its values in the same order and
// matches them by position.
QList<QPair<QString, QLineEdit*>> ZahlungErst::einstellungen() const
{
    QList<QPair<QString, QLineEdit*>> liste;
    for (int t = 0; t < 4; ++t)
        liste.append({tageKeys[t], tage[t]});
    for (int i = 0; i < ZahlArten().size(); ++i)
        if (!istD(i)) {
            liste.append({ZahlArten().at(i).textMail, textMail[i]});
            liste.append({ZahlArten().at(i).textBrief, textBrief[i]});
        }
    liste.append({ZahlKontoDtausKey, konto});
    return liste;
}

// Keys that are not stored leave the field's default alone. False means the group could not be
// read at all.
bool ZahlungErst::pReadParam()
{
    ParameterSpeicher::Werte werte;
    if (!ParameterSpeicher::gruppe("Zahlungen", &werte))
        return false;
    for (const auto& [key, feld] : einstellungen())
        if (werte.contains(key))
            feld->setText(werte.value(key));
    return true;
}

int ZahlungErst::exec()
{
    // Refuses to open after a failed read. Otherwise OK would replace the stored settings with the
    // defaults still in the fields.
    if (!gelesen) {
        Meldung::fehler(titel, "Die Einstellungen der Zahlungen können nicht gelesen werden "
                               "(die Datenbank ist gesperrt oder nicht lesbar).");
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void ZahlungErst::pFelder()
{
    parameter = ZahlParameter();
    for (int t = 0; t < 4; ++t) {
        const int n = tage[t]->text().toInt();
        // The validator checks typing but not setText(), so a stored value may be out of range,
        // and the field may be empty. Both end as 7: an empty text reads as 0.
        parameter.tage[t] = n >= 1 && n <= 999 ? n : 7;
    }
    for (int i = 0; i < ZahlArten().size(); ++i) {
        if (istD(i)) {
            parameter.textMail[i] = SqlSchluessel(konto->text());
            // Both flags follow the box, since kind D has no choice between mail and letter text.
            parameter.mail[i] = parameter.brief[i] = box[i]->isChecked();
            continue;
        }
        parameter.textMail[i] = SqlSchluessel(textMail[i]->text());
        parameter.textBrief[i] = SqlSchluessel(textBrief[i]->text());
        // A ticked box without a text does not enable that form; with both texts empty the kind
        // yields no rows.
        parameter.mail[i] = box[i]->isChecked() && !parameter.textMail[i].isEmpty();
        parameter.brief[i] = box[i]->isChecked() && !parameter.textBrief[i].isEmpty();
    }
}

// Replaces the group "Zahlungen/" in one transaction; false, with nothing
// changed, when any statement fails.
bool ZahlungErst::pSaveParam()
{
    // Saves what pFelder made of the fields, not their raw text: an interval of 0 is stored as 7.
    QStringList werte;
    for (int t = 0; t < 4; ++t)
        werte << QString::number(parameter.tage[t]);
    for (int i = 0; i < ZahlArten().size(); ++i)
        if (!istD(i))
            werte << parameter.textMail[i] << parameter.textBrief[i];
    werte << parameter.textMail[artIndex(QLatin1Char('D'))];

    ParameterSpeicher::Werte gruppe;
    const QList<QPair<QString, QLineEdit*>> liste = einstellungen();
    for (int n = 0; n < liste.size(); ++n)
        gruppe.insert(liste.at(n).first, werte.at(n));
    return ParameterSpeicher::gruppeErsetzen("Zahlungen", gruppe);
}

void ZahlungErst::pLauf()
{
    if (laeuft)
        return;
    // Must come before saving and running, as both work from parameter. The settings are saved
    // ahead of the run and stay saved if the run fails.
    pFelder();
    if (!pSaveParam()) {
        fehler();
        return;
    }
    setLauf(true);
    WarteCursor warten;
    ZahlErgebnis ergebnis;
    const bool erstellt = ZahlLaufErstellen(parameter, QDate::currentDate(), &ergebnis, fortschritt->melder());
    // Progress, cursor and buttons are restored before any message appears. After an error the
    // dialog stays open for another try.
    fortschritt->ende();
    warten.restore();
    setLauf(false);
    if (!erstellt) {
        fehler();
        return;
    }
    if (ergebnis.gefunden())
        melde(ergebnis.zusammenfassung());
    else
        melde("Keine anstehenden Zahlungen gefunden");
    accept();
}

// While the run is being made its transaction is open: the dialog cannot
// be left and the run cannot be started again.
void ZahlungErst::setLauf(bool an)
{
    laeuft = an;
    ok->setEnabled(!an);
    abbruch->setEnabled(!an);
}

// Return in the account field that looks up a search text does only that:
// the run starts with the next Return, once the account is shown.
bool ZahlungErst::eventFilter(QObject* watched, QEvent* event)
{
    // Remembers the state before the lookup for keyPressEvent, which gets the same Return once the
    // field has passed it on. The event itself is not swallowed here, so the field can still
    // search.
    if (watched == konto && istReturn(event))
        kontoSucht = konto->istSuche();
    return QDialog::eventFilter(watched, event);
}

void ZahlungErst::keyPressEvent(QKeyEvent* event)
{
    // The exchange reads and clears the mark in one step, so one lookup holds back one Return.
    // Passed on to QDialog, the key would press the default button and start the run.
    if (istReturn(event) && std::exchange(kontoSucht, false)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape and closing the window also end up here, so disabling the cancel button alone would not
// keep the dialog open during a run.
void ZahlungErst::reject()
{
    if (!laeuft)
        QDialog::reject();
}

void ZahlungErst::melde(const QString& text)
{
    Meldung::hinweis(titel, text);
}

void ZahlungErst::fehler()
{
    Meldung::fehler(titel, SqlFehlerText("Fehler beim Speichern"));
}

// Unticking disables the text fields but keeps their content, which pFelder still reads and
// pSaveParam stores, so the texts are there when the kind is ticked again.
void ZahlungErst::pState(int art, int state)
{
    const bool an = state == Qt::Checked;
    textMail[art]->setEnabled(an);
    textBrief[art]->setEnabled(an);
}

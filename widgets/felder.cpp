#include "widgets/felder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/utilformat.h"

namespace {

// What a typed number says.
struct Lesung {
    enum Art { Leer, Zahl, Keine };
    Art art = Leer;
    long long hundertstel = 0;  // when it is a number
    QString grund;              // why it is none
};

bool istZiffer(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool nurZiffern(QStringView text)
{
    return std::all_of(text.begin(), text.end(), istZiffer);
}

// More digits before the mark than any field takes: the number is too
// large whatever they are, and it still fits in its hundredths.
constexpr int maxZiffern = 15;

Lesung keine(const QString& grund)
{
    return {Lesung::Keine, 0, grund};
}

const char* const gruppenGrund
    = "Punkte, Kommas oder Leerzeichen zwischen den Ziffern trennen Gruppen zu drei Ziffern (1.234,56).";
const char* const nachkommaGrund = "Höchstens zwei Stellen nach dem Komma.";

// How the marks of a number are read: the group separator (null when
// none) and where the decimal mark stands (-1 when none).
struct Marken {
    QChar gruppe;
    qsizetype dezimal = -1;
    bool dreiNachEinem = false;  // a lone mark before three digits
    bool gut = true;
};

// A lone point or comma is the decimal mark, unless exactly three digits
// follow it: then it separates groups ("1.234" is 1234). With both marks
// the last one is the decimal mark and the other separates groups; blanks
// separate groups too, but never beside another separator.
Marken marken(const QString& s)
{
    const qsizetype punkte = s.count(u'.');
    const qsizetype kommas = s.count(u',');
    const bool blanks = s.contains(u' ');
    Marken m;
    if (punkte > 0 && kommas > 0) {
        m.dezimal = qMax(s.lastIndexOf(u'.'), s.lastIndexOf(u','));
        m.gruppe = s.at(m.dezimal) == u'.' ? u',' : u'.';
        m.gut = s.count(s.at(m.dezimal)) == 1 && !blanks;
    } else if (punkte + kommas == 1) {
        const qsizetype mark = s.indexOf(punkte > 0 ? u'.' : u',');
        m.dreiNachEinem = !blanks && s.size() - mark - 1 == 3;
        if (m.dreiNachEinem)
            m.gruppe = s.at(mark);
        else
            m.dezimal = mark;
    } else if (punkte + kommas > 1) {
        m.gruppe = punkte > 0 ? u'.' : u',';
        m.gut = !blanks;
    }
    if (blanks)
        m.gruppe = u' ';
    return m;
}

// The digits of the whole part: one to three before the first separator
// (not beginning with 0), three after every one; none when they are not.
std::optional<QString> ohneGruppen(const QString& ganz, QChar gruppe)
{
    if (gruppe.isNull())
        return ganz;
    const QStringList gruppen = ganz.split(gruppe);
    const QString& erste = gruppen.first();
    bool gut = !erste.isEmpty() && erste.size() <= 3 && !erste.startsWith(u'0');
    for (qsizetype i = 1; i < gruppen.size(); ++i)
        gut = gut && gruppen.at(i).size() == 3;
    if (!gut)
        return std::nullopt;
    return gruppen.join(QString());
}

// The hundredths of a whole part and at most two decimals, all digits.
Lesung hundertstel(const QString& ziffern, const QString& nachkomma)
{
    long long wert = 0;
    int stellen = 0;
    for (const QChar c : ziffern) {
        if (wert > 0 || c != u'0')
            ++stellen;
        wert = wert * 10 + (c.unicode() - u'0');
        if (stellen > maxZiffern)
            return keine("Die Zahl ist zu groß.");
    }
    wert *= 100;
    if (nachkomma.size() >= 1)
        wert += (nachkomma.at(0).unicode() - u'0') * 10;
    if (nachkomma.size() == 2)
        wert += nachkomma.at(1).unicode() - u'0';
    return {Lesung::Zahl, wert, QString()};
}

// Whether a character is a dash as a desktop or a keyboard layout types
// it for minus: the hyphen-minus, U+2212 (the minus sign of Finnish,
// Estonian, Lithuanian and other locales), the figure and en dashes,
// U+FE63 and the full-width one.
bool istStrich(char32_t c)
{
    return c == u'-' || c == 0x2010 || c == 0x2011 || c == 0x2012 || c == 0x2013 || c == 0x2212 || c == 0xFE63
           || c == 0xFF0D;
}

// The one character of a mark of `locale` without its direction marks
// (Arabic writes its minus as U+061C and "-"), 0 when it is none or more.
char32_t zeichen(const QString& marke)
{
    QList<uint> ohne;
    for (const uint c : marke.toUcs4())
        if (QChar::category(c) != QChar::Other_Format)
            ohne << c;
    return ohne.size() == 1 ? ohne.first() : 0;
}

// The text in the characters the reading knows: every decimal digit of any
// script as 0 to 9 ("١٢٣" and "۱۲۳" are 123), every dash as "-", the
// locale's own decimal mark (and the Arabic one) as a comma, its own group
// separator (and the Arabic one, the no-break and thin spaces) as a blank.
// Direction marks, which some locales write around a sign, are left out.
// So the box reads every text it shows in any locale, and what a desktop
// in another language types.
QString einheitlich(const QString& text, const QLocale& locale)
{
    const char32_t dezimal = zeichen(locale.decimalPoint());
    const char32_t gruppe = zeichen(locale.groupSeparator());
    const char32_t minus = zeichen(locale.negativeSign());
    const char32_t plus = zeichen(locale.positiveSign());
    QString aus;
    aus.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category art = QChar::category(c);
        if (art == QChar::Other_Format)
            continue;
        if (art == QChar::Number_DecimalDigit)
            aus += QChar(u'0' + QChar::digitValue(c));
        else if (c == u'.' || c == u',')
            aus += QChar(c);
        else if (istStrich(c) || (minus && c == minus))
            aus += u'-';
        else if (c == 0xFF0B || (plus && c == plus))
            aus += u'+';
        else if ((dezimal && c == dezimal) || c == 0x066B)
            aus += u',';
        else if ((gruppe && c == gruppe) || c == 0x066C || c == 0x00A0 || c == 0x202F || c == 0x2009)
            aus += u' ';
        else
            aus += QString::fromUcs4(&c, 1);
    }
    return aus;
}

// The hundredths of a typed number, read alike in every locale (see
// marken()), at most two decimals; `locale` is the box's, whose own marks
// and digits are read as well (see einheitlich()). A decimal mark followed
// by a dash stands for no cents ("12,-" is 12,00). Anything else is no
// number, with the reason; a text without any digit is empty.
Lesung lies(const QString& text, const QLocale& locale)
{
    QString s = einheitlich(text, locale).trimmed();
    const bool negativ = s.startsWith(u'-');
    if (negativ || s.startsWith(u'+'))
        s.remove(0, 1);
    if (s.endsWith(u",-") || s.endsWith(u".-"))
        s.chop(1);
    for (const QChar c : s)
        if (!istZiffer(c) && c != u'.' && c != u',' && c != u' ')
            return keine("Eine Zahl besteht aus Ziffern, Punkt, Komma und Leerzeichen.");
    if (!std::any_of(s.begin(), s.end(), istZiffer))
        return Lesung();

    const Marken m = marken(s);
    const QString nachkomma = m.dezimal < 0 ? QString() : s.mid(m.dezimal + 1);
    const std::optional<QString> ziffern = ohneGruppen(m.dezimal < 0 ? s : s.left(m.dezimal), m.gruppe);
    if (!m.gut || !nurZiffern(nachkomma))
        return keine(gruppenGrund);
    if (nachkomma.size() > 2)
        return keine(nachkommaGrund);
    if (!ziffern || !nurZiffern(*ziffern))
        // "1234.567" or "0.123" are no thousands: three decimals, then.
        return keine(m.dreiNachEinem ? nachkommaGrund : gruppenGrund);
    Lesung l = hundertstel(*ziffern, nachkomma);
    if (negativ)
        l.hundertstel = -l.hundertstel;
    return l;
}

// A number box that reads what the treasurer types the same in every
// locale (see lies()). (The plain box reads the locale's group separator,
// so "150.00" became 15000,00 on a German desktop.) It shows its value in
// the locale's form, ungrouped.
//
// The value is decided on the whole text when the typing ends (Return,
// leaving the field, reading it through Felder): no key is refused on the
// way, so typing passes through the same texts as pasting. A text that is
// no number in the box's range is not taken: the box keeps its value and
// shows the text as typed, in red, with the reason as its tool tip (and
// beside the field at Return and when a save finds it), until the text is
// changed by typing or by a value the program sets.
class Dezimalfeld : public QDoubleSpinBox
{
public:
    explicit Dezimalfeld(QWidget* parent)
        : QDoubleSpinBox(parent)
    {
        setKeyboardTracking(false);
        // The box sets the text of a value it is given with the line
        // edit's signals blocked: a changed text shows at the latest when
        // it is painted.
        lineEdit()->installEventFilter(this);
        connect(lineEdit(), &QLineEdit::textChanged, this, &Dezimalfeld::pruefeMarke);
    }

    QValidator::State validate(QString& text, int&) const override
    {
        return lesung(text).art == Lesung::Zahl ? QValidator::Acceptable : QValidator::Intermediate;
    }

    double valueFromText(const QString& text) const override
    {
        const Lesung l = lesung(text);
        return l.art == Lesung::Zahl ? l.hundertstel / 100.0 : value();
    }

    // What validate() did not accept stays unread: no group separator is
    // taken out to make a number of it.
    void fixup(QString&) const override {}

    // Decides the text shown: takes it when it is a number, or leaves the
    // value and marks the text. False for a text that is no number.
    bool entscheide()
    {
        const QString getippt = lineEdit()->text();
        if (lesung(getippt).art == Lesung::Keine)
            return behalte(getippt);
        interpretText();
        return true;
    }

    // Shows beside the field why its text is not taken.
    void zeigeGrund()
    {
        pruefeMarke();
        if (!abgelehnt.isNull())
            QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this, QRect(), 10000);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            pruefeMarke();
        return QDoubleSpinBox::event(event);
    }

    bool eventFilter(QObject* objekt, QEvent* event) override
    {
        if (objekt == lineEdit() && event->type() == QEvent::Paint)
            pruefeMarke();
        return QDoubleSpinBox::eventFilter(objekt, event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        const QString getippt = lineEdit()->text();
        QDoubleSpinBox::focusOutEvent(event);
        behalte(getippt);
    }

    // Hidden with its window or its tab page, it keeps a refused text.
    void hideEvent(QHideEvent* event) override
    {
        const QString getippt = lineEdit()->text();
        QDoubleSpinBox::hideEvent(event);
        behalte(getippt);
    }

    // Shown again, it shows the text it kept.
    void showEvent(QShowEvent* event) override
    {
        const QString getippt = lineEdit()->text();
        QDoubleSpinBox::showEvent(event);
        if (!abgelehnt.isNull() && getippt == abgelehnt)
            behalte(getippt);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (loeschtZusatz(*event))
            return;
        const bool fertig = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const QString getippt = lineEdit()->text();
        QDoubleSpinBox::keyPressEvent(event);
        if (fertig && !behalte(getippt))
            zeigeGrund();
    }

private:
    // The number alone: without prefix, suffix (also one typed with the
    // number, or one whose blank was deleted) and surrounding blanks.
    QString ohneZusatz(QString text) const
    {
        if (!prefix().isEmpty() && text.startsWith(prefix()))
            text.remove(0, prefix().size());
        const QString nachsatz = suffix().trimmed();
        text = text.trimmed();
        for (int i = 0; i < 2 && !nachsatz.isEmpty() && text.endsWith(nachsatz); ++i)
            text = text.chopped(nachsatz.size()).trimmed();
        return text;
    }

    // Whether the key would delete a character of the suffix, which is no
    // part of what is typed.
    bool loeschtZusatz(const QKeyEvent& taste) const
    {
        const QLineEdit* zeile = lineEdit();
        if (suffix().isEmpty() || zeile->hasSelectedText() || !zeile->text().endsWith(suffix()))
            return false;
        const int grenze = zeile->text().size() - suffix().size();
        return (taste.key() == Qt::Key_Backspace && zeile->cursorPosition() > grenze)
               || (taste.key() == Qt::Key_Delete && zeile->cursorPosition() >= grenze);
    }

    // The text read, and a number outside the box's range refused.
    Lesung lesung(const QString& text) const
    {
        Lesung l = lies(ohneZusatz(text), locale());
        if (l.art != Lesung::Zahl)
            return l;
        if (l.hundertstel > std::llround(maximum() * 100))
            return keine("Höchstens " + textFromValue(maximum()) + suffix() + ".");
        if (l.hundertstel < std::llround(minimum() * 100))
            return keine("Mindestens " + textFromValue(minimum()) + suffix() + ".");
        return l;
    }

    // After the box has read `getippt` (and put back its value when that
    // is no number): a text that is no number is shown again as typed,
    // marked. False then.
    bool behalte(const QString& getippt)
    {
        const Lesung l = lesung(getippt);
        if (l.art != Lesung::Keine)
            return true;
        abgelehnt = getippt;
        lineEdit()->setText(getippt);
        lineEdit()->setCursorPosition(getippt.size() - (getippt.endsWith(suffix()) ? suffix().size() : 0));
        QPalette farben = palette();
        farben.setColor(QPalette::Text, Qt::red);
        lineEdit()->setPalette(farben);
        setToolTip("Nicht übernommen: " + l.grund + " Es gilt weiter " + textFromValue(value()) + suffix() + ".");
        return false;
    }

    // Clears the mark once the refused text is no longer shown.
    void pruefeMarke()
    {
        if (abgelehnt.isNull() || lineEdit()->text() == abgelehnt)
            return;
        abgelehnt = QString();
        lineEdit()->setPalette(palette());
        setToolTip(QString());
    }

    QString abgelehnt;  // the text refused last, while it is shown
};

// Keeps a line edit free of half characters: a character that the maximum
// length cut in two is left out.
class GanzeZeichen : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& text, int& pos) const override
    {
        QString ganz;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                ganz += c;
                ganz += text.at(++i);
            } else if (!c.isSurrogate()) {
                ganz += c;
            }
        }
        if (ganz.size() != text.size()) {
            text = ganz;
            pos = qMin(pos, int(text.size()));
        }
        return Acceptable;
    }
};

}  // namespace

namespace Felder {

void laenge(QLineEdit* edit, int laenge)
{
    edit->setMaxLength(laenge);
    edit->setValidator(new GanzeZeichen(edit));
}


QDoubleSpinBox* betrag(QWidget* parent, double grenze)
{
    QDoubleSpinBox* box = new Dezimalfeld(parent);
    box->setDecimals(2);
    box->setRange(-grenze, grenze);
    box->setSuffix(" EUR");
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFixedSize(150, 25);
    box->setValue(0);
    return box;
}

QDoubleSpinBox* prozent(QWidget* parent)
{
    QDoubleSpinBox* box = new Dezimalfeld(parent);
    box->setDecimals(2);
    box->setRange(0, 100);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFixedSize(100, 25);
    box->setSuffix(" %");
    box->setValue(0);
    return box;
}

long long cent(QDoubleSpinBox* betrag)
{
    if (auto* feld = dynamic_cast<Dezimalfeld*>(betrag))
        feld->entscheide();
    return std::llround(betrag->value() * 100);
}

// Brings the page that holds `feld` to the front, on every tab or stack
// above it.
static void sichtbarMachen(QWidget* feld)
{
    for (QWidget* w = feld; w->parentWidget(); w = w->parentWidget()) {
        auto* stapel = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stapel)
            continue;
        if (auto* reiter = qobject_cast<QTabWidget*>(stapel->parentWidget()))
            reiter->setCurrentWidget(w);
        else
            stapel->setCurrentWidget(w);
    }
}

bool zahlenGueltig(QWidget* form)
{
    for (QDoubleSpinBox* box : form->findChildren<QDoubleSpinBox*>()) {
        auto* feld = dynamic_cast<Dezimalfeld*>(box);
        if (!feld || feld->entscheide())
            continue;
        sichtbarMachen(feld);
        feld->setFocus();
        feld->zeigeGrund();
        return false;
    }
    return true;
}

void setzeCent(QDoubleSpinBox* betrag, long long cent)
{
    betrag->setValue(cent / 100.0);
}

QDateEdit* datum(QWidget* parent, const QDate& start, Breite breite)
{
    QDateEdit* edit = new QDateEdit(start, parent);
    edit->setDisplayFormat(UtilAnzeigeFormat);
    if (breite == Breite::Fest)
        edit->setFixedSize(edit->sizeHint());
    return edit;
}

QLineEdit* zeile(QWidget* parent, int breite, const QString& name, int laenge)
{
    QLineEdit* edit = new QLineEdit(parent);
    if (!name.isEmpty())
        edit->setObjectName(name);
    edit->setFixedSize(breite, 25);
    if (laenge > 0)
        Felder::laenge(edit, laenge);
    return edit;
}

QLineEdit* ganzzahl(QWidget* parent, int breite, int von, int bis)
{
    QLineEdit* edit = zeile(parent, breite);
    QIntValidator* pruefer = new QIntValidator(von, bis, edit);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    pruefer->setLocale(c);
    edit->setValidator(pruefer);
    return edit;
}

void reihenfolge(const QList<QWidget*>& felder)
{
    for (int i = 1; i < felder.size(); ++i)
        QWidget::setTabOrder(felder.at(i - 1), felder.at(i));
}

Stand::Stand(const QWidget* form)
{
    // Line edits first: those inside the boxes then take what the boxes
    // put back after them.
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        werte.append({e, e->text()});
    for (QComboBox* c : form->findChildren<QComboBox*>())
        werte.append({c, c->currentIndex()});
    for (QDoubleSpinBox* b : form->findChildren<QDoubleSpinBox*>())
        werte.append({b, b->value()});
    for (QSpinBox* b : form->findChildren<QSpinBox*>())
        werte.append({b, b->value()});
    for (QDateEdit* d : form->findChildren<QDateEdit*>())
        werte.append({d, d->date()});
}

void Stand::zurueck() const
{
    for (const auto& [feld, wert] : werte) {
        if (auto* e = qobject_cast<QLineEdit*>(feld))
            e->setText(wert.toString());
        else if (auto* c = qobject_cast<QComboBox*>(feld))
            c->setCurrentIndex(wert.toInt());
        else if (auto* b = qobject_cast<QDoubleSpinBox*>(feld))
            b->setValue(wert.toDouble());
        else if (auto* b = qobject_cast<QSpinBox*>(feld))
            b->setValue(wert.toInt());
        else if (auto* d = qobject_cast<QDateEdit*>(feld))
            d->setDate(wert.toDate());
    }
}

}  // namespace Felder

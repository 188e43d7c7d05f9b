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

#include <cmath>

#include "core/utilformat.h"

namespace {

// A number box that reads what the treasurer types the same in every
// locale (UtilBetragLesen), and what it shows in its own. (The plain box
// reads the locale's group separator, so "150.00" became 15000,00 on a
// German desktop.) It shows its value in the locale's form, ungrouped.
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
        return lesung(text).art == UtilBetrag::Art::Zahl ? QValidator::Acceptable : QValidator::Intermediate;
    }

    double valueFromText(const QString& text) const override
    {
        const UtilBetrag l = lesung(text);
        return l.art == UtilBetrag::Art::Zahl ? l.hundertstel / 100.0 : value();
    }

    // What validate() did not accept stays unread: no group separator is
    // taken out to make a number of it.
    void fixup(QString&) const override {}

    // Decides the text shown: takes it when it is a number, or leaves the
    // value and marks the text. False for a text that is no number.
    bool entscheide()
    {
        const QString getippt = lineEdit()->text();
        if (lesung(getippt).art == UtilBetrag::Art::Keine)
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

    // The text read by the program's rule for amounts, in the box's locale
    // (so it reads what it shows); a number too large or outside the box's
    // range is none.
    UtilBetrag lesung(const QString& text) const
    {
        const UtilBetrag l = UtilBetragLesen(ohneZusatz(text), locale());
        const auto keine = [](const QString& grund) { return UtilBetrag{UtilBetrag::Art::Keine, 0, grund}; };
        if (l.art == UtilBetrag::Art::ZuGross)
            return keine(l.grund);
        if (l.art != UtilBetrag::Art::Zahl)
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
        const UtilBetrag l = lesung(getippt);
        if (l.art != UtilBetrag::Art::Keine)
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

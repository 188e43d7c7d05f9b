#include "widgets/felder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QValidator>

#include <cmath>

#include "core/utilformat.h"

namespace {

// A number box that reads what the treasurer types the same in every
// locale: a point or a comma is the decimal mark, there is no group
// separator, and a text with more than one mark is refused. (The plain
// box reads the locale's group separator, so "150.00" became 15000,00 on a
// German desktop.) It shows its value in the locale's form, ungrouped.
class Dezimalfeld : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int&) const override
    {
        const QString zahl = ohneZusatz(text);
        static const QRegularExpression form("^[+-]?[0-9]*([.,][0-9]*)?$");
        const QRegularExpressionMatch m = form.match(zahl);
        if (!m.hasMatch() || m.capturedLength(1) > decimals() + 1)
            return QValidator::Invalid;
        if (zahl.contains('-') && minimum() >= 0)
            return QValidator::Invalid;
        static const QRegularExpression ziffer("[0-9]");
        if (!zahl.contains(ziffer))
            return QValidator::Intermediate;
        const double wert = alsZahl(zahl);
        if (wert > maximum() || wert < minimum())
            return QValidator::Invalid;
        return QValidator::Acceptable;
    }

    double valueFromText(const QString& text) const override { return alsZahl(ohneZusatz(text)); }
    // What validate() did not accept stays unread: no group separator is
    // taken out to make a number of it.
    void fixup(QString&) const override {}

private:
    // The number alone: without prefix, suffix (also when its blank was
    // deleted) and surrounding blanks.
    QString ohneZusatz(QString text) const
    {
        if (!prefix().isEmpty() && text.startsWith(prefix()))
            text.remove(0, prefix().size());
        const QString nachsatz = suffix().trimmed();
        text = text.trimmed();
        if (!nachsatz.isEmpty() && text.endsWith(nachsatz))
            text.chop(nachsatz.size());
        return text.trimmed();
    }

    static double alsZahl(QString zahl)
    {
        zahl.replace(',', '.');
        if (zahl.endsWith('.'))
            zahl.chop(1);
        return QLocale::c().toDouble(zahl);
    }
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

bool passt(const QLineEdit* edit, const QString& text)
{
    return text.size() <= edit->maxLength();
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

long long cent(const QDoubleSpinBox* betrag)
{
    return std::llround(betrag->value() * 100);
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

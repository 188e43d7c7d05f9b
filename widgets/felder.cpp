#include "widgets/felder.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QValidator>

#include <cmath>

#include "core/utilformat.h"

namespace {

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


QDoubleSpinBox* betrag(QWidget* parent)
{
    QDoubleSpinBox* box = new QDoubleSpinBox(parent);
    box->setDecimals(2);
    box->setRange(-99999999.99, 99999999.99);
    box->setSuffix(" EUR");
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setFixedSize(150, 25);
    box->setValue(0);
    return box;
}

QDoubleSpinBox* prozent(QWidget* parent)
{
    QDoubleSpinBox* box = new QDoubleSpinBox(parent);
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

}  // namespace Felder

#include "widgets/felder.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QIntValidator>
#include <QLineEdit>

#include <cmath>

#include "core/utilformat.h"

namespace Felder {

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
        edit->setMaxLength(laenge);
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

#include "widgets/felder.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include <cmath>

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

QDateEdit* datum(QWidget* parent)
{
    QDateEdit* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setDisplayFormat("dd.MM.yyyy");
    edit->setFixedSize(edit->sizeHint());
    return edit;
}

QLineEdit* zeile(QWidget* parent, int breite)
{
    QLineEdit* edit = new QLineEdit(parent);
    edit->setFixedSize(breite, 25);
    return edit;
}

}  // namespace Felder

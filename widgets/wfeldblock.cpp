/*
 * Creates, switches, empties and deletes a list of line edits whose index is the column number.
 */
#include "widgets/wfeldblock.h"

#include <utility>

#include "widgets/felder.h"

WFeldBlock::WFeldBlock(QWidget* host)
    : QObject(nullptr)
    , host(host)
{
}

WFeldBlock::~WFeldBlock()
{
    // The host may have taken its edits with it already.
    for (const QPointer<QLineEdit>& f : std::as_const(felder))
        delete f.data();
}

void WFeldBlock::neuesFeld(int breite, int laenge)
{
    // A column without edit still adds a null entry, or later columns would move up.
    felder << (breite > 0 ? Felder::zeile(host, breite, QString(), laenge) : nullptr);
}

void WFeldBlock::setEnabled(bool enabled)
{
    // Null means no edit was made or the host has already deleted it.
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

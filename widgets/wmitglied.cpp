#include "widgets/wmitglied.h"

#include <QApplication>
#include <QFocusEvent>

#include "core/adressspeicher.h"
#include "widgets/midsuche.h"

WMitglied::WMitglied(bool anlegenErlaubt, QWidget* parent)
    : QLineEdit(parent)
    , anlegenErlaubt(anlegenErlaubt)
{
    setFixedSize(95, 25);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::returnPressed, this, &WMitglied::pEnter);
    connect(this, &QLineEdit::editingFinished, this, &WMitglied::pEditingFinished);
}

int WMitglied::getInt() const
{
    bool ok = false;
    const int n = text().simplified().toInt(&ok, 10);
    return ok ? n : 0;
}

QString WMitglied::getKey() const
{
    const int n = getInt();
    return n < 1 ? QString() : MitgliedKey(n);
}

void WMitglied::pEditingFinished()
{
    gemeldet = true;
    if (!imSuchen)
        emit finished();
}

void WMitglied::pEnter()
{
    const QString s = text().simplified().toUpper();
    if (s.startsWith('P') || s.startsWith('N') || s.startsWith('M') || s.endsWith('?')) {
        MIDSuche suche(anlegenErlaubt, nullptr);
        imSuchen = true;
        const int ergebnis = suche.exec(s);
        imSuchen = false;
        if (ergebnis == 1)
            setText(QString::number(suche.auswahl()));
        else
            setFocus(Qt::OtherFocusReason);
        return;
    }
    emit finished();
}

void WMitglied::focusOutEvent(QFocusEvent* e)
{
    // A window that is being closed or destroyed takes no more entries: the
    // field loses the focus because its host goes away, not because the
    // user has left it, and a host in its destructor must hear nothing.
    if (window()->isHidden()) {
        const bool blockiert = blockSignals(true);
        QLineEdit::focusOutEvent(e);
        blockSignals(blockiert);
        return;
    }
    gemeldet = false;
    QLineEdit::focusOutEvent(e);
    // QLineEdit reports leaving the field only after a change; the hosts
    // read the number each time the user leaves it. Only the field's own
    // context menu does not count as leaving.
    const bool eigenesMenue = e->reason() == Qt::PopupFocusReason && QApplication::activePopupWidget()
                              && QApplication::activePopupWidget()->parentWidget() == this;
    if (!gemeldet && !eigenesMenue)
        pEditingFinished();
}

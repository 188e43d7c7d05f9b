#ifndef VEMO_MITGLIEDBEITRAEGE_H
#define VEMO_MITGLIEDBEITRAEGE_H

#include <QStandardItemModel>

// The last contributions of a member as the member editor lists them: date,
// cost centre, text and amount of the bookings that carry the member's
// contribution records, latest first. The cells are read-only and cannot be
// selected.
class MitgliedBeitraege : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit MitgliedBeitraege(QObject* parent);

    // Fills the list with the bookings of at most the 20 latest
    // contribution records of member `mid`; a record whose booking or first
    // booking line is missing is left out. When they cannot be read, the
    // list stays empty and the treasurer is told under the dialog's
    // `titel` (widgets/listelesen.h); false then. Without a member
    // (`mid` below 1) the list is only emptied.
    bool fuellen(int mid, const QString& titel);

    // Widths of the list's columns.
    static const QList<int>& breiten();
};

#endif

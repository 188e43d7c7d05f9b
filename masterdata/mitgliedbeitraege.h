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
    // booking line is missing is left out.
    void fuellen(int mid);

    // Widths of the list's columns.
    static const QList<int>& breiten();
};

#endif

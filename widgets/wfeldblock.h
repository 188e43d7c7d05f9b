#ifndef VEMO_WFELDBLOCK_H
#define VEMO_WFELDBLOCK_H

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>

#include <initializer_list>

#include "core/adressspeicher.h"

// The common ground of the address and the bank block: the line edits of a
// record's text columns, which the block creates on the host dialog, each
// taking at most the column's length. The block shows a record and gives
// back what the edits hold; storing it is the caller's (AdressSpeicher). The
// block itself is no widget and has no parent; the host deletes it.
class WFeldBlock : public QObject
{
    Q_OBJECT

public:
    ~WFeldBlock() override;

    // Enables or disables every edit of the block.
    void setEnabled(bool enabled);
    // Empties every edit of the block.
    void clear();

protected:
    explicit WFeldBlock(QWidget* host);

    // The edit of column i; null for a column without edit.
    QLineEdit* feld(int i) const { return felder.at(i); }

    // Creates the edits of the record's columns in their order, each of the
    // given width; a width of 0 leaves the column without edit.
    template <typename Satz>
    void neueFelder(std::initializer_list<int> breiten)
    {
        int i = 0;
        for (int breite : breiten)
            neuesFeld(breite, Satz::spalten[i++].laenge);
    }
    // Shows the record's texts in the edits.
    template <typename Satz>
    void zeigeSatz(const Satz& satz)
    {
        for (int i = 0; i < Satz::Spalten; ++i)
            if (felder.at(i))
                felder.at(i)->setText(satz.*Satz::spalten[i].wert);
    }
    // The record of the edits' texts as they stand (a column without edit
    // empty), without owner.
    template <typename Satz>
    Satz satz() const
    {
        Satz satz;
        for (int i = 0; i < Satz::Spalten; ++i)
            if (felder.at(i))
                satz.*Satz::spalten[i].wert = felder.at(i)->text();
        return satz;
    }

private:
    void neuesFeld(int breite, int laenge);

    QWidget* host;
    QList<QPointer<QLineEdit>> felder;
};

#endif

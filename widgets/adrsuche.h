#ifndef VEMO_ADRSUCHE_H
#define VEMO_ADRSUCHE_H

#include "widgets/suchdialog.h"

class SqlLeser;

// The frame of the searches over addresses (members and suppliers): a name
// field and a postcode field above the list.
class AdrSuche : public SuchDialog
{
    Q_OBJECT

public:
    using QDialog::exec;

protected:
    AdrSuche(bool anlegenErlaubt, const QString& titel, const QString& kopf, QWidget* parent);

    // Empties the fields and fills them from a simplified, upper-cased
    // search text by the rules both searches share: a trailing "?" searches the rest as a
    // postcode when it begins with a digit, else as a name; a leading "N"
    // searches a name, a leading "P" a postcode. True when a rule applied.
    bool vorbelegen(const QString& s);

    // The field texts as the search uses them: upper case, apostrophes as
    // backticks, simplified.
    QString suchName() const;
    QString suchPlz() const;

    // The condition that a column of adresse begins with the given text,
    // followed by " AND ".
    static QString beginntMit(const QString& spalte, const QString& anfang);
    // Adds a found address to the rows: the given first cell, then
    // "name1, name2" (without the comma when one of them is empty) and
    // "plz ort" from columns 1 to 4 of the row read.
    static void trefferAnfuegen(TextListe::Zeilen& zeilen, QByteArrayView erste, const SqlLeser& q);

    QLineEdit* name;
    QLineEdit* plz;
};

#endif

#ifndef VEMO_KPLSUCHE_H
#define VEMO_KPLSUCHE_H

#include "widgets/suchdialog.h"

// Lookup of an account in the chart of accounts by a text anywhere in the
// search key of its caption. The choice is the account number.
class KplSuche : public SuchDialog
{
    Q_OBJECT

public:
    explicit KplSuche(bool anlegenErlaubt, QWidget* parent = nullptr);

    // How "A&nlegen" creates an account (see Anleger), for every lookup built
    // afterwards; an empty one takes "A&nlegen" away.
    static void anlegerSetzen(Anleger<QString> anleger);

    using QDialog::exec;
    // Shows the search text (without a trailing "?") in the text field and
    // searches when it is not empty. Returns 1 when an account was chosen
    // or created.
    int exec(const QString& t);

    // The chosen account number; empty when none was chosen.
    QString auswahl() const { return auswahlKonto; }

private slots:
    void pSuche();
    void pAuswahl(const QModelIndex& index);
    void pAnlegen();

private:
    QLineEdit* text;
    QString auswahlKonto;
};

#endif

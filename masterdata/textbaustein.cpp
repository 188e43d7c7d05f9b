/*
 * Fills the editor frame with the fields of one text module and the SQL for its row in
 * textbaustein. pFelder copies the widgets into the string members, and lies, speichere and
 * loesche paste those strings between quotes, so pFelder must have run since the last input. After
 * a change the list is read again.
 */
#include "masterdata/textbaustein.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTextCharFormat>
#include <QTextEdit>

#include "core/utilsql.h"
#include "widgets/felder.h"

Textbaustein::Textbaustein(bool createOnly, QWidget* parent)
    : EditorRahmen(createOnly, parent)
{
    auto* grid = new QGridLayout;
    setWindowTitle("Textbausteine");

    eBez = Felder::zeile(this, 150, "bez", 15);
    eBeschreibung = Felder::zeile(this, 500, "beschreibung", 80);
    eSubject = Felder::zeile(this, 500, "subject", 80);
    eInhalt = new QTextEdit(this);
    eInhalt->setObjectName("inhalt");
    // Formatted text may be pasted, but only its plain text is kept: pFelder reads the body with
    // toPlainText and lies puts it back with setPlainText.
    eInhalt->setAcceptRichText(true);

    baueListe(2);

    grid->addWidget(new QLabel("Bezeichnung"), 1, 1);
    grid->addWidget(eBez, 1, 2);
    grid->addWidget(new QLabel("Beschreibung"), 2, 1);
    grid->addWidget(eBeschreibung, 2, 2, 1, 6);
    grid->addWidget(new QLabel("Betreff"), 3, 1);
    grid->addWidget(eSubject, 3, 2, 1, 6);
    grid->addWidget(eInhalt, 4, 1, 1, 7);
    // Without a delete button the other two move one column to the right, so the row of buttons
    // ends in column 6 either way.
    if (loeschen) {
        grid->addWidget(speichern, 5, 4);
        grid->addWidget(abbruch, 5, 5);
        grid->addWidget(loeschen, 5, 6);
    } else {
        grid->addWidget(speichern, 5, 5);
        grid->addWidget(abbruch, 5, 6);
    }
    grid->addWidget(liste, 6, 1, 1, 7);
    grid->setColumnStretch(3, 1);
    setLayout(grid);

    setSchluesselFeld(eBez);
    pSetWahl(true);
    pFuellListe();
}

void Textbaustein::pFuellListe()
{
    fuelleListe("Bez.,Beschreibung", "SELECT bez,beschreibung FROM textbaustein ORDER BY bez", {150, 400});
}

void Textbaustein::pFelder()
{
    bez = SqlSchluessel(eBez->text());
    beschreibung = SqlText(eBeschreibung->text());
    subject = SqlText(eSubject->text());
    // The body keeps its line breaks and spacing.
    inhalt = SqlText(eInhalt->toPlainText(), SqlLeerraum::Erhalten);
}

void Textbaustein::felderFreigeben(bool bearbeiten)
{
    eBeschreibung->setEnabled(bearbeiten);
    eSubject->setEnabled(bearbeiten);
    eInhalt->setEnabled(bearbeiten);
}

void Textbaustein::felderLeeren()
{
    eBeschreibung->setText(QString());
    eSubject->setText(QString());
    // No format of a pasted text carries over to the next module.
    eInhalt->setCurrentCharFormat(QTextCharFormat());
    // setPlainText inserts with the current character format, so the reset has to come first.
    eInhalt->setPlainText(QString());
}

// An empty description marks the module as new: felderLeeren empties it, and lies fills it only
// when a row is found.
bool Textbaustein::istNeu() const
{
    return eBeschreibung->text().isEmpty();
}

QWidget* Textbaustein::erstesFeld() const
{
    return eBeschreibung;
}

bool Textbaustein::lies()
{
    QSqlQuery q;
    const SqlZeile zeile
        = SqlErsteZeile(q, "SELECT beschreibung,subject,inhalt FROM textbaustein WHERE bez='" + bez + "'");
    if (!gelesen(zeile))
        return false;
    // A key without a row is no error: the fields stay as they are and the result is still true.
    if (zeile == SqlZeile::Gefunden) {
        eBeschreibung->setText(q.value(0).toString());
        eSubject->setText(q.value(1).toString());
        eInhalt->setPlainText(q.value(2).toString());
    }
    return true;
}

bool Textbaustein::speichere()
{
    // Both statements carry the same values, so the row ends up alike whether it is changed or
    // inserted.
    return SqlAendernOderEinfuegen("UPDATE textbaustein SET beschreibung='" + beschreibung + "',subject='" + subject
                                       + "',inhalt='" + inhalt + "' WHERE bez = '" + bez + "'",
                                   "INSERT INTO textbaustein (bez,beschreibung,subject,inhalt) VALUES ('" + bez
                                       + "','" + beschreibung + "','" + subject + "','" + inhalt + "')");
}

bool Textbaustein::loesche()
{
    // Settings and payment-run rows that name the module keep its key.
    return SqlAusfuehren("DELETE FROM textbaustein WHERE bez='" + bez + "'");
}

void Textbaustein::nachAenderung()
{
    pSetWahl(true);
    pFuellListe();
}

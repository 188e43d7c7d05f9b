#ifndef VEMO_MIDFALL_H
#define VEMO_MIDFALL_H

// The ground of the member import's tests: an association with stored
// members, the dialog's widgets by their place, and a run of the dialog on
// a list file with the boxes answered.

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "import/midimport.h"
#include "core/csvformat.h"
#include "import/midlauf.h"
#include "tests/support/bedienung.h"
#include "tests/support/dateien.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"

// The own unit with one unit below it; stored members: 7 with a complete
// record, 8 and 12 current and not listed by the lists below, 9 left on the
// creation date, 10 and 11 without a proper exit date, 13 left earlier,
// 14 with nothing but a surname, a provisional record.
inline const char* const fixture = R"SQL(
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('KV HAFEN',3,'LV NORD');
INSERT INTO verband (namekurz,ebene,teilvon) VALUES ('OV ALTSTADT',4,'KV HAFEN');
INSERT INTO mitglied (mid,intnr,gliederung,wohngliederung,sex,nation,tel,gebdat,zahlart,beitrag,eintritt,austritt,bezahlt,zahlstatus,statusdatum) VALUES (7,70,'OV ALTSTADT','ALT','M','deutsch','040 1','1960-01-01','L',6000,'2000-01-01','2200-01-01','2023-12-31','X','2023-01-15');
INSERT INTO mitglied (mid,austritt) VALUES (8,'2200-01-01');
INSERT INTO mitglied (mid,austritt) VALUES (9,'2024-03-31');
INSERT INTO mitglied (mid,austritt) VALUES (10,'');
INSERT INTO mitglied (mid,austritt) VALUES (11,NULL);
INSERT INTO mitglied (mid,austritt) VALUES (12,'2030-01-01');
INSERT INTO mitglied (mid,austritt,zahlart,beitrag) VALUES (13,'2020-05-05','V',2400);
INSERT INTO mitglied (mid,austritt) VALUES (14,'2200-01-01');
INSERT INTO mitglied (mid,austritt) VALUES (1000001,'2200-01-01');
INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,land,mail) VALUES ('M','00000007','ALTIURGEN','Alt','Jürgen','Hafenstraße 1','20095','Hamburg','D','j@example.org');
INSERT INTO adresse (art,key,suchname,name1) VALUES ('M','00000014','NUR','Nur');
INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank,bic,iban) VALUES ('M','00000007','Jürgen Alt','111','20010020','Postbank','PBNKDEFFXXX','DE02200100200000000111')
)SQL";

inline const QDate erstellt(2024, 3, 31);

// The list of the full run: an update of 7 and two new members, umlauts in
// the header and in the values.
inline const QString volleDatei = QString::fromUtf8(
    "Mitgliedsnr;Vorname;Nachname;Straße;PLZ;Stadt;E-Mail;Staatsbürgerschaft;Einzugsermächtigung;Kontonummer;"
    "Bankleitzahl;Gesamtbeitrag;Gemeinde\r\n"
    "7;Jürgen;Älter;\"Mühlenweg 2\";20095;Hamburg;;deutsch;ja;222;20010020;99;ov altstadt\r\n"
    "20;Grete;Weiß;Straße 5;04910;Lindenau;g@example.org;österreichisch;nein;;;\"36,00\";Üxheim\r\n"
    "21;Ömer;Öztürk;Ölweg 1;20095;Hamburg;;türkisch;ja;333;20010020;1.234,56;Altstadt\r\n");

inline const QString volleMeldung =
    "3 Sätze gelesen\n2 Sätze neu\n1 Satz aktualisiert\n3 Sätze nicht mehr vorhanden\n"
    "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?";

// The exit dates of the stored members that are not listed.
inline const QString austritteVorher =
    "8|2200-01-01\n9|2024-03-31\n10|\n11|\n12|2030-01-01\n14|2200-01-01\n1000001|2200-01-01";
inline const QString austritteMarkiert =
    "8|2024-03-31\n9|2024-03-31\n10|\n11|\n12|2024-03-31\n14|2024-03-31\n1000001|2200-01-01";
inline const char* const austritteAbfrage = "SELECT mid,austritt FROM mitglied WHERE mid IN (8,9,10,11,12,14,1000001) ORDER BY mid";

// The dialog's widgets by their place in its grid.
struct Form {
    MIDImport dialog;

    template <class T>
    T* at(int row, int column) const
    {
        return imRaster<T>(dialog.layout(), row, column);
    }
    QLineEdit* datei() const { return at<QLineEdit>(1, 2); }
    QPushButton* waehlen() const { return at<QPushButton>(1, 9); }
    QLineEdit* trenner() const { return at<QLineEdit>(2, 2); }
    QLineEdit* begrenzer() const { return at<QLineEdit>(2, 4); }
    QDateEdit* datum() const { return at<QDateEdit>(2, 6); }
    QPushButton* ok() const { return at<QPushButton>(3, 1); }
    QPushButton* abbruch() const { return at<QPushButton>(3, 2); }
    QLabel* status() const { return at<QLabel>(3, 4); }

    QList<QWidget*> eingaben() const { return {datei(), waehlen(), trenner(), begrenzer(), datum(), ok(), abbruch()}; }
};

// Expects the report of a run that offers the missing members for marking
// as left, with these lines before the question, and answers No.
inline void erwarteFrage(ModalAnswerer& answerer, const QString& zeilen)
{
    answerer.messageBox("Import abgeschlossen",
                        zeilen + "\nNicht mehr vorhandene Mitglieder als ausgetreten markieren?", QMessageBox::No);
}

// The bytes of a list that Python's csv module wrote from `zeilen` with the
// separator ";", in the given encoding and with further options.
inline QByteArray pythonListe(const QList<QStringList>& zeilen, const QString& optionen = QString(),
                       const QString& kodierung = "utf-8")
{
    QTemporaryDir dir;
    const QString path = dir.filePath("liste.csv");
    return schreibeCsvPython(path, zeilen, ";", kodierung, optionen) ? dateiInhalt(path) : QByteArray("<python>");
}

// The rows of a list file: a header and members n to m with their names.
inline QByteArray mitglieder(int von, int bis)
{
    QByteArray b = "Mitgliedsnr;Nachname\n";
    for (int n = von; n <= bis; ++n)
        b += QByteArray::number(n) + ";Name " + QByteArray::number(n) + "\n";
    return b;
}


// A fresh database with the association for each test, and the run of the
// dialog on a list.
class MIDFall
{
protected:
    void anlegen()
    {
        db = new TestDb;
        QVERIFY(db->isValid());
        QVERIFY(db->exec(fixture));
        db->setParam("General/Gliederung", "KV HAFEN");
    }
    void aufraeumen()
    {
        MIDLauf::setzeStapelDauer(500);
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        delete db;
        db = nullptr;
    }
    bool zwimidDa() { return db->count("SELECT name FROM sqlite_temp_master WHERE name='zwimid'") > 0; }

    // The list of `bytes` as a file with the separator ";", read whole as
    // the dialog reads it, for a run without the dialog.
    MIDListe liesListe(const QByteArray& bytes)
    {
        const QString path = db->filePath("liste.csv");
        CsvLeser leser;
        if (!schreibeDatei(path, bytes) || !leser.oeffnen(path, ';', '"'))
            return MIDListe();
        return MIDListeLesen(leser);
    }

    // Imports `bytes` as a list file with the separator ";" and the
    // creation date 31 March 2024 and answers the boxes as `answerer` was
    // told. The test's own cursor must show in every box and stay when the
    // run is over.
    void importiere(Form& f, const QByteArray& bytes, ModalAnswerer& answerer)
    {
        QVERIFY(schreibeDatei(db->filePath("liste.csv"), bytes));
        starte(f, ";", answerer);
    }
    // The same with a list that Python's csv module wrote from `zeilen`
    // (separator ",").
    void importiere(Form& f, const QList<QStringList>& zeilen, ModalAnswerer& answerer)
    {
        QVERIFY(schreibeCsvPython(db->filePath("liste.csv"), zeilen));
        starte(f, ",", answerer);
    }
    void starte(Form& f, const QString& trenner, ModalAnswerer& answerer)
    {
        f.datei()->setText(db->filePath("liste.csv"));
        f.trenner()->setText(trenner);
        f.datum()->setDate(erstellt);
        f.dialog.show();
        QApplication::setOverrideCursor(Qt::CrossCursor);
        f.ok()->click();
        VERIFY_ANSWERED(answerer);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
        for (Qt::CursorShape c : answerer.cursors())
            QCOMPARE(c, Qt::CrossCursor);
    }

    TestDb* db = nullptr;
};

#endif

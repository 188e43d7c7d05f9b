// The member import of lists as registers and other exporters write them:
// fields in other forms, lines that lack fields or go on past theirs,
// numbers twice, lists cut off or contradicting themselves, and what the
// database holds afterwards.

#include "tests/import/midfall.h"
#include "tests/support/lesefehler.h"
#include "tests/support/testmain.h"

// Runs whole imports through the dialog: a test hands a list to importiere, the ModalAnswerer
// holds the message box expected and the button to press, and SQL queries then show what was
// stored. The counts in the boxes rest on one stock of members: 7, 8, 12 and 14 are current, so a
// list that takes 7 and 14 reports two missing. A skipped record does not count as listed, so its
// member is among the missing, and the question about marking is then left out. Lists that are
// refused as a whole must leave the database as it was.
class TstMIDListe : public QObject, public MIDFall
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and also around each data row, so
    // no row sees what the import of another row stored.
    void init() { anlegen(); }
    void cleanup() { aufraeumen(); }
    // Qt Test finds the rows of a test by name: the slot with _data appended fills the table, then
    // the test runs once for each row. Renaming one of the pair without the other separates them.
    void ohneMitgliedsnummer_data();
    void ohneMitgliedsnummer();
    void lesefehler_data();
    void lesefehler();
    void lesefehlerImKopf();
    void nurNummerUndName();
    void alleSpalten();
    void doppelteNummer();
    void fremdeListe_data();
    void fremdeListe();
    void widerspruch_data();
    void widerspruch();
    void kurzeZeilen();
    void abgeschnitten_data();
    void abgeschnitten();
    void zeilenumbruchImFeld();
    void werteDerListe();
};

void TstMIDListe::ohneMitgliedsnummer_data()
{
    // Seven of the eight lines in ohne are records, and each must be skipped. Together they set
    // the range of a member number: digits alone, from 1 to 999999. 0 and -3 lie below it, 1000000
    // is the first number above it, and "Kurz;Weg" has no third field at all.
    QTest::addColumn<QByteArray>("liste");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("meldung");
    // The member number stands last, so a line may end before it. "12a"
    // is member 12 garbled: he must not be offered as having left. A blank
    // line is no record.
    const QByteArray ohne = "\n"
                            "Zwölf;Weg;12a\n"
                            "Leer;Weg;\n"
                            "Minus;Weg;-3\n"
                            "Null;Weg;0\n"
                            "Kurz;Weg\n"
                            "Vorläufig;Weg;1000001\n"
                            "Grenze;Weg;1000000\n";
    // The bad lines stand between two good ones, so 6 must still be stored after seven skipped
    // records. The four missing are 7, 8, 12 and 14, none of them listed with a valid number.
    QTest::newRow("among members") << QByteArray("Nachname;Strasse;Mitgliedsnr\nFünf;Weg 5;5\n") + ohne
                                          + "Sechs;Weg 6;6\n"
                                   << "Import abgeschlossen"
                                   << "2 Sätze gelesen\n2 Sätze neu\n"
                                      "7 Sätze ohne gültige Mitgliedsnummer übersprungen\n"
                                      "4 Sätze nicht mehr vorhanden\n"
                                      "Wegen übersprungener Sätze wird niemand als ausgetreten markiert";
    // With no valid number in the whole list the import ends with an error instead of a report of
    // skipped records.
    QTest::newRow("nothing else") << QByteArray("Nachname;Strasse;Mitgliedsnr\n") + ohne << "Fehler bei Import"
                                  << "Keine Daten gefunden";
}

void TstMIDListe::ohneMitgliedsnummer()
{
    QFETCH(QByteArray, liste);
    QFETCH(QString, caption);
    QFETCH(QString, meldung);
    // Rows from 1000000 on are kept aside to compare: the list names 1000000 and 1000001, and
    // neither may change or add a row there.
    const QString vorlaeufig = db->rows("SELECT * FROM mitglied WHERE mid>=1000000");
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox(caption, meldung);
    importiere(f, liste, answerer);
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid<=0"), 0);
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid>=1000000"), vorlaeufig);
    // Keys are the member number filled up with zeros to eight digits. Besides the addresses of 7
    // and 14 only those of 5 and 6 may exist, so a skipped line that left an address behind, under
    // whatever key, is found here.
    QCOMPARE(db->count("SELECT * FROM adresse WHERE key NOT IN ('00000005','00000006','00000007','00000014')"), 0);
    QCOMPARE(db->count("SELECT * FROM bankverbindung WHERE key<>'00000007'"), 0);
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
}

void TstMIDListe::lesefehler_data()
{
    QTest::addColumn<qint64>("ab");
    const QByteArray liste = mitglieder(101, 110);
    // The search includes the line break so that it matches a line start only; the 1 added steps
    // over that break to the first digit of 103.
    const qint64 dritte = liste.indexOf("\n103;") + 1;
    // Five bytes on is past "103;" and so inside the next field. Records 101 and 102 have been
    // read whole by then, and they too must not be stored.
    QTest::newRow("within a line") << dritte + 5;
    QTest::newRow("at a line start") << dritte;
    // One byte past the line break is the first digit of the first record, two bytes past it is
    // the second: the failure falls inside the member number.
    QTest::newRow("in the first record") << qint64(liste.indexOf('\n') + 2);
}

void TstMIDListe::lesefehler()
{
    // A list that cannot be read whole is not imported at all.
    QFETCH(qint64, ab);
    const QString path = db->filePath("liste.csv");
    QVERIFY(schreibeDatei(path, mitglieder(101, 110)));
    // The offset was worked out on mitglieder(101, 110), so the same call must supply the file
    // here and the import below. The object has to live until the import is over.
    Lesefehler fehler(path, ab);
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import", "Fehler beim Lesen der Datei");
    // Taken after the form is built, so the comparison at the end covers the import alone.
    const QString vorher = db->snapshot();
    importiere(f, mitglieder(101, 110), answerer);
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!zwimidDa());
    QCOMPARE(db->snapshot(), vorher);
}

void TstMIDListe::lesefehlerImKopf()
{
    const QString path = db->filePath("liste.csv");
    QVERIFY(schreibeDatei(path, mitglieder(101, 110)));
    // Offset 4 lies in the heading line, before any record has begun.
    Lesefehler fehler(path, 4);
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import", "Fehler beim Lesen der Datei");
    importiere(f, mitglieder(101, 110), answerer);
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!zwimidDa());
    // After the failure the user must be able to choose another list, so each input of the open
    // dialog has to be usable again.
    for (QWidget* w : f.eingaben())
        QVERIFY(w->isEnabled());
    // The bounds leave out the stored members below 100 and the rows from 1000000 on; what remains
    // could only come from the list.
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid>100 AND mid<1000000"), 0);
}

// A list with two columns must leave alone what it has no column for. 13 had left and is therefore
// not among the current members: with 7 and 14 listed, the two missing are 8 and 12.
void TstMIDListe::nurNummerUndName()
{
    const QString bank7 = db->rows("SELECT * FROM bankverbindung");
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen",
                        "3 Sätze gelesen\n3 Sätze aktualisiert\n2 Sätze nicht mehr vorhanden\n"
                        "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?",
                        QMessageBox::No);
    importiere(f, "Mitgliedsnr;Nachname\n7;O'Neu\n13;Zurück\n14;\n", answerer);
    // Only the units and the exit date change.
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid=7"),
             QString("7|70|KV HAFEN||M|deutsch|040 1|1960-01-01|L|6000|2000-01-01|2200-01-01|2023-12-31|X|"
                     "2023-01-15"));
    // Listed again: not left any more; the fee stays.
    QCOMPARE(db->rows("SELECT austritt,zahlart,beitrag FROM mitglied WHERE mid=13"),
             QString("2200-01-01|V|2400"));
    // The apostrophe is stored as a backtick. The search name is built anew from the surname in
    // the list and the stored first name: O'Neu and Jürgen give ONEU and IURGEN, without the
    // apostrophe, with Ü as U and J as I.
    QCOMPARE(db->rows("SELECT suchname,name1,name2,strasse,plz,ort,land,mail FROM adresse WHERE key='00000007'"),
             QString("ONEUIURGEN|O`Neu|Jürgen|Hafenstraße 1|20095|Hamburg|D|j@example.org"));
    QCOMPARE(db->rows("SELECT * FROM bankverbindung"), bank7);
    // An empty surname and nothing else: no address left.
    QCOMPARE(db->count("SELECT * FROM adresse WHERE key='00000014'"), 0);
    QCOMPARE(db->rows("SELECT suchname,name1 FROM adresse WHERE key='00000013'"), QString("ZURUCK|Zurück"));
}

void TstMIDListe::alleSpalten()
{
    // Six times 13 characters make 78, the last of them a space. The report counts 77, so the
    // length is measured after the space at the end is trimmed.
    const QString strasse = QString("Lange Straße ").repeated(6);
    const QString bank7 = db->rows("SELECT * FROM bankverbindung WHERE key='00000007'");
    const QByteArray liste =
        QString("Interne Kontakt-ID;Mitgliedsnr;Vorname;Nachname;Geburtsdatum;Gender;Strasse;PLZ;Stadt;Land;"
                "Staatsbuergerschaft;Telefon;E-Mail;Einzugsermaechtigung;Kontoinhaber;Kontonummer;Bankleitzahl;"
                "Kreditinstitut;Gesamtbeitrag;Eintrittsdatum;Austrittsdatum\n"
                "7001;7;Jürgen;Alt;02.01.1961;m;" + strasse + ";20095;Hamburg;D;deutsch;;;nein;;;;;12;"
                "01.02.2001;31.12.2025\n"
                "7002;14;Nina;Nur;;w;Weg 1;20095;Hamburg;D;;;;ja;Nina Nur;123456789012;12345678;Bank;12;;\n")
            .toUtf8();
    // The list gives 12 as the fee of both members and "ja" as the debit permission of 14, yet the
    // checks below expect the stored 6000 and 0 and a blank zahlart: for a stored member these
    // stay as they are.
    Form f;
    ModalAnswerer answerer;
    erwarteFrage(answerer, "2 Sätze gelesen\n2 Sätze aktualisiert\n1 Wert zu lang, nicht übernommen:\n"
                           "  Zeile 2: Straße hat 77 Zeichen, höchstens 60\n2 Sätze nicht mehr vorhanden");
    importiere(f, liste, answerer);
    // Every column the list names, the empty telephone included; never
    // the payment fields.
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid=7"),
             QString("7|7001|KV HAFEN||M|deutsch||1961-01-02|L|6000|2001-02-01|2025-12-31|2023-12-31|X|2023-01-15"));
    // The empty dates of 14 become the stored forms of "none": 1900-01-01 for birth and entry,
    // 2200-01-01 for the exit.
    QCOMPARE(db->rows("SELECT intnr,sex,gebdat,zahlart,beitrag,eintritt,austritt FROM mitglied WHERE mid=14"),
             QString("7002|W|1900-01-01| |0|1900-01-01|2200-01-01"));
    // Never cut: a street too long keeps the stored one; an empty e-mail
    // replaces the stored one.
    QCOMPARE(db->rows("SELECT strasse,mail FROM adresse WHERE key='00000007'"), QString("Hafenstraße 1|"));
    // The bank connection is stored even though the payment fields of 14 are not touched; bic and
    // iban are empty because the list has no columns for them.
    QCOMPARE(db->rows("SELECT inhaber,nummer,blz,bank,bic,iban FROM bankverbindung WHERE key='00000014'"),
             QString("Nina Nur|123456789012|12345678|Bank||"));
    // No account number and no bank code: the stored connection stays.
    QCOMPARE(db->rows("SELECT * FROM bankverbindung WHERE key='00000007'"), bank7);
}

void TstMIDListe::doppelteNummer()
{
    // Which of two lines with one number is the member, the list does not
    // say: neither is taken, the report names them, and with a list that
    // contradicts itself nobody is offered for marking.
    const QString vorher = db->rows("SELECT * FROM mitglied WHERE mid=7 UNION ALL SELECT * FROM adresse WHERE "
                                    "key='00000007'");
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen",
                        "1 Satz gelesen\n1 Satz neu\n4 Sätze mit mehrfacher Mitgliedsnummer übersprungen:\n"
                        "  Mitgliedsnummer 7 in den Zeilen 2, 4\n  Mitgliedsnummer 30 in den Zeilen 3, 5\n"
                        "4 Sätze nicht mehr vorhanden\n"
                        "Wegen übersprungener Sätze wird niemand als ausgetreten markiert");
    // "00030" and "30" are the same member, since numbers are compared by value and not as text.
    // Two numbers on two lines each make four skipped records, and only 31 is read. 7 is skipped
    // although it is listed, so it counts among the four missing.
    importiere(f,
               QList<QStringList>{{"Mitgliedsnr", "Nachname", "Telefon"},
                                  {"7", "Alt", "111"},
                                  {"30", "Erst", "222"},
                                  {"7", "Fremd", "333"},
                                  {"00030", "Zweit", "444"},
                                  {"31", "Dritt", "555"}},
               answerer);
    QCOMPARE(db->rows("SELECT * FROM mitglied WHERE mid=7 UNION ALL SELECT * FROM adresse WHERE key='00000007'"),
             vorher);
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid=30"), 0);
    QCOMPARE(db->count("SELECT * FROM adresse WHERE key='00000030'"), 0);
    QCOMPARE(db->rows("SELECT tel FROM mitglied WHERE mid=31"), QString("555"));
    QCOMPARE(db->rows(austritteAbfrage), austritteVorher);
}

void TstMIDListe::fremdeListe_data()
{
    // Lists as other exporters write them, each with one or two fields
    // that the register does not write so; stored are 7 and 14 (8 and 12
    // are current and not listed).
    QTest::addColumn<QByteArray>("liste");
    // The last character also steers the test: fremdeListe answers No to a text that ends with a
    // question mark and OK to others.
    QTest::addColumn<QString>("meldung");  // ends with the question: answered No
    QTest::addColumn<QString>("abfrage");
    QTest::addColumn<QString>("ergebnis");
    const QString frage = "2 Sätze nicht mehr vorhanden\nNicht mehr vorhandene Mitglieder als ausgetreten markieren?";
    // For lists in which a record was skipped. It begins with a count of one digit, which the row
    // with the fees cuts off with mid(1) and replaces by 3, because the skipped 7 is then missing
    // as well.
    const QString keineFrage = "2 Sätze nicht mehr vorhanden\nWegen übersprungener Sätze wird niemand als ausgetreten "
                               "markiert";
    const QStringList kopf = {"Mitgliedsnr", "Vorname", "Nachname", "Strasse", "E-Mail"};
    const QString adressen = "SELECT key,name2,name1,strasse,mail FROM adresse WHERE key IN ('00000007','00000014',"
                             "'00000040') ORDER BY key";
    // The quotes stand in the middle of a value without a partner and, for 40, at its start. A
    // reader that takes each quote for a delimiter would lose text or run on into the next line.
    const QList<QStringList> anfuehrung = {kopf,
                                           {"7", "Jürgen", "Alt", "Hauptstr. 5 \"Hinterhaus", "j@example.org"},
                                           {"14", "Karl \"Kalle", "Nur", "Weg 1", ""},
                                           {"40", "Erna", "Neu", "\"Am Markt\" 2", ""}};
    const QString anfuehrungGespeichert = "00000007|Jürgen|Alt|Hauptstr. 5 \"Hinterhaus|j@example.org\n"
                                          "00000014|Karl \"Kalle|Nur|Weg 1|\n00000040|Erna|Neu|\"Am Markt\" 2|";
    const QString dreiGelesen = "3 Sätze gelesen\n1 Satz neu\n2 Sätze aktualisiert\n";
    // Written without any quoting, so 40 gets a street without quotes: a raw quote at the start of
    // a field would open it, which widerspruch covers.
    QTest::newRow("quotes in values, never quoted")
        << pythonListe({anfuehrung.at(0), anfuehrung.at(1), anfuehrung.at(2), {"40", "Erna", "Neu", "Markt 2", ""}},
                       "quoting=csv.QUOTE_NONE, quotechar=None")
        << dreiGelesen + frage << adressen
        << "00000007|Jürgen|Alt|Hauptstr. 5 \"Hinterhaus|j@example.org\n00000014|Karl \"Kalle|Nur|Weg 1|\n"
           "00000040|Erna|Neu|Markt 2|";
    // Python's csv module puts a value that holds quotes in quotes and doubles those inside; the
    // stored text must have them single again.
    QTest::newRow("quotes in values, quoted where needed") << pythonListe(anfuehrung) << dreiGelesen + frage
                                                          << adressen << anfuehrungGespeichert;
    QTest::newRow("quotes in values, all quoted") << pythonListe(anfuehrung, "quoting=csv.QUOTE_ALL")
                                                  << dreiGelesen + frage << adressen << anfuehrungGespeichert;
    // The lines end with CR LF, but a lone CR stands between 7 and 14. It has to end the line too,
    // or 14 would be lost in the street of 7.
    QTest::newRow("a bare carriage return")
        << QByteArray("Mitgliedsnr;Nachname;Strasse\r\n7;Alt;Weg 7\r14;Nur;Weg 14\r\n40;Neu;Weg 40\r\n")
        << dreiGelesen + frage << "SELECT key,name1,strasse FROM adresse WHERE key IN ('00000007','00000014') ORDER BY key"
        << "00000007|Alt|Weg 7\n00000014|Nur|Weg 14";
    // Š, Œ, the curved apostrophe and the dash lie in the range from 0x80 to 0x9F, where
    // Windows-1252 has characters and Latin-1 has control codes. Umlauts alone would not tell the
    // two apart.
    QTest::newRow("windows-1252, carriage returns")
        << pythonListe({kopf, {"7", "Jürgen", "Šimunek", "O’Neill-Weg – Nord", ""}, {"14", "Œdön", "Nur", "Weg", ""}},
                       "lineterminator='\\r'", "cp1252")
        << "2 Sätze gelesen\n2 Sätze aktualisiert\n" + frage
        << "SELECT name2,name1,strasse FROM adresse WHERE key IN ('00000007','00000014') ORDER BY key"
        << "Jürgen|Šimunek|O’Neill-Weg – Nord\nŒdön|Nur|Weg";
    // Lines with only separators or spaces are no records, even with more fields than the heading.
    // Counted as skipped they would suppress the question. The query looks for an address stored
    // under number 0.
    QTest::newRow("blank lines at the end")
        << QByteArray("Mitgliedsnr;Nachname\r\n7;Alt\r\n14;Nur\r\n\r\n;\r\n \r\n;;;\r\n")
        << "2 Sätze gelesen\n2 Sätze aktualisiert\n" + frage << "SELECT count(*) FROM adresse WHERE key<'00000001'"
        << "0";
    // A time after the date is dropped, and the year 26 is read as 2026. The new member 40 starts
    // with bezahlt equal to his entry date, while 14 keeps his stored bezahlt although his entry
    // date changes.
    QTest::newRow("dates as exporters write them")
        << pythonListe({{"Mitgliedsnr", "Nachname", "Eintrittsdatum", "Austrittsdatum"},
                        {"7", "Alt", "", "31.12.2024 00:00:00"},
                        {"14", "Nur", "1.3.26", "2026-03-01"},
                        {"40", "Neu", "01.03.2026 00:00:00", "1.3.26"}})
        << dreiGelesen + frage << "SELECT mid,eintritt,austritt,bezahlt FROM mitglied WHERE mid IN (7,14,40) ORDER BY mid"
        << "7|2000-01-01|2024-12-31|2023-12-31\n14|2026-03-01|2026-03-01|1900-01-01\n"
           "40|2026-03-01|2026-03-01|2026-03-01";
    const QString ohneDatum = "SELECT mid,eintritt,austritt FROM mitglied WHERE mid IN (7,14,40) ORDER BY mid";
    // February 30 and June 31 have the right form but do not exist, and slashes are not accepted.
    // Unlike a list without valid numbers, this one ends as a completed import with 0 read. 40 is
    // absent from the result because his record is not taken at all.
    QTest::newRow("a date that is no date")
        << pythonListe({{"Mitgliedsnr", "Nachname", "Eintrittsdatum", "Austrittsdatum"},
                        {"7", "Alt", "30.02.2012", ""},
                        {"14", "Nur", "", "31.06.2026"},
                        {"40", "Neu", "", "03/01/2026"}})
        << "0 Sätze gelesen\n3 Sätze mit ungültigem Feld übersprungen:\n"
           "  Zeile 2: Eintrittsdatum „30.02.2012“ ist kein Datum\n"
           "  Zeile 3: Austrittsdatum „31.06.2026“ ist kein Datum\n"
           "  Zeile 4: Austrittsdatum „03/01/2026“ ist kein Datum\n4 Sätze nicht mehr vorhanden\n"
           "Wegen übersprungener Sätze wird niemand als ausgetreten markiert"
        << ohneDatum << "7|2000-01-01|2200-01-01\n14|1900-01-01|2200-01-01";
    // Fees are stored in cents: "60,00 €" and "60 EUR" give 6000, "1.500,-" gives 150000. 14
    // counts as updated but keeps 0, since the fee is taken for new members only. It is still
    // checked for stored ones: -5 rejects the whole record of 7.
    QTest::newRow("fees as exporters write them")
        << pythonListe({{"Mitgliedsnr", "Nachname", "Gesamtbeitrag"},
                        {"40", "Neu", "60,00 €"},
                        {"41", "Neu", "1.500,-"},
                        {"42", "Neu", "60 EUR"},
                        {"14", "Nur", "36"},
                        {"7", "Alt", "-5"}})
        << "4 Sätze gelesen\n3 Sätze neu\n1 Satz aktualisiert\n1 Satz mit ungültigem Feld übersprungen:\n"
           "  Zeile 6: Gesamtbeitrag „-5“ ist negativ\n3" + keineFrage.mid(1)
        << "SELECT mid,beitrag FROM mitglied WHERE mid IN (7,14,40,41,42) ORDER BY mid"
        << "7|6000\n14|0\n40|6000\n41|150000\n42|6000";
    // 34 characters up to the @, 40 times x and 12 for the ending make 86, above the limit of 80.
    // Only this value is dropped: the street from the same line is stored, and the record is not
    // skipped, so the question is still asked.
    const QString lang = QString("vorname.nachname.mit.langem.namen@") + QString(40, 'x') + ".example.org";
    QTest::newRow("an e-mail address too long")
        << pythonListe({kopf, {"7", "Jürgen", "Alt", "Neuer Weg 1", lang}, {"14", "Nina", "Nur", "Weg 1", "n@example.org"}})
        << QString("2 Sätze gelesen\n2 Sätze aktualisiert\n1 Wert zu lang, nicht übernommen:\n"
                   "  Zeile 2: E-Mail hat %1 Zeichen, höchstens 80\n")
                   .arg(lang.size())
               + frage
        << "SELECT name2,strasse,mail FROM adresse WHERE key IN ('00000007','00000014') ORDER BY key"
        << "Jürgen|Neuer Weg 1|j@example.org\nNina|Weg 1|n@example.org";
}

void TstMIDListe::fremdeListe()
{
    QFETCH(QByteArray, liste);
    QFETCH(QString, meldung);
    QFETCH(QString, abfrage);
    QFETCH(QString, ergebnis);
    Form f;
    ModalAnswerer answerer;
    // The button has to match the box: a report with the question is answered No, one without it
    // has just to be acknowledged.
    answerer.messageBox("Import abgeschlossen", meldung,
                        meldung.endsWith('?') ? QMessageBox::No : QMessageBox::Ok);
    importiere(f, liste, answerer);
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(db->rows(abfrage), ergebnis);
    // Neither answer may mark the two members who are not listed. 12 has an exit date in 2030 and
    // must keep exactly that.
    QCOMPARE(db->rows("SELECT mid,austritt FROM mitglied WHERE mid IN (8,12) ORDER BY mid"),
             QString("8|2200-01-01\n12|2030-01-01"));
}

void TstMIDListe::widerspruch_data()
{
    QTest::addColumn<QByteArray>("liste");
    QTest::addColumn<QString>("meldung");
    // A delimiter at the start of a field opens it: what nothing closes
    // would swallow every member after it.
    QTest::newRow("a quote that nothing closes")
        << QByteArray("Mitgliedsnr;Vorname;Nachname\n7;\"Kalle;Alt\n14;Nina;Nur\n8;Acht;Acht\n")
        << "Fehler beim Lesen der Datei\nZeile 2: Anführungszeichen bis zum Dateiende nicht geschlossen";
    // The quote opened before Kalle closes after Nur one line later, and the text behind it still
    // belongs to the field. The record then has four fields, 7, the long one, x and y, under a
    // heading of three. A record over two lines is allowed in itself; the surplus field gives it
    // away.
    QTest::newRow("a quote closed lines later")
        << QByteArray("Mitgliedsnr;Vorname;Nachname\n7;\"Kalle;Alt\n14;Nina;Nur\" Hinterhaus;x;y\n8;Acht;Acht\n")
        << "Fehler beim Lesen der Datei\nZeilen 2 bis 3: ein Satz über mehrere Zeilen mit mehr Feldern als die "
           "Kopfzeile";
}

void TstMIDListe::widerspruch()
{
    // A list that contradicts itself is refused whole: nothing stored,
    // nobody marked, and the dialog stays open for another list.
    QFETCH(QByteArray, liste);
    QFETCH(QString, meldung);
    // The snapshot covers the whole database, so even the intact record of 8 after the faulty one
    // must leave no trace.
    const QString vorher = db->snapshot();
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Fehler bei Import", meldung);
    importiere(f, liste, answerer);
    QVERIFY(f.dialog.isVisible());
    QVERIFY(!zwimidDa());
    QCOMPARE(db->snapshot(), vorher);
}

void TstMIDListe::kurzeZeilen()
{
    // The exporter leaves out the empty fields at the end of a line: they
    // are empty fields, so the exit date is "not left".
    Form f;
    ModalAnswerer answerer;
    erwarteFrage(answerer, "2 Sätze gelesen\n1 Satz neu\n1 Satz aktualisiert\n3 Sätze nicht mehr vorhanden");
    // 40 brings two of six fields and 7 three. Each is taken as if the rest were there and empty:
    // 40, being new, gets the default dates and a fee of 0, while 7 keeps his entry date and fee.
    importiere(f,
               QList<QStringList>{{"Mitgliedsnr", "Nachname", "Vorname", "Eintrittsdatum", "Austrittsdatum",
                                   "Gesamtbeitrag"},
                                  {"40", "Kurz"},
                                  {"7", "Alt", "Jürgen"}},
               answerer);
    QCOMPARE(db->rows("SELECT eintritt,austritt,bezahlt,beitrag FROM mitglied WHERE mid=40"),
             QString("1900-01-01|2200-01-01|1900-01-01|0"));
    // An empty entry date keeps the stored one.
    QCOMPARE(db->rows("SELECT eintritt,austritt,beitrag FROM mitglied WHERE mid=7"),
             QString("2000-01-01|2200-01-01|6000"));
    QCOMPARE(db->rows("SELECT name1,name2,strasse FROM adresse WHERE key='00000040'"), QString("Kurz||"));
}

void TstMIDListe::abgeschnitten_data()
{
    QTest::addColumn<QByteArray>("letzte");
    QTest::addColumn<QString>("fehler");  // empty: imported
    // Too few fields are harmless in a line that is ended, as kurzeZeilen shows. In a last line
    // without a line end they mean that the file was cut.
    const QString mitten = "Fehler beim Lesen der Datei\nZeile 3: Die Datei endet mitten im Satz";
    const QString offen = "Fehler beim Lesen der Datei\nZeile 3: Anführungszeichen bis zum Dateiende nicht geschlossen";
    QTest::newRow("cut within the surname") << QByteArray("7;Schm") << mitten;
    QTest::newRow("cut after a separator") << QByteArray("7;Schmidt;Weg 9;") << mitten;
    QTest::newRow("cut within a quoted street") << QByteArray("7;Schmidt;\"Weg 9") << offen;
    QTest::newRow("cut within a quoted line break") << QByteArray("7;Schmidt;\"Weg 9\nHinterhaus") << offen;
    // All five fields of the heading are there, so the lacking line end alone is no reason to
    // refuse the list.
    QTest::newRow("whole, without line end") << QByteArray("7;Schmidt;Weg 9;20095;Hamburg") << QString();
}

void TstMIDListe::abgeschnitten()
{
    // A copy that stopped within its last line is refused whole: nobody is
    // stored, nobody marked, and the box names the line.
    QFETCH(QByteArray, letzte);
    QFETCH(QString, fehler);
    const QString vorher = db->snapshot();
    Form f;
    ModalAnswerer answerer;
    if (!fehler.isEmpty())
        answerer.messageBox("Fehler bei Import", fehler);
    else
        erwarteFrage(answerer, "2 Sätze gelesen\n1 Satz neu\n1 Satz aktualisiert\n3 Sätze nicht mehr vorhanden");
    // 101 stands whole before the cut line. When the list is refused he must not be stored either,
    // which the comparison of the snapshots checks.
    importiere(f, "Mitgliedsnr;Nachname;Strasse;PLZ;Stadt\n101;Eins;Weg 1;20095;Hamburg\n" + letzte, answerer);
    QVERIFY(!zwimidDa());
    if (!fehler.isEmpty()) {
        QVERIFY(f.dialog.isVisible());
        QCOMPARE(db->snapshot(), vorher);
        return;
    }
    QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(db->rows("SELECT name1,strasse FROM adresse WHERE key='00000101'"), QString("Eins|Weg 1"));
    QCOMPARE(db->rows("SELECT name1,strasse,plz,ort FROM adresse WHERE key='00000007'"),
             QString("Schmidt|Weg 9|20095|Hamburg"));
}

void TstMIDListe::zeilenumbruchImFeld()
{
    // Remarks with line breaks, quoted as every CSV writer does: each is one
    // field, not the start of another member.
    const QString adresse7 = db->rows("SELECT * FROM adresse WHERE key='00000007'");
    Form f;
    ModalAnswerer answerer;
    erwarteFrage(answerer, "2 Sätze gelesen\n2 Sätze neu\n4 Sätze nicht mehr vorhanden");
    // The remarks are built to look like records once split at their line breaks: "7,Auszug" would
    // be taken for the stored member 7 and "60,neu" for a new one. The second also has a CR LF
    // inside and a break at its very end. Nothing is stored from the column itself.
    importiere(f,
               QList<QStringList>{{"Mitgliedsnr", "Nachname", "Bemerkung", "Strasse", "PLZ"},
                                  {"20", "Neu", "zahlt bar,\n7,Auszug", "Weg 1", "12345"},
                                  {"21", "Zweit", "Notiz\r\n60,neu\n", "Weg 2", "23456"}},
               answerer);
    QCOMPARE(db->rows("SELECT key,name1,strasse,plz FROM adresse WHERE key IN ('00000020','00000021') ORDER BY key"),
             QString("00000020|Neu|Weg 1|12345\n00000021|Zweit|Weg 2|23456"));
    // If the remark had been split, 7 would have a new surname here. The four missing in the
    // report say the same: 7 is one of them.
    QCOMPARE(db->rows("SELECT * FROM adresse WHERE key='00000007'"), adresse7);
    QCOMPARE(db->count("SELECT * FROM mitglied WHERE mid=60"), 0);
}

void TstMIDListe::werteDerListe()
{
    // English gender values, German thousands and fees beyond the amount
    // fields: such a record is not taken, for a stored member too.
    QVERIFY(db->exec("UPDATE mitglied SET sex='W' WHERE mid=14"));
    Form f;
    ModalAnswerer answerer;
    answerer.messageBox("Import abgeschlossen",
                        "2 Sätze gelesen\n1 Satz neu\n1 Satz aktualisiert\n2 Sätze mit ungültigem Feld übersprungen:\n"
                        "  Zeile 2: Gesamtbeitrag „8000000000000000“ liegt über 99.999.999,99 EUR\n"
                        "  Zeile 5: Gesamtbeitrag „8000000000000000“ liegt über 99.999.999,99 EUR\n"
                        "3 Sätze nicht mehr vorhanden\n"
                        "Wegen übersprungener Sätze wird niemand als ausgetreten markiert");
    // The headings are other spellings of the known columns. "1.500" is read with the point as a
    // thousands separator, so 20 gets 150000 cents and not 150. The excessive fee stands once with
    // the stored 7 and once with the new 21; 7 keeps his 6000 and 21 does not appear in the
    // result.
    importiere(f,
               QList<QStringList>{{"Mitglieds-Nr", "First name", "Last name", "Gender", "Gesamtbeitrag"},
                                  {"7", "Jürgen", "Alt", "male", "8000000000000000"},
                                  {"14", "Nina", "Nur", "female", "12"},
                                  {"20", "Grete", "Weiß", "Female", "1.500"},
                                  {"21", "Otto", "Groß", "male", "8000000000000000"}},
               answerer);
    QCOMPARE(db->rows("SELECT mid,sex,beitrag FROM mitglied WHERE mid IN (7,14,20,21) ORDER BY mid"),
             QString("7|M|6000\n14|W|0\n20|W|150000"));
}

// The class with Q_OBJECT is declared in this .cpp file, so the output of moc has to be included
// here, after the class, or its meta-object code would not be linked.
VEMO_TEST_MAIN(TstMIDListe)
#include "tst_midliste.moc"

// The member import without its dialog, as a dialog or a benchmark drives
// it: what it tells of its progress, a run asked to stop, the marking only
// where the run offers it, and the report's counts in words.

#include "tests/import/midfall.h"
#include "tests/support/testmain.h"

Q_DECLARE_METATYPE(MIDErgebnis::Ende)

class TstMIDLauf : public QObject, public MIDFall
{
    Q_OBJECT

private slots:
    void init() { anlegen(); }
    void cleanup() { aufraeumen(); }
    void fortschritt();
    void temporaerImSpeicher_data();
    void temporaerImSpeicher();
    void abbruch_data();
    void abbruch();
    void markierenNurWennAngeboten_data();
    void markierenNurWennAngeboten();
    void bericht_data();
    void bericht();
    void meldung_data();
    void meldung();
};

void TstMIDLauf::fortschritt()
{
    // Each member is told before he is stored, as his plain number, in the
    // order of the list; a record that is not stored is not told.
    const MIDListe liste = liesListe("Mitgliedsnr;Nachname;Gesamtbeitrag\n"
                                     "0101;Eins;\n"
                                     "x;Ohne;\n"
                                     "1000001;Vorläufig;\n"
                                     "7;Alt;abc\n"
                                     "102;Zwei;\n"
                                     "103;Drei;12\n"
                                     "103;Drei;12\n"
                                     "104;Vier;\n");
    QCOMPARE(liste.stand, MIDListe::Stand::Gelesen);
    MIDLauf lauf(liste, erstellt);
    QStringList gezeigt;
    QStringList gespeichert;
    const MIDErgebnis e = lauf.ausfuehren([&](const QString& mid) {
        gezeigt << mid;
        gespeichert << db->rows("SELECT mid FROM mitglied WHERE mid IN (101,102,103,104) ORDER BY mid")
                           .replace('\n', ',');
    });
    QCOMPARE(gezeigt, QStringList({"101", "102", "104"}));
    // Told before he is stored: the one told is not there yet.
    QCOMPARE(gespeichert, QStringList({"", "101", "101,102"}));
    QCOMPARE(e.ende, MIDErgebnis::Ende::Fertig);
    QCOMPARE(e.gelesen, 3);
}

void TstMIDLauf::temporaerImSpeicher_data()
{
    QTest::addColumn<int>("vorher");  // SQLite's temp_store before the run
    QTest::newRow("default") << 0;
    QTest::newRow("file") << 1;
}

void TstMIDLauf::temporaerImSpeicher()
{
    // While the run goes SQLite keeps its temporary storage in memory;
    // afterwards the connection is as it was.
    QFETCH(int, vorher);
    QVERIFY(db->exec(QString("PRAGMA temp_store=%1").arg(vorher)));
    const MIDListe liste = liesListe(mitglieder(101, 103));
    QList<int> waehrend;
    {
        MIDLauf lauf(liste, erstellt);
        const MIDErgebnis e = lauf.ausfuehren([&](const QString&) { waehrend << db->value("PRAGMA temp_store").toInt(); });
        QCOMPARE(e.gelesen, 3);
    }
    QCOMPARE(waehrend, QList<int>({2, 2, 2}));
    QCOMPARE(db->value("PRAGMA temp_store").toInt(), vorher);
    QVERIFY(!zwimidDa());
}

void TstMIDLauf::abbruch_data()
{
    QTest::addColumn<int>("stapel");  // how long a batch grows, ms
    // Each member committed on its own, or all of them in one batch that
    // the stop commits.
    QTest::newRow("member by member") << 0;
    QTest::newRow("one batch") << 500;
}

void TstMIDLauf::abbruch()
{
    // Asked to stop when the fourth member is told: the three before him
    // are stored whole and committed, he and the rest are not, and nobody
    // is offered for marking as having left.
    QFETCH(int, stapel);
    MIDLauf::setzeStapelDauer(stapel);
    const MIDListe liste = liesListe("Mitgliedsnr;Nachname;Strasse;Kontonummer;Bankleitzahl\n"
                                     "101;Eins;Weg 1;111;10010010\n"
                                     "7;Alt;Neuer Weg;222;10010010\n"
                                     "102;Zwei;Weg 2;333;10010010\n"
                                     "103;Drei;Weg 3;444;10010010\n"
                                     "104;Vier;Weg 4;555;10010010\n");
    const QString vorher = db->rows(austritteAbfrage);
    bool anhalten = false;
    {
        MIDLauf lauf(liste, erstellt);
        const MIDErgebnis e = lauf.ausfuehren(
            [&](const QString& mid) {
                if (mid == "103")
                    anhalten = true;
            },
            &anhalten);
        QCOMPARE(e.ende, MIDErgebnis::Ende::Abgebrochen);
        QCOMPARE(e.gesichert, 3);
        QVERIFY(!e.istFehler());
        QVERIFY(!e.markierenAnbieten());
        QCOMPARE(e.titel(), QString("Import abgebrochen"));
        QCOMPARE(e.meldung(), QString("3 Sätze vor dem Abbruch gespeichert\nNiemand als ausgetreten markiert"));
        QVERIFY(!lauf.markieren());
        // Committed: another program may write while the run still lives.
        QVERIFY(anderesProgramm(*db, "UPDATE mitglied SET tel='1' WHERE mid=101"));
    }
    QCOMPARE(db->rows("SELECT mid FROM mitglied WHERE mid>100 AND mid<1000000 ORDER BY mid"),
             QString("101\n102"));
    QCOMPARE(db->rows("SELECT key,strasse FROM adresse WHERE key IN ('00000007','00000101','00000102',"
                      "'00000103') ORDER BY key"),
             QString("00000007|Neuer Weg\n00000101|Weg 1\n00000102|Weg 2"));
    QCOMPARE(db->rows("SELECT key,nummer FROM bankverbindung WHERE key IN ('00000007','00000101','00000102',"
                      "'00000103') ORDER BY key"),
             QString("00000007|222\n00000101|111\n00000102|333"));
    QCOMPARE(db->rows(austritteAbfrage), vorher);
    QVERIFY(!zwimidDa());
}

void TstMIDLauf::markierenNurWennAngeboten_data()
{
    QTest::addColumn<QByteArray>("liste");
    QTest::addColumn<bool>("angeboten");
    QTest::newRow("every record stored") << QByteArray("Mitgliedsnr;Nachname\n7;Alt\n") << true;
    QTest::newRow("a record skipped") << QByteArray("Mitgliedsnr;Nachname\n7;Alt\nx;Ohne\n") << false;
    QTest::newRow("nobody missing")
        << QByteArray("Mitgliedsnr;Nachname\n7;Alt\n8;A\n12;E\n14;F\n") << false;
    QTest::newRow("no data") << QByteArray("Mitgliedsnr;Nachname\nx;Ohne\n") << false;
}

void TstMIDLauf::markierenNurWennAngeboten()
{
    // The run marks only when its report offers it, and then the members
    // still current on the creation date that the list does not name.
    QFETCH(QByteArray, liste);
    QFETCH(bool, angeboten);
    const MIDListe gelesen = liesListe(liste);
    MIDLauf lauf(gelesen, erstellt);
    const MIDErgebnis e = lauf.ausfuehren();
    QCOMPARE(e.markierenAnbieten(), angeboten);
    QCOMPARE(e.meldung().endsWith("markieren?"), angeboten);
    QCOMPARE(lauf.markieren(), angeboten);
    // 9 left on the creation date before the run.
    QCOMPARE(db->rows("SELECT mid FROM mitglied WHERE austritt='2024-03-31' AND mid<>9 ORDER BY mid"),
             QString(angeboten ? "8\n12\n14" : ""));
}

void TstMIDLauf::bericht_data()
{
    // Counts: read, new, updated, without number, twice, invalid field,
    // too long, missing; the report that follows.
    QTest::addColumn<QList<int>>("zahlen");
    QTest::addColumn<QString>("text");
    QTest::newRow("one of each")
        << QList<int>{1, 1, 1, 1, 1, 1, 1, 1}
        << "1 Satz gelesen\n1 Satz neu\n1 Satz aktualisiert\n1 Satz ohne gültige Mitgliedsnummer übersprungen\n"
           "1 Satz mit mehrfacher Mitgliedsnummer übersprungen\n1 Satz mit ungültigem Feld übersprungen:\n"
           "  Zeile 2: x\n1 Wert zu lang, nicht übernommen:\n  Zeile 2: y\n1 Satz nicht mehr vorhanden\n"
           "Wegen übersprungener Sätze wird niemand als ausgetreten markiert";
    QTest::newRow("two of each")
        << QList<int>{2, 2, 2, 2, 2, 2, 2, 2}
        << "2 Sätze gelesen\n2 Sätze neu\n2 Sätze aktualisiert\n2 Sätze ohne gültige Mitgliedsnummer übersprungen\n"
           "2 Sätze mit mehrfacher Mitgliedsnummer übersprungen\n2 Sätze mit ungültigem Feld übersprungen:\n"
           "  Zeile 2: x\n  Zeile 2: x\n2 Werte zu lang, nicht übernommen:\n  Zeile 2: y\n  Zeile 2: y\n"
           "2 Sätze nicht mehr vorhanden\nWegen übersprungener Sätze wird niemand als ausgetreten markiert";
    QTest::newRow("one stored, one missing")
        << QList<int>{1, 0, 1, 0, 0, 0, 0, 1}
        << "1 Satz gelesen\n1 Satz aktualisiert\n1 Satz nicht mehr vorhanden\n"
           "Nicht mehr vorhandene Mitglieder als ausgetreten markieren?";
    QTest::newRow("none read, eleven new") << QList<int>{0, 11, 0, 0, 0, 0, 0, 0}
                                           << "0 Sätze gelesen\n11 Sätze neu";
    QList<int> elf(8, 0);
    elf[6] = 11;
    QTest::newRow("more than ten named")
        << elf << "0 Sätze gelesen\n11 Werte zu lang, nicht übernommen:\n" + QString("  Zeile 2: y\n").repeated(10)
                      + "  … und 1 weitere";
}

void TstMIDLauf::bericht()
{
    QFETCH(QList<int>, zahlen);
    QFETCH(QString, text);
    MIDErgebnis e;
    e.gelesen = zahlen.at(0);
    e.neu = zahlen.at(1);
    e.aktualisiert = zahlen.at(2);
    e.uebersprungen = zahlen.at(3);
    e.doppelte = zahlen.at(4);
    e.fehlerhaft = QStringList(zahlen.at(5), "Zeile 2: x");
    e.zuLang = QStringList(zahlen.at(6), "Zeile 2: y");
    e.fehlend = zahlen.at(7);
    QCOMPARE(e.titel(), QString("Import abgeschlossen"));
    QCOMPARE(e.meldung(), text);
}

void TstMIDLauf::meldung_data()
{
    QTest::addColumn<MIDErgebnis::Ende>("ende");
    QTest::addColumn<int>("gesichert");
    QTest::addColumn<QString>("titel");
    QTest::addColumn<QString>("text");
    using E = MIDErgebnis::Ende;
    QTest::newRow("store failed, none before") << E::Speicherfehler << 0 << "Fehler bei Import"
                                               << "Fehler beim Speichern der Daten\n0 Sätze vor dem Fehler gespeichert";
    QTest::newRow("store failed, one before") << E::Speicherfehler << 1 << "Fehler bei Import"
                                              << "Fehler beim Speichern der Daten\n1 Satz vor dem Fehler gespeichert";
    QTest::newRow("stopped, one before") << E::Abgebrochen << 1 << "Import abgebrochen"
                                         << "1 Satz vor dem Abbruch gespeichert\nNiemand als ausgetreten markiert";
    QTest::newRow("no data") << E::KeineDaten << 0 << "Fehler bei Import" << "Keine Daten gefunden";
    QTest::newRow("units not read") << E::EinheitenFehler << 0 << "Fehler bei Import"
                                    << "Fehler beim Lesen der Datenbank";
}

void TstMIDLauf::meldung()
{
    QFETCH(MIDErgebnis::Ende, ende);
    QFETCH(int, gesichert);
    QFETCH(QString, titel);
    QFETCH(QString, text);
    MIDErgebnis e;
    e.ende = ende;
    e.gesichert = gesichert;
    e.gelesen = 5;
    e.fehlend = 3;
    QCOMPARE(e.titel(), titel);
    QCOMPARE(e.meldung(), text);
    QVERIFY(!e.markierenAnbieten());
}

VEMO_TEST_MAIN(TstMIDLauf)
#include "tst_midlauf.moc"

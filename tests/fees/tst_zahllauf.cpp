/*
 * Exercises the state of a fee run at three levels: pure functions over the progress string and
 * over dates, functions that keep that string and the run's rows in the database, and the sign by
 * which a step notices that its run has changed. In the string, position 0 belongs to kind D and
 * positions 1 to 16 to the other eight kinds, two each. J marks a stage as created and open, D as
 * done. The database tests work on a local TestDb and read the tables back, so the return value
 * and the stored state are checked separately.
 */
#include "fees/zahlerst.h"
#include "fees/zahllauf.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"

// Qt Test runs the private slots in the order declared and calls a slot once for each row that the
// slot of the same name plus _data adds, so the two names must be changed together. The class has
// no fields; what a test needs, it builds in locals.
class TstZahllauf : public QObject
{
    Q_OBJECT

private slots:
    void arten();
    void positionen_data();
    void positionen();
    void erledigt_data();
    void erledigt();
    void lesen();
    void gespeichertErledigt();
    void gespeichertFehler_data();
    void gespeichertFehler();
    void schreibenUndLoeschen();
    void beitragsjahr_data();
    void beitragsjahr();
    void zeilenJahr_data();
    void zeilenJahr();
    void kennung_data();
    void kennung();
    void neuErstellt();
    void wache_data();
    void wache();
};

// The steps of a run find each kind by its letter, and the loops over the
// eight mail and letter kinds meet their positions in the order of the
// progress string.
void TstZahllauf::arten()
{
    QString folge;
    for (const ZahlArt& a : ZahlArten())
        folge += a.art;
    // Without D, this order gives R, r, L, l, G, 1, 2 and 3 the position pairs 1-2 up to 15-16.
    // Moving a kind would give the characters of strings already stored another meaning.
    QCOMPARE(folge, QString("RrLlDG123"));
    for (const ZahlArt& a : ZahlArten())
        QCOMPARE(ZahlArtVon(a.art)->art, a.art);
    // The lookup is case-sensitive: r and l are kinds of their own beside R and L, but D has no
    // small counterpart. An unknown letter, like the null character, gives a null pointer, so the
    // result must be tested before use unless the letter is known to be a kind.
    QVERIFY(!ZahlArtVon('d'));
    QVERIFY(!ZahlArtVon('X'));
    QVERIFY(!ZahlArtVon(QChar()));

    const QList<ZahlArt>& ohneD = ZahlArtenOhneD();
    QCOMPARE(ohneD.size(), 8);
    for (int k = 0; k < 8; ++k) {
        // Mail takes the odd position and the letter the even one after it: k = 0 (R) gives 1 and
        // 2, k = 4 (G) gives 9 and 10, k = 7 gives 15 and 16, the end of a string of 17
        // characters.
        QCOMPARE(ohneD.at(k).position('M'), 2 * k + 1);
        QCOMPARE(ohneD.at(k).position('B'), 2 * k + 2);
        QVERIFY(ohneD.at(k).textMail.endsWith('M'));
        // The two text names of a kind differ in the last character alone: Zahlungen/TextLastNeuM
        // goes with Zahlungen/TextLastNeuB.
        QCOMPARE(ohneD.at(k).textBrief, ohneD.at(k).textMail.chopped(1) + 'B');
    }
    const ZahlArt* d = ZahlArtVon('D');
    // D has a single position, so the form asked for makes no difference.
    QCOMPARE(d->position('M'), ZahlPosDtaus);
    QCOMPARE(d->position('B'), ZahlPosDtaus);
    QCOMPARE(d->statusNeu, QChar('L'));
    QVERIFY(d->textMail.isEmpty() && d->textBrief.isEmpty());
    // QString decodes the literal as UTF-8, so this source has to stay saved as UTF-8 for the
    // umlaut to match.
    QCOMPARE(ZahlArtVon('G')->summe, QString("Lastschriften zurückgegangen"));
    QCOMPARE(ZahlArtVon('l')->textMail, QString("Zahlungen/TextLastNeuM"));
}

void TstZahllauf::positionen_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("pos");
    QTest::addColumn<bool>("gesetzt");
    QTest::addColumn<bool>("offen");
    QTest::newRow("created") << "NJN" << 1 << true << true;
    QTest::newRow("done") << "NDN" << 1 << true << false;
    QTest::newRow("nothing") << "NJN" << 2 << false << false;
    QTest::newRow("other letter") << "NXN" << 1 << false << false;
    QTest::newRow("lower case") << "Nj" << 1 << false << false;
    // A position outside the string counts as not set. "NJ" has positions 0 and 1, so 2 is already
    // outside.
    QTest::newRow("beyond the end") << "NJ" << 2 << false << false;
    QTest::newRow("empty") << "" << 0 << false << false;
    QTest::newRow("last") << "NNNNNNNNNNNNNNNNJ" << 16 << true << true;
    // Both characters are J, so only the range check can give false here.
    QTest::newRow("negative") << "JJ" << -1 << false << false;
}

void TstZahllauf::positionen()
{
    QFETCH(QString, status);
    QFETCH(int, pos);
    QFETCH(bool, gesetzt);
    QFETCH(bool, offen);
    QCOMPARE(ZahlPosGesetzt(status, pos), gesetzt);
    QCOMPARE(ZahlPosOffen(status, pos), offen);
}

void TstZahllauf::erledigt_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("pos");
    QTest::addColumn<QString>("neu");
    QTest::addColumn<QString>("dtaus");
    // Both results start from the same status: neu has the D at pos, dtaus has it at position 0.
    // Here the J at 13 turns into D and the other sixteen characters stay.
    QTest::newRow("open mail") << "JJNNJNJJNJNNJJNNJ" << 13 << "JJNNJNJJNJNNJDNNJ" << "DJNNJNJJNJNNJJNNJ";
    QTest::newRow("last position") << "NNNNNNNNNNNNNNNNJ" << 16 << "NNNNNNNNNNNNNNNND" << "DNNNNNNNNNNNNNNNJ";
    // Marking does not ask what stood at the position before.
    QTest::newRow("N becomes D too") << "NNN" << 1 << "NDN" << "DNN";
    // Eight characters end at position 7, so 8 is one too far: the string comes back unchanged and
    // is not lengthened.
    QTest::newRow("string of pos characters") << "NJNJNJNJ" << 8 << "NJNJNJNJ" << "DJNJNJNJ";
    QTest::newRow("shorter") << "NJ" << 5 << "NJ" << "DJ";
    // The two functions differ here: position 0 of an empty string is out of range for the general
    // one, while the DTAUS one still yields "D".
    QTest::newRow("empty") << "" << 0 << "" << "D";
    QTest::newRow("one character") << "J" << 0 << "D" << "D";
}

void TstZahllauf::erledigt()
{
    QFETCH(QString, status);
    QFETCH(int, pos);
    QFETCH(QString, neu);
    QFETCH(QString, dtaus);
    QCOMPARE(ZahlPosErledigt(status, pos), neu);
    QCOMPARE(ZahlPosDtausErledigt(status), dtaus);
}

void TstZahllauf::lesen()
{
    TestDb db;
    // The variable starts with stale text to show that a read which finds nothing clears it.
    QString status = "alt";
    QCOMPARE(ZahlStatusLesen(&status), SqlZeile::Keine);
    QCOMPARE(status, QString());

    db.setParam("Status/Zahlungen", "NJD");
    QCOMPARE(ZahlStatusLesen(&status), SqlZeile::Gefunden);
    QCOMPARE(status, QString("NJD"));

    // An empty value and a missing row both leave an empty string, so only the return value tells
    // them apart.
    db.setParam("Status/Zahlungen", "");
    QCOMPARE(ZahlStatusLesen(&status), SqlZeile::Gefunden);
    QCOMPARE(status, QString());

    // A read that fails is not "no run".
    db.exec("ALTER TABLE parameter RENAME TO parameter_weg");
    // With the table renamed the query itself fails. The stale text must go in this case too, or
    // it could be taken for the stored state.
    status = "alt";
    QCOMPARE(ZahlStatusLesen(&status), SqlZeile::Fehler);
    QCOMPARE(status, QString());
}

void TstZahllauf::gespeichertErledigt()
{
    TestDb db;
    const QString sql = "SELECT wert FROM parameter WHERE key='Status/Zahlungen'";

    // No run open: nothing is written, and that is no failure.
    QVERIFY(ZahlStatusErledigt({1, 2}));
    QVERIFY(ZahlStatusDtausErledigt());
    QCOMPARE(db.count(sql), 0);

    db.setParam("Status/Zahlungen", "JJNNJNJJNJNNJJNNJ");
    // One call marks several positions: 1, 7, 9 and 13 turn from J to D, while 40 lies beyond the
    // 17 characters and is skipped without making the call fail.
    QVERIFY(ZahlStatusErledigt({1, 7, 9, 13, 40}));
    QCOMPARE(db.value(sql).toString(), QString("JDNNJNJDNDNNJDNNJ"));
    QVERIFY(ZahlStatusErledigt({}));
    QCOMPARE(db.value(sql).toString(), QString("JDNNJNJDNDNNJDNNJ"));
    QVERIFY(ZahlStatusDtausErledigt());
    QCOMPARE(db.value(sql).toString(), QString("DDNNJNJDNDNNJDNNJ"));

    // A row with an empty value is not the same as no row: the mark is written and the value
    // becomes "D", whereas above nothing was inserted.
    db.setParam("Status/Zahlungen", "");
    QVERIFY(ZahlStatusDtausErledigt());
    QCOMPARE(db.value(sql).toString(), QString("D"));
}

void TstZahllauf::gespeichertFehler_data()
{
    QTest::addColumn<QString>("fehler");
    QTest::newRow("read") << "ALTER TABLE parameter RENAME TO parameter_weg";
    // The two rows fail at different points: in the first the string cannot be read, in this one
    // the write back is refused.
    QTest::newRow("update") << TestDb::failTrigger("BEFORE UPDATE ON parameter");
}

// A stage whose marking fails learns of it and the stored string stays.
void TstZahllauf::gespeichertFehler()
{
    QFETCH(QString, fehler);
    TestDb db;
    db.setParam("Status/Zahlungen", "JJNNJNJJNJNNJJNNJ");
    db.exec(fehler);
    QVERIFY(!ZahlStatusErledigt({1}));
    QVERIFY(!ZahlStatusDtausErledigt());
    // The rename must be undone before the check below can select from parameter. In the update
    // row the table kept its name, so there is nothing to undo.
    if (db.count("SELECT name FROM sqlite_master WHERE name='parameter_weg'"))
        db.exec("ALTER TABLE parameter_weg RENAME TO parameter");
    QCOMPARE(db.value("SELECT wert FROM parameter WHERE key='Status/Zahlungen'").toString(),
             QString("JJNNJNJJNJNNJJNNJ"));
}

void TstZahllauf::schreibenUndLoeschen()
{
    TestDb db;
    // The pattern covers every Status/ key, so the count of 0 at the end also proves that
    // Status/ZahlungenJahr is gone.
    const QString sql = "SELECT key,wert FROM parameter WHERE key LIKE 'Status/%' ORDER BY key";
    QVERIFY(ZahlStatusSchreiben("JNNNNNNNNNNNNNNNN"));
    QVERIFY(ZahlStatusSchreiben("NJNNNNNNNNNNNNNNN"));
    QCOMPARE(db.rows(sql), QString("Status/Zahlungen|NJNNNNNNNNNNNNNNN"));

    // The key exists at this point, so the write runs into the update trigger; once the row is
    // removed, the same call has to insert and meets the other trigger. Either way it must return
    // false and leave the stored state as it was.
    db.failOn("BEFORE UPDATE ON parameter");
    QVERIFY(!ZahlStatusSchreiben("DDDDDDDDDDDDDDDDD"));
    db.allowAgain();
    QCOMPARE(db.rows(sql), QString("Status/Zahlungen|NJNNNNNNNNNNNNNNN"));
    db.removeParam("Status/Zahlungen");
    db.failOn("BEFORE INSERT ON parameter");
    QVERIFY(!ZahlStatusSchreiben("DDDDDDDDDDDDDDDDD"));
    db.allowAgain();
    QCOMPARE(db.count(sql), 0);

    // A year an older copy of the program kept for its run goes with the
    // run.
    db.setParam("Status/ZahlungenJahr", "2025");
    db.exec("INSERT INTO zahllauf (mid,art,cent) VALUES (1,'R',3600),(2,'D',1200)");
    db.failOn("BEFORE DELETE ON zahllauf");
    QVERIFY(!ZahllaufLoeschen());
    db.allowAgain();
    // The same call must succeed once the trigger is gone, so closing a run can be repeated after
    // a failure.
    QVERIFY(ZahllaufLoeschen());
    QCOMPARE(db.count(sql), 0);
    QCOMPARE(db.count("SELECT mid FROM zahllauf"), 0);
}

void TstZahllauf::beitragsjahr_data()
{
    QTest::addColumn<QString>("bezahlt");
    QTest::addColumn<QString>("eintritt");
    QTest::addColumn<int>("laufJahr");
    QTest::addColumn<int>("jahr");
    // The first unpaid day is the day after paid-until, or the entry if that is later; its year
    // counts, but at most the run's. Paid to 2025-12-31 makes it 2026-01-01, hence 2026.
    QTest::newRow("paid up to last year") << "2025-12-31" << "2012-09-01" << 2026 << 2026;
    QTest::newRow("the year before last, next year's run") << "2025-12-31" << "2012-09-01" << 2027 << 2026;
    QTest::newRow("paid into the year") << "2026-06-30" << "2012-09-01" << 2027 << 2026;
    QTest::newRow("new member, paid-until his entry") << "2026-10-01" << "2026-10-01" << 2027 << 2026;
    // Paid-until alone would lead to 2025-01-01; the entry on 2026-03-01 is later and decides.
    QTest::newRow("entry after paid-until") << "2024-12-31" << "2026-03-01" << 2026 << 2026;
    QTest::newRow("years behind: the oldest") << "2022-12-31" << "2010-01-01" << 2026 << 2023;
    QTest::newRow("no paid-until: from the entry") << "1900-01-01" << "2019-06-01" << 2026 << 2019;
    QTest::newRow("unreadable paid-until") << "" << "2019-06-01" << 2026 << 2019;
    // 1900-01-01 stands for no date. Taken literally it would make 1900 the year owed.
    QTest::newRow("no dates: the run's year") << "1900-01-01" << "1900-01-01" << 2026 << 2026;
    // The first unpaid day is 2027-01-01, but the result is capped at the run's year, 2026.
    QTest::newRow("never after the run's year") << "2026-12-31" << "2010-01-01" << 2026 << 2026;
    QTest::newRow("entry next year") << "2026-11-30" << "2027-01-01" << 2026 << 2026;
}

// The year a member owes first: that of the first day not paid for.
void TstZahllauf::beitragsjahr()
{
    QFETCH(QString, bezahlt);
    QFETCH(QString, eintritt);
    QFETCH(int, laufJahr);
    QFETCH(int, jahr);
    // fromString gives an invalid QDate for text it cannot parse; that is how the unreadable
    // paid-until reaches the function.
    QCOMPARE(ZahlBeitragsjahr(QDate::fromString(bezahlt, Qt::ISODate), QDate::fromString(eintritt, Qt::ISODate),
                              laufJahr),
             jahr);
}

void TstZahllauf::zeilenJahr_data()
{
    QTest::addColumn<QVariant>("gespeichert");
    QTest::addColumn<int>("mid");
    QTest::addColumn<int>("jahr");
    QTest::newRow("kept with the row") << QVariant(2025) << 1 << 2025;
    // Member 2 is paid to 2027-12-31, which would give 2028, yet the 2025 kept with the row wins.
    QTest::newRow("kept, member paid since") << QVariant(2025) << 2 << 2025;
    // Zero and null both mean that no year was kept. Member 1, paid to 2025-12-31, then gives
    // 2026, and member 3, paid to 2026-12-31, gives 2027.
    QTest::newRow("none kept: the member's") << QVariant(0) << 1 << 2026;
    QTest::newRow("null: the member's") << QVariant() << 3 << 2027;
    QTest::newRow("no member: today's") << QVariant(0) << 99 << 2028;
}

// A row's fee year is the one kept with it; a row made by a copy of the
// program that kept none owes the member's fee year as of today.
void TstZahllauf::zeilenJahr()
{
    QFETCH(QVariant, gespeichert);
    QFETCH(int, mid);
    QFETCH(int, jahr);
    TestDb db;
    db.exec("INSERT INTO mitglied (mid,eintritt,bezahlt) VALUES (1,'2010-01-01','2025-12-31'),"
            "(2,'2010-01-01','2027-12-31'),(3,'2010-01-01','2026-12-31')");
    // A year an older copy kept for the whole run is not the row's.
    db.setParam("Status/ZahlungenJahr", "2024");
    // Today is passed in, so the results do not depend on the clock. It also supplies the 2028 for
    // number 99, which has no member row.
    QCOMPARE(ZahlZeilenJahr(gespeichert, mid, QDate(2028, 1, 10)), jahr);
}

void TstZahllauf::kennung_data()
{
    QTest::addColumn<QString>("anderes");
    QTest::addColumn<int>("stand");
    // The expected state travels as int to fit the int column, and the result is cast the same way
    // before the comparison.
    const int gleich = int(ZahlLaufStand::Gleich);
    const int geaendert = int(ZahlLaufStand::Geaendert);
    QTest::newRow("nothing") << QString() << gleich;
    QTest::newRow("a row made a letter") << "UPDATE zahllauf SET form='B' WHERE mid=2" << gleich;
    QTest::newRow("an amount") << "UPDATE zahllauf SET cent=1 WHERE mid=3" << gleich;
    QTest::newRow("blocked") << "UPDATE zahllauf SET sperren='J' WHERE mid=2" << gleich;
    QTest::newRow("done") << "UPDATE zahllauf SET done='J'" << gleich;
    QTest::newRow("a debit date") << "UPDATE zahllauf SET bausteinb='2026-03-05' WHERE art='D'" << gleich;
    // Form and amounts differ from the first rows, but member, kind and year agree, including the
    // NULL year of member 7. Deleting and inserting rows does not by itself change the sign.
    QTest::newRow("made again the same")
        << "DELETE FROM zahllauf;\nINSERT INTO zahllauf (mid,art,form,cent,jahr) VALUES "
           "(2,'R','M',1,2026),(3,'D','B',2,2026),(7,'1','M',3,NULL)"
        << gleich;
    QTest::newRow("another fee year") << "UPDATE zahllauf SET jahr=2027 WHERE mid=2" << geaendert;
    QTest::newRow("another kind") << "UPDATE zahllauf SET art='2' WHERE mid=7" << geaendert;
    QTest::newRow("a member more") << "INSERT INTO zahllauf (mid,art,jahr) VALUES (9,'R',2026)" << geaendert;
    QTest::newRow("a member less") << "DELETE FROM zahllauf WHERE mid=3" << geaendert;
    QTest::newRow("closed") << "DELETE FROM zahllauf" << geaendert;
    // A failed read has a state of its own, so it passes neither for an unchanged run nor for a
    // changed one.
    QTest::newRow("the rows cannot be read") << "ALTER TABLE zahllauf RENAME TO weg" << int(ZahlLaufStand::Fehler);
}

// What tells the run a step read from one another program made meanwhile:
// its members, their kinds and fee years, not what the run editor and the
// steps change in its rows.
void TstZahllauf::kennung()
{
    QFETCH(QString, anderes);
    QFETCH(int, stand);
    TestDb db;
    db.exec("INSERT INTO zahllauf (mid,art,form,cent,jahr) VALUES "
            "(2,'R','M',1002,2026),(3,'D','B',1003,2026),(7,'1','M',1007,NULL)");
    QByteArray kennung;
    // The sign is taken before the change and compared afterwards with the rows as they then
    // stand.
    QVERIFY(ZahlLaufKennung(&kennung));
    QVERIFY(!kennung.isEmpty());
    if (!anderes.isEmpty())
        db.exec(anderes);
    QCOMPARE(int(ZahlLaufPruefen(kennung)), stand);
}

// A run made anew is another run, also when it holds the same members,
// kinds and fee years: its sign is new.
void TstZahllauf::neuErstellt()
{
    TestDb db;
    db.exec("INSERT INTO mitglied (mid) VALUES (1),(2);\nINSERT INTO adresse (art,key,mail) VALUES "
            "('M','00000001','a@example.org'),('M','00000002','b@example.org')");
    ZahlParameter p;
    p.textMail[0] = "T";
    p.mail[0] = true;
    ZahlErgebnis e;
    QVERIFY(ZahlLaufErstellen(p, QDate(2026, 3, 2), &e));
    // The rows are kept to show that the second run makes identical ones; the Geaendert at the end
    // can then come only from the new sign.
    const QString zeilen = db.rows("SELECT * FROM zahllauf ORDER BY mid");
    QByteArray kennung;
    QVERIFY(ZahlLaufKennung(&kennung));
    QCOMPARE(ZahlLaufPruefen(kennung), ZahlLaufStand::Gleich);
    QVERIFY(ZahlLaufErstellen(p, QDate(2026, 3, 2), &e));
    QCOMPARE(db.rows("SELECT * FROM zahllauf ORDER BY mid"), zeilen);
    QCOMPARE(ZahlLaufPruefen(kennung), ZahlLaufStand::Geaendert);
}

void TstZahllauf::wache_data()
{
    QTest::addColumn<QString>("anderes");
    QTest::addColumn<int>("stand");
    const int gleich = int(ZahlLaufStand::Gleich);
    const int geaendert = int(ZahlLaufStand::Geaendert);
    QTest::newRow("nothing") << QString() << gleich;
    // A commit to a table outside the run must not be reported as a change of it.
    QTest::newRow("a booking") << "INSERT INTO kontenplan (konto,text) VALUES ('1000','Kasse')" << gleich;
    QTest::newRow("an amount") << "UPDATE zahllauf SET cent=1 WHERE mid=3" << gleich;
    QTest::newRow("another kind") << "UPDATE zahllauf SET art='2' WHERE mid=7" << geaendert;
    // The rows stay the same here. The parameter going from a to b is enough to make it another
    // run.
    QTest::newRow("made anew") << "UPDATE parameter SET wert='b' WHERE key='Status/ZahlungenLauf'" << geaendert;
}

// The watch of a step over its run sees every change of the run another
// program commits, also one that follows a change elsewhere it looked at,
// and keeps seeing it.
void TstZahllauf::wache()
{
    QFETCH(QString, anderes);
    QFETCH(int, stand);
    TestDb db;
    db.exec("INSERT INTO zahllauf (mid,art,form,cent,jahr) VALUES "
            "(2,'R','M',1002,2026),(3,'D','B',1003,2026),(7,'1','M',1007,2026)");
    db.setParam("Status/ZahlungenLauf", "a");
    QByteArray kennung;
    QVERIFY(ZahlLaufKennung(&kennung));
    ZahlLaufWache w(kennung);
    // The watch looks once before anything changes, so the next call has to notice a later commit
    // and not merely make a first reading.
    QCOMPARE(w.pruefen(), ZahlLaufStand::Gleich);
    if (!anderes.isEmpty())
        QVERIFY(anderesProgramm(db, anderes));
    QCOMPARE(int(w.pruefen()), stand);
    // After the booking row the watch has already seen a foreign commit and answered Gleich; it
    // must still notice member 2 going from 2026 to 2027.
    QVERIFY(anderesProgramm(db, "UPDATE zahllauf SET jahr=2027 WHERE mid=2"));
    QCOMPARE(w.pruefen(), ZahlLaufStand::Geaendert);
    // Nothing was committed since the last call. The watch must go on comparing with the sign it
    // was given and not adopt the changed run as its own.
    QCOMPARE(w.pruefen(), ZahlLaufStand::Geaendert);
}

// Q_OBJECT stands in a source file here, so the moc file has to be included after the class;
// without it the meta-object code would be missing at link time.
VEMO_TEST_MAIN(TstZahllauf)
#include "tst_zahllauf.moc"

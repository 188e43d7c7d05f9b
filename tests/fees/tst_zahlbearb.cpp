/*
 * Exercises the ZahlungBearb dialog from outside: rows go into the zahllauf and adresse tables,
 * the dialog is opened for one kind, its child widgets are operated, and the stored row is read
 * back as text. Form finds those widgets and reports what they show, while zeile, adresse and
 * reihe write and read the database. A typical test inserts the row, builds the dialog, enters the
 * member number, checks that the picker is locked, changes fields, clicks a button, and compares
 * the row. Answers to message boxes and input dialogs are registered before the click that opens
 * them.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "app/vemomain.h"
#include "core/adressspeicher.h"
#include "fees/zahlbearb.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/smtppeer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/wmitglied.h"

namespace {

// The run editor's widgets as the treasurer sees them.
struct Form {
    // The grid is the first item of the dialog's layout and must itself be a layout. findChild
    // gives the first match or null, so a second check box, combo box or table in the dialog could
    // change which widget the tests operate.
    explicit Form(ZahlungBearb& d)
        : d(d)
        , grid(d.layout()->itemAt(0)->layout())
        , mid(d.findChild<WMitglied*>())
        , sperren(d.findChild<QCheckBox*>())
        , betrag(d.findChild<QDoubleSpinBox*>())
        , formBox(d.findChild<QComboBox*>())
        , liste(d.findChild<QTableView*>())
    {
    }
    // The number pairs here and in the next three methods are places in the dialog's grid, so
    // moving a label there means changing them here.
    QString titel() const { return imRaster<QLabel>(grid, 1, 1)->text(); }
    QString name() const { return imRaster<QLabel>(grid, 2, 3)->text(); }
    QString betragText() const { return imRaster<QLabel>(grid, 3, 2)->text(); }
    QString baustein() const { return imRaster<QLabel>(grid, 4, 4)->text(); }
    // Tells the dialog's two modes apart: an enabled picker means that it waits for a member
    // number, a disabled one that a row is open for editing.
    bool auswahl() const { return mid->isEnabled(); }
    void lies(int nummer) const { schluessel(mid, QString::number(nummer)); }
    QStringList zeilen() const { return modellZeilen(liste->model()); }

    // Form owns nothing: this reference and the pointers below are good only as long as the dialog
    // lives.
    ZahlungBearb& d;
    QLayout* grid;
    WMitglied* mid;
    QCheckBox* sperren;
    // Null unless the dialog was opened for kind "D".
    QDoubleSpinBox* betrag;
    // Null for kind "D", present for the others.
    QComboBox* formBox;
    QTableView* liste;
};

}  // namespace

// The run editor: listing the rows of one kind, blocking, switching the
// form, changing a debit's amount, and the test mail.
class TestZahlBearb : public QObject
{
    Q_OBJECT

private:
    // Each test function call gets its own database from init(). The dialogs are locals of the
    // tests, so they are gone before cleanup() deletes it.
    TestDb* db = nullptr;

    // Inserts one row of the run, by default neither blocked nor done. The columns manuell and
    // jahr are not named, so they keep the table's defaults; reihe shows manuell as "N" until a
    // save.
    void zeile(int mid, const QString& art, const QString& form, long long cent,
               const QString& bm = "TM", const QString& bb = "TB", const QString& sperren = "N",
               const QString& done = "N")
    {
        // The call with five strings fills %2 to %6 in a single pass, so its order is that of the
        // placeholders (sperren before art), not that of the parameters. The values are pasted
        // between quotes and must not contain an apostrophe.
        db->exec(QString("INSERT INTO zahllauf (mid,sperren,art,form,bausteinm,bausteinb,cent,done) "
                         "VALUES (%1,'%2','%3','%4','%5','%6',%7,'%8')")
                     .arg(mid).arg(sperren, art, form, bm, bb).arg(cent).arg(done));
    }
    // The address belongs to a row only through the key made from the member number. A test that
    // skips this call has a row whose member has no address.
    void adresse(int mid, const QString& name1, const QString& name2 = "", const QString& plz = "",
                 const QString& ort = "", const QString& mail = "")
    {
        db->exec(QString("INSERT INTO adresse (art,key,name1,name2,plz,ort,mail) VALUES "
                         "('M','%1','%2','%3','%4','%5','%6')")
                     .arg(MitgliedKey(mid), name1, name2, plz, ort, mail));
    }
    // Gives the columns joined by "|". After a save, "J|B|J|1|N" is blocked, form B, manuell set,
    // 1 cent, not done. A save with the box unticked stores an empty sperren, so a leading "N"
    // shows that the row still is as zeile made it.
    QString reihe(int mid)
    {
        return db->rows(QString("SELECT sperren,form,manuell,cent,done FROM zahllauf WHERE mid=%1").arg(mid));
    }

private slots:
    void init() { db = new TestDb; }
    void cleanup() { delete db; }

    // Each kind names itself; a debit has an amount field, the notices a
    // form, a text module and the test.
    void aufbau_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("titel");
        QTest::newRow("R") << "R" << "Vorauskasse";
        QTest::newRow("r") << "r" << "Vorauskasse Neumitglieder";
        QTest::newRow("L") << "L" << "Lastschriftankündigung";
        QTest::newRow("l") << "l" << "Lastschriftankündigung Neumitglieder";
        QTest::newRow("D") << "D" << "DTAUS-Datei";
        QTest::newRow("G") << "G" << "Geplatzte Lastschrift";
        QTest::newRow("1") << "1" << "1. Mahnung";
        QTest::newRow("2") << "2" << "2. Mahnung";
        QTest::newRow("3") << "3" << "3. Mahnung";
        // An unknown kind still opens the dialog: the title is empty and the widgets are those of
        // a notice, since only "D" is treated differently.
        QTest::newRow("unknown") << "X" << "";
    }
    void aufbau()
    {
        QFETCH(QString, art);
        QFETCH(QString, titel);
        ZahlungBearb d(art);
        Form f(d);
        QCOMPARE(d.windowTitle(), QString("Bearbeitung der Zahlungen"));
        QCOMPARE(f.titel(), titel);
        const bool dtaus = art == "D";
        QCOMPARE(f.betrag != nullptr, dtaus);
        QCOMPARE(f.formBox != nullptr, !dtaus);
        QCOMPARE(knopf(&d, "&Testen") != nullptr, !dtaus);
        QVERIFY(!knopf(&d, "&Löschen"));
        QVERIFY(f.auswahl());
        // Nothing can be saved until a row has been read.
        QVERIFY(!knopf(&d, "&Speichern")->isEnabled());
        if (f.betrag)
            QCOMPARE(f.betrag->minimum(), 0.0);
    }

    void liste()
    {
        zeile(1, "R", "M", 3600, "TM", "TB", "N", "J");
        zeile(2, "R", "B", 123456, "TM", "TB", "J", "N");
        zeile(3, "R", "M", 5, "TM", "TB", "J", "J");
        // Member 4 has no address and is still listed, with an empty name; member 5 is of kind L
        // and must not appear under "R".
        zeile(4, "R", "M", 0);
        zeile(5, "L", "M", 100);
        adresse(1, "Müller", "Anna", "04109", "Leipzig");
        adresse(2, "Verein e.V.");
        adresse(3, "Schmidt", "", "", "Halle");
        ZahlungBearb d("R");
        // A block outranks done: row 3 is both and reads "Gesperrt", while row 1, only done, reads
        // "O.K.". Postcode and town are joined by a blank even if the postcode is empty, hence the
        // two blanks in "Schmidt,  Halle"; with both empty, as in row 2, the part is left out.
        QCOMPARE(Form(d).zeilen(), QStringList({"1|Müller, Anna, 04109 Leipzig|36,00|O.K.",
                                                "2|Verein e.V.|1.234,56|Gesperrt",
                                                "3|Schmidt,  Halle|0,05|Gesperrt",
                                                "4||0,00|"}));
        const QAbstractItemModel* m = Form(d).liste->model();
        // Columns count from 0, so 2 is the amount and 3 the state.
        QCOMPARE(m->index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(m->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));
    }

    // A debit: its amount in cents and the block are stored, the form never.
    void speichernDtaus_data()
    {
        QTest::addColumn<double>("euro");
        QTest::addColumn<bool>("gesperrt");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("36.00") << 36.0 << false << "|B|J|3600|N";
        QTest::newRow("0.01 blocked") << 0.01 << true << "J|B|J|1|N";
        // Half a cent goes up: 1234.565 euros become 123457 cents, where cutting off would give
        // 123456.
        QTest::newRow("1234.565 rounds") << 1234.565 << false << "|B|J|123457|N";
    }
    void speichernDtaus()
    {
        QFETCH(double, euro);
        QFETCH(bool, gesperrt);
        QFETCH(QString, erwartet);
        // The starting amount of 5000 cents differs from those the cases expect, so a save that
        // left the amount out would show.
        zeile(7, "D", "B", 5000, "1200", "");
        ZahlungBearb d("D");
        Form f(d);
        f.lies(7);
        QVERIFY(!f.auswahl());
        QCOMPARE(f.betrag->value(), 50.0);
        f.betrag->setValue(euro);
        f.sperren->setChecked(gesperrt);
        klicke(&d, "&Speichern");
        QVERIFY(f.auswahl());
        QCOMPARE(reihe(7), erwartet);
    }

    // A debit once in the DTAUS file keeps the amount collected: the field
    // is locked, and saving (the block, say) leaves the amount, also when
    // the row was done after it was read.
    void erledigteLastschrift_data()
    {
        QTest::addColumn<bool>("vorherErledigt");
        QTest::newRow("done before reading") << true;
        QTest::newRow("done while open") << false;
    }
    void erledigteLastschrift()
    {
        QFETCH(bool, vorherErledigt);
        // A finished debit carries "J" in done and a date in bausteinb; an open one has bausteinb
        // empty.
        zeile(7, "D", "B", 5000, "1200", vorherErledigt ? "2026-11-15" : "", "N", vorherErledigt ? "J" : "N");
        ZahlungBearb d("D");
        Form f(d);
        f.lies(7);
        QVERIFY(!f.auswahl());
        QCOMPARE(f.betrag->isEnabled(), !vorherErledigt);
        QVERIFY(f.sperren->isEnabled());
        // The row changes after the dialog has read it, so the amount field is still enabled. The
        // save has to go by the row's state in the database, not by what was read.
        if (!vorherErledigt)
            db->exec("UPDATE zahllauf SET done='J',bausteinb='2026-11-15' WHERE mid=7");
        // setValue also works on a disabled field, so 70.00 stands there in both cases. The 5000
        // cents expected below show that the save did not take it over, though it did store the
        // block.
        f.betrag->setValue(70.0);
        f.sperren->setChecked(true);
        klicke(&d, "&Speichern");
        QVERIFY(f.auswahl());
        QCOMPARE(reihe(7), QString("J|B|J|5000|J"));
        // The next debit read is open again.
        zeile(8, "D", "B", 3600, "1200", "");
        // Row 8 was inserted after the last save, so reading a member must look into the database
        // and not into the list already shown.
        f.lies(8);
        QVERIFY(f.betrag->isEnabled());
    }

    // A notice: block and form are stored, the amount never.
    void speichernForm()
    {
        zeile(4, "1", "M", 3600, "TM", "TB", "J");
        adresse(4, "Müller", "Anna", "", "", "anna@example.org");
        ZahlungBearb d("1");
        Form f(d);
        f.lies(4);
        QVERIFY(f.sperren->isChecked());
        QCOMPARE(f.betragText(), QString("36,00 EUR"));
        QCOMPARE(f.name(), QString("Müller, Anna"));
        QVERIFY(f.formBox->isEnabled());
        QCOMPARE(f.baustein(), QString("TM"));
        // Index 0 is the e-mail form and 1 the letter; the text module shown follows the choice at
        // once, before anything is saved.
        f.formBox->setCurrentIndex(1);
        QCOMPARE(f.baustein(), QString("TB"));
        f.sperren->setChecked(false);
        klicke(&d, "&Speichern");
        QCOMPARE(reihe(4), QString("|B|J|3600|N"));
        // The same view shows the new state after the save: "Gesperrt" is gone without the dialog
        // being reopened.
        QCOMPARE(f.zeilen(), QStringList({"4|Müller, Anna|36,00|"}));
    }

    // Which form is possible decides the choice shown and whether it can
    // be switched.
    void formWahl_data()
    {
        // E-mail needs a module in bm and a mail address, a letter needs one in bb. If just one is
        // possible, it is shown whatever the row's form says, and the box is locked; if both are,
        // the row's form decides. With form "M", both modules and no mail address, the result is
        // index 1, "TB", locked.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("bm");
        QTest::addColumn<QString>("bb");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<bool>("mitAdresse");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("baustein");
        QTest::addColumn<bool>("waehlbar");

        QTest::newRow("no address: letter") << "M" << "TM" << "TB" << "" << false << 1 << "TB" << false;
        QTest::newRow("no mail: letter") << "M" << "TM" << "TB" << "" << true << 1 << "TB" << false;
        QTest::newRow("no letter module: e-mail")
            << "B" << "TM" << "" << "a@example.org" << true << 0 << "TM" << false;
        QTest::newRow("no mail module: letter") << "M" << "" << "TB" << "a@example.org" << true << 1
                                                << "TB" << false;
        QTest::newRow("both possible, e-mail") << "M" << "TM" << "TB" << "a@example.org" << true << 0
                                               << "TM" << true;
        QTest::newRow("both possible, letter") << "B" << "TM" << "TB" << "a@example.org" << true << 1
                                               << "TB" << true;
    }
    void formWahl()
    {
        QFETCH(QString, form);
        QFETCH(QString, bm);
        QFETCH(QString, bb);
        QFETCH(QString, mail);
        QFETCH(bool, mitAdresse);
        QFETCH(int, index);
        QFETCH(QString, baustein);
        QFETCH(bool, waehlbar);
        zeile(9, "R", form, 100, bm, bb);
        // No address row at all and an address with an empty mail are separate cases; both leave
        // only the letter.
        if (mitAdresse)
            adresse(9, "Name", "", "", "", mail);
        ZahlungBearb d("R");
        Form f(d);
        f.lies(9);
        QVERIFY(!f.auswahl());
        QCOMPARE(f.name(), mitAdresse ? QString("Name") : QString());
        QCOMPARE(f.formBox->currentIndex(), index);
        QCOMPARE(f.baustein(), baustein);
        QCOMPARE(f.formBox->isEnabled(), waehlbar);
    }

    // A member without a row, or with a row of another kind, is not read.
    void andereArt()
    {
        zeile(1, "L", "M", 100);
        ZahlungBearb d("R");
        Form f(d);
        f.lies(1);
        // Member 1 does have a row, but of kind L, so the picker must stay enabled; member 2 has
        // none.
        QVERIFY(f.auswahl());
        f.lies(2);
        QVERIFY(f.auswahl());
        QCOMPARE(f.name(), QString());
    }

    // Leaving edit mode saves nothing; a failed save is reported and keeps
    // the edit.
    void verlassen_data() { verlassenFaelle(); }
    void verlassen()
    {
        QFETCH(int, wie);
        zeile(3, "R", "M", 100);
        ZahlungBearb d("R");
        Form f(d);
        f.lies(3);
        // The box is ticked first so that a way out that saved would leave a trace in the row.
        f.sperren->setChecked(true);
        verlasse(&d, f.sperren, Verlassen(wie));
        QVERIFY(f.auswahl());
        QVERIFY(!f.sperren->isChecked());
        QCOMPARE(reihe(3), QString("N|M|N|100|N"));
    }
    void speichernFehler()
    {
        zeile(3, "R", "M", 100);
        // Only updates fail, so the row can still be read and the error comes at the save.
        db->failOn("BEFORE UPDATE ON zahllauf");
        ZahlungBearb d("R");
        Form f(d);
        f.lies(3);
        f.sperren->setChecked(true);
        ModalAnswerer answerer;
        // Registered before the click, since a modal box holds up the click until it is closed.
        answerer.messageBox("Bearbeitung der Zahlungen",
                            "Fehler beim Speichern\n" + TestDb::grund("BEFORE UPDATE ON zahllauf"));
        klicke(&d, "&Speichern");
        VERIFY_ANSWERED(answerer);
        // The dialog stays in edit mode with the tick kept, so the user can try again.
        QVERIFY(!f.auswahl());
        QVERIFY(f.sperren->isChecked());
        db->allowAgain();
        QCOMPARE(reihe(3), QString("N|M|N|100|N"));
    }

    void zeileWeg_data()
    {
        QTest::addColumn<QString>("anderes");
        QTest::newRow("run closed") << "DELETE FROM zahllauf;DELETE FROM parameter WHERE key='Status/Zahlungen'";
        // Member 3 exists again, but with kind L. A save that looked for the member number alone
        // would block this row of the newer run.
        QTest::newRow("a new run, the member of another kind")
            << "DELETE FROM zahllauf;INSERT INTO zahllauf (mid,art,form,cent) VALUES (3,'L','M',100)";
    }
    // Another program closed the run while a row was open in the editor:
    // saving changes no row (nor the member's row of a newer run) and says
    // that it failed, rather than end as if the block had been stored.
    void zeileWeg()
    {
        QFETCH(QString, anderes);
        zeile(3, "R", "M", 100);
        ZahlungBearb d("R");
        Form f(d);
        f.lies(3);
        QVERIFY(!f.auswahl());
        QVERIFY(anderesProgramm(*db, anderes));
        // Taken after the other program's change, so that a difference at the end can come only
        // from the editor.
        const QString vorher = db->snapshot();
        f.sperren->setChecked(true);
        ModalAnswerer answerer;
        answerer.messageBox("Bearbeitung der Zahlungen", "Fehler beim Speichern");
        klicke(&d, "&Speichern");
        VERIFY_ANSWERED(answerer);
        QVERIFY(!f.auswahl());
        QCOMPARE(db->snapshot(), vorher);
    }

    // The test mail goes to the typed address, filled for the member, and
    // changes nothing.
    void testMail_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("bm");
        // An invalid QVariant stands for a cancelled input dialog. The "letter" case has one too,
        // but there no input dialog is expected.
        QTest::addColumn<QVariant>("adresse");
        QTest::addColumn<QString>("meldung");
        QTest::addColumn<int>("mails");
        QTest::newRow("sent") << "M" << "TM" << QVariant("pruefer@example.net") << "Email wurde verschickt" << 1;
        QTest::newRow("cancelled") << "M" << "TM" << QVariant() << "" << 0;
        QTest::newRow("letter") << "B" << "TM" << QVariant() << "Derzeit ist nur Email implementiert" << 0;
        QTest::newRow("no text module") << "M" << "FEHLT" << QVariant("pruefer@example.net")
                                        << "Email konnte nicht verschickt werden:\nTextbaustein FEHLT nicht gefunden"
                                        << 0;
        // The line break would end the SMTP command early, so the address must be refused and no
        // mail may arrive.
        QTest::newRow("address with a command") << "M" << "TM"
                                                << QVariant("a@example.net>\r\nDATA")
                                                << "Email konnte nicht verschickt werden:\nDie Adresse ist ungültig"
                                                << 0;
        QTest::newRow("address beyond ASCII")
            << "M" << "TM" << QVariant("иван@example.ru")
            << "Email konnte nicht verschickt werden:\nDie Adresse иван@example.ru hat Zeichen außerhalb von "
               "ASCII, und der Server nimmt keine solche Adresse an (kein SMTPUTF8)"
            << 0;
    }
    void testMail()
    {
        QFETCH(QString, form);
        QFETCH(QString, bm);
        QFETCH(QVariant, adresse);
        QFETCH(QString, meldung);
        QFETCH(int, mails);
        SmtpPeer peer;
        QVERIFY(peer.isValid());
        db->setParam("Mail/Host", "127.0.0.1");
        db->setParam("Mail/Port", QString::number(peer.port()));
        db->setParam("Mail/Abs", "kasse@kv.example");
        // Only "TM" is created, which is what makes "FEHLT" a missing module.
        db->exec("INSERT INTO textbaustein (bez,subject,inhalt) VALUES "
                 "('TM','Mahnung %jahr%','Hallo %vname%: %betrag%')");
        zeile(5, "1", form, 3600, bm, "TB");
        // The fee year the row collects, not the year of the test.
        db->exec("UPDATE zahllauf SET jahr=2025 WHERE mid=5");
        // QFETCH has declared a local variable adresse that hides the method, hence this->. The
        // member's own mail address differs from the one typed in, so the envelope checked below
        // shows which was used.
        this->adresse(5, "Müller", "Anna", "", "", "anna@example.org");
        ZahlungBearb d("1");
        Form f(d);
        f.lies(5);
        ModalAnswerer answerer;
        // Only the e-mail form asks for an address; for a letter the message comes straight away.
        // A cancelled input ends without a message.
        if (form == "M")
            answerer.inputDialog(adresse);
        if (!meldung.isEmpty())
            answerer.messageBox("Test der Zahlung", meldung);
        klicke(&d, "&Testen");
        VERIFY_ANSWERED(answerer);
        QCOMPARE(peer.mails(), mails);
        if (mails) {
            // The envelope lists the sender from Mail/Abs, then the recipient, one per line.
            QCOMPARE(peer.umschlag(1), QByteArray("kasse@kv.example\npruefer@example.net\n"));
            QVERIFY(peer.mail(1).contains("\r\nTo: pruefer@example.net\r\n"));
            QVERIFY(peer.mail(1).contains("\r\nSubject: Mahnung 2025\r\n"));
            // %vname% is filled from name2, and %betrag% turns 3600 cents into "36,00" without a
            // currency.
            QVERIFY(peer.mail(1).contains("Hallo Anna: 36,00\r\n"));
        }
        // After the test the row is still open for editing, and the "N" in manuell shows that
        // nothing was saved.
        QVERIFY(!f.auswahl());
        QCOMPARE(reihe(5), QString("N|%1|N|3600|N").arg(form));
    }

    // Each "&Bearbeiten" entry opens the editor of its kind.
    void menu_data()
    {
        QTest::addColumn<QString>("eintrag");
        QTest::addColumn<QString>("titel");
        QTest::newRow("R") << "&Vorkasse" << "Vorauskasse";
        QTest::newRow("D") << "&DTAUS-Datei" << "DTAUS-Datei";
        QTest::newRow("3") << "&3. Mahnung" << "3. Mahnung";
    }
    void menu()
    {
        QFETCH(QString, eintrag);
        QFETCH(QString, titel);
        db->setParam("Status/Zahlungen", "JJJJJJJJJJJJJJJJJ");
        VemoMain w;
        QAction* a = menuEintrag(&w, "&Zahlungen", eintrag);
        QVERIFY(a);
        ModalAnswerer answerer;
        // This runs while trigger() is still inside the dialog, so it must close the dialog for
        // trigger() to return.
        answerer.dialog<ZahlungBearb>([titel](ZahlungBearb* d) {
            QVERIFY(!d->parent());
            QCOMPARE(Form(*d).titel(), titel);
            d->close();
        });
        a->trigger();
        VERIFY_ANSWERED(answerer);
    }
};

VEMO_TEST_MAIN(TestZahlBearb)
#include "tst_zahlbearb.moc"

/*
 * Drives the member editor Mitglieder through its widgets and compares the rows left in a test
 * database with what a user would expect. Tests create a TestDb, seed it with SQL, open the
 * dialog, find its controls through Form, type a number to go from selection mode to edit mode,
 * then save, cancel, delete or renumber. Modal dialogs block the click that opens them, so the
 * replies are registered with a ModalAnswerer before that click and checked afterwards with
 * VERIFY_ANSWERED. Tests for refused or failed actions take a snapshot of the tables with alles()
 * beforehand and demand the same text afterwards.
 */
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "app/vemomain.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "donations/zuwenddruck.h"
#include "masterdata/mitglieder.h"
#include "tests/support/bedienung.h"
#include "tests/support/editorfaelle.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/midsuche.h"
#include "widgets/wgliederung.h"
#include "widgets/wmitglied.h"

namespace {

// The editor's widgets, found as a user sees them.
struct Form {
    // Looks up each control once, by object name. The pointers belong to the dialog, so a Form
    // must not be used after its dialog is gone. Inside the initialisers d is the parameter, not
    // the member. construction() checks that none of the pointers is null; the other tests rely on
    // that and dereference them directly.
    explicit Form(Mitglieder& d)
        : d(d)
        , mid(findeWidget<WMitglied>(&d, "mid"))
        , intnr(findeWidget<QLineEdit>(&d, "intnr"))
        , sex(findeWidget<QComboBox>(&d, "sex"))
        , gebdat(findeWidget<QDateEdit>(&d, "gebdat"))
        , tel(findeWidget<QLineEdit>(&d, "tel"))
        , nation(findeWidget<QLineEdit>(&d, "nation"))
        , gliederung(findeWidget<WGliederung>(&d, "gliederung"))
        , wohngliederung(findeWidget<WGliederung>(&d, "wohngliederung"))
        , beitrag(findeWidget<QDoubleSpinBox>(&d, "beitrag"))
        , bezahlt(findeWidget<QDateEdit>(&d, "bezahlt"))
        , eintritt(findeWidget<QDateEdit>(&d, "eintritt"))
        , austritt(findeWidget<QDateEdit>(&d, "austritt"))
        , zahlart(findeWidget<QComboBox>(&d, "zahlart"))
        , statusdatum(findeWidget<QDateEdit>(&d, "statusdatum"))
        , zahlstatus(findeWidget<QComboBox>(&d, "zahlstatus"))
        , name1(findeWidget<QLineEdit>(&d, "name1"))
        , name2(findeWidget<QLineEdit>(&d, "name2"))
        , ort(findeWidget<QLineEdit>(&d, "ort"))
        , iban(findeWidget<QLineEdit>(&d, "iban"))
        , liste(findeWidget<QTableView>(&d, "beitraege"))
    {
    }

    // The qualified call is needed because this member hides the free function of the same name.
    // The result is null when the dialog has no such button, which
    // createModeHidesDeleteAndRenumbering() uses for "&Löschen".
    QPushButton* knopf(const QString& text) const { return ::knopf(&d, text); }
    // Selection mode means that the number can be typed and the surname cannot. Both fields are
    // checked here and in bearbeiten(), so a form that switched only one of them satisfies
    // neither.
    bool auswahl() const { return mid->isEnabled() && !name1->isEnabled(); }
    bool bearbeiten() const { return !mid->isEnabled() && name1->isEnabled(); }
    // Not the opposite of beitragGesperrt(): if one of the seven fee fields differs from the rest,
    // both return false. Tests therefore ask for the state they want instead of negating the
    // other.
    bool beitragFrei() const
    {
        return beitrag->isEnabled() && bezahlt->isEnabled() && eintritt->isEnabled() && austritt->isEnabled()
               && zahlart->isEnabled() && statusdatum->isEnabled() && zahlstatus->isEnabled();
    }
    bool beitragGesperrt() const
    {
        return !beitrag->isEnabled() && !bezahlt->isEnabled() && !eintritt->isEnabled() && !austritt->isEnabled()
               && !zahlart->isEnabled() && !statusdatum->isEnabled() && !zahlstatus->isEnabled();
    }
    // Asks isHidden() and not isVisible(), because many tests use a dialog that was not shown,
    // where isVisible() is false for every child. isHidden() tells whether the button itself is
    // hidden. A missing button would be a null dereference here.
    bool umnummernAngeboten() const
    {
        QPushButton* b = knopf("-> &Mitglied");
        return b->isEnabled() && !b->isHidden();
    }
    // Enters a number or search text in the number field. This is the step that takes the dialog
    // from selection to edit mode, so tests call it before they touch the other fields.
    void nummer(const QString& text) const { ::schluessel(mid, text); }
    void klick(const QString& text) const { klicke(&d, text); }
    // One string per row of the contribution list, its four columns joined by '|', such as
    // "01.03.2026|K1|Beitrag MID 7 |48.00".
    QStringList listenZeilen() const { return modellZeilen(liste->model()); }

    Mitglieder& d;
    WMitglied* mid;
    QLineEdit* intnr;
    QComboBox* sex;
    QDateEdit* gebdat;
    QLineEdit* tel;
    QLineEdit* nation;
    WGliederung* gliederung;
    WGliederung* wohngliederung;
    QDoubleSpinBox* beitrag;
    QDateEdit* bezahlt;
    QDateEdit* eintritt;
    QDateEdit* austritt;
    QComboBox* zahlart;
    QDateEdit* statusdatum;
    QComboBox* zahlstatus;
    QLineEdit* name1;
    QLineEdit* name2;
    QLineEdit* ort;
    QLineEdit* iban;
    QTableView* liste;
};

// Names its columns so that the expected rows built with zeile() have a fixed order; leer() and
// each expected list must follow it. The order by mid makes results with several members
// predictable.
const char* const mitgliedZeile = "SELECT mid,intnr,gliederung,wohngliederung,sex,nation,tel,gebdat,zahlart,beitrag,"
                                  "eintritt,austritt,bezahlt,zahlstatus,statusdatum FROM mitglied ORDER BY mid";

// A row of the member table as TestDb::rows() gives it.
QString zeile(const QStringList& spalten)
{
    return spalten.join('|');
}

// The row of a member stored with every value at its "none".
QString leer(const QString& mid)
{
    // Follows the column order of mitgliedZeile. The codes for sex, payment method and payment
    // status are a single blank when unset, not an empty text. The date of leaving has 2200-01-01
    // as its "none", the other dates 1900-01-01. The renumbering tests compare it with member
    // 1000001, who was inserted with a number alone.
    return zeile({mid, "0", "", "", " ", "", "", "1900-01-01", " ", "0", "1900-01-01", "2200-01-01", "1900-01-01", " ",
                  "1900-01-01"});
}

// Has the form of the stored dates, so presets of today's date can be compared as text with a
// database row.
QString heute()
{
    return QDate::currentDate().toString("yyyy-MM-dd");
}

// Member 7 with every field set, his address and bank connection.
void mitglied7(TestDb& db)
{
    // The values stand in the same order as in mitgliedZeile. Amounts are stored in cents, so 4800
    // is shown as 48.00, and the address and bank rows use the number padded to eight digits as
    // their key. The two units differ on purpose: a home unit equal to the unit would be stored
    // empty.
    db.exec("INSERT INTO mitglied VALUES (7,'12','OV-A','KV-B','W','deutsch','030 1234','1970-05-06','L',4800,"
            "'2001-02-03','2200-01-01','2025-12-31','R','2025-11-30');\n"
            "INSERT INTO adresse VALUES ('M','00000007','MUSTERMANN','Mustermann','Erika','Weg 1','10115','Berlin',"
            "'D','e@x.de');\n"
            "INSERT INTO bankverbindung VALUES ('M','00000007','Erika Mustermann','','','Bank','BICX','DE02100')");
}

// Every row the dialog may touch, to show that nothing changed.
const QStringList alleAbfragen = {"SELECT * FROM mitglied ORDER BY mid",
                                  "SELECT * FROM adresse ORDER BY art,key",
                                  "SELECT * FROM bankverbindung ORDER BY art,key",
                                  "SELECT * FROM spende ORDER BY jdatum,jlfd",
                                  "SELECT * FROM journdat ORDER BY datum,lfd",
                                  "SELECT * FROM kgkto ORDER BY datum,lfd,kg",
                                  "SELECT * FROM zahllauf ORDER BY mid"};

// Gives the content of seven tables as one value. Every query is ordered, so two snapshots do not
// differ merely because rows were written again in another order.
QString alles(TestDb& db)
{
    return stand(db, alleAbfragen);
}

// A provisional member 1000000 with contributions, bookings on his member
// account "MG1000000" and a payment-run row; member 1000001 beside him.
void provisorisch(TestDb& db)
{
    // With these two settings the account of member 1000000 is "MG1000000", and after the
    // renumbering to 815 it is "MG815". The bookings below are written to match.
    db.setParam("Konten/PrefMitglied", "MG");
    db.setParam("Konten/AddMitglied", "0");
    // Each booking stands for one case of rewriting its text, and renumber() lists the result for
    // each date. The marker is "MID 1000000 " with its closing blank. Member 1000001 has a
    // booking, a contribution and a payment-run row of his own, so that a change reaching too far
    // shows up. Counts used later: seven account lines on MG1000000 and two contributions of
    // member 1000000.
    db.exec("INSERT INTO mitglied (mid,intnr,gliederung,sex,tel) VALUES (1000000,'5','OV-A','W','0301');\n"
            "INSERT INTO mitglied (mid) VALUES (1000001);\n"
            "INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort) VALUES "
            "('M','01000000','MUSTER','Muster','Erika','Weg 1','10115','Berlin');\n"
            "INSERT INTO bankverbindung (art,key,inhaber,iban) VALUES ('M','01000000','Erika Muster','DE02');\n"
            // the marker inside the text
            "INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-01-10',1,'Beitrag MID 1000000 Jan');\n"
            "INSERT INTO kgkto VALUES ('2026-01-10',1,1,'1000',3600,0);\n"
            "INSERT INTO kgkto VALUES ('2026-01-10',1,2,'MG1000000',-3600,0);\n"
            // the marker twice
            "INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-01-11',1,'MID 1000000 und MID 1000000 x');\n"
            "INSERT INTO kgkto VALUES ('2026-01-11',1,1,'1000',100,0);\n"
            "INSERT INTO kgkto VALUES ('2026-01-11',1,2,'MG1000000',-100,0);\n"
            // no marker
            "INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-01-12',1,'Spende');\n"
            "INSERT INTO kgkto VALUES ('2026-01-12',1,1,'1000',5000,0);\n"
            "INSERT INTO kgkto VALUES ('2026-01-12',1,2,'MG1000000',-5000,0);\n"
            // the number at the end, without the blank of a marker
            "INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-01-13',1,'Beitrag MID 1000000');\n"
            "INSERT INTO kgkto VALUES ('2026-01-13',1,1,'1000',200,0);\n"
            "INSERT INTO kgkto VALUES ('2026-01-13',1,2,'MG1000000',-200,0);\n"
            // both lines on the member account
            "INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-01-14',1,'Umbuchung');\n"
            "INSERT INTO kgkto VALUES ('2026-01-14',1,1,'MG1000000',300,0);\n"
            "INSERT INTO kgkto VALUES ('2026-01-14',1,2,'MG1000000',-300,0);\n"
            // another member's booking
            "INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-01-15',1,'MID 1000001 fremd');\n"
            "INSERT INTO kgkto VALUES ('2026-01-15',1,1,'1000',400,0);\n"
            "INSERT INTO kgkto VALUES ('2026-01-15',1,2,'MG1000001',-400,0);\n"
            // a line whose booking header is missing
            "INSERT INTO kgkto VALUES ('2026-01-16',1,2,'MG1000000',-500,0);\n"
            "INSERT INTO spende (jdatum,jlfd,mid,art) VALUES ('2026-01-10',1,1000000,'M');\n"
            "INSERT INTO spende (jdatum,jlfd,mid,art) VALUES ('2026-01-12',1,1000000,'G');\n"
            "INSERT INTO spende (jdatum,jlfd,mid,art) VALUES ('2026-01-15',1,1000001,'M');\n"
            "INSERT INTO zahllauf (mid,art) VALUES (1000000,'R');\n"
            "INSERT INTO zahllauf (mid,art) VALUES (1000001,'R')");
}

// The editor for the cases every editor shares; a new member has no number
// to type in create mode.
EditorFall<Mitglieder> rahmen(TestDb& db)
{
    // Fills in what the shared editor checks need to know about this dialog. The callback for
    // stored rows keeps a reference to db, so the result must not outlive the database passed in.
    EditorFall<Mitglieder> fall;
    fall.titel = "Mitglieder";
    // The flag is the first constructor argument: true opens the editor in create mode, false in
    // selection mode.
    fall.baue = [](bool anlegen) { return std::make_unique<Mitglieder>(anlegen, nullptr); };
    // The Form is a temporary, but the pointer it hands out belongs to the dialog and stays valid.
    fall.schluessel = [](Mitglieder& d) { return Form(d).mid; };
    // The surname is needed because a save without one is refused. The IBAN is there because an
    // empty bank block stores no bank connection, and the check below looks for one.
    fall.eingaben = [](Mitglieder& d) {
        Form f(d);
        return QList<Eingabe>{{f.name1, QString("Elf")}, {f.iban, QString("DE11")}};
    };
    fall.stand = alleAbfragen;
    // The member table holds the plain number and the bank table the padded key, hence
    // MitgliedKey(): 11 is looked up there as 00000011. A failing QCOMPARE returns from this
    // lambda, not from the test that called it.
    fall.gespeichert = [&db](Mitglieder&, const QVariant& key) {
        const QString mid = key.toString();
        QCOMPARE(db.count("SELECT * FROM mitglied WHERE mid=" + mid), 1);
        QCOMPARE(db.rows("SELECT iban FROM bankverbindung WHERE key='" + MitgliedKey(mid.toInt()) + "'"),
                 QString("DE11"));
    };
    // The value angelegt() has as long as no member was created, as construction() checks.
    fall.nichtsAngelegt = -1;
    return fall;
}

}  // namespace

// Qt Test runs the private slots; a slot ending in _data supplies the rows for the slot of the
// same name and is not run as a test itself. A new test must be declared among these slots, or it
// will not be called.
class TstMitglieder : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void createModeHidesDeleteAndRenumbering();
    void numberNotRead_data();
    void numberNotRead();
    void readStoredMember();
    void readThroughLookup();
    void newRegularMember();
    void newProvisionalMember();
    void savedValues();
    void storedValuesOutsideTheTables();
    void emptySurnameSavesNothing();
    void feeTypedWrongly();
    void escapeByMode();
    void deleteQuestions_data();
    void deleteQuestions();
    void deleteAsksWhenCountFails();
    void failedSaveRollsBack_data();
    void failedSaveRollsBack();
    void failedDeleteRollsBack_data();
    void failedDeleteRollsBack();
    void createModeNumbers_data();
    void createModeNumbers();
    void createModeCancel_data();
    void createModeCancel();
    void createModeFailedSave();
    void lookupCreatesMember();
    void receiptsHandedDown();
    void contributionsList();
    void contributionsLatestTwenty();
    void contributionSign_data();
    void contributionSign();
    void renumber();
    void renumberIntoExistingMember();
    void renumberIntoUnreadableMember();
    void renumberSaveFailsAfterMove_data();
    void renumberSaveFailsAfterMove();
    void renumberRefused_data();
    void renumberRefused();
    void fromMainWindow();
    void demoMembersSavedUnchanged();
};

// Pins down the dialog before any number is entered: names, sizes, choices, buttons, the cleared
// values and the empty list. Other tests build on these facts, for example on the positions in the
// choice boxes.
void TstMitglieder::construction()
{
    TestDb db;
    Mitglieder d(false, nullptr);
    Form f(d);
    QCOMPARE(d.windowTitle(), QString("Mitglieder"));
    // Must come before the first use of a pointer: a failing QVERIFY leaves the test here, where a
    // missing widget would otherwise crash it.
    QVERIFY(f.mid && f.intnr && f.sex && f.gebdat && f.tel && f.nation && f.gliederung && f.wohngliederung
            && f.beitrag && f.bezahlt && f.eintritt && f.austritt && f.zahlart && f.statusdatum && f.zahlstatus
            && f.name1 && f.name2 && f.ort && f.iban && f.liste);
    QCOMPARE(f.mid->size(), QSize(95, 25));
    QCOMPARE(f.intnr->size(), QSize(95, 25));
    QCOMPARE(f.intnr->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(f.tel->size(), QSize(300, 25));
    QCOMPARE(f.gliederung->size(), QSize(350, 25));
    QCOMPARE(f.beitrag->size(), QSize(150, 25));
    QCOMPARE(f.beitrag->suffix(), QString(" EUR"));
    QCOMPARE(f.beitrag->minimum(), -99999999.99);
    QCOMPARE(f.beitrag->maximum(), 99999999.99);
    QCOMPARE(f.gebdat->displayFormat(), QString("dd.MM.yyyy"));
    QCOMPARE(f.liste->size(), QSize(800, 200));
    // The choices and the fee block's dates keep their natural size, also in
    // the stretching column of their tab; the date of birth is not fixed.
    for (QWidget* w : std::initializer_list<QWidget*>{f.sex, f.bezahlt, f.eintritt, f.austritt, f.zahlart,
                                                      f.statusdatum, f.zahlstatus}) {
        // Minimum and maximum both equal to the size hint mean a fixed size. A layout can then not
        // stretch the widget.
        QCOMPARE(w->minimumSize(), w->sizeHint());
        QCOMPARE(w->maximumSize(), w->sizeHint());
    }
    // QWIDGETSIZE_MAX is Qt's default maximum, so this states that no limit was set.
    QCOMPARE(f.gebdat->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    auto eintraege = [](QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    };
    // The first entry of each box is empty and stands for "not set". savedValues() selects by
    // position, so the order matters: 3 is "Firma" here, 3 is "Lastschrift geplatzt" for the
    // payment method and 7 is "Gesperrt" for the payment status.
    QCOMPARE(eintraege(f.sex), QStringList({"", "Männlich", "Weiblich", "Firma"}));
    QCOMPARE(eintraege(f.zahlart), QStringList({"", "Vorkasse", "Lastschrift", "Lastschrift geplatzt"}));
    QCOMPARE(eintraege(f.zahlstatus), QStringList({"", "Neu angelegt", "Rechnung geschrieben", "1. Mahnung",
                                                   "2. Mahnung", "3. Mahnung", "Lastschrift gestartet", "Gesperrt"}));

    auto* tabs = findeWidget<QTabWidget>(&d);
    QVERIFY(tabs);
    QCOMPARE(tabs->tabText(0), QString("A&dresse"));
    QCOMPARE(tabs->tabText(1), QString("&Verwaltung"));

    for (const char* text : {"&Speichern", "&Abbruch", "&Löschen", "&Zuwendungsbest.", "-> &Mitglied"}) {
        QPushButton* b = f.knopf(text);
        QVERIFY2(b, text);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Return in a text
        // field would then press one. escapeByMode() relies on Return doing nothing.
        QVERIFY(!b->autoDefault());
        QVERIFY2(!b->isEnabled(), text);
    }
    QVERIFY(f.auswahl());
    QVERIFY(f.beitragGesperrt());
    // The other buttons are merely disabled in selection mode; this one is hidden as well, because
    // renumbering is offered for provisional members alone.
    QVERIFY(f.knopf("-> &Mitglied")->isHidden());
    // focusWidget() of the dialog names the child that would get the focus, so the check works
    // without showing the window. hasFocus() would need an active one.
    QCOMPARE(d.focusWidget(), f.mid);
    QCOMPARE(d.angelegt(), -1);

    // The cleared form.
    QCOMPARE(f.gebdat->date(), QDate(1900, 1, 1));
    QCOMPARE(f.bezahlt->date(), QDate(1900, 1, 1));
    QCOMPARE(f.eintritt->date(), QDate(1900, 1, 1));
    QCOMPARE(f.austritt->date(), QDate(2200, 1, 1));
    // The status date starts at today and not at a "none" date. That is why newProvisionalMember()
    // finds today's date stored although the fee block was locked.
    QCOMPARE(f.statusdatum->date(), QDate::currentDate());
    QCOMPARE(f.beitrag->value(), 0.0);

    const QAbstractItemModel* m = f.liste->model();
    QCOMPARE(m->columnCount(), 4);
    QCOMPARE(m->rowCount(), 0);
    QStringList kopf;
    for (int c = 0; c < 4; ++c)
        kopf << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(kopf, QStringList({"Datum", "Kost.", "Text", "Betrag"}));
    QCOMPARE(f.liste->columnWidth(0), 100);
    QCOMPARE(f.liste->columnWidth(2), 400);
    QCOMPARE(f.liste->columnWidth(3), 120);
}

// The create-mode form is examined while exec() runs, from within the registered handler. The
// outcome goes into gesehen and is checked after exec() has returned.
void TstMitglieder::createModeHidesDeleteAndRenumbering()
{
    TestDb db;
    Mitglieder d(true, nullptr);
    Form f(d);
    // The button is absent here, not hidden: the lookup itself returns null.
    QVERIFY(!f.knopf("&Löschen"));
    bool gesehen = false;
    ModalAnswerer answerer;
    answerer.dialog<Mitglieder>([&](Mitglieder* w) {
        // An empty form in edit mode, the fee block open, the focus on
        // "Geschlecht".
        gesehen = f.bearbeiten() && f.mid->text().isEmpty() && f.beitragFrei() && !f.umnummernAngeboten()
                  && w->focusWidget() == f.sex && f.beitrag->value() == 0.0
                  && f.zahlstatus->currentIndex() == 0;
        // Before the first save the receipts of all members are offered.
        f.klick("&Zuwendungsbest.");
        w->reject();
    });
    // Answers the dialog opened by the click in the handler above. That click does not return
    // until this dialog is closed, so this handler runs nested inside the first one and has to be
    // registered before exec().
    answerer.dialog<Zuwenddruck>([](Zuwenddruck* z) {
        QVERIFY(!z->findChild<QLabel*>("mitglied"));
        z->reject();
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    VERIFY_ANSWERED(answerer);
    QVERIFY(gesehen);
}

// Inputs that are neither a member number nor a search. The largest number the editor takes is
// 9999999, so the last row is the first value beyond it.
void TstMitglieder::numberNotRead_data()
{
    QTest::addColumn<QString>("eingabe");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-1";
    QTest::newRow("text") << "12abc";
    QTest::newRow("too large") << "10000000";
}

// A refused input leaves the dialog in selection mode with the typed text still in the field,
// ready to be corrected. Member 7 is stored so that the table is not empty.
void TstMitglieder::numberNotRead()
{
    QFETCH(QString, eingabe);
    TestDb db;
    mitglied7(db);
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer(eingabe);
    QVERIFY(f.auswahl());
    QCOMPARE(f.mid->text(), eingabe);
    QVERIFY(f.name1->text().isEmpty());
}

// Checks reading in one pass: each stored value must reach its widget, codes as their texts and
// cents as euros. Leaving with "&Abbruch" must then empty the form again.
void TstMitglieder::readStoredMember()
{
    TestDb db;
    mitglied7(db);
    db.exec("INSERT INTO journdat (datum,lfd,kost,butext) VALUES ('2026-03-01',1,'K1','Beitrag MID 7 ');\n"
            "INSERT INTO kgkto VALUES ('2026-03-01',1,1,'1000',4800,0);\n"
            "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('2026-03-01',1,7)");
    Mitglieder d(false, nullptr);
    Form f(d);
    // Leading zeros are accepted, and the field then shows the number in its plain form.
    f.nummer("007");
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.mid->text(), QString("7"));
    QCOMPARE(f.intnr->text(), QString("12"));
    QCOMPARE(f.gliederung->text(), QString("OV-A"));
    QCOMPARE(f.wohngliederung->text(), QString("KV-B"));
    QCOMPARE(f.sex->currentText(), QString("Weiblich"));
    QCOMPARE(f.nation->text(), QString("deutsch"));
    QCOMPARE(f.tel->text(), QString("030 1234"));
    QCOMPARE(f.gebdat->date(), QDate(1970, 5, 6));
    QCOMPARE(f.zahlart->currentText(), QString("Lastschrift"));
    // 4800 cents in the row are 48 euros in the field.
    QCOMPARE(f.beitrag->value(), 48.0);
    QCOMPARE(f.eintritt->date(), QDate(2001, 2, 3));
    QCOMPARE(f.austritt->date(), QDate(2200, 1, 1));
    QCOMPARE(f.bezahlt->date(), QDate(2025, 12, 31));
    QCOMPARE(f.zahlstatus->currentText(), QString("Rechnung geschrieben"));
    QCOMPARE(f.statusdatum->date(), QDate(2025, 11, 30));
    QCOMPARE(f.name1->text(), QString("Mustermann"));
    QCOMPARE(f.name2->text(), QString("Erika"));
    QCOMPARE(f.iban->text(), QString("DE02100"));
    QVERIFY(f.beitragFrei());
    QVERIFY(!f.umnummernAngeboten());
    QVERIFY(f.knopf("&Löschen")->isEnabled() && f.knopf("&Zuwendungsbest.")->isEnabled());
    // For a stored member the focus goes to the cancel button; for a number without a member it
    // goes to the internal number, see newRegularMember().
    QCOMPARE(d.focusWidget(), f.knopf("&Abbruch"));
    QCOMPARE(f.listenZeilen(), QStringList({"01.03.2026|K1|Beitrag MID 7 |48.00"}));

    // Back in selection mode the form and the list are empty again.
    f.klick("&Abbruch");
    QVERIFY(f.auswahl());
    QVERIFY(f.mid->text().isEmpty() && f.name1->text().isEmpty() && f.intnr->text().isEmpty());
    QVERIFY(f.gliederung->text().isEmpty());
    QCOMPARE(f.sex->currentIndex(), 0);
    QCOMPARE(f.listenZeilen(), QStringList());
    QCOMPARE(d.focusWidget(), f.mid);
}

// A search text in the number field opens the lookup, and the member chosen there is read as if
// his number had been typed.
void TstMitglieder::readThroughLookup()
{
    TestDb db;
    mitglied7(db);
    Mitglieder d(false, nullptr);
    Form f(d);
    bool ohneAnlegen = false;
    ModalAnswerer answerer;
    answerer.dialog<MIDSuche>([&](MIDSuche* s) {
        auto* liste = findeWidget<QTableView>(s, "liste");
        // Opened from this editor, the lookup does not offer to create a member.
        // lookupCreatesMember() covers the lookup that does.
        ohneAnlegen = findeWidget<QPushButton>(s, "anlegen")->isHidden();
        QCOMPARE(liste->model()->rowCount(), 1);
        // Picks the single hit by calling the slot by its name. Renaming pAuswahl or changing its
        // parameter breaks this call at run time, not when compiling.
        QMetaObject::invokeMethod(s, "pAuswahl", Q_ARG(QModelIndex, liste->model()->index(0, 0)));
    });
    // The handler above has to be registered by now, because this call does not return before the
    // lookup is closed.
    f.nummer("n muster");
    VERIFY_ANSWERED(answerer);
    QVERIFY(ohneAnlegen);
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.mid->text(), QString("7"));
    QCOMPARE(f.name1->text(), QString("Mustermann"));
}

// A free number below the provisional range opens an empty form with presets: status "Neu
// angelegt", a fee of 36 euros, and today as date of entry, payment and status.
void TstMitglieder::newRegularMember()
{
    TestDb db;
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("42");
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.zahlstatus->currentText(), QString("Neu angelegt"));
    QCOMPARE(f.statusdatum->date(), QDate::currentDate());
    QCOMPARE(f.eintritt->date(), QDate::currentDate());
    QCOMPARE(f.bezahlt->date(), QDate::currentDate());
    QCOMPARE(f.beitrag->value(), 36.0);
    QCOMPARE(f.gebdat->date(), QDate(1900, 1, 1));
    QCOMPARE(f.austritt->date(), QDate(2200, 1, 1));
    QVERIFY(f.beitragFrei());
    QVERIFY(!f.umnummernAngeboten());
    QCOMPARE(d.focusWidget(), f.intnr);

    f.name1->setText("Neumann");
    f.klick("&Speichern");
    QVERIFY(f.auswahl());
    // The fee of 36.00 is stored as 3600 and "Neu angelegt" as "N". The choices left alone become
    // a blank, and the date of birth and the date of leaving get their "none" values.
    QCOMPARE(db.rows(mitgliedZeile), zeile({"42", "0", "", "", " ", "", "", "1900-01-01", " ", "3600", heute(),
                                            "2200-01-01", heute(), "N", heute()}));
    QCOMPARE(db.rows("SELECT key,suchname,name1 FROM adresse WHERE art='M'"), "00000042|" + SuchName("Neumann", "") + "|Neumann");
    // An empty bank block stores no bank connection.
    QCOMPARE(db.count("SELECT * FROM bankverbindung"), 0);
    // angelegt() reports the new number in this mode too, not just when the dialog was opened for
    // creating.
    QCOMPARE(d.angelegt(), 42);
}

// From 1000000 up a member is provisional: no presets, the fee block locked, renumbering offered.
// Saving stores the fee as 0 and the dates at "none", except the status date, which is today's.
void TstMitglieder::newProvisionalMember()
{
    TestDb db;
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("1000005");
    QVERIFY(f.bearbeiten());
    QVERIFY(f.beitragGesperrt());
    QVERIFY(f.umnummernAngeboten());
    QCOMPARE(f.beitrag->value(), 0.0);
    QCOMPARE(f.zahlstatus->currentIndex(), 0);
    f.name1->setText("Vorläufig");
    f.klick("&Speichern");
    QCOMPARE(db.rows(mitgliedZeile), zeile({"1000005", "0", "", "", " ", "", "", "1900-01-01", " ", "0", "1900-01-01",
                                            "2200-01-01", "1900-01-01", " ", heute()}));
    // The save went back to selection mode, where no member is shown that could be renumbered.
    QVERIFY(f.knopf("-> &Mitglied")->isHidden());
}

// Shows how typed values are brought into their stored form. The expected row below holds the
// result for each field changed here.
void TstMitglieder::savedValues()
{
    TestDb db;
    mitglied7(db);
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("7");
    // Not a number, so the row gets 0.
    f.intnr->setText("12a");
    // Blanks at the ends are dropped, runs of blanks become one and apostrophes become backticks:
    // the row holds "030 `privat` 99".
    f.tel->setText("  030 'privat'   99 ");
    f.nation->setText("D'land");
    // A home unit equal to the unit is stored empty, so the replaced "KV-B" must be gone from the
    // row as well.
    f.wohngliederung->setText("OV-A");  // the same as the unit
    // Position 3 is stored as "U". The two choices after it give "G" and "X".
    f.sex->setCurrentIndex(3);
    f.zahlart->setCurrentIndex(3);
    f.zahlstatus->setCurrentIndex(7);
    // Negative fees are allowed: -12.5 euros become -1250 cents.
    f.beitrag->setValue(-12.5);
    f.gebdat->setDate(QDate(1980, 1, 31));
    f.name1->setText(" O'Neill ");
    f.iban->clear();
    f.klick("&Speichern");
    QVERIFY(f.auswahl());
    QCOMPARE(db.rows(mitgliedZeile), zeile({"7", "0", "OV-A", "", "U", "D`land", "030 `privat` 99", "1980-01-31", "G",
                                            "-1250", "2001-02-03", "2200-01-01", "2025-12-31", "X", "2025-11-30"}));
    QCOMPARE(db.rows("SELECT name1 FROM adresse"), QString("O`Neill"));
    QCOMPARE(db.rows("SELECT iban FROM bankverbindung"), QString(""));

    // The home unit equal to the unit reads back empty.
    f.nummer("7");
    QVERIFY(f.wohngliederung->text().isEmpty());
}

void TstMitglieder::storedValuesOutsideTheTables()
{
    TestDb db;
    // "Q" and "Z" are codes the choice boxes do not know, and the dates are empty texts rather
    // than the usual "none" values.
    db.exec("INSERT INTO mitglied VALUES (8,'3','','','Q','','','','Z',0,'','','','Q','');\n"
            "INSERT INTO adresse (art,key,name1) VALUES ('M','00000008','Acht')");
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("8");
    QCOMPARE(f.sex->currentIndex(), 0);
    QCOMPARE(f.zahlart->currentIndex(), 0);
    // The preset "Neu angelegt" of a new member must not remain for a stored one: his unknown code
    // selects the empty entry.
    QCOMPARE(f.zahlstatus->currentIndex(), 0);
    // Dates that are none keep the presets of a regular member, or the
    // cleared values.
    QCOMPARE(f.eintritt->date(), QDate::currentDate());
    QCOMPARE(f.bezahlt->date(), QDate::currentDate());
    QCOMPARE(f.statusdatum->date(), QDate::currentDate());
    QCOMPARE(f.gebdat->date(), QDate(1900, 1, 1));
    QCOMPARE(f.austritt->date(), QDate(2200, 1, 1));
    f.klick("&Speichern");
    // Saving writes what the form shows. The unknown codes turn into blanks and the empty dates
    // into the values shown, while the internal number 3 stays as it was.
    QCOMPARE(db.rows(mitgliedZeile), zeile({"8", "3", "", "", " ", "", "", "1900-01-01", " ", "0", heute(),
                                            "2200-01-01", heute(), " ", heute()}));
}

// A surname of blanks counts as empty. The save is given up without a message box, so no answer is
// registered, and the form stays in edit mode with the input kept.
void TstMitglieder::emptySurnameSavesNothing()
{
    TestDb db;
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("9");
    f.name2->setText("Nur Vorname");
    f.name1->setText("   ");
    ModalAnswerer answerer;
    f.klick("&Speichern");
    VERIFY_ANSWERED(answerer);
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.name2->text(), QString("Nur Vorname"));
    QCOMPARE(db.count("SELECT * FROM mitglied"), 0);
    QCOMPARE(db.count("SELECT * FROM adresse"), 0);
}

// A fee that is no amount keeps the save from writing anything: the page
// with the fee comes to the front and the field says why.
void TstMitglieder::feeTypedWrongly()
{
    TestDb db;
    Mitglieder d(false, nullptr);
    Form f(d);
    // The keys typed below and hasFocus() need an active window, so this dialog is really shown,
    // unlike in many other tests.
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto* tabs = findeWidget<QTabWidget>(&d);
    f.nummer("42");
    // The fee is on the second page. It has to be in front before the field can take the focus.
    tabs->setCurrentIndex(1);
    f.beitrag->setFocus();
    f.beitrag->selectAll();
    // The groups after the commas do not have three digits, so the text is no amount. selectAll()
    // before it lets the keys replace the old value and leaves the suffix alone.
    QTest::keyClicks(f.beitrag, "4,8,0");
    // Goes back to the first page and moves the focus away, so that the checks below prove that
    // the save itself brought the fee page and the field back.
    tabs->setCurrentIndex(0);
    f.name1->setFocus();
    QTest::keyClicks(f.name1, "Neumann");
    ModalAnswerer answerer;
    f.klick("&Speichern");
    VERIFY_ANSWERED(answerer);
    QVERIFY(f.bearbeiten());
    QCOMPARE(db.count("SELECT * FROM mitglied"), 0);
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(f.beitrag->hasFocus());
    // The wrong text is kept as typed and not replaced by the last valid value, so the user can
    // see and correct it.
    QCOMPARE(f.beitrag->text(), QString("4,8,0 EUR"));
    QVERIFY(f.beitrag->toolTip().contains("Gruppen zu drei Ziffern"));

    f.beitrag->selectAll();
    // Here the dot separates thousands: 4.800 means 4800 euros, which is 480000 cents in the row.
    QTest::keyClicks(f.beitrag, "4.800");
    f.klick("&Speichern");
    QVERIFY(f.auswahl());
    QCOMPARE(db.rows("SELECT mid,beitrag FROM mitglied"), QString("42|480000"));
}

// Escape goes back one step at a time: from edit mode to selection mode, dropping the unsaved
// input, and from selection mode out of the dialog.
void TstMitglieder::escapeByMode()
{
    TestDb db;
    mitglied7(db);
    Mitglieder d(false, nullptr);
    Form f(d);
    ModalAnswerer answerer;
    bool zurueck = false;
    answerer.dialog<Mitglieder>([&](Mitglieder* w) {
        f.nummer("7");
        f.tel->setText("geändert");
        QTest::keyClick(f.tel, Qt::Key_Return);  // presses no button
        QTest::keyClick(f.tel, Qt::Key_Escape);
        // The dialog must still be open after the first Escape and the form must be cleared. The
        // second Escape then ends exec() with Rejected.
        zurueck = w->isVisible() && f.auswahl() && f.tel->text().isEmpty();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    VERIFY_ANSWERED(answerer);
    QVERIFY(zurueck);
    QCOMPARE(db.value("SELECT tel FROM mitglied WHERE mid=7").toString(), QString("030 1234"));
}

void TstMitglieder::deleteQuestions_data()
{
    // The buttons travel as int and are cast back when the answers are registered. 0 is free to
    // mean "not asked" because neither Ok nor Cancel has that value.
    QTest::addColumn<bool>("beitraege");
    QTest::addColumn<int>("erste");
    QTest::addColumn<int>("zweite");  // 0: not asked
    QTest::addColumn<bool>("geloescht");
    QTest::newRow("no contributions") << false << int(QMessageBox::Ok) << 0 << true;
    QTest::newRow("no contributions, refused") << false << int(QMessageBox::Cancel) << 0 << false;
    QTest::newRow("contributions, both Ok") << true << int(QMessageBox::Ok) << int(QMessageBox::Ok) << true;
    QTest::newRow("contributions, second Cancel") << true << int(QMessageBox::Ok) << int(QMessageBox::Cancel) << false;
    QTest::newRow("contributions, first Cancel") << true << int(QMessageBox::Cancel) << 0 << false;
}

// Deleting asks once, and a second time when the member has contributions. A Cancel at either
// question must leave every table and the edit mode as they were.
void TstMitglieder::deleteQuestions()
{
    QFETCH(bool, beitraege);
    QFETCH(int, erste);
    QFETCH(int, zweite);
    QFETCH(bool, geloescht);
    TestDb db;
    mitglied7(db);
    db.exec("INSERT INTO zahllauf (mid) VALUES (7)");
    if (beitraege)
        db.exec("INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-03-01',1,'MID 7 ');\n"
                "INSERT INTO kgkto VALUES ('2026-03-01',1,1,'1000',3600,0);\n"
                "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('2026-03-01',1,7)");
    // Taken after the rows above were inserted, so it is the state a refused deletion has to leave
    // behind.
    const QString vorher = alles(db);
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("7");
    ModalAnswerer answerer;
    // The replies are registered in the order in which the questions appear. If the first is
    // answered with Cancel, the second must not come, and none is registered for it.
    answerer.deleteQuestion(QMessageBox::StandardButton(erste));
    if (zweite)
        answerer.messageBox("Löschen", "Achtung: Es existieren bereits Zahlungen. Trotzdem löschen?",
                            QMessageBox::StandardButton(zweite));
    f.klick("&Löschen");
    VERIFY_ANSWERED(answerer);
    if (!geloescht) {
        QVERIFY(f.bearbeiten());
        QCOMPARE(alles(db), vorher);
        return;
    }
    QVERIFY(f.auswahl());
    QCOMPARE(db.count("SELECT * FROM mitglied"), 0);
    QCOMPARE(db.count("SELECT * FROM adresse"), 0);
    QCOMPARE(db.count("SELECT * FROM bankverbindung"), 0);
    // Contributions, bookings and the payment run keep the number.
    QCOMPARE(db.count("SELECT * FROM spende WHERE mid=7"), beitraege ? 1 : 0);
    QCOMPARE(db.count("SELECT * FROM zahllauf WHERE mid=7"), 1);

    // A member created later under the number finds them again.
    f.nummer("7");
    QCOMPARE(f.listenZeilen().size(), beitraege ? 1 : 0);
}

void TstMitglieder::deleteAsksWhenCountFails()
{
    TestDb db;
    mitglied7(db);
    // Contributions that cannot be counted may exist.
    db.exec("ALTER TABLE spende RENAME TO spende_alt");
    Mitglieder d(false, nullptr);
    Form f(d);
    ModalAnswerer answerer;
    // Nor can the member's contribution list be read: that is told too.
    answerer.messageBox("Mitglieder", "Die Daten können nicht gelesen werden: Die Anweisung kann nicht ausgeführt werden (no such "
                                      "table: spende)");
    // Reading the member already raises the message registered above, so that reply comes before
    // this call and the two for the deletion after it.
    f.nummer("7");
    answerer.deleteQuestion(QMessageBox::Ok)
        .messageBox("Löschen", "Achtung: Es existieren bereits Zahlungen. Trotzdem löschen?", QMessageBox::Cancel);
    f.klick("&Löschen");
    VERIFY_ANSWERED(answerer);
    QVERIFY(f.bearbeiten());
    QCOMPARE(db.count("SELECT * FROM mitglied"), 1);
}

void TstMitglieder::failedSaveRollsBack_data()
{
    // Number 11 is free and number 7 is stored, so failing saves are tried for a new and for an
    // existing member, for each of the three tables a save writes.
    speicherFehlerFaelle({"mitglied", "adresse", "bankverbindung"}, QString("11"), QString("7"));
}

void TstMitglieder::failedSaveRollsBack()
{
    QFETCH(QVariant, key);
    QFETCH(QString, trigger);
    TestDb db;
    mitglied7(db);
    // Member 7 has to be in the database before this call, because half of the cases open him by
    // his number.
    pruefeSpeicherFehler(db, rahmen(db), key, trigger);
}

void TstMitglieder::failedDeleteRollsBack_data()
{
    loeschFehlerFaelle({"mitglied", "adresse", "bankverbindung"});
}

void TstMitglieder::failedDeleteRollsBack()
{
    QFETCH(QString, trigger);
    TestDb db;
    mitglied7(db);
    pruefeLoeschFehler(db, rahmen(db), QString("7"), trigger);
}

// Each row gives the members present and the number the next created one must get. Numbering
// starts at 1000000, and regular members below it have no influence: 1000005 beside 999 gives
// 1000006.
void TstMitglieder::createModeNumbers_data()
{
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<int>("erwartet");
    QTest::newRow("empty table") << "" << 1000000;
    QTest::newRow("regular members only") << "INSERT INTO mitglied (mid) VALUES (1234)" << 1000000;
    QTest::newRow("provisional members") << "INSERT INTO mitglied (mid) VALUES (1000005);\n"
                                            "INSERT INTO mitglied (mid) VALUES (999)"
                                         << 1000006;
    // Numbers the editor cannot open never raise the next one.
    QTest::newRow("imported large number") << "INSERT INTO mitglied (mid) VALUES (1000005);\n"
                                              "INSERT INTO mitglied (mid) VALUES (12345678)"
                                           << 1000006;
    // One above 9999999 would have eight digits, which the editor cannot open. With 1000000 and
    // 1000001 also taken, the first free number is 1000002.
    QTest::newRow("highest number taken") << "INSERT INTO mitglied (mid) VALUES (9999999);\n"
                                             "INSERT INTO mitglied (mid) VALUES (1000000);\n"
                                             "INSERT INTO mitglied (mid) VALUES (1000001)"
                                          << 1000002;
    QTest::newRow("only the highest taken") << "INSERT INTO mitglied (mid) VALUES (9999999)" << 1000000;
}

void TstMitglieder::createModeNumbers()
{
    QFETCH(QString, vorher);
    QFETCH(int, erwartet);
    TestDb db;
    if (!vorher.isEmpty())
        db.exec(vorher);
    Mitglieder d(true, nullptr);
    Form f(d);
    ModalAnswerer answerer;
    // In create mode there is no number to type, so the handler fills in the form directly. Saving
    // ends exec() with Accepted.
    answerer.dialog<Mitglieder>([&](Mitglieder*) {
        f.sex->setCurrentIndex(1);
        f.name1->setText("Neu");
        f.ort->setText("Köln");
        f.beitrag->setValue(24);
        f.klick("&Speichern");
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    VERIFY_ANSWERED(answerer);
    QCOMPARE(d.angelegt(), erwartet);
    const QString n = QString::number(erwartet);
    // Joins sex and fee into one text: "M" for the choice at position 1 and 2400 cents for 24
    // euros.
    QCOMPARE(db.value("SELECT sex || beitrag FROM mitglied WHERE mid=" + n).toString(), QString("M2400"));
    QCOMPARE(db.value("SELECT ort FROM adresse WHERE art='M' AND key='" + MitgliedKey(erwartet) + "'")
                 .toString(),
             QString("Köln"));
    QVERIFY(f.auswahl());
}

void TstMitglieder::createModeCancel_data()
{
    verlassenFaelle();
}

void TstMitglieder::createModeCancel()
{
    QFETCH(int, wie);
    TestDb db;
    // The key is an empty QVariant because the number is given by the editor and not typed. The
    // same holds for the failing save below.
    pruefeAnlegenVerlassen(db, rahmen(db), QVariant(), wie);
}

void TstMitglieder::createModeFailedSave()
{
    TestDb db;
    // The trigger refuses the address row, one of several rows that saving a new member writes.
    pruefeAnlegenFehler(db, rahmen(db), QVariant(), "BEFORE INSERT ON adresse");
}

// The lookup opens the editor in create mode and takes over the number it created: with 1000003
// stored, the new member is 1000004, and the lookup is accepted with that number.
void TstMitglieder::lookupCreatesMember()
{
    TestDb db;
    db.exec("INSERT INTO mitglied (mid) VALUES (1000003)");
    MIDSuche suche(true);
    suche.show();
    ModalAnswerer answerer;
    answerer.dialog<Mitglieder>([&](Mitglieder* w) {
        Form f(*w);
        f.name1->setText("Gefunden");
        f.klick("&Speichern");
    });
    // Returns after the editor opened by the lookup has been closed, so the results can be checked
    // right away.
    findeWidget<QPushButton>(&suche, "anlegen")->click();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(suche.result(), int(QDialog::Accepted));
    QCOMPARE(suche.auswahl(), 1000004);
    QCOMPARE(db.value("SELECT name1 FROM adresse WHERE key='01000004'").toString(), QString("Gefunden"));
}

// "&Zuwendungsbest." prints through what the program handed the editor:
// for the member shown, over the editor, with the form kept; an editor
// given nothing offers no such button.
void TstMitglieder::receiptsHandedDown()
{
    TestDb db;
    mitglied7(db);
    // The print function is static and shared by all editors, so what this test sets would stay in
    // place for later ones. The destructor registers the program's own functions again even when a
    // failing check leaves the test early.
    struct Wieder {
        ~Wieder() { VemoEditorenAnmelden(); }
    } wieder;
    QList<QPair<int, QWidget*>> gedruckt;
    Mitglieder::belegDruckSetzen([&](int mid, QWidget* parent) { gedruckt << qMakePair(mid, parent); });
    {
        // Lives in a block of its own so that it is gone before the print function is taken away.
        // The next editor is created without one.
        Mitglieder d(false, nullptr);
        Form f(d);
        f.nummer("7");
        f.tel->setText("030 999");
        f.klick("&Zuwendungsbest.");
        // Exactly one call, with the number shown and the editor itself as parent. The telephone
        // number typed before is still in the form, so printing neither saved nor reloaded it.
        QCOMPARE(gedruckt, (QList<QPair<int, QWidget*>>{{7, &d}}));
        QVERIFY(f.bearbeiten());
        QCOMPARE(f.tel->text(), QString("030 999"));
    }
    Mitglieder::belegDruckSetzen({});
    Mitglieder ohne(false, nullptr);
    Form f(ohne);
    f.nummer("7");
    QVERIFY(f.knopf("&Zuwendungsbest.")->isHidden());
    QCOMPARE(gedruckt.size(), 1);
}

void TstMitglieder::contributionsList()
{
    TestDb db;
    db.setParam("Konten/PrefMitglied", "MG");
    mitglied7(db);
    db.exec("INSERT INTO journdat (datum,lfd,kost,butext) VALUES ('2026-01-05',2,'BEITRAG','Beitrag 2026 MID 7 ');\n"
            "INSERT INTO kgkto VALUES ('2026-01-05',2,1,'1000',4800,0);\n"
            "INSERT INTO kgkto VALUES ('2026-01-05',2,2,'MG7',-4800,0);\n"
            "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('2026-01-05',2,7);\n"
            "INSERT INTO journdat (datum,lfd,kost,butext) VALUES ('2026-02-10',1,'','Erstattung');\n"
            "INSERT INTO kgkto VALUES ('2026-02-10',1,1,'MG7',1250,0);\n"
            "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('2026-02-10',1,7);\n"
            "INSERT INTO journdat (datum,lfd,kost,butext) VALUES ('2025-12-24',1,'SP','Spende');\n"
            "INSERT INTO kgkto VALUES ('2025-12-24',1,1,'1200',-99,0);\n"
            "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('2025-12-24',1,7);\n"
            // a record whose booking was deleted, and one without its first line
            "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('2026-03-01',1,7);\n"
            "INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-03-02',1,'ohne Zeile 1');\n"
            "INSERT INTO kgkto VALUES ('2026-03-02',1,2,'1000',100,0);\n"
            "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('2026-03-02',1,7);\n"
            // another member's record
            "INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-01-06',1,'fremd');\n"
            "INSERT INTO kgkto VALUES ('2026-01-06',1,1,'1000',100,0);\n"
            "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('2026-01-06',1,8)");
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("7");
    QCOMPARE(f.listenZeilen(), QStringList({"10.02.2026||Erstattung|-12.50", "05.01.2026|BEITRAG|Beitrag 2026 MID 7 |48.00",
                                            "24.12.2025|SP|Spende|-0.99"}));
    const QAbstractItemModel* m = f.liste->model();
    // Enabled and nothing else: the rows can be neither selected nor edited.
    QCOMPARE(m->flags(m->index(0, 0)), Qt::ItemFlags(Qt::ItemIsEnabled));
    QCOMPARE(m->flags(m->index(0, 3)), Qt::ItemFlags(Qt::ItemIsEnabled));
    QCOMPARE(m->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QString("Betrag"));
    QCOMPARE(f.liste->columnWidth(1), 150);
}

// Of 25 contributions the list shows the latest 20, so B25 comes first and B6 last (25 - 20 + 1 =
// 6).
void TstMitglieder::contributionsLatestTwenty()
{
    TestDb db;
    for (int i = 1; i <= 25; ++i) {
        // One booking a week, from 2025-01-08 to 2025-06-25. The dates all differ, so the order of
        // the list is unambiguous.
        const QString datum = QDate(2025, 1, 1).addDays(i * 7).toString("yyyy-MM-dd");
        db.exec("INSERT INTO journdat (datum,lfd,butext) VALUES ('" + datum + "',1,'B" + QString::number(i) + "');\n"
                "INSERT INTO kgkto VALUES ('" + datum + "',1,1,'1000'," + QString::number(i * 100) + ",0);\n"
                "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('" + datum + "',1,1000001)");
    }
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("1000001");
    const QStringList zeilen = f.listenZeilen();
    QCOMPARE(zeilen.size(), 20);
    QVERIFY(zeilen.first().endsWith("|B25|25.00"));
    QVERIFY(zeilen.last().endsWith("|B6|6.00"));
}

void TstMitglieder::contributionSign_data()
{
    QTest::addColumn<QString>("praefix");
    QTest::addColumn<QString>("konto");
    QTest::addColumn<qlonglong>("cent");
    QTest::addColumn<QString>("betrag");
    QTest::newRow("bank 1000") << "MG" << "1000" << 3600LL << "36.00";
    QTest::newRow("bank 1200") << "MG" << "1200" << 3600LL << "36.00";
    // As text "12000" comes after "1200" and is outside the bank range. The sign stays all the
    // same, because the account is no member account either.
    QTest::newRow("after 1200") << "MG" << "12000" << 3600LL << "36.00";
    QTest::newRow("before 1000") << "MG" << "0999" << 3600LL << "36.00";
    QTest::newRow("member account") << "MG" << "MG7" << 3600LL << "-36.00";
    QTest::newRow("5000") << "MG" << "5000" << 3600LL << "-36.00";
    QTest::newRow("5299") << "MG" << "5299" << 3600LL << "-36.00";
    // As text "52990" comes after "5299", so it is no longer among the accounts whose sign is
    // turned.
    QTest::newRow("after 5299") << "MG" << "52990" << 3600LL << "36.00";
    QTest::newRow("other account") << "MG" << "4000" << 3600LL << "36.00";
    QTest::newRow("numeric prefix") << "60" << "600007" << 3600LL << "-36.00";
    // Every account starts with an empty prefix, so 4000 counts as a member account and its sign
    // is turned. The next row shows that the bank accounts from 1000 to 1200 are exempt even then.
    QTest::newRow("empty prefix") << "" << "4000" << 3600LL << "-36.00";
    QTest::newRow("empty prefix, bank") << "" << "1100" << 3600LL << "36.00";
    QTest::newRow("negative on bank") << "MG" << "1000" << -3600LL << "-36.00";
    QTest::newRow("cents") << "MG" << "1000" << 5LL << "0.05";
    QTest::newRow("no grouping") << "MG" << "1000" << 123456789LL << "1234567.89";
    QTest::newRow("negated cents") << "MG" << "5000" << 7LL << "-0.07";
}

void TstMitglieder::contributionSign()
{
    QFETCH(QString, praefix);
    QFETCH(QString, konto);
    QFETCH(qlonglong, cent);
    QFETCH(QString, betrag);
    TestDb db;
    db.setParam("Konten/PrefMitglied", praefix);
    db.exec("INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-01-05',1,'B');\n"
            "INSERT INTO kgkto VALUES ('2026-01-05',1,1,'" + konto + "'," + QString::number(cent) + ",0);\n"
            "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('2026-01-05',1,7)");
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("7");
    // The cost centre was not given and reads empty, hence the two bars in a row.
    QCOMPARE(f.listenZeilen(), QStringList({"05.01.2026||B|" + betrag}));
}

// Renumbers provisional member 1000000 to the free number 815 and follows the number through each
// table that carries it: member, address, bank connection, contributions, booking texts, account
// lines and payment run.
void TstMitglieder::renumber()
{
    TestDb db;
    provisorisch(db);
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("1000000");
    QVERIFY(f.umnummernAngeboten());
    f.tel->setText("0302");  // saved with the renumbering

    bool eingabeRichtig = false;
    ModalAnswerer answerer;
    answerer.dialog<QInputDialog>([&](QInputDialog* e) {
        // The allowed input ends at 999999, just below the provisional range, so the result is a
        // regular member. The findings are collected in a bool and checked after the click has
        // returned.
        eingabeRichtig = e->windowTitle() == "Mitglieder" && e->inputMode() == QInputDialog::IntInput
                         && e->labelText() == "Mitgliedsnummer"
                         && e->intMinimum() == 1 && e->intMaximum() == 999999 && e->intValue() == 1
                         && e->parent() == &d;
        e->setIntValue(815);
        e->accept();
    });
    f.klick("-> &Mitglied");
    VERIFY_ANSWERED(answerer);
    QVERIFY(eingabeRichtig);

    // The member under his new number, shown in edit mode.
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.mid->text(), QString("815"));
    QCOMPARE(f.name1->text(), QString("Muster"));
    QVERIFY(f.beitragFrei());
    QVERIFY(!f.umnummernAngeboten());
    // The contributions of 10 and 12 January. They are found under the new number, so they were
    // moved with the member.
    QCOMPARE(f.listenZeilen().size(), 2);

    QCOMPARE(db.rows(mitgliedZeile), zeile({"815", "5", "OV-A", "", "W", "", "0302", "1900-01-01", " ", "0",
                                            "1900-01-01", "2200-01-01", "1900-01-01", " ", "1900-01-01"})
                                         + '\n' + leer("1000001"));
    QCOMPARE(db.rows("SELECT key,suchname,name1,ort FROM adresse"), "00000815|" + SuchName("Muster", "Erika") + "|Muster|Berlin");
    QCOMPARE(db.rows("SELECT key,inhaber,iban FROM bankverbindung"), QString("00000815|Erika Muster|DE02"));
    QCOMPARE(db.rows("SELECT jdatum,mid FROM spende ORDER BY jdatum"),
             QString("2026-01-10|815\n2026-01-12|815\n2026-01-15|1000001"));
    // The marker is replaced wherever it stands, twice on 11 January. A text without it gets "MID
    // 815 " in front. On 13 January the number ends the text and lacks the closing blank, so it
    // counts as no marker: the text is prefixed and the old number stays in it. The booking of
    // member 1000001 is left alone.
    QCOMPARE(db.rows("SELECT datum,butext FROM journdat ORDER BY datum"),
             QString("2026-01-10|Beitrag MID 815 Jan\n"
                     "2026-01-11|MID 815 und MID 815 x\n"
                     "2026-01-12|MID 815 Spende\n"
                     "2026-01-13|MID 815 Beitrag MID 1000000\n"
                     "2026-01-14|MID 815 Umbuchung\n"
                     "2026-01-15|MID 1000001 fremd"));
    // On 14 January both lines of the booking move. The line of 16 January moves although its
    // booking header does not exist.
    QCOMPARE(db.rows("SELECT datum,kg,konto FROM kgkto WHERE konto LIKE 'MG%' ORDER BY datum,kg"),
             QString("2026-01-10|2|MG815\n2026-01-11|2|MG815\n2026-01-12|2|MG815\n2026-01-13|2|MG815\n"
                     "2026-01-14|1|MG815\n2026-01-14|2|MG815\n2026-01-15|2|MG1000001\n2026-01-16|2|MG815"));
    QCOMPARE(db.rows("SELECT mid,art FROM zahllauf ORDER BY mid"), QString("815|R\n1000001|R"));
}

void TstMitglieder::renumberIntoExistingMember()
{
    TestDb db;
    provisorisch(db);
    // Member 815 has gaps on purpose: unit, telephone, surname and street are empty and he has no
    // bank connection. The merge has to fill these from the provisional member and keep the rest.
    // His status "Q" is an unknown code and ends up as a blank.
    db.exec("INSERT INTO mitglied VALUES (815,'77','','KV-B','','DE','','1900-01-01','L',4800,'2020-02-01',"
            "'2200-01-01','','Q','2025-05-05');\n"
            "INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES "
            "('M','00000815','','Erika M.','','20095','Hamburg');\n"
            "INSERT INTO journdat (datum,lfd,butext) VALUES ('2025-03-01',1,'MID 815 alt');\n"
            "INSERT INTO kgkto VALUES ('2025-03-01',1,1,'1000',4800,0);\n"
            "INSERT INTO kgkto VALUES ('2025-03-01',1,2,'MG815',-4800,0);\n"
            "INSERT INTO spende (jdatum,jlfd,mid) VALUES ('2025-03-01',1,815)");
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("1000000");
    ModalAnswerer answerer;
    answerer.inputDialog(815).messageBox("Mitglieder", "Mitglied 815 existiert bereits. Daten übernehmen?",
                                         QMessageBox::Ok);
    f.klick("-> &Mitglied");
    VERIFY_ANSWERED(answerer);

    // The existing member's values where he has any; "Geschlecht" always his.
    QCOMPARE(db.rows(mitgliedZeile), zeile({"815", "77", "OV-A", "KV-B", " ", "DE", "0301", "1900-01-01", "L", "4800",
                                            "2020-02-01", "2200-01-01", "1900-01-01", " ", "2025-05-05"})
                                         + '\n' + leer("1000001"));
    // Merged field by field, not as a whole address: surname and street come from the provisional
    // member, first name, postcode and town from member 815.
    QCOMPARE(db.rows("SELECT key,name1,name2,strasse,plz,ort FROM adresse"),
             QString("00000815|Muster|Erika M.|Weg 1|20095|Hamburg"));
    QCOMPARE(db.rows("SELECT key,inhaber FROM bankverbindung"), QString("00000815|Erika Muster"));
    // His own booking is untouched; the provisional member's are his now.
    QCOMPARE(db.value("SELECT butext FROM journdat WHERE datum='2025-03-01'").toString(), QString("MID 815 alt"));
    // Two contributions moved to him plus his own one.
    QCOMPARE(db.count("SELECT * FROM spende WHERE mid=815"), 3);
    // Seven lines of the provisional member, two of them from 14 January and one without a booking
    // header, plus his own one.
    QCOMPARE(db.count("SELECT * FROM kgkto WHERE konto='MG815'"), 8);
    QCOMPARE(db.rows("SELECT mid FROM zahllauf ORDER BY mid"), QString("815\n1000001"));
    QCOMPARE(f.mid->text(), QString("815"));
    QCOMPARE(f.listenZeilen().size(), 3);
}

// When what the member under the new number holds cannot be read (another
// program holds the database a moment), nothing is moved and nothing of his
// is overwritten: the renumbering says it failed and can be done again.
void TstMitglieder::renumberIntoUnreadableMember()
{
    TestDb db;
    provisorisch(db);
    db.exec("INSERT INTO mitglied VALUES (815,'77','','KV-B','','DE','','1900-01-01','L',4800,'2020-02-01',"
            "'2200-01-01','','Q','2025-05-05');\n"
            "INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES "
            "('M','00000815','Beispiel','Erika M.','','20095','Hamburg')");
    const QString daten = alles(db);
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("1000000");
    ModalAnswerer answerer;
    answerer.inputDialog(815).messageBox("Mitglieder", "Fehler beim Umnummerieren");
    {
        // Stands for the other program. The lock is set to be released after one wait, and waits()
        // then proves that the renumbering really ran into it. The block ends the lock's life
        // before the second attempt.
        DbSperre andere(db, "EXCLUSIVE");
        andere.releaseAfter(1);
        f.klick("-> &Mitglied");
        QCOMPARE(andere.waits(), 1);
    }
    VERIFY_ANSWERED(answerer);
    // With the failed read the question about taking over data was not asked either; it is
    // registered just for the second attempt.
    QCOMPARE(alles(db), daten);
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.mid->text(), QString("1000000"));
    QCOMPARE(f.name1->text(), QString("Muster"));

    answerer.inputDialog(815).messageBox("Mitglieder", "Mitglied 815 existiert bereits. Daten übernehmen?",
                                         QMessageBox::Ok);
    f.klick("-> &Mitglied");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(f.mid->text(), QString("815"));
    // His surname and town have survived. Had the failed read been taken for empty fields, the
    // provisional member's values would stand here.
    QCOMPARE(db.rows("SELECT key,name1,ort FROM adresse"), QString("00000815|Beispiel|Hamburg"));
}

// The move and the save of the member under his new number are one change:
// when the save fails, however it fails, nothing has moved, the form shows
// the provisional member as before, and renumbering again does all of it.
void TstMitglieder::renumberSaveFailsAfterMove_data()
{
    QTest::addColumn<QString>("fehler");
    // The text of the fault serves as the name of the row, so a failing case shows at once which
    // fault it was.
    for (const QString& f : TestDb::insertFaults("BEFORE INSERT ON adresse"))
        QTest::newRow(qPrintable(f)) << f;
}

void TstMitglieder::renumberSaveFailsAfterMove()
{
    QFETCH(QString, fehler);
    TestDb db;
    provisorisch(db);
    db.fail(fehler);
    // Taken after the fault was set up and before the dialog opens, so it shows the state that the
    // renumbering must bring back.
    const QString daten = alles(db);
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("1000000");
    f.tel->setText("getippt");
    ModalAnswerer answerer;
    answerer.inputDialog(815).messageBox("Mitglieder", "Fehler beim Umnummerieren\n" + TestDb::grund(fehler));
    f.klick("-> &Mitglied");
    VERIFY_ANSWERED(answerer);
    // Lifts the fault, so that the same dialog can renumber again without the member being opened
    // anew.
    db.allowAgain();
    QCOMPARE(alles(db), daten);
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.mid->text(), QString("1000000"));
    QCOMPARE(f.name1->text(), QString("Muster"));
    QCOMPARE(f.tel->text(), QString("getippt"));

    answerer.inputDialog(815);
    f.klick("-> &Mitglied");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(f.mid->text(), QString("815"));
    // The telephone number typed before the first attempt is stored now, so the failure did not
    // cost the user his input.
    QCOMPARE(db.rows("SELECT mid,intnr,tel FROM mitglied ORDER BY mid"), QString("815|5|getippt\n1000001|0|"));
    QCOMPARE(db.rows("SELECT key,name1,ort FROM adresse"), QString("00000815|Muster|Berlin"));
    QCOMPARE(db.rows("SELECT key,iban FROM bankverbindung"), QString("00000815|DE02"));
    QCOMPARE(db.count("SELECT * FROM spende WHERE mid=815"), 2);
}

void TstMitglieder::renumberRefused_data()
{
    // Columns: the SQL run beforehand, the reply to the number input, the reply to the question
    // about an existing member, whether an error is reported, and whether the missing surname is
    // the reason.
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<QVariant>("eingabe");
    QTest::addColumn<int>("frage");  // answer to "… existiert bereits", 0: not asked
    QTest::addColumn<bool>("fehler");
    QTest::addColumn<bool>("ohneName");

    const QString zielMitglied = "INSERT INTO mitglied (mid) VALUES (815)";
    auto nein = TestDb::failTrigger;
    // An empty QVariant stands for cancelling the input dialog.
    QTest::newRow("input cancelled") << "" << QVariant() << 0 << false << false;
    QTest::newRow("existing member, Cancel") << zielMitglied << QVariant(815) << int(QMessageBox::Cancel) << false
                                             << false;
    QTest::newRow("no surname") << "UPDATE adresse SET name1=' ' WHERE key='01000000'" << QVariant(815) << 0 << false
                                << true;
    // Neither member has a surname, so the merge cannot supply one. The question is answered with
    // Ok, and the renumbering still stops.
    QTest::newRow("no surname, existing member without one")
        << "UPDATE adresse SET name1='' WHERE key='01000000';\n" + zielMitglied
               + ";\nINSERT INTO adresse (art,key,name1,ort) VALUES ('M','00000815','','Hamburg')"
        << QVariant(815) << int(QMessageBox::Ok) << false << true;
    // This and the next rows make one step after another fail, so that each step is shown to be
    // undone together with those before it.
    QTest::newRow("member row not deleted") << nein("BEFORE DELETE ON mitglied") << QVariant(815) << 0 << true
                                            << false;
    QTest::newRow("bank connection not deleted")
        << nein("BEFORE DELETE ON bankverbindung") << QVariant(815) << 0 << true << false;
    QTest::newRow("contributions not moved") << nein("BEFORE UPDATE ON spende") << QVariant(815) << 0 << true << false;
    QTest::newRow("texts not rewritten") << nein("BEFORE UPDATE ON journdat") << QVariant(815) << 0 << true << false;
    QTest::newRow("account lines not moved") << nein("BEFORE UPDATE ON kgkto") << QVariant(815) << 0 << true << false;
    // Both numbers have a row in the payment run, where a number may occur once. Moving the row of
    // 1000000 to 815 violates that rule without any trigger.
    QTest::newRow("payment run row taken")
        << zielMitglied + ";\nINSERT INTO zahllauf (mid) VALUES (815)" << QVariant(815) << int(QMessageBox::Ok) << true
        << false;
}

void TstMitglieder::renumberRefused()
{
    QFETCH(QString, vorher);
    QFETCH(QVariant, eingabe);
    QFETCH(int, frage);
    QFETCH(bool, fehler);
    QFETCH(bool, ohneName);
    TestDb db;
    provisorisch(db);
    if (!vorher.isEmpty())
        db.exec(vorher);
    const QString daten = alles(db);
    Mitglieder d(false, nullptr);
    Form f(d);
    f.nummer("1000000");
    f.tel->setText("nicht gespeichert");
    // Read from the form and not written out, because two of the cases change the stored surname.
    const QString name1 = f.name1->text();

    ModalAnswerer answerer;
    answerer.inputDialog(eingabe);
    // Comes after the number input and before a possible error message, which is the order in
    // which the dialogs appear.
    if (frage)
        answerer.messageBox("Mitglieder", "Mitglied 815 existiert bereits. Daten übernehmen?",
                            QMessageBox::StandardButton(frage));
    // A trigger refuses a step, or the member's row of the payment run is
    // taken by the new number.
    if (fehler)
        answerer.messageBox("Mitglieder", "Fehler beim Umnummerieren\n"
                                              + (vorher.startsWith("CREATE TRIGGER nein")
                                                     ? TestDb::grund(vorher)
                                                     : "Eine Regel der Datenbank ist verletzt (UNIQUE constraint "
                                                       "failed: zahllauf.mid)"));
    f.klick("-> &Mitglied");
    VERIFY_ANSWERED(answerer);

    // Nothing changed: the rows, the mode, the number and the form.
    QCOMPARE(alles(db), daten);
    QVERIFY(f.bearbeiten());
    QVERIFY(f.umnummernAngeboten());
    QCOMPARE(f.mid->text(), QString("1000000"));
    QCOMPARE(f.name1->text(), name1);
    QCOMPARE(f.tel->text(), QString("nicht gespeichert"));
    QCOMPARE(f.ort->text(), QString("Berlin"));
    // When the surname is missing, the focus shows where to type it; no message box is expected.
    if (ohneName)
        QCOMPARE(d.focusWidget(), f.name1);
}

// Opens the editor through the menu as a user would. Finding "&Löschen" shows that it was opened
// for editing and not in create mode.
void TstMitglieder::fromMainWindow()
{
    TestDb db;
    mitglied7(db);
    VemoMain w;
    QAction* aktion = menuEintrag(&w, "&Stammdaten", "&Mitglieder");
    QVERIFY(aktion);

    QString gelesen;
    bool mitLoeschen = false;
    ModalAnswerer answerer;
    answerer.dialog<Mitglieder>([&](Mitglieder* d) {
        Form f(*d);
        mitLoeschen = f.knopf("&Löschen") != nullptr;
        f.nummer("7");
        gelesen = f.name1->text();
        // The first Escape leaves edit mode, the second closes the dialog. Without both, trigger()
        // below would not return.
        QTest::keyClick(d, Qt::Key_Escape);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    aktion->trigger();
    VERIFY_ANSWERED(answerer);
    QVERIFY(mitLoeschen);
    QCOMPARE(gelesen, QString("Mustermann"));
}

// Reading a member and saving him untouched must not change a single row. This holds for values
// already in their stored form; storedValuesOutsideTheTables() shows what happens to others.
void TstMitglieder::demoMembersSavedUnchanged()
{
    TestDb db;
    QString fehler;
    QVERIFY2(loadSqlFile(db.path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    const QString vorher = alles(db);
    const QStringList nummern = db.rows("SELECT mid FROM mitglied ORDER BY mid").split('\n');
    // Splitting an empty result still gives one element, so this asks for more than one. The loop
    // cannot pass without having opened real members.
    QVERIFY(nummern.size() > 1);
    Mitglieder d(false, nullptr);
    Form f(d);
    for (const QString& n : nummern) {
        f.nummer(n);
        QVERIFY2(f.bearbeiten(), qPrintable(n));
        f.klick("&Speichern");
        QVERIFY2(f.auswahl(), qPrintable(n));
    }
    // Compared once at the end, over all seven tables, so it also covers rows a save might have
    // added or touched beside the member's own.
    QCOMPARE(alles(db), vorher);
}

// The test class is declared in a .cpp file, so the code moc generates for it has to be included
// here, after the declaration.
VEMO_TEST_MAIN(TstMitglieder)
#include "tst_mitglieder.moc"

/*
 * Drives the Kontenplan editor against a test database and compares the kontenplan table with what
 * the user sees. The editor has two states: one where only the account field is open, and one
 * where an account has been read and its text and type can be edited. Entering an account leads
 * from the first to the second; saving, deleting or cancelling leads back. In create-only mode a
 * save or a cancel closes the dialog instead. Form reads the widgets, and rahmen() describes the
 * editor to the shared helpers that test failures.
 */
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

#include "app/vemomain.h"
#include "bookkeeping/kontenplan.h"
#include "tests/support/bedienung.h"
#include "tests/support/editorfaelle.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/kplsuche.h"
#include "widgets/wkonto.h"

namespace {

// The editor's widgets, found as a user sees them.
struct Form {
    // Holds pointers into the dialog and owns nothing, so it must not be used after the dialog is
    // gone. Several Forms on the same dialog do no harm.
    explicit Form(Kontenplan& d)
        : d(d)
        , konto(findeWidget<WKonto>(&d, "konto"))
        , text(findeWidget<QLineEdit>(&d, "text"))
        , art(findeWidget<QComboBox>(&d, "abgrart"))
        , liste(findeWidget<QTableView>(&d))
    {
    }

    // The leading :: is needed, because inside Form the name knopf means this method and hides the
    // helper.
    QPushButton* knopf(const QString& t) const { return ::knopf(&d, t); }
    // Not simply the opposite of bearbeiten(): with the fields half switched both return false, so
    // a test for either state catches it.
    bool auswahl() const { return konto->isEnabled() && !text->isEnabled() && !art->isEnabled(); }
    bool bearbeiten() const { return !konto->isEnabled() && text->isEnabled() && art->isEnabled(); }
    void schluessel(const QString& t) const { ::schluessel(konto, t); }
    QStringList listenZeilen() const { return modellZeilen(liste->model(), 2); }
    // Calls a slot by its name, such as pWrite, for tests that are not about the button or key
    // that normally triggers it.
    void slot(const char* name) const { rufe(&d, name); }

    Kontenplan& d;
    WKonto* konto;
    QLineEdit* text;
    QComboBox* art;
    QTableView* liste;
};

const char* const alle = "SELECT konto,text,abgrart FROM kontenplan ORDER BY konto";

void beispiele(TestDb& db)
{
    // Inserted out of order, so a sorted list proves that the editor sorts. The types S, O and a
    // single blank stand for the combo box entries 1, 2 and 0.
    db.exec("INSERT INTO kontenplan VALUES ('1200','Bank','S');\n"
            "INSERT INTO kontenplan VALUES ('0400','Mieten und Pacht',' ');\n"
            "INSERT INTO kontenplan VALUES ('1600','Verbindlichkeiten','O')");
}

// The editor for the cases every editor shares, on the rows of beispiele().
EditorFall<Kontenplan> rahmen(TestDb& db)
{
    EditorFall<Kontenplan> fall;
    fall.titel = "Kontenplan";
    // The flag is passed on as the create-only mode, so the helpers can build either kind of
    // editor.
    fall.baue = [](bool anlegen) { return std::make_unique<Kontenplan>(anlegen, nullptr); };
    // The temporary Form dies at once, but the pointer it yields belongs to the dialog and stays
    // valid.
    fall.schluessel = [](Kontenplan& d) { return Form(d).konto; };
    fall.eingaben = [](Kontenplan& d) { return QList<Eingabe>{{Form(d).text, QString("Neuer Text")}}; };
    fall.stand = {alle};
    // The key is ignored and Bank expected, so this description fits only account 1200 as the
    // existing one.
    fall.zeigt = [](Kontenplan& d, const QVariant&) { QCOMPARE(Form(d).text->text(), QString("Bank")); };
    // Keeps a reference to db, which must therefore outlive the returned description.
    fall.gespeichert = [&db](Kontenplan&, const QVariant& key) {
        QCOMPARE(db.value("SELECT text FROM kontenplan WHERE konto='" + key.toString() + "'").toString(),
                 QString("Neuer Text"));
    };
    return fall;
}

}  // namespace

class TstKontenplan : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void createOnlyHasNoDelete();
    void accountLookupMayCreateByMode_data();
    void accountLookupMayCreateByMode();
    void readExisting_data();
    void readExisting();
    void readNewAccount();
    void noAccountReadsNothing_data();
    void noAccountReadsNothing();
    void saveNew_data();
    void saveNew();
    void saveExisting();
    void emptyTextSavesNothing();
    void returnInTextSaves();
    void deleteAsked_data();
    void deleteAsked();
    void failedSave_data();
    void failedSave();
    void failedDelete_data();
    void failedDelete();
    void listClickByMode();
    void escapeAndCloseByMode();
    void createOnlySave_data();
    void createOnlySave();
    void createOnlyFailedSaveNeverAccepts();
    void createOnlyCancel_data();
    void createOnlyCancel();
    void lookupCreatesAccount();
    void lookupStaysOpenAfterFailedCreate();
    void fromMainWindowOnDemoData();
};

void TstKontenplan::construction()
{
    TestDb db;
    beispiele(db);
    Kontenplan d(false, nullptr);
    Form f(d);
    QCOMPARE(d.windowTitle(), QString("Kontenplan"));
    QVERIFY(f.konto && f.text && f.art && f.liste);
    QCOMPARE(f.konto->maxLength(), 15);
    QCOMPARE(f.konto->size(), QSize(150, 25));
    QCOMPARE(f.text->maxLength(), 80);
    QCOMPARE(f.text->size(), QSize(500, 25));
    QCOMPARE(f.art->count(), 3);
    QCOMPARE(f.art->itemText(0), QString());
    QCOMPARE(f.art->itemText(1), QString("Saldo"));
    QCOMPARE(f.art->itemText(2), QString("OPs"));
    for (const char* t : {"&Speichern", "&Abbruch", "&Löschen"}) {
        QVERIFY2(f.knopf(t), t);
        // A button with autoDefault could be pressed by Return in a field, which would get in the
        // way of Return saving from the text field.
        QVERIFY(!f.knopf(t)->autoDefault());
        QVERIFY(!f.knopf(t)->isEnabled());
    }
    QVERIFY(f.auswahl());
    QVERIFY(f.liste->isEnabled());
    QCOMPARE(d.focusWidget(), static_cast<QWidget*>(f.konto));

    auto* grid = qobject_cast<QGridLayout*>(d.layout());
    QVERIFY(grid);
    QCOMPARE(grid->itemAtPosition(2, 1)->widget(), static_cast<QWidget*>(f.konto));
    QCOMPARE(grid->itemAtPosition(2, 2)->widget(), f.text);
    QCOMPARE(grid->itemAtPosition(1, 3)->widget(), f.knopf("&Speichern"));
    QCOMPARE(grid->itemAtPosition(2, 3)->widget(), f.knopf("&Abbruch"));
    QCOMPARE(grid->itemAtPosition(3, 3)->widget(), f.knopf("&Löschen"));
    QCOMPARE(grid->itemAtPosition(3, 2)->widget(), f.art);
    QCOMPARE(grid->itemAtPosition(8, 3)->widget(), f.liste);

    QCOMPARE(f.listenZeilen(), QStringList({"0400|Mieten und Pacht", "1200|Bank", "1600|Verbindlichkeiten"}));
    QCOMPARE(f.liste->model()->headerData(0, Qt::Horizontal).toString(), QString("Konto"));
    QCOMPARE(f.liste->model()->headerData(1, Qt::Horizontal).toString(), QString("Text"));
    QCOMPARE(f.liste->columnWidth(0), 150);
    QCOMPARE(f.liste->columnWidth(1), 500);
    QVERIFY(!(f.liste->model()->index(0, 0).flags() & Qt::ItemIsEditable));
}

void TstKontenplan::createOnlyHasNoDelete()
{
    TestDb db;
    Kontenplan d(true, nullptr);
    Form f(d);
    QVERIFY(!f.knopf("&Löschen"));
    QVERIFY(f.knopf("&Speichern") && f.knopf("&Abbruch"));
    QVERIFY(f.auswahl());
    QCOMPARE(d.angelegt(), QString());
}

void TstKontenplan::accountLookupMayCreateByMode_data()
{
    QTest::addColumn<bool>("createOnly");
    QTest::newRow("editor") << false;
    QTest::newRow("create-only") << true;
}

void TstKontenplan::accountLookupMayCreateByMode()
{
    QFETCH(bool, createOnly);
    TestDb db;
    beispiele(db);
    Kontenplan d(createOnly, nullptr);
    Form f(d);
    // Starts with the value that would fail, so the check below also notices a lookup that never
    // opened.
    bool anlegen = !createOnly;
    ModalAnswerer answerer;
    answerer.dialog<KplSuche>([&](KplSuche* s) {
        // A missing button counts the same as a hidden one. isHidden() asks about the button
        // itself, so the answer does not depend on its window being shown.
        QPushButton* b = knopf(s, "A&nlegen");
        anlegen = b && !b->isHidden();
        // Choosing an account of the lookup reads it.
        QMetaObject::invokeMethod(s, "pAuswahl", Q_ARG(QModelIndex, findeWidget<QTableView>(s)->model()->index(0, 0)));
    });
    // Text in the account field opens the lookup, and the handler above runs before this call
    // returns. Row 0 is 1200 and not 0400, so the list was narrowed to Bank.
    f.schluessel("kbank");
    VERIFY_ANSWERED(answerer);
    QCOMPARE(anlegen, createOnly);
    QCOMPARE(f.konto->QLineEdit::text(), QString("1200"));
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.text->text(), QString("Bank"));
}

void TstKontenplan::readExisting_data()
{
    QTest::addColumn<QString>("eingabe");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("art");
    // The blanks around 1200 do not prevent the read, and the field keeps them.
    QTest::newRow("balance") << " 1200 " << "Bank" << 1;
    QTest::newRow("none") << "0400" << "Mieten und Pacht" << 0;
    QTest::newRow("open items") << "1600" << "Verbindlichkeiten" << 2;
}

void TstKontenplan::readExisting()
{
    QFETCH(QString, eingabe);
    QFETCH(QString, text);
    QFETCH(int, art);
    TestDb db;
    beispiele(db);
    Kontenplan d(false, nullptr);
    Form f(d);
    f.schluessel(eingabe);
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.text->text(), text);
    QCOMPARE(f.art->currentIndex(), art);
    // For an existing account the focus goes to the cancel button, for a new one to the text
    // field, as readNewAccount() shows.
    QCOMPARE(d.focusWidget(), f.knopf("&Abbruch"));
    // The account field keeps what was typed.
    QCOMPARE(f.konto->QLineEdit::text(), eingabe);
}

void TstKontenplan::readNewAccount()
{
    TestDb db;
    beispiele(db);
    Kontenplan d(false, nullptr);
    Form f(d);
    f.schluessel("80ab");
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.text->text(), QString());
    QCOMPARE(f.art->currentIndex(), 0);
    QCOMPARE(d.focusWidget(), f.text);
    f.text->setText("Kleinbuchstaben");
    // The account is turned into capitals when it is stored: 80ab becomes 80AB.
    f.slot("pWrite");
    QCOMPARE(db.value("SELECT text FROM kontenplan WHERE konto='80AB'").toString(), QString("Kleinbuchstaben"));
}

void TstKontenplan::noAccountReadsNothing_data()
{
    QTest::addColumn<QString>("eingabe");
    QTest::newRow("empty") << "";
    QTest::newRow("one digit") << "1";
    // Together with 80ab, which readNewAccount() takes, these rows say that an account begins with
    // two digits: 1A00 fails at its second character.
    QTest::newRow("digit and letter") << "1A00";
    QTest::newRow("no digits") << "X100";
}

void TstKontenplan::noAccountReadsNothing()
{
    QFETCH(QString, eingabe);
    TestDb db;
    beispiele(db);
    Kontenplan d(false, nullptr);
    Form f(d);
    f.schluessel(eingabe);
    QVERIFY(f.auswahl());
    QCOMPARE(f.text->text(), QString());
}

void TstKontenplan::saveNew_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("gespeichert");
    QTest::newRow("none") << 0 << " ";
    QTest::newRow("Saldo") << 1 << "S";
    QTest::newRow("OPs") << 2 << "O";
}

void TstKontenplan::saveNew()
{
    QFETCH(int, art);
    QFETCH(QString, gespeichert);
    TestDb db;
    beispiele(db);
    Kontenplan d(false, nullptr);
    Form f(d);
    f.schluessel("4711");
    // Outer blanks go, inner runs shrink to one blank, and the apostrophe is stored as a backtick,
    // which leaves Peter`s Konto.
    f.text->setText("  Peter's   Konto ");
    f.art->setCurrentIndex(art);
    QTest::mouseClick(f.knopf("&Speichern"), Qt::LeftButton);
    QCOMPARE(db.rows("SELECT konto,text,abgrart FROM kontenplan WHERE konto='4711'"),
             QString("4711|Peter`s Konto|" + gespeichert));
    QVERIFY(f.auswahl());
    QCOMPARE(f.konto->QLineEdit::text(), QString());
    QCOMPARE(f.text->text(), QString());
    QCOMPARE(f.art->currentIndex(), 0);
    QCOMPARE(d.focusWidget(), static_cast<QWidget*>(f.konto));
    // Index 3, because 4711 sorts behind 0400, 1200 and 1600. The list is filled again after the
    // save.
    QCOMPARE(f.listenZeilen().at(3), QString("4711|Peter`s Konto"));

    // Reading the account back checks the opposite direction, from the stored letter to the combo
    // box entry.
    f.schluessel("4711");
    QCOMPARE(f.art->currentIndex(), art);
}

void TstKontenplan::saveExisting()
{
    TestDb db;
    beispiele(db);
    Kontenplan d(false, nullptr);
    Form f(d);
    f.schluessel("1200");
    f.text->setText("Girokonto");
    f.art->setCurrentIndex(2);
    f.slot("pWrite");
    // Still three rows: saving a known account changes its row and does not add one. The blank at
    // the end of the first row is its type.
    QCOMPARE(db.rows(alle), QString("0400|Mieten und Pacht| \n1200|Girokonto|O\n1600|Verbindlichkeiten|O"));
    QCOMPARE(f.listenZeilen().at(1), QString("1200|Girokonto"));
}

void TstKontenplan::emptyTextSavesNothing()
{
    TestDb db;
    beispiele(db);
    Kontenplan d(false, nullptr);
    Form f(d);
    f.schluessel("1200");
    // Blanks alone count as an empty text. The editor stays in the editing state, so the user can
    // correct it.
    f.text->setText("   ");
    f.slot("pWrite");
    QVERIFY(f.bearbeiten());
    QCOMPARE(db.value("SELECT text FROM kontenplan WHERE konto='1200'").toString(), QString("Bank"));
}

void TstKontenplan::returnInTextSaves()
{
    TestDb db;
    Kontenplan d(false, nullptr);
    Form f(d);
    f.schluessel("4800");
    f.text->setText("Porto");
    QTest::keyClick(f.text, Qt::Key_Return);
    QCOMPARE(db.rows(alle), QString("4800|Porto| "));
    QVERIFY(f.auswahl());
}

void TstKontenplan::deleteAsked_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("ok") << int(QMessageBox::Ok);
    QTest::newRow("cancel") << int(QMessageBox::Cancel);
}

void TstKontenplan::deleteAsked()
{
    QFETCH(int, answer);
    TestDb db;
    beispiele(db);
    // An account with bookings can be deleted too. The bookings are there to show that the
    // deletion leaves them alone.
    db.exec("INSERT INTO journdat (datum,lfd,butext) VALUES ('2026-01-05',1,'Miete');\n"
            "INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2026-01-05',1,'1','0400',50000);\n"
            "INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('2026-01-05',1,'2','1200',-50000)");
    Kontenplan d(false, nullptr);
    Form f(d);
    f.schluessel("0400");
    ModalAnswerer answerer;
    answerer.deleteQuestion(QMessageBox::StandardButton(answer));
    QTest::mouseClick(f.knopf("&Löschen"), Qt::LeftButton);
    VERIFY_ANSWERED(answerer);
    if (answer == QMessageBox::Ok) {
        QCOMPARE(db.rows(alle), QString("1200|Bank|S\n1600|Verbindlichkeiten|O"));
        QVERIFY(f.auswahl());
        QCOMPARE(f.listenZeilen(), QStringList({"1200|Bank", "1600|Verbindlichkeiten"}));
    } else {
        // Cancelling the question leads back to the open editor with its text, not to the account
        // field.
        QCOMPARE(db.count(alle), 3);
        QVERIFY(f.bearbeiten());
        QCOMPARE(f.text->text(), QString("Mieten und Pacht"));
    }
    // The bookings keep the account's number either way.
    QCOMPARE(db.count("SELECT * FROM kgkto WHERE konto='0400'"), 1);
}

void TstKontenplan::failedSave_data()
{
    // 4711 is not among the example rows and 1200 is, so the cases cover a new account and a
    // changed one.
    speicherFehlerFaelle({"kontenplan"}, QString("4711"), QString("1200"));
}

void TstKontenplan::failedSave()
{
    QFETCH(QVariant, key);
    QFETCH(QString, trigger);
    TestDb db;
    beispiele(db);
    pruefeSpeicherFehler(db, rahmen(db), key, trigger);
}

void TstKontenplan::failedDelete_data()
{
    loeschFehlerFaelle({"kontenplan"});
}

void TstKontenplan::failedDelete()
{
    QFETCH(QString, trigger);
    TestDb db;
    beispiele(db);
    pruefeLoeschFehler(db, rahmen(db), QString("1200"), trigger);
}

void TstKontenplan::listClickByMode()
{
    TestDb db;
    beispiele(db);
    Kontenplan d(false, nullptr);
    Form f(d);
    // A click in the text column selects the account of its row as well.
    QVERIFY(QMetaObject::invokeMethod(&d, "pAuswahl", Q_ARG(QModelIndex, f.liste->model()->index(2, 1))));
    QVERIFY(f.bearbeiten());
    QCOMPARE(f.konto->QLineEdit::text(), QString("1600"));
    QCOMPARE(f.text->text(), QString("Verbindlichkeiten"));

    // While an account is being edited, a click in the list is ignored, so unsaved input is not
    // lost.
    QVERIFY(QMetaObject::invokeMethod(&d, "pAuswahl", Q_ARG(QModelIndex, f.liste->model()->index(0, 0))));
    QCOMPARE(f.konto->QLineEdit::text(), QString("1600"));
    QCOMPARE(f.text->text(), QString("Verbindlichkeiten"));
}

void TstKontenplan::escapeAndCloseByMode()
{
    TestDb db;
    beispiele(db);
    Kontenplan d(false, nullptr);
    Form f(d);
    bool nachEscape = false;
    bool nachClose = false;
    ModalAnswerer answerer;
    // Results are gathered in flags and checked after exec(), because a failing check inside the
    // handler would leave only the handler.
    answerer.dialog<Kontenplan>([&](Kontenplan* w) {
        f.schluessel("1200");
        f.text->setText("verworfen");
        // This first Escape, like close() further down, only leaves the editing state.
        QTest::keyClick(f.text, Qt::Key_Escape);
        nachEscape = w->isVisible() && f.auswahl() && f.konto->QLineEdit::text().isEmpty() && f.text->text().isEmpty();
        f.schluessel("1600");
        w->close();
        nachClose = w->isVisible() && f.auswahl() && f.text->text().isEmpty();
        // With the account field open, Escape closes the dialog. exec() would not return without
        // it.
        QTest::keyClick(f.konto, Qt::Key_Escape);
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    VERIFY_ANSWERED(answerer);
    QVERIFY(nachEscape);
    QVERIFY(nachClose);
    QCOMPARE(db.value("SELECT text FROM kontenplan WHERE konto='1200'").toString(), QString("Bank"));
    // A cancel does not refill the list, the save that follows does.
    QCOMPARE(f.listenZeilen().size(), 3);
}

void TstKontenplan::createOnlySave_data()
{
    QTest::addColumn<QString>("konto");
    QTest::newRow("new account") << "4711";
    // An account that already exists is accepted as well, and its text is replaced.
    QTest::newRow("existing account") << "1200";
}

void TstKontenplan::createOnlySave()
{
    QFETCH(QString, konto);
    TestDb db;
    beispiele(db);
    Kontenplan d(true, nullptr);
    Form f(d);
    ModalAnswerer answerer;
    answerer.dialog<Kontenplan>([&](Kontenplan*) {
        f.schluessel(konto);
        f.text->setText("Angelegt");
        QTest::mouseClick(f.knopf("&Speichern"), Qt::LeftButton);
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    VERIFY_ANSWERED(answerer);
    // The caller learns the account through angelegt(), which is empty in a newly opened dialog.
    QCOMPARE(d.angelegt(), konto);
    QCOMPARE(db.value("SELECT text FROM kontenplan WHERE konto='" + konto + "'").toString(), QString("Angelegt"));
}

void TstKontenplan::createOnlyFailedSaveNeverAccepts()
{
    TestDb db;
    pruefeAnlegenFehler(db, rahmen(db), QString("4711"), "BEFORE INSERT ON kontenplan");
}

void TstKontenplan::createOnlyCancel_data()
{
    anlegenVerlassenFaelle();
}

void TstKontenplan::createOnlyCancel()
{
    QFETCH(int, wie);
    TestDb db;
    pruefeAnlegenVerlassen(db, rahmen(db), QString("4711"), wie);
}

void TstKontenplan::lookupCreatesAccount()
{
    TestDb db;
    beispiele(db);
    KplSuche suche(true, nullptr);
    bool ohneLoeschen = false;
    ModalAnswerer answerer;
    // The click opens the editor and returns only when that closes, so the second handler runs
    // inside this one.
    answerer.dialog<KplSuche>([](KplSuche* s) { QTest::mouseClick(knopf(s, "A&nlegen"), Qt::LeftButton); });
    answerer.dialog<Kontenplan>([&](Kontenplan* d) {
        Form f(*d);
        ohneLoeschen = !f.knopf("&Löschen");
        f.schluessel("4711");
        f.text->setText("Porto");
        QTest::mouseClick(f.knopf("&Speichern"), Qt::LeftButton);
    });
    // The created account becomes the result of the lookup, which closes as accepted without
    // another choice.
    QCOMPARE(suche.exec(QString("porto?")), int(QDialog::Accepted));
    VERIFY_ANSWERED(answerer);
    QVERIFY(ohneLoeschen);
    QCOMPARE(suche.auswahl(), QString("4711"));
    QCOMPARE(db.value("SELECT text FROM kontenplan WHERE konto='4711'").toString(), QString("Porto"));
}

void TstKontenplan::lookupStaysOpenAfterFailedCreate()
{
    TestDb db;
    // The failure is set on inserts, so saving the new account 4711 runs into it.
    db.failOn("BEFORE INSERT ON kontenplan");
    KplSuche suche(true, nullptr);
    bool sucheOffen = false;
    ModalAnswerer answerer;
    answerer.dialog<KplSuche>([&](KplSuche* s) {
        QTest::mouseClick(knopf(s, "A&nlegen"), Qt::LeftButton);
        // Reached after the editor has closed. The flag is taken before reject(), which ends the
        // lookup by itself.
        sucheOffen = s->isVisible();
        s->reject();
    });
    answerer.dialog<Kontenplan>([](Kontenplan* d) {
        Form f(*d);
        f.schluessel("4711");
        f.text->setText("Porto");
        QTest::mouseClick(f.knopf("&Speichern"), Qt::LeftButton);
        // A failed save leaves the create-only editor open, and Escape is needed to get back to
        // the lookup.
        QTest::keyClick(f.text, Qt::Key_Escape);
    });
    answerer.messageBox("Kontenplan", "Fehler beim Speichern\n" + TestDb::grund("BEFORE INSERT ON kontenplan"));
    QCOMPARE(suche.exec(QString()), int(QDialog::Rejected));
    VERIFY_ANSWERED(answerer);
    QVERIFY(sucheOffen);
    QCOMPARE(suche.auswahl(), QString());
}

void TstKontenplan::fromMainWindowOnDemoData()
{
    TestDb db;
    QString fehler;
    QVERIFY2(loadSqlFile(db.path(), sourcePath("db/demo.sql"), &fehler), qPrintable(fehler));
    const int konten = db.count(alle);
    // Guards against an empty demo table, where comparing 0 rows with 0 would prove nothing.
    QVERIFY(konten > 0);
    const QString erstes = db.value("SELECT konto FROM kontenplan ORDER BY konto").toString();

    VemoMain w;
    QAction* aktion = menuEintrag(&w, "&Stammdaten", "&Kontenplan");
    QVERIFY(aktion);

    int zeilen = -1;
    bool mitLoeschen = false;
    QString gelesen;
    ModalAnswerer answerer;
    answerer.dialog<Kontenplan>([&](Kontenplan* d) {
        Form f(*d);
        zeilen = f.liste->model()->rowCount();
        mitLoeschen = f.knopf("&Löschen") != nullptr;
        QMetaObject::invokeMethod(d, "pAuswahl", Q_ARG(QModelIndex, f.liste->model()->index(0, 0)));
        gelesen = f.text->text();
        // Two presses: the first leaves the account just read, the second closes the editor.
        QTest::keyClick(d, Qt::Key_Escape);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    aktion->trigger();
    VERIFY_ANSWERED(answerer);
    QCOMPARE(zeilen, konten);
    QVERIFY(mitLoeschen);
    QCOMPARE(gelesen, db.value("SELECT text FROM kontenplan WHERE konto='" + erstes + "'").toString());
}

VEMO_TEST_MAIN(TstKontenplan)
#include "tst_kontenplan.moc"

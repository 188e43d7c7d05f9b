#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>
#include <memory>

#include "app/start.h"
#include "core/adressspeicher.h"
#include "core/util.h"
#include "core/utilformat.h"
#include "fees/zahlerst.h"
#include "tests/support/bedienung.h"
#include "tests/support/modalanswerer.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "widgets/kplsuche.h"

namespace {

const QString titel = "Zahlungen erstellen";
const QString keine = "Keine anstehenden Zahlungen gefunden";
// The summary up to its first line.
const QString summen = "Zahlungen sind erstellt<table cellspacing=0 cellpadding=6>";
const QString zeilenSql = "SELECT mid,art,form,bausteinm,bausteinb,cent,statusneu,sperren,manuell,done "
                          "FROM zahllauf ORDER BY mid";
const QString statusSql = "SELECT wert FROM parameter WHERE key='Status/Zahlungen'";

QDate heute()
{
    return QDate::currentDate();
}

QString tag(int tageVonHeute)
{
    return UtilDbDatum(heute().addDays(tageVonHeute));
}

// A date of the current year.
QString imJahr(int monat, int tag)
{
    return UtilDbDatum(QDate(heute().year(), monat, tag));
}

QString vorjahresende()
{
    return QString("%1-12-31").arg(heute().year() - 1);
}

// A member as the run reads it; mail "-" means no address row at all.
struct M {
    M(int mid, QString zahlart, QString zahlstatus, QString statusdatum = "2000-01-01", QString mail = "-",
      long long beitrag = 3600, QString bezahlt = QString(), QString eintritt = "2000-01-01",
      QString austritt = "2200-01-01")
        : mid(mid), zahlart(zahlart), zahlstatus(zahlstatus), statusdatum(statusdatum), mail(mail),
          beitrag(beitrag), bezahlt(bezahlt), eintritt(eintritt), austritt(austritt)
    {
    }
    int mid;
    QString zahlart;
    QString zahlstatus;
    QString statusdatum;
    QString mail;
    long long beitrag;
    QString bezahlt;
    QString eintritt;
    QString austritt;
};

void fuegeEin(TestDb& db, const M& m)
{
    const QString bezahlt = m.bezahlt.isNull() ? vorjahresende() : m.bezahlt;
    db.exec(QString("INSERT INTO mitglied (mid,zahlart,beitrag,zahlstatus,statusdatum,bezahlt,eintritt,austritt) "
                    "VALUES (%1,'%2',%3,'%4','%5','%6','%7','%8')")
                .arg(m.mid)
                .arg(m.zahlart)
                .arg(m.beitrag)
                .arg(m.zahlstatus, m.statusdatum, bezahlt, m.eintritt, m.austritt));
    if (m.mail != "-")
        db.exec(QString("INSERT INTO adresse (art,key,name1,mail) VALUES ('M','%1','Name','%2')")
                    .arg(MitgliedKey(m.mid))
                    .arg(m.mail));
}

// Every module named after its setting ("TEXTRECHM"), the debit account
// 1200, and four different intervals so that a rule using the wrong one
// shows.
void alleParameter(TestDb& db)
{
    for (const ZahlArt& a : ZahlArtenOhneD()) {
        db.setParam(a.textMail, a.textMail.mid(10).toUpper());
        db.setParam(a.textBrief, a.textBrief.mid(10).toUpper());
    }
    db.setParam("Zahlungen/KontoDtaus", "1200");
    db.setParam("Zahlungen/TageLast", "10");
    db.setParam("Zahlungen/TageMahn1", "20");
    db.setParam("Zahlungen/TageMahn2", "30");
    db.setParam("Zahlungen/TageMahn3", "40");
}

QCheckBox* box(ZahlungErst& d, const QString& text)
{
    for (QCheckBox* b : d.findChildren<QCheckBox*>())
        if (b->text() == text)
            return b;
    qWarning("no box %s", qPrintable(text));
    return nullptr;
}

QLineEdit* feld(ZahlungErst& d, const QString& key)
{
    QLineEdit* e = findeWidget<QLineEdit>(&d, key);
    if (!e)
        qWarning("no field %s", qPrintable(key));
    return e;
}

// Clicks "&Ok" and answers the box that follows; true when the dialog
// closed.
bool starte(ZahlungErst& d, const QString& meldung, const QString& caption = titel)
{
    d.show();
    ModalAnswerer answerer;
    answerer.messageBox(caption, meldung);
    klicke(&d, "&Ok");
    if (!answerer.allAnswered())
        qWarning("%s", qPrintable(answerer.report()));
    return answerer.allAnswered() && !d.isVisible() && d.result() == QDialog::Accepted;
}

// Clicks "&Ok" and confirms the summary, whatever it says; true when it
// came.
bool bestaetige(ZahlungErst& d)
{
    d.show();
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([](QMessageBox* m) { m->button(QMessageBox::Ok)->click(); });
    klicke(&d, "&Ok");
    if (!answerer.allAnswered())
        qWarning("%s", qPrintable(answerer.report()));
    return answerer.allAnswered();
}

QString zeile(int mid, const char* art, const char* form, const QString& m, const QString& b, long long cent,
              const char* neu)
{
    return QString("%1|%2|%3|%4|%5|%6|%7|N|N|N").arg(mid).arg(art, form, m, b).arg(cent).arg(neu);
}

// A line of the summary; with `jahr` the fee year it names.
QString summenZeile(int n, const QString& text, const QString& betrag, const QString& jahr = QString())
{
    return QString("<tr><td align=right>%1</td><td>%2</td>%3<td align=right>%4</td></tr>")
        .arg(n)
        .arg(text, jahr.isEmpty() ? QString() : "<td>" + jahr + "</td>")
        .arg(betrag, 9);
}

// The narrowest gap between the texts of two neighbouring cells of a row
// of the table in `html`, laid out in `schrift` as a label shows it; -1
// without a table.
qreal engsterAbstand(const QString& html, const QFont& schrift)
{
    QTextDocument d;
    d.setDefaultFont(schrift);
    d.setHtml(html);
    QTextTable* t = nullptr;
    for (QTextFrame* f : d.rootFrame()->childFrames())
        if ((t = qobject_cast<QTextTable*>(f)))
            break;
    if (!t)
        return -1;
    qreal engster = std::numeric_limits<qreal>::max();
    for (int r = 0; r < t->rows(); ++r) {
        qreal rechts = -1;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextBlock b = t->cellAt(r, c).firstCursorPosition().block();
            const qreal x = d.documentLayout()->blockBoundingRect(b).x();
            const QRectF text = b.layout()->lineAt(0).naturalTextRect();
            if (rechts >= 0)
                engster = qMin(engster, x + text.left() - rechts);
            rechts = x + text.right();
        }
    }
    return engster;
}

// An open run that a new one replaces or, when the new one fails, keeps;
// made by an older copy of the program that kept a year for the whole run.
void alterLauf(TestDb& db)
{
    db.exec("INSERT INTO zahllauf (mid,sperren,art,form,manuell,bausteinm,bausteinb,cent,statusneu,done) VALUES "
            "(901,'J','R','M','J','ALT','ALT',100,'R','J'),(902,'N','D','B','N','1200','',200,'L','N')");
    db.setParam("Status/Zahlungen", "JDNNNNNNNNNNNNNNN");
    db.setParam("Status/ZahlungenLauf", "alt");
    db.setParam("Status/ZahlungenJahr", QString::number(heute().year() - 1));
}

}  // namespace

class TstZahlungErst : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aufbau();
    void returnTaste_data();
    void returnTaste();
    void leereEinstellungen();
    void laedtUndSpeichert();
    void tageFelder_data();
    void tageFelder();
    void abgewaehlteArt();
    void verlassenSpeichertNichts_data();
    void verlassenSpeichertNichts();
    void entscheidung();
    void beitragOhneUeberlauf();
    void bedingungen_data();
    void bedingungen();
    void anteilig_data();
    void anteilig();
    void zusammenfassungJeBeitragsjahr_data();
    void zusammenfassungJeBeitragsjahr();
    void spaltenGetrennt();
    void nichtsGefunden();
    void laufFehlschlag_data();
    void laufFehlschlag();
    void speichernFehlschlag();
    void laufLaesstSichNichtVerlassen();
    void einstellungenNichtLesbar();
    void demoVerein();

private:
    TestDb* db = nullptr;
};

void TstZahlungErst::init()
{
    db = new TestDb;
    QVERIFY(db->isValid());
}

void TstZahlungErst::cleanup()
{
    delete db;
}

void TstZahlungErst::aufbau()
{
    ZahlungErst d;
    QCOMPARE(d.windowTitle(), QString("Erstellung Zahlungsdaten"));
    QLayout* raster = d.layout()->itemAt(0)->layout();
    const QStringList spalte1 = {"Zeitabstände", "Rechnung->Lastschrift", "Rechnung->1.Mahnung",
                                 "1.Mahnung->2.Mahnung", "2.Mahnung->3.Mahnung", "Textbausteine:"};
    for (int r = 0; r < spalte1.size(); ++r)
        QCOMPARE(imRaster<QLabel>(raster, r + 1, 1)->text(), spalte1.at(r));
    QCOMPARE(imRaster<QLabel>(raster, 6, 2)->text(), QString("Email"));
    QCOMPARE(imRaster<QLabel>(raster, 6, 3)->text(), QString("Brief"));
    const QStringList kinds = {"Vorkasse", "Vorkasse Neumitglied", "Lastschrift", "Lastschrift Neumitglied",
                               "DTAUS-Datei", "Geplatzte Lastschrift", "1. Mahnung", "2. Mahnung", "3. Mahnung"};
    for (int r = 0; r < kinds.size(); ++r)
        QCOMPARE(imRaster<QCheckBox>(raster, 7 + r, 1)->text(), kinds.at(r));
    QCOMPARE(imRaster<QLineEdit>(raster, 7, 2), feld(d, "Zahlungen/TextRechM"));
    QCOMPARE(imRaster<QLineEdit>(raster, 15, 3), feld(d, "Zahlungen/TextMahn3B"));
    QCOMPARE(imRaster<QLineEdit>(raster, 11, 2), feld(d, "Zahlungen/KontoDtaus"));
    QVERIFY(imRaster<QLabel>(raster, 11, 3));
}

void TstZahlungErst::returnTaste_data()
{
    QTest::addColumn<QString>("name");  // setting of a field, label of a box or button
    QTest::addColumn<QString>("text");  // typed into the field first
    QTest::addColumn<bool>("lauf");     // the run is made
    QTest::newRow("day field") << "Zahlungen/TageMahn2" << QString() << true;
    QTest::newRow("empty day field") << "Zahlungen/TageLast" << "" << true;
    QTest::newRow("e-mail module") << "Zahlungen/TextRechM" << QString() << true;
    QTest::newRow("letter module") << "Zahlungen/TextMahn3B" << QString() << true;
    QTest::newRow("debit account") << "Zahlungen/KontoDtaus" << QString() << true;
    QTest::newRow("check box") << "1. Mahnung" << QString() << true;
    QTest::newRow("on Ok") << "&Ok" << QString() << true;
    QTest::newRow("on Abbruch") << "&Abbruch" << QString() << false;
    // The lookup opens (and is left here); the run does not start.
    QTest::newRow("account search") << "Zahlungen/KontoDtaus" << "K Bank" << false;
}

// The standard dialog keys: Return presses "&Ok", or the button that has
// the focus; in the account field a search text is looked up first.
void TstZahlungErst::returnTaste()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, lauf);
    alleParameter(*db);
    alterLauf(*db);
    fuegeEin(*db, {1, "V", " ", "2000-01-01", "a@example.org"});
    ZahlungErst d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QWidget* w = nullptr;
    if (name.startsWith("Zahlungen/"))
        w = feld(d, name);
    else if (name.startsWith('&'))
        w = knopf(&d, name);
    else
        w = box(d, name);
    QVERIFY(w);
    if (!text.isNull())
        static_cast<QLineEdit*>(w)->setText(text);
    w->setFocus();
    ModalAnswerer answerer;
    if (lauf)
        answerer.messageBox(titel, summen + summenZeile(1, "Rechnungen", "36,00") + "</table>");
    else if (!text.isNull())
        answerer.rejectDialog<KplSuche>();
    QTest::keyClick(w, Qt::Key_Return);
    VERIFY_ANSWERED(answerer);
    QCOMPARE(db->rows("SELECT mid FROM zahllauf ORDER BY mid"), QString(lauf ? "1" : "901\n902"));
    QCOMPARE(d.isVisible(), !lauf && !text.isNull());
}

void TstZahlungErst::leereEinstellungen()
{
    ZahlungErst d;
    for (const char* key : {"Zahlungen/TageLast", "Zahlungen/TageMahn1", "Zahlungen/TageMahn2", "Zahlungen/TageMahn3"})
        QCOMPARE(feld(d, key)->text(), QString("7"));
    for (const ZahlArt& a : ZahlArtenOhneD()) {
        QCOMPARE(feld(d, a.textMail)->text(), QString());
        QCOMPARE(feld(d, a.textBrief)->text(), QString());
        QVERIFY(feld(d, a.textMail)->isEnabled());
    }
    QCOMPARE(feld(d, "Zahlungen/KontoDtaus")->text(), QString());
    for (QCheckBox* b : d.findChildren<QCheckBox*>())
        QVERIFY2(b->isChecked(), qPrintable(b->text()));
    QCOMPARE(d.findChildren<QCheckBox*>().size(), 9);
}

void TstZahlungErst::laedtUndSpeichert()
{
    alleParameter(*db);
    db->exec("INSERT INTO kontenplan (konto,text) VALUES ('1200','Bank')");
    db->setParam("Zahlungen/Alt", "weg");
    db->setParam("Zahlungen/zzz", "weg");
    db->setParam("Zahlungen0", "bleibt");
    flag_db = 1;
    ZahlungErst d;
    flag_db = 0;
    QCOMPARE(feld(d, "Zahlungen/TageMahn2")->text(), QString("30"));
    QCOMPARE(feld(d, "Zahlungen/TextLastNeuB")->text(), QString("TEXTLASTNEUB"));
    QCOMPARE(feld(d, "Zahlungen/KontoDtaus")->text(), QString("1200"));
    QCOMPARE(imRaster<QLabel>(d.layout()->itemAt(0)->layout(), 11, 3)->text(), QString("Bank"));

    feld(d, "Zahlungen/TextRechM")->setText("  rech   mail ");
    feld(d, "Zahlungen/TextMahn1B")->setText("Mahnung 'eins'");
    feld(d, "Zahlungen/TextPlatzM")->clear();
    feld(d, "Zahlungen/TageLast")->setText("14");
    QVERIFY(starte(d, keine));

    QStringList erwartet = {"Zahlungen/KontoDtaus|1200",     "Zahlungen/TageLast|14",
                            "Zahlungen/TageMahn1|20",        "Zahlungen/TageMahn2|30",
                            "Zahlungen/TageMahn3|40",        "Zahlungen/TextLastB|TEXTLASTB",
                            "Zahlungen/TextLastM|TEXTLASTM", "Zahlungen/TextLastNeuB|TEXTLASTNEUB",
                            "Zahlungen/TextLastNeuM|TEXTLASTNEUM", "Zahlungen/TextMahn1B|MAHNUNG `EINS`",
                            "Zahlungen/TextMahn1M|TEXTMAHN1M", "Zahlungen/TextMahn2B|TEXTMAHN2B",
                            "Zahlungen/TextMahn2M|TEXTMAHN2M", "Zahlungen/TextMahn3B|TEXTMAHN3B",
                            "Zahlungen/TextMahn3M|TEXTMAHN3M", "Zahlungen/TextPlatzB|TEXTPLATZB",
                            "Zahlungen/TextPlatzM|",         "Zahlungen/TextRechB|TEXTRECHB",
                            "Zahlungen/TextRechM|RECH MAIL", "Zahlungen/TextRechNeuB|TEXTRECHNEUB",
                            "Zahlungen/TextRechNeuM|TEXTRECHNEUM"};
    QCOMPARE(db->rows("SELECT key,wert FROM parameter WHERE key LIKE 'Zahlungen%' ORDER BY key"),
             erwartet.join('\n') + "\nZahlungen0|bleibt");

    // An account without two leading digits is saved empty.
    ZahlungErst d2;
    feld(d2, "Zahlungen/KontoDtaus")->setText("Bank");
    QVERIFY(starte(d2, keine));
    QCOMPARE(db->value("SELECT wert FROM parameter WHERE key='Zahlungen/KontoDtaus'").toString(), QString(""));
}

void TstZahlungErst::tageFelder_data()
{
    QTest::addColumn<QString>("gespeichert");
    QTest::addColumn<int>("tage");
    QTest::newRow("0") << "0" << 7;
    QTest::newRow("1000") << "1000" << 7;
    QTest::newRow("text") << "abc" << 7;
    QTest::newRow("empty") << "" << 7;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("999") << "999" << 999;
}

// A day field that holds no number from 1 to 999 waits 7 days and is saved
// as 7.
void TstZahlungErst::tageFelder()
{
    QFETCH(QString, gespeichert);
    QFETCH(int, tage);
    db->setParam("Zahlungen/TextMahn1B", "M1");
    db->setParam("Zahlungen/TageMahn1", gespeichert);
    fuegeEin(*db, {1, "V", "R", tag(-tage)});
    fuegeEin(*db, {2, "V", "R", tag(-tage + 1)});
    ZahlungErst d;
    QVERIFY(starte(d, summen + summenZeile(1, "1. Mahnungen", "36,00") + "</table>"));
    QCOMPARE(db->rows("SELECT mid FROM zahllauf"), QString("1"));
    QCOMPARE(db->value("SELECT wert FROM parameter WHERE key='Zahlungen/TageMahn1'").toString(),
             QString::number(tage));
}

// An unticked kind greys out its fields; their names are kept all the same.
void TstZahlungErst::abgewaehlteArt()
{
    db->setParam("Zahlungen/TextRechM", "RM");
    db->setParam("Zahlungen/TextRechB", "RB");
    fuegeEin(*db, {1, "V", " "});
    {
        ZahlungErst d;
        box(d, "Vorkasse")->setChecked(false);
        QVERIFY(!feld(d, "Zahlungen/TextRechM")->isEnabled());
        QVERIFY(!feld(d, "Zahlungen/TextRechB")->isEnabled());
        QVERIFY(feld(d, "Zahlungen/TextRechNeuM")->isEnabled());
        box(d, "DTAUS-Datei")->setChecked(false);
        QVERIFY(feld(d, "Zahlungen/KontoDtaus")->isEnabled());
        QVERIFY(starte(d, keine));
    }
    QCOMPARE(db->count("SELECT mid FROM zahllauf"), 0);
    ZahlungErst d;
    QVERIFY(box(d, "Vorkasse")->isChecked());
    QVERIFY(feld(d, "Zahlungen/TextRechM")->isEnabled());
    QCOMPARE(feld(d, "Zahlungen/TextRechM")->text(), QString("RM"));
    QCOMPARE(feld(d, "Zahlungen/TextRechB")->text(), QString("RB"));
}

void TstZahlungErst::verlassenSpeichertNichts_data()
{
    verlassenFaelle();
}

void TstZahlungErst::verlassenSpeichertNichts()
{
    QFETCH(int, wie);
    alleParameter(*db);
    alterLauf(*db);
    fuegeEin(*db, {1, "V", " "});
    const QString vorher = db->rows("SELECT key,wert FROM parameter ORDER BY key");
    ZahlungErst d;
    d.show();
    feld(d, "Zahlungen/TextRechM")->setText("ANDERS");
    feld(d, "Zahlungen/TageLast")->setText("3");
    verlasse(&d, feld(d, "Zahlungen/TextRechM"), Verlassen(wie));
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(db->rows("SELECT key,wert FROM parameter ORDER BY key"), vorher);
    QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE mid>900"), 2);
}

// The kind, form, modules, amount and new status of each member, and what
// the run says about them: one table of members through one run.
void TstZahlungErst::entscheidung()
{
    alleParameter(*db);
    alterLauf(*db);
    const QString mail = "x@example.org";
    const QList<M> mitglieder = {
        // New members: by method, whatever their status date.
        {1, "L", "N", "2000-01-01", mail},
        {2, "V", "N", tag(0), "-", 3600, QString(), imJahr(7, 15)},
        // Invoiced: direct debit after 10 days, first reminder after 20.
        {3, "L", "R", tag(-10), mail},
        {4, "L", "R", tag(-9), mail},
        {5, "V", "R", tag(-20)},
        {6, "G", "R", tag(-19), mail},
        {7, "G", "R", "kaputt", ""},
        {28, "V", "R", tag(-25), mail},
        // Reminded: the next reminder after 30 and 40 days, any method.
        {8, "L", "1", tag(-30), mail},
        {9, "V", "1", tag(-29)},
        {10, "V", "2", tag(-40), mail},
        {11, "L", "2", tag(-39)},
        // No status: by method; a status date in the future waits.
        {12, "L", " ", tag(0), mail},
        {13, "G", " ", "2000-01-01"},
        {14, "V", "", "2000-01-01", mail},
        {15, "V", " R", "2000-01-01", mail, 120000},
        {16, "V", " ", tag(1), mail},
        // Nothing to do.
        {17, "V", "X"},
        {18, "L", "L"},
        {19, "V", "3"},
        {20, "V", "n"},
        {21, "L", "r"},
        // Not selected: paid to the year's end, left, or provisional.
        {22, "V", " ", "2000-01-01", mail, 3600, imJahr(12, 31)},
        {23, "V", " ", "2000-01-01", mail, 3600, QString(), "2000-01-01", tag(0)},
        {24, "V", " ", "2000-01-01", mail, 3600, QString(), "2000-01-01", ""},
        {1000000, "V", " ", "2000-01-01", mail},
        // Amounts: fee 0, paid into March, negative fee entered in December.
        {25, "V", " ", "2000-01-01", mail, 0},
        {26, "V", " ", "2000-01-01", "-", 3600, imJahr(3, 31)},
        {27, "V", " ", "2000-01-01", "-", -100, QString(), imJahr(12, 1)},
    };
    for (const M& m : mitglieder)
        fuegeEin(*db, m);

    const QString summe = summen + summenZeile(5, "Rechnungen", "1.301,92")
                          + summenZeile(1, "Rechnungen Neumitglieder", "18,00")
                          + summenZeile(1, "Lastschriftankündigungen", "36,00")
                          + summenZeile(1, "Lastschriftankündigungen Neumitglieder", "36,00")
                          + summenZeile(1, "Lastschriften", "36,00")
                          + summenZeile(1, "Lastschriften zurückgegangen", "36,00")
                          + summenZeile(3, "1. Mahnungen", "108,00") + summenZeile(1, "2. Mahnungen", "36,00")
                          + summenZeile(1, "3. Mahnungen", "36,00") + "</table>";
    ZahlungErst d;
    QVERIFY(starte(d, summe));

    const QStringList erwartet = {
        zeile(1, "l", "M", "TEXTLASTNEUM", "TEXTLASTNEUB", 3600, "R"),
        zeile(2, "r", "B", "TEXTRECHNEUM", "TEXTRECHNEUB", 1800, "R"),
        zeile(3, "D", "M", "1200", "", 3600, "L"),
        zeile(5, "1", "B", "TEXTMAHN1M", "TEXTMAHN1B", 3600, "1"),
        zeile(7, "1", "B", "TEXTMAHN1M", "TEXTMAHN1B", 3600, "1"),
        zeile(8, "2", "M", "TEXTMAHN2M", "TEXTMAHN2B", 3600, "2"),
        zeile(10, "3", "M", "TEXTMAHN3M", "TEXTMAHN3B", 3600, "3"),
        zeile(12, "L", "M", "TEXTLASTM", "TEXTLASTB", 3600, "R"),
        zeile(13, "G", "B", "TEXTPLATZM", "TEXTPLATZB", 3600, "R"),
        zeile(14, "R", "M", "TEXTRECHM", "TEXTRECHB", 3600, "R"),
        zeile(15, "R", "M", "TEXTRECHM", "TEXTRECHB", 120000, "R"),
        zeile(25, "R", "M", "TEXTRECHM", "TEXTRECHB", 3600, "R"),
        zeile(26, "R", "B", "TEXTRECHM", "TEXTRECHB", 3000, "R"),
        zeile(27, "R", "B", "TEXTRECHM", "TEXTRECHB", -8, "R"),
        zeile(28, "1", "M", "TEXTMAHN1M", "TEXTMAHN1B", 3600, "1"),
    };
    QCOMPARE(db->rows(zeilenSql).split('\n'), erwartet);
    // D; R mail and letter; r letter; L mail; l mail; G letter; 1 both; 2 mail; 3 mail.
    QCOMPARE(db->rows(statusSql), QString("JJJNJJNJNNJJJJNJN"));
}

// Fees as large as the table may hold them: each share is exact, and the
// sum stays at the end of its range instead of wrapping.
void TstZahlungErst::beitragOhneUeberlauf()
{
    alleParameter(*db);
    const long long groesster = std::numeric_limits<long long>::max();
    fuegeEin(*db, {1, "V", " ", "2000-01-01", "-", 800000000000000000LL});
    fuegeEin(*db, {2, "V", " ", "2000-01-01", "-", groesster});
    fuegeEin(*db, {3, "V", " ", "2000-01-01", "-", groesster, imJahr(3, 31)});
    fuegeEin(*db, {4, "L", " ", "2000-01-01", "-", -groesster - 1, imJahr(3, 31)});
    ZahlungErst d;
    QVERIFY(starte(d, summen
                          + summenZeile(3, "Rechnungen", UtilCentText(groesster, QLocale::system()))
                          + summenZeile(1, "Lastschriftankündigungen",
                                        UtilCentText(-7686143364045646506LL, QLocale::system()))
                          + "</table>"));
    QCOMPARE(db->rows("SELECT mid,cent FROM zahllauf ORDER BY mid"),
             QString("1|800000000000000000\n2|9223372036854775807\n3|7686143364045646505\n"
                     "4|-7686143364045646506"));
}

void TstZahlungErst::bedingungen_data()
{
    QTest::addColumn<QStringList>("einstellungen");
    QTest::addColumn<QStringList>("abgewaehlt");
    QTest::addColumn<QStringList>("erwartet");
    QTest::addColumn<QString>("status");
    // Members: 1 and 2 invoiced, 3 and 4 debited; 1 and 3 have an e-mail
    // address.
    QTest::newRow("all named") << QStringList() << QStringList()
                               << QStringList({"1|R|M|RM|RB", "2|R|B|RM|RB", "3|D|M|1200|", "4|D|B|1200|"})
                               << "JJJNNNNNNNNNNNNNN";
    QTest::newRow("e-mail module only") << QStringList({"Zahlungen/TextRechB="}) << QStringList()
                                        << QStringList({"1|R|M|RM|", "3|D|M|1200|", "4|D|B|1200|"})
                                        << "JJNNNNNNNNNNNNNNN";
    QTest::newRow("letter module only") << QStringList({"Zahlungen/TextRechM="}) << QStringList()
                                        << QStringList({"1|R|B||RB", "2|R|B||RB", "3|D|M|1200|", "4|D|B|1200|"})
                                        << "JNJNNNNNNNNNNNNNN";
    QTest::newRow("kind unticked") << QStringList() << QStringList({"Vorkasse"})
                                   << QStringList({"3|D|M|1200|", "4|D|B|1200|"}) << "JNNNNNNNNNNNNNNNN";
    QTest::newRow("debits unticked") << QStringList() << QStringList({"DTAUS-Datei"})
                                     << QStringList({"1|R|M|RM|RB", "2|R|B|RM|RB"}) << "NJJNNNNNNNNNNNNNN";
    QTest::newRow("no debit account") << QStringList({"Zahlungen/KontoDtaus="}) << QStringList()
                                      << QStringList({"1|R|M|RM|RB", "2|R|B|RM|RB", "3|D|B||", "4|D|B||"})
                                      << "JJJNNNNNNNNNNNNNN";
    QTest::newRow("debits need no module") << QStringList({"Zahlungen/TextRechM=", "Zahlungen/TextRechB="})
                                           << QStringList() << QStringList({"3|D|M|1200|", "4|D|B|1200|"})
                                           << "JNNNNNNNNNNNNNNNN";
}

// What the ticks and the named modules let through.
void TstZahlungErst::bedingungen()
{
    QFETCH(QStringList, einstellungen);
    QFETCH(QStringList, abgewaehlt);
    QFETCH(QStringList, erwartet);
    QFETCH(QString, status);
    db->setParam("Zahlungen/TextRechM", "RM");
    db->setParam("Zahlungen/TextRechB", "RB");
    db->setParam("Zahlungen/KontoDtaus", "1200");
    for (const QString& e : einstellungen)
        db->setParam(e.section('=', 0, 0), e.section('=', 1));
    fuegeEin(*db, {1, "V", " ", "2000-01-01", "a@example.org"});
    fuegeEin(*db, {2, "V", " ", "2000-01-01", ""});
    fuegeEin(*db, {3, "L", "R", "2000-01-01", "b@example.org"});
    fuegeEin(*db, {4, "L", "R", "2000-01-01"});
    ZahlungErst d;
    for (const QString& b : abgewaehlt)
        box(d, b)->setChecked(false);
    // The summary's text is checked by the decision table.
    QVERIFY(bestaetige(d));
    QCOMPARE(db->rows("SELECT mid,art,form,bausteinm,bausteinb FROM zahllauf ORDER BY mid").split('\n'), erwartet);
    QCOMPARE(db->rows(statusSql), status);
}

void TstZahlungErst::anteilig_data()
{
    QTest::addColumn<QString>("zahlart");
    QTest::addColumn<QString>("zahlstatus");
    QTest::addColumn<qlonglong>("beitrag");
    QTest::addColumn<QString>("bezahlt");
    QTest::addColumn<QString>("eintritt");
    QTest::addColumn<QString>("erwartet");  // kind|cent|fee year
    const QString vorjahr = vorjahresende();
    const QString frueh = "2000-01-01";
    const int y = heute().year();
    const auto zeile = [y](const char* art, int cent, int jahr = 0) {
        return QString("%1|%2|%3").arg(art).arg(cent).arg(y + jahr);
    };
    QTest::newRow("50.00 from July") << "V" << " " << 5000LL << vorjahr << imJahr(7, 1) << zeile("R", 2500);
    QTest::newRow("50.00 from July, direct debit")
        << "L" << "R" << 5000LL << vorjahr << imJahr(7, 31) << zeile("D", 2500);
    QTest::newRow("50.00 paid into June") << "V" << " " << 5000LL << imJahr(6, 30) << frueh << zeile("R", 2916);
    QTest::newRow("40.00 whole year") << "V" << " " << 4000LL << vorjahr << frueh << zeile("R", 4000);
    QTest::newRow("99.99 from February") << "V" << " " << 9999LL << vorjahr << imJahr(2, 1) << zeile("R", 9165);
    QTest::newRow("12,345.67 paid into April")
        << "V" << " " << 1234567LL << imJahr(4, 30) << frueh << zeile("R", 925925);
    QTest::newRow("0.07 from July") << "V" << " " << 7LL << vorjahr << imJahr(7, 1) << zeile("R", 3);
    QTest::newRow("10.00 in December") << "V" << " " << 1000LL << vorjahr << imJahr(12, 1) << zeile("R", 83);
    QTest::newRow("-50.00 from July") << "V" << " " << -5000LL << vorjahr << imJahr(7, 1) << zeile("R", -2500);
    QTest::newRow("-1.00 from October") << "V" << " " << -100LL << vorjahr << imJahr(10, 1) << zeile("R", -25);
    // A year still unpaid comes first, as much of it as is owed.
    QTest::newRow("paid up to the year before last")
        << "V" << " " << 5000LL << QString("%1-12-31").arg(y - 2) << frueh << zeile("R", 5000, -1);
    QTest::newRow("paid into June of last year")
        << "L" << "R" << 5000LL << QString("%1-06-30").arg(y - 1) << frueh << zeile("D", 2916, -1);
    QTest::newRow("new member since October of last year")
        << "L" << "N" << 5000LL << QString("%1-10-01").arg(y - 1) << QString("%1-10-01").arg(y - 1)
        << zeile("l", 1250, -1);
}

// The amount is the share of the yearly fee of the member's fee year from
// the base month to that year's end, to the cent, also for a fee that
// twelve does not divide; the row keeps its fee year.
void TstZahlungErst::anteilig()
{
    QFETCH(QString, zahlart);
    QFETCH(QString, zahlstatus);
    QFETCH(qlonglong, beitrag);
    QFETCH(QString, bezahlt);
    QFETCH(QString, eintritt);
    QFETCH(QString, erwartet);
    alleParameter(*db);
    fuegeEin(*db, {1, zahlart, zahlstatus, "2000-01-01", "-", beitrag, bezahlt, eintritt});
    ZahlungErst d;
    QVERIFY(bestaetige(d));
    QCOMPARE(db->rows("SELECT art,cent,jahr FROM zahllauf"), erwartet);
}

void TstZahlungErst::zusammenfassungJeBeitragsjahr_data()
{
    // Members "mid|zahlart|zahlstatus|fee", paid up to the end of the year
    // `n` years back as the last field; the summary's lines
    // "count|row|fee year|sum", the year empty where none is shown.
    QTest::addColumn<QStringList>("mitglieder");
    QTest::addColumn<QStringList>("zeilen");
    const int y = heute().year();
    const auto jahr = [y](int zurueck) { return QString::number(y - zurueck); };
    QTest::newRow("the current year alone") << QStringList{"1|V| |3600|1", "2|V| |4800|1", "3|L|R|6000|1"}
                                            << QStringList{"2|Rechnungen||84,00", "1|Lastschriften||60,00"};
    QTest::newRow("one earlier year alone") << QStringList{"1|V| |3600|2", "2|L|R|6000|2", "3|V|1|1200|2"}
                                            << QStringList{"1|Rechnungen||36,00", "1|Lastschriften||60,00",
                                                           "1|2. Mahnungen||12,00"};
    QTest::newRow("arrears beside the current year")
        << QStringList{"1|V| |3600|2", "2|V| |4800|1", "3|V| |1200|1", "4|L|R|3600|3", "5|L|R|6000|1",
                       "6|V|1|3600|2", "7|V| |1800|2"}
        << QStringList{"2|Rechnungen|" + jahr(1) + "|54,00", "2|Rechnungen|" + jahr(0) + "|60,00",
                       "1|Lastschriften|" + jahr(2) + "|36,00", "1|Lastschriften|" + jahr(0) + "|60,00",
                       "1|2. Mahnungen|" + jahr(1) + "|36,00"};
    QTest::newRow("each kind of one year, the years apart")
        << QStringList{"1|V| |3600|3", "2|V| |4800|3", "3|L|R|6000|2"}
        << QStringList{"2|Rechnungen|" + jahr(2) + "|84,00", "1|Lastschriften|" + jahr(1) + "|60,00"};
}

// When the rows of a run collect more than one fee year, the treasurer sees
// what is collected for which: a line per kind and year, each naming its
// year, the years of a kind in order. A run of one fee year, whichever,
// does not name it.
void TstZahlungErst::zusammenfassungJeBeitragsjahr()
{
    QFETCH(QStringList, mitglieder);
    QFETCH(QStringList, zeilen);
    alleParameter(*db);
    for (const QString& m : mitglieder) {
        const QStringList f = m.split('|');
        fuegeEin(*db, {f.at(0).toInt(), f.at(1), f.at(2), "2000-01-01", "-", f.at(3).toLongLong(),
                       QString("%1-12-31").arg(heute().year() - f.at(4).toInt())});
    }
    QString summe = summen;
    for (const QString& z : zeilen) {
        const QStringList f = z.split('|');
        summe += summenZeile(f.at(0).toInt(), f.at(1), f.at(3), f.at(2));
    }
    ZahlungErst d;
    QVERIFY(starte(d, summe + "</table>"));
}

// The summary shows count, kind, fee year and amount in columns apart, as
// its box lays them out: a count of 1 does not run into "1. Mahnungen",
// nor a fee year into its amount.
void TstZahlungErst::spaltenGetrennt()
{
    alleParameter(*db);
    fuegeEin(*db, {1, "V", "R", "2000-01-01", "-", 3600, QString("%1-12-31").arg(heute().year() - 2)});
    fuegeEin(*db, {2, "L", " ", "2000-01-01", "-", 38400});
    ZahlungErst d;
    d.show();
    QString text;
    QFont schrift;
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([&](QMessageBox* m) {
        if (const auto* label = m->findChild<QLabel*>("qt_msgbox_label")) {
            text = label->text();
            schrift = label->font();
        }
        m->button(QMessageBox::Ok)->click();
    });
    klicke(&d, "&Ok");
    VERIFY_ANSWERED(answerer);
    QVERIFY2(text.contains(summenZeile(1, "1. Mahnungen", "36,00", QString::number(heute().year() - 1)))
                 && text.contains(summenZeile(1, "Lastschriftankündigungen", "384,00", QString::number(heute().year()))),
             qPrintable(text));
    const qreal abstand = engsterAbstand(text, schrift);
    QVERIFY2(abstand >= QFontMetricsF(schrift).horizontalAdvance("  "), qPrintable(QString::number(abstand)));
}

// A run that finds no member due still discards the open one, and leaves
// no run open.
void TstZahlungErst::nichtsGefunden()
{
    alleParameter(*db);
    alterLauf(*db);
    fuegeEin(*db, {1, "V", " ", "2000-01-01", "a@example.org"});
    ZahlungErst d;
    for (QCheckBox* b : d.findChildren<QCheckBox*>())
        b->setChecked(false);
    QVERIFY(starte(d, keine));
    QCOMPARE(db->count("SELECT mid FROM zahllauf"), 0);
    QCOMPARE(db->count("SELECT key FROM parameter WHERE key LIKE 'Status/%'"), 0);
}

void TstZahlungErst::laufFehlschlag_data()
{
    // A fault as TestDb::fail() takes it; none: another program holds the
    // database.
    QTest::addColumn<QString>("fall");
    const QList<QPair<const char*, QString>> stellen = {
        {"row in the middle", "BEFORE INSERT ON zahllauf WHEN NEW.mid=3"},
        {"last row", "BEFORE INSERT ON zahllauf WHEN NEW.mid=5"},
        {"progress string", "BEFORE INSERT ON parameter WHEN NEW.key='Status/Zahlungen'"},
        {"run's sign", "BEFORE INSERT ON parameter WHEN NEW.key='Status/ZahlungenLauf'"},
        {"old run's sign", "BEFORE DELETE ON parameter WHEN OLD.key='Status/ZahlungenLauf'"},
        {"year an older copy kept", "BEFORE DELETE ON parameter WHEN OLD.key='Status/ZahlungenJahr'"},
        {"old run", "BEFORE DELETE ON zahllauf"}};
    for (const auto& [name, wann] : stellen) {
        const QStringList faelle = TestDb::faults(wann);
        QTest::addRow("%s", name) << faelle.at(0);
        QTest::addRow("rollback, %s", name) << faelle.at(1);
        QTest::addRow("disk full, %s", name) << faelle.at(2);
        if (wann.startsWith("BEFORE INSERT"))
            QTest::addRow("ignored, %s", name) << TestDb::ignored(wann);
    }
    QTest::newRow("another program holds the database") << QString();
    // Every statement goes through; the COMMIT cannot reach the file.
    QTest::newRow("another program begins to read") << TestDb::faults(stellen.first().second).at(3);
    QTest::newRow("database that may not be written") << TestDb::nurLesbar();
}

// A run that fails anywhere leaves the open run as it was, says so, and
// keeps the dialog open for another try.
void TstZahlungErst::laufFehlschlag()
{
    QFETCH(QString, fall);
    alleParameter(*db);
    alterLauf(*db);
    for (int mid = 1; mid <= 5; ++mid)
        fuegeEin(*db, {mid, "V", " ", "2000-01-01", "a@example.org"});
    const QString vorher = db->snapshot();
    ZahlungErst d;
    d.show();
    {
        std::unique_ptr<DbSperre> sperre;
        if (fall.isEmpty())
            sperre = std::make_unique<DbSperre>(*db, "IMMEDIATE");
        else
            db->fail(fall);
        ModalAnswerer answerer;
        answerer.messageBox(titel, "Fehler beim Speichern\n" + TestDb::grund(fall));
        klicke(&d, "&Ok");
        VERIFY_ANSWERED(answerer);
    }
    db->allowAgain();
    QVERIFY(d.isVisible());
    QVERIFY(knopf(&d, "&Ok")->isEnabled());
    QCOMPARE(db->snapshot(), vorher);

    QVERIFY(starte(d, summen + summenZeile(5, "Rechnungen", "180,00") + "</table>"));
    QCOMPARE(db->count("SELECT mid FROM zahllauf"), 5);
    QCOMPARE(db->rows("SELECT key,wert FROM parameter WHERE key LIKE 'Status/%' AND key<>'Status/ZahlungenLauf'"),
             QString("Status/Zahlungen|NJNNNNNNNNNNNNNNN"));
    // The new run has a sign of its own.
    QCOMPARE(db->count("SELECT key FROM parameter WHERE key='Status/ZahlungenLauf' AND wert NOT IN ('','alt')"), 1);
}

// Saving the parameters is all or nothing; a failed save creates no run.
void TstZahlungErst::speichernFehlschlag()
{
    alleParameter(*db);
    alterLauf(*db);
    fuegeEin(*db, {1, "V", " ", "2000-01-01", "a@example.org"});
    const QString vorher = db->rows("SELECT key,wert FROM parameter ORDER BY key");
    db->failOn("BEFORE INSERT ON parameter WHEN NEW.key='Zahlungen/TextMahn3B'");
    ZahlungErst d;
    d.show();
    feld(d, "Zahlungen/TextRechM")->setText("NEU");
    ModalAnswerer answerer;
    answerer.messageBox(titel, "Fehler beim Speichern\n" + TestDb::grund("BEFORE INSERT ON parameter"));
    klicke(&d, "&Ok");
    VERIFY_ANSWERED(answerer);
    QVERIFY(d.isVisible());
    QCOMPARE(db->rows("SELECT key,wert FROM parameter ORDER BY key"), vorher);
    QCOMPARE(db->count("SELECT mid FROM zahllauf WHERE mid>900"), 2);
}

// While the run's transaction is open the dialog neither closes nor starts
// a second run.
void TstZahlungErst::laufLaesstSichNichtVerlassen()
{
    db->setParam("Zahlungen/TextRechB", "RB");
    for (int mid = 1; mid <= 3; ++mid)
        fuegeEin(*db, {mid, "V", " "});
    ZahlungErst d;
    d.show();
    bool waehrendDesLaufs = false;
    QTimer beobachter;
    beobachter.setInterval(0);
    connect(&beobachter, &QTimer::timeout, [&] {
        if (knopf(&d, "&Ok")->isEnabled())
            return;
        beobachter.stop();
        waehrendDesLaufs = true;
        QVERIFY(!knopf(&d, "&Abbruch")->isEnabled());
        QTest::keyClick(feld(d, "Zahlungen/TextRechB"), Qt::Key_Escape);
        d.close();
        QVERIFY(d.isVisible());
    });
    beobachter.start();
    QVERIFY(starte(d, summen + summenZeile(3, "Rechnungen", "108,00") + "</table>"));
    QVERIFY(waehrendDesLaufs);
    QCOMPARE(db->count("SELECT mid FROM zahllauf"), 3);
}

// The demo association gives a treasurer a run worth carrying out: several
// kinds, e-mails and letters, and direct debits.
void TstZahlungErst::demoVerein()
{
    QVERIFY(loadSqlFile(db->path(), sourcePath("db/demo.sql")));
    UtilInit(true);
    ZahlungErst d;
    d.show();
    ModalAnswerer answerer;
    answerer.dialog<QMessageBox>([](QMessageBox* m) {
        QVERIFY(m->text().startsWith(summen));
        m->button(QMessageBox::Ok)->click();
    });
    klicke(&d, "&Ok");
    VERIFY_ANSWERED(answerer);
    QVERIFY(db->count("SELECT DISTINCT art FROM zahllauf") >= 5);
    QVERIFY(db->count("SELECT mid FROM zahllauf WHERE art<>'D' AND form='M'") >= 2);
    QVERIFY(db->count("SELECT mid FROM zahllauf WHERE art<>'D' AND form='B'") >= 2);
    QVERIFY(db->count("SELECT mid FROM zahllauf WHERE art='D'") >= 2);
    QVERIFY(db->count("SELECT mid FROM zahllauf WHERE art='D' AND bausteinm<>''") >= 2);
    QCOMPARE(db->value(statusSql).toString().size(), 17);
}

// Settings that cannot be read (another program holds the database) do
// not open the dialog, which would save its defaults over them: it says so
// and changes nothing.
void TstZahlungErst::einstellungenNichtLesbar()
{
    alleParameter(*db);
    const QString vorher = db->snapshot();
    std::unique_ptr<ZahlungErst> d;
    {
        DbSperre sperre(*db, "EXCLUSIVE");
        QVERIFY(sperre.isValid());
        d = std::make_unique<ZahlungErst>();
    }
    ModalAnswerer a;
    a.messageBox("Zahlungen erstellen", "Die Einstellungen der Zahlungen können nicht gelesen werden (die "
                                        "Datenbank ist gesperrt oder nicht lesbar).");
    QCOMPARE(d->exec(), int(QDialog::Rejected));
    VERIFY_ANSWERED(a);
    QCOMPARE(db->snapshot(), vorher);
}

VEMO_TEST_MAIN(TstZahlungErst)
#include "tst_zahlerst.moc"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

#include "tests/support/bedienung.h"
#include "tests/support/testmain.h"
#include "widgets/felder.h"

// The number boxes of the program read what the treasurer types the same on
// a German desktop, under a C locale and on desktops that write U+2212 as
// minus or digits of their own: a lone point or comma is the decimal mark
// unless three digits follow it, both marks or blanks group thousands, and
// a text that is none of these is refused as a whole: the box keeps its
// value and says why, it never takes a part of the text. In every locale
// Qt knows, a box reads back what it shows.
class TstFelder : public QObject
{
    Q_OBJECT

private slots:
    void zahlEingabe_data();
    void zahlEingabe();
    void anzeige_data();
    void anzeige();
    void getipptOhneEnde();
    void abgelehntBisGeaendert();
    void zusatz();
    void speichernNenntFeld();
    void rundreise_data();
    void rundreise();
};

namespace {

// A box of the kind `feld` made in `locale`, in a shown window together
// with a line edit that the focus can move to; the box holds 7.
struct Form {
    Form(const QString& locale, const QString& feld)
    {
        // The boxes take the locale of the desktop they are made on.
        const QLocale vorher;
        QLocale::setDefault(QLocale(locale));
        fenster = std::make_unique<QWidget>();
        QLocale::setDefault(vorher);
        auto* layout = new QVBoxLayout(fenster.get());
        box = feld == "betrag"    ? Felder::betrag(fenster.get())
              : feld == "prozent" ? Felder::prozent(fenster.get())
                                  : Felder::betrag(fenster.get(), 999.99);
        daneben = new QLineEdit(fenster.get());
        layout->addWidget(box);
        layout->addWidget(daneben);
        fenster->show();
        fenster->activateWindow();
        box->setValue(7);
        box->setFocus();
    }

    // What the box shows, without its suffix.
    QString zeigt() const
    {
        QString t = box->text();
        t.chop(box->suffix().size());
        return t;
    }
    bool rot() const { return box->findChild<QLineEdit*>()->palette().color(QPalette::Text) == Qt::red; }

    std::unique_ptr<QWidget> fenster;
    QDoubleSpinBox* box;
    QLineEdit* daneben;
};

}  // namespace

void TstFelder::zahlEingabe_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("getippt");  // else pasted
    QTest::addColumn<QString>("feld");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("angenommen");
    QTest::addColumn<long long>("hundertstel");  // when taken

    struct Fall {
        const char* name;
        const char* feld;
        const char* text;
        long long hundertstel;  // -1: refused
    };
    const QList<Fall> faelle = {
        {"point as decimal mark", "betrag", "150.00", 15000},
        {"comma as decimal mark", "betrag", "150,00", 15000},
        {"cents", "betrag", "0,07", 7},
        {"one decimal", "betrag", "-12.5", -1250},
        {"no integer part", "betrag", ",5", 50},
        {"mark at the end", "betrag", "12.", 1200},
        {"whole euros", "betrag", "1234", 123400},
        {"lone point before three digits", "betrag", "1.234", 123400},
        {"lone comma before three digits", "betrag", "1,234", 123400},
        {"German grouping", "betrag", "1.234,56", 123456},
        {"English grouping", "betrag", "1,234.56", 123456},
        {"blank grouping, comma", "betrag", "1 234,56", 123456},
        {"blank grouping, point", "betrag", "1 234.56", 123456},
        {"blank grouping, whole", "betrag", "12 345", 1234500},
        {"millions", "betrag", "1.234.567,89", 123456789},
        {"millions without decimals", "betrag", "12,345,678", 1234567800},
        {"negative grouped", "betrag", "-1.234,50", -123450},
        {"no cents", "betrag", "12,-", 1200},
        {"no cents, grouped", "betrag", "1.500,-", 150000},
        {"no cents after a point", "betrag", "12.-", 1200},
        {"no cents, negative", "betrag", "-12,-", -1200},
        {"U+2212 as minus", "betrag", "\u221212,50", -1250},
        {"U+2212 and no-break blank", "betrag", "\u22121\u00A0234,50", -123450},
        {"Arabic-Indic digits", "betrag", "\u0661\u0662\u0663\u066B\u0664\u0665", 12345},
        {"Devanagari digits", "betrag", "\u0967\u0968,\u0969", 1230},
        {"dash without a mark", "betrag", "12-", -1},
        {"two dashes", "betrag", "12,--", -1},
        {"dash after a cent", "betrag", "12,5-", -1},
        {"U+2212 inside", "betrag", "1\u22122", -1},
        {"the limit", "betrag", "99.999.999,99", 9999999999},
        {"exponent", "betrag", "1e5", -1},
        {"letters", "betrag", "12 Euro", -1},
        {"groups not of three", "betrag", "1.234.56", -1},
        {"group of two after a blank", "betrag", "1 23,45", -1},
        {"group of four", "betrag", "1,2345.00", -1},
        {"three decimals after grouping", "betrag", "1.234,567", -1},
        {"three decimals after a comma", "betrag", "1234,567", -1},
        {"three decimals after zero", "betrag", "0.123", -1},
        {"four decimals", "betrag", "1,2345", -1},
        {"two decimal marks", "betrag", "1,234,5", -1},
        {"blanks and points", "betrag", "1 234.567,89", -1},
        {"two blanks", "betrag", "1  234", -1},
        {"sign behind", "betrag", "5-", -1},
        {"beyond the limit", "betrag", "100.000.000", -1},
        {"far beyond the limit", "betrag", "12345678901234567890", -1},
        {"share with point", "prozent", "12.5", 1250},
        {"share with comma", "prozent", "33,33", 3333},
        {"whole share", "prozent", "100", 10000},
        {"negative share", "prozent", "-5", -1},
        {"share grouped beyond 100", "prozent", "1.000", -1},
        {"bank fee", "gebuehr", "1.50", 150},
        {"bank fee beyond its limit", "gebuehr", "1.500", -1},
    };
    for (const QString& locale : {QString("de_DE"), QString("C"), QString("fi_FI"), QString("ar_EG")})
        for (const bool getippt : {true, false})
            for (const Fall& f : faelle)
                QTest::addRow("%s, %s: %s", qPrintable(locale), getippt ? "typed" : "pasted", f.name)
                    << locale << getippt << QString(f.feld) << QString(f.text) << (f.hundertstel != -1)
                    << f.hundertstel;
}

void TstFelder::zahlEingabe()
{
    QFETCH(QString, locale);
    QFETCH(bool, getippt);
    QFETCH(QString, feld);
    QFETCH(QString, text);
    QFETCH(bool, angenommen);
    QFETCH(long long, hundertstel);

    Form f(locale, feld);
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    f.box->selectAll();
    if (getippt) {
        tippe(f.box, text);
    } else {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(f.box, Qt::Key_V, Qt::ControlModifier);
    }
    // Every key arrived: nothing of the text was cut on the way.
    QCOMPARE(f.zeigt(), text);

    // Typed text ends with Return, pasted text by leaving the field.
    if (getippt)
        QTest::keyClick(f.box, Qt::Key_Return);
    else
        f.daneben->setFocus();

    if (angenommen) {
        QCOMPARE(Felder::cent(f.box), hundertstel);
        QCOMPARE(f.box->text(), QLocale(locale).toString(hundertstel / 100.0, 'f', 2).remove(QLocale(locale).groupSeparator())
                                    + f.box->suffix());
        QVERIFY(!f.rot());
        QVERIFY(f.box->toolTip().isEmpty());
    } else {
        // Refused: the value stays, the text stays as typed, in red, and
        // the box says why.
        QCOMPARE(Felder::cent(f.box), 700LL);
        QCOMPARE(f.zeigt(), text);
        QVERIFY(f.rot());
        QVERIFY2(f.box->toolTip().startsWith("Nicht übernommen: "), qPrintable(f.box->toolTip()));
        QVERIFY2(f.box->toolTip().endsWith("Es gilt weiter " + QLocale(locale).toString(7.0, 'f', 2) + f.box->suffix()
                                           + "."),
                 qPrintable(f.box->toolTip()));
        if (getippt) {
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), f.box->toolTip());
        }
    }
    QToolTip::hideText();
}

void TstFelder::anzeige_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("gezeigt");
    QTest::newRow("de_DE") << "de_DE" << "1234,50 EUR";
    QTest::newRow("C") << "C" << "1234.50 EUR";
}

// A value is shown in the locale's own form, never grouped, and read back
// as the same value.
void TstFelder::anzeige()
{
    QFETCH(QString, locale);
    QFETCH(QString, gezeigt);
    Form f(locale, "betrag");
    Felder::setzeCent(f.box, 123450);
    QCOMPARE(f.box->text(), gezeigt);
    f.daneben->setFocus();
    QCOMPARE(Felder::cent(f.box), 123450LL);
}

// A save by its shortcut reads the box while its text is still being
// typed: the whole text counts, never a value from the way to it.
void TstFelder::getipptOhneEnde()
{
    Form f("de_DE", "betrag");
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    f.box->selectAll();
    QTest::keyClicks(f.box, "1.234,56");
    QCOMPARE(Felder::cent(f.box), 123456LL);

    f.box->selectAll();
    QTest::keyClicks(f.box, "1.234.56");
    QCOMPARE(Felder::cent(f.box), 123456LL);
    QVERIFY(f.rot());
    QCOMPARE(f.zeigt(), QString("1.234.56"));
}

// The mark of a refused text lasts until the text changes: by typing, or
// by a value the dialog sets.
void TstFelder::abgelehntBisGeaendert()
{
    Form f("de_DE", "betrag");
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    f.box->selectAll();
    QTest::keyClicks(f.box, "12x");
    f.daneben->setFocus();
    QVERIFY(f.rot());
    // Back in the field and out again unchanged: still refused.
    f.box->setFocus();
    f.daneben->setFocus();
    QVERIFY(f.rot());
    QCOMPARE(f.zeigt(), QString("12x"));

    f.box->setFocus();
    f.box->findChild<QLineEdit*>()->setCursorPosition(3);
    QTest::keyClick(f.box, Qt::Key_Backspace);
    QVERIFY(!f.rot());
    QVERIFY(f.box->toolTip().isEmpty());
    QTest::keyClick(f.box, Qt::Key_Return);
    QCOMPARE(Felder::cent(f.box), 1200LL);

    f.box->selectAll();
    QTest::keyClicks(f.box, "1,2,3");
    f.daneben->setFocus();
    QVERIFY(f.rot());
    Felder::setzeCent(f.box, 1200);
    QTRY_VERIFY(!f.rot());
    QCOMPARE(f.box->text(), QString("12,00 EUR"));
    QVERIFY(Felder::zahlenGueltig(f.fenster.get()));
}

// The suffix is no part of what is typed: a key that would delete a
// character of it is refused, and a suffix typed or pasted with the number
// is read past.
void TstFelder::zusatz()
{
    Form f("de_DE", "betrag");
    QVERIFY(QTest::qWaitForWindowActive(f.fenster.get()));
    Felder::setzeCent(f.box, 1200);
    QLineEdit* zeile = f.box->findChild<QLineEdit*>();
    zeile->setCursorPosition(zeile->text().size());
    QTest::keyClick(f.box, Qt::Key_Backspace);
    zeile->setCursorPosition(6);
    QTest::keyClick(f.box, Qt::Key_Delete);
    QCOMPARE(f.box->text(), QString("12,00 EUR"));

    f.box->selectAll();
    QGuiApplication::clipboard()->setText("36,00 EUR");
    QTest::keyClick(f.box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(f.box, Qt::Key_Return);
    QCOMPARE(Felder::cent(f.box), 3600LL);
}

// A save finds the box whose text is no number, even on a hidden tab: the
// tab comes to the front, the box takes the focus and says why; boxes whose
// text is a number are taken.
void TstFelder::speichernNenntFeld()
{
    QWidget fenster;
    auto* layout = new QVBoxLayout(&fenster);
    auto* reiter = new QTabWidget(&fenster);
    layout->addWidget(reiter);
    auto* eins = new QWidget;
    auto* zwei = new QWidget;
    reiter->addTab(eins, "Eins");
    reiter->addTab(zwei, "Zwei");
    QDoubleSpinBox* betrag = Felder::betrag(eins);
    QDoubleSpinBox* anteil = Felder::prozent(zwei);
    fenster.show();
    fenster.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fenster));

    reiter->setCurrentWidget(zwei);
    anteil->setFocus();
    anteil->selectAll();
    QTest::keyClicks(anteil, "1.000");
    reiter->setCurrentWidget(eins);
    betrag->setFocus();
    betrag->selectAll();
    QTest::keyClicks(betrag, "2 500");

    QVERIFY(!Felder::zahlenGueltig(&fenster));
    QCOMPARE(Felder::cent(betrag), 250000LL);
    QCOMPARE(reiter->currentWidget(), zwei);
    QTRY_VERIFY(anteil->hasFocus());
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains("Höchstens 100,00 %."));
    QCOMPARE(Felder::cent(anteil), 0LL);
    QToolTip::hideText();

    anteil->selectAll();
    QTest::keyClicks(anteil, "12,5");
    QVERIFY(Felder::zahlenGueltig(&fenster));
    QCOMPARE(Felder::cent(anteil), 1250LL);
}

void TstFelder::rundreise_data()
{
    QTest::addColumn<QString>("feld");
    QTest::newRow("amount") << "betrag";
    QTest::newRow("share") << "prozent";
}

// In every locale Qt knows, a box reads what it shows: a value set, its
// text typed back in (the value set apart meanwhile), the same hundredths.
// (Finnish writes U+2212 as minus, Arabic its own digits and marks, Swiss
// German "’" between groups.)
void TstFelder::rundreise()
{
    QFETCH(QString, feld);
    QWidget fenster;
    QDoubleSpinBox* box = feld == "betrag" ? Felder::betrag(&fenster) : Felder::prozent(&fenster);
    QLineEdit* zeile = box->findChild<QLineEdit*>();
    const QList<long long> werte = feld == "betrag"
                                       ? QList<long long>{0, 1, -1, 7, -1250, 123456, -123456, 100000000,
                                                          UtilBetragGrenze, -UtilBetragGrenze}
                                       : QList<long long>{0, 1, 1250, 3333, 10000};
    const QList<QLocale> locales
        = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QVERIFY(locales.size() > 300);
    QStringList falsch;
    for (const QLocale& locale : locales) {
        box->setLocale(locale);
        for (const long long hundertstel : werte) {
            Felder::setzeCent(box, hundertstel);
            const QString gezeigt = box->text();
            Felder::setzeCent(box, hundertstel == 7 ? 8 : 7);
            zeile->setText(gezeigt);
            const long long gelesen = Felder::cent(box);
            if (gelesen != hundertstel)
                falsch << QString("%1: \"%2\" read as %3").arg(locale.name(), gezeigt).arg(gelesen);
        }
    }
    QVERIFY2(falsch.isEmpty(),
             qPrintable(QString("%1 texts not read back:\n").arg(falsch.size()) + falsch.mid(0, 30).join('\n')));
}

VEMO_TEST_MAIN(TstFelder)
#include "tst_felder.moc"

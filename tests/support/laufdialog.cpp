/*
 * Works a payment run dialog through its check boxes and "&OK", and writes and reads the table
 * rows that tests compare. laufe() wraps the dialog in a LaufMaske, lets the caller set boxes
 * through a callback, then queues the closing message before it starts the run.
 * GespeicherteZahlParameter() rebuilds the run parameters from the stored settings, replacing
 * unusable intervals.
 */
#include "tests/support/laufdialog.h"

#include <QPushButton>

#include "core/parameterspeicher.h"
#include "tests/support/testdb.h"

// The boxes are collected once, here; a check box created later is not in `boxen`.
LaufMaske::LaufMaske(QDialog& d)
    : d(d)
    , boxen(d.findChildren<QCheckBox*>())
{
}

QCheckBox* LaufMaske::box(const QString& text) const
{
    for (QCheckBox* b : boxen)
        if (b->text() == text)
            return b;
    return findeWidget<QCheckBox>(&d, text);
}

void LaufMaske::starte() const
{
    knopf(&d, "&OK")->click();
}

bool LaufMaske::bereit(const QString& neuText) const
{
    for (QCheckBox* b : boxen)
        if (b != box(neuText) && !b->isEnabled())
            return false;
    return knopf(&d, "&OK")->isEnabled();
}

void LaufMaske::neuMitWarnung(const QString& neuText, const QString& warnTitel, const QString& warnung) const
{
    // The answer is queued before the box is ticked, because the warning opens inside setChecked()
    // and blocks it.
    ModalAnswerer a;
    a.messageBox(warnTitel, warnung);
    box(neuText)->setChecked(true);
    VERIFY_ANSWERED(a);
}

void laufe(QDialog& d, const QString& caption, const QString& meldung,
           const std::function<void(LaufMaske&)>& vorher)
{
    LaufMaske lauf(d);
    if (vorher)
        vorher(lauf);
    ModalAnswerer answerer;
    answerer.messageBox(caption, meldung);
    lauf.starte();
    VERIFY_ANSWERED(answerer);
    // The dialog is not run with exec() here, so its outcome is read from result().
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void laufZeile(TestDb& db, int mid, const QString& art, const QString& form, const QString& done,
               const QString& sperren, const QString& bausteinSpalte, const QString& baustein)
{
    db.exec(QString("INSERT INTO zahllauf (mid,sperren,art,form,%1,cent,done) VALUES (%2,'%3','%4','%5','%6',%7,'%8')")
                .arg(bausteinSpalte)
                .arg(mid)
                .arg(sperren, art, form, baustein)
                .arg(1000 + mid)
                .arg(done));
}

QString laufErledigt(TestDb& db)
{
    // Rows 1 and 2 marked J and N read "1J 2N". A NULL mark would make the whole joined value
    // NULL, mid included.
    return db.rows("SELECT mid||done FROM zahllauf ORDER BY mid").replace('\n', ' ');
}

QString laufStatus(TestDb& db)
{
    return db.value("SELECT wert FROM parameter WHERE key='Status/Zahlungen'").toString();
}

void laufAbbruchFaelle()
{
    QTest::addColumn<int>("wie");
    QTest::addColumn<int>("zeilen");
    QTest::newRow("Abbruch, first of three") << int(Verlassen::Abbruch) << 3;
    QTest::newRow("Escape, first of three") << int(Verlassen::Escape) << 3;
    QTest::newRow("close, first of three") << int(Verlassen::Schliessen) << 3;
    QTest::newRow("Abbruch, the last") << int(Verlassen::Abbruch) << 1;
}

void verlasseUntaetig(QDialog& d, Verlassen wie)
{
    // Without show() the final visibility check would hold even if leaving did nothing.
    d.show();
    verlasse(&d, &d, wie);
    QVERIFY(!d.isVisible());
}

ZahlParameter GespeicherteZahlParameter()
{
    ParameterSpeicher::Werte w;
    if (!ParameterSpeicher::gruppe("Zahlungen", &w))
        qWarning("settings not read");
    ZahlParameter p;
    const char* const tage[4] = {"TageLast", "TageMahn1", "TageMahn2", "TageMahn3"};
    for (int t = 0; t < 4; ++t) {
        const int n = w.value(QString("Zahlungen/") + tage[t]).toInt();
        // Missing or non-numeric text converts to 0 and so becomes 7, as does 1000; 30 stays 30.
        p.tage[t] = n >= 1 && n <= 999 ? n : 7;
    }
    for (int i = 0; i < ZahlArten().size(); ++i) {
        const ZahlArt& art = ZahlArten().at(i);
        // Kind D is enabled for both forms even when its text is empty; other kinds need a
        // non-empty text for each form.
        if (art.art == QLatin1Char('D')) {
            p.textMail[i] = w.value(ZahlKontoDtausKey);
            p.mail[i] = p.brief[i] = true;
            continue;
        }
        p.textMail[i] = w.value(art.textMail);
        p.textBrief[i] = w.value(art.textBrief);
        p.mail[i] = !p.textMail[i].isEmpty();
        p.brief[i] = !p.textBrief[i].isEmpty();
    }
    return p;
}

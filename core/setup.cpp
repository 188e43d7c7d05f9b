/*
 * Shows the settings, kept as key and value rows of the table parameter, on three tabs and writes
 * them back. The constructor builds the fields, gives each its key as object name and has laden()
 * fill them. On saving, pWrite() lets pFelder() gather the fields into werte and speichern()
 * replace the rows with them. Keys and values are matched by position alone, so a new setting
 * needs an entry at the same place in schluessel and in werte, besides its field and its reading
 * in laden().
 */
#include "core/setup.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QVariant>

#include <tuple>

#include "core/util.h"
#include "core/utilsql.h"
#include "widgets/wgliederung.h"
#include "widgets/wkonto.h"

namespace {

// The keys in the order in which they are saved.
const char* const schluessel[] = {
    "General/Gliederung", "General/BeitragAb", "Konten/AbgrAktiv", "Konten/AbgrPassiv",
    "Konten/BankGeb",     "Konten/PrefGliederung", "Konten/PrefMitglied", "Konten/AddMitglied",
    "Konten/PrefLief",    "Mail/Host",         "Mail/Port",        "Mail/User",
    "Mail/Passwd",        "Mail/Abs",          "Mail/Name",        "Mail/AdrL",
    "Mail/AdrT",          "Mail/AdrPt",        "Mail/L",           "Mail/T",
    "Mail/R",             "Mail/B",            "Mail/Pt",          "Spende/Adr1",
    "Spende/Adr2",        "Spende/Adr3",       "Spende/Abs",       "Spende/Ort",
    "Spende/Funkt",       "Spende/Min"};
// This count also bounds the reading of werte in speichern(), so pFelder() has to supply a value
// for every key in the list.
const int anzahl = sizeof(schluessel) / sizeof(schluessel[0]);

// What a field shows when its setting has no value.
const QHash<QString, QString> vorgaben = {
    {"Mail/Port", "25"}, {"Mail/AdrL", "12"}, {"Mail/AdrT", "55"}, {"Mail/AdrPt", "12"}, {"Mail/L", "25"},
    {"Mail/T", "95"},    {"Mail/R", "20"},    {"Mail/B", "20"},    {"Mail/Pt", "12"}};

// Whole numbers in digits only: under a German locale Qt's validator would
// take "1.000" with a group separator, which converts to 0.
QIntValidator* ganzzahl(int von, int bis, QObject* parent)
{
    QIntValidator* v = new QIntValidator(von, bis, parent);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    v->setLocale(c);
    return v;
}

// The key becomes the object name, by which laden() looks up both the saved value and the default.
QLineEdit* zeile(const char* key, int breite, QWidget* seite, QValidator* validator = nullptr)
{
    QLineEdit* e = new QLineEdit(seite);
    e->setObjectName(key);
    e->setFixedSize(breite, 25);
    if (validator)
        e->setValidator(validator);
    return e;
}

}  // namespace

Setup::Setup(QWidget* parent)
    : QDialog(parent)
{
    QTabWidget* tabs = new QTabWidget(this);
    // The pages start without a parent; addTab() below hands them to the tab widget, which then
    // owns them.
    QWidget* allgemein = new QWidget;
    QWidget* mail = new QWidget;
    QWidget* zuwendung = new QWidget;

    // Both validators belong to the dialog and are shared by several fields, which is possible
    // because a line edit does not take ownership of its validator.
    layoutZahl = ganzzahl(0, 999, this);
    schriftZahl = ganzzahl(1, 36, this);

    speichernKnopf = new QPushButton("&Speichern", this);
    abbruchKnopf = new QPushButton("&Abbruch", this);
    // In a QDialog, Enter in a line edit presses an auto-default button. With both properties off,
    // Enter does not save or close the dialog by accident.
    for (QPushButton* b : {speichernKnopf, abbruchKnopf}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    gliederung = new WGliederung(allgemein);
    gliederung->setObjectName("General/Gliederung");
    gliederung->setFixedSize(500, 25);
    beitragAb = new QComboBox(allgemein);
    beitragAb->setObjectName("General/BeitragAb");
    beitragAb->addItems({"Monat nach Gründung", "Jahr nach Gründung", "Kein eigener Einzug"});
    // The size is taken after the entries were added, so that the longest of them fits.
    beitragAb->setFixedSize(beitragAb->sizeHint());

    // Creates an account field together with its caption label. The labels are collected in the
    // order of the calls, and the layout below hands them out again in that order.
    auto konto = [this, allgemein](const char* key) {
        QLabel* text = new QLabel(allgemein);
        kontoTexte << text;
        WKonto* k = new WKonto(text, true, allgemein);
        k->setObjectName(key);
        return k;
    };
    abgrAktiv = konto("Konten/AbgrAktiv");
    abgrPassiv = konto("Konten/AbgrPassiv");
    bankGeb = konto("Konten/BankGeb");
    prefGliederung = konto("Konten/PrefGliederung");
    prefMitglied = konto("Konten/PrefMitglied");
    addMitglied = zeile("Konten/AddMitglied", 95, allgemein, ganzzahl(0, 9999999, this));
    prefLief = konto("Konten/PrefLief");

    mailHost = zeile("Mail/Host", 300, mail);
    mailPort = zeile("Mail/Port", 100, mail, ganzzahl(1, 65535, this));
    mailUser = zeile("Mail/User", 300, mail);
    mailPasswd = zeile("Mail/Passwd", 300, mail);
    mailPasswd->setEchoMode(QLineEdit::Password);
    mailAbs = zeile("Mail/Abs", 300, mail);
    mailName = zeile("Mail/Name", 300, mail);
    adrL = zeile("Mail/AdrL", 50, mail, layoutZahl);
    adrT = zeile("Mail/AdrT", 50, mail, layoutZahl);
    adrPt = zeile("Mail/AdrPt", 50, mail, schriftZahl);
    textL = zeile("Mail/L", 50, mail, layoutZahl);
    textT = zeile("Mail/T", 50, mail, layoutZahl);
    textR = zeile("Mail/R", 50, mail, layoutZahl);
    textB = zeile("Mail/B", 50, mail, layoutZahl);
    textPt = zeile("Mail/Pt", 50, mail, schriftZahl);

    spendeAdr1 = zeile("Spende/Adr1", 400, zuwendung);
    spendeAdr2 = zeile("Spende/Adr2", 400, zuwendung);
    spendeAdr3 = zeile("Spende/Adr3", 400, zuwendung);
    spendeAbs = zeile("Spende/Abs", 500, zuwendung);
    spendeOrt = zeile("Spende/Ort", 300, zuwendung);
    spendeFunkt = zeile("Spende/Funkt", 500, zuwendung);
    spendeMin = new QDoubleSpinBox(zuwendung);
    spendeMin->setObjectName("Spende/Min");
    spendeMin->setFixedSize(150, 25);
    spendeMin->setDecimals(2);
    spendeMin->setRange(-99999999.99, 99999999.99);
    spendeMin->setSuffix(" EUR");
    spendeMin->setAlignment(Qt::AlignRight);
    // This amount stands unless laden() finds a saved Spende/Min.
    spendeMin->setValue(50.0);

    setWindowTitle("Setup");
    tabs->addTab(allgemein, "A&llgemein");
    tabs->addTab(mail, "&Mail/Brief");
    tabs->addTab(zuwendung, "&Zuwendungsbest.");

    // Has to come after the last field is created, since it sets every one of them.
    laden();

    // "Allgemein": label, field and the account's caption.
    QGridLayout* g = new QGridLayout(allgemein);
    g->addWidget(new QLabel("Gliederung"), 1, 1);
    g->addWidget(gliederung, 1, 2, 1, 2);
    const QList<QPair<QString, QWidget*>> kontenZeilen = {
        {"Abgrenzung Aktiv", abgrAktiv},         {"Abgrenzung Passiv", abgrPassiv},
        {"Bankgebühren", bankGeb},               {"Kontenprefix Gliederung", prefGliederung},
        {"Kontenprefix Mitglieder", prefMitglied}, {"Addition Mitglieder", addMitglied},
        {"Kontenprefix Lieferanten", prefLief}};
    int row = 2;
    // Counts the captions separately from the rows, because addMitglied is a plain number field
    // without one. So prefLief stands in row 8 but takes caption 5. The account fields must be
    // listed here in the order in which konto() created them.
    int text = 0;
    for (const auto& z : kontenZeilen) {
        g->addWidget(new QLabel(z.first), row, 1);
        g->addWidget(z.second, row, 2);
        if (z.second != addMitglied)
            g->addWidget(kontoTexte.at(text++), row, 3);
        ++row;
    }
    // The seven entries above fill rows 2 to 8; another entry there means moving this fixed row
    // number.
    g->addWidget(new QLabel("Beitragsanteil Gliederungen"), 9, 1);
    g->addWidget(beitragAb, 9, 2);

    // "Mail/Brief": the mail server above, the letter paper below.
    QGridLayout* m = new QGridLayout(mail);
    m->addWidget(new QLabel("Mailausgang:"), 1, 1);
    const QList<std::tuple<QString, QLineEdit*, QString, QLineEdit*>> mailZeilen = {
        {"Mailserver", mailHost, "Port", mailPort},
        {"Auth. User", mailUser, "Passwort", mailPasswd},
        {"Absender", mailAbs, "Name", mailName}};
    row = 2;
    for (const auto& [l1, f1, l2, f2] : mailZeilen) {
        m->addWidget(new QLabel(l1), row, 1);
        // The field spans columns 2 to 6, the width that the letter paper's narrow fields and the
        // stretching column share further down.
        m->addWidget(f1, row, 2, 1, 5);
        m->addWidget(new QLabel(l2), row, 7);
        m->addWidget(f2, row, 8);
        ++row;
    }
    // The heading and the three server lines take rows 1 to 4, so the fixed row numbers from here
    // on depend on the length of mailZeilen.
    m->addWidget(new QLabel("Briefpapier:"), 5, 1);
    m->addWidget(new QLabel("Adressfeld"), 6, 1);
    m->addWidget(new QLabel("links"), 6, 2);
    m->addWidget(adrL, 6, 3);
    m->addWidget(new QLabel("oben"), 6, 4);
    m->addWidget(adrT, 6, 5);
    m->addWidget(new QLabel("Schrift"), 6, 7);
    m->addWidget(adrPt, 6, 8);
    m->addWidget(new QLabel("Textfeld"), 7, 1);
    m->addWidget(new QLabel("links"), 7, 2);
    m->addWidget(textL, 7, 3);
    m->addWidget(new QLabel("oben"), 7, 4);
    m->addWidget(textT, 7, 5);
    m->addWidget(new QLabel("Schrift"), 7, 7);
    m->addWidget(textPt, 7, 8);
    m->addWidget(new QLabel("rechts"), 8, 2);
    m->addWidget(textR, 8, 3);
    m->addWidget(new QLabel("unten"), 8, 4);
    m->addWidget(textB, 8, 5);
    // Column 6 takes the spare width, which keeps the pairs in columns 7 and 8 at the right edge.
    m->setColumnStretch(6, 1);
    m->setRowStretch(9, 1);

    // "Zuwendungsbest.": the fields at the top left.
    QGridLayout* z = new QGridLayout(zuwendung);
    const QList<QPair<QString, QWidget*>> zuwendungZeilen = {
        {"Adr. 1.Zeile", spendeAdr1}, {"Adr. 2.Zeile", spendeAdr2}, {"Adr. 3.Zeile", spendeAdr3},
        {"Absender", spendeAbs},      {"Ort", spendeOrt},           {"Funktion", spendeFunkt},
        {"Min.Betrag", spendeMin}};
    row = 1;
    for (const auto& zz : zuwendungZeilen) {
        z->addWidget(new QLabel(zz.first), row, 1);
        z->addWidget(zz.second, row, 2);
        ++row;
    }
    // The first row after the seven fields takes the spare height; it moves down when a field is
    // added.
    z->setRowStretch(8, 1);
    z->setColumnStretch(3, 1);

    QVBoxLayout* v = new QVBoxLayout(this);
    v->addWidget(tabs);
    QHBoxLayout* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(speichernKnopf);
    knoepfe->addWidget(abbruchKnopf);
    knoepfe->addStretch();
    v->addLayout(knoepfe);

    connect(speichernKnopf, &QPushButton::clicked, this, &Setup::pWrite);
    connect(abbruchKnopf, &QPushButton::clicked, this, &Setup::pCancel);
}

Setup::~Setup()
{
    // A widget deleted here takes itself out of its parent's list of children, so Qt does not
    // delete it a second time. The tabs, the plain labels and the layouts are left to the parent.
    const QList<QWidget*> felder = {
        speichernKnopf, abbruchKnopf, gliederung, beitragAb, abgrAktiv,   abgrPassiv, bankGeb,
        prefGliederung, prefMitglied, addMitglied, prefLief, mailHost,    mailPort,   mailUser,
        mailPasswd,     mailAbs,      mailName,    adrL,     adrT,        adrPt,      textL,
        textT,          textR,        textB,       textPt,   spendeAdr1,  spendeAdr2, spendeAdr3,
        spendeAbs,      spendeOrt,    spendeFunkt, spendeMin};
    qDeleteAll(felder);
    // The captions go after the account fields, which were given pointers to them when they were
    // created.
    qDeleteAll(kontoTexte);
}

void Setup::laden()
{
    // A failed query leaves the hash empty, and the dialog then opens with its defaults as if
    // nothing had been saved.
    QHash<QString, QString> gelesen;
    QSqlQuery q;
    if (q.exec("SELECT key,wert FROM parameter"))
        while (q.next())
            gelesen.insert(q.value(0).toString(), q.value(1).toString());

    const QList<QLineEdit*> zeilen = {abgrAktiv, abgrPassiv, bankGeb,    prefGliederung, prefMitglied,
                                      prefLief,  mailHost,   mailPort,   mailUser,       mailPasswd,
                                      mailAbs,   mailName,   adrL,       adrT,           adrPt,
                                      textL,     textT,      textR,      textB,          textPt,
                                      spendeAdr1, spendeAdr2, spendeAdr3, spendeAbs,      spendeOrt,
                                      spendeFunkt};
    for (QLineEdit* e : zeilen) {
        const auto it = gelesen.constFind(e->objectName());
        if (it != gelesen.constEnd())
            e->setText(*it);
        // A saved but empty value is treated like a missing one: Mail/Port then shows 25.
        if (e->text().isEmpty() && vorgaben.contains(e->objectName()))
            e->setText(vorgaben.value(e->objectName()));
    }

    if (gelesen.contains("General/Gliederung"))
        gliederung->setText(gelesen.value("General/Gliederung"));
    const QString ab = gelesen.value("General/BeitragAb");
    // The index follows the order of the entries in the constructor and of beitragCodes in
    // pFelder(). A missing or unknown code selects the first entry.
    beitragAb->setCurrentIndex(ab == "J" ? 1 : ab == "X" ? 2 : 0);
    // Read as a number and not with the line edits above, so that a missing or unreadable value
    // shows as 0 instead of an empty field.
    addMitgliedWert = gelesen.value("Konten/AddMitglied").toLongLong();
    addMitglied->setText(QString::number(addMitgliedWert));
    // The amount is saved in whole cents: 5000 is shown as 50.00.
    if (gelesen.contains("Spende/Min"))
        spendeMin->setValue(gelesen.value("Spende/Min").toDouble() / 100);
}

// Turns the fields into the texts to be saved. It has to run before speichern(), which reads only
// werte and not the fields.
void Setup::pFelder()
{
    static const char* const beitragCodes[] = {"M", "J", "X"};
    const int ab = beitragAb->currentIndex();
    addMitgliedWert = addMitglied->text().toLongLong();
    // Rounds because the product may fall just below the whole cent: 0.29 * 100 gives 28.999...,
    // which cutting off would save as 28 in place of 29.
    spendeMinCent = qRound64(spendeMin->value() * 100);
    // Converting there and back gives plain digits: "012" becomes "12", and an empty field becomes
    // "0".
    auto zahl = [](const QLineEdit* e) { return QString::number(e->text().toInt()); };

    // The order has to be that of schluessel, entry by entry; a value out of place would be saved
    // under another setting's key without any error.
    werte = QStringList{
        SqlText(gliederung->text()),
        beitragCodes[ab >= 0 && ab < 3 ? ab : 0],
        abgrAktiv->text().toUpper(),
        abgrPassiv->text().toUpper(),
        bankGeb->text().toUpper(),
        prefGliederung->text().toUpper(),
        prefMitglied->text().toUpper(),
        QString::number(addMitgliedWert),
        prefLief->text().toUpper(),
        SqlText(mailHost->text()),
        SqlText(mailPort->text()),
        SqlText(mailUser->text()),
        // The mail server must get the password exactly as it was typed.
        mailPasswd->text(),
        SqlText(mailAbs->text()),
        SqlText(mailName->text()),
        zahl(adrL),
        zahl(adrT),
        zahl(adrPt),
        zahl(textL),
        zahl(textT),
        zahl(textR),
        zahl(textB),
        zahl(textPt),
        SqlText(spendeAdr1->text()),
        SqlText(spendeAdr2->text()),
        SqlText(spendeAdr3->text()),
        SqlText(spendeAbs->text()),
        SqlText(spendeOrt->text()),
        SqlText(spendeFunkt->text()),
        QString::number(spendeMinCent)};
}

// Replaces the dialog's groups in one transaction; false, with nothing
// changed, when any statement fails.
bool Setup::speichern()
{
    // There is no explicit rollback in this function: every failure leaves it without reaching
    // commit().
    SqlTransaktion t;
    if (!t.begin())
        return false;
    bool ok = true;
    // '0' is the character after '/', so the range from 'Konten/' to below 'Konten0' covers
    // exactly the keys that begin with "Konten/". Keys of these three groups that are not in
    // schluessel are deleted too and not written again. The two General keys are named singly, so
    // that other keys of that group stay.
    for (const char* loeschen : {"DELETE FROM parameter WHERE key='General/Gliederung'",
                                 "DELETE FROM parameter WHERE key='General/BeitragAb'",
                                 "DELETE FROM parameter WHERE key>='Konten/' AND key < 'Konten0'",
                                 "DELETE FROM parameter WHERE key>='Mail/' AND key < 'Mail0'",
                                 "DELETE FROM parameter WHERE key>='Spende/' AND key < 'Spende0'"})
        ok = ok && SqlAusfuehren(loeschen);
    {
        // The block ends the query's life before commit() is called, so the prepared statement is
        // gone by then.
        QSqlQuery insert;
        ok = ok && insert.prepare("INSERT INTO parameter (key,wert) VALUES (?,?)");
        // The first failed insert ends the loop, and ok then keeps commit() from being called.
        for (int i = 0; ok && i < anzahl; ++i) {
            insert.addBindValue(QString(schluessel[i]));
            insert.addBindValue(werte.at(i));
            ok = SqlEinfuegen(insert);
        }
    }
    return ok && t.commit();
}

void Setup::pWrite()
{
    pFelder();
    // On failure the dialog stays open with everything typed, so that saving can be tried again.
    if (!speichern()) {
        QMessageBox::critical(this, "Setup", "Fehler beim Speichern");
        return;
    }
    // Called only after the commit has succeeded.
    UtilInit(true);
    close();
}

// Closes without pFelder() or speichern(), so the table keeps the values it had.
void Setup::pCancel()
{
    close();
}

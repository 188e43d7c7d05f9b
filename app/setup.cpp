/*
 * Builds the settings dialog, fills it from the stored parameters and writes it back when the user
 * saves. The three page builders create the fields and tag them with their keys, and laden() finds
 * the stored values through those tags. Saving runs the other way: pWrite() checks the numbers,
 * pFelder() turns the fields into a list of texts, and speichern() pairs that list with the key
 * array by position. Key array and list must therefore keep the same order and length. Only after
 * the commit is the program told to read its settings again.
 */
#include "app/setup.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

#include "app/dateistand.h"
#include "core/parameterspeicher.h"
#include "core/utilsql.h"
#include "widgets/felder.h"
#include "widgets/meldung.h"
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
// Taken from the array, so the loop in speichern() follows when a key is added; pFelder() must
// then supply a text at the same position.
const int anzahl = sizeof(schluessel) / sizeof(schluessel[0]);

// What a field shows when its setting has no value.
const QHash<QString, QString> vorgaben = {
    {"Mail/Port", "25"}, {"Mail/AdrL", "12"}, {"Mail/AdrT", "55"}, {"Mail/AdrPt", "12"}, {"Mail/L", "25"},
    {"Mail/T", "95"},    {"Mail/R", "20"},    {"Mail/B", "20"},    {"Mail/Pt", "12"}};

// A line edit that carries its setting's key as object name.
template <class T>
T* benannt(T* feld, const char* key)
{
    // laden() uses this name as the lookup key, for the stored value and for the default alike.
    feld->setObjectName(key);
    return feld;
}

}  // namespace

// The field pointers have no initial value until the three page builders have run, so laden() must
// come after all of them.
Setup::Setup(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Setup");
    QTabWidget* tabs = new QTabWidget(this);
    baueKnoepfe(tabs);
    tabs->addTab(seiteAllgemein(), "A&llgemein");
    tabs->addTab(seiteMail(), "&Mail/Brief");
    tabs->addTab(seiteZuwendung(), "&Zuwendungsbest.");
    laden();
    connect(speichernKnopf, &QPushButton::clicked, this, &Setup::pWrite);
    connect(abbruchKnopf, &QPushButton::clicked, this, &Setup::pCancel);
}

// The tabs above the row of buttons; Return presses neither button.
void Setup::baueKnoepfe(QTabWidget* tabs)
{
    speichernKnopf = new QPushButton("&Speichern", this);
    abbruchKnopf = new QPushButton("&Abbruch", this);
    for (QPushButton* b : {speichernKnopf, abbruchKnopf}) {
        // In a QDialog push buttons are auto-default unless told otherwise, and Return in a line
        // edit would then press one of them.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    QVBoxLayout* v = new QVBoxLayout(this);
    v->addWidget(tabs);
    QHBoxLayout* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(speichernKnopf);
    knoepfe->addWidget(abbruchKnopf);
    knoepfe->addStretch();
    v->addLayout(knoepfe);
}

// "Allgemein": label, field and the account's caption.
QWidget* Setup::seiteAllgemein()
{
    QWidget* allgemein = new QWidget;
    // The pages start without a parent; addTab() in the constructor hands them to the tab widget.
    gliederung = benannt(new WGliederung(allgemein), "General/Gliederung");
    gliederung->setFixedSize(500, 25);
    beitragAb = benannt(new QComboBox(allgemein), "General/BeitragAb");
    // The position of an entry is its meaning: 0 is saved as M, 1 as J and 2 as X. A new order
    // here needs the same change in laden() and in pFelder().
    beitragAb->addItems({"Monat nach Gründung", "Jahr nach Gründung", "Kein eigener Einzug"});
    beitragAb->setFixedSize(beitragAb->sizeHint());

    // Makes an account field together with its caption label. The label is appended to kontoTexte,
    // so the order of the calls below decides which label belongs to which row of the grid.
    auto konto = [this, allgemein](const char* key) {
        QLabel* text = new QLabel(allgemein);
        kontoTexte << text;
        return benannt(new WKonto(text, true, allgemein), key);
    };
    abgrAktiv = konto("Konten/AbgrAktiv");
    abgrPassiv = konto("Konten/AbgrPassiv");
    bankGeb = konto("Konten/BankGeb");
    prefGliederung = konto("Konten/PrefGliederung");
    prefMitglied = konto("Konten/PrefMitglied");
    addMitglied = benannt(Felder::ganzzahl(allgemein, 95, 0, 9999999), "Konten/AddMitglied");
    prefLief = konto("Konten/PrefLief");

    QGridLayout* g = new QGridLayout(allgemein);
    // Labels created without a parent become children of the page when its layout takes them.
    g->addWidget(new QLabel("Gliederung"), 1, 1);
    g->addWidget(gliederung, 1, 2, 1, 2);
    const QList<QPair<QString, QWidget*>> kontenZeilen = {
        {"Abgrenzung Aktiv", abgrAktiv},         {"Abgrenzung Passiv", abgrPassiv},
        {"Bankgebühren", bankGeb},               {"Kontenprefix Gliederung", prefGliederung},
        {"Kontenprefix Mitglieder", prefMitglied}, {"Addition Mitglieder", addMitglied},
        {"Kontenprefix Lieferanten", prefLief}};
    int row = 2;
    int text = 0;
    for (const auto& z : kontenZeilen) {
        g->addWidget(new QLabel(z.first), row, 1);
        g->addWidget(z.second, row, 2);
        // addMitglied is no account and has no caption, so text stands still in its row while row
        // moves on. Example: prefLief, in row 8, gets caption 5, not 6. The other rows must stay
        // in the order in which konto() was called.
        if (z.second != addMitglied)
            g->addWidget(kontoTexte.at(text++), row, 3);
        ++row;
    }
    // The seven rows above fill grid rows 2 to 8, so 9 is the next free one; another entry in the
    // list means moving this row down.
    g->addWidget(new QLabel("Beitragsanteil Gliederungen"), 9, 1);
    g->addWidget(beitragAb, 9, 2);
    return allgemein;
}

// "Mail/Brief": the mail server above, the letter paper below.
QWidget* Setup::seiteMail()
{
    QWidget* mail = new QWidget;
    auto zahl = [mail](const char* key, int breite, int von, int bis) {
        return benannt(Felder::ganzzahl(mail, breite, von, bis), key);
    };
    // Positions may be 0 to 999, font sizes 1 to 36; the defaults in vorgaben lie within these
    // ranges.
    auto layoutZahl = [zahl](const char* key) { return zahl(key, 50, 0, 999); };
    auto schriftZahl = [zahl](const char* key) { return zahl(key, 50, 1, 36); };
    mailHost = Felder::zeile(mail, 300, "Mail/Host");
    mailPort = zahl("Mail/Port", 100, 1, 65535);
    mailUser = Felder::zeile(mail, 300, "Mail/User");
    mailPasswd = Felder::zeile(mail, 300, "Mail/Passwd");
    mailPasswd->setEchoMode(QLineEdit::Password);
    mailAbs = Felder::zeile(mail, 300, "Mail/Abs");
    mailName = Felder::zeile(mail, 300, "Mail/Name");
    adrL = layoutZahl("Mail/AdrL");
    adrT = layoutZahl("Mail/AdrT");
    adrPt = schriftZahl("Mail/AdrPt");
    textL = layoutZahl("Mail/L");
    textT = layoutZahl("Mail/T");
    textR = layoutZahl("Mail/R");
    textB = layoutZahl("Mail/B");
    textPt = schriftZahl("Mail/Pt");

    QGridLayout* m = new QGridLayout(mail);
    m->addWidget(new QLabel("Mailausgang:"), 1, 1);
    const QList<std::tuple<QString, QLineEdit*, QString, QLineEdit*>> mailZeilen = {
        {"Mailserver", mailHost, "Port", mailPort},
        {"Auth. User", mailUser, "Passwort", mailPasswd},
        {"Absender", mailAbs, "Name", mailName}};
    int row = 2;
    for (const auto& [l1, f1, l2, f2] : mailZeilen) {
        m->addWidget(new QLabel(l1), row, 1);
        // Spans columns 2 to 6, the space that the small number fields of the letter paper share
        // below, so that the second label and field of both blocks line up in columns 7 and 8.
        m->addWidget(f1, row, 2, 1, 5);
        m->addWidget(new QLabel(l2), row, 7);
        m->addWidget(f2, row, 8);
        ++row;
    }
    // The three server rows end at row 4, so the fixed row numbers from here on depend on the
    // length of that list.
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
    // Column 6 holds no widget of its own in the letter rows and takes the spare width; the empty
    // row 9 takes the spare height and keeps the fields at the top.
    m->setColumnStretch(6, 1);
    m->setRowStretch(9, 1);
    return mail;
}

// "Zuwendungsbest.": the fields at the top left.
QWidget* Setup::seiteZuwendung()
{
    QWidget* zuwendung = new QWidget;
    spendeAdr1 = Felder::zeile(zuwendung, 400, "Spende/Adr1");
    spendeAdr2 = Felder::zeile(zuwendung, 400, "Spende/Adr2");
    spendeAdr3 = Felder::zeile(zuwendung, 400, "Spende/Adr3");
    spendeAbs = Felder::zeile(zuwendung, 500, "Spende/Abs");
    spendeOrt = Felder::zeile(zuwendung, 300, "Spende/Ort");
    spendeFunkt = Felder::zeile(zuwendung, 500, "Spende/Funkt");
    spendeMin = benannt(Felder::betrag(zuwendung), "Spende/Min");
    // Stays in the field when no minimum is stored, because laden() sets this field only if the
    // key exists.
    spendeMin->setValue(50.0);

    QGridLayout* z = new QGridLayout(zuwendung);
    const QList<QPair<QString, QWidget*>> zuwendungZeilen = {
        {"Adr. 1.Zeile", spendeAdr1}, {"Adr. 2.Zeile", spendeAdr2}, {"Adr. 3.Zeile", spendeAdr3},
        {"Absender", spendeAbs},      {"Ort", spendeOrt},           {"Funktion", spendeFunkt},
        {"Min.Betrag", spendeMin}};
    int row = 1;
    for (const auto& zz : zuwendungZeilen) {
        z->addWidget(new QLabel(zz.first), row, 1);
        z->addWidget(zz.second, row, 2);
        ++row;
    }
    // The rows above end at 7, so the empty row 8 and the empty column 3 take the spare space.
    z->setRowStretch(8, 1);
    z->setColumnStretch(3, 1);
    return zuwendung;
}

// Deletes the fields before the base class clears up the remaining children. A deleted QObject
// leaves its parent's child list, so nothing is deleted twice. The captions go last, since each
// account field was given a pointer to its caption.
Setup::~Setup()
{
    const QList<QWidget*> felder = {
        speichernKnopf, abbruchKnopf, gliederung, beitragAb, abgrAktiv,   abgrPassiv, bankGeb,
        prefGliederung, prefMitglied, addMitglied, prefLief, mailHost,    mailPort,   mailUser,
        mailPasswd,     mailAbs,      mailName,    adrL,     adrT,        adrPt,      textL,
        textT,          textR,        textB,       textPt,   spendeAdr1,  spendeAdr2, spendeAdr3,
        spendeAbs,      spendeOrt,    spendeFunkt, spendeMin};
    qDeleteAll(felder);
    qDeleteAll(kontoTexte);
}

// Fills the fields from a single read of the stored parameters. Line edits are handled in one loop
// through their object names; the fields that need a conversion or have another type follow one by
// one.
void Setup::laden()
{
    // A failed read shows what an empty table shows.
    ParameterSpeicher::Werte gelesen;
    ParameterSpeicher::gruppe(QString(), &gelesen);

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
        // The default applies both to a missing key and to a stored empty text. Example: Mail/Port
        // then shows 25, while Mail/Host has no entry in vorgaben and stays empty.
        if (e->text().isEmpty() && vorgaben.contains(e->objectName()))
            e->setText(vorgaben.value(e->objectName()));
    }

    if (gelesen.contains("General/Gliederung"))
        gliederung->setText(gelesen.value("General/Gliederung"));
    const QString ab = gelesen.value("General/BeitragAb");
    // The reverse of beitragCodes in pFelder(). A missing or unknown code selects the first entry,
    // which is saved as M.
    beitragAb->setCurrentIndex(ab == "J" ? 1 : ab == "X" ? 2 : 0);
    // A missing or unreadable value becomes 0, so the field then shows 0 and not an empty text.
    addMitgliedWert = gelesen.value("Konten/AddMitglied").toLongLong();
    addMitglied->setText(QString::number(addMitgliedWert));
    // Stored in cents: 5000 is shown as 50.
    if (gelesen.contains("Spende/Min"))
        spendeMin->setValue(gelesen.value("Spende/Min").toDouble() / 100);
}

// Turns the fields into the texts to be stored, without writing anything yet. The entries below
// must match schluessel one for one, 30 in each; a swapped pair would store values under the wrong
// keys with no error.
void Setup::pFelder()
{
    static const char* const beitragCodes[] = {"M", "J", "X"};
    const int ab = beitragAb->currentIndex();
    addMitgliedWert = addMitglied->text().toLongLong();
    spendeMinCent = Felder::cent(spendeMin);
    // Brings the number into plain form, so 012 is stored as 12. Text that is no number would
    // become 0, which is why pWrite() checks the numbers first.
    auto zahl = [](const QLineEdit* e) { return QString::number(e->text().toInt()); };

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

// Replaces the dialog's settings in one transaction: its two keys of the
// group General and the whole groups Konten, Mail and Spende. False, with
// nothing changed, when any statement fails.
bool Setup::speichern()
{
    ParameterSpeicher::Werte gruppen[3];
    const QString namen[3] = {"Konten", "Mail", "Spende"};
    ParameterSpeicher::Werte allgemein;
    // Sorts the texts by group before the transaction begins. Example: Mail/Port goes to
    // gruppen[1], while General/BeitragAb gives -1 and goes to allgemein.
    for (int i = 0; i < anzahl; ++i) {
        const QString key = schluessel[i];
        const int g = key.startsWith("Konten/") ? 0 : key.startsWith("Mail/") ? 1 : key.startsWith("Spende/") ? 2 : -1;
        (g < 0 ? allgemein : gruppen[g]).insert(key, werte.at(i));
    }
    SqlTransaktion t;
    if (!t.begin())
        return false;
    // General is written key by key, because this dialog owns only two of its keys and replacing
    // the group would drop the others.
    for (auto it = allgemein.cbegin(); it != allgemein.cend(); ++it)
        if (!ParameterSpeicher::schreiben(it.key(), it.value()))
            return false;
    // A key of these three groups that is not listed in schluessel does not survive the
    // replacement, so a new setting under one of these names must be added there too.
    for (int g = 0; g < 3; ++g)
        if (!ParameterSpeicher::gruppeErsetzen(namen[g], gruppen[g]))
            return false;
    // The early returns above leave without a commit; only this call makes the changes last.
    return t.commit();
}

void Setup::pWrite()
{
    // Must come before pFelder(), whose conversions would quietly turn an invalid number into 0.
    // On a refusal the dialog stays open with the entries as they are.
    if (!Felder::zahlenGueltig(this))
        return;
    pFelder();
    if (!speichern()) {
        // After a failure the dialog also stays open, so the user can try again without typing
        // everything anew.
        Meldung::fehler("Setup", SqlFehlerText("Fehler beim Speichern"));
        return;
    }
    // Everything the program keeps of these settings follows them.
    DateiStand::neuLesen();
    close();
}

// Closes without reading the fields, so changed entries are dropped and the stored settings
// remain.
void Setup::pCancel()
{
    close();
}

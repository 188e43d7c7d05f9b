// A file that takes its name only once it was written whole, with no more
// permissions than the database file grants.

#include <QDir>
#include <QFile>
#include <QtTest>


#include <sys/stat.h>

#include "core/schreibdatei.h"
#include "tests/support/dateien.h"
#include "tests/support/testdb.h"
#include "tests/support/testmain.h"
#include "tests/support/volleablage.h"

namespace {

// The files of a directory but the ballast of a full one.
QStringList dateien(const QString& dir)
{
    QStringList d = QDir(dir).entryList(QDir::Files | QDir::System);
    d.removeAll("ballast");
    return d;
}

}  // namespace

class TstSchreibDatei : public QObject
{
    Q_OBJECT

private slots:
    void ganzOderGarNicht_data();
    void ganzOderGarNicht();
    void verknuepfung();
    void rechteDesZiels_data();
    void rechteDesZiels();
};

void TstSchreibDatei::ganzOderGarNicht_data()
{
    QTest::addColumn<QString>("fall");
    QTest::newRow("written whole") << "ganz";
    QTest::newRow("full disk") << "voll";
    QTest::newRow("discarded") << "verworfen";
    QTest::newRow("missing directory") << "fehlt";
}

// Until the new file is complete the target is the old one, and whatever
// goes wrong leaves it so, with no new file beside it.
void TstSchreibDatei::ganzOderGarNicht()
{
    QFETCH(QString, fall);
    TestDb db;
    VolleAblage ablage;
    QVERIFY(ablage.isValid());
    const QString ziel = fall == "fehlt" ? ablage.filePath("fehlt/ziel.dat") : ablage.filePath("ziel.dat");
    if (fall != "fehlt")
        QVERIFY(schreibeDatei(ziel, "alt"));
    const QByteArray neu(100 * 1024, 'n');
    {
        SchreibDatei f(ziel);
        if (fall == "fehlt") {
            QVERIFY(!f.oeffnen());
            QCOMPARE(f.fehler(), QString("Datei oder Verzeichnis nicht gefunden"));
            QVERIFY(!QFile::exists(ziel));
            return;
        }
        QVERIFY(f.oeffnen());
        if (fall == "voll")
            QVERIFY(ablage.fuellen(0));
        const bool geschrieben = f.schreiben(neu);
        QCOMPARE(geschrieben, fall != "voll");
        QCOMPARE(dateiInhalt(ziel), QByteArray("alt"));
        if (fall == "verworfen")
            f.verwerfen();
        QCOMPARE(f.abschliessen(), fall == "ganz");
        if (fall == "voll")
            QCOMPARE(f.fehler(), QString("Auf dem Gerät ist kein Speicherplatz mehr verfügbar"));
    }
    QCOMPARE(dateiInhalt(ziel), fall == "ganz" ? neu : QByteArray("alt"));
    QCOMPARE(dateien(ablage.pfad()), QStringList({"ziel.dat"}));
}

// A link stays a link: the file it points to is replaced. A device is no
// file of the program's: it is refused and left alone.
void TstSchreibDatei::verknuepfung()
{
    TestDb db;
    const QString echt = db.filePath("echt.dat");
    const QString link = db.filePath("link.dat");
    QVERIFY(schreibeDatei(echt, "alt"));
    QVERIFY(QFile::link(echt, link));
    SchreibDatei f(link);
    QVERIFY(f.oeffnen() && f.schreiben("neu") && f.abschliessen());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(dateiInhalt(echt), QByteArray("neu"));

    SchreibDatei geraet("/dev/null");
    QVERIFY(!geraet.oeffnen());
    QCOMPARE(geraet.fehler(), QString("Keine gewöhnliche Datei"));
    QVERIFY(QFileInfo("/dev/null").exists() && !QFileInfo("/dev/null").isFile());
}

void TstSchreibDatei::rechteDesZiels_data()
{
    QTest::addColumn<int>("datenbank");
    QTest::addColumn<int>("ziel");
    QTest::addColumn<int>("ergebnis");
    QTest::newRow("new file, database 0600") << 0600 << -1 << 0600;
    QTest::newRow("new file, database 0644") << 0644 << -1 << 0644;
    QTest::newRow("0644 target, database 0600") << 0600 << 0644 << 0600;
    QTest::newRow("0600 target, database 0644") << 0644 << 0600 << 0600;
    QTest::newRow("0640 target, database 0664") << 0664 << 0640 << 0640;
}

// The new file has no more than the database grants and no more than the
// file it replaces had; under umask 022.
void TstSchreibDatei::rechteDesZiels()
{
    QFETCH(int, datenbank);
    QFETCH(int, ziel);
    QFETCH(int, ergebnis);
    TestDb db;
    QCOMPARE(::chmod(QFile::encodeName(db.path()).constData(), mode_t(datenbank)), 0);
    const QString pfad = db.filePath("ziel.dat");
    if (ziel >= 0) {
        QVERIFY(schreibeDatei(pfad, "alt"));
        QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), mode_t(ziel)), 0);
    }
    const Umask umask(022);
    SchreibDatei f(pfad);
    QVERIFY(f.oeffnen() && f.schreiben("neu") && f.abschliessen());
    QCOMPARE(QString::number(dateiModus(pfad), 8), QString::number(ergebnis, 8));
}

VEMO_TEST_MAIN(TstSchreibDatei)
#include "tst_schreibdatei.moc"

#ifndef VEMO_BENCHVEREIN_H
#define VEMO_BENCHVEREIN_H

// A large association to measure on, generated into a database file.
//
// Its size is given as a factor of a medium one (1): 1,000 structure units
// on five levels, 50,000 members, 100,000 bookings (200,000 account lines)
// over the last ten years, 20,000 contribution records among them, 50
// suppliers, 100 accounts beside the usual chart, and a bank-code table of
// 16,000 branches that does not grow with the association. The factor 10
// gives 10,000 units, 500,000 members, 2 million account lines and 200,000
// contribution records; 0.1 a tenth of the medium one.
//
// Every member has an address; 57 in a hundred pay by direct debit and 3
// had a debit returned, each of them with a bank connection (one in a
// hundred with an IBAN in the account field, one in two hundred with an
// unknown bank code), the others pay in advance. One member in fifty has
// left. Every active member is paid up to the end of last year, so a
// payment run made today takes them all. The own unit is the federal one;
// the settings are those of the demo association.
//
// VereinErzeugen writes a new file; VereinVorrat keeps one file per factor
// beside the benchmark programs and makes it again when it is missing, was
// made before today or from another schema, so several benchmarks share it. A benchmark that
// changes the database works on a copy (VereinKopie).
//
//     const QString datei = VereinKopie(10, dir.path());   // 10x, writable
//     QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
//     db.setDatabaseName(datei);
//
// The generator runs on SQLite alone (no Qt connection), in a few seconds
// for the factor 1 and about a minute for 10.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "core/adressspeicher.h"
#include "core/util.h"

// The numbers of things in an association of a given factor.
struct VereinMass {
    int einheiten = 0;
    int mitglieder = 0;
    int buchungen = 0;  // two account lines each
    int spenden = 0;    // contribution records, each on a booking of its own
    int lieferanten = 0;
    int konten = 0;     // accounts beside the usual chart

    explicit VereinMass(double faktor)
        : einheiten(std::lround(1000 * faktor))
        , mitglieder(std::lround(50000 * faktor))
        , buchungen(std::lround(100000 * faktor))
        , spenden(std::lround(20000 * faktor))
        , lieferanten(std::max(1L, std::lround(50 * faktor)))
        , konten(std::max(1L, std::lround(100 * faktor)))
    {
    }
    // Units per level 0 to 4.
    int ebene(int e) const
    {
        const int land = 16;
        const int bezirk = std::max(1, einheiten * 16 / 1000);
        const int kreis = std::max(1, einheiten * 160 / 1000);
        switch (e) {
        case 0:
            return 1;
        case 1:
            return land;
        case 2:
            return bezirk;
        case 3:
            return kreis;
        default:
            return std::max(1, einheiten - 1 - land - bezirk - kreis);
        }
    }
};

namespace verein_detail {

inline const char* const nachnamen[] = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
    "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
    "Lehmann", "Schmid", "Schulze", "Maier", "Köhler", "Herrmann", "König", "Walter", "Mayer", "Huber",
    "Kaiser", "Fuchs", "Peters", "Lang", "Scholz", "Möller", "Weiß", "Jung", "Hahn", "Schubert",
    "Vogel", "Friedrich", "Keller", "Günther", "Frank", "Berger", "Winkler", "Roth", "Beck", "Lorenz",
    "Baumann", "Franke", "Albrecht", "Schuster", "Simon", "Ludwig", "Böhm", "Winter", "Kraus", "Martin",
    "Schumacher", "Krämer", "Vogt", "Stein", "Jäger", "Otto", "Sommer", "Groß", "Seidel", "Heinrich",
    "Brandt", "Haas", "Schreiber", "Graf", "Schulte", "Dietrich", "Ziegler", "Kuhn", "Kühn", "Pohl",
    "Engel", "Horn", "Busch", "Bergmann", "Thomas", "Voigt", "Sauer", "Arnold", "Wolff", "Pfeiffer",
    "Özdemir", "Yilmaz", "Kaya", "Nowak", "Kowalski", "Papadopoulos", "Rossi", "von Bülow", "O'Brien", "Ølstad"};
inline const char* const vornamen[] = {
    "Anna", "Jürgen", "Hans-Peter", "Käthe", "Günther", "Ayşe", "Yvonne", "Björn", "Lena", "Fritz",
    "Renate", "Klaus", "Ulrike", "Sören", "Maria", "Otto", "Ida", "Dieter", "Charlotte", "Cem",
    "Thomas", "Sabine", "Michael", "Monika", "Stefan", "Petra", "Andreas", "Claudia", "Frank", "Susanne",
    "Jörg", "Birgit", "Uwe", "Gisela", "Ralf", "Heike", "Bernd", "Franziska", "Matthias", "Zoë"};
inline const char* const orte[] = {
    "Lindenau", "Birkenhain", "Mühlbach", "Eichberg", "Westfeld", "Nordheim", "Südmark", "Altdorf",
    "Neustadt", "Bergheim", "Rosenthal", "Grünwald", "Steinbach", "Wiesental", "Buchholz", "Lauterbach",
    "Königsbrück", "Weißenfels", "Großenhain", "Bad Düben"};
inline const char* const strassen[] = {
    "Hauptstraße", "Schulstraße", "Gartenstraße", "Bahnhofstraße", "Dorfstraße", "Bergstraße",
    "Lindenstraße", "Kirchstraße", "Am Markt", "Mühlgasse", "Birkenweg", "Waldstraße", "Goethestraße",
    "Schillerstraße", "Rosenweg", "Am Anger"};

template <size_t N>
int anzahl(const char* const (&)[N])
{
    return int(N);
}

// The search key of a name, as the program stores it: suchname(name1, name2).
inline void suchnameSql(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto text = [](sqlite3_value* v) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    };
    const QByteArray k = SuchName(text(argv[0]), text(argv[1])).toUtf8();
    sqlite3_result_text(ctx, k.constData(), int(k.size()), SQLITE_TRANSIENT);
}

// The schema the generator prepares a file with.
inline QByteArray schema()
{
    QFile f(QStringLiteral(VEMO_SOURCE_DIR) + "/db/schema.sql");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a kept file was made of: the day and the schema.
inline QString stempel()
{
    return QDate::currentDate().toString("yyyy-MM-dd") + " "
        + QCryptographicHash::hash(schema(), QCryptographicHash::Sha1).toHex().left(12);
}

inline QString literal(const QString& s)
{
    return "'" + QString(s).replace('\'', '`') + "'";
}

// The statement `sql` with each {NAME} replaced by its value; SQL's "%" and
// the formats of printf stay as they are.
inline QString einsetzen(QString sql, const QList<QPair<QString, QString>>& werte)
{
    for (const auto& w : werte)
        sql.replace("{" + w.first + "}", w.second);
    return sql;
}

// A temporary table of texts, numbered from 0.
template <size_t N>
QString liste(const char* name, const char* const (&texte)[N])
{
    QString sql = "CREATE TEMP TABLE " + QString(name) + " (i INTEGER PRIMARY KEY, t TEXT); INSERT INTO " + name
        + " VALUES ";
    for (size_t i = 0; i < N; ++i)
        sql += (i ? ",(" : "(") + QString::number(i) + "," + literal(QString::fromUtf8(texte[i])) + ")";
    return sql + ";";
}

// The short name of unit `k` of level `e`, as an SQL expression of k.
inline QString kuerzel(int e, const QString& k)
{
    static const char* const format[5] = {"", "LV%02d", "BZ%04d", "KV%05d", "OV%05d"};
    return e == 0 ? QString("'BUND'") : "printf('" + QString(format[e]) + "'," + k + ")";
}

// Settings, text modules, the chart and the split parameters, as in the
// demo association, with the federal unit as the own one.
inline QStringList einstellungen()
{
    QStringList s;
    s << "INSERT INTO parameter (key,wert) VALUES ('General/Gliederung','BUND'),('General/BeitragAb','M'),"
         "('Konten/AbgrAktiv','1900'),('Konten/AbgrPassiv','1950'),('Konten/BankGeb','3900'),"
         "('Konten/PrefGliederung','50'),('Konten/PrefMitglied','60'),('Konten/AddMitglied','100000'),"
         "('Konten/PrefLief','70'),('Mail/Host','127.0.0.1'),('Mail/Port','25'),"
         "('Mail/Abs','schatzmeister@velmarogruppe.example'),('Mail/Name','Velmarogruppe'),"
         "('Spende/Adr1','Velmarogruppe Bundesverband'),('Spende/Adr2','Unter den Eichen 1'),"
         "('Spende/Adr3','10117 Berlin'),('Spende/Abs','Velmarogruppe, Unter den Eichen 1, 10117 Berlin'),"
         "('Spende/Ort','Berlin'),('Spende/Funkt','Bundesschatzmeisterin'),('Spende/Min','5000'),"
         "('Zahlungen/TageLast','7'),('Zahlungen/TageMahn1','7'),('Zahlungen/TageMahn2','7'),"
         "('Zahlungen/TageMahn3','7'),('Zahlungen/KontoDtaus','1200'),"
         "('dtaus/name','VELMAROGRUPPE BUNDESVERBAND'),('dtaus/konto','3001234567'),"
         "('dtaus/blz','10000003'),('dtaus/datei','DTAUS0.TXT'),('Bench/Verein','{STEMPEL}');";
    for (const char* art : {"Rech", "RechNeu", "Last", "LastNeu", "Platz", "Mahn1", "Mahn2", "Mahn3"})
        for (const char* form : {"M", "B"}) {
            const QString bez = QString(art).toUpper() + "-" + form;
            s << "INSERT INTO parameter (key,wert) VALUES ('Zahlungen/Text" + QString(art) + form + "','" + bez
                    + "'); INSERT INTO textbaustein (bez,beschreibung,subject,inhalt) VALUES ('" + bez + "','" + art
                    + "','Mitgliedsbeitrag %jahr%','Liebe(r) %vname% %nname%,\n\nIhr Beitrag für %jahr%: "
                      "%betrag% EUR.\n\nMit freundlichen Grüßen');";
        }
    s << "INSERT INTO kontenplan (konto,text,abgrart) VALUES ('0800','Reinvermögen',' '),('1000','Kasse',' '),"
         "('1200','Bank Girokonto',' '),('1400','Sonstige Forderungen','O'),('1900','Aktive Rechnungsabgrenzung','S'),"
         "('1950','Passive Rechnungsabgrenzung','S'),('2000','Mitgliedsbeiträge',' '),"
         "('2100','Mandatsträgerbeiträge',' '),('2200','Spenden natürlicher Personen',' '),"
         "('2210','Spenden anonym',' '),('2250','Spenden juristischer Personen',' '),('2300','Sachspenden',' '),"
         "('2400','Aufwandsspenden',' '),('3100','Miete und Raumkosten',' '),('3200','Bürobedarf',' '),"
         "('3300','Porto und Telefon',' '),('3400','Veranstaltungen',' '),('3900','Bankgebühren',' ');";
    s << "INSERT INTO kontenplan (konto,text,abgrart) SELECT printf('4%04d',i),"
         "'Aufwand '||(SELECT t FROM ort WHERE ort.i=zahl.i % 20)||' '||i,' ' FROM zahl WHERE i<{KONTEN};";
    s << "INSERT INTO spendenparam (art,prozint,prozbuv,prozlv,prozbzv,prozkv,prozov,midbuchung,kontokasse,kontobank,"
         "kontoanonkasse,kontoanonbank,kontojurkasse,kontojurbank,kostkasse,kostbank,kostanonkasse,kostanonbank,"
         "kostjurkasse,kostjurbank) VALUES "
         "('Z',0,0,0,0,10000,0,'N','2200','2200','2210','2210','2250','2250','WAHLKAMPF %Jahr%','WAHLKAMPF %Jahr%',"
         "'WAHLKAMPF %Jahr%','WAHLKAMPF %Jahr%','WAHLKAMPF %Jahr%','WAHLKAMPF %Jahr%'),"
         "('G',0,1000,2000,0,5000,2000,'N','2200','2200','2210','2210','2250','2250','SPENDE %Jahr%','SPENDE %Jahr%',"
         "'SPENDE ANONYM %Jahr%','SPENDE ANONYM %Jahr%','SPENDE JUR %Jahr%','SPENDE JUR %Jahr%'),"
         "('A',0,0,0,0,10000,0,'N','2400','2400','2400','2400','2400','2400','EHRENAMT %Jahr%','EHRENAMT %Jahr%',"
         "'EHRENAMT %Jahr%','EHRENAMT %Jahr%','EHRENAMT %Jahr%','EHRENAMT %Jahr%'),"
         "('S',0,0,0,0,10000,0,'N','2300','2300','2300','2300','2300','2300','SACHSPENDE %Jahr%',"
         "'SACHSPENDE %Jahr%','SACHSPENDE %Jahr%','SACHSPENDE %Jahr%','SACHSPENDE %Jahr%','SACHSPENDE %Jahr%'),"
         "('M',0,2000,3000,0,3500,1500,'J','2000','2000','2000','2000','2000','2000','BEITRAG %Jahr%',"
         "'BEITRAG %Jahr%','BEITRAG %Jahr%','BEITRAG %Jahr%','BEITRAG %Jahr%','BEITRAG %Jahr%'),"
         "('T',0,0,5000,0,5000,0,'N','2100','2100','2100','2100','2100','2100','MANDAT %Jahr%','MANDAT %Jahr%',"
         "'MANDAT %Jahr%','MANDAT %Jahr%','MANDAT %Jahr%','MANDAT %Jahr%');";
    return s;
}

// Structure units: number k of level e has the parent k modulo the size of
// the level above; the booking accounts count on over the levels.
inline QStringList einheiten(const VereinMass& m)
{
    QStringList s;
    int bukto = 0;
    for (int e = 0; e < 5; ++e) {
        const QString oben = e == 0 ? QString("''") : kuerzel(e - 1, "k % " + QString::number(m.ebene(e - 1)));
        s << "INSERT INTO verband (namekurz,gegruendet,ebene,teilvon,bukto,vorsitzname,schatzname) SELECT "
                + kuerzel(e, "k") + ",'1990-10-03'," + QString::number(e) + "," + oben + ",printf('%05d',k+"
                + QString::number(bukto) + "),'Vorsitz '||k,'Schatzmeister '||k FROM (SELECT i AS k FROM zahl "
                + "WHERE i<" + QString::number(m.ebene(e)) + ");";
        bukto += m.ebene(e);
    }
    s << "INSERT INTO adresse (art,key,suchname,name1,plz,ort) SELECT 'V',namekurz,"
         "suchname('Velmarogruppe '||namekurz,''),'Velmarogruppe '||namekurz,'10117','Berlin' FROM verband;";
    s << "CREATE TEMP TABLE ov (i INTEGER PRIMARY KEY, namekurz TEXT);"
         "INSERT INTO ov SELECT rowid-(SELECT min(rowid) FROM verband WHERE ebene=4),namekurz FROM verband "
         "WHERE ebene=4 ORDER BY rowid;";
    return s;
}

// Members with address, and a bank connection for those paying by debit;
// the bank-code table; the suppliers.
inline QStringList mitglieder()
{
    QStringList s;
    s << "INSERT INTO mitglied (mid,intnr,gliederung,sex,nation,tel,gebdat,zahlart,beitrag,eintritt,"
         "austritt,bezahlt,zahlstatus,statusdatum) SELECT mid,mid,"
         "(SELECT namekurz FROM ov WHERE ov.i=mid*37 % {ORTSVERBAENDE}),"
         "CASE mid % 2 WHEN 0 THEN 'W' ELSE 'M' END,'deutsch','0351 '||mid,"
         "printf('%04d-%02d-%02d',1940+mid % 60,1+mid % 12,1+mid % 28),"
         "CASE WHEN mid % 100<57 THEN 'L' WHEN mid % 100<60 THEN 'G' ELSE 'V' END,3600+mid % 5*1200,"
         "printf('%04d-%02d-01',{JAHR}-1-mid % 30,1+mid % 12),"
         "CASE WHEN mid % 50=0 THEN '{VORJAHR}-06-30' ELSE '2200-01-01' END,'{VORJAHR}-12-31',' ',"
         "'{VORJAHR}-02-10' FROM (SELECT i+1 AS mid FROM zahl WHERE i<{MITGLIEDER});";
    s << "INSERT INTO adresse (art,key,suchname,name1,name2,strasse,plz,ort,mail) "
         "SELECT 'M',"
             + MitgliedKeySql("mid") + ",suchname(n,v),n,v,"
         "(SELECT t FROM strasse WHERE strasse.i=mid % 16)||' '||(1+mid % 120),"
         "CASE WHEN mid % 500=0 THEN 'ZZZZZ' ELSE printf('%05d',1067+mid*7919 % 98000) END,"
         "(SELECT t FROM ort WHERE ort.i=mid*3 % 20),"
         "CASE WHEN mid % 5<2 THEN 'mitglied'||mid||'@example.org' ELSE '' END "
         "FROM (SELECT mid,{NN} AS n,{VN} AS v FROM (SELECT i+1 AS mid FROM zahl WHERE i<{MITGLIEDER}));";
    s << "INSERT INTO blzdatei (land,blz,name,pruefart,bic) SELECT 'D',printf('%d',10000000+i % 4000*17+3),"
         "printf('%-27s','Bank '||(i % 4000)||' Filiale '||(i/4000)),'00','' FROM zahl WHERE i<16000;";
    s << "INSERT INTO bankverbindung (art,key,inhaber,nummer,blz,bank) "
         "SELECT 'M',"
             + MitgliedKeySql("mid") + ",{VN}||' '||{NN},"
         "CASE WHEN mid % 100=7 THEN 'DE89 3704 0044 0532 '||mid ELSE printf('%d',1000000+mid*7) END,"
         "CASE WHEN mid % 200=9 THEN '99999999' ELSE printf('%d',10000000+mid*31 % 4000*17+3) END,'Bank' "
         "FROM (SELECT i+1 AS mid FROM zahl WHERE i<{MITGLIEDER}) WHERE mid % 100<60;";
    s << "INSERT INTO lieferant (bez,tel,bukto,zahlart) SELECT printf('LIEF%04d',i),'0351 7'||i,"
         "printf('%03d',i),' ' FROM zahl WHERE i<{LIEFERANTEN};"
         "INSERT INTO adresse (art,key,suchname,name1,plz,ort) SELECT 'L',printf('LIEF%04d',i),"
         "suchname(n,''),n,printf('%05d',1067+i*7919 % 98000),'Lindenau' FROM (SELECT i,'Firma '||"
         "(SELECT t FROM nname WHERE nname.i=zahl.i % (SELECT count(*) FROM nname))||' '||i AS n FROM zahl WHERE i<{LIEFERANTEN});";
    return s;
}

// Bookings, day by day over ten years up to today. Every SCHRITT-th is a
// contribution of a member (one in 41 of them a refund), with its record,
// the receipt printed up to the year before last; of the others a quarter
// each are expenses, fees on members' accounts, expenses on the further
// accounts and grants to units.
inline QStringList buchungen()
{
    QStringList s;
    s << "CREATE TEMP TABLE buchung (i INTEGER PRIMARY KEY, datum TEXT, lfd INT, spende INT, mid INT, "
         "art TEXT, konto TEXT, gegen TEXT, cent INT, kost TEXT, text TEXT);"
         "INSERT INTO buchung SELECT i,date('{START}','+'||(i/{PROTAG})||' days'),i % {PROTAG}+1,"
         "CASE WHEN i % {SCHRITT}=0 THEN i/{SCHRITT} ELSE -1 END,(i*7919) % {MITGLIEDER}+1,'','','',"
         "1000+i % 97*100,'','' FROM zahl WHERE i<{BUCHUNGEN};";
    s << "UPDATE buchung SET art=CASE WHEN spende % 100<60 THEN 'M' WHEN spende % 100<85 THEN 'G' "
         "WHEN spende % 100<93 THEN 'Z' WHEN spende % 100<97 THEN 'A' WHEN spende % 100<98 THEN 'S' ELSE 'T' END,"
         "cent=CASE WHEN spende % 41=40 THEN -(1000+i % 9*500) ELSE cent END WHERE spende>=0;";
    s << "UPDATE buchung SET konto='1200',gegen=CASE art WHEN 'M' THEN '2000' WHEN 'T' THEN '2100' "
         "WHEN 'A' THEN '2400' WHEN 'S' THEN '2300' ELSE '2200' END,"
         "kost=CASE art WHEN 'M' THEN 'BEITRAG ' ELSE 'SPENDE ' END||substr(datum,1,4),text='MID '||mid "
         "WHERE spende>=0;";
    s << "UPDATE buchung SET "
         "konto=CASE i % 4 WHEN 0 THEN '3'||(1+i/4 % 4)||'00' WHEN 1 THEN '60'||(100000+mid) "
         "WHEN 2 THEN printf('4%04d',i % {KONTEN}) ELSE '50'||printf('%05d',i % {EINHEITEN}) END,"
         "gegen=CASE i % 4 WHEN 1 THEN '2000' ELSE '1200' END,"
         "kost=CASE i % 4 WHEN 1 THEN 'BEITRAG '||substr(datum,1,4) ELSE '' END,"
         "text=CASE i % 4 WHEN 1 THEN 'MID '||mid WHEN 3 THEN 'Zuschuss' ELSE 'Rechnung '||i END "
         "WHERE spende<0;";
    s << "INSERT INTO journdat (datum,lfd,kost,beleg,extlfd,butext,erfasst,art,beschluss) "
         "SELECT datum,lfd,kost,'B'||i,'0',text,datum||' 10:00:00','','' FROM buchung ORDER BY i;"
         "INSERT INTO kgkto (datum,lfd,kg,konto,cent) SELECT datum,lfd,kg,"
         "CASE kg WHEN 1 THEN konto ELSE gegen END,CASE kg WHEN 1 THEN cent ELSE -cent END "
         "FROM buchung, (SELECT 1 AS kg UNION ALL SELECT 2) ORDER BY i,kg;";
    s << "INSERT INTO spende (jdatum,jlfd,mid,sortname,art,gliederung,quittung,prozint,prozbuv,prozlv,"
         "prozbzv,prozkv,prozov) SELECT b.datum,b.lfd,b.mid,a.name1||', '||a.name2||', '||a.key,b.art,"
         "m.gliederung,CASE WHEN b.datum<'{VORJAHR}-01-01' THEN (substr(b.datum,1,4)+1)||'-02-15' "
         "ELSE '1900-01-01' END,p.prozint,p.prozbuv,p.prozlv,p.prozbzv,p.prozkv,p.prozov FROM buchung b "
         "JOIN mitglied m ON m.mid=b.mid JOIN adresse a ON a.art='M' AND a.key="
             + MitgliedKeySql("b.mid") + " JOIN spendenparam p ON p.art=b.art WHERE b.spende>=0 ORDER BY b.i;";
    return s;
}

// The statements that fill the association, in order.
inline QStringList statements(const VereinMass& m, const QDate& heute)
{
    const int jahr = heute.year();
    // Bookings per day, so that they span ten years.
    const int proTag = (m.buchungen + 3649) / 3650;
    const QList<QPair<QString, QString>> werte = {
        {"STEMPEL", stempel()},
        {"START", heute.addDays(1 - (m.buchungen + proTag - 1) / proTag).toString("yyyy-MM-dd")},
        {"JAHR", QString::number(jahr)},
        {"VORJAHR", QString::number(jahr - 1)},
        {"PROTAG", QString::number(proTag)},
        {"SCHRITT", QString::number(std::max(1, m.buchungen / std::max(1, m.spenden)))},
        {"MITGLIEDER", QString::number(m.mitglieder)},
        {"BUCHUNGEN", QString::number(m.buchungen)},
        {"EINHEITEN", QString::number(m.einheiten)},
        {"KONTEN", QString::number(m.konten)},
        {"LIEFERANTEN", QString::number(m.lieferanten)},
        {"ORTSVERBAENDE", QString::number(m.ebene(4))},
        {"ZAHLEN", QString::number(std::max({m.mitglieder, m.buchungen, m.einheiten, 16000}))},
        {"NN", "(SELECT t FROM nname WHERE nname.i=mid*7 % " + QString::number(anzahl(nachnamen)) + ")"},
        {"VN", "(SELECT t FROM vname WHERE vname.i=mid*13 % " + QString::number(anzahl(vornamen)) + ")"},
    };
    // Numbers 0 to n-1 for the statements that follow.
    QStringList s = {"CREATE TEMP TABLE zahl (i INTEGER PRIMARY KEY); "
                     "WITH RECURSIVE z(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM z WHERE i+1<{ZAHLEN}) "
                     "INSERT INTO zahl SELECT i FROM z;"};
    s << liste("nname", nachnamen) << liste("vname", vornamen) << liste("ort", orte) << liste("strasse", strassen);
    s << einstellungen() << einheiten(m) << mitglieder() << buchungen();
    for (QString& sql : s)
        sql = einsetzen(sql, werte);
    return s;
}

inline bool ausfuehren(sqlite3* db, const QString& sql, QString* fehler)
{
    char* text = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &text) == SQLITE_OK)
        return true;
    if (fehler)
        *fehler = QString::fromUtf8(text) + "\n" + sql.left(300);
    sqlite3_free(text);
    return false;
}

}  // namespace verein_detail

// Writes an association of the factor `faktor` into the file `datei`,
// replacing it; the bookings end today. False, with the reason in *fehler
// when given, when a statement fails.
inline bool VereinErzeugen(const QString& datei, double faktor, QString* fehler = nullptr)
{
    using namespace verein_detail;
    QFile::remove(datei);
    QFile::remove(datei + "-journal");
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(datei).constData(), &db) != SQLITE_OK) {
        if (fehler)
            *fehler = "cannot open " + datei;
        sqlite3_close(db);
        return false;
    }
    const QByteArray tabellen = schema();
    bool ok = !tabellen.isEmpty() && ausfuehren(db, QString::fromUtf8(tabellen), fehler)
        && ausfuehren(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-200000", fehler)
        && sqlite3_create_function(db, "suchname", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, suchnameSql,
                                   nullptr, nullptr)
               == SQLITE_OK;
    // The indexes stay while the tables fill, as in a treasurer's file: the
    // schema keeps its pages at the start of the file, and the indexes grow
    // beside the rows they point to.
    ok = ok && ausfuehren(db, "BEGIN", fehler);
    for (const QString& s : statements(VereinMass(faktor), QDate::currentDate()))
        ok = ok && ausfuehren(db, s, fehler);
    ok = ok && ausfuehren(db, "COMMIT; PRAGMA journal_mode=DELETE", fehler);
    sqlite3_close(db);
    if (!ok)
        QFile::remove(datei);
    return ok;
}

// The file of the association of `faktor` kept beside the benchmark
// programs, made first when it is missing, was made before today (its
// bookings end on the day it was made) or from another schema. Empty when
// it cannot be made.
inline QString VereinVorrat(double faktor)
{
    const QString datei = QDir(QCoreApplication::applicationDirPath())
                              .filePath(QString("verein-%1x.db").arg(faktor));
    sqlite3* db = nullptr;
    bool aktuell = false;
    if (QFile::exists(datei)
        && sqlite3_open_v2(QFile::encodeName(datei).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT wert FROM parameter WHERE key='Bench/Verein'", -1, &st, nullptr)
                == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            aktuell = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                == verein_detail::stempel();
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    if (aktuell)
        return datei;
    // Made under a name of its own and renamed when complete, so that two
    // benchmarks starting together never open half a file.
    const QString neu = datei + QString(".%1.neu").arg(getpid());
    QString fehler;
    std::fprintf(stderr, "generating the association of factor %g in %s ...\n", faktor, qPrintable(datei));
    if (!VereinErzeugen(neu, faktor, &fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return QString();
    }
    QFile::remove(datei);
    if (!QFile::rename(neu, datei)) {
        QFile::remove(neu);
        return QString();
    }
    return datei;
}

// A copy of the kept association of `faktor` in the directory `verzeichnis`,
// to be changed by a benchmark. Empty when it cannot be made.
inline QString VereinKopie(double faktor, const QString& verzeichnis)
{
    const QString vorrat = VereinVorrat(faktor);
    const QString kopie = QDir(verzeichnis).filePath(QString("verein-%1x.db").arg(faktor));
    QFile::remove(kopie);
    if (vorrat.isEmpty() || !QFile::copy(vorrat, kopie))
        return QString();
    QFile(kopie).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return kopie;
}

#endif

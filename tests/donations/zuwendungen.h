#ifndef VEMO_TESTS_ZUWENDUNGEN_H
#define VEMO_TESTS_ZUWENDUNGEN_H

// Contributions as the receipts find them: a spende row and the first line
// of its booking, for the receipt tests.

#include <QDate>
#include <QString>

#include "core/adressspeicher.h"
#include "tests/support/testdb.h"

// Member accounts "60" + (number + 100000), a minimum of 50.00 for runs over
// all members, and the sender lines of the receipt.
inline void zuwendEinstellungen(TestDb& db)
{
    db.exec("INSERT INTO parameter (key,wert) VALUES ('Konten/PrefMitglied','60'),('Konten/AddMitglied','100000'),"
            "('Spende/Min','5000'),('Spende/Adr1','Velmarogruppe Deutschland'),"
            "('Spende/Adr2','Kreisverband Lindenau'),('Spende/Adr3','Marktplatz 7, 04910 Lindenau'),"
            "('Spende/Ort','Lindenau'),('Spende/Funkt','Kreisschatzmeisterin'),"
            "('Spende/Abs','Velmarogruppe KV Lindenau, Marktplatz 7, 04910 Lindenau')");
    db.setParam("General/Gliederung", "LINDENAU");
}

inline void zuwendAdresse(TestDb& db, int mid, const QString& vorname, const QString& name,
                          const QString& strasse = "Lindenstraße 12", const QString& plz = "04910",
                          const QString& ort = "Lindenau")
{
    db.exec(QString("INSERT INTO adresse (art,key,name1,name2,strasse,plz,ort) VALUES ('M','%1','%2','%3','%4',"
                    "'%5','%6')")
                .arg(MitgliedKey(mid), name, vorname, strasse, plz, ort));
}

// One contribution: its spende row and its booking's line kg 1 on `konto`
// (a cash or bank account holds a donation as a debit, a refund as a
// credit).
inline void zuwendung(TestDb& db, int mid, const QString& datum, int lfd, const QString& art, long long cent,
                      const QString& quittung = "1900-01-01", const QString& konto = "1200")
{
    db.exec(QString("INSERT INTO spende (jdatum,jlfd,mid,art,quittung) VALUES ('%1',%2,%3,'%4','%5');\n"
                    "INSERT INTO kgkto (datum,lfd,kg,konto,cent) VALUES ('%1',%2,1,'%6',%7)")
                .arg(datum)
                .arg(lfd)
                .arg(mid)
                .arg(art, quittung, konto)
                .arg(cent));
}

// The receipt date of a booking.
inline QString quittung(TestDb& db, const QString& datum, int lfd)
{
    return db.value(QString("SELECT quittung FROM spende WHERE jdatum='%1' AND jlfd=%2").arg(datum).arg(lfd))
        .toString();
}

#endif

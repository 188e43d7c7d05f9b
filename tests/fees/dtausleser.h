#ifndef VEMO_DTAUSLESER_H
#define VEMO_DTAUSLESER_H

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Reads a DTAUS file of direct debits as the bank would, on its own from
// the published layout (it shares nothing with the program's writer): the
// header record A of 128 bytes, one record C of 256 bytes per debit, the
// trailer record E of 128 bytes. Every rule of the layout that a file
// breaks is listed in fehler(): lengths, record types, constant and blank
// fields, numeric fields, the character set, the ordering party repeated
// in each C record, the count and sums of E recomputed from the C records,
// and the order of the debits (bank code, account, member number).
class DtausLeser
{
public:
    struct Kopf {
        QString blz;        // 8 digits
        QString name;       // 27 characters, trailing blanks removed
        QDate datum;        // date of writing
        QString konto;      // 10 digits
    };
    struct Lastschrift {
        QString blz;        // payer's bank code, 8 digits
        QString konto;      // payer's account, 10 digits
        long long cent = 0;
        QString inhaber;    // payer's name, trailing blanks removed
        QString eigenName;
        QString zweck1;
        QString zweck2;
        int mid = 0;        // from purpose line 1; 0 when it names none
    };
    struct Ende {
        long long anzahl = 0;
        long long kontoSumme = 0;
        long long blzSumme = 0;
        long long centSumme = 0;
    };

    explicit DtausLeser(const QByteArray& datei);

    bool gueltig() const { return fehlerListe.isEmpty(); }
    QStringList fehler() const { return fehlerListe; }
    Kopf kopf() const { return a; }
    QList<Lastschrift> lastschriften() const { return c; }
    Ende ende() const { return e; }

private:
    void leseA(const QByteArray& s);
    void leseC(const QByteArray& s, int nr);
    void leseE(const QByteArray& s);
    void pruefeSummen();
    void pruefeFolge();

    // Field checks at a 0-based offset of a record; each failure is listed
    // with the record's name.
    QString feld(const QByteArray& s, int pos, int laenge) const;
    void gleich(const QByteArray& s, const QString& satz, int pos, const QByteArray& erwartet);
    void leer(const QByteArray& s, const QString& satz, int pos, int laenge);
    QString ziffern(const QByteArray& s, const QString& satz, int pos, int laenge);
    void zeichensatz(const QByteArray& s, const QString& satz);
    void melde(const QString& text) { fehlerListe << text; }

    QStringList fehlerListe;
    Kopf a;
    QList<Lastschrift> c;
    Ende e;
};

#endif

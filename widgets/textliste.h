#ifndef VEMO_TEXTLISTE_H
#define VEMO_TEXTLISTE_H

#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>

#include <initializer_list>
#include <vector>

// The list of a lookup or of an editor's records: rows of read-only text
// cells under header labels. The rows are collected apart (Zeilen) and
// handed to the list in one go, so that a search that finds every member of
// a large association fills the list at the pace of its SELECT. All texts
// of a list lie in one block of UTF-8 bytes beside the end of each cell; a
// cell becomes a QString only when the view shows it.
class TextListe : public QAbstractTableModel
{
public:
    // Rows being collected: cells are added left to right, a row is closed
    // with zeileEnde(); every row must have as many cells as the list has
    // columns.
    class Zeilen
    {
    public:
        // A cell made of the pieces of UTF-8 text, one after the other.
        void zelle(std::initializer_list<QByteArrayView> teile);
        void zelle(const QString& text);
        void zeileEnde() { ++anzahl; }
        int zeilen() const { return anzahl; }

    private:
        friend class TextListe;
        QByteArray text;
        std::vector<quint32> ende;  // the end of each cell in text
        int anzahl = 0;
    };

    TextListe(const QStringList& kopf, QObject* parent);

    // Shows the rows in place of those shown until now.
    void setZeilen(Zeilen neu);
    // Shows no rows.
    void leeren() { setZeilen(Zeilen()); }
    // New header labels, and as many columns; the rows shown go.
    void setKopf(const QStringList& neu);
    // How the cells of a column are aligned; by default as the view aligns.
    void setAusrichtung(int spalte, Qt::Alignment ausrichtung) { ausrichtungen.insert(spalte, ausrichtung); }
    // The text of a cell; empty outside the list.
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList kopf;
    Zeilen zeilen;
    QHash<int, Qt::Alignment> ausrichtungen;
};

#endif

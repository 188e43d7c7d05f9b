/*
 * Keeps the cells of a table in one UTF-8 block and serves them to a view. Cells are numbered row
 * by row, and each begins where the one before it ends. Rows arrive whole through setZeilen(),
 * inside a model reset that makes attached views read everything anew.
 */
#include "widgets/textliste.h"

void TextListe::Zeilen::zelle(std::initializer_list<QByteArrayView> teile)
{
    for (const QByteArrayView teil : teile)
        text.append(teil);
    // Only the end is stored: the cells "ab", "" and "c" give the ends 2, 2 and 3, so an empty
    // cell repeats the end before it.
    ende.push_back(quint32(text.size()));
}

void TextListe::Zeilen::zelle(const QString& t)
{
    zelle({t.toUtf8()});
}

TextListe::TextListe(const QStringList& kopf, QObject* parent)
    : QAbstractTableModel(parent)
    , kopf(kopf)
{
}

void TextListe::setKopf(const QStringList& neu)
{
    beginResetModel();
    kopf = neu;
    // The rows must go with the old labels, because text() uses the number of labels as the length
    // of a row.
    zeilen = Zeilen();
    endResetModel();
}

void TextListe::setZeilen(Zeilen neu)
{
    beginResetModel();
    zeilen = std::move(neu);
    endResetModel();
}

QString TextListe::text(int row, int column) const
{
    if (row < 0 || row >= zeilen.anzahl || column < 0 || column >= kopf.size())
        return QString();
    // With 3 columns, row 2 and column 1 give cell 7, whose bytes run from ende[6] up to ende[7].
    const size_t i = size_t(row) * size_t(kopf.size()) + size_t(column);
    const quint32 anfang = i == 0 ? 0 : zeilen.ende[i - 1];
    return QString::fromUtf8(zeilen.text.constData() + anfang, zeilen.ende[i] - anfang);
}

int TextListe::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : zeilen.anzahl;
}

int TextListe::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(kopf.size());
}

QVariant TextListe::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole && ausrichtungen.contains(index.column()))
        return int(ausrichtungen.value(index.column()));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    return text(index.row(), index.column());
}

QVariant TextListe::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kopf.size())
        return kopf.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TextListe::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

/*
 * Loads the rows of table verband into a tree of TreeItem nodes and serves it to Qt's views for
 * reading. setupModelData() builds the nodes below a root that is not shown itself and whose
 * values are the column headings. index() puts a node's address into the QModelIndex, and item()
 * takes it out again for the other methods. The model owns the root and a node its children, so
 * deleting the root frees the whole tree. Before the first setupModelData() there is no root and
 * the model reports no rows or columns.
 */
#include "widgets/gliederungsbaum.h"

#include <QHash>

#include "core/sqlleser.h"

TreeItem::TreeItem(const QList<QVariant>& data, TreeItem* parent)
    : itemData(data)
    , parentItem(parent)
{
}

TreeItem::~TreeItem()
{
    qDeleteAll(childItems);
}

void TreeItem::appendChild(TreeItem* child)
{
    // Does not set the child's parent: the child must have been made with this node as its parent,
    // or its row() searches the wrong list.
    childItems.append(child);
}

TreeItem* TreeItem::child(int row) const
{
    return row >= 0 && row < childItems.size() ? childItems.at(row) : nullptr;
}

int TreeItem::childCount() const
{
    return childItems.size();
}

int TreeItem::columnCount() const
{
    return itemData.size();
}

QVariant TreeItem::data(int column) const
{
    return itemData.value(column);
}

int TreeItem::row() const
{
    return parentItem ? parentItem->childItems.indexOf(const_cast<TreeItem*>(this)) : 0;
}

TreeItem* TreeItem::parent() const
{
    return parentItem;
}

GliederungsBaum::GliederungsBaum(QObject* parent)
    : QAbstractItemModel(parent)
{
}

GliederungsBaum::~GliederungsBaum()
{
    delete rootItem;
}

TreeItem* GliederungsBaum::item(const QModelIndex& index) const
{
    // An invalid index stands for the root, which is null before the first load; callers that
    // accept such an index check rootItem first.
    return index.isValid() ? static_cast<TreeItem*>(index.internalPointer()) : rootItem;
}

QModelIndex GliederungsBaum::index(int row, int column, const QModelIndex& parent) const
{
    if (!rootItem || !hasIndex(row, column, parent))
        return QModelIndex();
    TreeItem* child = item(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex GliederungsBaum::parent(const QModelIndex& index) const
{
    if (!rootItem || !index.isValid())
        return QModelIndex();
    TreeItem* parentItem = item(index)->parent();
    // Top-level units have the root as parent, but the view knows no index for it, so they report
    // none.
    if (!parentItem || parentItem == rootItem)
        return QModelIndex();
    // Column 0, because rowCount() gives children to that column alone.
    return createIndex(parentItem->row(), 0, parentItem);
}

int GliederungsBaum::rowCount(const QModelIndex& parent) const
{
    if (!rootItem || parent.column() > 0)
        return 0;
    return item(parent)->childCount();
}

int GliederungsBaum::columnCount(const QModelIndex& parent) const
{
    if (!rootItem)
        return 0;
    return item(parent)->columnCount();
}

QVariant GliederungsBaum::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    return item(index)->data(index.column());
}

QVariant GliederungsBaum::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (rootItem && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return rootItem->data(section);
    return QVariant();
}

Qt::ItemFlags GliederungsBaum::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QVariant GliederungsBaum::datac(const QModelIndex& index, int column) const
{
    if (!index.isValid())
        return QVariant();
    return item(index)->data(column);
}

QModelIndex GliederungsBaum::setupModelData(const QString& kurzname, int levels)
{
    const auto wurzel = [] {
        return new TreeItem({QString("Kurzname"), QString("Konto"), QString("Schatzmeister")}, nullptr);
    };
    // Must come before the delete: indexes carry bare node addresses, and the reset makes the
    // views drop them.
    beginResetModel();
    delete rootItem;
    rootItem = wurzel();

    // A unit hangs under the first unit created before it that bears the
    // name of its parent; units are created level by level.
    QHash<QString, TreeItem*> erstesMitName;
    TreeItem* gefunden = nullptr;
    grund.clear();

    SqlLeser q("SELECT namekurz,bukto,schatzname,teilvon FROM verband WHERE ebene=? "
               "ORDER BY ebene,teilvon,namekurz");
    // With levels = 3 this reads ebene 0, 1 and 2; 4 is the highest read, whatever `levels` says.
    // A failed level ends the loop.
    for (int n = 0; n < levels && n <= 4 && grund.isEmpty(); ++n) {
        QString elternName;
        TreeItem* eltern = rootItem;
        q.start({QString::number(n)});
        while (q.next()) {
            const QString teilvon = q.text(3);
            // Rows come sorted by teilvon, so siblings share one lookup. A parent not found leaves
            // elternName empty: the unit hangs under the root, and the next row looks again.
            if (teilvon != elternName) {
                elternName.clear();
                eltern = rootItem;
                if (!teilvon.isEmpty()) {
                    if (TreeItem* p = erstesMitName.value(teilvon)) {
                        elternName = teilvon;
                        eltern = p;
                    }
                }
            }
            const QString namekurz = q.text(0);
            auto* neu = new TreeItem({namekurz, q.text(1), q.text(2)}, eltern);
            eltern->appendChild(neu);
            // Entered only after the parent lookup, so a unit whose teilvon is its own name cannot
            // become its own parent. Of several namesakes the first takes the children, while
            // `gefunden` ends up as the last.
            if (!erstesMitName.contains(namekurz))
                erstesMitName.insert(namekurz, neu);
            if (namekurz == kurzname)
                gefunden = neu;
        }
        // Units that cannot be read, from the first or later, leave their
        // reason behind.
        grund = q.fehlerText();
    }
    // A tree read in part would hide the units it could not read.
    if (!grund.isEmpty()) {
        // This also frees the node `gefunden` may point to, so the pointer has to be cleared
        // before the index is made from it.
        delete rootItem;
        rootItem = wurzel();
        gefunden = nullptr;
    }
    endResetModel();

    return gefunden ? createIndex(gefunden->row(), 0, gefunden) : QModelIndex();
}

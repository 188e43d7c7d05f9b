#ifndef VEMO_GLIEDERUNGSBAUM_H
#define VEMO_GLIEDERUNGSBAUM_H

#include <QAbstractItemModel>
#include <QList>
#include <QVariant>

// One node of the structure-unit tree: its column values and its children,
// which it owns.
class TreeItem
{
public:
    TreeItem(const QList<QVariant>& data, TreeItem* parent);
    ~TreeItem();

    TreeItem(const TreeItem&) = delete;
    TreeItem& operator=(const TreeItem&) = delete;

    // Takes ownership of the child.
    void appendChild(TreeItem* child);

    // Null for a row outside the children.
    TreeItem* child(int row) const;
    int childCount() const;
    int columnCount() const;
    // Invalid for a column out of range.
    QVariant data(int column) const;
    // Position among the parent's children; 0 for the root.
    int row() const;
    TreeItem* parent() const;

private:
    QList<TreeItem*> childItems;
    QList<QVariant> itemData;
    TreeItem* parentItem;
};

// The structure units of table verband as a tree: every unit under its
// parent unit (teilvon), columns short name, booking account and treasurer.
class GliederungsBaum : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit GliederungsBaum(QObject* parent = nullptr);
    ~GliederungsBaum() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The value in the given column of the index's row.
    QVariant datac(const QModelIndex& index, int column) const;

    // Reloads the tree with the units of the first `levels` levels and
    // returns the index of the unit named kurzname (invalid when there is
    // none).
    QModelIndex setupModelData(const QString& kurzname, int levels);
    // Whether the last setupModelData() read the units whole. When it
    // could not, the tree is empty and lesefehler() gives SQLite's reason;
    // the dialog tells it (widgets/listelesen.h).
    bool gelesen() const { return grund.isEmpty(); }
    QString lesefehler() const { return grund; }

private:
    TreeItem* item(const QModelIndex& index) const;

    TreeItem* rootItem = nullptr;
    QString grund;
};

#endif

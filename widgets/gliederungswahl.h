#ifndef VEMO_GLIEDERUNGSWAHL_H
#define VEMO_GLIEDERUNGSWAHL_H

#include <QDialog>
#include <QString>

class GliederungsBaum;
class QModelIndex;
class QTreeView;

// Modal chooser of a structure unit: the tree of the units of the first
// `levels` levels; a click on a row picks its unit and closes the chooser
// (exec() returns 1). Units that cannot be read are told, and the tree is
// empty.
class GliederungsWahl : public QDialog
{
    Q_OBJECT

public:
    explicit GliederungsWahl(int levels, QWidget* parent = nullptr);

    // The short name of the picked unit; empty until a pick.
    QString text() const { return gewaehlt; }

private slots:
    void pWahl(const QModelIndex& index);

private:
    QTreeView* baum;
    GliederungsBaum* modell;
    QString gewaehlt;
};

#endif

/*
 * Fills a tree view once, in the constructor, and turns a click into the dialog's result. A read
 * failure is therefore told before the dialog itself appears, which then opens with an empty tree.
 */
#include "widgets/gliederungswahl.h"

#include <QTreeView>
#include <QVBoxLayout>

#include "core/util.h"
#include "widgets/gliederungsbaum.h"
#include "widgets/listelesen.h"

GliederungsWahl::GliederungsWahl(int levels, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Gliederungswahl");
    auto* layout = new QVBoxLayout(this);
    baum = new QTreeView;
    modell = new GliederungsBaum(this);
    const QModelIndex selbst = modell->setupModelData(UtilSelbst(), levels);
    if (!modell->gelesen())
        ListeNichtLesbar("Gliederung", modell->lesefehler());
    baum->setModel(modell);
    baum->setColumnWidth(0, 250);
    baum->setColumnWidth(1, 95);
    baum->setColumnWidth(2, 200);
    baum->setFixedSize(550, 300);
    layout->addWidget(baum);

    connect(baum, &QTreeView::clicked, this, &GliederungsWahl::pWahl);

    // With 5 or more levels the tree starts collapsed; scrollTo() still opens the branches above
    // the own unit.
    if (levels < 5)
        baum->expandAll();
    if (selbst.isValid())
        baum->scrollTo(selbst, QAbstractItemView::EnsureVisible);
}

void GliederungsWahl::pWahl(const QModelIndex& index)
{
    // Column 0 is the short name, whichever cell of the row was clicked.
    gewaehlt = modell->datac(index, 0).toString();
    accept();
}

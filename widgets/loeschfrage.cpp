#include "widgets/loeschfrage.h"

#include <QMessageBox>

bool UtilQDelete()
{
    QMessageBox box(QMessageBox::Question, "Löschen", "Soll der Datensatz gelöscht werden",
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

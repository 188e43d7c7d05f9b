#include <QApplication>

#include "app/sprache.h"
#include "app/start.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    VemoSprache();
    // The application object has taken its own options out of the list;
    // the arguments are decoded in the system's encoding.
    return VemoStart(QCoreApplication::arguments());
}

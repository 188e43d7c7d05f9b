#ifndef VEMO_DATEISTAND_H
#define VEMO_DATEISTAND_H

#include <QObject>

// What the program keeps of its database file beyond one dialog: the
// settings cache (core/util.h) and what the main window shows from the file
// (the payment menu and its entries, the own structure unit). Dialogs are
// modal and read the file themselves each time they open.
//
// When the file changed under the program as a whole (a restore put a
// backup in its place, the settings dialog saved its groups), neuLesen()
// reads all of it again: it reloads the settings cache and then signals
// gelesen(), on which every window that shows such data reads it again.
// This is the one place that does it. After a restore (`andereDatei`) the
// cache starts empty, so a setting the restored file lacks is not taken
// over from the file before; after the settings dialog saved, a setting
// without a row keeps its cached value.
class DateiStand : public QObject
{
    Q_OBJECT

public:
    static DateiStand* instanz();
    static void neuLesen(bool andereDatei = false);

signals:
    void gelesen();

private:
    DateiStand() = default;
};

#endif

#ifndef VEMO_WGLIEDERUNG_H
#define VEMO_WGLIEDERUNG_H

#include <QPushButton>
#include <QString>

// A button that shows the short name of a structure unit and lets the user
// pick another through the chooser. The pick is read with text().
class WGliederung : public QPushButton
{
    Q_OBJECT

public:
    explicit WGliederung(QWidget* parent = nullptr);

    // How many levels (from the federal level down) the chooser offers.
    void setEbene(int levels) { ebenen = levels; }
    int ebene() const { return ebenen; }
    // Shows the unit and offers all levels again.
    void setText(const QString& kurzname);

private slots:
    void pClicked();

private:
    int ebenen = 9;
};

#endif

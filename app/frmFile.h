#pragma once

#include <QDialog>
#include <QStringList>

class LabelButton;
class QLabel;
class QListWidget;
class Settings;

// The data file picker: the LV3 files of the program's directory, listed by
// their first line (the data set's title). Choosing one stores it as the
// data file, and the simulator switches over to it.
class frmFile : public QDialog
{
    Q_OBJECT

public:
    frmFile(Settings &settings, const QString &programDir, QWidget *parent = nullptr);

    // Switches over to the file at the selected position; nothing when no
    // entry is selected.
    void choose();

    QLabel *lblMsg = nullptr;
    QListWidget *lstData = nullptr;
    QStringList fleFile; // the file names, in the order of lstData
    LabelButton *lblOK = nullptr;
    LabelButton *lblCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Settings &settings;
    QString programDir;
    bool choosing = false;
};

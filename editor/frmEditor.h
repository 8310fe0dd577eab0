#pragma once

#include <QMainWindow>

class Settings;

// The route data editor's main window.
class frmEditor : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmEditor(Settings &settings, QWidget *parent = nullptr);

    // Opens an LV3 file; false (and a message) when it cannot be read.
    bool openFile(const QString &path);

private:
    Settings &settings;
    QString path;
};

#pragma once

#include <QMainWindow>

class QMdiArea;
class Settings;

// The main frame: holds the simulator's windows.
class frmMDI : public QMainWindow
{
    Q_OBJECT

public:
    frmMDI(Settings &settings, const QString &programDir, QWidget *parent = nullptr);

    QMdiArea *mdiArea() const { return area; }

private:
    Settings &settings;
    QString programDir;
    QMdiArea *area = nullptr;
};

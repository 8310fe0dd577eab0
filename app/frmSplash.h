#pragma once

#include <QWidget>

class QLabel;
class Shape;

// The box that stands while the program starts and shows how far the route
// data has been read.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget *parent = nullptr);

    // The fill grows to the frame's width times scanned / total.
    void setProgress(qint64 scanned, qint64 total);

    QLabel *lbl = nullptr;
    Shape *shpBorder = nullptr;
    Shape *shpFill = nullptr;
    QLabel *lblRights = nullptr;
    QLabel *lblBeta = nullptr;
};

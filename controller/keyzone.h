#pragma once

#include <QWidget>

// A key of a controller face: an invisible zone over the face picture that
// reports presses, releases and clicks. A disabled zone ignores the mouse.
class KeyZone : public QWidget
{
    Q_OBJECT

public:
    explicit KeyZone(QWidget *parent = nullptr);

    bool isDown() const { return down; }

Q_SIGNALS:
    void pressed();
    void released();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool down = false;
};

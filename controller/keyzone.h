#pragma once

#include <QWidget>

// A key of a controller face: a zone over the face picture that reports
// presses, releases and clicks, from the mouse or from the computer
// keyboard. It darkens while held down. A disabled or hidden zone ignores
// both; a zone that is disabled or hidden while held is let go without a
// click.
class KeyZone : public QWidget
{
    Q_OBJECT

public:
    explicit KeyZone(QWidget *parent = nullptr);

    bool isDown() const { return down; }

    // The keyboard's press and release: a press on a zone that can take
    // one, and a release that clicks the zone when it was pressed.
    bool pressByKey();
    void releaseByKey();

    // Lets a held zone go without a click (the keyboard lost its window).
    void cancel();

Q_SIGNALS:
    void pressed();
    void released();
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setDown(bool value);

    bool down = false;
};

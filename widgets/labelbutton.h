#pragma once

#include <QLabel>

class Shape;

// The dialogs' buttons: a label lying over a rectangle. The rectangle is
// white with a grey border at rest; while any mouse button is held on the
// label it turns grey and the text white. A left click performs the action.
class LabelButton : public QLabel
{
    Q_OBJECT

public:
    // labelTwips: the label's place; the rectangle (named shapeName) has the
    // same left and width, starts 75 twips higher and is 315 twips high.
    LabelButton(const QString &caption, const QString &labelName, const QString &shapeName,
                const QRect &labelTwips, QWidget *parent);

    ::Shape *shape() const { return rectangle; }
    bool isDown() const { return down; }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setLook(bool pressed);

    ::Shape *rectangle = nullptr; // QFrame has a Shape of its own
    bool down = false;
};

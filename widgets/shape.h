#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle with an optional one-pixel border: the progress bar of
// the splash, the line of the about box.
class Shape : public QWidget
{
    Q_OBJECT

public:
    explicit Shape(QWidget *parent = nullptr);

    void setFill(const QColor &colour);   // invalid colour: no fill
    void setBorder(const QColor &colour); // invalid colour: no border
    QColor fill() const { return fillColour; }
    QColor border() const { return borderColour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fillColour;
    QColor borderColour;
};

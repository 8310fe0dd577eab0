#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle with an optional one-pixel border: the progress bar of
// the splash, the sweep bars of the signs, and the signs' picture layers
// (black rectangles that clip the text on them).
class Shape : public QWidget
{
    Q_OBJECT

public:
    explicit Shape(QWidget *parent = nullptr);

    void setFill(const QColor &colour);   // invalid colour: no fill
    void setBorder(const QColor &colour); // invalid colour: no border
    QColor fill() const { return fillColour; }
    QColor border() const { return borderColour; }

    // Place and size in twips. The twips are kept as given, so animations
    // that step in twips do not drift by rounding to pixels.
    // A negative width or height shows nothing.
    void setTwips(const QRect &twips);
    QRect twips() const { return twipGeometry; }
    void setTwipWidth(int width);
    void setTwipHeight(int height);
    void moveTwips(int left, int top);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fillColour;
    QColor borderColour;
    QRect twipGeometry;
};

#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

// The parts a sign is made of, as plain values: a text, a logo, a filled
// rectangle (a picture layer or a sweep bar). Each is placed in pixels in
// its layer and keeps the name the sign's design gives it. They answer the
// same questions a widget would (where, how large, hidden), so the rules
// that move them read as they always have.
class BoardPart
{
public:
    enum class Kind
    {
        Text,
        Logo,
        Rect
    };

    BoardPart(Kind kind, const char *name) : partKind(kind), partName(QLatin1String(name)) {}

    Kind kind() const { return partKind; }
    const QString &objectName() const { return partName; }

    QRect geometry() const { return area; }
    QRect rect() const { return QRect(QPoint(0, 0), area.size()); }
    QPoint pos() const { return area.topLeft(); }
    QSize size() const { return area.size(); }
    int x() const { return area.x(); }
    int y() const { return area.y(); }
    int width() const { return area.width(); }
    int height() const { return area.height(); }
    void setGeometry(const QRect &r) { area = r; }
    void move(int left, int top) { area.moveTo(left, top); }
    void move(QPoint at) { area.moveTo(at); }
    void resize(int w, int h) { area.setSize(QSize(w, h)); }

    bool isHidden() const { return hidden; }
    void show() { hidden = false; }
    void hide() { hidden = true; }
    void setVisible(bool visible) { hidden = !visible; }

private:
    Kind partKind;
    QString partName;
    QRect area;
    bool hidden = false;
};

// A line of text, centred in its box, in one font and colour. An opaque text
// fills its box black first, hiding what lies under it.
class SignText : public BoardPart
{
public:
    explicit SignText(const char *name) : BoardPart(Kind::Text, name) {}

    const QString &text() const { return content; }
    void setText(const QString &text) { content = text; }
    void clear() { content.clear(); }
    const QFont &font() const { return face; }
    void setFont(const QFont &font) { face = font; }
    QRgb colour() const { return ink; }
    void setColour(QRgb colour) { ink = colour; }
    bool isOpaque() const { return opaque; }
    void setOpaque(bool on) { opaque = on; }
    Qt::Alignment alignment() const { return Qt::AlignCenter; }

    // The box the text needs in its font, at the same top left corner.
    void fitToText();

private:
    QString content;
    QFont face;
    QRgb ink = 0xff000000;
    bool opaque = false;
};

// The size a line of text takes in a font: its box, as a plain text label
// sizes itself.
QSize textBoxSize(const QFont &font, const QString &text);

// A picture at the top left of its box.
class SignLogo : public BoardPart
{
public:
    explicit SignLogo(const char *name) : BoardPart(Kind::Logo, name) {}

    const QImage &pixmap() const { return picture; }
    void setPixmap(const QImage &image) { picture = image; }

private:
    QImage picture;
};

// A filled rectangle with an optional one-pixel border, placed in twips and
// kept in twips, so animations that step in twips do not drift by rounding
// to pixels. A negative width or height shows nothing.
class SignRect : public BoardPart
{
public:
    explicit SignRect(const char *name) : BoardPart(Kind::Rect, name) {}

    QColor fill() const { return fillColour; }
    QColor border() const { return borderColour; }
    void setFill(const QColor &colour) { fillColour = colour; }
    void setBorder(const QColor &colour) { borderColour = colour; }

    QRect twips() const { return twipGeometry; }
    void setTwips(const QRect &twips);
    void setTwipWidth(int width);
    void setTwipHeight(int height);
    void moveTwips(int left, int top);

private:
    QColor fillColour;
    QColor borderColour;
    QRect twipGeometry;
};

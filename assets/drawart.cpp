// drawart: build-time tool that paints Lumivane's artwork with QPainter and writes
// the pictures as PNG files.
//
//   drawart OUTDIR
//
// Pictures written:
//   grid.png                      32x32 dot-grid tile laid over the dot-matrix display
//   eric.png                      face of the ERIC handheld controller
//   deric.png                     face of the DERIC+ panel controller
//   splash.png                    start-up picture
//   mtr_on.png, mtr_off.png       MTR-style railway emblem, lit and unlit
//   kcr_on.png, kcr_off.png       KCR-style railway emblem, lit and unlit
//   mtr_dots.png, kcr_dots.png    the two emblems as one-colour dot pictures, 16 dots high,
//                                 white where a dot is lit (one-bit PNG)
//
// Everything is drawn from primitives and the system fonts, so the output is the same on
// every run; the dot pictures are set from tables of dots and use no font at all. The
// key rectangles below must match the hit areas used by the controller widgets; each key
// is painted to fill its rectangle.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// Fonts

const QString kSansFamily = QStringLiteral("Liberation Sans");
const QString kLabelFamily = QStringLiteral("DejaVu Sans");
const QString kChineseFamily = QStringLiteral("AR PL UMing TW");
const QString kPixelFamily = QStringLiteral("Unifont");

QFont makeFont(const QString &family, int pixelSize, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

// Prints a warning for every font the artwork relies on that is not installed. Qt falls
// back to another family in that case, so the pictures are still produced.
void checkFonts()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : {kSansFamily, kLabelFamily, kChineseFamily, kPixelFamily}) {
        if (!installed.contains(family, Qt::CaseInsensitive)) {
            std::fprintf(stderr, "drawart: warning: font \"%s\" is not installed\n",
                         qPrintable(family));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Shared colours

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

const QColor kGreyKeyFace(0xd6, 0xd5, 0xd0);
const QColor kGreyKeyLegend(0x1c, 0x1c, 0x1e);
const QColor kLetterGroupInk(0x9a, 0x1e, 0x1a);
const QColor kDarkKeyFace(0x5a, 0x5c, 0x60);
const QColor kBlueKeyFace(0x2b, 0x5f, 0xbf);
const QColor kRedKeyFace(0xc4, 0x2a, 0x26);
const QColor kKeyLegendLight(0xf6, 0xf6, 0xf2);

const QColor kLcdGlass(0x10, 0x16, 0x12);

// ---------------------------------------------------------------------------------------
// Drawing helpers

void setupPainter(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QRectF toF(const QRect &rect)
{
    return QRectF(rect.x(), rect.y(), rect.width(), rect.height());
}

// Paints a raised push button that fills `rect`: a dark well, a darker skirt and a lighter
// top surface with a gloss line. Returns the top surface, where the legend goes.
QRectF drawKeyBody(QPainter &painter, const QRect &rect, const QColor &face, qreal radius = 4.0)
{
    painter.save();
    painter.setPen(Qt::NoPen);

    const QRectF well = toF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(QColor(0, 0, 0, 200));
    painter.drawRoundedRect(well, radius + 0.5, radius + 0.5);

    const QRectF skirt = well.adjusted(1.0, 1.0, -1.0, -1.0);
    QLinearGradient skirtShade(skirt.topLeft(), skirt.bottomLeft());
    skirtShade.setColorAt(0.0, face.darker(150));
    skirtShade.setColorAt(1.0, face.darker(230));
    painter.setBrush(skirtShade);
    painter.drawRoundedRect(skirt, radius, radius);

    const QRectF top = skirt.adjusted(1.0, 0.5, -1.0, -2.5);
    QLinearGradient topShade(top.topLeft(), top.bottomLeft());
    topShade.setColorAt(0.0, face.lighter(118));
    topShade.setColorAt(0.55, face);
    topShade.setColorAt(1.0, face.darker(112));
    painter.setBrush(topShade);
    painter.drawRoundedRect(top, radius - 1.0, radius - 1.0);

    // Gloss along the upper edge of the top surface.
    QColor gloss = face.lighter(150);
    gloss.setAlpha(150);
    painter.setPen(QPen(gloss, 1.0));
    painter.setBrush(Qt::NoBrush);
    const qreal glossY = top.top() + 1.0;
    painter.drawLine(QPointF(top.left() + radius - 1.0, glossY),
                     QPointF(top.right() - radius + 1.0, glossY));

    painter.restore();
    return top;
}

void drawCentredText(QPainter &painter, const QRectF &area, const QString &text, const QFont &font,
                     const QColor &colour, int flags = Qt::AlignCenter)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(area, flags, text);
    painter.restore();
}

// A key with a single centred legend such as "X" or "Ent".
void drawKey(QPainter &painter, const QRect &rect, const QString &label, const QColor &face,
             const QColor &legend, int pixelSize)
{
    const QRectF top = drawKeyBody(painter, rect, face);
    drawCentredText(painter, top, label, makeFont(kSansFamily, pixelSize, true), legend);
}

// A digit key with its letter group printed small beneath the digit.
void drawDigitKey(QPainter &painter, const QRect &rect, const QString &digit,
                  const QString &letters)
{
    const QRectF top = drawKeyBody(painter, rect, kGreyKeyFace);
    if (letters.isEmpty()) {
        drawCentredText(painter, top, digit, makeFont(kSansFamily, 17, true), kGreyKeyLegend);
        return;
    }
    const QRectF digitArea(top.left(), top.top() - 1.0, top.width(), 14.0);
    const QRectF lettersArea(top.left(), top.bottom() - 8.0, top.width(), 8.0);
    drawCentredText(painter, digitArea, digit, makeFont(kSansFamily, 15, true), kGreyKeyLegend);
    drawCentredText(painter, lettersArea, letters, makeFont(kSansFamily, 8, true), kLetterGroupInk);
}

// A filled triangle pointing up or down, centred in `area`.
void drawTriangle(QPainter &painter, const QRectF &area, bool up, qreal width, qreal height,
                  const QColor &colour)
{
    const QPointF c = area.center();
    const qreal tipY = up ? c.y() - height / 2 : c.y() + height / 2;
    const qreal baseY = up ? c.y() + height / 2 : c.y() - height / 2;
    const QPolygonF triangle{QPointF(c.x(), tipY), QPointF(c.x() + width / 2, baseY),
                             QPointF(c.x() - width / 2, baseY)};
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
    painter.restore();
}

// An arrow (shaft and head) centred in `area`. `rotation` is in degrees clockwise from
// pointing right: 180 points left, 270 points up.
void drawArrow(QPainter &painter, const QRectF &area, qreal rotation, qreal length,
               const QColor &colour)
{
    const qreal head = length * 0.45;
    const qreal halfHead = length * 0.32;
    const qreal shaft = length * 0.11;
    QPainterPath arrow;
    // Drawn pointing right, then rotated into place.
    arrow.moveTo(length / 2, 0);
    arrow.lineTo(length / 2 - head, -halfHead);
    arrow.lineTo(length / 2 - head, -shaft);
    arrow.lineTo(-length / 2, -shaft);
    arrow.lineTo(-length / 2, shaft);
    arrow.lineTo(length / 2 - head, shaft);
    arrow.lineTo(length / 2 - head, halfHead);
    arrow.closeSubpath();

    painter.save();
    painter.translate(area.center());
    painter.rotate(rotation);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(arrow);
    painter.restore();
}

// A recessed window frame around a display panel: the frame slopes down towards the glass,
// dark at the top-left and catching light at the bottom-right.
void drawBezel(QPainter &painter, const QRect &panel, int margin, const QColor &body)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const QRectF outer = toF(panel).adjusted(-margin, -margin, margin, margin);

    QLinearGradient rim(outer.topLeft(), outer.bottomRight());
    rim.setColorAt(0.0, body.darker(260));
    rim.setColorAt(1.0, body.lighter(150));
    painter.setBrush(rim);
    painter.drawRoundedRect(outer, 4.0, 4.0);

    const QRectF slope = outer.adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient slopeShade(slope.topLeft(), slope.bottomLeft());
    slopeShade.setColorAt(0.0, QColor(0x0a, 0x0a, 0x0b));
    slopeShade.setColorAt(1.0, QColor(0x22, 0x22, 0x25));
    painter.setBrush(slopeShade);
    painter.drawRoundedRect(slope, 3.0, 3.0);

    // Glass area; the program paints the panel contents over this.
    painter.setBrush(kLcdGlass);
    painter.drawRect(toF(panel).adjusted(-1, -1, 1, 1));
    painter.restore();
}

bool savePng(const QImage &image, const QString &dir, const QString &name)
{
    const QString path = QDir(dir).filePath(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "drawart: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// grid.png: every pixel opaque black except those whose column and row are both even,
// which stay fully transparent so the dot beneath shows through.

constexpr int kGridSize = 32;

QImage drawGrid()
{
    QImage image(kGridSize, kGridSize, QImage::Format_ARGB32);
    for (int y = 0; y < kGridSize; ++y) {
        for (int x = 0; x < kGridSize; ++x) {
            const bool hole = (x % 2 == 0) && (y % 2 == 0);
            image.setPixel(x, y, hole ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 0, 255));
        }
    }
    return image;
}

// ---------------------------------------------------------------------------------------
// eric.png: handheld controller in dark grey plastic.

constexpr QSize kEricSize(297, 196);
constexpr QRect kEricVisible(0, 0, 286, 181);
constexpr QRect kEricPanel(40, 45, 161, 41);
constexpr QRect kEricPower(5, 115, 11, 12);
constexpr QRect kEricUp(185, 115, 26, 26);
constexpr QRect kEricDown(185, 145, 26, 26);

const QColor kEricBody(0x2c, 0x2d, 0x30);
const QColor kEricBackdrop(0x0c, 0x0c, 0x0d);

struct DigitKey
{
    QRect rect;
    const char *digit;
    const char *letters;
};

const DigitKey kEricDigits[] = {
    {QRect(25, 115, 31, 26), "1", "ADO"},  {QRect(55, 115, 31, 26), "3", "CFR"},
    {QRect(85, 115, 31, 26), "5", "MHU"},  {QRect(120, 115, 31, 26), "7", "SJY"},
    {QRect(150, 115, 31, 26), "9", "XN"},  {QRect(25, 145, 31, 26), "2", "BEQ"},
    {QRect(55, 145, 31, 26), "4", "LGT"},  {QRect(90, 145, 31, 26), "6", "PIV"},
    {QRect(120, 145, 31, 26), "8", "WKZ"}, {QRect(150, 145, 31, 26), "0", ""},
};

struct LabelKey
{
    QRect rect;
    const char *label;
    QColor face;
};

const LabelKey kEricFunctionKeys[] = {
    {QRect(215, 50, 31, 31), "X", kBlueKeyFace}, {QRect(245, 50, 31, 31), "Y", kBlueKeyFace},
    {QRect(215, 80, 31, 31), "R", kRedKeyFace},  {QRect(245, 80, 31, 31), "D", kRedKeyFace},
    {QRect(215, 115, 31, 26), "N", kRedKeyFace}, {QRect(245, 115, 31, 26), "I", kRedKeyFace},
    {QRect(215, 145, 31, 26), "F", kRedKeyFace}, {QRect(245, 145, 31, 26), "Ent", kBlueKeyFace},
};

// Moulded plastic shell with a bevelled rim: light along the top-left, shadow along the
// bottom-right.
void drawEricShell(QPainter &painter)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const QRectF shell = toF(kEricVisible).adjusted(0.5, 0.5, -0.5, -0.5);
    constexpr qreal kRadius = 14.0;

    QLinearGradient rim(shell.topLeft(), shell.bottomRight());
    rim.setColorAt(0.0, kEricBody.lighter(190));
    rim.setColorAt(0.5, kEricBody.lighter(120));
    rim.setColorAt(1.0, kEricBody.darker(250));
    painter.setBrush(rim);
    painter.drawRoundedRect(shell, kRadius, kRadius);

    const QRectF face = shell.adjusted(2.0, 2.0, -2.0, -2.0);
    QLinearGradient faceShade(face.topLeft(), face.bottomLeft());
    faceShade.setColorAt(0.0, kEricBody.lighter(112));
    faceShade.setColorAt(1.0, kEricBody.darker(125));
    painter.setBrush(faceShade);
    painter.drawRoundedRect(face, kRadius - 2.0, kRadius - 2.0);
    painter.restore();
}

// Shallow recess the keys sit in: an L-shaped tray under the keypad and the right-hand
// column of function keys.
void drawEricKeyTray(QPainter &painter)
{
    QPainterPath keypad;
    keypad.addRoundedRect(QRectF(20.5, 110.5, 260, 65), 7, 7);
    QPainterPath column;
    column.addRoundedRect(QRectF(210.5, 45.5, 70, 80), 7, 7);
    const QPainterPath tray = keypad.united(column);

    painter.save();
    // Light catching the lower lip, then the recess floor shifted down so its upper
    // edge reads as a shadow.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kEricBody.lighter(150));
    painter.drawPath(tray.translated(0.0, 1.0));
    painter.setBrush(QColor(0x0c, 0x0c, 0x0e));
    painter.drawPath(tray);
    painter.setBrush(kEricBody.darker(135));
    painter.drawPath(tray.translated(0.0, 1.0).intersected(tray));
    painter.restore();
}

void drawEricBranding(QPainter &painter)
{
    QFont brand = makeFont(kSansFamily, 21, true);
    brand.setItalic(true);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    drawCentredText(painter, QRectF(40, 9, 90, 26), QStringLiteral("ERIC"), brand,
                    QColor(0xe4, 0xe2, 0xdc), Qt::AlignLeft | Qt::AlignVCenter);
    // Thin accent stripes after the name.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd0, 0x38, 0x30));
    painter.drawRect(QRectF(104, 18, 40, 2));
    painter.setBrush(QColor(0x3a, 0x6c, 0xc8));
    painter.drawRect(QRectF(104, 22, 40, 2));
    painter.restore();
    drawCentredText(painter, QRectF(104, 24, 100, 10), QStringLiteral("Lumivane sign controller"),
                    makeFont(kLabelFamily, 7), QColor(0x9c, 0x9c, 0xa0),
                    Qt::AlignLeft | Qt::AlignVCenter);
}

// Speaker grille above the function keys.
void drawEricGrille(QPainter &painter)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        const QRectF slot(222.0 + i * 8.5, 14.0, 4.0, 24.0);
        painter.setBrush(QColor(0x0e, 0x0e, 0x10));
        painter.drawRoundedRect(slot, 2.0, 2.0);
        painter.setBrush(QColor(0x55, 0x56, 0x5a));
        painter.drawRect(QRectF(slot.left() + 0.5, slot.bottom() - 0.5, slot.width() - 1.0, 0.8));
    }
    painter.restore();
}

// Small round power push button with a power symbol and a label above it.
void drawEricPowerButton(QPainter &painter)
{
    painter.save();
    const QRectF area = toF(kEricPower);
    const QPointF c = area.center();

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x05, 0x05, 0x06));
    painter.drawEllipse(c, 5.6, 5.6);
    QRadialGradient cap(c - QPointF(1.5, 1.5), 6.0);
    cap.setColorAt(0.0, QColor(0x7a, 0x7c, 0x80));
    cap.setColorAt(1.0, QColor(0x33, 0x34, 0x37));
    painter.setBrush(cap);
    painter.drawEllipse(c, 4.6, 4.6);

    // Power symbol: broken ring with a bar through the gap.
    const QColor symbol(0x7c, 0xd8, 0x6a);
    painter.setPen(QPen(symbol, 0.9, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring(c.x() - 2.3, c.y() - 2.0, 4.6, 4.6);
    painter.drawArc(ring, 125 * 16, 290 * 16);
    painter.drawLine(QPointF(c.x(), c.y() - 3.0), QPointF(c.x(), c.y() + 0.3));
    painter.restore();

    drawCentredText(painter, QRectF(0, 103, 21, 10), QStringLiteral("ON"),
                    makeFont(kLabelFamily, 7, true), QColor(0xb8, 0xb8, 0xbc));
}

QImage drawEric()
{
    QImage image(kEricSize, QImage::Format_RGB32);
    image.fill(kEricBackdrop);
    QPainter painter(&image);
    setupPainter(painter);

    drawEricShell(painter);
    drawEricBranding(painter);
    drawEricGrille(painter);
    drawBezel(painter, kEricPanel, 6, kEricBody);
    drawEricKeyTray(painter);
    drawEricPowerButton(painter);

    for (const DigitKey &key : kEricDigits) {
        drawDigitKey(painter, key.rect, QString::fromLatin1(key.digit),
                     QString::fromLatin1(key.letters));
    }

    const QRectF upTop = drawKeyBody(painter, kEricUp, kGreyKeyFace);
    drawTriangle(painter, upTop, true, 12.0, 9.0, kGreyKeyLegend);
    const QRectF downTop = drawKeyBody(painter, kEricDown, kGreyKeyFace);
    drawTriangle(painter, downTop, false, 12.0, 9.0, kGreyKeyLegend);

    for (const LabelKey &key : kEricFunctionKeys) {
        const QString label = QString::fromLatin1(key.label);
        drawKey(painter, key.rect, label, key.face, kKeyLegendLight, label.size() > 1 ? 11 : 15);
    }

    painter.end();
    return image;
}

// ---------------------------------------------------------------------------------------
// deric.png: flat, wide console panel in brushed blue-grey metal.

constexpr QSize kDericSize(302, 152);
constexpr QRect kDericVisible(0, 0, 281, 151);
constexpr QRect kDericPanel(50, 53, 161, 41);
constexpr QRect kDericFunction(60, 100, 31, 31);
constexpr QRect kDericShift(115, 100, 41, 31);
constexpr QRect kDericStep(170, 100, 41, 31);

const QColor kDericMetal(0x8e, 0x98, 0xa4);
const QColor kDericBackdrop(0x10, 0x12, 0x14);
const QColor kDericKeyFace(0x2a, 0x2d, 0x33);
const QColor kDericKeyUpper(0x3d, 0x4f, 0x66);
const QColor kDericKeyLower(0x2a, 0x36, 0x47);
const QColor kDericInk(0x1e, 0x24, 0x2e);

void drawDericPlate(QPainter &painter)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const QRectF plate = toF(kDericVisible).adjusted(0.5, 0.5, -0.5, -0.5);

    QLinearGradient edge(plate.topLeft(), plate.bottomLeft());
    edge.setColorAt(0.0, kDericMetal.lighter(135));
    edge.setColorAt(1.0, kDericMetal.darker(190));
    painter.setBrush(edge);
    painter.drawRoundedRect(plate, 4.0, 4.0);

    const QRectF face = plate.adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient faceShade(face.topLeft(), face.bottomLeft());
    faceShade.setColorAt(0.0, kDericMetal.lighter(108));
    faceShade.setColorAt(1.0, kDericMetal.darker(112));
    painter.setBrush(faceShade);
    painter.drawRoundedRect(face, 3.0, 3.0);

    // Fine horizontal brushing; a fixed pattern so every run draws the same lines.
    for (int y = 3; y < kDericVisible.height() - 3; y += 2) {
        const int shade = (y * 37) % 5;
        QColor line = shade < 2 ? kDericMetal.lighter(104) : kDericMetal.darker(104);
        line.setAlpha(90);
        painter.setPen(QPen(line, 1.0));
        painter.drawLine(QPointF(3, y + 0.5), QPointF(kDericVisible.width() - 3, y + 0.5));
    }

    // Corner screws.
    const QPointF screws[] = {{9, 9}, {272, 9}, {9, 142}, {272, 142}};
    for (const QPointF &screw : screws) {
        QRadialGradient head(screw - QPointF(1.2, 1.2), 4.5);
        head.setColorAt(0.0, QColor(0xe8, 0xea, 0xee));
        head.setColorAt(1.0, QColor(0x6a, 0x70, 0x78));
        painter.setPen(QPen(QColor(0x4a, 0x50, 0x58), 0.8));
        painter.setBrush(head);
        painter.drawEllipse(screw, 3.5, 3.5);
        painter.setPen(QPen(QColor(0x3c, 0x40, 0x48), 1.0));
        painter.drawLine(screw + QPointF(-2.2, 1.2), screw + QPointF(2.2, -1.2));
    }
    painter.restore();
}

void drawDericBranding(QPainter &painter)
{
    QFont brand = makeFont(kSansFamily, 22, true);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    drawCentredText(painter, QRectF(50, 14, 110, 28), QStringLiteral("DERIC+"), brand, kDericInk,
                    Qt::AlignLeft | Qt::AlignVCenter);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe0, 0x8a, 0x1c));
    painter.drawRect(QRectF(50, 41, 161, 2));
    painter.restore();
    drawCentredText(painter, QRectF(130, 18, 81, 10), QStringLiteral("DESTINATION"),
                    makeFont(kLabelFamily, 7, true), kDericInk, Qt::AlignRight | Qt::AlignVCenter);
    drawCentredText(painter, QRectF(130, 28, 81, 10), QStringLiteral("SIGN CONTROL"),
                    makeFont(kLabelFamily, 7, true), kDericInk, Qt::AlignRight | Qt::AlignVCenter);
}

// Indicator lamps and maker's tag on the free area right of the display.
void drawDericSidePanel(QPainter &painter)
{
    painter.save();
    const char *const names[] = {"PWR", "LINK", "BUSY"};
    const QColor lampColours[] = {QColor(0x3c, 0x8c, 0x3a), QColor(0x8c, 0x6a, 0x1c),
                                  QColor(0x8c, 0x2a, 0x24)};
    for (int i = 0; i < 3; ++i) {
        const QPointF centre(232, 60 + i * 13);
        painter.setPen(QPen(QColor(0x30, 0x34, 0x3a), 1.0));
        painter.setBrush(QColor(0x1a, 0x1c, 0x20));
        painter.drawEllipse(centre, 3.8, 3.8);
        QRadialGradient lens(centre - QPointF(0.8, 0.8), 3.2);
        lens.setColorAt(0.0, lampColours[i].lighter(140));
        lens.setColorAt(1.0, lampColours[i].darker(160));
        painter.setPen(Qt::NoPen);
        painter.setBrush(lens);
        painter.drawEllipse(centre, 2.8, 2.8);
        drawCentredText(painter, QRectF(239, centre.y() - 5, 34, 10), QString::fromLatin1(names[i]),
                        makeFont(kLabelFamily, 7, true), kDericInk,
                        Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Engraved tag.
    const QRectF tag(222, 104, 50, 24);
    painter.setPen(QPen(kDericMetal.darker(150), 1.0));
    painter.setBrush(kDericMetal.darker(118));
    painter.drawRoundedRect(tag, 3, 3);
    painter.restore();
    drawCentredText(painter, tag.adjusted(0, 2, 0, -11), QStringLiteral("Lumivane"),
                    makeFont(kLabelFamily, 8, true), QColor(0xf2, 0xf2, 0xf0));
    drawCentredText(painter, tag.adjusted(0, 12, 0, -2), QStringLiteral("MODEL D+"),
                    makeFont(kLabelFamily, 6), QColor(0xdc, 0xde, 0xe2));
}

// The square function key, split along the diagonal from its top-right to its bottom-left
// corner: "F" on the upper-left half, "E" on the lower-right half.
void drawDericSplitKey(QPainter &painter)
{
    const QRectF top = drawKeyBody(painter, kDericFunction, kDericKeyFace, 3.0);

    QPainterPath rounded;
    rounded.addRoundedRect(top, 2.0, 2.0);
    QPainterPath upper;
    upper.addPolygon(QPolygonF{top.topLeft(), top.topRight(), top.bottomLeft()});
    upper.closeSubpath();
    QPainterPath lower;
    lower.addPolygon(QPolygonF{top.topRight(), top.bottomRight(), top.bottomLeft()});
    lower.closeSubpath();

    painter.save();
    painter.setPen(Qt::NoPen);
    QLinearGradient upperShade(top.topLeft(), top.bottomLeft());
    upperShade.setColorAt(0.0, kDericKeyUpper.lighter(120));
    upperShade.setColorAt(1.0, kDericKeyUpper);
    painter.setBrush(upperShade);
    painter.drawPath(rounded.intersected(upper));
    QLinearGradient lowerShade(top.topLeft(), top.bottomLeft());
    lowerShade.setColorAt(0.0, kDericKeyLower.lighter(110));
    lowerShade.setColorAt(1.0, kDericKeyLower.darker(110));
    painter.setBrush(lowerShade);
    painter.drawPath(rounded.intersected(lower));

    // Groove along the split.
    painter.setPen(QPen(QColor(0x0c, 0x0e, 0x12), 1.2));
    painter.drawLine(top.topRight(), top.bottomLeft());
    painter.restore();

    const QFont legend = makeFont(kSansFamily, 12, true);
    const qreal third = top.width() / 3.0;
    drawCentredText(painter, QRectF(top.left() + 1, top.top() + 1, third * 1.5, third * 1.5),
                    QStringLiteral("F"), legend, kKeyLegendLight);
    drawCentredText(painter,
                    QRectF(top.right() - third * 1.5 - 1, top.bottom() - third * 1.5 - 1,
                           third * 1.5, third * 1.5),
                    QStringLiteral("E"), legend, QColor(0xf2, 0xc0, 0x50));
}

QImage drawDeric()
{
    QImage image(kDericSize, QImage::Format_RGB32);
    image.fill(kDericBackdrop);
    QPainter painter(&image);
    setupPainter(painter);

    drawDericPlate(painter);
    drawDericBranding(painter);
    drawBezel(painter, kDericPanel, 4, kDericMetal.darker(140));
    drawDericSidePanel(painter);
    drawDericSplitKey(painter);

    const QRectF shiftTop = drawKeyBody(painter, kDericShift, kDericKeyFace, 3.0);
    drawArrow(painter, shiftTop, 180.0, 20.0, kKeyLegendLight);
    const QRectF stepTop = drawKeyBody(painter, kDericStep, kDericKeyFace, 3.0);
    drawArrow(painter, stepTop, 270.0, 17.0, kKeyLegendLight);

    painter.end();
    return image;
}

// ---------------------------------------------------------------------------------------
// splash.png: name, a lit amber dot-matrix sign and the Chinese subtitle.

constexpr QSize kSplashSize(400, 200);
const QColor kAmberLit(0xff, 0xb0, 0x1e);
const QColor kAmberUnlit(0x26, 0x1c, 0x10);

// Renders `text` with the pixel font into a 16-row bitmap, one pixel per dot, starting at
// `startColumn`. With `bold` set, every stroke is widened by one dot to the right.
QImage renderDotText(const QString &text, int columns, int startColumn, bool bold = false)
{
    QImage bitmap(columns, 16, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font = makeFont(kPixelFamily, 16);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect area(startColumn, 0, columns - startColumn, 16);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (bold) {
        painter.drawText(area.translated(1, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter.end();
    return bitmap;
}

bool isLit(const QImage &bitmap, int column, int row)
{
    return qRed(bitmap.pixel(column, row)) > 127;
}

// A sign housing holding a 16-row amber dot matrix that shows a route number and a
// destination.
void drawDotMatrixSign(QPainter &painter, const QRectF &housing)
{
    constexpr int kColumns = 124;
    constexpr int kRows = 16;
    constexpr qreal kPitch = 2.8;
    constexpr qreal kDotRadius = 1.2;
    constexpr int kDividerColumn = 22;

    painter.save();
    painter.setPen(QPen(QColor(0x3a, 0x3c, 0x42), 2.0));
    painter.setBrush(QColor(0x08, 0x08, 0x09));
    painter.drawRoundedRect(housing, 4, 4);

    QImage text = renderDotText(QStringLiteral("1A"), kColumns, 2, true);
    const QImage destination = renderDotText(QString::fromUtf8("中環 Central"), kColumns, 27);
    {
        QPainter merge(&text);
        merge.setCompositionMode(QPainter::CompositionMode_Lighten);
        merge.drawImage(0, 0, destination);
    }

    const qreal matrixWidth = kColumns * kPitch;
    const qreal matrixHeight = kRows * kPitch;
    const QPointF origin(housing.center().x() - matrixWidth / 2 + kPitch / 2,
                         housing.center().y() - matrixHeight / 2 + kPitch / 2);
    const auto dotCentre = [&](int col, int row) {
        return QPointF(origin.x() + col * kPitch, origin.y() + row * kPitch);
    };

    // Thin gap in the housing between the route and destination sections.
    painter.setPen(QPen(QColor(0x2a, 0x2b, 0x30), 1.0));
    const qreal dividerX = dotCentre(kDividerColumn, 0).x();
    painter.drawLine(QPointF(dividerX, housing.top() + 4), QPointF(dividerX, housing.bottom() - 4));

    painter.setPen(Qt::NoPen);
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            if (col == kDividerColumn) {
                continue;
            }
            painter.setBrush(isLit(text, col, row) ? kAmberLit : kAmberUnlit);
            painter.drawEllipse(dotCentre(col, row), kDotRadius, kDotRadius);
        }
    }

    // Soft glow around the lit dots.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setBrush(QColor(0x30, 0x1a, 0x00));
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            if (isLit(text, col, row)) {
                painter.drawEllipse(dotCentre(col, row), kDotRadius * 2.0, kDotRadius * 2.0);
            }
        }
    }
    painter.restore();
}

QImage drawSplash()
{
    QImage image(kSplashSize, QImage::Format_RGB32);
    QPainter painter(&image);
    setupPainter(painter);

    QLinearGradient background(0, 0, 0, kSplashSize.height());
    background.setColorAt(0.0, QColor(0x10, 0x13, 0x1c));
    background.setColorAt(1.0, QColor(0x05, 0x06, 0x0a));
    painter.fillRect(image.rect(), background);

    // Name in the top-left corner; the program writes its own line in the top-right.
    QFont title = makeFont(kSansFamily, 30, true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    drawCentredText(painter, QRectF(18, 12, 160, 40), QStringLiteral("Lumivane"), title,
                    QColor(0xff, 0xc2, 0x4a), Qt::AlignLeft | Qt::AlignVCenter);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xb0, 0x1e, 0x90));
    painter.drawRect(QRectF(20, 54, 360, 1.5));

    drawDotMatrixSign(painter, QRectF(14, 66, 372, 64));

    drawCentredText(painter, QRectF(18, 140, 364, 30), QString::fromUtf8("巴士電子牌模擬器"),
                    makeFont(kChineseFamily, 24, true), QColor(0xec, 0xe8, 0xe0),
                    Qt::AlignLeft | Qt::AlignVCenter);
    drawCentredText(painter, QRectF(18, 170, 364, 18),
                    QStringLiteral("Bus destination sign simulator"), makeFont(kSansFamily, 13),
                    QColor(0x9a, 0x9c, 0xa4), Qt::AlignLeft | Qt::AlignVCenter);

    painter.end();
    return image;
}

// ---------------------------------------------------------------------------------------
// Railway emblems: 100x60, opaque, black background. The unlit versions are the same
// drawings at reduced brightness.

constexpr QSize kEmblemSize(100, 60);
constexpr int kUnlitPercent = 45;

const QColor kMtrRed(0xd8, 0x26, 0x2e);
const QColor kKcrBlue(0x1e, 0x55, 0xb0);
const QColor kKcrRed(0xe0, 0x30, 0x2a);

QImage newEmblemCanvas()
{
    QImage image(kEmblemSize, QImage::Format_RGB32);
    image.fill(kBlack);
    return image;
}

// Red rounded badge with a white track motif and white "MTR" lettering.
QImage drawMtrEmblem()
{
    QImage image = newEmblemCanvas();
    QPainter painter(&image);
    setupPainter(painter);

    const QRectF badge(6, 8, 88, 44);
    painter.setPen(Qt::NoPen);
    QLinearGradient shade(badge.topLeft(), badge.bottomLeft());
    shade.setColorAt(0.0, kMtrRed.lighter(115));
    shade.setColorAt(1.0, kMtrRed.darker(110));
    painter.setBrush(shade);
    painter.drawRoundedRect(badge, 12, 12);

    // Two rails running along the bottom of the badge.
    painter.setBrush(kWhite);
    painter.drawRect(QRectF(18, 41, 64, 2));
    painter.drawRect(QRectF(18, 45, 64, 2));

    QFont letters = makeFont(kSansFamily, 25, true);
    letters.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    drawCentredText(painter, QRectF(6, 9, 88, 32), QStringLiteral("MTR"), letters, kWhite);
    painter.end();
    return image;
}

// Blue shield with a red sash and white "KCR" lettering.
QImage drawKcrEmblem()
{
    QImage image = newEmblemCanvas();
    QPainter painter(&image);
    setupPainter(painter);

    QPainterPath shield;
    shield.addRoundedRect(QRectF(6, 8, 88, 44), 6, 6);

    painter.setPen(Qt::NoPen);
    QLinearGradient shade(0, 8, 0, 52);
    shade.setColorAt(0.0, kKcrBlue.lighter(118));
    shade.setColorAt(1.0, kKcrBlue.darker(112));
    painter.setBrush(shade);
    painter.drawPath(shield);

    // Red sash rising across the badge, bordered in white.
    QPainterPath sash;
    sash.moveTo(6, 46);
    sash.lineTo(94, 30);
    sash.lineTo(94, 38);
    sash.lineTo(6, 54);
    sash.closeSubpath();
    painter.save();
    painter.setClipPath(shield);
    painter.setBrush(kWhite);
    painter.drawPath(sash.translated(0, -1.5));
    painter.drawPath(sash.translated(0, 1.5));
    painter.setBrush(kKcrRed);
    painter.drawPath(sash);
    painter.restore();

    QFont letters = makeFont(kSansFamily, 24, true);
    letters.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    drawCentredText(painter, QRectF(6, 6, 88, 32), QStringLiteral("KCR"), letters, kWhite);
    painter.end();
    return image;
}

// ---------------------------------------------------------------------------------------
// Dot emblems: the railway emblems as a one-colour dot-matrix sign shows them, one
// picture pixel per dot and kDotEmblemRows high, the height of the sign's Chinese line.
// Each is set dot by dot from a table ('#' lit, '.' dark) rather than scaled down from
// the colour emblem, since at this size only hand-placed dots stay legible. Everything
// is drawn as lit strokes on a dark ground, like the sign's text: the badge and the
// shield as outlines, the lettering a 5x7 dot face, and the red areas of the colour
// emblems (the sash) as solid runs of dots. Each outline touches all four edges, so the
// pictures carry no margin of their own.

constexpr int kDotEmblemRows = 16;

// Rounded badge, "MTR" and a track below it: two rails joined by sleepers.
// clang-format off
const char *const kMtrDots[] = {
    "..###################..",
    ".#...................#.",
    "#..#...#.#####.####...#",
    "#..##.##...#...#...#..#",
    "#..#.#.#...#...#...#..#",
    "#..#.#.#...#...####...#",
    "#..#...#...#...#.#....#",
    "#..#...#...#...#..#...#",
    "#..#...#...#...#...#..#",
    "#.....................#",
    "#..#################..#",
    "#....#..#..#..#..#....#",
    "#....#..#..#..#..#....#",
    "#..#################..#",
    ".#...................#.",
    "..###################..",
};
// clang-format on

// Shield rounding to a narrow foot, "KCR", and a sash two dots deep rising to the right
// below the lettering, cut off by the shield's outline as the colour emblem's sash is.
// clang-format off
const char *const kKcrDots[] = {
    "#########################",
    "#.......................#",
    "#..#...#...###...####...#",
    "#..#..#...#...#..#...#..#",
    "#..#.#....#......#...#..#",
    "#..##.....#......####...#",
    "#..#.#....#......#.#....#",
    "#..#..#...#...#..#..#...#",
    "#..#...#...###...#...#..#",
    "#.......................#",
    "#...............#########",
    ".#......################.",
    "..##############......#..",
    "...#####............##...",
    ".....###.........###.....",
    "........#########........",
};
// clang-format on

// One-bit picture of a dot table: colour 1 (white) where a dot is lit, colour 0 (black)
// elsewhere. Returns a null image if the table is not kDotEmblemRows rows of one width
// made only of '#' and '.'.
template<std::size_t Rows> QImage drawDotEmblem(const char *const (&rows)[Rows])
{
    static_assert(Rows == kDotEmblemRows, "a dot emblem is as high as the Chinese line");
    const int width = int(std::strlen(rows[0]));
    QImage image(width, kDotEmblemRows, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < kDotEmblemRows; ++y) {
        if (int(std::strlen(rows[y])) != width) {
            return {};
        }
        for (int x = 0; x < width; ++x) {
            const char dot = rows[y][x];
            if (dot != '#' && dot != '.') {
                return {};
            }
            image.setPixel(x, y, dot == '#' ? 1 : 0);
        }
    }
    return image;
}

// Same picture at kUnlitPercent brightness.
QImage dimmed(const QImage &lit)
{
    QImage out = lit.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(qRed(p) * kUnlitPercent / 100, qGreen(p) * kUnlitPercent / 100,
                           qBlue(p) * kUnlitPercent / 100);
        }
    }
    return out;
}

// Emblems are stored without an alpha channel.
QImage opaque(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawart OUTDIR\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "drawart: cannot create directory %s\n", qPrintable(outDir));
        return 1;
    }

    checkFonts();

    const QImage mtr = drawMtrEmblem();
    const QImage kcr = drawKcrEmblem();

    struct Output
    {
        const char *name;
        QImage image;
    };
    const std::vector<Output> outputs = {
        {"grid.png", drawGrid()},
        {"eric.png", drawEric()},
        {"deric.png", drawDeric()},
        {"splash.png", drawSplash()},
        {"mtr_on.png", opaque(mtr)},
        {"mtr_off.png", opaque(dimmed(mtr))},
        {"kcr_on.png", opaque(kcr)},
        {"kcr_off.png", opaque(dimmed(kcr))},
        {"mtr_dots.png", drawDotEmblem(kMtrDots)},
        {"kcr_dots.png", drawDotEmblem(kKcrDots)},
    };

    for (const Output &output : outputs) {
        if (output.image.isNull()) {
            std::fprintf(stderr, "drawart: failed to draw %s\n", output.name);
            return 1;
        }
        if (!savePng(output.image, outDir, QString::fromLatin1(output.name))) {
            return 1;
        }
    }
    return 0;
}

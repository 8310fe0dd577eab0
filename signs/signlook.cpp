/*
 * Picks the painter for a look and draws a board part in the plain classic way: a text over an
 * optional black fill, a logo at its place, or a rectangle's fill and border.
 */
#include "signs/signlook.h"

#include "signs/classiclook.h"
#include "signs/flipdotlook.h"
#include "signs/glyphtext.h"
#include "signs/ledlook.h"
#include "widgets/settings.h"

#include <QPainter>

std::unique_ptr<SignPainter> makeSignPainter(SignLook look)
{
    switch (look) {
    case SignLook::Led:
        return std::make_unique<LedPainter>();
    case SignLook::FlipDot:
        return std::make_unique<FlipDotPainter>();
    case SignLook::Classic:
        break;
    }
    // Classic breaks out to this shared return, so any look not listed gets the classic painter.
    return std::make_unique<ClassicPainter>();
}

QRect logoPlace(const QImage &image, const QRect &box)
{
    const QSize size = image.deviceIndependentSize().toSize();
    // Example: box y 10, height 40, logo 20 tall gives y 20; an odd gap rounds down.
    return QRect(QPoint(box.x(), box.y() + (box.height() - size.height()) / 2), size);
}

void drawPart(QPainter &painter, const BoardPart &part)
{
    const QRect box = part.rect();
    switch (part.kind()) {
    case BoardPart::Kind::Text: {
        const auto &text = static_cast<const SignText &>(part);
        if (text.isOpaque())
            painter.fillRect(box, Qt::black);
        drawTextGlyphs(painter, text, box);
        return;
    }
    case BoardPart::Kind::Logo: {
        const QImage &image = static_cast<const SignLogo &>(part).pixmap();
        if (image.isNull())
            return;
        painter.drawImage(logoPlace(image, box), image);
        return;
    }
    case BoardPart::Kind::Rect: {
        const auto &rect = static_cast<const SignRect &>(part);
        if (rect.fill().isValid())
            painter.fillRect(box, rect.fill());
        if (rect.border().isValid() && !box.isEmpty()) {
            painter.setPen(rect.border());
            painter.setBrush(Qt::NoBrush);
            // With the one-pixel pen set from a colour, shrinking by one keeps the right and
            // bottom lines inside the box.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
        return;
    }
    }
}

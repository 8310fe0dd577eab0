#include "widgets/art.h"

// Resources in a static library must be registered by hand.
static void registerArt()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(art);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace art {

static QPixmap load(const char *name)
{
    registerArt();
    return QPixmap(QStringLiteral(":/art/") + QLatin1String(name));
}

QPixmap splash()
{
    return load("splash.png");
}

QPixmap ericFace()
{
    return load("eric.png");
}

QPixmap dericFace()
{
    return load("deric.png");
}

QPixmap gridTile()
{
    return load("grid.png");
}

QPixmap mtrLogo(bool lit)
{
    return load(lit ? "mtr_on.png" : "mtr_off.png");
}

QPixmap kcrLogo(bool lit)
{
    return load(lit ? "kcr_on.png" : "kcr_off.png");
}

// Read as an image rather than a pixmap: the dots are data for the sign to light, and an
// image needs no window system. The one-bit file is widened to RGB32 so every caller can
// compare pixels with qRgb values.
static QImage loadDots(const char *name)
{
    registerArt();
    return QImage(QStringLiteral(":/art/") + QLatin1String(name))
        .convertToFormat(QImage::Format_RGB32);
}

QImage mtrDots()
{
    return loadDots("mtr_dots.png");
}

QImage kcrDots()
{
    return loadDots("kcr_dots.png");
}

} // namespace art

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

} // namespace art

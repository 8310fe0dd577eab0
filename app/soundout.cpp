#include "app/soundout.h"

#include <QDir>
#include <QLibrary>

std::unique_ptr<SoundOut> loadSoundModule(const QString &programDir)
{
    QLibrary module(QDir(programDir).filePath(QStringLiteral("lumivane_sound")));
    using Make = SoundOut *(*)();
    const auto make = reinterpret_cast<Make>(module.resolve("lumivane_make_sound"));
    // The module stays loaded for the player's life: QLibrary never
    // unloads it on its own.
    return std::unique_ptr<SoundOut>(make ? make() : nullptr);
}

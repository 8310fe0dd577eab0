/*
 * Decides where the screen-saver display draws. Only when -root or -window-id appears does
 * anything else count; then a non-empty environment window wins over both options, and
 * readWindowId checks every id before it is kept.
 */
#include "app/savertarget.h"

namespace {

bool readWindowId(const QString &text, unsigned long *id)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    // Unparsable text, zero and values above 29 bits are refused: "0x1fffffff" passes,
    // "0x20000000" fails, and a bare "0x" fails because the empty rest does not parse.
    const qulonglong value = trimmed.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
                                 ? trimmed.mid(2).toULongLong(&ok, 16)
                                 : trimmed.toULongLong(&ok, 10);
    // X resource ids have 29 bits.
    if (!ok || value == 0 || value > 0x1fffffffULL)
        return false;
    *id = static_cast<unsigned long>(value);
    return true;
}

} // namespace

SaverTarget saverTarget(const QStringList &args, const QByteArray &environmentWindow)
{
    SaverTarget target;
    const qsizetype windowOption = args.indexOf(QStringLiteral("-window-id"));
    const bool root = args.contains(QStringLiteral("-root"));
    if (windowOption < 0 && !root)
        return target;
    const auto invalid = [&target](const QString &why) {
        target.kind = SaverTarget::Kind::Invalid;
        target.error = why;
        return target;
    };
    if (!environmentWindow.isEmpty()) {
        if (!readWindowId(QString::fromLatin1(environmentWindow), &target.window))
            return invalid(QStringLiteral("XSCREENSAVER_WINDOW is not a window id"));
        target.kind = SaverTarget::Kind::Window;
        return target;
    }
    if (windowOption >= 0) {
        // A -window-id that ends the arguments or is followed by a bad id gives Invalid, even when
        // -root is also given.
        if (windowOption + 1 >= args.size() ||
            !readWindowId(args[windowOption + 1], &target.window))
            return invalid(QStringLiteral("-window-id needs a window id"));
        target.kind = SaverTarget::Kind::Window;
        return target;
    }
    target.kind = SaverTarget::Kind::Root;
    return target;
}

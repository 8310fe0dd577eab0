#include "signs/textwidth.h"

#include "data/signpicture.h"
#include "widgets/fonts.h"
#include "widgets/units.h"

#include <QFontMetrics>
#include <QHash>

#include <unordered_map>

QFont signFont(const QString &face, double points, bool bold)
{
    QFont font(face);
    font.setPixelSize(fontPixels(points));
    font.setBold(bold);
    return font;
}

int signTextWidth(const LineLayout &line, const QString &text)
{
    // A data set measures thousands of texts in a handful of fonts.
    struct Key
    {
        QString face;
        int points;
        bool bold;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &key, size_t seed = 0) const
        {
            return qHashMulti(seed, key.face, key.points, key.bold);
        }
    };
    // Route data repeats its texts: each font remembers the widths it
    // measured (up to a bound, so a huge file cannot grow it for ever).
    struct Measured
    {
        QFont font;
        QFontMetrics metrics;
        QHash<QString, int> widths;
    };
    constexpr qsizetype MaxRemembered = 200000;
    thread_local std::unordered_map<Key, Measured, KeyHash> fonts;
    const Key key{line.face, line.points, line.bold};
    auto at = fonts.find(key);
    if (at == fonts.end()) {
        const QFont font = drawnFont(signFont(line.face, line.points, line.bold));
        at = fonts.emplace(key, Measured{font, QFontMetrics(font), {}}).first;
    }
    Measured &font = at->second;
    if (const auto known = font.widths.constFind(text); known != font.widths.cend())
        return *known;
    if (font.widths.size() >= MaxRemembered)
        font.widths.clear();
    const int width = font.metrics.horizontalAdvance(drawnText(text, font.font));
    font.widths.insert(text, width);
    return width;
}

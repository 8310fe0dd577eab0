#include "signs/textwidth.h"

#include "data/signpicture.h"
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
    thread_local std::unordered_map<Key, QFontMetrics, KeyHash> metrics;
    const Key key{line.face, line.points, line.bold};
    auto at = metrics.find(key);
    if (at == metrics.end())
        at = metrics.emplace(key, QFontMetrics(signFont(line.face, line.points, line.bold))).first;
    return at->second.horizontalAdvance(text);
}

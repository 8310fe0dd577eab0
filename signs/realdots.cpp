#include "signs/realdots.h"

#include "data/signpicture.h"
#include "signs/partstate.h"
#include "signs/signboard.h"
#include "signs/signcolours.h"
#include "widgets/art.h"

#include <QCoreApplication>
#include <QFile>
#include <QRawFont>

#include <algorithm>

namespace {

// The standard lines' sizes, which every other size scales from.
constexpr int UpperRows = 16;
constexpr double UpperPoints = 48;
constexpr int LowerRows = 10;
constexpr double LowerPoints = 26;
constexpr int SmallestChinese = 12;
constexpr int LargestChinese = 16;
// The ^A line's box is this tall (in twips) or more.
constexpr int FullHeightTwips = 1665;

const QString NumberFont =
    QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf");
const QString LatinOutline =
    QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
const QString ChineseOutline = QStringLiteral("/usr/share/fonts/truetype/arphic/uming.ttc");

enum class Role
{
    Upper,
    Lower,
    Number,
    SideNumber,
    Other
};

Role roleOf(const BoardPart &part)
{
    const QString &name = part.objectName();
    if (name == u"lblText1" || name == u"lblText4")
        return Role::Upper;
    if (name == u"lblText2" || name == u"lblText5")
        return Role::Lower;
    if (name == u"lblText3" || name == u"lblText6")
        return Role::Number;
    if (name == u"lblNo")
        return Role::SideNumber;
    return Role::Other;
}

// A row of margin above and below the lines where the sign has room for it.
int marginRows(QSize count)
{
    return count.height() >= 28 ? 1 : 0;
}

// How a line is set: in a bitmap face (Chinese or X's fixed faces) at a
// pixel size, or in an outline font at a height in rows.
struct LineFont
{
    enum Kind
    {
        Chinese,
        Latin,
        Outline
    } kind = Chinese;
    int size = 0; // pixels for a bitmap face, rows for an outline
    QString file; // the outline font
};

struct SetLine
{
    DotLine line;
    bool cut = false;
};

// A text set and placed: its line, where its top left stands, the columns
// of its box and whether it had to be cut.
struct PlacedLine
{
    SetLine set;
    QPoint at;
    int left = 0;
    int right = -1;
    int room() const { return right - left + 1; }
};

} // namespace

struct RealDotSetter::Impl
{
    BitmapFonts fonts;
    // Outline lines, by font, text, rows and spacing: a route number is set
    // at several heights while it is fitted, once per new number.
    QHash<QString, DotLine> outlines;
    // The outline font files, each read once.
    QHash<QString, QRawFont> outlineFonts;

    const QRawFont &outlineFont(const QString &file)
    {
        if (auto found = outlineFonts.constFind(file); found != outlineFonts.cend())
            return *found;
        return *outlineFonts.insert(file, loadOutlineFont(file));
    }
    // Whether an outline font has every character of a text but spaces.
    bool supportsAll(const QString &file, const QString &text)
    {
        const QRawFont &raw = outlineFont(file);
        if (!raw.isValid())
            return false;
        for (const QChar c : text) {
            if (!c.isSpace() && !raw.supportsCharacter(c))
                return false;
        }
        return true;
    }
    // Each layer's content but its bars, at a count: a dot's colour (0:
    // unlit), and which dots an opaque part covers. Kept by content, as a
    // wipe only uncovers more of the same.
    struct LayerPicture
    {
        std::vector<QRgb> dots;
        std::vector<quint8> opaque;
    };
    QHash<size_t, LayerPicture> layers;
    QImage mtr = art::mtrDots();
    QImage kcr = art::kcrDots();

    const DotLine &outline(const QString &text, const QString &file, int rows, int extra)
    {
        const QString key = file + QChar(0) + text + QChar(0) + QString::number(rows) + u'/' +
                            QString::number(extra);
        if (auto found = outlines.constFind(key); found != outlines.cend())
            return *found;
        if (outlines.size() > 256)
            outlines.clear();
        // Copied out before the insertion: a QHash may move what it holds.
        const QRawFont font = outlineFont(file);
        return *outlines.insert(key, setOutlineLine(text, font, rows, extra));
    }

    SetLine set(const QString &text, const LineFont &font, int room);
    // A text label of a role set in its box (in dots), the route number
    // beside the upper line's box.
    PlacedLine place(const SignText &label, Role role, const QRect &box, const QRect &upperBox,
                     QSize count);
    LineFont fontFor(const SignText &label, Role role, QSize count);
    void drawLayer(LayerPicture &picture, const SceneLayer &layer, const SignScene &scene,
                   QSize count, QRgb logoColour);
};

// The text in its font, as large as fits the room: the next smaller size,
// then no dot between the letters; beyond that it stays too wide, cut.
SetLine RealDotSetter::Impl::set(const QString &text, const LineFont &font, int room)
{
    SetLine result;
    const auto fits = [room](const DotLine &line) { return line.size.width() <= room; };
    if (font.kind == LineFont::Outline) {
        // Down to the height of the smallest fixed face's capitals.
        const int smallest = qMax(1, qMin(font.size, 7));
        for (int rows = font.size; rows >= smallest; --rows) {
            result.line = outline(text, font.file, rows, 1);
            if (fits(result.line))
                return result;
        }
        result.line = outline(text, font.file, smallest, 0);
        result.cut = !fits(result.line);
        return result;
    }
    const BitmapFace *last = nullptr;
    const BitmapFace *fallback = fonts.chinese(SmallestChinese);
    for (int size = font.size; size >= 1; --size) {
        const BitmapFace *face =
            font.kind == LineFont::Chinese ? fonts.chinese(size) : fonts.latin(size);
        if (!face || face == last)
            continue;
        last = face;
        result.line = setLine(text, *face, 1, face == fallback ? nullptr : fallback);
        if (fits(result.line))
            return result;
        if (font.kind == LineFont::Chinese && size <= SmallestChinese)
            break;
    }
    if (!last)
        return result; // no bitmap font installed: nothing to set
    result.line = setLine(text, *last, 0, last == fallback ? nullptr : fallback);
    result.cut = !fits(result.line);
    return result;
}

// Which font a text is set in, by the table: its role, its face and its
// size in points.
LineFont RealDotSetter::Impl::fontFor(const SignText &label, Role role, QSize count)
{
    const int m = marginRows(count);
    const int fullRows = qMax(1, count.height() - 2 * m);
    const QString text = label.text();
    const auto outlineFor = [this, &text](const QString &preferred) {
        return supportsAll(preferred, text) ? preferred : ChineseOutline;
    };
    if (role == Role::Number || role == Role::SideNumber)
        return {LineFont::Outline, fullRows, outlineFor(NumberFont)};
    const double points = label.font().pixelSize() * 3.0 / 4.0;
    const bool chineseFace = label.font().family() == controllerFace();
    if (role == Role::Upper && label.height() * 15 >= FullHeightTwips)
        return {LineFont::Outline, fullRows,
                outlineFor(chineseFace ? ChineseOutline : LatinOutline)};
    const int pixels = role == Role::Upper ? int(points * UpperRows / UpperPoints)
                                           : int(points * LowerRows / LowerPoints);
    if (chineseFace) {
        if (pixels > LargestChinese)
            return {LineFont::Outline, qMin(pixels, fullRows), ChineseOutline};
        return {LineFont::Chinese, qMax(pixels, SmallestChinese), {}};
    }
    // X's fixed faces reach 20 rows; larger is an outline.
    if (pixels > 20)
        return {LineFont::Outline, qMin(pixels, fullRows), outlineFor(LatinOutline)};
    return {LineFont::Latin, qMax(pixels, 7), {}};
}

namespace {

// A part's box in dots, its pixels mapped in proportion to the module.
QRect dotBox(const QRect &pixels, const SignScene &scene, QSize count)
{
    const QSize module = scene.module.size();
    const int left = int(qint64(pixels.left()) * count.width() / module.width());
    const int right = int(qint64(pixels.left() + pixels.width()) * count.width() / module.width());
    const int top = int(qint64(pixels.top()) * count.height() / module.height());
    const int bottom =
        int(qint64(pixels.top() + pixels.height()) * count.height() / module.height());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// A rectangle in twips in dots: rounded down, but never less than a dot
// when it has a size at all.
QRect barDots(const QRect &twips, const SignScene &scene, QSize count)
{
    if (twips.width() <= 0 || twips.height() <= 0)
        return {};
    const QSize module = scene.module.size() * 15;
    const int left = int(qint64(twips.left()) * count.width() / module.width());
    const int top = int(qint64(twips.top()) * count.height() / module.height());
    const int width = qMax(1, int(qint64(twips.width()) * count.width() / module.width()));
    const int height = qMax(1, int(qint64(twips.height()) * count.height() / module.height()));
    return QRect(left, top, width, height);
}

// Copies a line's lit dots into a picture, its top left at a place, within
// a clip, in a colour.
void stamp(std::vector<QRgb> &dots, QSize count, const DotLine &line, QPoint at, const QRect &clip,
           QRgb colour)
{
    const QRect area = QRect(at, line.size) & clip & QRect(QPoint(), count);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (line.at(x - at.x(), y - at.y()))
                dots[size_t(y * count.width() + x)] = colour;
        }
    }
}

size_t layerKey(const SceneLayer &layer, QSize count, QRgb logoColour)
{
    SignScene one;
    one.layers = {layer};
    const QList<PartState> states = partStates(one);
    size_t key = qHashMulti(0, count.width(), count.height(), logoColour);
    for (qsizetype i = 0; i < layer.parts.size(); ++i) {
        const BoardPart *part = layer.parts[i];
        if (part->kind() == BoardPart::Kind::Rect || part->isHidden())
            continue;
        PartState s = states[i + 1];
        s.shown = true;
        s.area = part->geometry();
        key =
            lookKey(s, qHashMulti(key, i, s.area.x(), s.area.y(), s.area.width(), s.area.height()));
    }
    return key;
}

} // namespace

void RealDotSetter::Impl::drawLayer(LayerPicture &picture, const SceneLayer &layer,
                                    const SignScene &scene, QSize count, QRgb logoColour)
{
    const size_t total = size_t(count.width() * count.height());
    picture.dots.assign(total, 0);
    picture.opaque.assign(total, 0);
    const int m = marginRows(count);
    const QPoint offset = layer.layer->pos() - scene.module.topLeft();
    // The upper line's box: the route number takes the room right of it.
    QRect upperBox;
    for (const BoardPart *part : layer.parts) {
        if (part->kind() == BoardPart::Kind::Text && roleOf(*part) == Role::Upper)
            upperBox = dotBox(part->geometry().translated(offset), scene, count);
    }
    // The texts first, bottom up; then the logos over them: a one-colour
    // sign cannot show a text's dots and a logo's in the same place, so
    // the logo hides what runs under it.
    for (const BoardPart *part : layer.parts) {
        if (part->isHidden() || part->kind() != BoardPart::Kind::Text)
            continue;
        const QRect box = dotBox(part->geometry().translated(offset), scene, count);
        const auto &label = static_cast<const SignText &>(*part);
        if (label.isOpaque()) {
            const QRect clear = box & QRect(QPoint(), count);
            for (int y = clear.top(); y <= clear.bottom(); ++y) {
                for (int x = clear.left(); x <= clear.right(); ++x) {
                    const size_t k = size_t(y * count.width() + x);
                    picture.dots[k] = 0;
                    picture.opaque[k] = 1;
                }
            }
        }
        if (label.text().isEmpty())
            continue;
        const PlacedLine placed = place(label, roleOf(label), box, upperBox, count);
        stamp(picture.dots, count, placed.set.line, placed.at,
              QRect(QPoint(placed.left, 0), QPoint(placed.right, count.height() - 1)),
              label.colour());
    }
    for (const BoardPart *part : layer.parts) {
        if (part->isHidden() || part->kind() != BoardPart::Kind::Logo)
            continue;
        const QRect box = dotBox(part->geometry().translated(offset), scene, count);
        const QImage &image = part->objectName().startsWith(u"imgMTR") ? mtr : kcr;
        const QPoint at(box.left(), m);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QPoint dot = at + QPoint(x, y);
                if (!QRect(QPoint(), count).contains(dot))
                    continue;
                const size_t k = size_t(dot.y() * count.width() + dot.x());
                picture.dots[k] = qGray(image.pixel(x, y)) >= 128 ? logoColour : 0;
                picture.opaque[k] = 1;
            }
        }
    }
}

PlacedLine RealDotSetter::Impl::place(const SignText &label, Role role, const QRect &box,
                                      const QRect &upperBox, QSize count)
{
    const int m = marginRows(count);
    PlacedLine placed;
    // Across: the box as mapped, the route number's from the upper line's
    // box to a margin before the edge, the side number's the whole sign.
    placed.left = qMax(0, box.left());
    placed.right = qMin(count.width() - 1, box.right());
    if (role == Role::Number) {
        placed.left = upperBox.isNull() ? count.width() / 2 : upperBox.right() + 2;
        placed.right = count.width() - 1 - m;
    } else if (role == Role::SideNumber) {
        placed.left = m;
        placed.right = count.width() - 1 - m;
    }
    const int room = placed.room();
    if (room <= 0)
        return placed;
    placed.set = set(label.text(), fontFor(label, role, count), room);
    const QSize size = placed.set.line.size;
    int x = placed.left + (room - size.width()) / 2;
    // The route number stands at the right, as far as it fits.
    if (role == Role::Number && size.width() <= room)
        x = placed.right + 1 - size.width();
    const int y = role == Role::Lower ? count.height() - m - size.height() : m;
    placed.at = QPoint(x, y);
    return placed;
}

RealDotSetter::RealDotSetter() : impl(std::make_unique<Impl>()) {}

RealDotSetter::~RealDotSetter() = default;

int RealDotSetter::wipeEdge(const SignScene &scene, QSize count)
{
    if (scene.layers.isEmpty())
        return 0;
    const SignRect &layer = *scene.layers.last().layer;
    const QRect dots =
        barDots(layer.twips().translated(-scene.module.topLeft() * 15), scene, count);
    return qBound(0, dots.isEmpty() ? 0 : dots.right() + 1, count.width());
}

std::vector<QRgb> RealDotSetter::content(const SignScene &scene, QSize count)
{
    const size_t total = size_t(count.width() * count.height());
    std::vector<QRgb> dots(total, 0);
    const bool lit = scene.layers.isEmpty() || [&scene] {
        for (const SceneLayer &layer : scene.layers) {
            for (const BoardPart *part : layer.parts) {
                if (part->kind() == BoardPart::Kind::Text)
                    return static_cast<const SignText *>(part)->colour() !=
                           QColor(signcolours::Unlit).rgba();
            }
        }
        return true;
    }();
    const QRgb logoColour = QColor(lit ? signcolours::Lit : signcolours::Unlit).rgba();
    // Each column shows the topmost shown layer that covers it.
    std::vector<int> owner(size_t(count.width()), -1);
    for (int l = 0; l < scene.layers.size(); ++l) {
        const SignRect &layer = *scene.layers[l].layer;
        if (layer.isHidden())
            continue;
        const QRect covered =
            barDots(layer.twips().translated(-scene.module.topLeft() * 15), scene, count) &
            QRect(QPoint(), count);
        for (int x = covered.left(); x <= covered.right(); ++x)
            owner[size_t(x)] = l;
    }
    if (impl->layers.size() > 8)
        impl->layers.clear();
    for (int l = 0; l < scene.layers.size(); ++l) {
        if (std::find(owner.begin(), owner.end(), l) == owner.end())
            continue;
        const SceneLayer &layer = scene.layers[l];
        const size_t key = layerKey(layer, count, logoColour);
        auto found = impl->layers.find(key);
        if (found == impl->layers.end()) {
            found = impl->layers.insert(key, {});
            impl->drawLayer(*found, layer, scene, count, logoColour);
        }
        const Impl::LayerPicture &picture = *found;
        for (int y = 0; y < count.height(); ++y) {
            for (int x = 0; x < count.width(); ++x) {
                if (owner[size_t(x)] == l) {
                    const size_t k = size_t(y * count.width() + x);
                    dots[k] = picture.dots[k];
                }
            }
        }
        // The layer's bars, where no opaque part above hides them and the
        // content leaves the dot dark.
        for (const BoardPart *part : layer.parts) {
            if (part->kind() != BoardPart::Kind::Rect || part->isHidden())
                continue;
            const auto &bar = static_cast<const SignRect &>(*part);
            if (!bar.fill().isValid())
                continue;
            const QRect area = barDots(bar.twips(), scene, count) & QRect(QPoint(), count);
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const size_t k = size_t(y * count.width() + x);
                    if (owner[size_t(x)] == l && !picture.opaque[k] && dots[k] == 0)
                        dots[k] = bar.fill().rgba();
                }
            }
        }
    }
    return dots;
}

QList<RealDotCut> realDotCuts(const SignPicture &picture, QSize front, QSize side)
{
    // One setter for every picture checked: its fonts are read once. It
    // goes with the application, before the font engines do.
    static RealDotSetter *shared = nullptr;
    if (!shared) {
        shared = new RealDotSetter;
        qAddPostRoutine([] {
            delete shared;
            shared = nullptr;
        });
    }
    return shared->cuts(picture, front, side);
}

QList<RealDotCut> RealDotSetter::cuts(const SignPicture &picture, QSize front, QSize side)
{
    // The picture's labels as a board sets them, each text of each page
    // set in turn as the real sign sets it.
    QList<RealDotCut> found;
    BoardOptions layOut;
    layOut.makesDots = false;
    SignBoard board(layOut);
    board.show(picture);
    const auto check = [&](const SignScene &scene, const SignText &label, const QString &line,
                           const QStringList &texts, QSize count, const QRect &upperBox) {
        const QRect box = dotBox(label.geometry(), scene, count);
        SignText copy = label;
        for (qsizetype page = 0; page < texts.size(); ++page) {
            copy.setText(texts[page]);
            if (copy.text().isEmpty())
                continue;
            const PlacedLine placed = impl->place(copy, roleOf(copy), box, upperBox, count);
            if (placed.set.cut)
                found.append(
                    {line, copy.text(), int(page), placed.set.line.size.width(), placed.room()});
        }
    };
    const FrontSign &f = board.front();
    const SignScene frontScene = board.scene(SignId::Front);
    const QRect upperBox = dotBox(f.lblText4.geometry(), frontScene, front);
    QStringList uppers{picture.upperText};
    if (!picture.upperPages.isEmpty()) {
        uppers.clear();
        for (const UpperPage &page : picture.upperPages)
            uppers << page.text;
    }
    const QStringList lowers =
        picture.lowerPages.isEmpty() ? QStringList{picture.lowerText} : picture.lowerPages;
    check(frontScene, f.lblText4, QStringLiteral("upper"), uppers, front, upperBox);
    check(frontScene, f.lblText5, QStringLiteral("lower"), lowers, front, upperBox);
    check(frontScene, f.lblText6, QStringLiteral("route number"), {f.lblText6.text()}, front,
          upperBox);
    check(board.scene(SignId::Side), board.side().lblNo, QStringLiteral("side number"),
          {board.side().lblNo.text()}, side, {});
    return found;
}

DotCuts realDotCheck(QSize front, QSize side)
{
    auto setter = std::make_shared<RealDotSetter>();
    return [front, side, setter](const SignPicture &picture) {
        QList<DotCut> cuts;
        for (const RealDotCut &cut : setter->cuts(picture, front, side)) {
            DotCut told;
            told.text = cut.text;
            told.needed = cut.needed;
            told.room = cut.room;
            if (cut.line == u"upper") {
                told.line = DotCut::Line::Upper;
                told.page = picture.upperPages.isEmpty() ? -1 : cut.page;
            } else if (cut.line == u"lower") {
                told.line = DotCut::Line::Lower;
                told.page = picture.lowerPages.isEmpty() ? -1 : cut.page;
            } else {
                told.line = cut.line == u"side number" ? DotCut::Line::SideNumber
                                                       : DotCut::Line::RouteNumber;
            }
            cuts.append(told);
        }
        return cuts;
    };
}

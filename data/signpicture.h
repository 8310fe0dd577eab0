#pragma once

#include "data/destcodes.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// What the two signs show for one confirmed destination, as a plain value:
// any renderer (the sign windows, an export, a preview) can draw it.
// Positions and sizes are in twips, font sizes in points.

struct RouteRecord;

// Destination X (record lines D1 and D3) or Y (D2 and D4).
enum class Destination
{
    X,
    Y
};

// The faces of the sign's lines, by the names the sign software used; the
// program maps them to installed faces. The upper lines take the
// controller's own face unless a layout code gives them the lower one.
QString controllerFace();
QString lowerLineFace();

// Where a logo stands on the front sign's layer, in twips: at one place
// whatever the layout, so a long upper line runs under it.
inline constexpr QRect LogoTwips(3525, 450, 1500, 900);
// The emblem the logo's picture draws inside that place: the rest of the
// picture is black.
inline constexpr QRect LogoEmblemTwips(3615, 570, 1320, 660);

// How one line's labels are set.
struct LineLayout
{
    QString face;
    int points = 0;
    bool bold = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const LineLayout &) const = default;
};

// The layout that the standard preset and the layout codes produce.
struct SignLayout
{
    LineLayout upper; // the new picture's upper line (lblText4)
    LineLayout lower; // both lower lines (lblText5 and lblText2)
    // The old picture's upper line (lblText1) shares the upper line's layout
    // but for its size: "^A" enlarges only the new line, and the old one
    // takes the size when a page change copies it over.
    int oldUpperPoints = 0;
    bool numberOnFront = true; // "^T", "^A" and "^S" leave it to the side sign

    bool operator==(const SignLayout &) const = default;
};

// One page of the upper line: the text as the page list holds it, and the
// text and logo the sign shows for it at a page change (a trailing "M" or
// "K" picks the logo).
struct UpperPage
{
    QString item;
    QString text;
    destcodes::Logo logo = destcodes::Logo::None;

    bool operator==(const UpperPage &) const = default;
};

struct SignPicture
{
    QString routeNumber; // on the side sign always, on the front as the layout says
    QString upperText;   // what the new picture's lines show first
    QString lowerText;
    destcodes::Logo logo = destcodes::Logo::None;
    QList<UpperPage> upperPages; // empty: the line has no pages
    QStringList lowerPages;
    SignLayout layout;
    // "^T" also writes the old picture's upper line.
    std::optional<QString> oldUpperText;
    // The watcher lines that recognising the codes writes, in order.
    QStringList lines;

    // The route number as the front sign shows it.
    QString frontNumber() const { return layout.numberOnFront ? routeNumber : QString(); }
    bool hasPages() const { return !upperPages.isEmpty() || !lowerPages.isEmpty(); }
    // The page changes after which the picture comes back: both lines step
    // their own page lists, so the least common multiple of their lengths
    // (0: no pages). Beyond limit it is limit + 1.
    qint64 pageChangesPerCycle(qint64 limit) const;

    bool operator==(const SignPicture &) const = default;
};

// The standard preset: a large bold upper line in the controller's face
// beside the route number, a smaller lower line.
SignLayout standardLayout();

// The picture of a record's destination X or Y: layout codes at the end of
// the upper text, pages cut at "#", and the logo code of the last page.
SignPicture composePicture(const RouteRecord &record, Destination destination);

#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The grammar of a destination text: layout codes at the end of the upper
// line, pages cut at "#", and logo codes. Plain functions; the controller
// applies what they find to the signs.
namespace destcodes {

// The text without its last n characters; nothing when it is shorter, so a
// step that needs them is skipped.
std::optional<QString> dropLast(const QString &text, qsizetype n);

enum class Layout
{
    NoNumber,   // "^T": route number left off the front sign, wide lines
    FullSize,   // "^A": one large line, no lower line
    DoubleLine, // "^D"
    SameLine,   // "^S": double line, wide, no route number on the front
    CustomFont, // "^F" and two two-digit point sizes
};

// One layout code found at the end of the upper text. The tests run in a
// fixed order, each on the text left by the ones before it.
struct LayoutStep
{
    Layout code;
    QString upperText;                // the upper text after this step
    std::optional<int> upperPoints{}; // "^F" only: a pair that reads as a size
    std::optional<int> lowerPoints{};
};

// The layout codes at the end of upperText, in the order they take effect.
std::vector<LayoutStep> layoutSteps(const QString &upperText);

// The complete pages of a text: each page ends at a "#"; text after the last
// "#" belongs to no page. Pages may be empty.
QStringList splitPages(const QString &text);

enum class Logo
{
    None,
    Mtr,
    Kcr
};

struct LogoText
{
    Logo logo;
    QString text; // the text without its logo code
};

// "^M" or "^K" at the end of the text shown on the upper line.
LogoText logoCode(const QString &text);

// A page of the upper line at a page change: a trailing "M" or "K" alone
// picks the logo.
LogoText pageLogo(const QString &page);

// The code as the status row shows it: "0"s in front up to 5 characters.
QString paddedCode(const QString &code);

} // namespace destcodes

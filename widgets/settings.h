#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

// The keys of the per-user settings store (section "LastInfo").
enum class SettingKey
{
    LastFile,
    LastCode,
    LastDest,
    Controller,
    Speed,
    Font,
    Directory,
    Look,
    RearSign,
    Sound,
    Dots,
    FrontDots,
    SideDots,
    RearDots
};

// How the signs draw their dots: text masked by the dot grid, or each dot a
// round LED lit by how much of it the text covers.
enum class SignLook
{
    Classic,
    Led,
    FlipDot
};

// How many dots a sign has: the fine grid of the classic look's picture
// (two pixels a dot), or a real sign's count, text set in bitmap fonts one
// font pixel per dot. Real dots apply to the LED and flip-dot looks only.
enum class DotMode
{
    Fine,
    Real
};

// Every look: the name the settings store it by, and its item in the look
// menus.
struct LookName
{
    SignLook look;
    const char *name;
    const char *item;    // the menu item's object name
    const char *caption; // UTF-8
};
inline constexpr LookName LookNames[] = {
    {SignLook::Classic, "classic", "mnuClassicLook", "經典(&C)"},
    {SignLook::Led, "led", "mnuLedLook", "LED 效果(&L)"},
    {SignLook::FlipDot, "flipdot", "mnuFlipDotLook", "磁翻點(&F)"},
};

// The one settings store of the program. Every value is text; a read of an
// absent key gives the key's default, while an empty stored text is a value.
// Every save is written through at once: nothing is kept for the exit, and
// the windows that use a value hear of its change.
class Settings : public QObject
{
    Q_OBJECT

public:
    // The per-user store: $XDG_CONFIG_HOME/Lumivane/Lumivane.ini.
    Settings();
    // A store in the given INI file (tests use a temporary one).
    explicit Settings(const QString &iniFile);
    ~Settings() override;

    QString value(SettingKey key) const;
    // For keys whose default depends on the caller ("Font": the label's face).
    QString value(SettingKey key, const QString &fallback) const;

    // Stores the value and writes the file, then announces the change. False
    // when it could not be written; lastError() then says why, and
    // saveFailed is announced too. The value applies to this run either way.
    bool save(SettingKey key, const QString &value);
    QString lastError() const { return error; }

    // "Speed" as a sign animation step (see parseSpeed).
    qint16 speed() const;
    // "Font", the side sign's face; fallback when none is stored.
    QString sideFace(const QString &fallback) const;
    // "Look": "classic", "led" or "flipdot"; anything else reads as classic.
    SignLook look() const;
    // "Dots": "real" (in any case) reads as real dots; anything else as fine.
    // The classic look always draws fine dots, whatever is stored.
    DotMode dots() const;
    // "FrontDots", "SideDots", "RearDots": a sign's real dot count,
    // columns x rows ("160x32"); anything that does not read as a count
    // reads as the sign's default.
    QSize dotCount(SettingKey key) const;
    // "RearSign": the rear sign shown when "1".
    bool rearSign() const;
    // "Sound": the key beeps and the flip-dot clatter when "1".
    bool sound() const;
    // "Controller": the DERIC+ face when "1".
    bool dericFace() const;

    QString fileName() const;

    static QString keyName(SettingKey key);
    static QString defaultValue(SettingKey key);

Q_SIGNALS:
    void changed(SettingKey key, const QString &value);
    void saveFailed(SettingKey key);

private:
    std::unique_ptr<QSettings> store;
    QString error;
};

inline constexpr qint16 DefaultSpeed = 300;
inline constexpr qint16 MinSpeed = 10;
inline constexpr qint16 MaxSpeed = 1000;

// A "Speed" text that is not a whole number reads as 300; a whole number is
// clamped into 10..1000, since an animation step of 0 or less never ends.
qint16 parseSpeed(const QString &text);

// A dot count "CxR" (160x32; an upper-case X too, no spaces) with 16 to 512
// columns and 8 to 128 rows; nothing for any other text.
std::optional<QSize> parseDotCount(const QString &text);
inline constexpr int MinDotColumns = 16;
inline constexpr int MaxDotColumns = 512;
inline constexpr int MinDotRows = 8;
inline constexpr int MaxDotRows = 128;
// The real dot counts by default: the front sign 160 x 32 (a 16-dot Chinese
// line over a 10-dot English one, the route number at full height beside
// them), the side and rear signs 64 x 32 (the route number alone).
inline constexpr QSize DefaultFrontDots(160, 32);
inline constexpr QSize DefaultSideDots(64, 32);
QSize defaultDotCount(SettingKey key);
QString dotModeName(DotMode mode); // "fine" or "real"
std::optional<DotMode> parseDotMode(const QString &text);
// The dots a look draws when these are chosen: the classic look is the
// picture itself and always has fine dots; the LED and flip-dot looks draw
// the choice.
DotMode shownDots(SignLook look, DotMode chosen);

// A look's stored name ("classic", "led", "flipdot"), in any case; nothing for any
// other text.
std::optional<SignLook> parseLook(const QString &text);
QString lookName(SignLook look);

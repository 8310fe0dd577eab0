#pragma once

#include <QObject>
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
    Sound
};

// How the signs draw their dots: text masked by the dot grid, or each dot a
// round LED lit by how much of it the text covers.
enum class SignLook
{
    Classic,
    Led,
    FlipDot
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

// A look's stored name ("classic", "led", "flipdot"), in any case; nothing for any
// other text.
std::optional<SignLook> parseLook(const QString &text);
QString lookName(SignLook look);

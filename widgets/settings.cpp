/*
 * Reads and writes the program's settings in an INI store under the LastInfo group, each key's
 * name and default coming from one table indexed by the enum value. Reads fall back to the table
 * default or a caller's fallback; typed getters parse the text and give a fixed value when it does
 * not parse. Each save writes through and syncs at once, reopens the store after an earlier error,
 * and emits saveFailed on failure and changed every time.
 */
#include "widgets/settings.h"

#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <iterator>

namespace {

// One row per key: its INI name and the text a read returns when the key is absent.
struct KeyInfo
{
    SettingKey key;
    const char *name;
    const char *defaultValue;
};

// Every key with the default a read gives when it is absent. "Font" defaults
// to the side sign label's face, which its reader passes in.
constexpr KeyInfo Keys[] = {
    {SettingKey::LastFile, "LastFile", "default.lv3"},
    {SettingKey::LastCode, "LastCode", ""},
    {SettingKey::LastDest, "LastDest", ""},
    {SettingKey::Controller, "Controller", "0"},
    {SettingKey::Speed, "Speed", "300"},
    {SettingKey::Font, "Font", "Arial"},
    {SettingKey::Directory, "Directory", ""},
    {SettingKey::Look, "Look", "classic"},
    {SettingKey::RearSign, "RearSign", "0"},
    {SettingKey::Sound, "Sound", "0"},
    {SettingKey::Dots, "Dots", "fine"},
    {SettingKey::FrontDots, "FrontDots", "160x32"},
    {SettingKey::SideDots, "SideDots", "64x32"},
    {SettingKey::RearDots, "RearDots", "64x32"},
};

// Checked at compile time because info() indexes Keys by the enum value; a row out of order would
// give another key's name and default.
static_assert(
    [] {
        for (int i = 0; i < int(std::size(Keys)); ++i) {
            if (int(Keys[i].key) != i)
                return false;
        }
        return true;
    }(),
    "Keys must list every key in the order of SettingKey");

const KeyInfo &info(SettingKey key)
{
    return Keys[int(key)];
}

// The trailing slash puts every key inside the LastInfo group of the INI file.
const QString Section = QStringLiteral("LastInfo/");

} // namespace

Settings::Settings()
    : store(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                        QStringLiteral("Lumivane"), QStringLiteral("Lumivane")))
{}

Settings::Settings(const QString &iniFile)
    : store(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{}

Settings::~Settings() = default;

QString Settings::keyName(SettingKey key)
{
    return QString::fromLatin1(info(key).name);
}

QString Settings::defaultValue(SettingKey key)
{
    return QString::fromLatin1(info(key).defaultValue);
}

QString Settings::value(SettingKey key) const
{
    return value(key, defaultValue(key));
}

QString Settings::value(SettingKey key, const QString &fallback) const
{
    const QString name = Section + keyName(key);
    // An absent key gives the fallback, while an empty stored value counts as present and reads as
    // empty.
    if (!store->contains(name))
        return fallback;
    // An unquoted comma in a hand-edited file makes the value a list.
    const QVariant stored = store->value(name);
    // Example: Look=led,classic reads as the list led and classic, rejoined here to led,classic,
    // which parseLook then rejects.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(u',');
    return stored.toString();
}

bool Settings::save(SettingKey key, const QString &value)
{
    // A store's error status never clears. After a failed read or save, a
    // fresh store lets this save report its own outcome.
    if (store->status() != QSettings::NoError) {
        // The file name is kept so the new store reopens the same file.
        const QString file = store->fileName();
        store.reset(); // first let go of the file the old store holds
        store = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    store->setValue(Section + keyName(key), value);
    // Syncing at once makes status report this write, not a later one.
    store->sync();
    // A format error only says the file held lines that are not settings;
    // the file is written anew with the values all the same.
    const bool stored = store->status() != QSettings::AccessError;
    if (stored)
        error.clear();
    else
        error = QStringLiteral("could not store %1 in %2").arg(keyName(key), store->fileName());
    // saveFailed comes before changed, and changed is emitted with the new value even when the
    // write failed.
    if (!stored)
        Q_EMIT saveFailed(key);
    Q_EMIT changed(key, value);
    return stored;
}

qint16 Settings::speed() const
{
    return parseSpeed(value(SettingKey::Speed));
}

QString Settings::sideFace(const QString &fallback) const
{
    // The caller's fallback replaces the table default when the key is absent.
    return value(SettingKey::Font, fallback);
}

SignLook Settings::look() const
{
    // An unknown or absent look name reads as Classic.
    return parseLook(value(SettingKey::Look)).value_or(SignLook::Classic);
}

DotMode Settings::dots() const
{
    return parseDotMode(value(SettingKey::Dots)).value_or(DotMode::Fine);
}

QSize Settings::dotCount(SettingKey key) const
{
    // A malformed or out-of-range count gives the key's default, e.g. abc for FrontDots gives
    // DefaultFrontDots.
    return parseDotCount(value(key)).value_or(defaultDotCount(key));
}

QSize defaultDotCount(SettingKey key)
{
    // Only FrontDots has its own default; every other key gets DefaultSideDots.
    return key == SettingKey::FrontDots ? DefaultFrontDots : DefaultSideDots;
}

std::optional<QSize> parseDotCount(const QString &text)
{
    // One to four digits each side of x or X with no spaces: 160x32 matches, 160 x 32 does not.
    static const QRegularExpression count(QStringLiteral("^(\\d{1,4})[xX](\\d{1,4})$"));
    const QRegularExpressionMatch match = count.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int columns = match.captured(1).toInt();
    const int rows = match.captured(2).toInt();
    // The four-digit limit keeps toInt from overflowing; the range is checked after it.
    if (columns < MinDotColumns || columns > MaxDotColumns || rows < MinDotRows ||
        rows > MaxDotRows)
        return std::nullopt;
    return QSize(columns, rows);
}

QString dotModeName(DotMode mode)
{
    return mode == DotMode::Real ? QStringLiteral("real") : QStringLiteral("fine");
}

DotMode shownDots(SignLook look, DotMode chosen)
{
    // The classic look always shows fine dots whatever was chosen.
    return look == SignLook::Classic ? DotMode::Fine : chosen;
}

std::optional<DotMode> parseDotMode(const QString &text)
{
    // Case and surrounding spaces are ignored, so " Real " parses as Real.
    const QString name = text.trimmed().toLower();
    if (name == u"real")
        return DotMode::Real;
    if (name == u"fine")
        return DotMode::Fine;
    return std::nullopt;
}

bool Settings::rearSign() const
{
    // Only the exact text 1 means on; true or " 1" reads as off.
    return value(SettingKey::RearSign) == u"1";
}

bool Settings::sound() const
{
    return value(SettingKey::Sound) == u"1";
}

bool Settings::dericFace() const
{
    return value(SettingKey::Controller) == u"1";
}

QString Settings::fileName() const
{
    return store->fileName();
}

qint16 parseSpeed(const QString &text)
{
    // An optional sign and digits with spaces around; anything else, e.g. 3.5 or an empty text,
    // gives DefaultSpeed.
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*([+-]?)(\\d+)\\s*$"));
    const QRegularExpressionMatch match = wholeNumber.match(text);
    if (!match.hasMatch())
        return DefaultSpeed;
    bool ok = false;
    const qlonglong magnitude = match.captured(2).toLongLong(&ok);
    // Tested before ok, so a negative number too long for qlonglong still gives MinSpeed rather
    // than MaxSpeed.
    if (match.captured(1) == u"-")
        return MinSpeed; // any negative number, however long
    if (!ok)
        return MaxSpeed; // too many digits for any integer type
    // Clamping in qlonglong before narrowing turns 70000 into MaxSpeed instead of a wrapped
    // qint16.
    return qint16(std::clamp<qlonglong>(magnitude, MinSpeed, MaxSpeed));
}

std::optional<SignLook> parseLook(const QString &text)
{
    // The name is trimmed and lowercased before it is compared with each entry's name.
    const QString name = text.trimmed().toLower();
    for (const LookName &entry : LookNames) {
        if (name == QLatin1String(entry.name))
            return entry.look;
    }
    return std::nullopt;
}

QString lookName(SignLook look)
{
    for (const LookName &entry : LookNames) {
        if (entry.look == look)
            return QLatin1String(entry.name);
    }
    // A look with no entry gets the first entry's name.
    return QLatin1String(LookNames[0].name);
}

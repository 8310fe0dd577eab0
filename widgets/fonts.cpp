#include "widgets/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>

#include <algorithm>
#include <mutex>

#include <fontconfig/fontconfig.h>

namespace {

struct Substitute
{
    const char16_t *face;
    const char16_t *installed;
};

constexpr Substitute Table[] = {
    {u"新細明體", u"AR PL UMing TW"},
    {u"Arial", u"Liberation Sans"},
    {u"Fixedsys", u"Unifont"},
    {u"Tahoma", u"DejaVu Sans"},
};

const QString ChineseFace = QStringLiteral("AR PL UMing TW");
const QString LastFace = QStringLiteral("Unifont");

// Fontconfig's settings for how a face renders (antialiasing, the
// autohinter) come from the user's own files, and change a glyph's
// picture. For the faces the signs are drawn in, they are fixed here: rules
// added after every file of the user's, so they win. Hinting is fixed by
// each font's own hinting preference.
void fixSignFaceRendering()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QByteArray rules = "<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig>\n";
        for (const Substitute &s : Table) {
            rules += "<match target=\"font\"><test name=\"family\"><string>" +
                     QString::fromUtf16(s.installed).toUtf8() +
                     "</string></test>"
                     "<edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>"
                     "<edit name=\"autohint\" mode=\"assign\"><bool>false</bool></edit>"
                     "</match>\n";
        }
        rules += "</fontconfig>\n";
        FcConfigParseAndLoadFromMemory(
            FcConfigGetCurrent(), reinterpret_cast<const FcChar8 *>(rules.constData()), FcFalse);
    });
}

} // namespace

void registerFontSubstitutes()
{
    fixSignFaceRendering();
    for (const Substitute &s : Table)
        QFont::insertSubstitution(QString::fromUtf16(s.face), QString::fromUtf16(s.installed));
}

QStringList signFaceNames()
{
    QStringList names;
    for (const Substitute &s : Table)
        names << QString::fromUtf16(s.face);
    return names;
}

QString installedFace(const QString &face)
{
    for (const Substitute &s : Table) {
        if (face.compare(QString::fromUtf16(s.face), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(s.installed);
    }
    // Only a face of the list Qt read from the font files, and one that is
    // itself: Qt lists generic names ("Sans Serif", "Monospace") that stand
    // for whatever fontconfig prefers.
    if (!face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive)) {
        QFont alone(face);
        alone.setStyleStrategy(QFont::NoFontMerging);
        if (QFontInfo(alone).family().compare(face, Qt::CaseInsensitive) == 0)
            return face;
    }
    return QString::fromUtf16(Table[1].installed);
}

QStringList faceChain(const QString &face)
{
    // Signs ask for the chains of a handful of faces again and again; the
    // font list is read once for each.
    thread_local QHash<QString, QStringList> known;
    if (const auto found = known.constFind(face); found != known.cend())
        return *found;
    QStringList chain{installedFace(face)};
    for (const QString &next : {ChineseFace, LastFace}) {
        if (!chain.contains(next, Qt::CaseInsensitive))
            chain << next;
    }
    known.insert(face, chain);
    return chain;
}

void setFaceChain(QFont &font, const QString &face)
{
    fixSignFaceRendering();
    font.setFamilies(faceChain(face));
    // Hinting as Debian's own default (slight: vertical only), whatever a
    // user's fontconfig settings ask for.
    font.setHintingPreference(QFont::PreferVerticalHinting);
}

QFont chainedFont(const QString &face)
{
    QFont font;
    setFaceChain(font, face);
    return font;
}

QFont drawnFont(const QFont &font)
{
    QFont drawn(font);
    setFaceChain(drawn, font.family());
    return drawn;
}

namespace {

// Whether a face has a character of its own, asked of that face alone.
bool faceHas(const QString &face, char32_t character)
{
    thread_local QHash<QString, QFontMetrics> faces;
    thread_local QHash<QPair<QString, char32_t>, bool> known;
    const QPair<QString, char32_t> key{face, character};
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    auto metrics = faces.find(face);
    if (metrics == faces.end()) {
        QFont alone(face);
        alone.setStyleStrategy(QFont::NoFontMerging);
        metrics = faces.insert(face, QFontMetrics(alone));
    }
    const bool has = metrics->inFontUcs4(character);
    // A text holds few distinct characters; the bound keeps a huge file
    // from growing it for ever.
    if (known.size() > 100000)
        known.clear();
    known.insert(key, has);
    return has;
}

bool isLineBreak(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x0b || c == 0x0c ||
           c == 0x85;
}

} // namespace

QString drawnText(const QString &text, const QFont &font)
{
    const QStringList chain = faceChain(font.family());
    QString drawn;
    drawn.reserve(text.size());
    bool changed = false;
    for (const char32_t c : text.toUcs4()) {
        char32_t shown = c;
        if (isLineBreak(c))
            shown = u' ';
        else if (c >= 0x20 && c != 0x7f &&
                 std::none_of(chain.cbegin(), chain.cend(),
                              [c](const QString &face) { return faceHas(face, c); }))
            shown = 0xfffd;
        changed |= shown != c;
        drawn += QString::fromUcs4(&shown, 1);
    }
    return changed ? drawn : text;
}

#include "widgets/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>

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

} // namespace

void registerFontSubstitutes()
{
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
    // Only the face list Qt read from the font files: fontconfig's aliases
    // would call any name installed.
    if (!face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive))
        return face;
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

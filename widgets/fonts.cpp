#include "widgets/fonts.h"

#include <QFont>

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

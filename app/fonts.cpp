/*
 * Registers a Qt font substitution for each face the code names, so that QFont falls back to an
 * installed face when asked for it.
 */
#include "app/fonts.h"

#include <QFont>

void registerFontSubstitutes()
{
    struct Substitute
    {
        const char16_t *face;
        const char16_t *installed;
    };
    static constexpr Substitute Table[] = {
        {u"新細明體", u"AR PL UMing TW"},
        {u"Arial", u"Liberation Sans"},
        {u"Fixedsys", u"Unifont"},
        {u"Tahoma", u"DejaVu Sans"},
    };
    for (const Substitute &s : Table)
        QFont::insertSubstitution(QString::fromUtf16(s.face), QString::fromUtf16(s.installed));
}

#include "data/recordscan.h"

#include <array>

namespace {

bool matchesExactly(QStringView text, qsizetype pos, QStringView word)
{
    return text.size() - pos >= word.size() && text.sliced(pos, word.size()) == word;
}

// Upper-cases one character the way a simple case mapping does (no "SS" for
// "ß"), with a fast path for ASCII.
inline char16_t upperOf(char16_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    return QChar::toUpper(c);
}

bool matchesUpperCased(QStringView text, qsizetype pos, const char16_t (&word)[5])
{
    if (text.size() - pos < 4)
        return false;
    // The first character has matched already.
    for (qsizetype k = 1; k < 4; ++k) {
        if (upperOf(text[pos + k].unicode()) != word[k])
            return false;
    }
    return true;
}

inline bool wordAt(QStringView text, qsizetype pos)
{
    const char16_t c = text[pos].unicode();
    switch (c) {
    case u'仆':
        return matchesExactly(text, pos, u"仆街");
    case u'老':
        return matchesExactly(text, pos, u"老母");
    case u'撚':
    case u'屌':
        return true;
    default:
        break;
    }
    switch (upperOf(c)) {
    case u'F':
        return matchesUpperCased(text, pos, u"FUCK");
    case u'S':
        return matchesUpperCased(text, pos, u"SHIT");
    case u'D':
        return matchesUpperCased(text, pos, u"DAMN");
    default:
        return false;
    }
}

} // namespace

// The characters the scan must stop at: line ends, the bar and the first
// characters of the screened words (the long s upper-cases to S). One bit
// per UTF-16 unit, so the loop over plain text is a load and a test.
constexpr auto StopBits = [] {
    std::array<std::uint64_t, 1024> bits{};
    for (char16_t c : {u'\r', u'\n', u'|', u'F', u'S', u'D', u'f', u's', u'd', u'仆', u'老', u'撚',
                       u'屌', char16_t(0x017F)})
        bits[c >> 6] |= std::uint64_t(1) << (c & 63);
    return bits;
}();

inline bool isStop(char16_t c)
{
    return (StopBits[c >> 6] >> (c & 63)) & 1;
}

// A cheap first test for the English words, whose first letters are common:
// the next character must be the word's second letter in either case
// (F-U, S-H, D-A). Other characters pass on to the full test.
inline bool secondLetterFits(char16_t c, char16_t next)
{
    switch (c | 0x20) {
    case u'f':
        return (next | 0x20) == u'u';
    case u's':
        return (next | 0x20) == u'h';
    case u'd':
        return (next | 0x20) == u'a';
    default:
        return true;
    }
}

RecordScan scanRecordLine(QStringView text)
{
    RecordScan scan;
    qsizetype fieldStart = 0;
    bool screened = false;
    const qsizetype length = text.size();
    const char16_t *const d = text.utf16();
    const char16_t *const end = d + length;
    qsizetype i = 0;
    for (const char16_t *p = d;; ++p) {
        // Plain text is most of a line: skip it in a tight loop.
        while (p != end && !isStop(*p))
            ++p;
        i = p - d;
        if (p == end)
            break;
        const char16_t c = *p;
        if (c == u'\r' || c == u'\n')
            break;
        if (c != u'|') {
            if (!screened && secondLetterFits(c, p + 1 != end ? p[1] : 0) && wordAt(text, i))
                screened = true;
            continue;
        }
        // The next field would start at 1-based position i + 2. The 16-bit
        // field counter cannot overflow first: 32,768 fields need a "|" at
        // position 32,768.
        if (i + 2 > MaxFieldStart) {
            scan.overflow = true;
            scan.scannedChars = i + 1;
            return scan;
        }
        if (scan.fieldCount < RouteColumnCount) {
            RouteTable::Span &span = scan.fields[size_t(scan.fieldCount)];
            span.offset = std::uint32_t(fieldStart);
            span.length = screened ? 0 : std::uint32_t(i - fieldStart);
        }
        ++scan.fieldCount;
        fieldStart = i + 1;
        screened = false;
    }
    scan.lineLength = i;
    scan.scannedChars = i;
    return scan;
}

QString screenedWordIn(QStringView field)
{
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (!wordAt(field, i))
            continue;
        switch (field[i].unicode()) {
        case u'仆':
            return QStringLiteral("仆街");
        case u'老':
            return QStringLiteral("老母");
        case u'撚':
            return QStringLiteral("撚");
        case u'屌':
            return QStringLiteral("屌");
        default:
            break;
        }
        switch (upperOf(field[i].unicode())) {
        case u'F':
            return QStringLiteral("FUCK");
        case u'S':
            return QStringLiteral("SHIT");
        default:
            return QStringLiteral("DAMN");
        }
    }
    return {};
}

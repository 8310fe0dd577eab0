#pragma once

#include "data/lv3document.h"
#include "data/routetable.h"
#include "data/signpicture.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// What a route data set will do on the sign that its author did not mean:
// findings with the file's line number, each saying what the sign does.

enum class Severity
{
    Error,
    Warning
};

struct Finding
{
    qsizetype line = 0;    // 1-based, as a text editor counts
    qsizetype record = -1; // the record it is about; -1: the header
    int cell = 0;          // the cell it points at (a RecordCell)
    Severity severity = Severity::Warning;
    QString text;

    bool operator==(const Finding &) const = default;
};

// The width in pixels at which the sign draws text in a line's face, size
// and weight. The sign's own fonts live above this folder; the checks are
// given the measure.
using TextWidth = std::function<int(const LineLayout &line, const QString &text)>;

// A text of a destination's picture that a sign of fewer dots cuts: a real
// sign's dot count, set in its bitmap fonts. The setting lives above this
// folder too, so the checks are given a function that finds these; a page
// of -1: the line has no pages.
struct DotCut
{
    enum class Line
    {
        Upper,
        Lower,
        RouteNumber, // on the front sign
        SideNumber
    };
    Line line = Line::Upper;
    int page = -1;
    QString text;
    int needed = 0; // the columns the text needs
    int room = 0;   // the columns its box has
};
using DotCuts = std::function<QList<DotCut>(const SignPicture &picture)>;

// The checks; with cuts, also every text of each destination that they find
// cut.
QList<Finding> checkLv3Document(const Lv3Document &document, const TextWidth &width,
                                const DotCuts &cuts = {});

// The same checks run again and again, as an editor runs them after each
// change: what a record line gives on its own is remembered by the line's
// text, so a check after an edit looks only at the lines that changed.
class Lv3Checker
{
public:
    explicit Lv3Checker(TextWidth width, DotCuts cuts = {});
    // Checks from now on also for the texts cuts finds (none: no longer);
    // every line is checked afresh.
    void setDotCuts(DotCuts cuts);
    QList<Finding> check(const Lv3Document &document);
    // Checks the record lines from `from` on, at most count of them, without
    // giving findings: a large file can be checked a slice at a time, and the
    // check() that follows finds them done. The index to go on from.
    qsizetype prepare(const Lv3Document &document, qsizetype from, qsizetype count);

private:
    struct EntryKey
    {
        QString text;
        qsizetype badBytes = 0;
        bool operator==(const EntryKey &) const = default;
        friend size_t qHash(const EntryKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.badBytes);
        }
    };
    struct Entry
    {
        QString code; // as the simulator stores it; empty: none to compare
        QList<Finding> findings;
    };
    const Entry &entryFor(const Lv3Record &record);
    void follow(const Lv3Document &document);

    TextWidth width;
    DotCuts cuts;
    Lv3Encoding encoding = Lv3Encoding::Big5Hkscs;
    QHash<EntryKey, Entry> entries;
};

// "FILE:LINE: error: TEXT" or "FILE:LINE: warning: TEXT".
QString formatFinding(const QString &file, const Finding &finding);

// Whether any controller face can key the code as a whole entry: what
// characters it holds that neither face can key, empty when it can be keyed.
QString unkeyableCharacters(QStringView code);

// The texts a destination's picture puts on the upper and lower lines
// (every page, or the one text), each with where it stands: what the sign
// may cut. Used by the checks and by the font fitting.
struct ShownText
{
    bool upper = true;
    int page = -1; // -1: the line has no pages
    QString text;
    destcodes::Logo logo = destcodes::Logo::None; // shown beside it
};
QList<ShownText> shownTexts(const SignPicture &picture);

// A record's fields as the simulator stores them: missing fields and
// fields holding a screened word empty. What the sign shows comes from these.
RouteRecord storedRoute(const Lv3Record &record);

// The pixels of a line's box: what the sign shows of a text.
int boxPixels(const LineLayout &line);

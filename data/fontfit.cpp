/*
 * Fits destination texts by measuring them: fitDestination composes the sign picture from the
 * stored route and checks every shown text against its line's box at the layout's sizes. When one
 * is too wide, it appends an "^F" group with sizes taken from FitUpperPoints and FitLowerPoints to
 * the Chinese X or Y cell. fitRecord runs X and then Y on one copy of the record, so Y is measured
 * with X's change already in place. fitRecords collects changed records and notes by row;
 * fitDocument writes those back and turns the notes into warnings.
 */
#include "data/fontfit.h"

#include "data/destcodes.h"
#include "data/recordscan.h"
#include "data/routetable.h"

#include <numeric>

namespace {

// line is taken by value, so setting its points leaves the caller's layout alone. Only non-empty
// texts of the given line are measured.
bool allFit(const QList<ShownText> &texts, bool upper, LineLayout line, int points,
            const TextWidth &width)
{
    line.points = points;
    for (const ShownText &shown : texts) {
        if (shown.upper == upper && !shown.text.isEmpty() &&
            width(line, shown.text) > boxPixels(line))
            return false;
    }
    return true;
}

// The arrays run largest first, so the first size that fits is the largest one; when none fits,
// the smallest is returned and fits is set to false.
template<size_t N>
int largestFitting(const int (&sizes)[N], const QList<ShownText> &texts, bool upper,
                   const LineLayout &line, const TextWidth &width, bool *fits)
{
    for (int points : sizes) {
        if (allFit(texts, upper, line, points, width)) {
            *fits = true;
            return points;
        }
    }
    *fits = false;
    return sizes[N - 1];
}

FitOutcome fitDestination(Lv3Record &record, Destination destination, const TextWidth &width)
{
    const SignPicture picture = composePicture(storedRoute(record), destination);
    const QList<ShownText> texts = shownTexts(picture);
    // Both lines count: the record is fitted when either line has a text too wide at the sizes the
    // layout already uses.
    const bool tooWide =
        !allFit(texts, true, picture.layout.upper, picture.layout.upper.points, width) ||
        !allFit(texts, false, picture.layout.lower, picture.layout.lower.points, width);
    if (!tooWide)
        return FitOutcome::Fits;
    const int cell = destination == Destination::X ? ChineseXCell : ChineseYCell;
    // A cell at or past record.terminated holds no text and is read as empty.
    const QString upper = cell < record.terminated ? record.cells[size_t(cell)] : QString();
    // layoutSteps returns a step for any trailing "^T", "^A", "^D", "^S" or "^F" group, so a text
    // with any of them is left alone and reported.
    if (!destcodes::layoutSteps(upper).empty())
        return FitOutcome::HasLayoutCodes;
    if (!screenedWordIn(upper).isEmpty())
        return FitOutcome::Screened;

    bool upperFits = false;
    bool lowerFits = false;
    // Each line gets its own size, so the upper line may fit while the lower line is reported too
    // wide.
    const int upperPoints =
        largestFitting(FitUpperPoints, texts, true, picture.layout.upper, width, &upperFits);
    const int lowerPoints =
        largestFitting(FitLowerPoints, texts, false, picture.layout.lower, width, &lowerFits);
    // Upper 40 and lower 18 give "^F4018"; every size tried has two digits.
    const QString group = QStringLiteral("^F%1%2")
                              .arg(upperPoints, 2, 10, QLatin1Char('0'))
                              .arg(lowerPoints, 2, 10, QLatin1Char('0'));
    record = withCell(record, cell, upper + group);
    return upperFits && lowerFits ? FitOutcome::Fitted : FitOutcome::FittedTooWide;
}

} // namespace

FitResult fitRecord(const Lv3Record &record, const TextWidth &width)
{
    FitResult result{record};
    // A line that is no whole record is left to be mended first: a group
    // added to it would turn its unterminated text into a field.
    if (record.terminated < RecordFieldCount)
        return result;
    // X runs first on result.record, so Y's picture includes X's new group.
    result.x = fitDestination(result.record, Destination::X, width);
    result.y = fitDestination(result.record, Destination::Y, width);
    return result;
}

FittedRecords fitRecords(const Lv3Document &document, const QList<int> &rows,
                         const TextWidth &width)
{
    FittedRecords fitted;
    for (int row : rows) {
        FitResult result = fitRecord(document.records[row], width);
        for (const auto &[outcome, cell] :
             {std::pair{result.x, int(ChineseXCell)}, std::pair{result.y, int(ChineseYCell)}}) {
            // Only outcomes that leave a text too wide get a note; Fits and Fitted get none.
            if (outcome == FitOutcome::HasLayoutCodes || outcome == FitOutcome::Screened ||
                outcome == FitOutcome::FittedTooWide)
                fitted.notes.append({row, cell, outcome});
        }
        if (result.changed())
            fitted.changed.append({row, std::move(result.record)});
    }
    return fitted;
}

FitReport fitDocument(Lv3Document &document, const TextWidth &width)
{
    // Every row, numbered from 0 to the last record.
    QList<int> rows(document.records.size());
    std::iota(rows.begin(), rows.end(), 0);
    FittedRecords fitted = fitRecords(document, rows, width);
    FitReport report;
    report.fitted = int(fitted.changed.size());
    // Records are written back only after fitRecords has finished reading the document.
    for (auto &[row, record] : fitted.changed)
        document.records[row] = std::move(record);
    for (const FitNote &fit : fitted.notes) {
        const QLatin1String name(fit.cell == ChineseXCell ? "X" : "Y");
        QString text;
        if (fit.outcome == FitOutcome::HasLayoutCodes)
            text = QStringLiteral("destination %1 is too wide but its Chinese text already ends "
                                  "in layout codes: left as it is");
        else if (fit.outcome == FitOutcome::Screened)
            text = QStringLiteral("destination %1 is too wide but its Chinese text holds a "
                                  "screened word: left as it is");
        else
            text = QStringLiteral("destination %1 is still too wide at the smallest sizes: "
                                  "shorten its text");
        // Each note gives the record's line in the file, the record, the cell, and the message
        // with its "X" or "Y".
        report.notes.append({Lv3Document::lineOf(fit.record), fit.record, fit.cell,
                             Severity::Warning, text.arg(name)});
    }
    return report;
}

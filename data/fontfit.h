#pragma once

#include "data/lv3checks.h"
#include "data/lv3document.h"

#include <QList>

#include <utility>

// Fitting long texts: a record whose destination texts are wider than their
// lines at the standard sizes gets a custom font group ("^F" and two sizes)
// at the end of its Chinese text, with the largest readable sizes at which
// every page fits.

// The sizes tried, largest first.
inline constexpr int FitUpperPoints[] = {48, 44, 40, 36, 32, 30, 28, 26, 24};
inline constexpr int FitLowerPoints[] = {26, 24, 22, 20, 18, 16, 14};

enum class FitOutcome
{
    Fits,           // nothing too wide: left as it was
    Fitted,         // a custom font group was added
    FittedTooWide,  // added, with the smallest sizes, and still too wide
    HasLayoutCodes, // too wide, but its text already ends in layout codes: left alone
    Screened        // too wide, but its Chinese text is screened: a group there is lost
};

struct FitResult
{
    Lv3Record record;
    FitOutcome x = FitOutcome::Fits;
    FitOutcome y = FitOutcome::Fits;

    bool changed() const
    {
        return x == FitOutcome::Fitted || x == FitOutcome::FittedTooWide ||
               y == FitOutcome::Fitted || y == FitOutcome::FittedTooWide;
    }
};

FitResult fitRecord(const Lv3Record &record, const TextWidth &width);

// A destination that was too wide and is still not fitted well: left
// alone, or fitted at the smallest sizes.
struct FitNote
{
    qsizetype record = 0;
    int cell = 0; // ChineseXCell or ChineseYCell
    FitOutcome outcome = FitOutcome::Fits;
};

// The given records fitted: those that changed, by row, and a note for each
// destination left too wide.
struct FittedRecords
{
    QList<std::pair<int, Lv3Record>> changed;
    QList<FitNote> notes;
};
FittedRecords fitRecords(const Lv3Document &document, const QList<int> &rows,
                         const TextWidth &width);

// One line per record that was left alone or still does not fit, saying
// why; the records fitted in place.
struct FitReport
{
    int fitted = 0;
    QList<Finding> notes;
};
FitReport fitDocument(Lv3Document &document, const TextWidth &width);

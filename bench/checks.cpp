// How long the editor takes, on a large data set, to read a file for
// editing, run every check (the sign's fonts measuring every text), fit the
// fonts, and write the file back.
//
//   bench_checks [records]   (default 100000)
#include "bench/routedata.h"
#include "data/fontfit.h"
#include "data/lv3checks.h"
#include "data/lv3document.h"
#include "signs/textwidth.h"
#include "widgets/fonts.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStringEncoder>

#include <cstdio>
#include <cstdlib>

namespace {

// Runs the work three times, timing each run in milliseconds, and returns the middle time after
// sorting, so one slow or fast run does not set the result.
double median3(const std::function<void()> &work)
{
    double times[3];
    for (double &t : times) {
        QElapsedTimer timer;
        timer.start();
        work();
        t = timer.nsecsElapsed() / 1e6;
    }
    std::sort(std::begin(times), std::end(times));
    return times[1];
}

} // namespace

int main(int argc, char **argv)
{
    // Set unconditionally, so this tool always measures offscreen, whatever platform the
    // environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerFontSubstitutes();
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QByteArray bytes = generateRouteData(records);

    Lv3Document document;
    // Each of the three parses overwrites the document, so the later steps use the result of the
    // last one.
    const double parse = median3([&] { document = parseLv3Document(bytes); });
    qsizetype findings = 0;
    const double checks =
        median3([&] { findings = checkLv3Document(document, signTextWidth).size(); });
    // An empty measurer in place of signTextWidth, so the gap between this and the line above is
    // the cost of measuring texts.
    const double bare = median3([&] { (void)checkLv3Document(document, {}); });
    std::printf("  checks without measuring %8.1f ms\n", bare);
    // An editor checks again after each edit, with what it remembered.
    Lv3Checker checker(signTextWidth);
    (void)checker.check(document);
    // The checker was already run once on the unedited document, so each timed check follows a
    // single change; edits pile up in the copy, and the three runs touch records 0, 997 and 1994,
    // so the data set needs at least 1995 records.
    int edit = 0;
    Lv3Document edited = document;
    const double again = median3([&] {
        edited.records[edit * 997] = withCell(edited.records[edit * 997], EnglishXCell,
                                              QStringLiteral("Edited %1").arg(edit));
        ++edit;
        (void)checker.check(edited);
    });
    std::printf("  check after an edit %7.1f ms\n", again);
    // The unedited document is written, not the edited copy.
    const double write = median3([&] { (void)serializeLv3Document(document); });
    Lv3Document fitted = document;
    int fittedCount = 0;
    // The copy is reset from the unfitted document inside the timed work, so every run fits the
    // same input and the copy's cost is counted; the fitted count kept is that of the last run.
    const double fit = median3([&] {
        fitted = document;
        fittedCount = fitDocument(fitted, signTextWidth).fitted;
    });
    // Writes the result of the last fit.
    const double writeFitted = median3([&] { (void)serializeLv3Document(fitted); });

    std::printf("records %d, file %lld bytes (median of 3)\n", records,
                static_cast<long long>(bytes.size()));
    std::printf("  read for editing   %8.1f ms\n", parse);
    std::printf("  all checks         %8.1f ms  (%lld findings)\n", checks,
                static_cast<long long>(findings));
    std::printf("  write unchanged    %8.1f ms\n", write);
    std::printf("  fit fonts          %8.1f ms  (%d records fitted)\n", fit, fittedCount);
    std::printf("  write fitted       %8.1f ms\n", writeFitted);
    return 0;
}

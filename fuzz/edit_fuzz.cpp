// libFuzzer target: any bytes as an LV3 file opened in the editor. Reading
// and writing back unchanged must give the same bytes; the checks and the
// font fitting must never crash, hang or leak, and a fitted file must read
// back with the same number of lines.
#include "data/fontfit.h"
#include "data/lv3checks.h"
#include "data/lv3document.h"
#include "data/lv3reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Names the failed condition's line before stopping.
#define check(condition)                                                                           \
    ((condition) ? void() : (std::fprintf(stderr, "edit_fuzz: line %d\n", __LINE__), std::abort()))

// A stand-in for the sign's fonts (the fuzz build has no GUI): wide enough
// that long texts are too wide, as on the sign.
int width(const LineLayout &line, const QString &text)
{
    return int(text.size()) * line.points * 2 / 3;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    Lv3Document document = parseLv3Document(bytes);
    check(serializeLv3Document(document) == bytes);

    const QList<Finding> findings = checkLv3Document(document, width);
    const qsizetype lines = document.records.size() + 4;
    for (const Finding &finding : findings) {
        check(finding.line >= 1 && finding.line <= lines + 1);
        check(finding.record >= -1 && finding.record < document.records.size());
        check(finding.cell >= 0 && finding.cell < RecordCellCount);
        check(!formatFinding(QStringLiteral("f"), finding).isEmpty());
    }

    const FitReport report = fitDocument(document, width);
    check(report.fitted <= document.records.size());
    const QByteArray fitted = serializeLv3Document(document);
    const Lv3Document again = parseLv3Document(fitted);
    check(again.records.size() == document.records.size() || document.headerLinesRead() < 4);
    // Fitting once more finds nothing new to fit.
    check(fitDocument(document, width).fitted == 0);
    (void)readLv3Bytes(fitted);
    return 0;
}

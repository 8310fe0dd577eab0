/*
 * Turns the results of table imports, route imports, font fitting, failed opens and characters
 * Big5-HKSCS cannot hold into the texts and warning flags the editor window shows. Each function
 * reads only the result it is given and builds one message string, so the window does no wording
 * of its own. The warning flag is set whenever something was left out, left unchanged or could not
 * be done. Long lists are capped: the repair question at ListedRepairs distinct pairs and a route
 * import's lines at ListedReportLines, each followed by a count of the rest.
 */
#include "editor/editormessages.h"

#include "data/lv3reader.h"
#include "editor/recordmodel.h"

#include <QFileInfo>

namespace {

// How many replaced characters the repair question lists.
constexpr int ListedRepairs = 6;
// How many report lines an import's message shows.
constexpr int ListedReportLines = 40;

// A negative record marks a header line, so the cell is then read as a header index and named by
// headerName; otherwise it is a record column named by cellName.
QString whereIs(const Unencodable &problem)
{
    return QStringLiteral("第 %1 行（%2）")
        .arg(problem.line)
        .arg(problem.record < 0 ? RecordModel::headerName(problem.cell)
                                : RecordModel::cellName(problem.cell));
}

// Every cell other than ChineseXCell is named as destination Y, so only the two destination cells
// should reach here.
QString destinationName(int cell)
{
    return cell == ChineseXCell ? QStringLiteral("目的地 X") : QStringLiteral("目的地 Y");
}

} // namespace

QString codePoint(const QString &character)
{
    // Only the first UCS-4 point is shown: a combined sequence gives its base character, and
    // "U+%1" pads to at least four hex digits, so U+20000 keeps all five. An empty string gives
    // U+0000.
    const QList<uint> points = character.toUcs4();
    return QStringLiteral("U+%1")
        .arg(points.isEmpty() ? 0u : points.first(), 4, 16, QLatin1Char('0'))
        .toUpper();
}

EditorMessage importedMessage(const ImportResult &result)
{
    // The count is result.rows, not the size of the document, which decides only whether anything
    // was imported at all.
    QString text = result.document.records.isEmpty()
                       ? QStringLiteral("沒有匯入任何記錄：表格沒有可以成為記錄的列。")
                       : QStringLiteral("已匯入 %1 筆記錄。").arg(result.rows);
    if (!result.problems.isEmpty()) {
        text += QStringLiteral("\n\nBig5-HKSCS 沒有以下字元，這些列沒有匯入：");
        for (const ImportProblem &problem : result.problems) {
            text += problem.line == 0 ? QStringLiteral("\n名稱：「%1」（%2），名稱留空")
                                            .arg(problem.character, codePoint(problem.character))
                                      : QStringLiteral("\n第 %1 行：「%2」（%3）")
                                            .arg(problem.line)
                                            .arg(problem.character, codePoint(problem.character));
        }
    }
    // A warning when any row was dropped or nothing was imported, even though some rows may have
    // come in.
    return {text, !result.problems.isEmpty() || result.document.records.isEmpty()};
}

EditorMessage routeImportedMessage(const RouteDocument &result)
{
    // The text follows result.empty: None reports the record count, NoRoutes says the source has
    // no route of the chosen operator, and any other value says all of them were left out.
    QString text = result.empty == NoRecords::None
                       ? QStringLiteral("已匯入 %1 筆記錄。").arg(result.document.records.size())
                   : result.empty == NoRecords::NoRoutes
                       ? QStringLiteral("沒有匯入任何記錄：來源沒有所選營辦商的路線。")
                       : QStringLiteral("沒有匯入任何記錄：所選營辦商的路線都被略去。");
    // The report comes first; the name problems are added after it, so both share one cap.
    QStringList lines = result.report;
    // Records Big5-HKSCS cannot hold are in the report; the title may be.
    for (const ImportProblem &problem : result.problems)
        lines << QStringLiteral("名稱：Big5-HKSCS 沒有「%1」（%2），名稱留空")
                     .arg(problem.character, codePoint(problem.character));
    // With 45 lines, the first 40 are shown and then a note of 5 more; 40 or fewer are shown
    // whole.
    if (!lines.isEmpty())
        text += QStringLiteral("\n\n") + lines.mid(0, ListedReportLines).join(u'\n') +
                (lines.size() > ListedReportLines
                     ? QStringLiteral("\n⋯ 另有 %1 行").arg(lines.size() - ListedReportLines)
                     : QString());
    // The warning follows result.complete alone, not whether any lines were listed.
    return {text, !result.complete};
}

EditorMessage fitMessage(const FittedRecords &fitted)
{
    QStringList leftAlone;
    QStringList screened;
    QStringList tooWide;
    for (const FitNote &note : fitted.notes) {
        const QString where = QStringLiteral("第 %1 行（%2）")
                                  .arg(Lv3Document::lineOf(note.record))
                                  .arg(destinationName(note.cell));
        // Any outcome other than HasLayoutCodes or Screened is counted as still too wide at the
        // smallest font.
        if (note.outcome == FitOutcome::HasLayoutCodes)
            leftAlone << where;
        else if (note.outcome == FitOutcome::Screened)
            screened << where;
        else
            tooWide << where;
    }
    // The count is of records changed, while each note below names one destination cell, so one
    // record can appear twice.
    QString text = QStringLiteral("%1 筆記錄加上了字型組合（^F）。").arg(fitted.changed.size());
    if (!leftAlone.isEmpty()) {
        text += QStringLiteral("\n\n以下太闊，但中文文字已有版面代碼，沒有更改：\n") +
                leftAlone.join(u'\n');
    }
    if (!screened.isEmpty()) {
        text +=
            QStringLiteral(
                "\n\n以下太闊，但中文文字含有過濾字詞（加上的字型組合也會被過濾），沒有更改：\n") +
            screened.join(u'\n');
    }
    if (!tooWide.isEmpty())
        text +=
            QStringLiteral("\n\n以下用最小的字型仍然太闊，請縮短文字：\n") + tooWide.join(u'\n');
    // Any note at all makes this a warning, even when every other record was fitted.
    return {text, !leftAlone.isEmpty() || !screened.isEmpty() || !tooWide.isEmpty()};
}

QString openFailure(const QString &path, const QString &error)
{
    const QFileInfo info(path);
    // Checked before the size, since a directory's size says nothing about the file.
    if (info.isDir())
        return QStringLiteral("這是資料夾，不是檔案");
    // MaxLv3Bytes >> 20 gives the limit in whole MiB for the text; only when neither case holds is
    // the reader's own error passed on.
    if (info.size() > MaxLv3Bytes)
        return QStringLiteral("檔案大於 %1 MiB，不像是路線資料檔").arg(MaxLv3Bytes >> 20);
    return error;
}

QString unrepairableMessage(const Unencodable &problem)
{
    return QStringLiteral("%1的「%2」（%3）無法以 Big5-HKSCS 儲存，也沒有可以代替的字元。\n"
                          "請改寫這個字後再儲存；檔案沒有寫入。")
        .arg(whereIs(problem), problem.character, codePoint(problem.character));
}

QString repairQuestion(const QList<Unencodable> &problems)
{
    QStringList listed;
    // Problems without a repair are skipped here; the caller refuses the save for those before
    // asking.
    for (const Unencodable &problem : problems) {
        if (!problem.repair)
            continue;
        const QString pair = problem.character + QStringLiteral(" → ") + *problem.repair;
        if (!listed.contains(pair))
            listed << pair;
    }
    const qsizetype more = listed.size() - ListedRepairs;
    // With 9 distinct pairs, 6 are kept and a seventh line tells of the 3 more.
    if (more > 0) {
        listed.resize(ListedRepairs);
        listed << QStringLiteral("……另有 %1 個").arg(more);
    }
    return QStringLiteral(
               "Big5-HKSCS 無法儲存以下字元，要改為同義的標準字元（NFKC）再儲存嗎？\n\n") +
           listed.join(u'\n');
}

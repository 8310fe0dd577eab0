/*
 * Finds problems in an Lv3Document's header and record lines. A LineChecker judges one record line
 * on its own: bad bytes, field overflow, screened words, a code that cannot be keyed or is taken
 * as a command, custom font sizes, and texts too wide, under a logo or cut on a real sign.
 * Lv3Checker caches those findings per line text and bad-byte count. check stamps each cached
 * finding with its line and record, then adds the one check that spans records, a code already
 * used on an earlier line. The cache is emptied when the encoding or the cut function changes, or
 * when it grows too large.
 */
#include "data/lv3checks.h"

#include "data/destcodes.h"
#include "data/keyedcode.h"
#include "data/recordscan.h"
#include "data/routetable.h"

#include <QHash>
#include <QSet>

namespace {

// Indexed by the cell numbers that findings carry, so the order must match the record's field
// order.
const char *const CellNames[RecordCellCount] = {
    "code", "Chinese X", "Chinese Y", "English X", "English Y", "route number", "further fields"};

QString cellName(int cell)
{
    return QString::fromLatin1(CellNames[cell]);
}

// Long texts are quoted by their start.
QString quoted(const QString &text)
{
    // A 50-character text is quoted as its first 40 characters and an ellipsis inside the quotes.
    constexpr qsizetype MaxQuoted = 40;
    if (text.size() <= MaxQuoted)
        return u'"' + text + u'"';
    return u'"' + text.left(MaxQuoted) + QStringLiteral("…\"");
}

// The first layout or logo code in a text the sign shows: one that stood
// where it is not read.
QString badBytesText(Lv3Encoding encoding, qsizetype bytes)
{
    // A UTF-8-with-BOM document names UTF-8, and any other encoding names Big5-HKSCS.
    return QStringLiteral("%1 byte(s) are not %2: the sign shows \uFFFD in their place")
        .arg(bytes)
        .arg(encoding == Lv3Encoding::Utf8Bom ? QStringLiteral("UTF-8")
                                              : QStringLiteral("Big5-HKSCS"));
}

// Tests each '^' that has a character after it and returns the first pair whose second character
// is one of T A D S F M K. For "AB^Kx" it returns "^K". A '^' at the very end is never tested.
QString codeShownAsText(QStringView text)
{
    for (qsizetype i = text.indexOf(u'^'); i >= 0 && i + 1 < text.size();
         i = text.indexOf(u'^', i + 1)) {
        if (QStringView(u"TADSFMK").contains(text[i + 1]))
            return text.sliced(i, 2).toString();
    }
    return {};
}

// The findings of one record line on its own, with record -1 and line 0:
// everything but an earlier record with the same code.
struct LineChecker
{
    Lv3Encoding encoding;
    // These reference the Lv3Checker's own function objects, so a LineChecker lives only for the
    // one entryFor call that builds it.
    const TextWidth &width;
    const DotCuts &cuts;
    QList<Finding> findings;
    QSet<QString> numbersCut; // a route number cut in both destinations is told of once

    void add(int cell, Severity severity, const QString &text)
    {
        findings.append({0, -1, cell, severity, text});
    }

    void checkRecord(const Lv3Record &record)
    {
        if (record.line.badBytes > 0)
            add(CodeCell, Severity::Error, badBytesText(encoding, record.line.badBytes));
        const RecordScan scan = scanRecordLine(record.line.text);
        // The cell is the field count capped at the further-fields cell, so an overflow past the
        // last field still names a real cell.
        if (scan.overflow) {
            add(qMin(scan.fieldCount, int(RestCell)), Severity::Error,
                QStringLiteral("a \"|\" stands at character %1 of the line, past %2: the "
                               "simulator stops reading the file here (error 6, Overflow), so "
                               "no record from this line on is shown")
                    .arg(scan.scannedChars)
                    .arg(MaxFieldStart - 1));
        }
        // With no terminated field, a blank or whitespace-only line gives no finding. The return
        // skips every field check, since there is nothing to check.
        if (record.terminated == 0) {
            if (!record.line.text.trimmed().isEmpty()) {
                add(CodeCell, Severity::Warning,
                    QStringLiteral("the line has no \"|\": the simulator ignores it"));
            }
            return;
        }
        if (record.terminated < RecordFieldCount) {
            // The finding goes on the first missing field: a record with 4 terminated fields is
            // flagged in cell 4.
            add(record.terminated, Severity::Error,
                QStringLiteral("the record has %1 of its six fields: readers that fill each "
                               "column on its own pair every later record with the wrong "
                               "fields")
                    .arg(record.terminated));
        }
        for (int cell = 0; cell < RecordFieldCount && cell < record.terminated; ++cell) {
            const QString word = screenedWordIn(record.cells[size_t(cell)]);
            if (!word.isEmpty()) {
                add(cell, Severity::Error,
                    QStringLiteral("the %1 field holds the screened word \"%2\": the "
                                   "simulator shows the field empty")
                        .arg(cellName(cell), word));
            }
        }
        // storedRoute blanks the screened fields, so the code and picture checks see them empty,
        // as the simulator shows them.
        const RouteRecord route = storedRoute(record);
        checkCode(route.code, record);
        checkPicture(route, Destination::X);
        checkPicture(route, Destination::Y);
    }

    void checkCode(const QString &code, const Lv3Record &record)
    {
        // An empty code is reported only when it is genuinely empty. A screened code is blanked by
        // storedRoute but already has its own screened-word finding.
        if (code.isEmpty()) {
            // A screened code has its own finding.
            if (screenedWordIn(record.cells[CodeCell]).isEmpty()) {
                add(CodeCell, Severity::Error,
                    QStringLiteral("the code is empty: no entry reaches this record"));
            }
            return;
        }
        const QString unkeyable = unkeyableCharacters(code);
        // Only the first of these three tests that holds is reported. An unkeyable code is not
        // also tested as a command word or for a trailing "Z".
        if (!unkeyable.isEmpty()) {
            add(CodeCell, Severity::Error,
                QStringLiteral("code %1 cannot be keyed on either controller face (%2): this "
                               "record can never be shown")
                    .arg(quoted(code), quoted(unkeyable)));
        } else if (commandWord(code)) {
            add(CodeCell, Severity::Error,
                QStringLiteral("code %1 is a command word of the controller: keying it runs the "
                               "command, so this record's destination X can never be shown")
                    .arg(quoted(code)));
        } else if (code.endsWith(u'Z')) {
            add(CodeCell, Severity::Warning,
                QStringLiteral("code %1 ends in \"Z\": keying it asks for destination Y of %2, "
                               "so this record's destination X can never be shown")
                    .arg(quoted(code), quoted(code.chopped(1))));
        }
    }

    void checkPicture(const RouteRecord &route, Destination destination)
    {
        const bool x = destination == Destination::X;
        const int upperCell = x ? ChineseXCell : ChineseYCell;
        const int lowerCell = x ? EnglishXCell : EnglishYCell;
        const QString &upperField = x ? route.d1 : route.d2;

        // Only custom-font steps are examined. Their group is taken as the six characters of the
        // field starting at the length of the step's upperText.
        for (const destcodes::LayoutStep &step : destcodes::layoutSteps(upperField)) {
            if (step.code != destcodes::Layout::CustomFont)
                continue;
            const QString group = upperField.mid(step.upperText.size(), 6);
            // A group missing either its upper or its lower size is reported.
            if (!step.upperPoints || !step.lowerPoints) {
                add(upperCell, Severity::Warning,
                    QStringLiteral("the custom font group %1 has a size that cannot be read: "
                                   "that line keeps its usual size")
                        .arg(quoted(group)));
            }
        }

        const SignPicture picture = composePicture(route, destination);
        QSet<QString> underLogo; // a text shown twice is told of once
        for (const ShownText &shown : shownTexts(picture)) {
            const int cell = shown.upper ? upperCell : lowerCell;
            // A page below 0 means the text is not paged. Pages are shown 1-based, so page 0 reads
            // "page 1".
            const auto where = [&] {
                return shown.page < 0 ? QStringLiteral("the %1 text").arg(cellName(cell))
                                      : QStringLiteral("page %1 of the %2 text")
                                            .arg(shown.page + 1)
                                            .arg(cellName(cell));
            };
            const QString code = codeShownAsText(shown.text);
            if (!code.isEmpty()) {
                add(cell, Severity::Warning,
                    QStringLiteral("%1 shows %2 as text: the code stands out of order")
                        .arg(where(), quoted(code)));
            }
            // The code-as-text test runs even without a width function. Only the width and logo
            // tests need one and a non-empty text.
            if (!width || shown.text.isEmpty())
                continue;
            const LineLayout &line = shown.upper ? picture.layout.upper : picture.layout.lower;
            // The box width comes from twips at 15 per pixel, so a 1500-twip line holds 100
            // pixels. A 120-pixel text there is reported.
            const int pixels = width(line, shown.text);
            const int room = boxPixels(line);
            if (pixels > room) {
                add(cell, Severity::Warning,
                    QStringLiteral("%1 %2 is %3 pixels wide at %4 pt, its line %5: the sign "
                                   "cuts off both ends")
                        .arg(where(), quoted(shown.text))
                        .arg(pixels)
                        .arg(line.points)
                        .arg(room));
            }
            // The text is remembered only when a logo warning was actually added, so one text
            // repeated on several pages is reported once per destination.
            if (!underLogo.contains(shown.text) &&
                checkUnderLogo(shown, line, pixels, cell, where()))
                underLogo.insert(shown.text);
        }
        if (cuts)
            checkDotCuts(picture, upperCell, lowerCell);
    }

    // The texts a real sign cuts, in its bitmap fonts at its dot count.
    void checkDotCuts(const SignPicture &picture, int upperCell, int lowerCell)
    {
        // A cut on a text line goes to the destination's cell. A cut route number goes to the
        // route cell and is reported only once per record.
        for (const DotCut &cut : cuts(picture)) {
            QString where;
            int cell = RouteCell;
            switch (cut.line) {
            case DotCut::Line::Upper:
            case DotCut::Line::Lower:
                cell = cut.line == DotCut::Line::Upper ? upperCell : lowerCell;
                where = cut.page < 0 ? QStringLiteral("the %1 text").arg(cellName(cell))
                                     : QStringLiteral("page %1 of the %2 text")
                                           .arg(cut.page + 1)
                                           .arg(cellName(cell));
                break;
            case DotCut::Line::RouteNumber:
            case DotCut::Line::SideNumber: {
                const bool front = cut.line == DotCut::Line::RouteNumber;
                // The 'F' or 'S' prefix keeps the front and side copies of the same number apart.
                // numbersCut lasts for the whole record, so a number cut in both X and Y is
                // reported once.
                const QString key = (front ? u'F' : u'S') + cut.text;
                if (numbersCut.contains(key))
                    continue;
                numbersCut.insert(key);
                where = front ? QStringLiteral("the route number")
                              : QStringLiteral("the route number on the side sign");
                break;
            }
            }
            add(cell, Severity::Warning,
                QStringLiteral("%1 %2 is cut at both ends on a real sign: needs %3 of %4 dots "
                               "across")
                    .arg(where, quoted(cut.text))
                    .arg(cut.needed)
                    .arg(cut.room));
        }
    }

    // A logo stands at a fixed place over the upper line: a text shown
    // beside it whose extent (centred in its box, as wide as it advances)
    // reaches into the emblem's columns, on rows the emblem covers, runs
    // under it.
    bool checkUnderLogo(const ShownText &shown, const LineLayout &line, int pixels, int cell,
                        const QString &where)
    {
        if (shown.logo == destcodes::Logo::None)
            return false;
        // There are 15 twips to a pixel, so 300 twips gives 20 pixels.
        const auto px = [](int twips) { return qRound(twips / 15.0); };
        const QRect &emblem = LogoEmblemTwips;
        // The rows overlap when each span starts before the other ends; spans that only touch do
        // not count.
        const bool rows =
            line.top < emblem.y() + emblem.height() && emblem.y() < line.top + line.height;
        // Centred in its box, as the sign draws it.
        const int box = px(line.left), room = px(line.width);
        // With the box at 10, a room of 100 and a text of 40 pixels, the text spans 40 to 80. A
        // logo spanning 80 to 100 does not count, because touching at 80 is excluded by the test
        // below.
        const int left = box + (room - pixels) / 2, right = left + pixels;
        const int logoLeft = px(emblem.x()), logoRight = logoLeft + px(emblem.width());
        if (!rows || right <= logoLeft || left >= logoRight)
            return false;
        add(cell, Severity::Warning,
            QStringLiteral("%1 %2 runs under the %3 logo: the text reaches from pixel %4 to "
                           "%5 of the line, the logo covers %6 to %7; a shorter text or a "
                           "layout code keeps it clear")
                .arg(where, quoted(shown.text),
                     shown.logo == destcodes::Logo::Mtr ? QStringLiteral("MTR")
                                                        : QStringLiteral("KCR"))
                .arg(left)
                .arg(right)
                .arg(logoLeft)
                .arg(logoRight));
        // Returning true tells checkPicture to remember this text, so it is not reported again.
        return true;
    }
};

} // namespace

// A field past the terminated count stays empty, and a field holding a screened word is emptied.
RouteRecord storedRoute(const Lv3Record &record)
{
    std::array<QString, RecordFieldCount> fields;
    for (int i = 0; i < RecordFieldCount && i < record.terminated; ++i) {
        const QString &text = record.cells[size_t(i)];
        fields[size_t(i)] = screenedWordIn(text).isEmpty() ? text : QString();
    }
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

int boxPixels(const LineLayout &line)
{
    // Rounds the line's twip width to pixels at 15 twips each, the same scale checkUnderLogo uses.
    return qRound(line.width / 15.0);
}

// Lists every text the sign shows, one entry per page, with page -1 when a line is not paged.
// Upper texts carry their logo; lower texts never have one.
QList<ShownText> shownTexts(const SignPicture &picture)
{
    QList<ShownText> texts;
    if (picture.upperPages.isEmpty()) {
        texts.append({true, -1, picture.upperText, picture.logo});
    } else {
        for (qsizetype i = 0; i < picture.upperPages.size(); ++i)
            texts.append({true, int(i), picture.upperPages[i].text, picture.upperPages[i].logo});
        // The last page is first shown with its logo code taken off.
        if (picture.upperText != picture.upperPages.last().text)
            texts.append(
                {true, int(picture.upperPages.size() - 1), picture.upperText, picture.logo});
    }
    if (picture.lowerPages.isEmpty()) {
        texts.append({false, -1, picture.lowerText, destcodes::Logo::None});
    } else {
        for (qsizetype i = 0; i < picture.lowerPages.size(); ++i)
            texts.append({false, int(i), picture.lowerPages[i], destcodes::Logo::None});
    }
    return texts;
}

// Collects each character outside 0-9 and A-Z once, in the order first met: "1a-a" gives "a-".
QString unkeyableCharacters(QStringView code)
{
    // The ERIC face keys every digit and capital letter (the letters by
    // their digit key's cycle); the DERIC+ face keys fewer.
    QString bad;
    for (QChar c : code) {
        const bool keyable = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
        if (!keyable && !bad.contains(c))
            bad += c;
    }
    return bad;
}

Lv3Checker::Lv3Checker(TextWidth width, DotCuts cuts)
    : width(std::move(width)), cuts(std::move(cuts))
{}

void Lv3Checker::setDotCuts(DotCuts newCuts)
{
    // The cached findings include dot cuts, so every entry must be worked out again with the new
    // function.
    cuts = std::move(newCuts);
    entries.clear();
}

// Records with the same text and bad-byte count share one entry. A record with no terminated field
// keeps an empty code, so it takes no part in the duplicate test.
const Lv3Checker::Entry &Lv3Checker::entryFor(const Lv3Record &record)
{
    // Undecodable bytes leave replacement characters that the bytes' count
    // tells apart from written ones.
    const EntryKey key{record.line.text, record.line.badBytes};
    auto entry = entries.constFind(key);
    if (entry == entries.cend()) {
        LineChecker line{encoding, width, cuts, {}, {}};
        line.checkRecord(record);
        Entry fresh;
        fresh.findings = std::move(line.findings);
        if (record.terminated > 0)
            fresh.code = storedRoute(record).code;
        entry = entries.insert(key, fresh);
    }
    return *entry;
}

void Lv3Checker::follow(const Lv3Document &document)
{
    // The bad-byte findings name the encoding, so a change of encoding makes every cached text
    // wrong.
    if (document.encoding != encoding) {
        entries.clear();
        encoding = document.encoding;
    }
    // Lines no longer in the document are forgotten now and then.
    if (entries.size() > 2 * document.records.size() + 1024)
        entries.clear();
}

qsizetype Lv3Checker::prepare(const Lv3Document &document, qsizetype from, qsizetype count)
{
    follow(document);
    // A negative from starts at record 0, and the end is clamped to the record count: from -5 with
    // count 10 fills records 0 to 9 and returns 10. The returned end lets a caller continue from
    // there.
    const qsizetype end = qMin(document.records.size(), qMax<qsizetype>(0, from) + count);
    for (qsizetype r = qMax<qsizetype>(0, from); r < end; ++r)
        entryFor(document.records[r]);
    return end;
}

QList<Finding> Lv3Checker::check(const Lv3Document &document)
{
    follow(document);

    QList<Finding> findings;
    // Each header finding uses the 1-based line number and the header line's index as its cell.
    for (int i = 0; i < int(document.header.size()); ++i) {
        const Lv3Line &line = document.header[size_t(i)];
        if (line.present && line.badBytes > 0)
            findings.append({i + 1, -1, i, Severity::Error, badBytesText(encoding, line.badBytes)});
    }
    const int read = document.headerLinesRead();
    // One error is placed on the first header line that was not read.
    if (read < int(document.header.size())) {
        findings.append({read + 1, -1, read, Severity::Error,
                         QStringLiteral("the file ends within its four header lines: the "
                                        "simulator refuses it (error 62)")});
    }

    // Each code maps to the line where it first stands, so every later duplicate names that first
    // line.
    QHash<QStringView, qsizetype> firstLine;
    firstLine.reserve(document.records.size());
    for (qsizetype r = 0; r < document.records.size(); ++r) {
        const Entry &entry = entryFor(document.records[r]);
        const qsizetype lineNumber = Lv3Document::lineOf(r);
        for (Finding finding : entry.findings) {
            finding.line = lineNumber;
            finding.record = r;
            findings.append(finding);
        }
        const QStringView code = entry.code;
        if (code.isEmpty())
            continue;
        const auto earlier = firstLine.constFind(code);
        if (earlier == firstLine.cend()) {
            firstLine.insert(code, lineNumber);
            continue;
        }
        findings.append({lineNumber, r, CodeCell, Severity::Error,
                         QStringLiteral("code %1 already stands on line %2: this record can "
                                        "never be shown")
                             .arg(quoted(code.toString()))
                             .arg(*earlier)});
    }
    return findings;
}

QList<Finding> checkLv3Document(const Lv3Document &document, const TextWidth &width,
                                const DotCuts &cuts)
{
    // This uses a fresh checker each time, so nothing is cached between calls.
    return Lv3Checker(width, cuts).check(document);
}

QString formatFinding(const QString &file, const Finding &finding)
{
    // Gives text like "routes.lv3:12: error: the code is empty: …".
    return QStringLiteral("%1:%2: %3: %4")
        .arg(file)
        .arg(finding.line)
        .arg(finding.severity == Severity::Error ? QStringLiteral("error")
                                                 : QStringLiteral("warning"))
        .arg(finding.text);
}

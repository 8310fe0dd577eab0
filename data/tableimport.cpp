/*
 * Turns tab- or comma-separated UTF-8 text into an LV3 document. decodeTableText produces the
 * text, parseTable picks the separator from the first line and hands the work to parseDelimited,
 * which splits quoted fields and records the line each row starts on. parseColumnList maps each
 * input column to record cells, and columnListText writes such a list back in the same form.
 * importTable fills each record's cells from those targets, repairs them for Big5-HKSCS, and
 * leaves out any row it cannot repair, reporting the row's line and the character at fault.
 */
#include "data/tableimport.h"

#include <QStringDecoder>

namespace {

// A name's position here is its record cell number: parseColumnList looks names up by position and
// columnListText indexes by cell, so the order must follow the record's cells.
const char *const ColumnNames[] = {"code", "cx", "cy", "ex", "ey", "route"};

// An empty line reaches endRow as a single empty field and is dropped; a line of bare separators
// such as ",," has several empty fields and is kept.
bool blankRow(const QStringList &fields)
{
    return fields.size() == 1 && fields.first().isEmpty();
}

// The first character of text that neither Big5-HKSCS nor its NFKC form
// holds.
QString unrepairable(const QString &text)
{
    // Returns the first character that has no repair; it is empty when every problem has one.
    for (const Unencodable &problem : big5Problems(text)) {
        if (!problem.repair)
            return problem.character;
    }
    return {};
}

// Each header line ends in CR LF.
Lv3Line newLine(const QString &text)
{
    Lv3Line line;
    line.text = text;
    line.end = "\r\n";
    return line;
}

} // namespace

// The text is taken by value and changed in place, so "A|B" comes back as "A B" and cannot split
// the record line's fields.
QString recordFieldText(QString text)
{
    for (QChar &c : text) {
        if (c == u'|' || c == u'\r' || c == u'\n')
            c = u' ';
    }
    return text;
}

QList<TableRow> parseTable(const QString &text)
{
    // The first line ends at the first LF or CR, whichever comes first; with neither, the whole
    // text counts. A tab on a later line of a comma table stays ordinary field text.
    qsizetype firstEnd = text.indexOf(u'\n');
    const qsizetype firstCr = text.indexOf(u'\r');
    if (firstCr >= 0 && (firstEnd < 0 || firstCr < firstEnd))
        firstEnd = firstCr;
    const QChar separator =
        QStringView(text).first(firstEnd < 0 ? text.size() : firstEnd).contains(u'\t') ? u'\t'
                                                                                       : u',';
    return parseDelimited(text, separator);
}

QList<TableRow> parseDelimited(const QString &text, QChar separator)
{
    QList<TableRow> rows;
    // endRow starts the next row with the line counter already advanced past the line end, and
    // quoted line ends advance it too, so a row after a field spanning two lines still keeps its
    // true starting line.
    TableRow row{1, {}};
    QString field;
    bool quoted = false;
    qsizetype line = 1;
    const auto endRow = [&] {
        row.fields.append(field);
        field.clear();
        if (!blankRow(row.fields))
            rows.append(row);
        row = TableRow{line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote is one quote and a single quote closes the field:
            // "a""b" gives a"b.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == separator) {
            row.fields.append(field);
            field.clear();
        } else if (c == u'\n') {
            ++line;
            endRow();
        } else if (c == u'\r') {
            // The end of a CR LF line comes with its LF; a lone CR ends one.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            ++line;
            endRow();
        } else {
            field += c;
        }
    }
    // Text with no final line end still closes its last row. After a trailing line end, field and
    // row are both empty, so no extra row is added.
    if (!field.isEmpty() || !row.fields.isEmpty())
        endRow();
    return rows;
}

// Each comma-separated entry yields one target, and "skip" yields an empty one:
// "code+route,cx,skip" gives {0,5}, {1}, {}. An empty entry, as in "cx,", or "skip" joined with
// "+", is not a name and fails. A name repeated within one entry, such as "cx+cx", fails with the
// not-a-name message.
std::optional<QList<ColumnTarget>> parseColumnList(const QString &list, QString *error)
{
    QList<ColumnTarget> columns;
    QList<int> named; // a field two columns fill would keep only the last one's text
    for (const QString &column : list.split(u',')) {
        ColumnTarget target;
        if (column != u"skip") {
            for (const QString &name : column.split(u'+')) {
                int cell = -1;
                for (int i = 0; i < RecordFieldCount; ++i) {
                    if (name == QLatin1String(ColumnNames[i]))
                        cell = i;
                }
                if (cell < 0 || target.contains(cell)) {
                    if (error) {
                        *error = QStringLiteral("\"%1\" is not a field name (code, cx, cy, ex, "
                                                "ey, route, skip, or two joined by \"+\")")
                                     .arg(name);
                    }
                    return std::nullopt;
                }
                if (named.contains(cell)) {
                    if (error) {
                        *error = QStringLiteral("\"%1\" is named for two columns: one of them "
                                                "would be lost")
                                     .arg(name);
                    }
                    return std::nullopt;
                }
                target.append(cell);
                named.append(cell);
            }
        }
        columns.append(target);
    }
    return columns;
}

// The reverse of parseColumnList: an empty target is written as "skip", and joined cells are
// written with "+".
QString columnListText(const QList<ColumnTarget> &columns)
{
    QStringList names;
    for (const ColumnTarget &target : columns) {
        QStringList parts;
        for (int cell : target)
            parts << QLatin1String(ColumnNames[cell]);
        names << (parts.isEmpty() ? QStringLiteral("skip") : parts.join(u'+'));
    }
    return names.join(u',');
}

ImportResult importTable(const QList<TableRow> &rows, const ImportOptions &options)
{
    ImportResult result;
    Lv3Document &document = result.document;
    QString title = recordFieldText(options.title);
    if (const std::optional<QString> repaired = big5Repaired(title)) {
        title = *repaired;
    } else {
        result.problems.append({0, unrepairable(title)});
        title.clear();
    }
    document.header = {newLine(title), newLine({}), newLine({}), newLine({})};

    // With header set, the first row is skipped whatever line it is on.
    for (qsizetype r = options.header ? 1 : 0; r < rows.size(); ++r) {
        const TableRow &row = rows[r];
        std::array<QString, RecordCellCount> cells;
        // Columns beyond the list are ignored, and cells that no column names stay empty.
        for (qsizetype c = 0; c < row.fields.size() && c < options.columns.size(); ++c) {
            for (int cell : options.columns[c])
                cells[size_t(cell)] = recordFieldText(row.fields[c]);
        }
        bool holds = true;
        // The first cell that cannot be repaired drops the whole row, so each row left out gives
        // exactly one problem.
        for (QString &cell : cells) {
            if (const std::optional<QString> repaired = big5Repaired(cell)) {
                cell = *repaired;
            } else {
                result.problems.append({row.line, unrepairable(cell)});
                holds = false;
                break;
            }
        }
        if (!holds)
            continue;
        document.records.append(makeRecord(cells));
        ++result.rows;
    }
    return result;
}

std::optional<QString> decodeTableText(QByteArrayView bytes)
{
    // The UTF-8 byte-order mark is removed first so it does not become part of the first field.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless: a sequence cut off at the end is an error, not dropped.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    // Any invalid sequence rejects the whole file; partly decoded text is never returned.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

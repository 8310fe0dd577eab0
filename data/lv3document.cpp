/*
 * Turns an LV3 file's bytes into a document of four header lines and a list of records, and turns
 * the document back into bytes. Parsing picks the encoding from a leading byte-order mark and
 * splits lines at CR, LF or CR LF. One LineDecoder decodes every line in turn, the first four
 * lines fill the header, and each later line is split into cells at its first six "|". Serializing
 * writes each pristine line's raw bytes as read and encodes every other line anew. The Big5-HKSCS
 * helpers find the characters a changed line cannot hold and their NFKC repairs, and the file
 * functions bound both reading and writing by MaxLv3Bytes.
 */
#include "data/lv3document.h"

#include "data/lv3reader.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <QStringDecoder>
#include <QStringEncoder>

#include <set>

namespace {

// The UTF-8 byte-order mark; only at the very start of the bytes does it switch the document to
// Utf8Bom.
const QByteArrayView Bom("\xEF\xBB\xBF", 3);
// U+FFFD written in UTF-8, so a replacement character the file really holds is not counted as an
// undecoded byte.
const QByteArrayView Replacement("\xEF\xBF\xBD", 3);

const char *codecName(Lv3Encoding encoding)
{
    return encoding == Lv3Encoding::Utf8Bom ? "UTF-8" : "Big5-HKSCS";
}

// Decodes line after line with one decoder (opening an ICU converter per
// line would cost more than the decoding), counting the bytes that did not
// decode. The decoder runs on through the file as the simulator's does: a
// byte-order mark is dropped at the start of the file only, and the line end
// that follows a line flushes a sequence left incomplete at its end.
class LineDecoder
{
public:
    explicit LineDecoder(Lv3Encoding encoding) : encoding(encoding), decoder(codecName(encoding)) {}

    // The line's own end, or "\n" for a last line, is fed to the decoder and then chopped off
    // again, so an incomplete sequence ends at this line and does not run into the next. For
    // example, "AB" with end "\r\n" decodes as "AB\r\n" and is chopped to "AB".
    QString decode(QByteArrayView bytes, QByteArrayView end, qsizetype *badBytes)
    {
        // A last line without an end is flushed as the simulator flushes it.
        const QByteArrayView flush = end.isEmpty() ? QByteArrayView("\n", 1) : end;
        QString text = decoder(QByteArray(bytes.data(), bytes.size()).append(flush));
        if (text.endsWith(QLatin1StringView(flush.data(), flush.size())))
            text.chop(flush.size());
        // The replacement characters the decoder produced stand for the bad bytes; the count is
        // kept at zero or above after the literal ones are taken off.
        qsizetype replaced = text.count(QChar::ReplacementCharacter);
        // In UTF-8 a replacement character can also be written out.
        if (encoding == Lv3Encoding::Utf8Bom)
            replaced -= QByteArray(bytes.data(), bytes.size()).count(Replacement);
        *badBytes = qMax<qsizetype>(0, replaced);
        return text;
    }

private:
    Lv3Encoding encoding;
    QStringDecoder decoder;
};

// Each of the six fields is followed by "|" and the rest cell is not, so cells a to f and g give
// "a|b|c|d|e|f|g".
QString recordText(const std::array<QString, RecordCellCount> &cells)
{
    QString text;
    for (int i = 0; i < RecordFieldCount; ++i)
        text += cells[size_t(i)] + u'|';
    return text + cells[RestCell];
}

// Splits at the first six "|" only, so any further "|" stay in the rest cell. For "X|1|2", cells 0
// and 1 get "X" and "1", terminated is 2, and cell 2 gets "2"; the cells after it keep what they
// held.
void fillCells(Lv3Record &record)
{
    const QString &text = record.line.text;
    qsizetype start = 0;
    int field = 0;
    for (; field < RecordFieldCount; ++field) {
        const qsizetype bar = text.indexOf(u'|', start);
        if (bar < 0)
            break;
        record.cells[size_t(field)] = text.sliced(start, bar - start);
        start = bar + 1;
    }
    record.terminated = field;
    // What follows the last "|" read: the rest of a whole record, or the
    // unterminated text of a short one, in the cell it would have filled.
    record.cells[size_t(field)] = text.sliced(start);
}

QByteArray encodeIn(Lv3Encoding encoding, QStringView text)
{
    if (encoding == Lv3Encoding::Utf8Bom)
        return text.toUtf8();
    return encodeBig5(text);
}

} // namespace

// Header lines after the end of a short file have present set to false, so they are not counted.
int Lv3Document::headerLinesRead() const
{
    int read = 0;
    for (const Lv3Line &line : header)
        read += line.present ? 1 : 0;
    return read;
}

bool cellTextAllowed(int cell, QStringView text)
{
    if (text.contains(u'\r') || text.contains(u'\n'))
        return false;
    return cell == RestCell || !text.contains(u'|');
}

Lv3Document parseLv3Document(QByteArrayView bytes)
{
    Lv3Document document;
    if (bytes.startsWith(Bom)) {
        document.encoding = Lv3Encoding::Utf8Bom;
        bytes = bytes.sliced(Bom.size());
    }
    LineDecoder decoder(document.encoding);
    qsizetype lineCount = 0;
    qsizetype start = 0;
    // The loop stops once start reaches the end of the bytes. An empty file therefore gives no
    // lines, and a final line end starts no empty line after it.
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        Lv3Line line;
        line.raw = bytes.sliced(start, end - start).toByteArray();
        qsizetype next = end;
        // CR followed by LF is one line end; a lone CR or a lone LF is one too. So "a\r\r\nb"
        // gives "a" ending in "\r", an empty line ending in "\r\n", and "b" with no end.
        if (end < bytes.size()) {
            next = end + 1;
            if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
                ++next;
        }
        line.end = bytes.sliced(end, next - end).toByteArray();
        line.text = decoder.decode(line.raw, line.end, &line.badBytes);
        // The text came from raw, so serialization writes raw back unchanged.
        line.pristine = true;
        if (lineCount < qsizetype(document.header.size())) {
            document.header[size_t(lineCount)] = std::move(line);
        } else {
            Lv3Record record;
            record.line = std::move(line);
            fillCells(record);
            document.records.append(std::move(record));
        }
        ++lineCount;
        start = next;
    }
    // A header line the file lacked is marked absent but pristine; serializeLv3Document leaves it
    // out unless it is edited or records follow it.
    for (qsizetype i = lineCount; i < qsizetype(document.header.size()); ++i) {
        Lv3Line &missing = document.header[size_t(i)];
        missing.present = false;
        missing.pristine = true;
    }
    return document;
}

// The line has no raw bytes and is not pristine, so it is encoded when the document is written.
Lv3Record makeRecord(const std::array<QString, RecordCellCount> &cells)
{
    Lv3Record record;
    record.cells = cells;
    record.line.text = recordText(cells);
    record.line.end = "\r\n";
    record.terminated = RecordFieldCount;
    return record;
}

Lv3Record recordFromText(const QString &text)
{
    Lv3Record record;
    record.line.text = text;
    record.line.end = "\r\n";
    fillCells(record);
    return record;
}

// The whole line is rebuilt from the cells. A short record therefore comes back with all six "|",
// and only the old line end is kept.
Lv3Record withCell(const Lv3Record &record, int cell, const QString &text)
{
    std::array<QString, RecordCellCount> cells = record.cells;
    cells[size_t(cell)] = text;
    Lv3Record changed = makeRecord(cells);
    changed.line.end = record.line.end;
    return changed;
}

// The new line is not pristine and is present, so it is encoded on save even where the file lacked
// it.
Lv3Line withText(const Lv3Line &line, const QString &text)
{
    Lv3Line changed;
    changed.text = text;
    changed.end = line.end;
    return changed;
}

// Stateless converters make each call independent of every other call.
bool big5Holds(QStringView text)
{
    QStringEncoder encoder("Big5-HKSCS", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return false;
    // Characters Big5-HKSCS lacks may come out as a near one or as "?"
    // without an error: only a round trip tells.
    QStringDecoder decoder("Big5-HKSCS", QStringConverter::Flag::Stateless);
    return QString(decoder(bytes)) == text;
}

QByteArray encodeBig5(QStringView text)
{
    QStringEncoder encoder("Big5-HKSCS", QStringConverter::Flag::Stateless);
    return encoder(text);
}

QList<Unencodable> big5Problems(QStringView text)
{
    QList<Unencodable> problems;
    if (big5Holds(text))
        return problems;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one code point; a high surrogate in the last unit is taken
        // alone.
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.sliced(i, units).toString();
        i += units;
        if (big5Holds(character))
            continue;
        Unencodable problem;
        problem.character = character;
        // A repair is offered only when the NFKC form differs from the character and round-trips
        // through Big5-HKSCS.
        const QString nfkc = character.normalized(QString::NormalizationForm_KC);
        if (!nfkc.isEmpty() && nfkc != character && big5Holds(nfkc))
            problem.repair = nfkc;
        problems.append(problem);
    }
    return problems;
}

// All or nothing: one character without a usable NFKC form makes the whole text unrepaired.
std::optional<QString> big5Repaired(const QString &text)
{
    if (big5Holds(text))
        return text;
    QString repaired;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.sliced(i, units);
        i += units;
        if (big5Holds(character)) {
            repaired += character;
            continue;
        }
        const QString nfkc = character.normalized(QString::NormalizationForm_KC);
        if (nfkc.isEmpty() || nfkc == character || !big5Holds(nfkc))
            return std::nullopt;
        repaired += nfkc;
    }
    return repaired;
}

// Only Big5-HKSCS documents are checked, since UTF-8 holds every character. For a header line,
// cell carries the header index and line is that index plus one.
QList<Unencodable> unencodableCharacters(const Lv3Document &document)
{
    QList<Unencodable> all;
    if (document.encoding != Lv3Encoding::Big5Hkscs)
        return all;
    for (int i = 0; i < int(document.header.size()); ++i) {
        const Lv3Line &line = document.header[size_t(i)];
        if (line.pristine)
            continue;
        for (Unencodable problem : big5Problems(line.text)) {
            problem.cell = i;
            problem.line = i + 1;
            all.append(problem);
        }
    }
    for (qsizetype r = 0; r < document.records.size(); ++r) {
        const Lv3Record &record = document.records[r];
        if (record.line.pristine)
            continue;
        for (int cell = 0; cell < RecordCellCount; ++cell) {
            for (Unencodable problem : big5Problems(record.cells[size_t(cell)])) {
                problem.record = r;
                problem.cell = cell;
                problem.line = Lv3Document::lineOf(r);
                all.append(problem);
            }
        }
    }
    return all;
}

// Problems are grouped by line, and the whole text of each such line is mended. Each record cell
// is repaired on its own, so a record whose one cell cannot be repaired still gets its other cells
// mended. Only texts that actually change are returned.
Big5Repairs big5Repairs(const Lv3Document &document, const QList<Unencodable> &problems)
{
    std::set<qsizetype> rows;
    std::set<int> headerLines;
    for (const Unencodable &problem : problems) {
        if (problem.record < 0)
            headerLines.insert(problem.cell);
        else
            rows.insert(problem.record);
    }
    Big5Repairs repairs;
    for (int index : headerLines) {
        const std::optional<QString> text = big5Repaired(document.header[size_t(index)].text);
        if (text && *text != document.header[size_t(index)].text)
            repairs.header.append({index, *text});
    }
    for (qsizetype row : rows) {
        Lv3Record record = document.records[row];
        bool changed = false;
        for (int cell = 0; cell < RecordCellCount; ++cell) {
            const std::optional<QString> text = big5Repaired(record.cells[size_t(cell)]);
            if (text && *text != record.cells[size_t(cell)]) {
                record = withCell(record, cell, *text);
                changed = true;
            }
        }
        if (changed)
            repairs.records.append({int(row), record});
    }
    return repairs;
}

QByteArray serializeLv3Document(const Lv3Document &document)
{
    QList<const Lv3Line *> lines;
    // A header line the file lacked is written only when a line follows it.
    qsizetype lastHeader = -1;
    // lastHeader is the last header line that was read or edited. When records exist, all four
    // header lines are written, so that each record stays at lineOf(record), four lines below the
    // header.
    for (qsizetype i = 0; i < qsizetype(document.header.size()); ++i) {
        if (document.header[size_t(i)].present || !document.header[size_t(i)].pristine)
            lastHeader = i;
    }
    if (!document.records.isEmpty())
        lastHeader = qsizetype(document.header.size()) - 1;
    for (qsizetype i = 0; i <= lastHeader; ++i)
        lines.append(&document.header[size_t(i)]);
    for (const Lv3Record &record : document.records)
        lines.append(&record.line);

    QByteArray out;
    if (document.encoding == Lv3Encoding::Utf8Bom)
        out += Bom;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Lv3Line &line = *lines[i];
        // Pristine lines keep their bytes, undecodable ones included; other lines are encoded,
        // with characters the encoding lacks written as "?".
        out += line.pristine ? line.raw : encodeIn(document.encoding, line.text);
        // Every line but the last needs an end, whatever it was read with.
        if (line.end.isEmpty() && i + 1 < lines.size())
            out += "\r\n";
        else
            out += line.end;
    }
    return out;
}

QString writeDocumentFile(const QString &path, const Lv3Document &document)
{
    // The size is checked before the file is opened, so an oversized result never replaces the
    // file. commit() puts the new bytes in place only after the whole write succeeded.
    QSaveFile out(path);
    const QByteArray bytes = serializeLv3Document(document);
    // Nothing that could not be read back: the reader refuses larger files.
    if (bytes.size() > MaxLv3Bytes)
        return QStringLiteral("larger than %1 MiB, which no route data set may be")
            .arg(MaxLv3Bytes >> 20);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return out.errorString();
    return {};
}

QString readDocumentFile(const QString &path, Lv3Document *document)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (!info.isFile())
        return QStringLiteral("not a file");
    if (info.size() > MaxLv3Bytes)
        return QStringLiteral("larger than %1 MiB: not a route data set").arg(MaxLv3Bytes >> 20);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // One byte more than the limit is read, so a file that grew after the size check is still
    // refused.
    const QByteArray bytes = file.read(MaxLv3Bytes + 1);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (bytes.size() > MaxLv3Bytes)
        return QStringLiteral("larger than %1 MiB: not a route data set").arg(MaxLv3Bytes >> 20);
    *document = parseLv3Document(bytes);
    return {};
}

#include "data/lv3reader.h"

#include "data/recordscan.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

constexpr qsizetype DecodeChunk = qsizetype(1) << 20;
constexpr qint64 ProgressStep = qint64(1) << 16;

// Length of the line end at pos: 2 for CR LF, 1 for a lone CR or LF, 0 at
// the end of the text.
qsizetype lineEndLength(QStringView text, qsizetype pos)
{
    if (pos >= text.size())
        return 0;
    return (text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n') ? 2 : 1;
}

// The line at pos; pos moves past its line end. A line end at the very end
// of the text does not start another line.
QStringView nextLine(QStringView text, qsizetype &pos)
{
    qsizetype end = pos;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    const QStringView line = text.sliced(pos, end - pos);
    pos = end + lineEndLength(text, end);
    return line;
}

void parseText(const QString &text, const Lv3Progress &progress, Lv3Contents &out)
{
    out.routes = RouteTable(text);
    const QStringView all(text);
    qsizetype pos = 0;

    QStringView header[4];
    for (QStringView &line : header) {
        if (pos >= all.size()) {
            out.error = lverror::make(lverror::InputPastEnd);
            return;
        }
        line = nextLine(all, pos);
    }
    out.header = Lv3Header{header[0].toString(), header[1].toString(), header[2].toString(),
                           header[3].toString()};

    qsizetype lineNumber = 4;
    qint64 lastReported = 0;
    while (pos < all.size()) {
        const RecordScan scan = scanRecordLine(all.sliced(pos));
        ++lineNumber;
        out.scannedChars += scan.scannedChars;
        if (scan.overflow) {
            // The failing line adds nothing, so the table stays aligned.
            out.error = lverror::make(lverror::Overflow);
            break;
        }
        if (scan.fieldCount > 0) {
            if (out.routes.size() >= MaxRecords) {
                out.error = lverror::make(lverror::OutOfMemory,
                                          QStringLiteral("more than %1 records").arg(MaxRecords));
                break;
            }
            RouteTable::Record record = scan.fields;
            for (RouteTable::Span &span : record)
                span.offset += std::uint32_t(pos);
            out.routes.append(record);
            if (scan.fieldCount < 6 && out.shortRecordCount++ < MaxShortRecords)
                out.shortRecords.append({lineNumber, scan.fieldCount});
        }
        pos += scan.lineLength;
        pos += lineEndLength(all, pos);
        if (progress && out.scannedChars - lastReported >= ProgressStep) {
            lastReported = out.scannedChars;
            progress(out.scannedChars, out.fileBytes);
        }
    }
    if (progress)
        progress(out.scannedChars, out.fileBytes);
}

// Qt reads Big5-HKSCS through ICU; a Qt built without it cannot read LV3.
std::optional<LvError> missingDecoder()
{
    if (QStringDecoder("Big5-HKSCS").isValid())
        return std::nullopt;
    return lverror::make(51, QStringLiteral("this Qt has no Big5-HKSCS text decoder"));
}

LvError openError(const QFile &file)
{
    if (!QFileInfo(file.fileName()).isReadable())
        return lverror::make(lverror::PermissionDenied, file.fileName());
    return lverror::make(lverror::PathFileAccess, file.errorString());
}

} // namespace

QString readLv3FirstLine(const QString &path)
{
    // A title line longer than this is not a title; it is cut.
    constexpr qint64 MaxTitleBytes = 4096;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray start = file.read(MaxTitleBytes);
    qsizetype end = start.indexOf('\n');
    const qsizetype cr = start.indexOf('\r');
    if (cr >= 0 && (end < 0 || cr < end))
        end = cr;
    return decodeLv3Text(end < 0 ? QByteArrayView(start) : QByteArrayView(start).first(end));
}

QString decodeLv3Text(QByteArrayView bytes, qsizetype *invalidChars)
{
    const QByteArrayView bom("\xEF\xBB\xBF", 3);
    const bool utf8 = bytes.startsWith(bom);
    if (utf8)
        bytes = bytes.sliced(bom.size());
    // Big5-HKSCS is a superset of code page 950 that also reads Hong Kong
    // place-name characters. The decoder is built in place and never moved:
    // an ICU-backed decoder keeps a pointer to its own state.
    QStringDecoder decoder(utf8 ? "UTF-8" : "Big5-HKSCS");
    if (!decoder.isValid())
        return {}; // the readers check for the decoder first

    // Decode straight into one buffer, a chunk at a time. Neither encoding
    // gives more UTF-16 units than bytes, so the output never catches up with
    // the input and the buffer never grows while the decoder asks for room
    // for a whole chunk.
    const qsizetype chunk = qMin(DecodeChunk, bytes.size());
    QString text;
    text.resize(bytes.size() + chunk + 16);
    qsizetype used = 0;
    const auto decodeInto = [&](QByteArrayView in) {
        const qsizetype needed = used + decoder.requiredSpace(in.size());
        if (needed > text.size())
            text.resize(needed);
        used = decoder.appendToBuffer(text.data() + used, in) - text.constData();
    };
    for (qsizetype pos = 0; pos < bytes.size(); pos += chunk)
        decodeInto(bytes.sliced(pos, qMin(chunk, bytes.size() - pos)));
    // An incomplete character at the very end is still pending in the
    // decoder; a line end flushes it out as a replacement character.
    const qsizetype beforeFlush = used;
    decodeInto(QByteArrayView("\n", 1));
    if (used > beforeFlush && text[used - 1] == u'\n')
        --used;
    text.truncate(used);
    text.squeeze();

    // Every undecodable byte sequence leaves one replacement character.
    if (invalidChars)
        *invalidChars = decoder.hasError() ? text.count(QChar(QChar::ReplacementCharacter)) : 0;
    return text;
}

Lv3Contents readLv3Bytes(QByteArrayView bytes, const Lv3Progress &progress)
{
    Lv3Contents out;
    out.fileBytes = bytes.size();
    out.opened = true;
    if ((out.error = missingDecoder()))
        return out;
    if (bytes.size() > MaxLv3Bytes) {
        out.error = lverror::make(lverror::OutOfMemory, QStringLiteral("file larger than 64 MiB"));
        return out;
    }
    const QString text = decodeLv3Text(bytes, &out.invalidChars);
    parseText(text, progress, out);
    return out;
}

Lv3Contents readLv3File(const QString &path, const Lv3Progress &progress)
{
    Lv3Contents out;
    const QFileInfo info(path);
    if (!info.exists()) {
        out.error = lverror::make(lverror::FileNotFound);
        return out;
    }
    if (!info.isFile()) {
        out.error = lverror::make(lverror::PathFileAccess,
                                  QStringLiteral("%1 is not a regular file").arg(path));
        return out;
    }
    out.fileBytes = info.size();
    if ((out.error = missingDecoder()))
        return out;
    if (out.fileBytes > MaxLv3Bytes) {
        out.error = lverror::make(lverror::OutOfMemory, QStringLiteral("file larger than 64 MiB"));
        return out;
    }

    QString text;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            out.error = openError(file);
            return out;
        }
        out.opened = true;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            out.error = lverror::make(lverror::DeviceIo, file.errorString());
            return out;
        }
        text = decodeLv3Text(bytes, &out.invalidChars);
    } // the raw bytes are released before the records are built
    parseText(text, progress, out);
    return out;
}

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <utility>

// An LV3 file held for editing: every line as text, together with the bytes
// it was read from, so that what was not changed is written back byte for
// byte (line ends, undecodable bytes and all).

enum class Lv3Encoding
{
    Big5Hkscs, // what the simulator reads; new files are written so
    Utf8Bom    // UTF-8 behind a byte-order mark: the simulator reads it too
};

// One line of the file.
struct Lv3Line
{
    QString text;           // decoded, without the line end
    QByteArray raw;         // the bytes read, without the line end
    QByteArray end;         // "\r\n", "\r", "\n", or empty for a last line without one
    bool pristine = false;  // text is still what raw holds
    qsizetype badBytes = 0; // bytes of raw that did not decode
    bool present = true;    // false: a header line the file lacks

    bool operator==(const Lv3Line &) const = default;
};

// The cells of a record, in the order of the line's fields.
enum RecordCell
{
    CodeCell,
    ChineseXCell,
    ChineseYCell,
    EnglishXCell,
    EnglishYCell,
    RouteCell,
    RestCell // after the sixth "|": further fields and text, as written
};
inline constexpr int RecordCellCount = 7;
inline constexpr int RecordFieldCount = 6;

// A record line and its cells. A line with fewer than six "|" gives its
// unterminated text to the next cell, so nothing on it is lost.
struct Lv3Record
{
    Lv3Line line;
    std::array<QString, RecordCellCount> cells;
    int terminated = RecordFieldCount; // fields ended by "|", counting no further than six

    bool operator==(const Lv3Record &) const = default;
};

struct Lv3Document
{
    Lv3Encoding encoding = Lv3Encoding::Big5Hkscs;
    std::array<Lv3Line, 4> header; // title, author, rights, version
    QList<Lv3Record> records;

    // The file's line number (1-based, as a text editor counts) of a record.
    static qsizetype lineOf(qsizetype record) { return record + 5; }
    int headerLinesRead() const;
};

// Whether a cell may hold text: line ends never, "|" only in the rest cell.
bool cellTextAllowed(int cell, QStringView text);

Lv3Document parseLv3Document(QByteArrayView bytes);

// A record made from its cells (a new or changed line; CR LF line end).
Lv3Record makeRecord(const std::array<QString, RecordCellCount> &cells);
// The record read from one line's text.
Lv3Record recordFromText(const QString &text);
// The record with one cell changed.
Lv3Record withCell(const Lv3Record &record, int cell, const QString &text);
// The header line with new text.
Lv3Line withText(const Lv3Line &line, const QString &text);

// A character the file's encoding cannot hold, and its NFKC form when that
// form can be held.
struct Unencodable
{
    qsizetype record = -1; // -1: a header line
    int cell = 0;          // the cell, or the header line's index
    qsizetype line = 0;    // the file's line number
    QString character;     // one code point (a surrogate pair is two units)
    std::optional<QString> repair;

    bool operator==(const Unencodable &) const = default;
};

// Whether Big5-HKSCS holds text exactly (every character round-trips).
bool big5Holds(QStringView text);
// text in Big5-HKSCS (characters it cannot hold become "?").
QByteArray encodeBig5(QStringView text);
// Each character of text that Big5-HKSCS cannot hold, with its repair.
QList<Unencodable> big5Problems(QStringView text);
// text with every character Big5-HKSCS cannot hold replaced by its NFKC
// form; nothing when some character has no such form.
std::optional<QString> big5Repaired(const QString &text);

// The characters of the changed lines that the document's encoding cannot
// hold. Lines read unchanged keep their bytes and are not looked at.
QList<Unencodable> unencodableCharacters(const Lv3Document &document);

// The lines of the document that hold one of problems, mended: each
// character Big5-HKSCS cannot hold replaced by its NFKC form. A text with a
// character that has no such form is left as it was.
struct Big5Repairs
{
    QList<std::pair<int, Lv3Record>> records; // by row
    QList<std::pair<int, QString>> header;    // by header line index
};
Big5Repairs big5Repairs(const Lv3Document &document, const QList<Unencodable> &problems);

// Reads an LV3 file for editing; an empty text, or why it cannot be read.
QString readDocumentFile(const QString &path, Lv3Document *document);

// Writes the document's bytes beside the file and renames them over it, so
// that a failed write leaves the file as it was; an empty text, or why it
// was not written.
QString writeDocumentFile(const QString &path, const Lv3Document &document);

// The file's bytes. Unchanged lines are written as read; changed and new
// ones in the document's encoding with CR LF. Characters the encoding cannot
// hold become "?": save only when unencodableCharacters() is empty.
QByteArray serializeLv3Document(const Lv3Document &document);
